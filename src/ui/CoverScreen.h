#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"
#include "ui/AnchorScript.h"

// Scales a backdrop (the sky, the hills) so that its sprite covers the whole view on a screen of any shape,
// landscape windows and tablets included, and follows every change of the window's size.
class CoverScreen : public eng::Component {
    SKY_COMPONENT(CoverScreen)
    // -- editor fields (in registry order) --
    bool preserveAspect = true;  // false: stretched on each axis to the view exactly (a plain gradient)
    // Which edge of the sprite stays on the view's edge when the picture is larger than the view.
    YAnchorLocations yAnchorLocation = YAnchorLocations::Bottom;

    // -- state --
private:
    eng::Vec3 cameraRest_{0};

public:
    static void Describe(eng::TypeBuilder<CoverScreen>& t);

    // Keeps the camera's resting place, so that a camera shake moves the view over the backdrop, not with it.
    void Start() override;
    // Every frame: scales and places the object for the screen as it is now.
    void Update() override;
};
