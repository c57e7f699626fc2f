#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Engine;
class SpriteRenderer;
class UIRect;
struct Sprite;
struct Texture;

// Where a picture shows anything (Texture::cover), from its pixels held at `scale` full pixels each (none:
// not known); and a sprite's outline from that.
void CoverOf(Texture& texture, SDL_Surface* pixels, int scale = 1);
void MakeOutline(Sprite& sprite);

// The screen the pictures are made for; they are at most twice their size there.
constexpr int kLayoutWidth = 1080, kLayoutHeight = 1920;
// The level of detail pictures from files are held at for an output of this size (AssetStore::SetDetail).
int DetailFor(bool software, int outputWidth, int outputHeight);

// Draws a frame: sprites by sorting order and depth through the main camera, then the UI canvases. The lists
// it sorts are kept from frame to frame, so that a steady frame allocates nothing.
class Renderer2D {
public:
    Renderer2D() { sprites_.reserve(256); }
    void Draw(Engine& engine, SDL_Renderer* renderer);
    // What Draw would put on the screen now, as a number: two frames with the same digest look the same, so the
    // second need not be drawn. It takes in more than is drawn (hidden sprites' places, say), never less.
    std::uint64_t Digest(Engine& engine, SDL_Renderer* renderer) const;
    // On a GPU, sprites are drawn without their clear margins (their outline); off draws whole rectangles,
    // for comparing the two.
    bool trimMargins = true;
    // The level of detail of pictures from files: 0 chooses it by the output (DetailFor), 1 or 2 is forced.
    int detail = 0;

private:
    void DrawSprites(Engine& engine, SDL_Renderer* renderer);
    void DrawUI(Engine& engine, SDL_Renderer* renderer);
    void ReleaseHidden(Engine& engine);
    unsigned frame_ = 0;
    bool trims_ = false;  // sprites are drawn without their clear margins (see Draw)
    int detail_ = 1;      // the level of detail of this frame's pictures (see Draw)
    std::vector<SpriteRenderer*> sprites_;
    struct UIEntry {
        int order;
        std::size_t index;  // keeps the canvas's own order among equals
        UIRect* rect;
    };
    std::vector<UIEntry> ui_;
};

}  // namespace eng
