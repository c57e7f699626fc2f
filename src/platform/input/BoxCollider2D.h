#pragma once
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace eng {

// A box that receives presses for its object; size and offset in the object's local units.
class BoxCollider2D : public Component {
    SKY_COMPONENT(BoxCollider2D)
    // -- editor fields (in registry order) --
    Vec2 size{1, 1};
    Vec2 offset{0, 0};

    static void Describe(TypeBuilder<BoxCollider2D>& t);
    void Awake() override;
    void OnDestroy() override;
    // Every awoken BoxCollider2D, in the order they woke: what the frame walks instead of every object.
    static std::vector<BoxCollider2D*>& All();

    Bounds WorldBounds() const;
    bool OverlapPoint(const Vec2& world) const;
};

}  // namespace eng
