#pragma once
// How the device can reach the network, and a cheap desktop check of it. The check asks the
// kernel for the interface list (no traffic, no name lookups), so it never stalls a frame.

#include <string_view>

namespace engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

std::string_view ToString(NetworkReachability reachability);

// Reachable when an interface other than loopback is up, running and has an address that is
// not link-local; a mobile broadband interface ("wwan...") counts as carrier data, any other
// as the local network.
NetworkReachability ProbeNetworkReachability();

} // namespace engine
