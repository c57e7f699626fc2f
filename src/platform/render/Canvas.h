#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace eng {

// A canvas draws its UI children over the sprites, scaled from its reference size to the screen.
class Canvas : public Component {
    SKY_COMPONENT(Canvas)
    // -- editor fields (in registry order) --
    Vec2 referenceSize{1080, 1920};
    int sortingOrder = 0;

    static void Describe(TypeBuilder<Canvas>& t);
    float ScaleFactor() const;  // reference pixels to screen pixels
};

}  // namespace eng
