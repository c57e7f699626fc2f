// Plays the real game headless for a while with an autoplayer that wanders every screen and mode: it pops
// balloons (and misses some), taps away overlays, presses whatever button it sees and the back key now and
// then. Reports frames over budget, the memory the process holds as it goes, and what it visited. A crash
// ends the process; tools/soak reports that.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "app/ScriptRunner.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/UIButton.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"

namespace {

using Clock = std::chrono::steady_clock;

long RssKiB() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool AnyActive(eng::Engine& e, const std::string& tag) {
    for (auto& o : e.Objects())
        if (o->tag == tag && o->ActiveInHierarchy() && !o->IsMarkedForDestroy()) return true;
    return false;
}

// Names of the objects a player could press now; the app's own exit is left alone (it would end the soak).
std::vector<std::string> Pressable(eng::Engine& e) {
    std::vector<std::string> names;
    for (auto& o : e.Objects()) {
        if (!o->ActiveInHierarchy() || o->IsMarkedForDestroy() || o->name.empty()) continue;
        if (o->GetComponent("ExitApp")) continue;
        if (o->tag == "balloon") continue;
        if (o->GetComponent<eng::BoxCollider2D>() || o->GetComponent<eng::UIButton>()) names.push_back(o->name);
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 1;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--minutes")
            minutes = std::atof(argv[i + 1]);
        else if (a == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    }
    std::string dataDir =
        (std::filesystem::temp_directory_path() / ("skypop-soak-" + std::to_string(getpid()))).string();

    RegisterEverything();
    eng::Debug::SetEcho(false);
    long errors = 0;
    std::map<std::string, int> errorTexts;
    eng::Debug::SetSink([&](const std::string& line) {
        if (line.rfind("error: ", 0) == 0 && ++errors <= 20) ++errorTexts[line];
    });
    eng::Random::Seed(seed);
    std::mt19937 rng(seed);
    const float dt = 1.0f / 60.0f;
    const double budgetMs = 1000.0 / 60.0;

    eng::EngineOptions options;
    options.dataDir = dataDir;
    options.backend = std::make_unique<eng::HeadlessBackend>(540, 960, false);
    eng::Engine engine(std::move(options));
    if (!engine.LoadSceneNow("Home")) {
        std::fprintf(stderr, "soak: the title scene did not load\n");
        return 1;
    }

    long long frames = 0, overBudget = 0;
    double worstMs = 0;
    auto last = Clock::now();
    auto afterFrame = [&] {
        auto now = Clock::now();
        double ms = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        ++frames;
        if (ms > budgetMs) ++overBudget;
        if (ms > worstMs) worstMs = ms;
    };
    auto run = [&](const std::string& line) {
        std::string error;
        auto commands = ScriptRunner::Parse(line + "\n", error);
        if (!commands) return false;
        last = Clock::now();
        return ScriptRunner::Run(engine, *commands, dt, error, afterFrame);
    };

    std::map<std::string, long> scenes, presses;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(minutes * 60);
    const auto warmedUp = start + std::chrono::duration<double>(std::min(60.0, minutes * 60 / 10));
    long rssStart = -1, rssMax = 0, rssNow = 0;
    auto nextSample = start;
    std::string lastScene;
    while (Clock::now() < end && !engine.QuitRequested()) {
        std::string scene = engine.ActiveSceneName();
        if (scene != lastScene) ++scenes[scene];
        lastScene = scene;
        int roll = static_cast<int>(rng() % 100);
        if (AnyActive(engine, "HTP")) {
            run("tap-tag HTP");
        } else if (AnyActive(engine, "balloon") && roll < 80) {
            // Most balloons are popped; the rest escape, so that games end and boards come.
            if (roll < 55)
                run("tap-tag balloon");
            else
                run("frames " + std::to_string(10 + rng() % 50));
        } else if (roll < 4 && scene != "Home") {
            run("back");
        } else {
            auto names = Pressable(engine);
            // In a game the buttons (pause, music, home) are pressed now and then only, so that games run
            // on to their end often enough.
            int pressChance = scene == "Main" ? 12 : 70;
            bool paused = std::find(names.begin(), names.end(), "ResumeButton") != names.end();
            if (!names.empty() && (roll < pressChance || paused)) {
                // A paused game is mostly resumed; left for the menus a time in four.
                std::string n = names[rng() % names.size()];
                if (paused && roll % 4 != 0) n = "ResumeButton";
                if (run("tap-object " + n)) ++presses[scene + "/" + n];
            }
        }
        run("frames " + std::to_string(1 + rng() % 20));

        auto now = Clock::now();
        if (now >= nextSample) {
            rssNow = RssKiB();
            if (now >= warmedUp && rssStart < 0) rssStart = rssNow;
            if (rssStart >= 0) rssMax = std::max(rssMax, rssNow);
            nextSample = now + std::chrono::seconds(5);
        }
    }
    rssNow = RssKiB();
    if (rssStart < 0) rssStart = rssNow;
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    std::printf("soak: %.1f minutes of wall time, %lld frames (%.1f hours of game time), seed %u\n", seconds / 60,
                frames, static_cast<double>(frames) * dt / 3600, seed);
    std::printf("soak: crashes 0\n");
    std::printf("soak: frames over the %.1f ms budget: %lld (%.4f%%), worst %.1f ms\n", budgetMs, overBudget,
                frames ? 100.0 * static_cast<double>(overBudget) / static_cast<double>(frames) : 0.0, worstMs);
    std::printf("soak: RSS after warm-up %ld KiB, at the end %ld KiB, highest %ld KiB: growth %ld KiB\n", rssStart,
                rssNow, rssMax, rssNow - rssStart);
    std::printf("soak: error lines %ld\n", errors);
    for (auto& [text, n] : errorTexts) std::printf("soak:   %dx %s\n", n, text.c_str());
    std::printf("soak: scenes entered:");
    for (auto& [s, n] : scenes) std::printf(" %s %ld", s.c_str(), n);
    std::printf("\nsoak: presses:");
    for (auto& [p, n] : presses) std::printf(" %s %ld", p.c_str(), n);
    std::printf("\n");
    if (engine.QuitRequested()) std::printf("soak: the game asked to quit before the time was up\n");
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    return 0;
}
