#pragma once
#include "platform/runtime/Component.h"

// Starts the ad network's SDK.
class initializeGoogleAds : public eng::Component {
    SKY_COMPONENT(initializeGoogleAds)
    static void Describe(eng::TypeBuilder<initializeGoogleAds>&) {}

    // When it starts: initialises the ad network, and nothing else.
    void Start() override;
};
