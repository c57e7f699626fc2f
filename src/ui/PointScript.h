#pragma once
#include "platform/runtime/Component.h"

// The points a pop scored: shrinks and fades, then removes itself.
class PointScript : public eng::Component {
    SKY_COMPONENT(PointScript)
    static void Describe(eng::TypeBuilder<PointScript>&) {}
    // Made by a pop: starts the shrink and the fade.
    void Start() override;
};
