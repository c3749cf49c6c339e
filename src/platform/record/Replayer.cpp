#include "record/Replayer.h"

#include <map>

#include "net/Network.h"
#include "record/RunStart.h"
#include "scene/SceneObject.h"
#include "time/Clock.h"
#include "widgets/UiInput.h"

namespace qb {

namespace {

using Kind = RunRecord::Kind;

bool Applied(Kind kind) {
    return kind == Kind::Input || kind == Kind::Network || kind == Kind::Clock || kind == Kind::Step ||
           kind == Kind::HttpDone;
}

std::string Quoted(const std::string& path) {
    return path.empty() ? std::string("nothing") : "\"" + path + "\"";
}

}  // namespace

// Answers the run's requests with the replies its record holds, in the frames they came in.
class Replayer::Http : public HttpBackend {
public:
    explicit Http(Replayer& replayer) : replayer_(replayer) { replayer_.http_ = this; }
    ~Http() override {
        if (replayer_.http_ == this) replayer_.http_ = nullptr;
    }

    void Start(std::shared_ptr<HttpRequest> request) override {
        const std::int64_t number = started_++;
        if (!replayer_.ended_ && !replayer_.diverged()) {
            const auto& events = replayer_.record_.events;
            std::size_t& at = replayer_.nextCheck_;
            while (at < events.size() && Applied(events[at].kind))
                ++at;
            const bool expected = at < events.size() && events[at].kind == Kind::HttpStart &&
                                  events[at].frame == replayer_.frame_ && events[at].sequence == number;
            if (!expected) {
                replayer_.Diverge("the run made a request " + replayer_.At() + " where its record has none");
            } else if (events[at].hash != RunRecord::HashAddress(request->Url())) {
                replayer_.Diverge("the run's request " + std::to_string(number) + " " + replayer_.At() +
                                  " goes elsewhere than the record's");
            } else {
                ++at;
            }
        }
        waiting_[number] = std::move(request);
    }

    void Poll() override {
        const auto& events = replayer_.record_.events;
        for (; replies_ < events.size() && events[replies_].frame <= replayer_.frame_; ++replies_) {
            const RunRecord::Event& e = events[replies_];
            if (e.kind != Kind::HttpDone || e.frame != replayer_.frame_) continue;
            const auto it = waiting_.find(e.sequence);
            if (it == waiting_.end()) {
                replayer_.Diverge("the record has a reply " + replayer_.At() + " to a request the run did not make");
                continue;
            }
            if (e.replied)
                Complete(*it->second, e.status, e.body);
            else
                Fail(*it->second, e.text);
            waiting_.erase(it);
        }
    }

private:
    Replayer& replayer_;
    std::int64_t started_ = 0;
    std::size_t replies_ = 0;  // the events before it are behind the replay
    std::map<std::int64_t, std::shared_ptr<HttpRequest>> waiting_;
};

Replayer::Replayer(RunRecord record) : record_(std::move(record)) {
    for (const RunRecord::Event& e : record_.events)
        if (e.kind == Kind::Step) steps_.emplace_back(e.frame, e.seconds);
}

Replayer::~Replayer() = default;

std::unique_ptr<HttpBackend> Replayer::MakeHttpBackend() {
    return std::make_unique<Http>(*this);
}

std::string Replayer::At() const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(std::max(frame_, 0L)) * step_);
    return "in frame " + std::to_string(frame_) + " (" + seconds + " s)";
}

void Replayer::Diverge(std::string why) {
    if (reason_.empty()) reason_ = std::move(why);
}

double Replayer::NextStep() const {
    double step = step_;
    for (std::size_t i = stepAt_; i < steps_.size() && steps_[i].first <= frame_ + 1; ++i)
        step = steps_[i].second;
    return step;
}

void Replayer::SceneLoading(const std::string& scene) {
    if (!loaded_) {
        loaded_ = true;
        // The start state is in place: the first frame's input follows on from the input it holds.
        input_ = Input::Capture();
        inputFrame_ = -1;
        if (scene != RunStart::SceneOf(record_.start)) Diverge("the replay began in another scene than the record");
        return;
    }
    if (ended_ || done()) return;
    if (!continuing_) {
        Diverge("the run left its scene " + At() + " where its record goes on");
        return;
    }
    continuing_ = false;
    for (const RunRecord::Event& e : record_.events)
        if (e.kind == Kind::Clock && e.frame == frame_ + 1) Clock::UseSimulated(e.clock);
}

void Replayer::FrameStarted() {
    step_ = NextStep();
    ++frame_;
    while (stepAt_ < steps_.size() && steps_[stepAt_].first <= frame_)
        ++stepAt_;
}

void Replayer::InputRead() {
    InputFrame now = RunRecord::Predict(input_, frame_ - inputFrame_);
    for (; next_ < record_.events.size() && record_.events[next_].frame <= frame_; ++next_) {
        const RunRecord::Event& e = record_.events[next_];
        if (e.frame < frame_) continue;
        if (e.kind == Kind::Input) now = e.input;
        if (e.kind == Kind::Network) Network::SetReachability(e.network);
    }
    if (done() && frame_ >= record_.frames) {
        // Past the end a watcher still sees the last frames go on; nothing is pressed any more.
        now.touches.clear();
        now.held = now.down = now.up = 0;
        now.text.clear();
    }
    Input::Restore(now);
    input_ = std::move(now);
    inputFrame_ = frame_;
}

void Replayer::TouchesRouted(Scene& scene, int width, int height) {
    if (ended_ || diverged() || Input::touchCount() == 0) return;
    const Touch touch = Input::GetTouch(0);
    if (touch.phase != TouchPhase::Began) return;
    const SceneObject* top = UiInput::TopMostAt(scene, static_cast<float>(touch.position.x),
                                                static_cast<float>(touch.position.y), width, height);
    const std::string path = top ? top->Path() : std::string();
    const auto& events = record_.events;
    while (nextCheck_ < events.size() && Applied(events[nextCheck_].kind))
        ++nextCheck_;
    if (nextCheck_ >= events.size() || events[nextCheck_].kind != Kind::Target || events[nextCheck_].frame != frame_) {
        Diverge("a touch went down on " + Quoted(path) + " " + At() + " where its record has none");
        return;
    }
    if (events[nextCheck_].text != path) {
        Diverge("a touch went down on " + Quoted(path) + " " + At() + " where its record has it on " +
                Quoted(events[nextCheck_].text));
        return;
    }
    ++nextCheck_;
}

void Replayer::Note(std::string_view what) {
    if (ended_ || diverged()) return;
    const auto& events = record_.events;
    while (nextCheck_ < events.size() && Applied(events[nextCheck_].kind))
        ++nextCheck_;
    const bool match = nextCheck_ < events.size() && events[nextCheck_].kind == Kind::Note &&
                       events[nextCheck_].frame == frame_ && events[nextCheck_].text == what;
    if (!match) {
        std::string recorded = "nothing then";
        if (nextCheck_ < events.size() && events[nextCheck_].kind == Kind::Note)
            recorded = "\"" + events[nextCheck_].text + "\" in frame " + std::to_string(events[nextCheck_].frame);
        Diverge("the run did \"" + std::string(what) + "\" " + At() + " where its record has " + recorded);
        return;
    }
    ++nextCheck_;
}

void Replayer::FrameEnded() {
    if (ended_ || diverged()) return;
    const auto& events = record_.events;
    while (nextCheck_ < events.size() && Applied(events[nextCheck_].kind))
        ++nextCheck_;
    if (nextCheck_ < events.size() && events[nextCheck_].frame <= frame_) {
        const RunRecord::Event& e = events[nextCheck_];
        const std::string what = e.kind == Kind::Note     ? "\"" + e.text + "\""
                                 : e.kind == Kind::Target ? "a touch on " + Quoted(e.text)
                                                          : "request " + std::to_string(e.sequence);
        Diverge("the record has " + what + " in frame " + std::to_string(e.frame) + ", which the run did not do");
        return;
    }
    if (frame_ + 1 == record_.frames)
        Diverge("the run did not end in frame " + std::to_string(frame_) + ", where its record ends");
}

void Replayer::EndRun() {
    if (ended_ || diverged()) return;
    if (frame_ + 1 != record_.frames) {
        Diverge("the run ended " + At() + ", its record in frame " + std::to_string(record_.frames - 1));
        return;
    }
    ended_ = true;
}

}  // namespace qb
