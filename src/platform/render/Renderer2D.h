#pragma once
#include <cstddef>
#include <utility>
#include <vector>

struct SDL_Renderer;

namespace eng {

class Engine;
class SpriteRenderer;
class UIRect;

// Draws a frame: sprites by sorting order and depth through the main camera, then the UI canvases. The lists
// it sorts are kept from frame to frame, so that a steady frame allocates nothing.
class Renderer2D {
public:
    Renderer2D() { sprites_.reserve(256); }
    void Draw(Engine& engine, SDL_Renderer* renderer);

private:
    void DrawSprites(Engine& engine, SDL_Renderer* renderer);
    void DrawUI(Engine& engine, SDL_Renderer* renderer);
    void ReleaseHidden(Engine& engine);
    unsigned frame_ = 0;
    std::vector<SpriteRenderer*> sprites_;
    struct UIEntry {
        int order;
        std::size_t index;  // keeps the canvas's own order among equals
        UIRect* rect;
    };
    std::vector<UIEntry> ui_;
};

}  // namespace eng
