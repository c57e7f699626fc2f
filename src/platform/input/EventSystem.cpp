/*
 * Decides which event system is in charge and which UI object takes a press. Components enter a
 * shared list when enabled and leave it when disabled or destroyed, so the front entry is the one
 * in charge. The raycast does not use that list: it walks the UI rectangles and keeps the topmost
 * that blocks.
 */
#include "platform/input/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/render/Canvas.h"
#include "platform/render/UIButton.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIRect.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace eng {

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
    // Taken out first, so that no system is listed twice and one enabled again goes to the back.
    ForgetEventSystem(this);
    EnabledEventSystems().push_back(this);
}
void EventSystem::OnDisable() {
    ForgetEventSystem(this);
}
void EventSystem::OnDestroy() {
    ForgetEventSystem(this);
}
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
    GameObject* best = nullptr;
    // Not compared until something is hit, so a canvas with a negative order can still win.
    int bestOrder = 0;
    for (auto* r : UIRect::All()) {
        GameObject& o = r->GetGameObject();
        if (!o.ActiveInHierarchy() || o.IsMarkedForDestroy()) continue;
        if (within && !IsUnder(o, within)) continue;
        auto* b = o.GetComponent<UIButton>();
        auto* img = o.GetComponent<UIImage>();
        // A button that is not interactable does not block by itself, but a raycast-target image
        // on the same object still does.
        bool blocks = (b && b->IsEnabled() && b->interactable) || (img && img->IsEnabled() && img->raycastTarget);
        if (!blocks) continue;
        Canvas* c = r->GetCanvas();
        if (!c || !c->IsActiveAndEnabled()) continue;
        Rect rc = r->ScreenRect();
        if (screen.x < rc.x || screen.x > rc.x + rc.width || screen.y < rc.y || screen.y > rc.y + rc.height) continue;
        // Later elements draw over earlier ones of the same canvas.
        if (!best || c->sortingOrder >= bestOrder) {
            best = &o;
            bestOrder = c->sortingOrder;
        }
    }
    return best;
}

}  // namespace eng
