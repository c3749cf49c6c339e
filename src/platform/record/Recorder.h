#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "input/Input.h"
#include "record/RunRecord.h"

namespace qb {

class HttpRequest;
class Scene;

// Writes down the run being played (see RunRecord): a record starts at every scene load, unless the game asked to
// go on through it, and ends when the game says the run is over. Installed through RunLog; it watches the store's
// reads while installed.
class Recorder {
public:
    explicit Recorder(std::string build);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // A record past this many events is given up (and not sent): no run of a person comes near it.
    static constexpr std::size_t kMaxEvents = 1'000'000;

    void SceneLoading(const std::string& scene, bool clockResynced);
    void FrameStarted(double seconds);
    void InputRead();
    void TouchesRouted(Scene& scene, int width, int height);
    std::int64_t HttpStarted(const std::string& url);
    void HttpDone(std::int64_t number, const HttpRequest& request);
    void Note(std::string_view what);
    void ContinueThroughLoad() { continuing_ = true; }
    std::optional<std::string> EndRun();

    bool recording() const { return active_; }
    // The record so far, as it would be if the run ended now (tests).
    const RunRecord& record() const { return record_; }
    // The last record EndRun finished, kept until the next one (the app writes it out with --record-dir).
    const std::optional<std::string>& lastRecord() const { return last_; }
    // How many records EndRun has finished.
    int finished() const { return finished_; }

private:
    void Start(const std::string& scene);
    void Add(RunRecord::Event event);
    void StoreRead(std::string_view key, const nlohmann::json& row);

    std::string build_;
    RunRecord record_;
    bool active_ = false;
    bool continuing_ = false;
    long frame_ = -1;
    double step_ = RunRecord::kFrameSeconds;
    InputFrame lastInput_;
    long lastInputFrame_ = 0;
    Reachability network_ = Reachability::NotReachable;
    std::int64_t requests_ = 0;
    std::int64_t generation_ = 0;  // records started so far
    static constexpr std::int64_t kGeneration = std::int64_t{1} << 40;
    // Keys the run has set (or cleared) since it started: their later reads are the run's own doing.
    std::set<std::string, std::less<>> known_;
    bool cleared_ = false;
    nlohmann::json rows_ = nlohmann::json::object();
    std::optional<std::string> last_;
    int finished_ = 0;
};

}  // namespace qb
