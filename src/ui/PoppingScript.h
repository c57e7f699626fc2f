#pragma once
#include "platform/runtime/Component.h"

// The how-to-play overlay: holds the game until the player taps it away.
class PoppingScript : public eng::Component {
    SKY_COMPONENT(PoppingScript)
    static void Describe(eng::TypeBuilder<PoppingScript>&) {}
    // Shown: holds the game (state Paused, time stopped).
    void Start() override;
    // Tapped while Paused: removes the overlay and lets the game run.
    void OnMouseDown() override;
};
