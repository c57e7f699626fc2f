#include "ui/CloudDrift.h"

#include "platform/runtime/TypeBuilder.h"

#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/render/SpriteRenderer.h"

void CloudDrift::Describe(eng::TypeBuilder<CloudDrift>& t) {
    t.Field("speed", &CloudDrift::speed);
}

void CloudDrift::Update() {
    eng::GameObject& o = GetGameObject();
    o.localPosition.x += speed * eng::Engine::Instance().DeltaTime();
    eng::Camera* cam = eng::Camera::Main();
    auto* r = o.GetComponent<eng::SpriteRenderer>();
    if (!cam || !r || !r->sprite) return;
    eng::Bounds view = cam->ViewBounds();
    float half = r->GetBounds().Size().x / 2;
    if (speed > 0 && o.localPosition.x - half > view.max.x) o.localPosition.x = view.min.x - half;
    if (speed < 0 && o.localPosition.x + half < view.min.x) o.localPosition.x = view.max.x + half;
}
