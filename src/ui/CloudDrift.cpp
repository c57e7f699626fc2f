/*
 * Moves the object by speed, pace and frame time, then wraps it against the camera's view; without
 * a camera or sprite it drifts on unwrapped.
 */
#include "ui/CloudDrift.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/TypeBuilder.h"

void CloudDrift::Describe(eng::TypeBuilder<CloudDrift>& t) {
    t.Field("speed", &CloudDrift::speed);
}

void CloudDrift::Update() {
    eng::GameObject& o = GetGameObject();
    auto& e = eng::Engine::Instance();
    // Full pace up to 60 seconds without input, 0.5 at 61, 0 from 62 on.
    double pace = std::clamp(1 - (e.SecondsSinceInput() - kSettleAfter) / kSettleTime, 0.0, 1.0);
    if (pace <= 0) return;
    o.localPosition.x += speed * static_cast<float>(pace) * e.DeltaTime();
    eng::Camera* cam = eng::Camera::Main();
    auto* r = o.GetComponent<eng::SpriteRenderer>();
    if (!cam || !r || !r->sprite) return;
    eng::Bounds view = cam->ViewBounds();
    float half = r->GetBounds().Size().x / 2;
    // In a view from -5 to 5, a cloud 2 wide wraps once past 6 and reappears at -6, just out of
    // sight.
    if (speed > 0 && o.localPosition.x - half > view.max.x) o.localPosition.x = view.min.x - half;
    if (speed < 0 && o.localPosition.x + half < view.min.x) o.localPosition.x = view.max.x + half;
}
