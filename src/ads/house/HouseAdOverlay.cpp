/*
 * Freezes game time for an open house ad. Open saves the time scale that Close restores, so it
 * must run first.
 */
#include "ads/house/HouseAdOverlay.h"

#include "core/Overlays.h"
#include "platform/runtime/Engine.h"

void HouseAdOverlay::Open(AdInfoPtr ad) {
    auto& engine = eng::Engine::Instance();
    adInfo = std::move(ad);
    prevTimeScale = engine.timeScale;
    engine.timeScale = 0;
}

std::optional<std::string> HouseAdOverlay::Link() const {
    if (!adInfo) return std::nullopt;
    return adInfo->adUrl;
}

void HouseAdOverlay::Close(const std::function<void()>& handBack) {
    if (closed_) return;
    // Set before handBack runs, so a Close from inside it returns at once.
    closed_ = true;
    auto& engine = eng::Engine::Instance();
    engine.timeScale = prevTimeScale;
    engine.Destroy(&GetGameObject());
    handBack();
    Overlays::Poll();
}
