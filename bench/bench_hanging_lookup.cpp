// Frames while a name lookup hangs: the title scene "Home" starts (its catalogue client asks the ad service,
// whose name the silent name server never answers), the player goes on to "Level" (the first request is
// dropped and the next client asks again), and the app quits with that lookup still hanging. The longest
// frame of each phase and the time of the quit, against the same run with no ad service set (no lookup at
// all), rounds interleaved, medians. Each round is a process of its own inside a mount namespace whose
// resolv.conf names the silent server (root only): every lookup there hangs for 30 s.
// Usage: bench_hanging_lookup [ROUNDS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "BenchScene.h"
#include "platform/services/CurlLibrary.h"
#include "platform/support/SilentNameServer.h"

using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a) {
    return std::chrono::duration<double, std::milli>(Clock::now() - a).count();
}

// One round inside the namespace: prints "start scene quit" in milliseconds.
int Round(bool withAds) {
    RegisterEverything();
    eng::Debug::SetEcho(false);
    char dir[] = "/tmp/skypop-bench-lookup-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    double start = 0, scene = 0, quit = 0;
    // As the windowed game has it once its first frame is out: the web library loads beside the frames when a
    // request first wants it, so its loading is not counted as a frame that waits for the network.
    eng::CurlLibrary::Defer();
    eng::CurlLibrary::AllowLoad();
    {
        eng::EngineOptions o;
        o.assetDir = SKYPOP_ASSET_DIR;
        o.dataDir = dir;
        auto engine = std::make_unique<eng::Engine>(std::move(o));
        // The shipped settings name an ad service too: the floor has none at all, so it looks up no name.
        engine->SetSettings(
            withAds ? nlohmann::json{{"houseAds",
                                      {{"baseUrl", std::string("http://") + silent::kHost}, {"appId", "bench"}}}}
                    : nlohmann::json::object());
        auto frames = [&](int n, double& longest) {
            for (int i = 0; i < n; ++i) {
                auto t0 = Clock::now();
                engine->Step(kFrame);
                longest = std::max(longest, Ms(t0));
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
        };
        auto t0 = Clock::now();
        engine->LoadSceneNow("Home");
        start = Ms(t0);
        frames(60, start);
        engine->LoadScene("Level");
        frames(60, scene);
        // The figures mean something only if the lookup really hangs at quit.
        if (withAds && engine->GetHttp().Pending() == 0) {
            std::printf("the catalogue request is not pending at quit: its lookup did not hang\n");
            return 1;
        }
        auto q0 = Clock::now();
        engine->Shutdown();
        engine.reset();
        quit = Ms(q0);
    }
    std::printf("%.3f %.3f %.3f\n", start, scene, quit);
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    std::fflush(stdout);
    std::_Exit(0);  // as the game's process ends: the hanging lookup is not waited for
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (silent::Inside()) return Round(argc > 1 && std::string(argv[1]) == "ads");
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    char folder[] = "/tmp/skypop-bench-silent-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    std::string why = silent::Unavailable(folder);
    silent::NameServer server;
    if (why.empty() && !server.ok) why = server.why;
    if (!why.empty()) {
        std::fprintf(stderr, "bench_hanging_lookup: %s\n", why.c_str());
        return 1;
    }
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    std::vector<double> col[2][4];  // [with ads][start, scene, quit, process]
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            bool ads = (r + k) % 2 == 0;  // the order alternates
            auto t0 = Clock::now();
            auto result = silent::Run({self, ads ? "ads" : "none"}, folder, 120);
            double process = Ms(t0);
            double s = 0, c = 0, q = 0;
            if (result.status != 0 || std::sscanf(result.output.c_str(), "%lf %lf %lf", &s, &c, &q) != 3) {
                std::fprintf(stderr, "bench_hanging_lookup: a round failed: %s\n", result.output.c_str());
                return 1;
            }
            for (auto [i, v] : {std::pair{0, s}, {1, c}, {2, q}, {3, process}}) col[ads][i].push_back(v);
        }
    }
    const char* names[] = {"longest frame of the start (ms)", "longest frame after the scene change (ms)", "quit (ms)",
                           "whole process (ms)"};
    std::printf("%d rounds, medians          %12s %12s %8s\n", rounds, "lookup hangs", "no ads", "ratio");
    for (int i = 0; i < 4; ++i) {
        double a = Median(col[1][i]), b = Median(col[0][i]);
        std::printf("%-42s %12.1f %12.1f %8.2f\n", names[i], a, b, b > 0 ? a / b : 0);
    }
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    return 0;
}
