#pragma once
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"

// Mode button: the endless game, with neither score nor lives.
class EndlessScript : public eng::Component {
    SKY_COMPONENT(EndlessScript)
    // -- editor fields (in registry order) --
    eng::AudioClipPtr buttonSound;
    float interval = 0;  // seconds between spawns
    float speed = 0;     // seconds of one hop

    static void Describe(eng::TypeBuilder<EndlessScript>& t);

    // Pressed: clicks, then, while nothing holds the screen, starts the game.
    void OnMouseDown() override;
};
