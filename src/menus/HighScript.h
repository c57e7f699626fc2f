#pragma once
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"

// Mode button: a regular game at the high difficulty that the scene gives it.
class HighScript : public eng::Component {
    SKY_COMPONENT(HighScript)
    // -- editor fields (in registry order) --
    float interval = 0;  // seconds between spawns
    float speed = 0;     // seconds of one hop
    eng::AudioClipPtr buttonSound;

    static void Describe(eng::TypeBuilder<HighScript>& t);

    // Pressed: while nothing holds the screen, clicks and starts the gameplay scene (build index 2).
    void OnMouseDown() override;
};
