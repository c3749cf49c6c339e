#include "WebVideo.h"

#include <algorithm>

#include "base/Log.h"

// The page side (WebVideo.js) keeps its state in Module.qbVideo: the canvas and its context, the decoded images by
// path, the images by sprite id, and the kept rasters (SVG sizes and tinted copies) with the frame they were last used
// in.
extern "C" {
void qb_video_init(const char* root);
void qb_video_preload(int whole);
int qb_video_pending();
void qb_video_page(int* out);
void qb_video_place(int x, int y, int width, int height, int pageWidth, int pageHeight);
void qb_video_clear(float r, float g, float b);
void qb_video_present();
int qb_video_sprite(int id, const char* path, int* out);
void qb_video_draw_sprite(int id, double cx, double cy, double w, double h, float degrees, float r, float g, float b,
                          float a);
void qb_video_draw_rect(double cx, double cy, double w, double h, float degrees, float r, float g, float b, float a);
void qb_video_read(int width, int height, unsigned* out);
int qb_video_save_png(const char* file);
}

namespace qb {

WebVideo::WebVideo(std::filesystem::path resourceRoot) : root_(std::move(resourceRoot)) {
    qb_video_init(root_.c_str());
    FitPage();
}

WebVideo::~WebVideo() = default;

void WebVideo::Preload(bool whole) {
    whole_ = whole;
    qb_video_preload(whole ? 1 : 0);
    text_.Preload();
}

bool WebVideo::Ready() const {
    return (!whole_ || qb_video_pending() == 0) && text_.Ready();
}

const CanvasBox& WebVideo::FitPage() {
    int page[2] = {0, 0};
    qb_video_page(page);
    box_ = CanvasBox::Fit(page[0], page[1]);
    qb_video_place(box_.x, box_.y, box_.width, box_.height, page[0], page[1]);
    return box_;
}

void WebVideo::Clear(Color color) {
    qb_video_clear(color.r, color.g, color.b);
}

WebVideo::Sprite* WebVideo::Find(SpriteId id) {
    if (!id.valid()) return nullptr;
    if (id.index() >= static_cast<int>(sprites_.size())) sprites_.resize(static_cast<std::size_t>(SpriteId::count()));
    Sprite& sprite = sprites_[static_cast<std::size_t>(id.index())];
    if (sprite.state == State::Unloaded || sprite.state == State::Pending) {
        int size[2] = {0, 0};
        const int result = qb_video_sprite(id.index(), id.path().c_str(), size);
        if (result > 0) {
            sprite = {State::Ready, size[0], size[1]};
        } else if (result < 0) {
            sprite.state = State::Missing;
            Log::Warning("Sprite \"" + id.path() + "\" cannot be loaded: no such image in the resources");
        } else {
            sprite.state = State::Pending;
        }
    }
    return sprite.state == State::Ready ? &sprite : nullptr;
}

Vec2 WebVideo::SpriteSize(SpriteId id) {
    const Sprite* sprite = Find(id);
    return sprite ? Vec2{static_cast<double>(sprite->width), static_cast<double>(sprite->height)} : Vec2{};
}

void WebVideo::DrawSprite(SpriteId id, Vec2 centre, Vec2 size, float rotationDegrees, Color tint) {
    if (size.x == 0 || size.y == 0 || tint.a <= 0) return;
    if (!Find(id)) return;
    qb_video_draw_sprite(id.index(), centre.x, centre.y, size.x, size.y, rotationDegrees, Clamp01(tint.r),
                         Clamp01(tint.g), Clamp01(tint.b), Clamp01(tint.a));
}

void WebVideo::DrawRect(Vec2 centre, Vec2 size, float rotationDegrees, Color color) {
    if (color.a <= 0) return;
    qb_video_draw_rect(centre.x, centre.y, size.x, size.y, rotationDegrees, Clamp01(color.r), Clamp01(color.g),
                       Clamp01(color.b), Clamp01(color.a));
}

void WebVideo::DrawText(const std::string& richText, Vec2 boxCentre, Vec2 boxSize, float fontSizePx, Color color,
                        TextAlign align, bool wrap, bool bold) {
    text_.DrawText(richText, boxCentre, boxSize, fontSizePx, color, align, wrap, bold);
}

Vec2 WebVideo::MeasureText(const std::string& richText, float fontSizePx, float wrapWidth, bool bold) {
    return text_.MeasureText(richText, fontSizePx, wrapWidth, bold);
}

void WebVideo::Present() {
    qb_video_present();
    text_.NextFrame();
}

std::vector<std::uint32_t> WebVideo::ReadPixels() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(box_.width) * box_.height);
    if (!pixels.empty()) qb_video_read(box_.width, box_.height, pixels.data());
    return pixels;
}

bool WebVideo::SavePng(const std::filesystem::path& file) {
    const bool saved = qb_video_save_png(file.c_str()) != 0;
    if (!saved) Log::Error("Cannot write screenshot " + file.string());
    return saved;
}

}  // namespace qb
