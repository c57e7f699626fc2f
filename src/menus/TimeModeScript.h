#pragma once
#include "platform/runtime/Component.h"

// Plain mode button: a game with whatever mode and difficulty the shared flags hold.
class TimeModeScript : public eng::Component {
    SKY_COMPONENT(TimeModeScript)

    static void Describe(eng::TypeBuilder<TimeModeScript>&) {}

    // Pressed: loads "Main" at once; no guard, no sound.
    void OnMouseDown() override;
};
