#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qb {

class HttpRequest;
class Recorder;
class Replayer;
class Scene;

// Where the engine and the game tell a run's record what happens: a Recorder writes it down, a Replayer plays a
// record back and checks that the run goes the same way. With neither installed (tests, tools) every call is a
// no-op. The engine's hooks sit at the places the outside comes in: the scene load, the start of a frame, the input
// stage (the one place input enters a frame), the touch's way to the controls, HTTP.
class RunLog {
public:
    static void Install(Recorder* recorder);
    static void Install(Replayer* replayer);
    static void Uninstall();
    static Recorder* recorder();
    static Replayer* replayer();

    // Engine hooks.
    static void SceneLoading(const std::string& scene, bool clockResynced);
    static void FrameStarted(double seconds);
    static void InputRead();
    static void TouchesRouted(Scene& scene, int width, int height);
    static void FrameEnded();
    // A request to the HTTP backend left; its number in the record, or -1 when nothing records.
    static std::int64_t HttpStarted(const std::string& url);
    static void HttpDone(std::int64_t number, const HttpRequest& request);

    // Game hooks: what the input led to ("up", "jump", "pause", "continue rewarded", ...), which a replay must do
    // in the same frame; the next scene load goes on with this run's record rather than starting one (a continue's
    // reload); the run is over: the finished record's bytes, to send with its score (nothing when nothing
    // records, or the record grew too large to send).
    static void Note(std::string_view what);
    static void ContinueThroughLoad();
    static std::optional<std::string> EndRun();
};

}  // namespace qb
