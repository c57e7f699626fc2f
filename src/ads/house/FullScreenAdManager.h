#pragma once
#include "platform/runtime/Component.h"

// Asks for a full-screen house ad 5 seconds of game time after it starts (the wait stands still while time
// is frozen, and ends with its scene).
class FullScreenAdManager : public eng::Component {
    SKY_COMPONENT(FullScreenAdManager)
public:
    static void Describe(eng::TypeBuilder<FullScreenAdManager>& t);

    // When it starts: schedules ShowTaviFullScreenAd.
    void Start() override;

private:
    void ShowTaviFullScreenAd();
};
