#pragma once

namespace qb {

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalAreaNetwork };

// What the device reports about internet reachability. A desktop has no carrier, so the run sets it once at start-up
// (unreachable with --offline, otherwise the local network).
class Network {
public:
    static Reachability GetReachability();
    static void SetReachability(Reachability reachability);
};

}  // namespace qb
