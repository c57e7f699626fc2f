#pragma once
#include "platform/runtime/Component.h"
#include "ui/AnchorScript.h"

// Keeps its object at a point given in percent of the screen, following every change of the screen size.
// With a column, the percentages are of a box the screen's height tall and no wider than maxAspect times that,
// standing at the screen's left, centre or right: a landscape window keeps a menu together as one block, and
// a corner's things together in their corner, as a portrait screen shows them.
class AdjustPosition : public eng::Component {
    SKY_COMPONENT(AdjustPosition)
    // -- editor fields (in registry order) --
    float xPercentage = 0;                               // 0 at the left edge, 100 at the right
    float yPercentage = 0;                               // 0 at the bottom edge, 100 at the top
    float maxAspect = 0;                                 // widest column as width / height; 0: the whole screen
    XAnchorLocations column = XAnchorLocations::Center;  // where a column narrower than the screen stands

    static void Describe(eng::TypeBuilder<AdjustPosition>& t);

    // Every frame: places the object (its z too, one unit in front of the camera).
    void Update() override;
};
