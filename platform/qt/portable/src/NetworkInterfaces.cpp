/*
 * Walks the system's address list once and keeps IPv4 entries of interfaces that are up, can
 * broadcast and are not loopback. An interface with two such addresses gives two entries; if the
 * list cannot be had, the result is empty.
 */
#include "platform/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace platform {

std::vector<BroadcastInterface> listBroadcastInterfaces() {
    std::vector<BroadcastInterface> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        const unsigned flags = entry->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_BROADCAST) || (flags & IFF_LOOPBACK)) continue;
        BroadcastInterface item;
        item.name = entry->ifa_name;
        item.index = if_nametoindex(entry->ifa_name);
        item.address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        // if_nametoindex answers 0 on failure, for example when the interface has gone since
        // getifaddrs.
        if (item.index != 0) found.push_back(item);
    }
    freeifaddrs(list);
    return found;
}

} // namespace platform
