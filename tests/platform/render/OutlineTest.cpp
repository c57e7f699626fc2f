#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/render/AssetStore.h"
#include "platform/render/Renderer2D.h"
#include "platform/runtime/Assets.h"

using namespace eng;

namespace {

// A page of two pictures side by side, each 96 × 128: a balloon (a disc with a thin string under it) on the left,
// and on the right whatever the case paints.
struct Page {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 192, 128, 32, SDL_PIXELFORMAT_ABGR8888);
    Page() { SDL_FillRect(s, nullptr, 0); }
    ~Page() { SDL_FreeSurface(s); }
    void Set(int x, int y, Uint8 alpha) {
        static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 200, 40, 40, alpha);
    }
    Uint8 Alpha(int x, int y) const {
        Uint8 r, g, b, a;
        SDL_GetRGBA(static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &r, &g, &b, &a);
        return a;
    }
    void Balloon(int x0) {
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 96; ++x) {
                float dx = static_cast<float>(x) - 48, dy = static_cast<float>(y) - 44;
                if (dx * dx + dy * dy < 38 * 38)
                    Set(x0 + x, y, 255);
                else if (dx * dx + dy * dy < 39 * 39)
                    Set(x0 + x, y, 1);  // the faintest edge still shows
                if (y >= 82 && y < 124 && x >= 47 && x < 49) Set(x0 + x, y, 255);
            }
    }
};

// Is the pixel (x, y) of the sprite's rectangle wholly inside its outline?
bool Inside(const Sprite::Outline& o, int x, int y) {
    for (int b = 0; b + 1 < o.rows; ++b) {
        if (static_cast<float>(y) < o.y[b] || static_cast<float>(y + 1) > o.y[b + 1]) continue;
        for (float at : {static_cast<float>(y), static_cast<float>(y + 1)}) {
            float f = (at - o.y[b]) / (o.y[b + 1] - o.y[b]);
            float l = o.left[b] + (o.left[b + 1] - o.left[b]) * f, r = o.right[b] + (o.right[b + 1] - o.right[b]) * f;
            if (static_cast<float>(x) < l - 1e-3f || static_cast<float>(x + 1) > r + 1e-3f) return false;
        }
        return true;
    }
    return false;
}

// A sprite of the page, with the page's cover made as the renderer makes it on upload (from the page held at
// `scale` full pixels a pixel), and its outline.
Sprite Outlined(const Page& page, Rect rect, std::shared_ptr<Texture> texture = nullptr, SDL_Surface* held = nullptr,
                int scale = 1) {
    if (!texture) {
        texture = std::make_shared<Texture>();
        texture->width = page.s->w;
        texture->height = page.s->h;
        CoverOf(*texture, held ? held : page.s, scale);
    }
    Sprite sprite;
    sprite.texture = std::move(texture);
    sprite.rect = rect;
    MakeOutline(sprite);
    return sprite;
}

float Area(const Sprite::Outline& o) {
    float a = 0;
    for (int b = 1; b < o.rows; ++b)
        a += (o.y[b] - o.y[b - 1]) * (o.right[b] - o.left[b] + o.right[b - 1] - o.left[b - 1]) / 2;
    return a;
}

TEST(OutlineTest, LeavesOutOnlyClearPixelsAndNothingWithinOneOfAShownPixel) {
    struct Case {
        std::string name;
        std::function<void(Page&)> paint;  // the right-hand picture
        bool outlined;                     // whether the left balloon is drawn by its outline
        int scale = 1;                     // full pixels per texel of the page uploaded
    };
    const Case cases[] = {
        {"beside an empty picture", [](Page&) {}, true},
        // A neighbour that reaches the shared edge must not widen the balloon's outline past its own pixels.
        {"beside a full picture",
         [](Page& p) {
             for (int y = 0; y < 128; ++y)
                 for (int x = 96; x < 192; ++x) p.Set(x, y, 255);
         },
         true},
        {"beside another balloon", [](Page& p) { p.Balloon(96); }, true},
        // At half detail the filter reaches a texel, two full pixels, and the faint edge is averaged in.
        {"on a page held at half detail", [](Page& p) { p.Balloon(96); }, true, 2},
        // Edges on cell boundaries leave no slack: the widening alone keeps the texel beyond them drawn.
        {"a cross, edges on cells, at half detail",
         [](Page& p) {
             for (int y = 0; y < 128; ++y)
                 for (int x = 0; x < 96; ++x) {
                     bool bar = (x >= 40 && x < 56 && y >= 8 && y < 120) || (y >= 40 && y < 56 && x >= 8 && x < 88);
                     p.Set(x, y, bar ? 255 : 0);
                 }
         },
         true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        page.Balloon(0);
        c.paint(page);
        SDL_Surface* held = c.scale == 2 ? HalfDetail(page.s) : page.s;
        ASSERT_NE(held, nullptr);
        Sprite balloon = Outlined(page, {0, 0, 96, 128}, nullptr, held, c.scale);
        ASSERT_EQ(balloon.outline.rows > 1, c.outlined);
        EXPECT_LT(Area(balloon.outline), 0.85f * 96 * 128);
        // Filtering reads a texel's neighbours, so every pixel on a texel next to a shown one is drawn too.
        auto shown = [&](int tx, int ty) {
            Uint32 p = static_cast<const Uint32*>(held->pixels)[ty * (held->pitch / 4) + tx];
            return (p & held->format->Amask) != 0;
        };
        const int texelsW = 96 / c.scale, texelsH = 128 / c.scale;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 96; ++x) {
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int sx = x / c.scale + dx, sy = y / c.scale + dy;
                        if (sx >= 0 && sx < texelsW && sy >= 0 && sy < texelsH && shown(sx, sy)) near = true;
                    }
                if (near) {
                    ASSERT_TRUE(Inside(balloon.outline, x, y)) << "pixel " << x << "," << y << " left out";
                }
            }
        if (held != page.s) SDL_FreeSurface(held);
    }
}

TEST(OutlineTest, APictureWithLittleToLeaveOutKeepsItsRectangle) {
    Page page;
    for (int y = 2; y < 126; ++y)
        for (int x = 2; x < 94; ++x) page.Set(x, y, 255);  // a rounded card, nearly all of its rectangle
    Sprite card = Outlined(page, {0, 0, 96, 128});
    EXPECT_EQ(card.outline.rows, 0);
    EXPECT_EQ(card.outline.stamp, card.texture->coverStamp) << "made once, not again every frame";

    // A picture with nothing shown: no strip (a degenerate one would draw nothing anyway).
    EXPECT_EQ(Outlined(page, {96, 0, 96, 128}, card.texture).outline.rows, 0);
}

}  // namespace
