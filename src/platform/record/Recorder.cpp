#include "record/Recorder.h"

#include "base/Log.h"
#include "net/HttpRequest.h"
#include "net/Network.h"
#include "record/RunStart.h"
#include "scene/SceneObject.h"
#include "storage/Store.h"
#include "time/Clock.h"
#include "widgets/UiInput.h"

namespace qb {

Recorder::Recorder(std::string build) : build_(std::move(build)) {
    Store::Watch({[this](std::string_view key, const nlohmann::json& row) { StoreRead(key, row); },
                  [this](std::string_view key) {
                      if (active_) known_.emplace(key);
                  },
                  [this] {
                      if (active_) cleared_ = true;
                  }});
}

Recorder::~Recorder() {
    Store::Watch({});
}

void Recorder::SceneLoading(const std::string& scene, bool clockResynced) {
    if (continuing_ && active_) {
        continuing_ = false;
        // The frames of the scene before go on counting; the clock set again at the load is news from outside.
        if (clockResynced) {
            RunRecord::Event e;
            e.frame = frame_ + 1;
            e.kind = RunRecord::Kind::Clock;
            e.clock = Clock::Read();
            Add(std::move(e));
        }
        return;
    }
    continuing_ = false;
    Start(scene);
}

void Recorder::Start(const std::string& scene) {
    record_ = RunRecord{};
    record_.build = build_;
    record_.start = RunStart::Save(scene);
    active_ = true;
    frame_ = -1;
    step_ = RunRecord::kFrameSeconds;
    lastInput_ = Input::Capture();
    lastInputFrame_ = -1;
    network_ = Network::GetReachability();
    requests_ = 0;
    ++generation_;
    known_.clear();
    cleared_ = false;
    rows_ = nlohmann::json::object();
}

void Recorder::Add(RunRecord::Event event) {
    if (!active_) return;
    if (record_.events.size() >= kMaxEvents) {
        Log::Warning("The run's record grew past " + std::to_string(kMaxEvents) +
                     " events; this run is not recorded further and will not be verified");
        active_ = false;
        return;
    }
    record_.events.push_back(std::move(event));
}

void Recorder::FrameStarted(double seconds) {
    if (!active_) return;
    ++frame_;
    if (seconds != step_) {
        step_ = seconds;
        RunRecord::Event e;
        e.frame = frame_;
        e.kind = RunRecord::Kind::Step;
        e.seconds = seconds;
        Add(std::move(e));
    }
}

void Recorder::InputRead() {
    if (!active_) return;
    InputFrame now = Input::Capture();
    if (!(now == RunRecord::Predict(lastInput_, frame_ - lastInputFrame_))) {
        RunRecord::Event e;
        e.frame = frame_;
        e.kind = RunRecord::Kind::Input;
        e.input = now;
        Add(std::move(e));
        lastInputFrame_ = frame_;
        lastInput_ = std::move(now);
    }
    if (const Reachability network = Network::GetReachability(); network != network_) {
        network_ = network;
        RunRecord::Event e;
        e.frame = frame_;
        e.kind = RunRecord::Kind::Network;
        e.network = network;
        Add(std::move(e));
    }
}

void Recorder::TouchesRouted(Scene& scene, int width, int height) {
    if (!active_ || Input::touchCount() == 0) return;
    const Touch touch = Input::GetTouch(0);
    if (touch.phase != TouchPhase::Began) return;
    const SceneObject* top = UiInput::TopMostAt(scene, static_cast<float>(touch.position.x),
                                                static_cast<float>(touch.position.y), width, height);
    RunRecord::Event e;
    e.frame = frame_;
    e.kind = RunRecord::Kind::Target;
    e.text = top ? top->Path() : std::string();
    Add(std::move(e));
}

std::int64_t Recorder::HttpStarted(const std::string& url) {
    if (!active_) return -1;
    RunRecord::Event e;
    e.frame = frame_;
    e.kind = RunRecord::Kind::HttpStart;
    e.sequence = requests_;
    e.hash = RunRecord::HashAddress(url);
    Add(std::move(e));
    // The number carries the record's generation, so a reply to a request of an earlier record is not taken for
    // one of this record's.
    return generation_ * kGeneration + requests_++;
}

void Recorder::HttpDone(std::int64_t number, const HttpRequest& request) {
    if (!active_ || number < 0 || number / kGeneration != generation_) return;
    RunRecord::Event e;
    e.frame = frame_;
    e.kind = RunRecord::Kind::HttpDone;
    e.sequence = number % kGeneration;
    e.replied = !request.IsNetworkError();
    if (e.replied) {
        e.status = request.Status();
        e.body = request.Text();
    } else {
        e.text = request.Error();
    }
    Add(std::move(e));
}

void Recorder::Note(std::string_view what) {
    if (!active_) return;
    RunRecord::Event e;
    e.frame = frame_;
    e.kind = RunRecord::Kind::Note;
    e.text = std::string(what);
    Add(std::move(e));
}

void Recorder::StoreRead(std::string_view key, const nlohmann::json& row) {
    if (!active_ || cleared_ || known_.contains(key)) return;
    // The first read shows what the run found; the key is the run's own from then on, whatever it does with it.
    known_.emplace(key);
    rows_[std::string(key)] = row;
}

std::optional<std::string> Recorder::EndRun() {
    if (!active_) return std::nullopt;
    active_ = false;
    continuing_ = false;
    record_.frames = frame_ + 1;
    record_.start["store"] = rows_;
    std::string bytes = record_.Encode();
    if (bytes.size() > RunRecord::kMaxBytes) {
        Log::Warning("The run's record takes " + std::to_string(bytes.size()) +
                     " bytes, more than a record may; it is not sent");
        last_.reset();
        return std::nullopt;
    }
    last_ = bytes;
    ++finished_;
    return bytes;
}

}  // namespace qb
