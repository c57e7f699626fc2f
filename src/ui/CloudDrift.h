#pragma once
#include "platform/runtime/Component.h"

// A cloud that drifts slowly sideways and comes back in on the other side once it has left the view. On a
// screen left alone (a game-over board nobody taps) it settles: kSettleAfter seconds after the last press, longer
// than a game goes without a tap, it slows to a stop over kSettleTime, so that the screen goes still and costs
// nothing to show; the next press sets it going again.
class CloudDrift : public eng::Component {
    SKY_COMPONENT(CloudDrift)
    // -- editor fields (in registry order) --
    float speed = 0.15f;  // world units per second of game time; negative drifts left

    static constexpr double kSettleAfter = 60, kSettleTime = 2;  // real seconds

    static void Describe(eng::TypeBuilder<CloudDrift>& t);
    // Every frame: drifts and wraps around.
    void Update() override;
};
