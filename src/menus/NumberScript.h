#pragma once
#include "platform/runtime/Component.h"

// Plain mode button: a game with whatever mode and difficulty the shared flags hold.
class NumberScript : public eng::Component {
    SKY_COMPONENT(NumberScript)

    static void Describe(eng::TypeBuilder<NumberScript>&) {}

    // Pressed: loads "Main" at once; no guard, no sound.
    void OnMouseDown() override;
};
