/*
 * Describes the text's fields and frees the cached texture, which the component owns, when it
 * goes.
 */
#include "platform/render/UIText.h"

#include <SDL.h>

#include "platform/runtime/TypeBuilder.h"

namespace eng {

void UIText::Describe(TypeBuilder<UIText>& t) {
    t.Field("text", &UIText::text)
        .Field("fontSize", &UIText::fontSize)
        .Field("color", &UIText::color)
        .Field("alignment", &UIText::alignment);
}

UIText::~UIText() {
    if (cache_) SDL_DestroyTexture(cache_);
}

}  // namespace eng
