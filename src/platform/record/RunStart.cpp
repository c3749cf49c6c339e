#include "record/RunStart.h"

#include <map>

#include "audio/Audio.h"
#include "base/Random.h"
#include "device/RunSettings.h"
#include "input/Input.h"
#include "net/Network.h"
#include "scene/Shared.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "time/Time.h"

namespace qb {

namespace {

std::map<std::string, RunStart::Part>& Parts() {
    static std::map<std::string, RunStart::Part> parts;
    return parts;
}

nlohmann::json PointJson(Vec2 p) {
    return nlohmann::json::array({p.x, p.y});
}

Vec2 PointOf(const nlohmann::json& j) {
    return {j.at(0).get<double>(), j.at(1).get<double>()};
}

nlohmann::json InputJson(const InputFrame& f) {
    nlohmann::json touches = nlohmann::json::array();
    for (const auto& t : f.touches) {
        touches.push_back({{"finger", t.fingerId},
                           {"phase", static_cast<int>(t.phase)},
                           {"at", PointJson(t.position)},
                           {"from", PointJson(t.frameStart)},
                           {"endPending", t.endPending},
                           {"pendingPhase", static_cast<int>(t.pendingPhase)},
                           {"pendingAt", PointJson(t.pendingPosition)}});
    }
    return {{"touches", touches},
            {"held", f.held},
            {"down", f.down},
            {"up", f.up},
            {"text", f.text},
            {"size", {f.width, f.height}},
            {"insets", {f.device.left, f.device.top, f.device.right, f.device.bottom}}};
}

TouchPhase PhaseOf(const nlohmann::json& j) {
    const int phase = j.get<int>();
    if (phase < 0 || phase > static_cast<int>(TouchPhase::Canceled)) throw std::out_of_range("a touch's phase");
    return static_cast<TouchPhase>(phase);
}

InputFrame InputOf(const nlohmann::json& j) {
    InputFrame f;
    for (const auto& t : j.at("touches")) {
        if (f.touches.size() == 10) break;
        f.touches.push_back({t.at("finger").get<int>(), PhaseOf(t.at("phase")), PointOf(t.at("at")),
                             PointOf(t.at("from")), t.at("endPending").get<bool>(), PhaseOf(t.at("pendingPhase")),
                             PointOf(t.at("pendingAt"))});
    }
    f.held = j.at("held").get<std::uint32_t>();
    f.down = j.at("down").get<std::uint32_t>();
    f.up = j.at("up").get<std::uint32_t>();
    f.text = j.at("text").get<std::string>();
    f.width = j.at("size").at(0).get<int>();
    f.height = j.at("size").at(1).get<int>();
    const auto& insets = j.at("insets");
    f.device = {insets.at(0).get<float>(), insets.at(1).get<float>(), insets.at(2).get<float>(),
                insets.at(3).get<float>()};
    return f;
}

}  // namespace

void RunStart::AddPart(const std::string& name, Part part) {
    Parts()[name] = std::move(part);
}

std::string RunStart::SceneOf(const nlohmann::json& start) {
    const auto it = start.find("scene");
    return it != start.end() && it->is_string() ? it->get<std::string>() : std::string();
}

nlohmann::json RunStart::Save(const std::string& scene) {
    const Clock::Reading clock = Clock::Read();
    MusicSource& music = Audio::music();
    nlohmann::json parts = nlohmann::json::object();
    for (const auto& [name, part] : Parts())
        if (part.save) parts[name] = part.save();
    return {
        {"scene", scene},
        {"seed", Random::State()},
        {"time",
         {{"time", Time::time},
          {"unscaled", Time::unscaledTime},
          {"frame", Time::frameCount},
          {"scale", Time::timeScale},
          {"fixed", Time::fixedDeltaTime},
          {"delta", Time::deltaTime},
          {"unscaledDelta", Time::unscaledDeltaTime}}},
        {"clock", {{"start", clock.startTicks}, {"seconds", clock.seconds}}},
        {"network", static_cast<int>(Network::GetReachability())},
        {"settings", {{"leaderboardUrl", RunSettings::leaderboardUrl}, {"ads", RunSettings::ads}}},
        {"input", InputJson(Input::Capture())},
        {"music",
         {{"clip", music.clip()}, {"volume", music.volume()}, {"loop", music.loop()}, {"playing", music.isPlaying()}}},
        {"shared", SharedValues::Save()},
        {"store", nlohmann::json::object()},
        {"parts", parts},
    };
}

bool RunStart::RestoreEngine(const nlohmann::json& start, std::string& error) {
    const char* part = "scene";
    try {
        if (SceneOf(start).empty()) throw std::out_of_range("no scene");
        part = "seed";
        Random::SetState(start.at("seed").get<std::uint64_t>());
        part = "time";
        const auto& time = start.at("time");
        Time::time = time.at("time").get<double>();
        Time::unscaledTime = time.at("unscaled").get<double>();
        Time::frameCount = time.at("frame").get<long>();
        Time::timeScale = time.at("scale").get<float>();
        Time::fixedDeltaTime = time.at("fixed").get<float>();
        Time::deltaTime = time.at("delta").get<float>();
        Time::unscaledDeltaTime = time.at("unscaledDelta").get<float>();
        if (!(Time::fixedDeltaTime > 0) || !(Time::timeScale >= 0)) throw std::out_of_range("steps");
        part = "clock";
        const auto& clock = start.at("clock");
        Clock::UseSimulated(Clock::Reading{clock.at("start").get<std::int64_t>(), clock.at("seconds").get<double>()});
        part = "network";
        const int network = start.at("network").get<int>();
        if (network < 0 || network > static_cast<int>(Reachability::ViaLocalAreaNetwork))
            throw std::out_of_range("reachability");
        Network::SetReachability(static_cast<Reachability>(network));
        part = "settings";
        RunSettings::leaderboardUrl = start.at("settings").at("leaderboardUrl").get<std::string>();
        RunSettings::ads = start.at("settings").at("ads").get<std::string>();
        part = "input";
        Input::Restore(InputOf(start.at("input")));
        part = "shared";
        if (const auto refused = SharedValues::Load(start.at("shared")); !refused.empty()) {
            error = "its start state holds the shared value \"" + refused.front() + "\", which this build cannot take";
            return false;
        }
        part = "store";
        for (const auto& [key, row] : start.at("store").items())
            Store::PutRow(key, row);
    } catch (const std::exception&) {
        error = std::string("malformed: its start state's ") + part;
        return false;
    }
    return true;
}

bool RunStart::RestoreServices(const nlohmann::json& start, std::string& error) {
    try {
        const auto& music = start.at("music");
        MusicSource& source = Audio::music();
        if (const auto clip = music.at("clip").get<std::string>(); !clip.empty()) source.SetClip(clip);
        source.SetVolume(music.at("volume").get<float>());
        source.SetLoop(music.at("loop").get<bool>());
        if (music.at("playing").get<bool>()) source.Play();
    } catch (const std::exception&) {
        error = "malformed: its start state's music";
        return false;
    }
    const auto parts = start.find("parts");
    if (parts == start.end() || !parts->is_object()) {
        error = "malformed: its start state's parts";
        return false;
    }
    for (const auto& [name, part] : Parts()) {
        const auto saved = parts->find(name);
        if (saved == parts->end() || !part.restore) continue;
        bool taken = false;
        try {
            taken = part.restore(*saved);
        } catch (const std::exception&) {
            taken = false;
        }
        if (!taken) {
            error = "malformed: its start state's " + name;
            return false;
        }
    }
    return true;
}

}  // namespace qb
