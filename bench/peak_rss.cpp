// Runs a command and prints its peak resident memory, as the kernel counted it for that process alone:
//
//   peak_rss COMMAND [ARGS...]   ->   peak_rss kb=K exit=E
//
// Run under xvfb-run, a wrapper's own memory (the X server's) stays out of the figure. The command's output passes
// through; the exit code is the command's.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: peak_rss COMMAND [ARGS...]\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("peak_rss: fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        std::perror("peak_rss: exec");
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::perror("peak_rss: wait");
        return 2;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("peak_rss kb=%ld exit=%d\n", usage.ru_maxrss, code);
    return code;
}
