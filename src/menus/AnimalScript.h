#pragma once
#include "platform/runtime/Component.h"

// Plain mode button: a game with whatever mode and difficulty the shared flags hold.
class AnimalScript : public eng::Component {
    SKY_COMPONENT(AnimalScript)

    static void Describe(eng::TypeBuilder<AnimalScript>&) {}

    // Pressed: loads "Main" at once; no guard, no sound.
    void OnMouseDown() override;
};
