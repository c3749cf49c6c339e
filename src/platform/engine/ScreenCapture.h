#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qb {

// A picture of the screen held in memory: row by row from the top, each pixel 0xRRGGBBAA.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    bool empty() const { return pixels.empty(); }
};

// Captures what the screen shows: the active scene drawn into the video backend, read back. Empty without a backend
// that can be read (or without a scene).
class ScreenCapture {
public:
    static Picture Capture();
    // The same frame written as a PNG; false (with a logged line) when it cannot be.
    static bool SavePng(const std::filesystem::path& file);
};

}  // namespace qb
