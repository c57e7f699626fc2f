// Decoded pixels held by a real game: the gameplay scene loaded, its how-to-play card tapped away and five
// seconds played and drawn at 1080 x 1920 (and the title, a second of it), beside the floor of one full screen of
// pixels (what a frame shows).
#include <benchmark/benchmark.h>

#include "BenchScene.h"
#include "app/ScriptRunner.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/render/AssetStore.h"

using namespace eng;

namespace {

constexpr double kScreenBytes = 1080.0 * 1920.0 * 4.0;
constexpr double kMiB = 1024.0 * 1024.0;

void Report(benchmark::State& state, Engine& e) {
    auto st = e.GetAssets().DecodedPixels();
    state.counters["images"] = st.images;
    state.counters["MiB"] = st.bytes / kMiB;
    state.counters["floor_screen_MiB"] = kScreenBytes / kMiB;
    state.counters["ratio_to_floor"] = st.bytes / kScreenBytes;
}

void Play(benchmark::State& state, const char* scene, const std::string& text) {
    for (auto _ : state) {
        RegisterEverything();
        Debug::SetEcho(false);
        EngineOptions o;
        o.assetDir = SKYPOP_ASSET_DIR;
        o.backend = std::make_unique<HeadlessBackend>(1080, 1920, true);
        Engine e(std::move(o));
        if (!e.LoadSceneNow(scene)) {
            state.SkipWithError("the scene did not load");
            return;
        }
        std::string error;
        auto script = ScriptRunner::Parse(text, error);
        if (!script || !ScriptRunner::Run(e, *script, kFrame, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        Report(state, e);
    }
}

}  // namespace

static void BM_PixelsMain(benchmark::State& state) {
    Play(state, "Main", "frames 3\ntap-tag HTP\nwait 5\n");
}
BENCHMARK(BM_PixelsMain)->Iterations(1)->Unit(benchmark::kMillisecond);

static void BM_PixelsHome(benchmark::State& state) {
    Play(state, "Home", "wait 1\n");
}
BENCHMARK(BM_PixelsHome)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
