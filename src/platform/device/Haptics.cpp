/*
 * Passes vibrations to the one installed backend, or drops them while there is none; Set with null
 * removes it.
 */
#include "device/Haptics.h"

namespace qb {

namespace {
std::unique_ptr<HapticsBackend>& Current() {
    static std::unique_ptr<HapticsBackend> backend;
    return backend;
}
}  // namespace

void Haptics::Vibrate(double seconds) {
    if (Current()) Current()->Vibrate(seconds);
}

void Haptics::Set(std::unique_ptr<HapticsBackend> backend) {
    Current() = std::move(backend);
}

}  // namespace qb
