#pragma once
#include "platform/runtime/Component.h"

// The back key in the menus: from "Level" back to "Home", from "Home" out of the app, elsewhere nothing.
class ExitApp : public eng::Component {
    SKY_COMPONENT(ExitApp)

    static void Describe(eng::TypeBuilder<ExitApp>&) {}

    // Every frame, also at time scale 0: acts on the frame the back key goes down.
    void Update() override;
    // What the back key does in the active scene; the back button of the selection scene calls it too.
    static void Back();
};
