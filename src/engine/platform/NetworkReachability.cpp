/*
 * Classifies connectivity from the kernel's interface list. The probe walks the entries, drops
 * interfaces that are down or loopback, and lets the address filter reject addresses that reach no
 * further than the local link. A local network match ends the walk, while a carrier match is only
 * remembered, so the local network wins whatever the order of the list.
 */
#include "engine/platform/NetworkReachability.h"

#include <arpa/inet.h>
#include <cstdint>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace engine {
namespace {

bool IsUsableAddress(const sockaddr* address) {
    if (address == nullptr) return false;
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        const std::uint32_t host = ntohl(v4->sin_addr.s_addr);
        const bool linkLocal = (host & 0xFFFF0000u) == 0xA9FE0000u; // 169.254.0.0/16
        return host != 0 && !linkLocal;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr) && !IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr) &&
               !IN6_IS_ADDR_UNSPECIFIED(&v6->sin6_addr);
    }
    return false;
}

} // namespace

std::string_view ToString(NetworkReachability reachability) {
    switch (reachability) {
    case NetworkReachability::NotReachable:
        return "NotReachable";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
        return "ReachableViaCarrierDataNetwork";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
        return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

NetworkReachability ProbeNetworkReachability() {
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) return NetworkReachability::NotReachable;
    NetworkReachability result = NetworkReachability::NotReachable;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
        // An interface appears once per address, and an entry may have no address at all, which
        // the filter refuses.
        if (!IsUsableAddress(entry->ifa_addr)) continue;
        const std::string_view name = entry->ifa_name ? entry->ifa_name : "";
        if (!name.starts_with("wwan")) {
            result = NetworkReachability::ReachableViaLocalAreaNetwork;
            break;
        }
        // No break: a later entry may still be a local network.
        result = NetworkReachability::ReachableViaCarrierDataNetwork;
    }
    ::freeifaddrs(interfaces);
    return result;
}

} // namespace engine
