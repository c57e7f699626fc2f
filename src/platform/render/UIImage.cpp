/*
 * Fits a sprite into its element's rectangle, centred and undistorted when preserveAspect is set.
 */
#include "platform/render/UIImage.h"

#include "platform/runtime/TypeBuilder.h"

namespace eng {

void UIImage::Describe(TypeBuilder<UIImage>& t) {
    t.Field("sprite", &UIImage::sprite)
        .Field("color", &UIImage::color)
        .Field("raycastTarget", &UIImage::raycastTarget)
        .Field("preserveAspect", &UIImage::preserveAspect);
}

Rect UIImage::DrawRect(const Rect& rc) const {
    if (!preserveAspect || !sprite || !(sprite->rect.width > 0) || !(sprite->rect.height > 0)) return rc;
    float aspect = sprite->rect.width / sprite->rect.height;
    float w = rc.width, h = rc.width / aspect;
    // Too tall at full width, so height leads: a 100 by 200 sprite in a 100 by 100 rectangle
    // becomes 50 by 100, 25 in from the left.
    if (h > rc.height) {
        h = rc.height;
        w = rc.height * aspect;
    }
    return {rc.x + (rc.width - w) / 2, rc.y + (rc.height - h) / 2, w, h};
}

}  // namespace eng
