#include "app/Replay.h"

#include <fstream>
#include <iterator>

#include "record/RunStart.h"
#include "scene/StateDump.h"

namespace quobble {

namespace {

template <class T>
T Or(const nlohmann::json& j, const char* key, T fallback) {
    const auto it = j.find(key);
    if (it == j.end()) return fallback;
    try {
        return it->get<T>();
    } catch (const nlohmann::json::exception&) {
        return fallback;
    }
}

}  // namespace

bool Replay::Open(const std::string& file, const std::string& build, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read it";
        return false;
    }
    std::string bytes;
    bytes.resize(kMaxFileBytes + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxFileBytes) {
        error = "too large: more than the " + std::to_string(kMaxFileBytes) + " bytes a record may hold";
        return false;
    }
    // The build first: a record of another build is refused for that, whatever else it holds.
    if (const auto recorded = qb::RunRecord::BuildOf(bytes); recorded && *recorded != build) {
        error = "recorded by build " + *recorded + "; replaying it needs build " + *recorded + " (this is build " +
                build + ")";
        return false;
    }
    auto record = qb::RunRecord::Decode(bytes, error);
    if (!record) return false;
    if (const double seconds = record->Seconds(); seconds > kMaxSeconds || record->frames > kMaxFrames) {
        error = "too long: it claims " + std::to_string(static_cast<long>(seconds)) + " s of play in " +
                std::to_string(record->frames) + " frames, more than the " +
                std::to_string(static_cast<long>(kMaxSeconds)) + " s (" + std::to_string(kMaxFrames) +
                " frames) a replay plays";
        return false;
    }
    scene_ = qb::RunStart::SceneOf(record->start);
    if (scene_.empty()) {
        error = "malformed: its start state names no scene";
        return false;
    }
    replayer_ = std::make_unique<qb::Replayer>(std::move(*record));
    return true;
}

bool Replay::RestoreEngine(std::string& error) {
    return qb::RunStart::RestoreEngine(record().start, error);
}

void Replay::Adapt(qb::Platform& platform) {
    platform.http = replayer_->MakeHttpBackend();
}

bool Replay::RestoreServices(std::string& error) {
    return qb::RunStart::RestoreServices(record().start, error);
}

std::pair<int, int> Replay::screen() const {
    const auto& size = record().start.at("input").at("size");
    for (const auto& e : record().events)
        if (e.kind == qb::RunRecord::Kind::Input && e.input.width > 0 && e.input.height > 0)
            return {e.input.width, e.input.height};
    return {size.at(0).get<int>(), size.at(1).get<int>()};
}

std::string Replay::Unsound() const {
    const nlohmann::json& start = record().start;
    const nlohmann::json shared = start.value("shared", nlohmann::json::object());
    if (Or(shared, "continueGame", false))
        return "it starts in the middle of a run (a continue's reload never starts a record)";
    const nlohmann::json time = start.value("time", nlohmann::json::object());
    if (Or(time, "scale", 1.0) != 1.0 || Or(time, "fixed", 0.02f) != 0.02f)
        return "its time runs at another pace than the game's";
    for (const auto& e : record().events)
        if (e.kind == qb::RunRecord::Kind::Step) return "its frames are not the game's 1/60 s";
    return {};
}

std::string Replay::Mismatch() const {
    const int score = Or(qb::StateDump::Collect(), "score", 0);
    if (!expected_ || !replayer_->ended() || score == *expected_) return {};
    return "the replay scored " + std::to_string(score) + ", not the claimed " + std::to_string(*expected_);
}

nlohmann::json Replay::Result() const {
    const qb::Replayer& r = *replayer_;
    const nlohmann::json state = qb::StateDump::Collect();
    const bool challenge = Or(state, "challengeMode", false);
    const int score = Or(state, "score", 0), highscore = Or(state, "highscore", 0);
    // The end menu sends the record with the best only when this run reached it (DeadMenu).
    const bool best = Or(state, "newHighscore", false) && score == highscore;
    nlohmann::json result = {
        {"replay", r.diverged() ? "diverged"
                   : r.ended()  ? "ended"
                                : "unfinished"},
        {"build", record().build},
        {"frames", r.frames()},
        {"seconds", record().Seconds()},
        {"score", score},
        {"coins", Or(state, "coins", 0)},
        {"best", highscore},
        {"highscore", highscore},
        {"submitted", r.ended() && best && !challenge},
    };
    if (r.diverged()) result["reason"] = r.reason();
    if (expected_) result["expected"] = *expected_;
    const std::string unsound = Unsound();
    result["sound"] = unsound.empty();
    if (!unsound.empty()) result["unsound"] = unsound;
    return result;
}

}  // namespace quobble
