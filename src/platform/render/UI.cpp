/*
 * Lays out UI elements on the screen, picks the one under a press and runs a button's listeners. A
 * UIRect enters the engine's uiRects list when it wakes and leaves it when destroyed; RaycastUI
 * walks that list, skips what does not block presses and compares the point with ScreenRect, which
 * goes up the parents and applies the scale of the nearest canvas. Event systems share one ordered
 * list of those enabled, whose front is the current one.
 */
#include "platform/render/UI.h"

#include "platform/runtime/TypeBuilder.h"

#include <SDL.h>

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace eng {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("referenceSize", &Canvas::referenceSize).Field("sortingOrder", &Canvas::sortingOrder);
}

// The smaller ratio wins, so that the whole reference area fits: 1080 by 1920 on a 1080 by 2400
// screen gives 1 and 1.25, hence 1. Reference sides below 1 count as 1, which keeps a zero from
// dividing.
float Canvas::ScaleFactor() const {
    auto& e = Engine::Instance();
    float sx = static_cast<float>(e.ScreenWidth()) / std::max(1.0f, referenceSize.x);
    float sy = static_cast<float>(e.ScreenHeight()) / std::max(1.0f, referenceSize.y);
    return std::min(sx, sy);
}

void UIRect::Describe(TypeBuilder<UIRect>& t) {
    t.Field("anchor", &UIRect::anchor)
        .Field("pivot", &UIRect::pivot)
        .Field("offset", &UIRect::offset)
        .Field("size", &UIRect::size);
}

void UIRect::Awake() { Engine::Instance().uiRects.push_back(this); }
void UIRect::OnDestroy() {
    auto& v = Engine::Instance().uiRects;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Canvas* UIRect::GetCanvas() const {
    for (const GameObject* o = &GetGameObject(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

// Works down from the parent's rectangle, or from the whole screen when the direct parent has no
// UIRect. With a 1080 by 1920 parent at the origin, scale 1 and the default fields, the anchor
// falls at (540, 960) and the 100-pixel square starts at (490, 910).
Rect UIRect::ScreenRect() const {
    auto& e = Engine::Instance();
    Rect parent{0, 0, static_cast<float>(e.ScreenWidth()), static_cast<float>(e.ScreenHeight())};
    if (GameObject* p = GetGameObject().Parent())
        if (auto* pr = p->GetComponent<UIRect>()) parent = pr->ScreenRect();
    Canvas* c = GetCanvas();
    float scale = c ? c->ScaleFactor() : 1.0f;
    float ax = parent.x + anchor.x * parent.width + offset.x * scale;
    float ay = parent.y + anchor.y * parent.height + offset.y * scale;
    float w = size.x * scale, h = size.y * scale;
    return {ax - pivot.x * w, ay - pivot.y * h, w, h};
}

void UIImage::Describe(TypeBuilder<UIImage>& t) {
    t.Field("sprite", &UIImage::sprite)
        .Field("color", &UIImage::color)
        .Field("raycastTarget", &UIImage::raycastTarget)
        .Field("preserveAspect", &UIImage::preserveAspect);
}

Rect UIImage::DrawRect(const Rect& rc) const {
    if (!preserveAspect || !sprite || !(sprite->rect.width > 0) || !(sprite->rect.height > 0)) return rc;
    float aspect = sprite->rect.width / sprite->rect.height;
    // A 200 by 100 sprite in a 100 by 100 rectangle: aspect 2, height 50, then centred with 25
    // pixels above and below.
    float w = rc.width, h = rc.width / aspect;
    if (h > rc.height) {
        h = rc.height;
        w = rc.height * aspect;
    }
    return {rc.x + (rc.width - w) / 2, rc.y + (rc.height - h) / 2, w, h};
}

void UIText::Describe(TypeBuilder<UIText>& t) {
    t.Field("text", &UIText::text)
        .Field("fontSize", &UIText::fontSize)
        .Field("color", &UIText::color)
        .Field("alignment", &UIText::alignment);
}

UIText::~UIText() {
    if (cache_) SDL_DestroyTexture(cache_);
}

void UIButton::Describe(TypeBuilder<UIButton>& t) {
    t.Field("onClick", &UIButton::onClick).Field("interactable", &UIButton::interactable);
}

void UIButton::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    // Copies are walked, so a listener that changes the button's lists does not disturb the loop
    // under way.
    auto persistent = onClick;
    for (auto& l : persistent) {
        GameObject* target = l.target.Get();
        if (!target) continue;
        for (size_t k = 0; k < target->Components().size(); ++k) {
            Component* c = target->Components()[k].get();
            // An empty component name matches any component; the first one that has the operation
            // runs it and ends the search.
            if (!l.component.empty() && c->Type().name != l.component) continue;
            auto it = c->Type().operations.find(l.operation);
            if (it == c->Type().operations.end()) continue;
            it->second(*c, l.arg);
            break;
        }
    }
    auto fns = listeners_;
    for (auto& fn : fns) fn();
}

namespace {
// Enabled event systems in the order they were enabled; the first is in charge.
std::vector<EventSystem*>& EnabledEventSystems() {
    static std::vector<EventSystem*> list;
    return list;
}
void ForgetEventSystem(EventSystem* s) {
    auto& v = EnabledEventSystems();
    v.erase(std::remove(v.begin(), v.end(), s), v.end());
}
}  // namespace

void EventSystem::OnEnable() {
    // Removed first, so a system is never listed twice and one enabled again goes to the back.
    ForgetEventSystem(this);
    EnabledEventSystems().push_back(this);
}
void EventSystem::OnDisable() { ForgetEventSystem(this); }
void EventSystem::OnDestroy() { ForgetEventSystem(this); }
EventSystem* EventSystem::GetCurrent() {
    auto& v = EnabledEventSystems();
    return v.empty() ? nullptr : v.front();
}

static bool IsUnder(const GameObject& o, const GameObject* root) {
    for (const GameObject* p = &o; p; p = p->Parent())
        if (p == root) return true;
    return false;
}

GameObject* EventSystem::RaycastUI(const Vec2& screen, const GameObject* within) {
    auto& e = Engine::Instance();
    GameObject* best = nullptr;
    int bestOrder = 0;
    for (auto* r : e.uiRects) {
        GameObject& o = r->GetGameObject();
        if (!o.ActiveInHierarchy() || o.IsMarkedForDestroy()) continue;
        if (within && !IsUnder(o, within)) continue;
        auto* b = o.GetComponent<UIButton>();
        auto* img = o.GetComponent<UIImage>();
        bool blocks = (b && b->IsEnabled() && b->interactable) || (img && img->IsEnabled() && img->raycastTarget);
        if (!blocks) continue;
        Canvas* c = r->GetCanvas();
        if (!c || !c->IsActiveAndEnabled()) continue;
        Rect rc = r->ScreenRect();
        if (screen.x < rc.x || screen.x > rc.x + rc.width || screen.y < rc.y || screen.y > rc.y + rc.height) continue;
        // Later elements draw over earlier ones of the same canvas.
        if (!best || c->sortingOrder >= bestOrder) {
            // On equal sorting orders the later entry of uiRects wins, also across canvases; the
            // test for no best yet lets a negative order win.
            best = &o;
            bestOrder = c->sortingOrder;
        }
    }
    return best;
}

}  // namespace eng
