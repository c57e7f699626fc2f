// Heap allocations per steady-state frame, counted by replacing the global operator new in this program.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "BenchScene.h"

namespace {
std::atomic<long long> gNews{0};
void* Allocate(std::size_t size) {
    gNews.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void Release(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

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

BENCHMARK_MAIN();
