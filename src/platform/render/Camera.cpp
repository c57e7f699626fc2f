/*
 * Keeps the list of awoken cameras and converts points between world, viewport and screen pixels.
 * Both screen conversions go through the viewport ones, which hold the projection, and the screen
 * size comes from the engine, so they need a running Engine.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/KindList.h"
#include "platform/runtime/TypeBuilder.h"

namespace eng {

namespace {
using Kinds = KindList<Camera>;
}  // namespace

std::vector<Camera*>& Camera::All() {
    return Kinds::All();
}

void Camera::Awake() {
    Kinds::Add(this);
}
void Camera::OnDestroy() {
    Kinds::Remove(this);
}

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("orthographicSize", &Camera::orthographicSize).Field("backgroundColor", &Camera::backgroundColor);
}

// Null when no engine exists, so callers must check the result.
Camera* Camera::Main() {
    return Engine::Exists() ? Engine::Instance().MainCamera() : nullptr;
}

int Camera::PixelWidth() const {
    return Engine::Instance().ScreenWidth();
}
int Camera::PixelHeight() const {
    return Engine::Instance().ScreenHeight();
}

float Camera::Aspect() const {
    int h = PixelHeight();
    // A screen of height 0 counts as square, which avoids a division by zero.
    return h > 0 ? static_cast<float>(PixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    float halfH = orthographicSize, halfW = orthographicSize * Aspect();
    // Viewport 0..1 becomes -1..1 before scaling: with size 5 on 1080 x 1920, halfW is 2.8125, so
    // x = 1 lands 2.8125 units right of the centre.
    Vec3 local((v.x * 2 - 1) * halfW, (v.y * 2 - 1) * halfH, v.z);
    const GameObject& o = GetGameObject();
    return o.Position() + o.Rotation() * local;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& w) const {
    float halfH = orthographicSize, halfW = orthographicSize * Aspect();
    const GameObject& o = GetGameObject();
    Vec3 local = glm::inverse(o.Rotation()) * (w - o.Position());
    return {local.x / halfW * 0.5f + 0.5f, local.y / halfH * 0.5f + 0.5f, local.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
    return ViewportToWorldPoint({s.x / static_cast<float>(PixelWidth()), s.y / static_cast<float>(PixelHeight()), s.z});
}

Vec3 Camera::WorldToScreenPoint(const Vec3& w) const {
    Vec3 v = WorldToViewportPoint(w);
    return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Bounds Camera::ViewBounds() const {
    Bounds b;
    // The box starts inside out, so the first corner replaces both ends; all four corners count
    // because a rotated camera can have its extremes at any of them.
    b.min = Vec3(1e30f);
    b.max = Vec3(-1e30f);
    for (float x : {0.0f, 1.0f})
        for (float y : {0.0f, 1.0f}) {
            Vec3 p = ViewportToWorldPoint({x, y, 0});
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
    return b;
}

}  // namespace eng
