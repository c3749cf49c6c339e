#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace lb::testing {

// A child process with its standard output and error in files; it gets SIGKILL (its whole process group) if it
// is still running when this is destroyed.
class Subprocess {
public:
    Subprocess(const std::vector<std::string>& args, const std::string& outFile, const std::string& errFile)
        : outFile_(outFile), errFile_(errFile) {
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (auto& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            setpgid(0, 0);
            const int in = open("/dev/null", O_RDONLY);
            const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~Subprocess() {
        if (pid_ > 0 && !exitStatus_) {
            kill(-pid_, SIGKILL);
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }

    // The exit code, or nothing when it has not exited within the time (or died by a signal: -signal).
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!exitStatus_ && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_)
                exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return exitStatus_;
    }

    // The first line it printed, waiting for it at most `limit`.
    std::string FirstLine(std::chrono::milliseconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            const std::string out = Out();
            if (const auto newline = out.find('\n'); newline != std::string::npos) return out.substr(0, newline);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return "";
    }

    std::string Out() const { return Read(outFile_); }
    std::string Err() const { return Read(errFile_); }

private:
    static std::string Read(const std::string& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string outFile_, errFile_;
    pid_t pid_ = -1;
    std::optional<int> exitStatus_;
};

}  // namespace lb::testing
