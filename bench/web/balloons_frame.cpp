// 200 balloons in flight, drawn frame after frame: the scene of bench_draw, timed as a whole frame's drawing (the
// engine's draw and a one-pixel read back, which waits for the drawing to be done) over 300 frames. Built twice:
// for the browser (WebGL on the page's canvas; bench/web/run.mjs opens it in headless chromium) and natively on
// the headless software renderer that screenshots use; run.mjs prints their ratio. Prints "frame_ms N".
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "BalloonScene.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/SdlBackend.h"

int main() {
    constexpr int kW = 540, kH = 960, kBalloons = 200, kTimed = 300;
    SDL_Init(SDL_INIT_EVENTS);
#ifdef __EMSCRIPTEN__
    std::string error;
    std::unique_ptr<eng::Backend> backend = eng::SdlBackend::Create(kW, kH, false, error);
    if (!backend) {
        std::printf("error: %s\n", error.c_str());
        return 1;
    }
#else
    std::unique_ptr<eng::Backend> backend = std::make_unique<eng::HeadlessBackend>(kW, kH, false);
#endif
    Game g = MakeGame(kBalloons, std::move(backend));
    SDL_Renderer* r = g.engine->GetBackend().Renderer();
    auto frame = [&] {
        g.engine->Draw();
        Uint32 px = 0;
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
    };
    for (int i = 0; i < 10; ++i) frame();  // the textures are made by the first drawn frames
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimed; ++i) frame();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kTimed;
    std::printf("frame_ms %.3f in_view %d\n", ms, g.InFlight());
    return 0;
}
