// Whole-process figures of the real binary, each beside its floor measured in the same run: peak resident
// memory of a headless game against a headless empty scene; peak memory of the windowed game against a bare
// SDL2 window and renderer (bench_floor_window); the time from exec to the first frame shown, windowed, of
// the title and of the gameplay scene against the same floor. Medians of repeated runs, runs interleaved.
// Usage: bench_process [RUNS] (the windowed rows need a display: run it under xvfb-run).
// SKYPOP_BENCH_BINARY runs another build of the game instead (with SKYPOP_ASSETS for its assets).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "process/Child.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Run {
    double peakMiB = 0;
    double firstFrameMs = -1;  // exec to the "first frame shown" line; -1 when it never came
    int status = -1;
};

// Runs argv with extra environment; once the first frame is shown, lets it run keepSeconds more and then asks
// it to end (SIGTERM, which SDL turns into a quit); a run that shows no frame must end by itself.
Run Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, double keepSeconds) {
    auto start = Clock::now();
    int logFd = -1;
    pid_t pid = bench::StartWithLog(argv, env, logFd);
    if (pid < 0) return {};
    Run run;
    std::string pending;
    bool termSent = false, open = true;
    Clock::time_point shown{};
    while (open) {
        auto now = Clock::now();
        double sinceStart = std::chrono::duration<double>(now - start).count();
        if (sinceStart > 60) {  // a run that hangs is killed, and counts as failed
            kill(pid, SIGKILL);
            break;
        }
        if (run.firstFrameMs >= 0 && !termSent && std::chrono::duration<double>(now - shown).count() >= keepSeconds) {
            kill(pid, SIGTERM);
            termSent = true;
        }
        pollfd p{logFd, POLLIN, 0};
        if (poll(&p, 1, 5) <= 0) continue;
        char buf[4096];
        ssize_t n = read(logFd, buf, sizeof buf);
        if (n <= 0) {
            open = false;
            break;
        }
        pending.append(buf, static_cast<size_t>(n));
        if (run.firstFrameMs < 0 && pending.find("first frame shown") != std::string::npos) {
            shown = Clock::now();
            run.firstFrameMs = std::chrono::duration<double, std::milli>(shown - start).count();
        }
        if (pending.size() > 65536) pending.erase(0, pending.size() - 256);
    }
    close(logFd);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakMiB = static_cast<double>(ru.ru_maxrss) / 1024.0;
    return run;
}

void Row(const char* what, const char* unit, double value, const char* floorName, double floorValue) {
    std::printf("%-44s %9.1f %-4s  floor %-34s %9.1f %-4s  ratio %5.2f\n", what, value, unit, floorName, floorValue,
                unit, floorValue > 0 ? value / floorValue : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    fs::path tmp = fs::temp_directory_path() / ("skypop-bench-process-" + std::to_string(getpid()));
    fs::create_directories(tmp / "empty-assets/scenes");
    fs::create_directories(tmp / "data");
    std::ofstream(tmp / "empty-assets/scenes/Empty.json") << R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]}]})";
    std::ofstream(tmp / "empty-assets/scenes/build.json") << R"(["Empty"])";
    // Ten seconds of a game: the how-to-play card tapped away, then balloons coming and escaping.
    std::ofstream(tmp / "play.txt") << "frames 3\ntap-tag HTP\nwait 10\nquit\n";
    std::ofstream(tmp / "idle.txt") << "wait 10\nquit\n";

    // Another build (an older checkout, for before-and-after figures) through SKYPOP_BENCH_BINARY, with its
    // assets through SKYPOP_ASSETS.
    const char* other = std::getenv("SKYPOP_BENCH_BINARY");
    const std::string game = other ? other : SKYPOP_BINARY, floorBin = FLOOR_BINARY, data = (tmp / "data").string();
    const std::vector<std::string> noEnv;
    const std::vector<std::string> emptyEnv{"SKYPOP_ASSETS=" + (tmp / "empty-assets").string()};
    auto headless = [&](const std::string& scene, const std::string& script) {
        return std::vector<std::string>{game, "--headless", "--scene", scene,      "--data-dir",
                                        data, "--seed",     "1",       "--script", (tmp / script).string()};
    };
    auto windowed = [&](const std::string& scene) {
        return std::vector<std::string>{game, "--scene", scene, "--data-dir", data, "--seed", "1"};
    };
    const double keep = 3.0;  // seconds of windowed play after the first frame, for the memory figures

    bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    std::vector<double> rssMain, rssEmpty, rssWinMain, rssFloor, msFloor, msHome, msMain;
    for (int i = 0; i < runs; ++i) {
        rssEmpty.push_back(Spawn(headless("Empty", "idle.txt"), emptyEnv, 0).peakMiB);
        rssMain.push_back(Spawn(headless("Main", "play.txt"), noEnv, 0).peakMiB);
        if (!display) continue;
        // Under Xvfb a window started right after another program's window has gone shows its first frame some
        // 60 ms later than one started after a pause (measured with the floor alone: 280 against 221 ms). Each
        // windowed run starts after the same pause, and the three take turns at going first, so that no row
        // always has the same run before it.
        for (int slot = 0; slot < 3; ++slot) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            switch ((slot + i) % 3) {
                case 0: {
                    Run f = Spawn({floorBin, "60"}, noEnv, keep);
                    rssFloor.push_back(f.peakMiB);
                    msFloor.push_back(f.firstFrameMs);
                    break;
                }
                case 1:
                    msHome.push_back(Spawn(windowed("Home"), noEnv, 0).firstFrameMs);
                    break;
                default: {
                    Run m = Spawn(windowed("Main"), noEnv, keep);
                    rssWinMain.push_back(m.peakMiB);
                    msMain.push_back(m.firstFrameMs);
                    break;
                }
            }
        }
    }
    std::printf("medians of %d runs\n", runs);
    Row("peak RSS, headless \"Main\" (10 s of play)", "MiB", bench::Median(rssMain), "headless empty scene",
        bench::Median(rssEmpty));
    if (display) {
        Row("peak RSS, windowed \"Main\" (3 s of play)", "MiB", bench::Median(rssWinMain),
            "bare SDL2 window + renderer", bench::Median(rssFloor));
        std::printf("%-44s %9.1f MiB\n", "  windowed \"Main\" above the floor",
                    bench::Median(rssWinMain) - bench::Median(rssFloor));
        Row("exec to first frame, windowed \"Home\"", "ms", bench::Median(msHome), "window + renderer + one present",
            bench::Median(msFloor));
        Row("exec to first frame, windowed \"Main\"", "ms", bench::Median(msMain), "window + renderer + one present",
            bench::Median(msFloor));
    } else {
        std::printf("no display: the windowed rows are skipped (run under xvfb-run)\n");
    }
    fs::remove_all(tmp);
    return 0;
}
