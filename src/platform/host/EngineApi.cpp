// The calls of the engine's public edge that reach the floors above runtime: the devices, the input a
// script injects, links, the screen, screenshots, settings. They are defined here, above every floor they
// use, so that platform/runtime includes nothing above itself.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/host/PlatformHost.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/services/Files.h"
#include "platform/services/Settings.h"

#ifndef SKYPOP_ASSET_DIR
#define SKYPOP_ASSET_DIR "assets"
#endif
#ifndef SKYPOP_INSTALLED_ASSET_DIR
#define SKYPOP_INSTALLED_ASSET_DIR "../share/skypop"
#endif

namespace eng {

namespace {
std::mutex gWakeLock;
Backend* gWakeTarget = nullptr;

PlatformHost& PlatformOf(const std::unique_ptr<Host>& host) {
    return static_cast<PlatformHost&>(*host);  // MakeHost makes every engine's host
}
}  // namespace

void SetWakeTarget(Backend* backend) {
    std::lock_guard<std::mutex> lock(gWakeLock);
    gWakeTarget = backend;
}

void ForgetWakeTarget(Backend* backend) {
    std::lock_guard<std::mutex> lock(gWakeLock);
    if (gWakeTarget == backend) gWakeTarget = nullptr;
}

void Engine::Wake() {
    std::lock_guard<std::mutex> lock(gWakeLock);
    if (gWakeTarget) gWakeTarget->Wake();
}

// The assets beside an installed binary (bin/../share/skypop) win over those of the source tree that the
// build names, so that an installed game never depends on a checkout; SKYPOP_ASSETS overrides both.
std::string Engine::DefaultAssetDir() {
    if (const char* env = std::getenv("SKYPOP_ASSETS")) return env;
    if (char* base = SDL_GetBasePath()) {
        std::string installed = Files::Join(base, SKYPOP_INSTALLED_ASSET_DIR);
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::exists(Files::Join(installed, "scenes/build.json"), ec)) return installed;
    }
    return SKYPOP_ASSET_DIR;
}

void Engine::SetSettings(Json s) {
    settings_ = std::move(s);
    SettingsFile::DeviceSettings devices = SettingsFile::ReadDeviceSettings(settings_);
    http_->options.caFile = devices.caFile;
    voice_->enabled = devices.voice;
    if (!voice_->enabled) voice_->Hush();
}

AdNetwork& Engine::SetAdNetwork(std::unique_ptr<AdNetwork> network) {
    auto& slot = PlatformOf(host_).adNetwork;
    slot = network ? std::move(network) : std::make_unique<NullAdNetwork>();
    adNetwork_ = slot.get();
    return *adNetwork_;
}

Analytics& Engine::SetAnalytics(std::unique_ptr<Analytics> sink) {
    auto& slot = PlatformOf(host_).analytics;
    slot = sink ? std::move(sink) : std::make_unique<NullAnalytics>();
    analytics_ = slot.get();
    return *analytics_;
}

void Engine::Inject(const PointerEvent& e) {
    PlatformOf(host_).injected.pointers.push_back(e);
}
void Engine::InjectBack() {
    PlatformOf(host_).injected.backDown = true;
}
void Engine::InjectWindow(bool shown) {
    auto& injected = PlatformOf(host_).injected;
    (shown ? injected.shown : injected.hidden) = true;
}
bool Engine::BackKeyDown() const {
    return PlatformOf(host_).frameInput.backDown;
}
const InputFrame& Engine::FrameInput() const {
    return PlatformOf(host_).frameInput;
}

void Engine::OpenURL(const std::string& url) {
    std::string lower;
    for (char ch : url) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    static const char* allowed[] = {"http://", "https://", "market://", "itms-apps://", "itms-appss://"};
    bool ok = std::any_of(std::begin(allowed), std::end(allowed),
                          [&](const char* p) { return lower.rfind(p, 0) == 0 && lower.size() > std::strlen(p); });
    for (char ch : url)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ok = false;
    if (!ok) {
        Debug::LogError("refused to open link (only http, https and store links open): " + url);
        return;
    }
    backend_->OpenURL(url);
}

int Engine::ScreenWidth() const {
    return backend_->Width();
}
int Engine::ScreenHeight() const {
    return backend_->Height();
}

Camera* Engine::MainCamera() const {
    for (auto* c : Camera::All())
        if (c->GetGameObject().tag == "MainCamera" && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

void Engine::Draw() {
    if (SDL_Renderer* r = backend_->Renderer()) renderer2d_->Draw(*this, r);
}

bool Engine::Screenshot(const std::string& path) {
    SDL_Renderer* r = backend_->Renderer();
    if (!r) return false;
    Draw();
    host_->ForceRedraw();  // the renderer holds this picture now, not the one on the screen
    int w = ScreenWidth(), h = ScreenHeight();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    if (!ok) Debug::LogError("could not write screenshot " + path + ": " + SDL_GetError());
    return ok;
}

}  // namespace eng
