// The floor of a page's start: a bare SDL2 program that opens its window on the canvas and draws one frame, then
// marks it for bench/web/run.mjs, which times navigation to that mark against the game's first frame of "Home".
#include <SDL.h>
#include <emscripten.h>

int main() {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* w = SDL_CreateWindow("floor", 0, 0, 540, 960, 0);
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    SDL_SetRenderDrawColor(r, 135, 204, 250, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    EM_ASM({ performance.mark("skypop-first-frame"); });
    return 0;
}
