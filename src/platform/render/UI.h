#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/render/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRef.h"
#include "platform/runtime/Math.h"

namespace eng {
struct TextDraw;

// A canvas draws its UI children over the sprites, scaled from its reference size to the screen.
class Canvas : public Component {
    SKY_COMPONENT(Canvas)
    Vec2 referenceSize{1080, 1920};
    int sortingOrder = 0;
    static void Describe(TypeBuilder<Canvas>& t);
    float ScaleFactor() const;  // reference pixels to screen pixels
};

// Where a UI element sits: anchor in its parent's rectangle (0..1), offset and size in reference pixels.
class UIRect : public Component {
    SKY_COMPONENT(UIRect)
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{0, 0};
    Vec2 size{100, 100};
    static void Describe(TypeBuilder<UIRect>& t);
    void Awake() override;
    void OnDestroy() override;
    Rect ScreenRect() const;  // screen pixels, origin bottom-left
    Canvas* GetCanvas() const;
};

class UIImage : public Component {
    SKY_COMPONENT(UIImage)
    SpritePtr sprite;
    Color color;
    bool raycastTarget = false;  // blocks presses to what lies under it
    bool preserveAspect = false;  // drawn as large as fits its rectangle in the sprite's own proportions
    static void Describe(TypeBuilder<UIImage>& t);
    // Where the sprite is drawn within the element's screen rectangle.
    Rect DrawRect(const Rect& screenRect) const;
};

class UIText : public Component {
    SKY_COMPONENT(UIText)
    std::string text;
    float fontSize = 64;  // reference pixels
    Color color{0.17f, 0.14f, 0.25f, 1};
    std::string alignment = "center";  // left, center, right
    static void Describe(TypeBuilder<UIText>& t);
    ~UIText() override;

private:
    friend struct TextDraw;
    struct SDL_Texture* cache_ = nullptr;
    std::string cacheKey_;  // the text the cache shows, at cachePx_ in cacheWidth_, coloured cacheColor_
    int cachePx_ = 0, cacheWidth_ = 0;
    unsigned cacheColor_ = 0;
    void* cacheOwner_ = nullptr;  // the renderer of the cached texture
    int cacheW_ = 0, cacheH_ = 0;
};

// A button: a press that begins and ends on it is a click; listeners run in order.
class UIButton : public Component {
    SKY_COMPONENT(UIButton)
    std::vector<Listener> onClick;
    bool interactable = true;
    static void Describe(TypeBuilder<UIButton>& t);
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    // Drops the listeners added by code; the scene file's onClick stays.
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    void Click();

private:
    std::vector<std::function<void()>> listeners_;
};

// The event system routes presses to UI elements before colliders.
class EventSystem : public Component {
    SKY_COMPONENT(EventSystem)
    static void Describe(TypeBuilder<EventSystem>&) {}
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The event system in charge: the first one enabled that still is; null when there is none.
    static EventSystem* GetCurrent();
    // The topmost button (or blocking image) under a screen point, if any; with within, only that object
    // and what lies under it in the hierarchy count.
    static GameObject* RaycastUI(const Vec2& screen, const GameObject* within = nullptr);
};

}  // namespace eng
