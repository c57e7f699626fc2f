/*
 * Converts the number to decimal text, pads it to the length of the row, then maps each character
 * to a sprite.
 */
#include "ui/DigitRow.h"

#include "platform/runtime/GameObject.h"
#include "platform/runtime/TypeBuilder.h"

void DigitRow::Draw(int value, const std::vector<eng::SpritePtr>& digits,
                    const std::vector<eng::ComponentRef<eng::SpriteRenderer>>& places, bool rightAligned) {
    constexpr char blank = '*';
    std::string text = std::to_string(value);
    // With three places, 42 becomes "*42" right-aligned or "42*" left-aligned; the padding also
    // keeps text[i] in range below.
    while (text.size() < places.size()) {
        if (rightAligned)
            text.insert(text.begin(), blank);
        else
            text.push_back(blank);
    }
    for (size_t i = 0; i < places.size(); ++i) {
        eng::SpriteRenderer* r = places[i].Get();
        if (!r) continue;
        char ch = text[i];
        size_t d = static_cast<size_t>(ch - '0');
        r->sprite = (ch >= '0' && ch <= '9' && d < digits.size()) ? digits[d] : nullptr;
    }
}
