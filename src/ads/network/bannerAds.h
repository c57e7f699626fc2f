#pragma once
#include "platform/runtime/Component.h"

// The network's banner at the bottom of the screen, for as long as this component's scene is on.
class bannerAds : public eng::Component {
    SKY_COMPONENT(bannerAds)
    // -- state --
    // Whether this component has put its banner view up.
    bool bannerView = false;

    static void Describe(eng::TypeBuilder<bannerAds>& t);

    // When it starts: initialises the ad network and, without waiting for that, puts up a banner of the
    // banner unit, loaded with a request without extras; the network shows it once it has loaded.
    void Start() override;
    // Its scene goes: the banner goes with it, so that it never lies over a screen the child taps.
    void OnDestroy() override;
    // Every frame: the banner is not drawn while a full-screen thing (the gate, a house-ad overlay) is up.
    void Update() override;

private:
    bool heldBack_ = false;
};
