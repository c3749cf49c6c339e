#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/Platform.h"
#include "record/Replayer.h"
#include "record/RunRecord.h"

namespace quobble {

// `quobble --replay FILE`: the record read and checked (its build must be this one), its start state put back in
// this fresh process, its frames played through the Replayer, and what the run came to. Headless it ends with the
// record; in a window or a page it plays in real time for a person to watch and holds the end a moment.
class Replay {
public:
    // The most of a file a replay reads; a larger one is refused unread.
    static constexpr std::size_t kMaxFileBytes = qb::RunRecord::kMaxBytes;
    // The longest run a replay plays, in seconds of play and in frames (frames of another length count too): a
    // record that claims more is refused before a frame of it is played.
    static constexpr double kMaxSeconds = 2 * 3600;
    static constexpr long kMaxFrames = static_cast<long>(kMaxSeconds * 60);
    // How long a watched replay shows its end before it stops.
    static constexpr double kHoldSeconds = 3;

    // Reads and decodes the file; false with the reason (one line) when it is unreadable, too large, not a record,
    // truncated, damaged or malformed, of another build (the line names the build it needs), or longer than a
    // replay plays.
    bool Open(const std::string& file, const std::string& build, std::string& error);
    // Before the backends are made: the start state the engine keeps (the store in use must be the replay's own).
    bool RestoreEngine(std::string& error);
    // Into the platform the host made: the run's HTTP replies come from the record, never from a network.
    void Adapt(qb::Platform& platform);
    // Once the backends are installed: the music player and the game's parts.
    bool RestoreServices(std::string& error);

    // The score the run claims (`--expect-score`), which its replay must reach.
    void ExpectScore(int score) { expected_ = score; }
    // Why a replay that ended soundly does not prove the claimed score, in one line; empty when it does or when
    // nothing was claimed.
    std::string Mismatch() const;

    qb::Replayer& replayer() { return *replayer_; }
    const qb::RunRecord& record() const { return replayer_->record(); }
    const std::string& scene() const { return scene_; }
    // The screen the run was played on, for a headless replay's picture.
    std::pair<int, int> screen() const;

    // What the run came to, one JSON object: "replay" (ended, diverged or unfinished), the frames and seconds
    // played, the score, coins and best ("best", also as "highscore"), whether the run's end sent this record with
    // the best to the board ("submitted": a normal run that scored the best), the reason of
    // a divergence, and whether the record could have come from the game as it ships ("sound", else "unsound"
    // with why: a run started in the middle, another time scale, frames of another length).
    nlohmann::json Result() const;

private:
    std::string Unsound() const;

    std::unique_ptr<qb::Replayer> replayer_;
    std::string scene_;
    std::optional<int> expected_;
};

}  // namespace quobble
