#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/EnumNames.h"
#include "platform/runtime/Math.h"

enum class XAnchorLocations : int { Left = 0, Center = 1, Right = 2, None = 3 };
SKY_ENUM_NAMES(XAnchorLocations, "Left", "Center", "Right", "None")
enum class YAnchorLocations : int { Top = 0, Center = 1, Bottom = 2, None = 3 };
SKY_ENUM_NAMES(YAnchorLocations, "Top", "Center", "Bottom", "None")

// Places its object against an edge, a corner or the centre of the screen, so that its sprite touches that
// edge from inside, then sends "adjustPosition" so that a sibling component may correct the result. A phone's
// screen keeps its size; a desktop window does not, so a resized window places the object again, from where
// the scene put it, as a start at that size would.
class AnchorScript : public eng::Component {
    SKY_COMPONENT(AnchorScript)
    // -- editor fields (in registry order) --
    XAnchorLocations xAnchorLocation = XAnchorLocations::Left;
    YAnchorLocations yAnchorLocation = YAnchorLocations::Top;

    static void Describe(eng::TypeBuilder<AnchorScript>& t);

    // When the object starts: anchors it for the screen as it is now.
    void Start() override;
    // Every frame: anchors it again if the screen has changed its size since.
    void Update() override;

private:
    void Place();
    eng::Vec3 scenePosition_{0};
    int placedWidth_ = 0, placedHeight_ = 0;
};
