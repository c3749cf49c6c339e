/*
 * Holds one reachability value for the whole process, which reads as the local network until
 * SetReachability stores another.
 */
#include "net/Network.h"

namespace qb {

namespace {

Reachability& Current() {
    static Reachability reachability = Reachability::ViaLocalAreaNetwork;
    return reachability;
}

}  // namespace

Reachability Network::GetReachability() {
    return Current();
}

void Network::SetReachability(Reachability reachability) {
    Current() = reachability;
}

}  // namespace qb
