/*
 * Turns an element's anchor, pivot, offset and size into screen pixels, and keeps the list of
 * woken elements that All returns. The list holds bare pointers, so Awake and OnDestroy must pair
 * up.
 */
#include "platform/render/UIRect.h"

#include <algorithm>

#include "platform/render/Canvas.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/KindList.h"
#include "platform/runtime/TypeBuilder.h"

namespace eng {

namespace {
using Kinds = KindList<UIRect>;
}  // namespace

void UIRect::Describe(TypeBuilder<UIRect>& t) {
    t.Field("anchor", &UIRect::anchor)
        .Field("pivot", &UIRect::pivot)
        .Field("offset", &UIRect::offset)
        .Field("size", &UIRect::size);
}

std::vector<UIRect*>& UIRect::All() {
    return Kinds::All();
}

void UIRect::Awake() {
    Kinds::Add(this);
}
void UIRect::OnDestroy() {
    Kinds::Remove(this);
}

Canvas* UIRect::GetCanvas() const {
    for (const GameObject* o = &GetGameObject(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

Rect UIRect::ScreenRect() const {
    auto& e = Engine::Instance();
    Rect parent{0, 0, static_cast<float>(e.ScreenWidth()), static_cast<float>(e.ScreenHeight())};
    if (GameObject* p = GetGameObject().Parent())
        if (auto* pr = p->GetComponent<UIRect>()) parent = pr->ScreenRect();
    // The canvas scale applies to offset and size only, as the parent's rectangle is already in
    // screen pixels: an offset of 30 at scale 0.5 moves the anchor point by 15.
    Canvas* c = GetCanvas();
    float scale = c ? c->ScaleFactor() : 1.0f;
    float ax = parent.x + anchor.x * parent.width + offset.x * scale;
    float ay = parent.y + anchor.y * parent.height + offset.y * scale;
    float w = size.x * scale, h = size.y * scale;
    // The pivot is the point of the element that lands on the anchor point: pivot 0 puts its left
    // edge there, 1 its right.
    return {ax - pivot.x * w, ay - pivot.y * h, w, h};
}

}  // namespace eng
