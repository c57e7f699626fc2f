#pragma once
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace eng {
class Canvas;

// Where a UI element sits: anchor in its parent's rectangle (0..1), offset and size in reference pixels.
class UIRect : public Component {
    SKY_COMPONENT(UIRect)
    // -- editor fields (in registry order) --
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{0, 0};
    Vec2 size{100, 100};

    static void Describe(TypeBuilder<UIRect>& t);
    void Awake() override;
    void OnDestroy() override;
    // Every awoken UIRect, in the order they woke: what the frame walks instead of every object.
    static std::vector<UIRect*>& All();
    Rect ScreenRect() const;  // screen pixels, origin bottom-left
    Canvas* GetCanvas() const;
};

}  // namespace eng
