/*
 * Picks the clip's name out of the loaded record through a member pointer and hands it to
 * GameSounds.
 */
#include "world/WorldSound.h"

#include "core/Initialization.h"
#include "ui/GameSounds.h"

namespace quobble {

namespace WorldSound {

void Play(std::string Sounds::*clip) {
    if (!Initialization::data) return;
    GameSounds::Play(Initialization::data->sounds.*clip);
}

}  // namespace WorldSound

}  // namespace quobble
