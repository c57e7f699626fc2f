#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/input/Input.h"
#include "platform/render/AssetStore.h"
#include "platform/render/Renderer2D.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Host.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Analytics.h"
#include "platform/services/AudioSystem.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Preferences.h"
#include "platform/services/VoiceChannel.h"

namespace eng {

class SpriteRenderer;
class GameObject;

// The floors above runtime put together: the devices (made by MakeHost, the one factory), one frame's input
// and the presses under way, and the frame's stages that need them.
class PlatformHost : public Host {
public:
    explicit PlatformHost(Engine& engine) : engine_(engine) {}
    ~PlatformHost() override;
    PlatformHost(const PlatformHost&) = delete;
    PlatformHost& operator=(const PlatformHost&) = delete;

    // The devices, in the order MakeHost makes them.
    std::shared_ptr<Backend> backend;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<VoiceChannel> voice;
    std::unique_ptr<AssetStore> assets;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<Renderer2D> renderer2d;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<AdNetwork> adNetwork;
    std::unique_ptr<Analytics> analytics;
    // What a script or a test injected for the next frame, and the frame's input as read.
    InputFrame injected, frameInput;

    EngineDevices Devices() override;
    Json ReadStartFile(const std::string& file, const char* what) override;
    Json ReadSceneFile(const std::string& file, const char* what) override;
    SpritePtr LoadSprite(const Json& ref) override { return assets->LoadSprite(ref); }
    AudioClipPtr LoadClip(const std::string& path) override { return assets->LoadClip(path); }
    std::unordered_map<std::string, TemplatePtr>& Templates() override { return assets->templates; }
    bool DrawsEveryFrame() const override { return backend->DrawsEveryFrame(); }
    void WarmUp(const std::shared_ptr<Texture>& texture) override { assets->WarmUp(texture); }
    void WarmUp(const Json& spriteRef) override { assets->WarmUp(spriteRef); }

    PlatformEvents ReadEvents() override;
    void SavePreferences() override { prefs->Save(); }
    void PauseSound(bool paused) override { audio->PauseAll(paused); }
    void PollSound(double realTime, bool covered) override;
    void PollRequests() override { http->Poll(); }
    bool TakeBackKey() override;
    void DeliverPointers(const GameObject* within) override;
    void DropPresses() override { presses_.clear(); }
    void ObjectGone(ObjectId id) override;
    void ComputeVisibility() override;
    void Announce(const std::shared_ptr<Texture>& texture) override { assets->Announce(texture); }
    void StartAnnounced() override { assets->StartAnnounced(); }
    void ReleaseUnusedPictures() override { assets->ReleaseUnused(); }
    bool DrawIfChanged() override;
    void ForceRedraw() override { redraw_ = true; }
    bool RequestsPending() const override { return http->Pending() > 0; }
    void WaitForEvent(double seconds) override { backend->WaitForEvent(seconds); }

    void ApplyDeviceSettings(const Json& settings) override;
    AdNetwork& SetAdNetwork(std::unique_ptr<AdNetwork>&& network) override;
    Analytics& SetAnalytics(std::unique_ptr<Analytics>&& sink) override;
    void Inject(const PointerEvent& e) override { injected.pointers.push_back(e); }
    void InjectBack() override { injected.backDown = true; }
    void InjectWindow(bool shown) override { (shown ? injected.shown : injected.hidden) = true; }
    bool BackKeyDown() const override { return frameInput.backDown; }
    const InputFrame& FrameInput() const override { return frameInput; }
    void OpenURL(const std::string& url) override { backend->OpenURL(url); }
    int ScreenWidth() const override { return backend->Width(); }
    int ScreenHeight() const override { return backend->Height(); }
    Camera* MainCamera() const override;
    void Draw() override;
    bool Screenshot(const std::string& path) override;

    // The topmost collider under a viewport point, as drawn: higher order, then nearer the camera, then newer.
    GameObject* HitCollider(const Vec2& viewport) const;

private:
    struct Press {
        long long finger;
        ObjectHandle object;
        ObjectHandle button;
        double begunAt;  // real time
    };
    Engine& engine_;
    std::vector<Press> presses_;
    std::vector<Bounds> views_;              // kept between frames: no allocation per frame
    std::vector<SpriteRenderer*> leftView_;  // kept too
    // What the screen shows (Renderer2D::Digest) and whether it must be drawn anyway.
    std::uint64_t shownDigest_ = 0;
    bool redraw_ = true;
};

// The backend that WakeHost (Engine::Wake) reaches from other threads, for as long as it is there.
void SetWakeTarget(Backend* backend);
void ForgetWakeTarget(Backend* backend);

}  // namespace eng
