// The floor that the windowed game is measured against: a bare SDL2 window and renderer made the way the
// game makes them, one present, then plain presents until the time is up or the window is closed.
// Usage: bench_floor_window [SECONDS] [WxH]. Logs "info: first frame shown" as the game does.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 0;
    int w = 540, h = 960;
    if (argc > 2) std::sscanf(argv[2], "%dx%d", &w, &h);
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_EVENTS) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "error: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (!r) {
        std::fprintf(stderr, "error: %s\n", SDL_GetError());
        return 1;
    }
    Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    bool first = true, quit = false;
    while (!quit) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) quit = true;
        SDL_SetRenderDrawColor(r, 135, 204, 250, 255);
        SDL_RenderClear(r);
        SDL_RenderPresent(r);
        if (first) {
            std::fputs("info: first frame shown\n", stderr);
            std::fflush(stderr);
            first = false;
        }
        if (static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq) >= seconds) break;
        if (!quit) SDL_Delay(1);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
