#pragma once
#include "game/PopBurst.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"

// The burst a pop leaves: turned at random, shrinks and fades, removes itself, with its sound.
class PopScript : public eng::Component, public PopBurst {
    SKY_COMPONENT(PopScript)
    // -- editor fields (in registry order) --
    eng::AudioClipPtr popSound;

    static void Describe(eng::TypeBuilder<PopScript>& t);
    // Made by a pop: turns, starts the shrink and the fade, plays the sound.
    void Start() override;
    // A wrong pop in challenge mode gives its burst a softer sound than the chime.
    void SetPopSound(const eng::AudioClipPtr& clip) override { popSound = clip; }
};
