#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "input/Input.h"
#include "net/HttpBackend.h"
#include "record/RunRecord.h"

namespace qb {

class Scene;

// Plays a record back through the engine's hooks: each frame's input is put in place at the input stage, whatever
// the platform's own input said (a window's mouse, a page's pointer), the clock and the network are set as they
// were, and the HTTP backend it makes answers each request with the reply the run got. Whatever the input led to
// is checked against the record as it happens: the control each touch went down on, the game's notes, the
// requests, the scene loads and the run's end. The first difference ends the replay with its reason.
class Replayer {
public:
    explicit Replayer(RunRecord record);
    ~Replayer();
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    const RunRecord& record() const { return record_; }
    // The backend that answers the run's requests from the record.
    std::unique_ptr<HttpBackend> MakeHttpBackend();

    void SceneLoading(const std::string& scene);
    void FrameStarted();
    void InputRead();
    void TouchesRouted(Scene& scene, int width, int height);
    void FrameEnded();
    void Note(std::string_view what);
    void ContinueThroughLoad() { continuing_ = true; }
    void EndRun();

    // Frames played so far.
    long frames() const { return frame_ + 1; }
    // The length of the next frame, as the record has it.
    double NextStep() const;
    // The run reached its recorded end in the frame the record ends with.
    bool ended() const { return ended_; }
    // All of the record is played (whether it ended as recorded or not).
    bool done() const { return frame_ + 1 >= record_.frames; }
    bool diverged() const { return !reason_.empty(); }
    // Why the replay went another way than the record, in one line.
    const std::string& reason() const { return reason_; }

private:
    class Http;
    void Diverge(std::string why);
    std::string At() const;

    RunRecord record_;
    long frame_ = -1;
    bool loaded_ = false;
    bool continuing_ = false;
    bool ended_ = false;
    std::string reason_;
    // Cursors over the record's events, by kind.
    std::size_t next_ = 0;       // inputs, network changes, clock settings, frame lengths
    std::size_t nextCheck_ = 0;  // targets, notes, requests
    InputFrame input_;
    long inputFrame_ = -1;
    double step_ = RunRecord::kFrameSeconds;      // the length of the frame being played
    std::vector<std::pair<long, double>> steps_;  // the record's frame lengths from the frames they start at
    std::size_t stepAt_ = 0;
    Http* http_ = nullptr;  // owned by Http (the engine), while installed
};

}  // namespace qb
