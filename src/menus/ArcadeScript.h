#pragma once
#include "platform/runtime/Component.h"

// Plain mode button: a game with whatever mode and difficulty the shared flags hold.
class ArcadeScript : public eng::Component {
    SKY_COMPONENT(ArcadeScript)

    static void Describe(eng::TypeBuilder<ArcadeScript>&) {}

    // Pressed: loads "Main" at once; no guard, no sound.
    void OnMouseDown() override;
};
