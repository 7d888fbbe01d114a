#pragma once
// The IPv4 interfaces a limited broadcast goes out on: up, broadcast-capable, not loopback.
#include <functional>
#include <netinet/in.h>
#include <string>
#include <vector>

namespace platform {

struct BroadcastInterface {
    std::string name;
    unsigned index = 0;
    in_addr address{};
};

std::vector<BroadcastInterface> listBroadcastInterfaces();

using InterfaceLister = std::function<std::vector<BroadcastInterface>()>;

} // namespace platform
