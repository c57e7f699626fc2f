/*
 * Shakes its object around the pose recorded in Start. Shake copies that pose and sets the
 * strength; each Update then applies one random step and lowers the strength until none is left.
 * Start must therefore run before Shake, or the object would jump to the zero pose.
 */
#include "game/cameraShake.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/TypeBuilder.h"

void cameraShake::Describe(eng::TypeBuilder<cameraShake>& t) {
    t.State("originPosition", &cameraShake::originPosition)
        .State("originRotation", &cameraShake::originRotation)
        .State("firstPosition", &cameraShake::firstPosition)
        .State("firstRotation", &cameraShake::firstRotation)
        .State("shake_decay", &cameraShake::shake_decay)
        .State("shake_intensity", &cameraShake::shake_intensity)
        .Operation("Shake", &cameraShake::Shake);
}

void cameraShake::Start() {
    firstPosition = GetGameObject().Position();
    firstRotation = GetGameObject().Rotation();
}

void cameraShake::Shake() {
    originPosition = firstPosition;
    originRotation = firstRotation;
    // 0.1 lowered by 0.002 a frame lasts about 50 frames.
    shake_decay = 0.002f;
    shake_intensity = 0.1f;
}

void cameraShake::Update() {
    float i = shake_intensity;
    if (i <= 0) return;
    // Measured from the rest position, not the current one, so that steps do not add up to a
    // drift.
    GetGameObject().SetPosition(originPosition + eng::Random::InsideUnitSphere() * i);
    float a = eng::Random::Range(-i, i);
    float b = eng::Random::Range(-i, i);
    float c = eng::Random::Range(-i, i);
    float d = eng::Random::Range(-i, i);
    // Left unnormalized on purpose: the camera normalizes its pose before use.
    GetGameObject().SetRotation(eng::Quat(originRotation.w + 0.2f * d, originRotation.x + 0.2f * a,
                                          originRotation.y + 0.2f * b, originRotation.z + 0.2f * c));
    shake_intensity = i - shake_decay;
}
