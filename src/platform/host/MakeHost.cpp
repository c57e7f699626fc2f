// The one place where the engine's devices are chosen and made.
#include <memory>

#include "platform/backend/HeadlessBackend.h"
#include "platform/host/PlatformHost.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIText.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Files.h"

namespace eng {

std::unique_ptr<Host> MakeHost(Engine& engine, EngineOptions& options) {
    auto host = std::make_unique<PlatformHost>(engine);
    PlatformHost& h = *host;
    h.backend = options.backend ? std::move(options.backend) : std::make_shared<HeadlessBackend>(540, 960, false);
    SetWakeTarget(h.backend.get());
    h.audio = std::make_unique<AudioSystem>(options.audio);
    h.voice = std::make_unique<VoiceChannel>(*h.audio, h.backend->Headless());
    // What a prompt said belonged to the screen before: the new one speaks for itself.
    engine.OnSceneLoaded([voice = h.voice.get()](const std::string&) { voice->Hush(); });
    h.assets = std::make_unique<AssetStore>(engine.AssetDir(), *h.audio);
    if (!engine.DataDir().empty()) Files::MakeDirs(engine.DataDir());
    h.prefs = std::make_unique<Preferences>(engine.DataDir().empty() ? std::string()
                                                                     : Files::Join(engine.DataDir(), "prefs.json"));
    h.prefs->Load();
    h.renderer2d = std::make_unique<Renderer2D>();
    h.http = std::make_unique<HttpClient>();
    h.adNetwork = std::make_unique<NullAdNetwork>();
    h.analytics = std::make_unique<NullAnalytics>();
    // The kinds whose colour an opacity tween fades, looked at in this order.
    engine.GetTweens().SetOpacityKinds({
        [](GameObject& o) -> float* {
            auto* r = o.GetComponent<SpriteRenderer>();
            return r ? &r->color.a : nullptr;
        },
        [](GameObject& o) -> float* {
            auto* i = o.GetComponent<UIImage>();
            return i ? &i->color.a : nullptr;
        },
        [](GameObject& o) -> float* {
            auto* t = o.GetComponent<UIText>();
            return t ? &t->color.a : nullptr;
        },
    });
    return host;
}

}  // namespace eng
