// installer_fake_server: fake video servers that answer Fenwit's searches, synchronizations and
// compares, for trying the installer without devices. It answers on 127.0.0.1 unless told an
// interface, and then only on that interface (README, Fenwit: one end of a veth pair, optionally
// inside a network namespace of its own, lets fenwit find them).
#include "installer/DevicePacket.h"
#include "installer_tools/FakeServerOptions.h"
#include "installer_tools/FakeVideoServer.h"
#include "platform/QtEventLoop.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>

using namespace installer;
using namespace installer::tools;

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

} // namespace

int main(int argc, char** argv) {
    FakeServerOptions options;
    std::string error;
    if (!ParseFakeServerOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "installer_fake_server: %s\n", error.c_str());
        return 2;
    }
    QCoreApplication application(argc, argv);
    platform::QtEventLoop loop;
    FakeVideoServerLogic devices;
    for (int i = 1; i <= options.devices; ++i) devices.AddDevice({FakeServerDevice(i)});
    FakeVideoServer server(loop, devices);
    const bool started = options.interfaceName.empty()
                             ? server.StartOnAddress(IpFromOctets({127, 0, 0, 1}), options.port)
                             : server.StartOnInterface(options.interfaceName, options.port);
    if (!started) {
        std::fprintf(stderr, "installer_fake_server: cannot bind UDP port %u%s%s: %m\n",
                     unsigned(options.port),
                     options.interfaceName.empty() ? " on 127.0.0.1" : " on ",
                     options.interfaceName.c_str());
        return 1;
    }
    std::printf("installer_fake_server: %d devices (%s to %s) on %s, UDP port %u\n",
                options.devices, FakeServerDevice(1).MacText().c_str(),
                FakeServerDevice(options.devices).MacText().c_str(),
                options.interfaceName.empty() ? "127.0.0.1" : options.interfaceName.c_str(),
                unsigned(server.Port()));
    std::fflush(stdout);

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        if (stopRequested) QCoreApplication::quit();
    });
    watch.start(100);
    if (options.seconds > 0)
        QTimer::singleShot(options.seconds * 1000, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    std::printf("installer_fake_server: %zu requests answered, %zu sets applied\n",
                devices.PacketsSeen(), devices.SetsApplied());
    return 0;
}
