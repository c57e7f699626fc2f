#pragma once
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

struct SDL_Texture;

namespace eng {
struct TextDraw;

class UIText : public Component {
    SKY_COMPONENT(UIText)
    // -- editor fields (in registry order) --
    std::string text;
    float fontSize = 64;  // reference pixels
    Color color{0.17f, 0.14f, 0.25f, 1};
    std::string alignment = "center";  // left, center, right

    // -- state --
private:
    SDL_Texture* cache_ = nullptr;
    std::string cacheKey_;  // the text the cache shows, at cachePx_ in cacheWidth_, coloured cacheColor_
    int cachePx_ = 0, cacheWidth_ = 0;
    unsigned cacheColor_ = 0;
    void* cacheOwner_ = nullptr;  // the renderer of the cached texture
    int cacheW_ = 0, cacheH_ = 0;

public:
    static void Describe(TypeBuilder<UIText>& t);
    ~UIText() override;

private:
    friend struct TextDraw;
};

}  // namespace eng
