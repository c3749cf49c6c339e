#include "Verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace lb {

namespace {

// Namespaces a child may make for itself: its own network, or (unprivileged) its own user and network.
enum class NetworkMode { Own = 0, OwnWithUser = 1, None = 2 };

// A child's way to a network without interfaces; only async-signal-safe calls, as it runs between fork and exec.
bool Isolate(NetworkMode mode) {
    if (mode == NetworkMode::Own) return unshare(CLONE_NEWNET) == 0;
    if (mode == NetworkMode::OwnWithUser) return unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0;
    return true;
}

NetworkMode ProbeNetwork() {
    for (NetworkMode mode : {NetworkMode::Own, NetworkMode::OwnWithUser}) {
        const pid_t pid = fork();
        if (pid < 0) break;
        if (pid == 0) _exit(Isolate(mode) ? 0 : 1);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return mode;
    }
    return NetworkMode::None;
}

// The last non-empty line of a text.
std::string LastLine(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r'))
        --end;
    const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos || end == 0 ? 0 : start + 1,
                       end - (start == std::string::npos || end == 0 ? 0 : start + 1));
}

// The game's refusals read "quobble: FILE: reason": the file is ours, the reason is what matters.
std::string GameReason(const std::string& line, const std::string& file) {
    const std::string prefix = "quobble: " + file + ": ";
    if (line.starts_with(prefix)) return line.substr(prefix.size());
    if (line.starts_with("quobble: ")) return line.substr(9);
    return line;
}

struct Run {
    std::string out, err;
    int status = 0;
    bool overdue = false;  // killed at the wall deadline
    bool stopped = false;  // killed as the service stopped
    bool started = true;
};

void SetLimit(int resource, rlim_t value) {
    rlimit limit{value, value};
    setrlimit(resource, &limit);
}

}  // namespace

Verifier::Verifier(std::string game, Limits limits, std::string tempRoot)
    : game_(std::move(game)), limits_(limits), tempRoot_(std::move(tempRoot)) {
    // The replay runs in a folder of its own: a path relative to ours would not lead to the game from there.
    std::error_code ec;
    if (const auto absolute = std::filesystem::absolute(game_, ec); !ec) game_ = absolute.string();
    if (tempRoot_.empty()) {
        tempRoot_ = std::filesystem::temp_directory_path(ec).string();
        if (ec) tempRoot_ = "/tmp";
    }
    networkMode_ = static_cast<int>(ProbeNetwork());
}

std::string Verifier::Check(const std::string& record, std::int64_t score, const std::atomic<bool>* stop) const {
    std::string folder = tempRoot_ + "/quobble-verify-XXXXXX";
    if (!mkdtemp(folder.data())) return "the verifier could not make a temporary folder";
    struct Remove {
        std::string path;
        ~Remove() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } remove{folder};
    const std::string file = folder + "/run.qbr";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
        if (!out) return "the verifier could not write the record out";
    }

    // Everything the child needs is made before the fork: after it, only system calls.
    // The game compares the score too (exit 4 and its reason when the run scores another); so does Check, below.
    std::vector<std::string> args = {game_, "--replay", file, "--headless", "--expect-score", std::to_string(score)};
    std::vector<std::string> env = {"PATH=/usr/bin:/bin",        "HOME=" + folder,
                                    "TMPDIR=" + folder,          "XDG_DATA_HOME=" + folder,
                                    "XDG_CONFIG_HOME=" + folder, "LANG=C"};
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const auto mode = static_cast<NetworkMode>(networkMode_);

    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return "the verifier could not start the replay";
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return "the verifier could not start the replay";
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        dup2(out[1], 1);
        dup2(err[1], 2);
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0) dup2(null, 0);
        if (chdir(folder.c_str()) != 0) _exit(126);
        if (!Isolate(mode)) {
            static const char kNoNetwork[] = "quobble: the replay could not be cut off the network\n";
            (void)!write(2, kNoNetwork, sizeof kNoNetwork - 1);
            _exit(126);
        }
        SetLimit(RLIMIT_CPU, static_cast<rlim_t>(limits_.cpu.count()));
        if (limits_.memoryBytes > 0) SetLimit(RLIMIT_AS, static_cast<rlim_t>(limits_.memoryBytes));
        SetLimit(RLIMIT_FSIZE, static_cast<rlim_t>(limits_.fileBytes));
        SetLimit(RLIMIT_NOFILE, static_cast<rlim_t>(limits_.files));
        SetLimit(RLIMIT_CORE, 0);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Run run;
    run.started = pid > 0;
    if (run.started) {
        // Both pipes read as they fill (a full pipe would stall the child), up to a bound, until both close or the
        // deadline passes.
        constexpr std::size_t kMostOutput = 1 << 20;
        const auto deadline = std::chrono::steady_clock::now() + limits_.wall;
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* texts[2] = {&run.out, &run.err};
        int open = 2;
        while (open > 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                run.overdue = true;
                break;
            }
            if (stop && *stop) {
                run.stopped = true;
                break;
            }
            if (poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 100))) < 0 && errno != EINTR) break;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[65536];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0 && texts[i]->size() < kMostOutput) texts[i]->append(buffer, static_cast<std::size_t>(n));
                if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        // Its output closed: it is ending, and gets the rest of its time to do so.
        bool reaped = false;
        while (!run.overdue && !run.stopped && !reaped) {
            const pid_t done = waitpid(pid, &run.status, WNOHANG);
            reaped = done == pid || (done < 0 && errno != EINTR);
            if (!reaped && std::chrono::steady_clock::now() >= deadline) run.overdue = true;
            if (!reaped && !run.overdue) usleep(1000);
        }
        kill(-pid, SIGKILL);  // the group: whatever the replay started goes too
        while (!reaped && waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
        }
    }
    close(out[0]);
    close(err[0]);
    if (!run.started) return "the verifier could not start the replay";
    if (run.stopped) return kStopped;

    const std::string wall = std::to_string((limits_.wall.count() + 999) / 1000);
    if (run.overdue) return "stopped by the limits: still replaying after " + wall + " s";
    if (WIFSIGNALED(run.status)) {
        const int signal = WTERMSIG(run.status);
        if (signal == SIGXCPU || signal == SIGKILL)
            return "stopped by the limits: more than " + std::to_string(limits_.cpu.count()) + " s of CPU time";
        if (signal == SIGXFSZ)
            return "stopped by the limits: a file larger than " + std::to_string(limits_.fileBytes) + " bytes";
        const std::string line = LastLine(run.err);
        return "the replay failed (signal " + std::to_string(signal) + ")" +
               (line.empty() ? "" : ": " + GameReason(line, file));
    }
    const int code = WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1;
    if (code == 127) return "the verifier could not run the game at " + game_;
    if (code != 0) {
        const std::string line = LastLine(run.err);
        return line.empty() ? "the replay failed (exit code " + std::to_string(code) + ")" : GameReason(line, file);
    }
    // The result is the first line; the state the run ended in follows it.
    const auto result = nlohmann::json::parse(run.out.substr(0, run.out.find('\n')), nullptr, false);
    if (!result.is_object() || !result.contains("replay") || !result["score"].is_number_integer())
        return "the replay printed no result";
    const std::string outcome = result.value("replay", "");
    if (outcome != "ended")
        return "the replay " + outcome + (result.contains("reason") ? ": " + result.value("reason", "") : "");
    if (!result.value("sound", false)) return "not a run of the game as it ships: " + result.value("unsound", "");
    const std::int64_t replayed = result["score"].get<std::int64_t>();
    if (replayed != score)
        return "the run replays to " + std::to_string(replayed) + " points, not the " + std::to_string(score) +
               " submitted";
    return {};
}

}  // namespace lb
