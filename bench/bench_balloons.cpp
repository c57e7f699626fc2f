// One frame of play with 200 balloons in flight (hops, tilts, waits, visibility, drawing into the headless
// renderer), beside the same frame with no balloon, both measured in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BalloonScene.h"
#include "platform/backend/HeadlessBackend.h"

namespace {

void Run(benchmark::State& state, int balloons, bool draw = true) {
    Game g = MakeGame(balloons, std::make_unique<eng::HeadlessBackend>(540, 960, draw));
    RunFrames(state, [&] { g.Frame(); });
    state.counters["in_flight_at_end"] = g.InFlight();
}

}  // namespace

// The scene drawn every frame with 0 balloons (the baseline), with 12 (about as many as a real game has in
// view: one a second, some eleven seconds each) and with 200.
static void BM_GameFrame(benchmark::State& state) {
    Run(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(12)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(kFrames)->Repetitions(3);

// The same 200 balloons with nothing drawn: what their hops, tilts, waits and visibility cost by themselves.
static void BM_GameFrameUndrawn(benchmark::State& state) {
    Run(state, static_cast<int>(state.range(0)), false);
}
BENCHMARK(BM_GameFrameUndrawn)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(kFrames)->Repetitions(3);

BENCHMARK_MAIN();
