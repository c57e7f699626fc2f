#pragma once
#include <string>
#include <vector>

#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRef.h"

// Draws a number with digit sprites over a row of sprite renderers, most significant place first.
class DigitRow {
public:
    DigitRow() = delete;
    // Places beyond the number stay blank, at the end (left-aligned) or at the front (right-aligned). A number
    // longer than the row keeps its leading digits. A sign, or a digit with no sprite, shows as a blank place.
    static void Draw(int value, const std::vector<eng::SpritePtr>& digits,
                     const std::vector<eng::ComponentRef<eng::SpriteRenderer>>& places, bool rightAligned);
};
