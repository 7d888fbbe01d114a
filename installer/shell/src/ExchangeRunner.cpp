/*
 * Prepares a socket for an exchange and runs the one that sends a set of property values. Both
 * functions report a socket failure through the same message box, so callers only have to stop.
 */
#include "installer/ExchangeRunner.h"

#include "installer/InstallerTexts.h"
#include "installer/PropertySetExchange.h"

namespace installer {

std::unique_ptr<CDeviceSocket> CreateExchangeSocket(ExchangeRunner& runner,
                                                    platform::MessageBoxService& messages) {
    std::unique_ptr<CDeviceSocket> socket = runner.MakeDeviceSocket();
    // A missing socket and a failed Create end in the same message; the caller owns the socket
    // that is returned.
    if (socket && socket->Create()) return socket;
    messages.show({std::string(texts::kAppTitle), std::string(texts::kSocketInitFailed),
                   platform::MB_OK | platform::MB_ICONSTOP});
    return nullptr;
}

bool RunPropertySet(const CServerProp& values, ExchangeRunner& runner,
                    platform::MessageBoxService& messages) {
    std::unique_ptr<CDeviceSocket> socket = CreateExchangeSocket(runner, messages);
    if (!socket) return false;
    PropertySetExchange exchange(values);
    // Only kDialogOk counts as success; any other result gives false, without a message from here.
    return runner.RunNetComm(kNetCommSearch, *socket, exchange, exchange.GetList(), nullptr) ==
           kDialogOk;
}

} // namespace installer
