/*
 * Start keeps the scene's position and Place computes the anchored one from the camera's view and
 * the sprite's size. Update runs Place again only when the screen size differs from the one Place
 * last recorded.
 */
#include "ui/AnchorScript.h"

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"

void AnchorScript::Describe(eng::TypeBuilder<AnchorScript>& t) {
    t.Field("xAnchorLocation", &AnchorScript::xAnchorLocation).Field("yAnchorLocation", &AnchorScript::yAnchorLocation);
}

void AnchorScript::Start() {
    scenePosition_ = GetGameObject().Position();
    Place();
}

void AnchorScript::Update() {
    auto& e = eng::Engine::Instance();
    if (placedWidth_ == e.ScreenWidth() && placedHeight_ == e.ScreenHeight()) return;
    // Place keeps the current coordinate on a None axis, so without this step a sibling's earlier
    // correction would be carried into the new placement.
    GetGameObject().SetPosition(scenePosition_);
    Place();
}

void AnchorScript::Place() {
    auto& e = eng::Engine::Instance();
    // Recorded before the camera check, so a missing camera logs one error per screen size, not
    // one per frame.
    placedWidth_ = e.ScreenWidth();
    placedHeight_ = e.ScreenHeight();
    eng::Camera* cam = eng::Camera::Main();
    if (!cam) {
        eng::Debug::LogError("AnchorScript on \"" + GetGameObject().name + "\": no main camera, the object stays put");
        return;
    }
    // None gets 0 here only as a filler; its coordinate is replaced by the current one below.
    float vx = xAnchorLocation == XAnchorLocations::Right    ? 1.0f
               : xAnchorLocation == XAnchorLocations::Center ? 0.5f
                                                             : 0.0f;
    float vy = yAnchorLocation == YAnchorLocations::Top      ? 1.0f
               : yAnchorLocation == YAnchorLocations::Center ? 0.5f
                                                             : 0.0f;
    eng::Vec3 w = cam->ViewportToWorldPoint({vx, vy, 0});
    float x = w.x, y = w.y;

    float halfW = 0, halfH = 0;
    if (auto* r = GetGameObject().GetComponent<eng::SpriteRenderer>()) {
        eng::Vec3 size = r->GetBounds().Size();
        halfW = size.x / 2;
        halfH = size.y / 2;
    }
    // Moves a centred sprite inwards by half its size: with the right edge at x = 5 and a sprite 2
    // wide, x becomes 4. Without a renderer the halves are 0 and the object sits on the edge
    // itself.
    if (xAnchorLocation == XAnchorLocations::Right) x -= halfW;
    if (xAnchorLocation == XAnchorLocations::Left) x += halfW;
    if (yAnchorLocation == YAnchorLocations::Top) y -= halfH;
    if (yAnchorLocation == YAnchorLocations::Bottom) y += halfH;

    eng::Vec3 current = GetGameObject().Position();
    if (xAnchorLocation == XAnchorLocations::None) x = current.x;
    if (yAnchorLocation == YAnchorLocations::None) y = current.y;
    GetGameObject().SetPosition({x, y, current.z});

    e.SendMessage(&GetGameObject(), "adjustPosition");
}
