#include "ui/CloudDrift.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"

void CloudDrift::Describe(eng::TypeBuilder<CloudDrift>& t) {
    t.Field("speed", &CloudDrift::speed);
}

void CloudDrift::Update() {
    eng::GameObject& o = gameObject();
    o.localPosition.x += speed * eng::Engine::Instance().DeltaTime();
    eng::Camera* cam = eng::Camera::main();
    auto* r = o.GetComponent<eng::SpriteRenderer>();
    if (!cam || !r || !r->sprite) return;
    eng::Bounds view = cam->ViewBounds();
    float half = r->bounds().Size().x / 2;
    if (speed > 0 && o.localPosition.x - half > view.max.x) o.localPosition.x = view.min.x - half;
    if (speed < 0 && o.localPosition.x + half < view.min.x) o.localPosition.x = view.max.x + half;
}
