#include "engine/ScreenCapture.h"

#include "engine/Engine.h"
#include "render/Video.h"
#include "scene/Scene.h"

namespace qb {

// The frame is drawn here rather than taken from the last presentation: headless runs draw only the frames someone
// looks at, and a window's back buffer is undefined once presented.
Picture ScreenCapture::Capture() {
    Picture picture;
    Scene* scene = Scene::Active();
    Video& video = Video::Get();
    if (!scene || video.Width() <= 0 || video.Height() <= 0) return picture;
    Engine::DrawPicture(*scene, video);
    picture.pixels = video.ReadPixels();
    if (picture.pixels.size() == static_cast<std::size_t>(video.Width()) * video.Height()) {
        picture.width = video.Width();
        picture.height = video.Height();
    } else {
        picture.pixels.clear();
    }
    return picture;
}

bool ScreenCapture::SavePng(const std::filesystem::path& file) {
    Scene* scene = Scene::Active();
    Video& video = Video::Get();
    if (!scene || video.Width() <= 0 || video.Height() <= 0) return false;
    Engine::DrawPicture(*scene, video);
    return video.SavePng(file);
}

}  // namespace qb
