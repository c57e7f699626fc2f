/*
 * Makes the off-screen surface and its software renderer on the first call of Renderer(), so a run
 * that never asks for one creates neither.
 */
#include "platform/backend/HeadlessBackend.h"

#include <SDL.h>

#include "platform/runtime/Log.h"

namespace eng {

HeadlessBackend::HeadlessBackend(int width, int height, bool drawEveryFrame)
    : width_(width), height_(height), drawEveryFrame_(drawEveryFrame) {}

HeadlessBackend::~HeadlessBackend() {
    // The renderer draws into the surface, so it is destroyed first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Renderer* HeadlessBackend::Renderer() {
    if (!renderer_) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) Debug::LogOnce(std::string("no off-screen renderer: ") + SDL_GetError());
    }
    return renderer_;
}

void HeadlessBackend::OpenURL(const std::string& url) {
    Debug::Log("link: " + url);
}

}  // namespace eng
