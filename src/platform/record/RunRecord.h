#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/Input.h"
#include "net/Network.h"
#include "time/Clock.h"

namespace qb {

// What decides a run, from the scene load it starts with to its end: the build that played it, the state it found
// when it started (RunStart) and, frame by frame (each a fixed 1/60 s step of the run), whatever came in from
// outside: the input as the input stage left it, the replies to its HTTP requests, the clock set again at a scene
// load, a change of the network, a frame of another length. Beside them it notes what the input led to (the control a
// touch went down on, and the game's own notes: a lane change, a jump, a pause, a continue and its video), which a
// replay checks.
//
// The bytes: "QBR1", the build, the start state as JSON, the events (each its frame as a step from the last one's,
// a tag and what it carries, an input frame as its difference from what the last one becomes by itself), then an
// end mark with the frame count and a CRC-32 of everything before it. A few kilobytes a minute of play.
struct RunRecord {
    enum class Kind : std::uint8_t {
        Input = 1,      // the frame's input (input)
        Target = 2,     // a touch went down on the object at this path (text)
        Note = 3,       // the game noted this (text)
        HttpStart = 5,  // request number `sequence` left, to an address with this hash (sequence, hash)
        HttpDone = 6,   // request number `sequence` ended: a reply (status, body) or a failure (error)
        Clock = 7,      // the clock was set again (clock)
        Network = 8,    // the network's reachability changed (network)
        Step = 9,       // from this frame on each lasts `seconds` (the first frames last 1/60 s)
    };
    struct Event {
        long frame = 0;
        Kind kind = Kind::Note;
        InputFrame input;
        std::string text;
        std::int64_t sequence = 0;
        std::uint32_t hash = 0;
        bool replied = false;  // HttpDone: a reply came (else `text` holds the failure)
        int status = 0;
        std::string body;
        Clock::Reading clock;
        Reachability network = Reachability::NotReachable;
        double seconds = 0;
    };

    std::string build;
    nlohmann::json start = nlohmann::json::object();
    std::vector<Event> events;  // in frame order
    long frames = 0;            // frames played; the last one is the run's end

    // The most a record may hold: hours of the busiest play stay well below it.
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
    static constexpr std::string_view kMagic = "QBR1";

    std::string Encode() const;
    // The record in the bytes, or nothing with the reason in `error` (one line): not a record, truncated, damaged,
    // malformed, larger than kMaxBytes.
    static std::optional<RunRecord> Decode(std::string_view bytes, std::string& error);
    // Only the build a record names, read from its head; nothing when the bytes do not start as a record.
    static std::optional<std::string> BuildOf(std::string_view bytes);

    // The input frame `frames` frames after `last` when nothing new comes in: what an input event is told apart
    // from, so frames that only carry on what was there take no room.
    static InputFrame Predict(const InputFrame& last, long frames);

    // The hash a request's address is kept under (the address holds the board's codes, which a record, shown to
    // anyone who watches it, must not).
    static std::uint32_t HashAddress(std::string_view url);
    static constexpr double kFrameSeconds = 1.0 / 60;
    // Seconds of play the record covers.
    double Seconds() const;
};

}  // namespace qb
