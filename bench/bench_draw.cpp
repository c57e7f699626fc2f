// Drawing 200 balloons in flight, on the GPU path (a window; under Xvfb that is Mesa's llvmpipe) and headless
// (the software renderer that screenshots use), each beside its floor in the same run: a minimal SDL2
// program's loop that draws one balloon texture 200 times with SDL_RenderCopyEx at the same on-screen size.
// Only the drawing is timed: clear, the draws, a one-pixel read back (so that queued GPU work is finished
// inside the timing) and, in a window, the present. cpu_ms is the CPU time of all the process's threads a
// frame (llvmpipe rasterises on threads of its own), which the other programs on a shared machine sway less
// than the wall time.
// `bench_draw --shot DIR` (under xvfb-run) instead writes the game's frame on the GPU path drawn with and
// without the sprites' outlines (trimmed.png, whole.png), and with pictures at full detail (full.png; the
// others are at the detail the window's size chooses), and says how many pixels differ from trimmed.png.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "BalloonScene.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/SdlBackend.h"
#include "platform/render/Renderer2D.h"
#include "platform/services/Files.h"

namespace {

constexpr int kW = 540, kH = 960, kBalloons = 200;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void CountCpu(benchmark::State& state, double since) {
    if (state.iterations() > 0) state.counters["cpu_ms"] = (CpuMs() - since) / static_cast<double>(state.iterations());
}

void Finish(SDL_Renderer* r, bool present) {
    Uint32 px = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    benchmark::DoNotOptimize(px);
    if (present) SDL_RenderPresent(r);
}

std::unique_ptr<eng::Backend> Window(benchmark::State& state) {
    SDL_Init(SDL_INIT_EVENTS);
    std::string error;
    auto w = eng::SdlBackend::Create(kW, kH, false, error);
    if (!w) state.SkipWithError(("no window (run under xvfb-run): " + error).c_str());
    return w;
}

// The floor: one texture, 200 copies, as a bare SDL2 program would draw them.
void Floor(benchmark::State& state, SDL_Renderer* r, bool present) {
    // The balloon picture as the game has it: a file of its own, or a rectangle of an atlas page.
    std::string file = SKYPOP_ASSET_DIR "/sprites/balloon-red-heart.png";
    SDL_Rect from{0, 0, 384, 512};
    if (auto text = eng::Files::Read(SKYPOP_ASSET_DIR "/sprites/sprites.json")) {
        auto m = nlohmann::json::parse(*text, nullptr, false);
        if (m.is_object() && m.contains("balloon-red-heart.png") && m["balloon-red-heart.png"].contains("atlas")) {
            auto& e = m["balloon-red-heart.png"];
            file = SKYPOP_ASSET_DIR "/sprites/" + e["atlas"].get<std::string>();
            from = {e["rect"][0], e["rect"][1], e["rect"][2], e["rect"][3]};
        }
    }
    SDL_Surface* s = IMG_Load(file.c_str());
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
    if (s) SDL_FreeSurface(s);
    if (!t) {
        state.SkipWithError("no balloon texture");
        return;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_FRect at[kBalloons];
    double angle[kBalloons];
    eng::Random::Seed(1);
    const float bw = kH / 10.0f, bh = bw * 512 / 384;  // a balloon is one world unit wide, the view ten tall
    for (int i = 0; i < kBalloons; ++i) {
        at[i] = {eng::Random::Range(0.0f, kW - bw), eng::Random::Range(0.0f, kH - bh), bw, bh};
        angle[i] = eng::Random::Range(-15.0f, 15.0f);
    }
    double cpu = CpuMs();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 135, 204, 250, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < kBalloons; ++i) SDL_RenderCopyExF(r, t, &from, &at[i], angle[i], nullptr, SDL_FLIP_NONE);
        Finish(r, present);
    }
    CountCpu(state, cpu);
    SDL_DestroyTexture(t);
}

void Balloons(benchmark::State& state, std::unique_ptr<eng::Backend> backend, bool present) {
    Game g = MakeGame(kBalloons, std::move(backend));
    SDL_Renderer* r = g.engine->GetBackend().Renderer();
    g.engine->Draw();  // the textures are made by the first drawn frame
    double cpu = CpuMs();
    for (auto _ : state) {
        g.engine->Draw();
        Finish(r, present);
    }
    CountCpu(state, cpu);
    state.counters["in_view"] = g.InFlight();
}

}  // namespace

static void BM_DrawFloor_Gpu(benchmark::State& state) {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) {
        state.SkipWithError("no window (run under xvfb-run)");
    } else {
        Floor(state, r, true);
        SDL_DestroyRenderer(r);
    }
    if (w) SDL_DestroyWindow(w);
}
BENCHMARK(BM_DrawFloor_Gpu)->Unit(benchmark::kMillisecond)->MinTime(1.0);

static void BM_DrawBalloons200_Gpu(benchmark::State& state) {
    if (auto w = Window(state)) Balloons(state, std::move(w), true);
}
BENCHMARK(BM_DrawBalloons200_Gpu)->Unit(benchmark::kMillisecond)->MinTime(1.0);

static void BM_DrawFloor_Headless(benchmark::State& state) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    Floor(state, r, false);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
}
BENCHMARK(BM_DrawFloor_Headless)->Unit(benchmark::kMillisecond)->MinTime(1.0);

static void BM_DrawBalloons200_Headless(benchmark::State& state) {
    Balloons(state, std::make_unique<eng::HeadlessBackend>(kW, kH, false), false);
}
BENCHMARK(BM_DrawBalloons200_Headless)->Unit(benchmark::kMillisecond)->MinTime(1.0);

namespace {

// The game's frame on the GPU path, drawn with outlines and with whole rectangles: the look must not change.
int Shots(const std::string& dir) {
    SDL_Init(SDL_INIT_EVENTS);
    std::string error;
    auto w = eng::SdlBackend::Create(kW, kH, false, error);
    if (!w) {
        std::fprintf(stderr, "no window (run under xvfb-run): %s\n", error.c_str());
        return 1;
    }
    Game g = MakeGame(kBalloons, std::move(w));
    SDL_Renderer* r = g.engine->GetBackend().Renderer();
    const char* names[3] = {"trimmed", "whole", "full"};
    std::vector<Uint32> frames[3];
    for (int shot = 0; shot < 3; ++shot) {
        g.engine->GetRenderer2D().trimMargins = shot != 1;
        g.engine->GetRenderer2D().detail = shot == 2 ? 1 : 0;
        g.engine->Draw();
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, s->pixels, s->pitch);
        frames[shot].assign(static_cast<Uint32*>(s->pixels), static_cast<Uint32*>(s->pixels) + kW * kH);
        std::string file = dir + "/" + names[shot] + ".png";
        if (IMG_SavePNG(s, file.c_str()) != 0) std::fprintf(stderr, "cannot write %s\n", file.c_str());
        SDL_FreeSurface(s);
        SDL_RenderPresent(r);
    }
    for (int shot = 1; shot < 3; ++shot) {
        int differ = 0, most = 0;
        for (std::size_t i = 0; i < frames[0].size(); ++i)
            if (frames[0][i] != frames[shot][i]) {
                ++differ;
                for (int shift = 0; shift < 32; shift += 8)
                    most = std::max(most, std::abs(static_cast<int>((frames[0][i] >> shift) & 255) -
                                                   static_cast<int>((frames[shot][i] >> shift) & 255)));
            }
        std::printf("%s: %d of %d pixels differ, by at most %d\n", names[shot], differ, kW * kH, most);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--shot") == 0) return Shots(argv[2]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
