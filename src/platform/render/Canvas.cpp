/*
 * Scales a canvas by the tighter screen axis, so its whole reference area fits: 1080 x 1920 shown
 * on 1080 x 2400 gives min(1, 1.25) = 1.
 */
#include "platform/render/Canvas.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/TypeBuilder.h"

namespace eng {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("referenceSize", &Canvas::referenceSize).Field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::ScaleFactor() const {
    auto& e = Engine::Instance();
    float sx = static_cast<float>(e.ScreenWidth()) / std::max(1.0f, referenceSize.x);
    float sy = static_cast<float>(e.ScreenHeight()) / std::max(1.0f, referenceSize.y);
    return std::min(sx, sy);
}

}  // namespace eng
