// What a screen left alone costs: the CPU of all threads of the windowed game (the GL driver's included) while
// "Home", "Level" and a paused game sit untouched, and while a game is played, each against a bare SDL2 window
// presenting at 60 Hz (bench_floor_window) measured the same way in the same run; rounds interleaved, medians.
// Usage: bench_idle [SECONDS (60)] [ROUNDS (3)]; run it under xvfb-run -s "-screen 0 1280x1024x24", where Mesa
// draws with llvmpipe. The paused and played rows press the game's buttons through the X server's test
// extension (libXtst, loaded at run time); without it they are skipped.
// SKYPOP_BENCH_BINARY runs another build of the game instead (with SKYPOP_ASSETS for its assets).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process/Child.h"

#ifndef SKYPOP_ASSET_DIR
#define SKYPOP_ASSET_DIR "assets"
#endif

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Seconds of CPU used so far by one thread (the scheduler's own count, in nanoseconds), or by every thread the
// process has now: the GL driver's threads live as long as its window, so none is missed.
double ThreadCpu(pid_t pid, pid_t thread) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread) + "/schedstat");
    unsigned long long ns = 0;
    return in >> ns ? static_cast<double>(ns) / 1e9 : -1;
}

double ProcessCpu(pid_t pid) {
    std::error_code ec;
    double sum = 0;
    for (auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        double t = ThreadCpu(pid, static_cast<pid_t>(std::atoi(task.path().filename().c_str())));
        if (t > 0) sum += t;
    }
    return ec ? -1 : sum;
}

// Presses through the X server's test extension, at viewport points of the game's window.
class Presser {
public:
    Presser() {
        display_ = XOpenDisplay(nullptr);
        void* lib = dlopen("libXtst.so.6", RTLD_NOW);
        if (lib) {
            motion_ = reinterpret_cast<Motion>(dlsym(lib, "XTestFakeMotionEvent"));
            button_ = reinterpret_cast<Button>(dlsym(lib, "XTestFakeButtonEvent"));
        }
    }
    ~Presser() {
        if (display_) XCloseDisplay(display_);
    }
    bool Works() const { return display_ && motion_ && button_; }
    // A tap at (vx, vy), viewport coordinates (0, 0 bottom-left) of the window named `title`.
    bool Tap(const char* title, double vx, double vy) {
        Window w = Find(DefaultRootWindow(display_), title);
        if (!w) return false;
        XWindowAttributes a{};
        XGetWindowAttributes(display_, w, &a);
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        int px = x + static_cast<int>(vx * a.width), py = y + static_cast<int>((1 - vy) * a.height);
        motion_(display_, -1, px, py, 0);
        XFlush(display_);
        Sleep(0.05);
        button_(display_, 1, True, 0);
        XFlush(display_);
        Sleep(0.08);
        button_(display_, 1, False, 0);
        XFlush(display_);
        return true;
    }

private:
    using Motion = int (*)(Display*, int, int, int, unsigned long);
    using Button = int (*)(Display*, unsigned int, int, unsigned long);
    Window Find(Window w, const char* title) {
        char* name = nullptr;
        if (XFetchName(display_, w, &name) && name) {
            bool match = std::strcmp(name, title) == 0;
            XFree(name);
            if (match) return w;
        }
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(display_, w, &root, &parent, &children, &n)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < n && !found; ++i) found = Find(children[i], title);
        if (children) XFree(children);
        return found;
    }
    Display* display_ = nullptr;
    Motion motion_ = nullptr;
    Button button_ = nullptr;
};

struct Sample {
    double all = -1;   // % of one core, all threads
    double main = -1;  // the main thread alone
};

// A log line that the presses must bring (the screen measured is the one meant), or null.
struct Expect {
    const char* line = nullptr;
};

// Starts argv; once its first frame is shown and `settle` more seconds have passed, runs `prepare` (presses that
// bring the screen to be measured, then a pause), measures for `seconds` while `during` runs every 2 s, ends it.
Sample Measure(const std::vector<std::string>& argv, double settle, const std::function<void()>& prepare,
               double seconds, const std::function<void()>& during, Expect expect = {}) {
    int logFd = -1;
    pid_t pid = bench::StartWithLog(argv, {}, logFd);
    if (pid < 0) return {};
    // The log is read all along, so that the game never blocks on a full pipe.
    bool shown = false, open = true, expected = !expect.line;
    std::string pending;
    auto drain = [&](double forSeconds) {
        auto end = Clock::now() + std::chrono::duration<double>(forSeconds);
        do {
            pollfd p{logFd, POLLIN, 0};
            if (!open || poll(&p, 1, 20) <= 0) continue;
            char buf[4096];
            ssize_t n = read(logFd, buf, sizeof buf);
            if (n <= 0) {
                open = false;
                continue;
            }
            pending.append(buf, static_cast<size_t>(n));
            if (pending.find("first frame shown") != std::string::npos) shown = true;
            if (expect.line && pending.find(expect.line) != std::string::npos) expected = true;
            if (pending.size() > 65536) pending.erase(0, pending.size() - 256);
        } while (Clock::now() < end && open);
    };
    Sample s;
    auto limit = Clock::now() + std::chrono::seconds(30);
    while (!shown && open && Clock::now() < limit) drain(0.05);
    if (shown) {
        drain(settle);
        if (prepare) prepare();
        drain(1.0);
        double all0 = ProcessCpu(pid), main0 = ThreadCpu(pid, pid);
        auto start = Clock::now();
        for (double t = 0; t < seconds && open; t += 2) {
            drain(std::min(2.0, seconds - t));
            if (during && t + 2 < seconds) during();
        }
        double all1 = ProcessCpu(pid), main1 = ThreadCpu(pid, pid);
        if (!expected)
            std::fprintf(stderr, "the presses missed: no \"%s\" in the log; the run is left out\n", expect.line);
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (all0 >= 0 && all1 >= 0 && open && expected) {
            s.all = 100.0 * (all1 - all0) / wall;
            s.main = 100.0 * (main1 - main0) / wall;
        }
    }
    kill(pid, SIGTERM);
    drain(2.0);
    kill(pid, SIGKILL);
    close(logFd);
    int status = 0;
    waitpid(pid, &status, 0);
    return s;
}

// The shipped settings with every web address on a local port that refuses at once: the bench measures the
// screens, not lookups of the shipped hosts, and nothing leaves the machine.
std::string LocalSettings(const fs::path& dir) {
    std::ifstream in(std::string(SKYPOP_ASSET_DIR) + "/config/settings.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* host : {"http://ads.example.com", "https://promo.example.net"}) {
        size_t at = text.find(host);
        if (at != std::string::npos) text.replace(at, std::strlen(host), "http://127.0.0.1:9");
    }
    fs::path file = dir / "settings.json";
    std::ofstream(file) << text;
    return file.string();
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::max(2.0, std::atof(argv[1])) : 60;
    int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_idle needs a display: run it under xvfb-run\n");
        return 1;
    }
    fs::path tmp = fs::temp_directory_path() / ("skypop-bench-idle-" + std::to_string(getpid()));
    fs::create_directories(tmp);
    const char* other = std::getenv("SKYPOP_BENCH_BINARY");
    const std::string game = other ? other : SKYPOP_BINARY, settings = LocalSettings(tmp);
    Presser presser;
    int dataRuns = 0;
    auto windowed = [&](const std::string& scene) {
        fs::path data = tmp / ("data-" + std::to_string(dataRuns++));  // a first start every time
        fs::create_directories(data);
        return std::vector<std::string>{game,     "--scene", scene,        "--data-dir", data.string(),
                                        "--seed", "1",       "--settings", settings};
    };
    auto tap = [&](double x, double y) {
        if (!presser.Tap("Skypop", x, y)) std::fprintf(stderr, "the game's window was not found for a press\n");
    };
    struct Row {
        const char* name;
        std::function<Sample()> run;
        std::vector<double> all{}, main{};
    };
    const double settle = 3;
    std::vector<Row> rows = {
        {"bare SDL2 window presenting at 60 Hz",
         [&] {
             return Measure({FLOOR_BINARY, std::to_string(seconds + 60)}, settle, {}, seconds, {});
         }},
        {"\"Home\" untouched", [&] { return Measure(windowed("Home"), settle, {}, seconds, {}); }},
        {"\"Level\" untouched", [&] { return Measure(windowed("Level"), settle, {}, seconds, {}); }},
    };
    if (presser.Works()) {
        // The how-to-play card tapped away, then the pause button (top right).
        rows.push_back({"a paused game untouched", [&] {
                            return Measure(windowed("Main"), settle,
                                           [&] {
                                               tap(0.5, 0.5);
                                               Sleep(1.5);
                                               tap(0.9, 0.86);
                                           },
                                           seconds, {}, {"info: Paused"});
                        }});
        // An endless game from the mode selection, with a tap every two seconds as a child plays.
        rows.push_back({"an endless game played", [&] {
                            return Measure(
                                windowed("Level"), settle,
                                [&] {
                                    tap(0.30, 0.28);
                                    Sleep(2);
                                    tap(0.5, 0.5);
                                },
                                seconds, [&] { tap(0.5, 0.4); });
                        }});
    } else {
        std::fprintf(stderr, "no X test extension (libXtst.so.6): the paused and played rows are skipped\n");
    }
    for (int r = 0; r < rounds; ++r)
        for (size_t k = 0; k < rows.size(); ++k) {
            Row& row = rows[(k + static_cast<size_t>(r)) % rows.size()];  // each round starts with another row
            Sleep(1);
            Sample s = row.run();
            row.all.push_back(s.all);
            row.main.push_back(s.main);
            std::fprintf(stderr, "round %d  %-40s %6.2f %% (main thread %5.2f %%)\n", r + 1, row.name, s.all, s.main);
        }
    double floor = bench::Median(rows[0].all);
    std::printf("CPU of all threads, %% of one core, over %.0f s; medians of %d rounds\n", seconds, rounds);
    for (auto& row : rows)
        std::printf("%-40s %6.2f %%  main thread %5.2f %%  ratio to the bare window %5.2f\n", row.name,
                    bench::Median(row.all), bench::Median(row.main), floor > 0 ? bench::Median(row.all) / floor : 0.0);
    fs::remove_all(tmp);
    return 0;
}
