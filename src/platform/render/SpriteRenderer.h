#pragma once
#include <vector>

#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace eng {

// Draws a sprite at its object's transform, tinted by color; drawn by sortingOrder, then far to near.
class SpriteRenderer : public Component {
    SKY_COMPONENT(SpriteRenderer)
    // -- editor fields (in registry order) --
    SpritePtr sprite;
    Color color;
    int sortingOrder = 0;
    bool flipX = false;

    // -- state --
private:
    bool visible_ = false;
    bool wasVisible_ = false;

public:
    static void Describe(TypeBuilder<SpriteRenderer>& t);
    void Awake() override;
    void OnDestroy() override;
    // Every awoken SpriteRenderer, in the order they woke: what the frame walks instead of every object.
    static std::vector<SpriteRenderer*>& All();

    // World-space axis-aligned box of the drawn sprite (a tilted sprite has a wider box).
    Bounds GetBounds() const;
    bool IsVisible() const { return visible_; }

private:
    friend class PlatformHost;  // visibility is computed by the frame's stage above render
};

}  // namespace eng
