#include "ui/AdjustPosition.h"

#include "platform/runtime/TypeBuilder.h"

#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

void AdjustPosition::Describe(eng::TypeBuilder<AdjustPosition>& t) {
    t.Field("xPercentage", &AdjustPosition::xPercentage).Field("yPercentage", &AdjustPosition::yPercentage);
}

void AdjustPosition::Update() {
    eng::Camera* cam = eng::Camera::Main();
    if (!cam) {
        eng::Debug::LogOnce("AdjustPosition on \"" + GetGameObject().name + "\": no main camera, the object stays put");
        return;
    }
    auto& e = eng::Engine::Instance();
    eng::Vec3 screen(xPercentage / 100 * static_cast<float>(e.ScreenWidth()),
                     yPercentage / 100 * static_cast<float>(e.ScreenHeight()), 1);
    GetGameObject().SetPosition(cam->ScreenToWorldPoint(screen));
}
