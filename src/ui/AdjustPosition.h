#pragma once
#include "platform/runtime/Component.h"

// Keeps its object at a point given in percent of the screen, following every change of the screen size.
class AdjustPosition : public eng::Component {
    SKY_COMPONENT(AdjustPosition)
    // -- editor fields (in registry order) --
    float xPercentage = 0;  // 0 at the left edge, 100 at the right
    float yPercentage = 0;  // 0 at the bottom edge, 100 at the top

    static void Describe(eng::TypeBuilder<AdjustPosition>& t);

    // Every frame: places the object (its z too, one unit in front of the camera).
    void Update() override;
};
