// The engine's per-frame costs, lookups, messages and start-up, each beside a baseline of the same run.
#include <benchmark/benchmark.h>

#include "BenchScene.h"
#include "platform/runtime/ComponentRegistry.h"

using namespace eng;

// ---- one frame ----

// Baseline: a frame with nothing but the camera.
static void BM_FrameEmpty(benchmark::State& state) {
    auto e = MakeEngine();
    AddCamera(*e);
    e->Step(kFrame);
    RunFrames(state, [&] { e->Step(kFrame); });
}
BENCHMARK(BM_FrameEmpty);

// 1,000 objects in view: sprites, visibility, Update, two tweens and a repeating schedule each. The schedules
// all began together, so every fifteenth frame all of them come due at once, as a wave of spawns would.
static void BM_Frame1000Busy(benchmark::State& state) {
    auto e = MakeEngine();
    AddCamera(*e);
    AddBusyObjects(*e, 1000);
    e->Step(kFrame);
    RunFrames(state, [&] { e->Step(kFrame); });
}
BENCHMARK(BM_Frame1000Busy);

// The same objects with no tweens or schedules: what the objects cost by themselves.
static void BM_Frame1000Idle(benchmark::State& state) {
    auto e = MakeEngine();
    AddCamera(*e);
    AddBusyObjects(*e, 1000, false);
    e->Step(kFrame);
    RunFrames(state, [&] { e->Step(kFrame); });
}
BENCHMARK(BM_Frame1000Idle);

// ---- lookups among 1,000 objects (the one looked for is the last) ----

static std::unique_ptr<Engine> LookupScene() {
    auto e = MakeEngine();
    AddCamera(*e);
    AddBusyObjects(*e, 1000, false);
    auto* last = e->CreateObject("Needle");
    last->tag = "needle";
    e->Step(kFrame);
    return e;
}

static void BM_FindByName(benchmark::State& state) {  // baseline
    auto e = LookupScene();
    for (auto _ : state) benchmark::DoNotOptimize(e->Find("Needle"));
}
BENCHMARK(BM_FindByName);

static void BM_FindWithTag(benchmark::State& state) {
    auto e = LookupScene();
    for (auto _ : state) benchmark::DoNotOptimize(e->FindWithTag("needle"));
}
BENCHMARK(BM_FindWithTag);

static void BM_FindGameObjectsWithTag1000(benchmark::State& state) {  // every balloon, for a clean-up
    auto e = LookupScene();
    for (auto _ : state) benchmark::DoNotOptimize(e->FindGameObjectsWithTag("balloon"));
}
BENCHMARK(BM_FindGameObjectsWithTag1000);

static void BM_HandleGet(benchmark::State& state) {  // what a kept handle costs instead
    auto e = LookupScene();
    ObjectHandle h(e->Objects().back().get());
    for (auto _ : state) benchmark::DoNotOptimize(h.Get());
}
BENCHMARK(BM_HandleGet);

// ---- a message to an object with 10 components that all answer it ----

static void BM_DirectCall10(benchmark::State& state) {  // baseline
    auto e = MakeEngine();
    auto* o = e->CreateObject("Display");
    std::vector<Ticker*> ts;
    for (int i = 0; i < 10; ++i) ts.push_back(o->AddComponent<Ticker>());
    for (auto _ : state) {
        for (auto* t : ts) t->MoveBalloon();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectCall10);

static void BM_SendMessage10(benchmark::State& state) {
    auto e = MakeEngine();
    auto* o = e->CreateObject("Display");
    for (int i = 0; i < 10; ++i) o->AddComponent<Ticker>();
    const std::string op = "MoveBalloon";
    for (auto _ : state) benchmark::DoNotOptimize(e->SendMessage(o, op));
}
BENCHMARK(BM_SendMessage10);

// ---- start to the first drawn frame ----

// A title-like scene drawn from the real sprites: sky, hills, clouds, a few balloons and a UI canvas.
static const char* kStartScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Sky", "components": [{"type": "SpriteRenderer", "sprite": "sprites/sky.png", "sortingOrder": -10}]},
  {"name": "B1", "position": [-1, 1, 0], "components": [{"type": "SpriteRenderer", "sprite": "sprites/balloon-red-heart.png"}]},
  {"name": "B2", "position": [1, -1, 0], "components": [{"type": "SpriteRenderer", "sprite": "sprites/balloon-blue-dots.png"}]},
  {"name": "B3", "position": [0, 2, 0], "components": [{"type": "SpriteRenderer", "sprite": "sprites/balloon-orange-star.png"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"type": "UIRect", "size": [600, 200]}, {"type": "UIImage", "color": [1, 1, 1, 0.5]}]}]}
]})";

static void BM_StartToFirstDrawnFrame(benchmark::State& state) {
    Json scene = Json::parse(kStartScene);
    for (auto _ : state) {
        auto e = MakeEngine();
        e->AddScene("Start", scene);
        if (!e->LoadSceneNow("Start")) {
            state.SkipWithError("the start scene did not load");
            break;
        }
        e->Step(kFrame);
        e->Draw();
    }
}
BENCHMARK(BM_StartToFirstDrawnFrame)->Unit(benchmark::kMillisecond);

static void BM_DrawSteadyFrame(benchmark::State& state) {  // baseline: the same scene, already up
    auto e = MakeEngine();
    e->AddScene("Start", Json::parse(kStartScene));
    e->LoadSceneNow("Start");
    e->Step(kFrame);
    e->Draw();
    RunFrames(state, [&] {
        e->Step(kFrame);
        e->Draw();
    });
}
BENCHMARK(BM_DrawSteadyFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
