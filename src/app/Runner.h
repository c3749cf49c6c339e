#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/FrameTimes.h"
#include "app/RunHost.h"
#include "app/ScriptRunner.h"
#include "engine/Engine.h"

namespace qb {
class Recorder;
class ScriptedInput;
}  // namespace qb

namespace quobble {

class Replay;

// One run of the game, the same in a process and in a page: it checks what it was given, opens the store, seeds the
// random numbers, sets the clock and the run's settings, installs the host's platform in the engine and plays frames
// until the time is up, the script is done or the player quits. Every frame is 1/60 s of the run's time, so a run
// is a function of its start and its input and its record replays it: fixed frames (headless, a scripted page) on a
// simulated clock, one after another; real-time frames as the host's wall clock makes them due (as many as are,
// the picture drawn after the last). A script's steps are carried out when their time comes, its shots taken from
// the frame's picture and its dumps printed after the frame. Every run is recorded (RunLog), and --record-dir
// writes each finished record out; --replay plays a record instead (Replay).
class Runner {
public:
    Runner(const Options& options, RunHost& host);
    ~Runner();

    // Everything before the first frame; 0, or the exit code after its line on stderr.
    int Start();
    // One frame of the run (or none while the host is not ready or waits); false when the run is over.
    bool Frame();
    // The end: the last picture (--screenshot), the dumps and the quit hooks of a run that played; the exit code.
    int Finish();

    qb::Engine& engine() { return engine_; }
    // For benchmarks: every frame drawn, and each regular frame's end (simulated seconds, wall milliseconds).
    void SetDrawEveryFrame(bool on) { engine_.SetDrawEveryFrame(on); }
    std::function<void(double elapsed, double wallMs)> frameDone;

    // The longest a real-time run catches up at once after a stall; time beyond it is dropped.
    static constexpr int kMaxCatchUpFrames = 6;

private:
    int StartReplay(std::filesystem::path& dataDir);
    bool Play();
    bool PlayDue(double dt, bool show);
    // One engine frame; false when a shot could not be written.
    bool PlayFrame(double dt, bool last, bool show = true);
    bool RunSteps();
    bool AfterFrame();
    void WriteRecord();
    bool End(int code);

    Options o_;
    RunHost& host_;
    // Before the engine, so they outlive it: its backends (a replay's HTTP answers from the record) hold on to them
    // until it goes.
    std::unique_ptr<qb::Recorder> recorder_;
    std::unique_ptr<Replay> replay_;
    qb::Engine engine_;
    std::unique_ptr<ScriptRunner> script_;
    qb::ScriptedInput* scripted_ = nullptr;  // owned by the engine, when taps come from the script
    std::filesystem::path replayData_;       // a replay's own data folder, removed at the end
    int recordsWritten_ = 0;
    FrameTimes times_;
    bool fixed_ = false;
    bool loaded_ = false;  // the first scene is loaded: the run plays, and ends with its dumps
    bool played_ = false;  // a frame was played
    bool ending_ = false;  // the steps due at the very end had their chance
    bool over_ = false;
    bool holding_ = false;  // a watched replay shows its end
    int code_ = 0;
    double limit_ = 0, elapsed_ = 0, last_ = 0, frameMs_ = 0, owed_ = 0;
    bool limitFollowsScript_ = false;
    std::string failedShot_;
};

}  // namespace quobble
