#pragma once

namespace quobble {

// The identity of this build's game logic and content (cmake/BuildId.cmake): what a run's record names, and what a
// replay of the record needs.
const char* BuildId();

}  // namespace quobble
