#pragma once
#include "platform/runtime/Component.h"

// A cloud that drifts slowly sideways and comes back in on the other side once it has left the view.
class CloudDrift : public eng::Component {
    SKY_COMPONENT(CloudDrift)
    // -- editor fields (in registry order) --
    float speed = 0.15f;  // world units per second of game time; negative drifts left

    static void Describe(eng::TypeBuilder<CloudDrift>& t);
    // Every frame: drifts and wraps around.
    void Update() override;
};
