/*
 * Gives the burst a random turn, then shrinks and fades it over the same 0.2 s and destroys it
 * when the shrink ends.
 */
#include "ui/PopScript.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/TweenManager.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/AudioSource.h"

void PopScript::Describe(eng::TypeBuilder<PopScript>& t) {
    t.Field("popSound", &PopScript::popSound);
}

void PopScript::Start() {
    eng::GameObject* self = &GetGameObject();
    float degrees = static_cast<float>(eng::Random::Range(0, 180));
    // Multiplying adds the turn about z to the rotation the object already has.
    self->localRotation = self->localRotation * eng::FromEulerDegrees({0, 0, degrees});
    eng::Tweens::Scale(self, {0.2f, 0.2f, 0}, 0.2f, eng::Ease::Linear,
                       [self = eng::ObjectHandle(self)] { eng::Engine::Instance().Destroy(self); });
    eng::Tweens::Alpha(self, 0, 0.2f);
    // The clip is read here, so SetPopSound must come before Start to have an effect.
    eng::AudioSource::PlayClipAtPoint(popSound, eng::Vec3(0));
}
