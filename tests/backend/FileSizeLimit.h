#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace bv::testing {

// A full disk, made without root: a process's file-size limit (RLIMIT_FSIZE) makes every write past
// it fail with EFBIG, as the kernel's own answer, in the middle of SQLite's real writes. The signal
// that would kill the process instead is ignored. Only a child process is limited.
inline void LimitFileSize(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Room again, as when the player frees some space.
inline void LiftFileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

struct ChildOutcome {
    int status = -1;   // the exit status, or 128 + the signal that ended it
    std::string said;  // what it wrote to standard output and standard error
};

// Runs `body` in a forked child, whose return value is its exit status; a pipe carries its output
// back, and writes to a pipe are not limited by the file size.
inline ChildOutcome RunInChild(const std::function<int()>& body) {
    int pipeEnds[2];
    ChildOutcome outcome;
    if (::pipe(pipeEnds) != 0) return outcome;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        int status = body();
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        outcome.said.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child)
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

}  // namespace bv::testing
