#pragma once
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace eng {

class UIImage : public Component {
    SKY_COMPONENT(UIImage)
    // -- editor fields (in registry order) --
    SpritePtr sprite;
    Color color;
    bool raycastTarget = false;   // blocks presses to what lies under it
    bool preserveAspect = false;  // drawn as large as fits its rectangle in the sprite's own proportions

    static void Describe(TypeBuilder<UIImage>& t);
    // Where the sprite is drawn within the element's screen rectangle.
    Rect DrawRect(const Rect& screenRect) const;
};

}  // namespace eng
