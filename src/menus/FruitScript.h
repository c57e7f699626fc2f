#pragma once
#include "platform/runtime/Component.h"

// Plain mode button: a game with whatever mode and difficulty the shared flags hold.
class FruitScript : public eng::Component {
    SKY_COMPONENT(FruitScript)

    static void Describe(eng::TypeBuilder<FruitScript>&) {}

    // Pressed: loads "Main" at once; no guard, no sound.
    void OnMouseDown() override;
};
