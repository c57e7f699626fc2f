#pragma once
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"

// Mode button: a regular game at the medium difficulty that the scene gives it.
class MediumScript : public eng::Component {
    SKY_COMPONENT(MediumScript)
    // -- editor fields (in registry order) --
    float interval = 0;  // seconds between spawns
    float speed = 0;     // seconds of one hop
    eng::AudioClipPtr buttonSound;

    static void Describe(eng::TypeBuilder<MediumScript>& t);

    // Pressed: clicks, then, while nothing holds the screen, starts the game.
    void OnMouseDown() override;
};
