#pragma once
#include "platform/runtime/Component.h"

// Plain mode button: a game with whatever mode and difficulty the shared flags hold.
class AbcScript : public eng::Component {
    SKY_COMPONENT(AbcScript)

    static void Describe(eng::TypeBuilder<AbcScript>&) {}

    // Pressed: loads "Main" at once; no guard, no sound.
    void OnMouseDown() override;
};
