/*
 * The place is worked out afresh every frame from the percentages and the current screen size, so
 * no state is kept between frames.
 */
#include "ui/AdjustPosition.h"

#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"

void AdjustPosition::Describe(eng::TypeBuilder<AdjustPosition>& t) {
    t.Field("xPercentage", &AdjustPosition::xPercentage)
        .Field("yPercentage", &AdjustPosition::yPercentage)
        .Field("maxAspect", &AdjustPosition::maxAspect)
        .Field("column", &AdjustPosition::column);
}

void AdjustPosition::Update() {
    eng::Camera* cam = eng::Camera::Main();
    if (!cam) {
        eng::Debug::LogOnce("AdjustPosition on \"" + GetGameObject().name + "\": no main camera, the object stays put");
        return;
    }
    auto& e = eng::Engine::Instance();
    float width = static_cast<float>(e.ScreenWidth()), height = static_cast<float>(e.ScreenHeight());
    float columnWidth = width, left = 0;
    // On a 1920 by 1080 screen, a maxAspect of 0.5 gives a column 540 wide, starting at 1380 for
    // Right, 690 for Center (and None), 0 for Left. A screen already narrower than the column
    // keeps its full width.
    if (maxAspect > 0 && maxAspect * height < width) {
        columnWidth = maxAspect * height;
        if (column == XAnchorLocations::Right)
            left = width - columnWidth;
        else if (column != XAnchorLocations::Left)
            left = (width - columnWidth) / 2;
    }
    eng::Vec3 screen(left + xPercentage / 100 * columnWidth, yPercentage / 100 * height, 1);
    GetGameObject().SetPosition(cam->ScreenToWorldPoint(screen));
}
