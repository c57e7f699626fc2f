#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

// Jitters the main camera for a while after a bomb; counted in frames, so it runs at time scale 0 too.
class cameraShake : public eng::Component {
    SKY_COMPONENT(cameraShake)
    // -- state --
    eng::Vec3 originPosition{0};
    eng::Quat originRotation{0, 0, 0, 0};
    eng::Vec3 firstPosition{0};
    eng::Quat firstRotation{0, 0, 0, 0};
    float shake_decay = 0;
    float shake_intensity = 0;

    static void Describe(eng::TypeBuilder<cameraShake>& t);

    // Records the rest pose.
    void Start() override;
    // Every frame: one step of a running shake.
    void Update() override;
    // A bomb popped: shake from full strength, also when a shake is already running.
    void Shake();
};
