#pragma once

namespace qb {

// Frame timing as the game reads it; the engine's main loop writes it.
struct Time {
    static inline float deltaTime = 0;           // scaled seconds of this frame
    static inline float unscaledDeltaTime = 0;   // real seconds of this frame
    static inline float fixedDeltaTime = 0.02f;  // scaled seconds of one physics step
    static inline float timeScale = 1;
    static inline double time = 0;  // scaled seconds since start
    static inline double unscaledTime = 0;
    static inline long frameCount = 0;
    static inline bool inFixedStep = false;  // deltaTime reads fixedDeltaTime inside physics steps
};

}  // namespace qb
