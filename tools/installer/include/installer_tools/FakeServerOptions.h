#pragma once
// The command line of installer_fake_server:
//   installer_fake_server [--devices N] [--interface NAME] [--port P] [--seconds S]
// Without --interface it answers on 127.0.0.1 only.
#include "installer/CServerProp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace installer::tools {

struct FakeServerOptions {
    static constexpr int kMostDevices = 5000; // past the installer's 4,096 a search keeps
    int devices = 20;
    std::string interfaceName; // empty: 127.0.0.1
    uint16_t port = 58797;     // the devices' port; 0 picks a free one
    int seconds = 0;           // 0: until interrupted
};

// False with a message for an unknown option or a value out of range.
bool ParseFakeServerOptions(const std::vector<std::string>& args, FakeServerOptions& options,
                            std::string& error);

// Device i (1-based) of the fake set: MAC 02-fe-00-00-hh-ll (locally administered), address
// 10.0.hh.ll/16, gateway and DNS 10.0.0.254, HTTP port 80.
CServerProp FakeServerDevice(int i);

} // namespace installer::tools
