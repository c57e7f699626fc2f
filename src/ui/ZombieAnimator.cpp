/*
 * Picks a sprite each frame from the time since the level loaded, without keeping a frame counter,
 * so animators with the same rate and frame count stay in step.
 */
#include "ui/ZombieAnimator.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/TypeBuilder.h"

void ZombieAnimator::Describe(eng::TypeBuilder<ZombieAnimator>& t) {
    t.Field("sprites", &ZombieAnimator::sprites)
        .Field("framesPerSecond", &ZombieAnimator::framesPerSecond)
        .State("spriteRenderer", [](const ZombieAnimator& z) {
            // Until Start has found a renderer, this state is an empty JSON value instead of a
            // name.
            return z.spriteRenderer ? eng::Json(z.spriteRenderer->GetGameObject().name) : eng::Json();
        });
}

void ZombieAnimator::Start() {
    spriteRenderer = GetGameObject().GetComponent<eng::SpriteRenderer>();
}

void ZombieAnimator::Update() {
    if (!spriteRenderer || sprites.empty()) return;
    double t = static_cast<double>(eng::Engine::Instance().TimeSinceLevelLoad());
    long long n = static_cast<long long>(sprites.size());
    // At 8 frames per second and 1.5 s, frame is 12; with five sprites the index wraps to 2.
    long long frame = eng::ClampToInt<long long>(t * static_cast<double>(framesPerSecond));
    // A negative rate has no defined frame; it is kept in range rather than read out of bounds.
    long long index = ((frame % n) + n) % n;
    spriteRenderer->sprite = sprites[static_cast<size_t>(index)];
}
