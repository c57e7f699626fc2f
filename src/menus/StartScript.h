#pragma once
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"

// The start button of the title scene.
class StartScript : public eng::Component {
    SKY_COMPONENT(StartScript)
    // -- editor fields (in registry order) --
    eng::AudioClipPtr buttonSound;

    static void Describe(eng::TypeBuilder<StartScript>& t);

    // When the title scene starts: nothing holds the screen yet.
    void Start() override;
    // Pressed: clicks, then goes on to the mode selection unless an overlay holds the screen.
    void OnMouseDown() override;
    // The app quits from the title scene: leaves the quit mark.
    void OnApplicationQuit() override;
};
