#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;

namespace qb {

// Blended fills of an ARGB8888 memory surface with the bytes SDL's software renderer gives them, at a fraction of
// its cost: each channel of a filled pixel depends on that channel alone, so the renderer fills a strip that holds
// every channel value once per colour, and the result is applied to the target by table.
class BlendFill {
public:
    BlendFill();
    ~BlendFill();
    BlendFill(const BlendFill&) = delete;
    BlendFill& operator=(const BlendFill&) = delete;

    // False, with nothing drawn, when the target is not ARGB8888.
    bool Fill(SDL_Surface* target, const SDL_Rect& rect, std::uint8_t r, std::uint8_t g, std::uint8_t b,
              std::uint8_t a);

private:
    struct Tables {
        std::uint32_t colour = 0;
        std::uint64_t lastUsed = 0;
        std::array<std::uint32_t, 256> a{}, r{}, g{}, b{};  // each already shifted into its place
    };
    const Tables& For(std::uint32_t colour);

    SDL_Surface* strip_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<Tables> tables_;  // the last few colours
    std::uint64_t uses_ = 0;
    static constexpr std::size_t kKept = 8;
};

}  // namespace qb
