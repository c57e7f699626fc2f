// What the whole-process benches share: starting the game (or a floor) with its log on a pipe, and medians.
#pragma once
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

// The build names both; these are for a build by hand.
#ifndef SKYPOP_BINARY
#define SKYPOP_BINARY "skypop"
#endif
#ifndef FLOOR_BINARY
#define FLOOR_BINARY "bench_floor_window"
#endif

namespace bench {

// Starts argv with extra environment, its standard error on a pipe (logFd, to be read all along so that it never
// blocks) and its standard output thrown away; the pid, or -1.
inline pid_t StartWithLog(const std::vector<std::string>& argv, const std::vector<std::string>& env, int& logFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 1);
        for (auto& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    logFd = fds[0];
    return pid;
}

// The median of the values that are not negative (negative: the run failed); -1 when there are none.
inline double Median(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

}  // namespace bench
