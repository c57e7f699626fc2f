#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/EnumNames.h"

enum class XAnchorLocations : int { Left = 0, Center = 1, Right = 2, None = 3 };
SKY_ENUM_NAMES(XAnchorLocations, "Left", "Center", "Right", "None")
enum class YAnchorLocations : int { Top = 0, Center = 1, Bottom = 2, None = 3 };
SKY_ENUM_NAMES(YAnchorLocations, "Top", "Center", "Bottom", "None")

// Places its object once against an edge, a corner or the centre of the screen, so that its sprite touches
// that edge from inside, then sends "adjustPosition" so that a sibling component may correct the result.
class AnchorScript : public eng::Component {
    SKY_COMPONENT(AnchorScript)
    // -- editor fields (in registry order) --
    XAnchorLocations xAnchorLocation = XAnchorLocations::Left;
    YAnchorLocations yAnchorLocation = YAnchorLocations::Top;

    static void Describe(eng::TypeBuilder<AnchorScript>& t);

    // Once, when the object starts: anchors it for the screen as it is now.
    void Start() override;
};
