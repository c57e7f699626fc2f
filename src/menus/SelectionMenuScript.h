#pragma once
#include "platform/runtime/Component.h"

// The mode-selection scene's own start and quit work.
class SelectionMenuScript : public eng::Component {
    SKY_COMPONENT(SelectionMenuScript)

    static void Describe(eng::TypeBuilder<SelectionMenuScript>&) {}

    // When the scene starts: nothing holds the screen, and a game left paused through its home button runs
    // on time again.
    void Start() override;
    // The app quits from the selection scene: leaves the quit mark.
    void OnApplicationQuit() override;
};
