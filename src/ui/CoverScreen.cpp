/*
 * Each frame derives the scale from the view and the sprite's own size, then the position from the
 * scaled size and the camera's place kept by Start.
 */
#include "ui/CoverScreen.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"

void CoverScreen::Describe(eng::TypeBuilder<CoverScreen>& t) {
    t.Field("preserveAspect", &CoverScreen::preserveAspect).Field("yAnchorLocation", &CoverScreen::yAnchorLocation);
}

void CoverScreen::Start() {
    if (eng::Camera* cam = eng::Camera::Main()) cameraRest_ = cam->GetGameObject().Position();
}

void CoverScreen::Update() {
    eng::Camera* cam = eng::Camera::Main();
    auto* renderer = GetGameObject().GetComponent<eng::SpriteRenderer>();
    // An empty rect is turned away here because the sprite's size is a divisor below.
    if (!cam || !renderer || !renderer->sprite || renderer->sprite->rect.width <= 0 ||
        renderer->sprite->rect.height <= 0) {
        eng::Debug::LogOnce("CoverScreen on \"" + GetGameObject().name +
                            "\": needs a main camera and a sprite of its own, the object stays as it is");
        return;
    }
    const eng::Sprite& sprite = *renderer->sprite;
    eng::Vec2 size = sprite.WorldSize();
    float viewH = 2 * cam->orthographicSize, viewW = viewH * cam->Aspect();
    float sx = viewW / size.x, sy = viewH / size.y;
    // The larger factor covers both axes: a 10 by 10 sprite in a 16 by 9 view gets 1.6, not 0.9,
    // and stands 16 high.
    if (preserveAspect) sx = sy = std::max(sx, sy);
    float w = size.x * sx, h = size.y * sy;

    float bottom = cameraRest_.y - viewH / 2, top = cameraRest_.y + viewH / 2;
    // The object's position is where the sprite's pivot goes, hence the pivot terms. With that 16
    // high picture, a pivot of 0.5 and the camera at 0, Bottom gives -4.5 + 8 = 3.5, so the
    // overhang is all at the top.
    float y = cameraRest_.y + (sprite.pivot.y - 0.5f) * h;  // centred
    if (yAnchorLocation == YAnchorLocations::Bottom) y = bottom + sprite.pivot.y * h;
    if (yAnchorLocation == YAnchorLocations::Top) y = top - (1 - sprite.pivot.y) * h;
    if (yAnchorLocation == YAnchorLocations::None) y = GetGameObject().Position().y;
    float x = cameraRest_.x + (sprite.pivot.x - 0.5f) * w;

    GetGameObject().localScale = {sx, sy, GetGameObject().localScale.z};
    GetGameObject().SetPosition({x, y, GetGameObject().Position().z});
}
