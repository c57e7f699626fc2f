/*
 * Owns the engine's devices and does the work of a frame that needs them. ReadEvents gathers real
 * and injected input into frameInput; DeliverPointers and TakeBackKey then use that same
 * frameInput, so they must come after it. A press is remembered in presses_ until its finger
 * lifts, which ties the release to what was pressed. DrawIfChanged skips frames that would look
 * the same as the one shown, unless redraw_ forces a new picture.
 */
#include "platform/host/PlatformHost.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>

#include "platform/input/BoxCollider2D.h"
#include "platform/input/EventSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIButton.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneLoader.h"
#include "platform/services/BoundedJson.h"
#include "platform/services/Files.h"
#include "platform/services/Settings.h"

namespace eng {

PlatformHost::~PlatformHost() {
    // First of all, so that a Wake() from another thread cannot reach a backend that is being
    // destroyed.
    ForgetWakeTarget(backend.get());
    http.reset();
    // The asset store and the voice channel were built on the audio system, so both go before it.
    assets.reset();
    voice.reset();
    audio.reset();
    backend.reset();
    analytics.reset();
    adNetwork.reset();
    renderer2d.reset();
    prefs.reset();
}

EngineDevices PlatformHost::Devices() {
    return {backend.get(),    assets.get(), audio.get(),     voice.get(),    prefs.get(),
            renderer2d.get(), http.get(),   adNetwork.get(), analytics.get()};
}

// Null both for a file that cannot be read and for one that does not parse; only the second is
// logged. The size limit is 4 MiB.
Json PlatformHost::ReadStartFile(const std::string& file, const char* what) {
    std::string path = Files::Join(engine_.AssetDir(), file);
    auto text = Files::Read(path, 4u << 20);
    if (!text) return nullptr;
    std::string why;
    auto parsed = ParseBoundedJson(*text, why);
    if (!parsed) {
        Debug::LogError(std::string(what) + " " + path + " is " + why);
        return nullptr;
    }
    return std::move(*parsed);
}

Json PlatformHost::ReadSceneFile(const std::string& file, const char* what) {
    const std::string path = assets->Resolve(file);
    auto text = Files::Read(path, SceneFileLimits::kFileBytes);
    if (!text) {
        // Read gives nothing for a file over the limit as well as for a missing one, so the size
        // is asked for only now, to choose the right message.
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        if (!ec && size > SceneFileLimits::kFileBytes)
            throw LoadError(file + ": larger than " + std::to_string(SceneFileLimits::kFileBytes) + " bytes");
        throw LoadError(file + ": no such " + what + " file");
    }
    std::string why;
    auto parsed = ParseBoundedJson(*text, why, {SceneFileLimits::kNesting, SceneFileLimits::kFileBytes});
    if (!parsed) throw LoadError(file + ": " + why);
    return std::move(*parsed);
}

PlatformEvents PlatformHost::ReadEvents() {
    // Read before time moves on, so that a frame in which the window goes away adds no game time.
    frameInput.Clear();
    backend->PollEvents(frameInput);
    for (auto& p : injected.pointers) frameInput.pointers.push_back(p);
    frameInput.backDown = frameInput.backDown || injected.backDown;
    frameInput.hidden = frameInput.hidden || injected.hidden;
    frameInput.shown = frameInput.shown || injected.shown;
    // Injected input counts for one frame only; left in place it would be repeated in the next.
    injected.Clear();
    PlatformEvents e;
    e.quit = frameInput.quit;
    e.background = frameInput.background;
    e.hidden = frameInput.hidden;
    e.shown = frameInput.shown;
    e.redraw = frameInput.resized || frameInput.redraw || frameInput.shown;
    e.input = !frameInput.pointers.empty() || frameInput.backDown;
    return e;
}

void PlatformHost::PollSound(double realTime, bool covered) {
    // The clock is set before the polls, so that neither runs with the time of the frame before.
    audio->now = realTime;
    audio->Poll();
    voice->Poll(covered);
}

bool PlatformHost::TakeBackKey() {
    bool back = frameInput.backDown;
    // Taking the key clears it, so a second caller in the same frame gets false.
    frameInput.backDown = false;
    return back;
}

GameObject* PlatformHost::HitCollider(const Vec2& viewport) const {
    Camera* cam = engine_.MainCamera();
    if (!cam) return nullptr;
    Vec3 world = cam->ViewportToWorldPoint(Vec3(viewport, 0));
    GameObject* best = nullptr;
    int bestOrder = 0;
    float bestZ = 0;
    for (auto* col : BoxCollider2D::All()) {
        GameObject& o = col->GetGameObject();
        if (!col->IsEnabled() || !o.ActiveInHierarchy() || o.IsMarkedForDestroy()) continue;
        if (!col->OverlapPoint(Vec2(world))) continue;
        auto* r = o.GetComponent<SpriteRenderer>();
        int order = r ? r->sortingOrder : 0;
        float z = o.Position().z;
        // The higher sorting order wins, then the smaller z, then the higher id. Order 2 at z 5
        // beats order 1 at z 0; with both at order 2, z 1 beats z 3. An object without a sprite
        // counts as order 0.
        if (!best || order > bestOrder || (order == bestOrder && (z < bestZ || (z == bestZ && o.Id() > best->Id())))) {
            best = &o;
            bestOrder = order;
            bestZ = z;
        }
    }
    return best;
}

void PlatformHost::DeliverPointers(const GameObject* within) {
    for (const PointerEvent& e : frameInput.pointers) {
        // From the 0 to 1 viewport to pixels: x 0.5 on a screen 540 wide is 270.
        Vec2 screen(e.viewport.x * static_cast<float>(engine_.ScreenWidth()),
                    e.viewport.y * static_cast<float>(engine_.ScreenHeight()));
        if (e.down) {
            Press press{e.finger, {}, {}, engine_.RealTime()};
            if (GameObject* ui = EventSystem::RaycastUI(screen, within)) {
                press.button = ObjectHandle(ui);
            } else if (within) {
                // Under a cover a press that misses its buttons reaches nothing.
            } else if (GameObject* hit = HitCollider(e.viewport)) {
                press.object = ObjectHandle(hit);
                engine_.SendMouse(*hit, true);
            }
            presses_.push_back(press);
            continue;
        }
        auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.finger == e.finger; });
        if (it == presses_.end()) continue;
        // Copied and erased before any script runs, since a handler may lead to ObjectGone, which
        // changes presses_ and would spoil the iterator.
        Press press = *it;
        presses_.erase(it);
        // The object that took the press gets the release too, wherever the finger is by now. A
        // button is stricter: it clicks only if the finger lifts over that same button.
        if (GameObject* o = press.object.Get()) engine_.SendMouse(*o, false);
        if (GameObject* b = press.button.Get())
            if (EventSystem::RaycastUI(screen, within) == b)
                if (auto* button = b->GetComponent<UIButton>())
                    if (button->TakesPressBegunAt(press.begunAt)) button->Click();
    }
}

// Drops the presses held by that object, so the later release of the finger finds none and is
// ignored. Presses on a button stay.
void PlatformHost::ObjectGone(ObjectId id) {
    presses_.erase(std::remove_if(presses_.begin(), presses_.end(),
                                  [&](const Press& p) { return p.object.id == id && !p.button.id; }),
                   presses_.end());
}

void PlatformHost::ComputeVisibility() {
    std::vector<Bounds>& views = views_;
    views.clear();
    for (auto* cam : Camera::All())
        if (cam->IsActiveAndEnabled()) views.push_back(cam->ViewBounds());
    std::vector<SpriteRenderer*>& left = leftView_;
    left.clear();
    for (auto* r : SpriteRenderer::All()) {
        bool visible = false;
        if (r->IsActiveAndEnabled() && r->sprite) {
            Bounds b = r->GetBounds();
            // Strict comparisons: a sprite that only touches the edge of a view is not visible.
            // One camera that sees it is enough.
            for (auto& v : views)
                if (b.max.x > v.min.x && b.min.x < v.max.x && b.max.y > v.min.y && b.min.y < v.max.y) visible = true;
        }
        r->visible_ = visible;
        if (r->wasVisible_ && !visible) left.push_back(r);
        r->wasVisible_ = visible;
    }
    // Sent after the walk, so that no script runs while the list of renderers is being gone
    // through. Only a change from visible to not visible is told, and switching a sprite off
    // counts as one.
    for (auto* r : left) engine_.SendBecameInvisible(r->GetGameObject());
}

bool PlatformHost::DrawIfChanged() {
    SDL_Renderer* r = backend->Renderer();
    if (!r) return false;
    std::uint64_t digest = renderer2d->Digest(engine_, r);
    // An equal digest means the picture on the screen still holds, so drawing and presenting are
    // both skipped.
    if (!redraw_ && digest == shownDigest_) return false;
    renderer2d->Draw(engine_, r);
    backend->Present();
    shownDigest_ = digest;
    redraw_ = false;
    return true;
}

void PlatformHost::ApplyDeviceSettings(const Json& settings) {
    SettingsFile::DeviceSettings devices = SettingsFile::ReadDeviceSettings(settings);
    http->options.caFile = devices.caFile;
    voice->enabled = devices.voice;
    // Switching the voice off also silences a prompt that is already playing.
    if (!voice->enabled) voice->Hush();
}

// The old network is destroyed here, so references to it end with this call. Null becomes a
// do-nothing network, so the result can always be used.
AdNetwork& PlatformHost::SetAdNetwork(std::unique_ptr<AdNetwork>&& network) {
    adNetwork = network ? std::move(network) : std::make_unique<NullAdNetwork>();
    return *adNetwork;
}

Analytics& PlatformHost::SetAnalytics(std::unique_ptr<Analytics>&& sink) {
    analytics = sink ? std::move(sink) : std::make_unique<NullAnalytics>();
    return *analytics;
}

Camera* PlatformHost::MainCamera() const {
    // Looked up afresh on each call; with several active cameras of that tag the first in the list
    // wins.
    for (auto* c : Camera::All())
        if (c->GetGameObject().tag == "MainCamera" && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

// Draws without presenting, and leaves shownDigest_ as it was.
void PlatformHost::Draw() {
    if (SDL_Renderer* r = backend->Renderer()) renderer2d->Draw(engine_, r);
}

bool PlatformHost::Screenshot(const std::string& path) {
    SDL_Renderer* r = backend->Renderer();
    if (!r) return false;
    Draw();
    redraw_ = true;  // the renderer holds this picture now, not the one on the screen
    int w = ScreenWidth(), h = ScreenHeight();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!shot) return false;
    // The file is written only if the pixels could be read. The surface has the same pixel format
    // as the read, so nothing needs converting in between.
    bool ok = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    if (!ok) Debug::LogError("could not write screenshot " + path + ": " + SDL_GetError());
    return ok;
}

}  // namespace eng
