/*
 * Holds the one backend that drawing goes through and answers with a do-nothing one while none is
 * set, so callers of Get always receive a usable reference.
 */
#include "render/Video.h"

namespace qb {

namespace {

// Draws nothing and has no pixels: what runs before the application picks a backend.
class NullVideo : public Video {
public:
    // Zero sizes make ScreenCapture::Capture return an empty picture before it lays out or draws.
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    void Clear(Color) override {}
    Vec2 SpriteSize(SpriteId) override { return {}; }
    void DrawSprite(SpriteId, Vec2, Vec2, float, Color) override {}
    void DrawRect(Vec2, Vec2, float, Color) override {}
    void DrawText(const std::string&, Vec2, Vec2, float, Color, TextAlign, bool, bool) override {}
    Vec2 MeasureText(const std::string&, float, float, bool) override { return {}; }
    void Present() override {}
    std::vector<std::uint32_t> ReadPixels() override { return {}; }
    bool SavePng(const std::filesystem::path&) override { return false; }
};

struct VideoState {
    NullVideo null;
    std::unique_ptr<Video> video;
};

VideoState& State() {
    static VideoState state;
    return state;
}

}  // namespace

Video& Video::Get() {
    VideoState& s = State();
    return s.video ? *s.video : s.null;
}

// Destroys the previous backend, so references Get gave to it dangle; passing null brings the null
// video back.
void Video::Set(std::unique_ptr<Video> video) {
    State().video = std::move(video);
}

}  // namespace qb
