#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace lb {

// Replays a run's record with the game's own binary (`GAME --replay FILE --headless`) in a child process of its
// own and says whether the run reached the score it was submitted with. The child gets a fresh temporary folder as
// its working and data folder (removed afterwards), an environment with nothing but that folder and a plain PATH
// (no proxies), limits on CPU time, address space, file size and open files, a network namespace of its own with no
// interfaces where the system lets the service make one, and is killed with its process group at a wall deadline.
class Verifier {
public:
    struct Limits {
        std::chrono::seconds cpu{30};
        std::uint64_t memoryBytes = std::uint64_t{2} << 30;  // address space; 0: none (a sanitizer's game reserves
                                                             // terabytes it never uses)
        std::uint64_t fileBytes = std::uint64_t{64} << 20;   // the largest file it may write
        std::uint64_t files = 64;                            // open descriptors
        std::chrono::milliseconds wall{60000};
    };

    Verifier(std::string game, Limits limits, std::string tempRoot = "");

    // Empty when the replay ended soundly on exactly `score`; else why not, one line. Once `stop` is set the replay is
    // killed and kStopped returned: no verdict.
    std::string Check(const std::string& record, std::int64_t score, const std::atomic<bool>* stop = nullptr) const;
    static constexpr const char* kStopped = "stopped with the service, no verdict";

    // Whether replays run without a network (a namespace of their own), or only without proxies.
    bool isolatedNetwork() const { return networkMode_ != 2; }
    const std::string& game() const { return game_; }

private:
    std::string game_;
    Limits limits_;
    std::string tempRoot_;
    int networkMode_ = 2;  // how a child cuts itself off the network (see Verifier.cpp)
};

}  // namespace lb
