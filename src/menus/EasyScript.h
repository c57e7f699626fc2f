#pragma once
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"

// Mode button: a regular game at the easy difficulty that the scene gives it.
class EasyScript : public eng::Component {
    SKY_COMPONENT(EasyScript)
    // -- editor fields (in registry order) --
    eng::AudioClipPtr buttonSound;
    float interval = 0;  // seconds between spawns
    float speed = 0;     // seconds of one hop

    static void Describe(eng::TypeBuilder<EasyScript>& t);

    // Pressed: clicks, then, while nothing holds the screen, starts the game.
    void OnMouseDown() override;
};
