/*
 * Runs a 0.7 s shrink and a 0.5 s fade on its object; the longer shrink carries the destroy, so
 * the fade can finish first.
 */
#include "ui/PointScript.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/TweenManager.h"
#include "platform/runtime/TypeBuilder.h"

void PointScript::Start() {
    eng::GameObject* self = &GetGameObject();
    eng::Tweens::Scale(self, {0.2f, 0.2f, 0}, 0.7f, eng::Ease::Linear,
                       [self = eng::ObjectHandle(self)] { eng::Engine::Instance().Destroy(self); });
    eng::Tweens::Alpha(self, 0, 0.5f);
}
