#pragma once
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"

// Mode button: the challenge game, where only the shown kind of balloon may be popped.
class ChallengeScript : public eng::Component {
    SKY_COMPONENT(ChallengeScript)
    // -- editor fields (in registry order) --
    float interval = 1;  // seconds between spawns
    float speed = 1;     // seconds of one hop
    eng::AudioClipPtr buttonSound;

    static void Describe(eng::TypeBuilder<ChallengeScript>& t);

    // Pressed: while nothing holds the screen, clicks and starts the gameplay scene (build index 2).
    void OnMouseDown() override;
};
