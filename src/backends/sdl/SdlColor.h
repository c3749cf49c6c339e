#pragma once

#include <SDL.h>

#include <cstdint>

#include "base/Math.h"

namespace qb {

// Colours as SDL takes them: bytes, packed 0xRRGGBBAA, and texture modulation (for the renderer's own use).
inline Uint8 ToByte(float v) {
    return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f);
}

inline std::uint32_t Pack(Color c) {
    return static_cast<std::uint32_t>(ToByte(c.r)) << 24 | static_cast<std::uint32_t>(ToByte(c.g)) << 16 |
           static_cast<std::uint32_t>(ToByte(c.b)) << 8 | ToByte(c.a);
}

inline void SetMod(SDL_Texture* texture, std::uint32_t mod) {
    SDL_SetTextureColorMod(texture, mod >> 24, (mod >> 16) & 0xFF, (mod >> 8) & 0xFF);
    SDL_SetTextureAlphaMod(texture, mod & 0xFF);
}

}  // namespace qb
