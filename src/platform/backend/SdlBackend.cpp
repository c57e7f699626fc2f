#include "platform/backend/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/runtime/Log.h"

namespace eng {

std::unique_ptr<SdlBackend> SdlBackend::Create(int width, int height, bool fitDisplay, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to a window-less driver; a player would see nothing, so that is a failure
    // unless it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcmp(asked, driver) == 0)) {
        error = "no display found (SDL chose its \"" + std::string(driver) + "\" video driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a finger is reported once, as a finger
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_Rect usable;
    if (fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Title bars and panels take a little more than the usable area says.
        double fit = std::min({1.0, 0.9 * usable.w / width, 0.9 * usable.h / height});
        width = std::max(64, static_cast<int>(width * fit));
        height = std::max(64, static_cast<int>(height * fit));
    }
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->window_ = SDL_CreateWindow("Skypop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->window_) {
        error = SDL_GetError();
        return nullptr;
    }
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!b->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    return b;
}

void SdlBackend::SetIcon(const std::string& pngFile) {
    SDL_Surface* icon = IMG_Load(pngFile.c_str());
    if (!icon) {
        Debug::Log("no window icon: " + pngFile + " does not load (" + IMG_GetError() + ")");
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

SdlBackend::~SdlBackend() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

int SdlBackend::Width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlBackend::Height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlBackend::PollEvents(InputFrame& f) {
    SDL_Event ev;
    int winW = 1, winH = 1;
    SDL_GetWindowSize(window_, &winW, &winH);
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                f.quit = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                f.background = true;
                f.hidden = true;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                f.shown = true;
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        f.resized = true;
                        break;
                    // Making the renderer may hide and show the new window once; only a window that has been
                    // drawn on screen (exposed) can go away.
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        f.hidden = f.hidden || onScreen_;
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        onScreen_ = true;
                        [[fallthrough]];
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        f.shown = true;
                        break;
                    default:
                        break;
                }
                break;
            // A phone's GL context can be lost in the background; a still screen must be drawn again.
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                f.redraw = true;
                break;
            case SDL_KEYDOWN:
                if (ev.key.repeat) break;
                if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) f.backDown = true;
                if (ev.key.keysym.sym == SDLK_F11 ||
                    (ev.key.keysym.sym == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT) != 0))
                    ToggleFullscreen();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                f.pointers.push_back({-1,
                                      {static_cast<float>(ev.button.x) / static_cast<float>(winW),
                                       1.0f - static_cast<float>(ev.button.y) / static_cast<float>(winH)},
                                      ev.type == SDL_MOUSEBUTTONDOWN});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
                f.pointers.push_back({static_cast<long long>(ev.tfinger.fingerId),
                                      {ev.tfinger.x, 1.0f - ev.tfinger.y},
                                      ev.type == SDL_FINGERDOWN});
                break;
            default:
                break;
        }
    }
}

void SdlBackend::ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Debug::LogError(std::string("could not change to or from the whole screen: ") + SDL_GetError());
}

void SdlBackend::Present() {
    SDL_RenderPresent(renderer_);
}

void SdlBackend::WaitForEvent(double seconds) {
    // Rounded up: a wake a little early would only find nothing due and wait again.
    int ms = static_cast<int>(std::ceil(std::clamp(seconds, 0.0, 10.0) * 1000.0));
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);  // a null event leaves it in the queue
}

void SdlBackend::Wake() {
    SDL_Event ev{};
    ev.type = SDL_USEREVENT;  // read and dropped by PollEvents; it is only there to end the wait
    SDL_PushEvent(&ev);
}

void SdlBackend::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) Debug::LogError("could not open link " + url + ": " + SDL_GetError());
}

}  // namespace eng
