// Heap allocations per steady-state frame, counted by replacing the global operator new in this program.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "BenchScene.h"
#include "app/ScriptRunner.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/runtime/Random.h"

namespace {
std::atomic<long long> gNews{0};
// SKYPOP_ALLOC_TRACE=1: every allocation of a steady frame of the real game writes its call stack to stderr
// (addresses as module+offset; addr2line names them), to find where a frame allocates.
std::atomic<bool> gTrace{false};
thread_local bool tInTrace = false;
void TraceAllocation(std::size_t size) {
    tInTrace = true;
    void* frames[32];
    int n = backtrace(frames, 32);
    char head[64];
    int len = snprintf(head, sizeof head, "alloc %zu bytes\n", size);
    if (write(2, head, static_cast<size_t>(len)) < 0) {
    }
    backtrace_symbols_fd(frames + 2, n - 2, 2);
    tInTrace = false;
}
void* Allocate(std::size_t size) {
    gNews.fetch_add(1, std::memory_order_relaxed);
    if (gTrace.load(std::memory_order_relaxed) && !tInTrace) TraceAllocation(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void Release(void* p) noexcept {
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

using namespace eng;

// Runs frames and reports the operator new calls per frame beside the time.
static void CountFrames(benchmark::State& state, Engine& e) {
    for (int i = 0; i < 120; ++i) e.Step(kFrame);  // past start-up and the first waves of schedules
    long long before = gNews.load();
    RunFrames(state, [&] { e.Step(kFrame); });
    state.counters["allocs_per_frame"] =
        static_cast<double>(gNews.load() - before) / static_cast<double>(state.iterations());
}

static void BM_AllocsEmptyFrame(benchmark::State& state) {  // baseline
    auto e = MakeEngine();
    AddCamera(*e);
    CountFrames(state, *e);
}
BENCHMARK(BM_AllocsEmptyFrame);

static void BM_AllocsBusyFrame(benchmark::State& state) {
    auto e = MakeEngine();
    AddCamera(*e);
    AddBusyObjects(*e, 1000);
    CountFrames(state, *e);
}
BENCHMARK(BM_AllocsBusyFrame);

// A real game, scripted as a child plays it and drawn every frame: the how-to-play card tapped away, a balloon
// popped every second for twelve seconds (spawns, bursts, points, sounds), then balloons left to escape.
// Frames of the first second after a scene load are start-up and are counted apart.
static std::string RealGameScript() {
    std::string s = "frames 3\ntap-tag HTP\nwait 1.5\ntap-tag balloon\n";
    for (int i = 0; i < 11; ++i) s += "wait 1\ntap-tag balloon\n";
    return s + "wait 20\n";
}

// The same game paused and resumed again and again: each pause shows the pause board, each resume frees it.
static std::string PauseResumeScript() {
    std::string s = "frames 3\ntap-tag HTP\nwait 1.5\n";
    for (int i = 0; i < 6; ++i)
        s += "tap-object PauseButton\nframes 3\ntap-object ResumeButton\nwait 1\ntap-tag balloon\n";
    return s + "wait 20\n";
}

static void CountGame(benchmark::State& state, const std::string& scriptText) {
    std::string error;
    auto script = ScriptRunner::Parse(scriptText, error);
    const bool trace = std::getenv("SKYPOP_ALLOC_TRACE") != nullptr;
    if (trace) {  // the first backtrace loads the unwinder, which allocates
        void* frames[4];
        backtrace(frames, 4);
    }
    for (auto _ : state) {
        RegisterEverything();
        Debug::SetEcho(false);
        Random::Seed(1);
        EngineOptions o;
        o.assetDir = SKYPOP_ASSET_DIR;
        o.backend = std::make_unique<HeadlessBackend>(540, 960, true);
        Engine e(std::move(o));
        if (!script || !e.LoadSceneNow("Main")) {
            state.SkipWithError("the game did not start");
            return;
        }
        long long last = gNews.load(), steady = 0, steadyFrames = 0, allocating = 0, worst = 0, startUp = 0;
        std::string scene = e.ActiveSceneName();
        double sceneStart = e.RealTime();
        auto frame = [&] {
            long long now = gNews.load(), n = now - last;
            last = now;
            if (e.ActiveSceneName() != scene) {
                scene = e.ActiveSceneName();
                sceneStart = e.RealTime();
            }
            gTrace = false;
            if (e.RealTime() - sceneStart < 1.0) {
                startUp += n;
                return;
            }
            gTrace = trace;  // the next frame is steady too, unless it loads a scene
            ++steadyFrames;
            steady += n;
            if (n) ++allocating;
            worst = std::max(worst, n);
        };
        bool ran = ScriptRunner::Run(e, *script, kFrame, error, frame);
        gTrace = false;
        if (!ran) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.counters["allocs_per_frame"] =
            static_cast<double>(steady) / static_cast<double>(std::max(1LL, steadyFrames));
        state.counters["frames_allocating"] = static_cast<double>(allocating);
        state.counters["frames"] = static_cast<double>(steadyFrames);
        state.counters["worst_frame"] = static_cast<double>(worst);
        state.counters["first_second"] = static_cast<double>(startUp);
    }
}
static void BM_AllocsRealGame(benchmark::State& state) {
    CountGame(state, RealGameScript());
}
BENCHMARK(BM_AllocsRealGame)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_AllocsPauseResume(benchmark::State& state) {
    CountGame(state, PauseResumeScript());
}
BENCHMARK(BM_AllocsPauseResume)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
