/*
 * Puts a banner up at start, holds it back while an overlay is up, and takes it down when the
 * component goes.
 */
#include "ads/network/bannerAds.h"

#include "ads/network/AdUnits.h"
#include "core/Overlays.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/AdNetwork.h"

void bannerAds::Describe(eng::TypeBuilder<bannerAds>& t) {
    t.State("bannerView", &bannerAds::bannerView);
}

void bannerAds::Start() {
    auto& network = eng::Engine::Instance().GetAdNetwork();
    network.Initialize();
    std::string unit = AdUnits::Banner();
    // Without a unit bannerView stays false, and that makes Update and OnDestroy do nothing.
    if (unit.empty()) return;
    network.ShowBanner(unit);
    bannerView = true;
}

void bannerAds::Update() {
    if (!bannerView) return;
    bool hold = Overlays::Up();
    // The network is told only when the overlay state changes, not every frame; heldBack_ is the
    // state last sent.
    if (hold == heldBack_) return;
    heldBack_ = hold;
    eng::Engine::Instance().GetAdNetwork().SetBannerVisible(!hold);
}

void bannerAds::OnDestroy() {
    if (!bannerView || !eng::Engine::Exists()) return;
    // Another scene's banner may have taken the bottom of the screen since; that one stays.
    for (auto* other : eng::Engine::Instance().FindObjectsOfType<bannerAds>())
        if (other != this && other->bannerView) return;
    eng::Engine::Instance().GetAdNetwork().HideBanner();
}
