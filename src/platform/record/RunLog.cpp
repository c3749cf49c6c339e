#include "record/RunLog.h"

#include "record/Recorder.h"
#include "record/Replayer.h"

namespace qb {

namespace {

struct Installed {
    Recorder* recorder = nullptr;
    Replayer* replayer = nullptr;
};

Installed& Current() {
    static Installed installed;
    return installed;
}

}  // namespace

void RunLog::Install(Recorder* recorder) {
    Current() = {recorder, nullptr};
}

void RunLog::Install(Replayer* replayer) {
    Current() = {nullptr, replayer};
}

void RunLog::Uninstall() {
    Current() = {};
}

Recorder* RunLog::recorder() {
    return Current().recorder;
}

Replayer* RunLog::replayer() {
    return Current().replayer;
}

void RunLog::SceneLoading(const std::string& scene, bool clockResynced) {
    if (Recorder* r = recorder()) r->SceneLoading(scene, clockResynced);
    if (Replayer* r = replayer()) r->SceneLoading(scene);
}

void RunLog::FrameStarted(double seconds) {
    if (Recorder* r = recorder()) r->FrameStarted(seconds);
    if (Replayer* r = replayer()) r->FrameStarted();
}

void RunLog::InputRead() {
    if (Recorder* r = recorder()) r->InputRead();
    if (Replayer* r = replayer()) r->InputRead();
}

void RunLog::TouchesRouted(Scene& scene, int width, int height) {
    if (Recorder* r = recorder()) r->TouchesRouted(scene, width, height);
    if (Replayer* r = replayer()) r->TouchesRouted(scene, width, height);
}

void RunLog::FrameEnded() {
    if (Replayer* r = replayer()) r->FrameEnded();
}

std::int64_t RunLog::HttpStarted(const std::string& url) {
    Recorder* r = recorder();
    return r ? r->HttpStarted(url) : -1;
}

void RunLog::HttpDone(std::int64_t number, const HttpRequest& request) {
    if (Recorder* r = recorder()) r->HttpDone(number, request);
}

void RunLog::Note(std::string_view what) {
    if (Recorder* r = recorder()) r->Note(what);
    if (Replayer* r = replayer()) r->Note(what);
}

void RunLog::ContinueThroughLoad() {
    if (Recorder* r = recorder()) r->ContinueThroughLoad();
    if (Replayer* r = replayer()) r->ContinueThroughLoad();
}

std::optional<std::string> RunLog::EndRun() {
    if (Replayer* r = replayer()) r->EndRun();
    Recorder* r = recorder();
    return r ? r->EndRun() : std::nullopt;
}

}  // namespace qb
