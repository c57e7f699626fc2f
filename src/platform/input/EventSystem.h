#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace eng {

// The event system routes presses to UI elements before colliders.
class EventSystem : public Component {
    SKY_COMPONENT(EventSystem)
    static void Describe(TypeBuilder<EventSystem>&) {}
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The event system in charge: the first one enabled that still is; null when there is none.
    static EventSystem* GetCurrent();
    // The topmost button (or blocking image) under a screen point, if any; with within, only that object
    // and what lies under it in the hierarchy count.
    static GameObject* RaycastUI(const Vec2& screen, const GameObject* within = nullptr);
};

}  // namespace eng
