#pragma once
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"

// The back key as a button on screen, for a child who does not know the key (or has none).
class BackButtonScript : public eng::Component {
    SKY_COMPONENT(BackButtonScript)
    // -- editor fields (in registry order) --
    eng::AudioClipPtr buttonSound;

    static void Describe(eng::TypeBuilder<BackButtonScript>& t);

    // When pressed: the click, then whatever the back key does in this scene.
    void OnMouseDown() override;
};
