#pragma once

#include <string>

#include "core/Data.h"

namespace quobble {

// The road world's sound effects are clips named in the record's sounds.
namespace WorldSound {
// Plays that clip of the record; nothing before the record is loaded.
void Play(std::string Sounds::*clip);
}  // namespace WorldSound

}  // namespace quobble
