#include "platform/render/Renderer2D.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/render/AssetStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CodeTextures.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIRect.h"
#include "platform/render/UIText.h"
#include "platform/runtime/Engine.h"

namespace eng {

// Where a picture shows anything, by cells, for drawing its sprites without their clear margins: a GPU
// samples and blends every pixel of what it is given, see-through or not. Cells in which some pixel is not
// fully clear are marked.
void CoverOf(Texture& t, SDL_Surface* s, int scale) {
    static unsigned stamps = 0;
    t.cover.clear();
    t.coverColumns = 0;
    t.coverStamp = ++stamps;  // outlines made from the cover before are made again
    constexpr int kCell = Texture::kCoverCell;
    if (!s || SDL_MUSTLOCK(s) || s->format->BytesPerPixel != 4 || s->format->Amask == 0 || scale < 1 ||
        kCell % scale != 0)
        return;
    // Cells stay kCell full pixels wide at any level, so that sprite rectangles index them alike.
    const int cellPixels = kCell / scale;
    int columns = (s->w + cellPixels - 1) / cellPixels, rows = (s->h + cellPixels - 1) / cellPixels;
    t.cover.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    t.coverColumns = columns;
    t.coverScale = scale;
    const Uint32 amask = s->format->Amask;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        std::uint8_t* cells = &t.cover[static_cast<std::size_t>(y / cellPixels) * static_cast<std::size_t>(columns)];
        for (int c = 0; c < columns; ++c) {
            if (cells[c]) continue;
            Uint32 any = 0;
            for (int x = c * cellPixels, end = std::min(s->w, x + cellPixels); x < end; ++x) any |= row[x];
            if (any & amask) cells[c] = 1;
        }
    }
}

// The outline of a sprite from its texture's cover: the rows that show anything, cut into a few bands, each a
// trapezoid whose sides are moved out until no shown pixel, widened by one texel (coverScale full pixels) for
// the filtering's reach, lies outside. Bands are cut evenly; a sprite whose outline would save little keeps its
// rectangle.
void MakeOutline(Sprite& sp) {
    Sprite::Outline& o = sp.outline;
    const Texture& t = *sp.texture;
    o.stamp = t.coverStamp;
    o.rows = 0;
    constexpr int kCell = Texture::kCoverCell;
    int rx = static_cast<int>(std::lround(sp.rect.x)), ry = static_cast<int>(std::lround(sp.rect.y));
    int rw = static_cast<int>(std::lround(sp.rect.width)), rh = static_cast<int>(std::lround(sp.rect.height));
    if (t.cover.empty() || rw < 4 * kCell || rh < 4 * kCell || rx < 0 || ry < 0 || rx + rw > t.width ||
        ry + rh > t.height)
        return;
    int columns = t.coverColumns, cellRows = static_cast<int>(t.cover.size()) / columns, reach = t.coverScale;
    // The first and last shown cell of each cell row under the rectangle, found once: the spans below ask for
    // every pixel row, several times over, and a row of cells serves kCell of them.
    const int c0 = rx / kCell, c1 = (rx + rw - 1) / kCell;
    const int cr0 = std::max(0, (ry - reach) / kCell), cr1 = std::min(cellRows - 1, (ry + rh - 1 + reach) / kCell);
    static std::vector<std::pair<int, int>> shown;  // kept: the main thread's only, grown once
    shown.assign(static_cast<std::size_t>(std::max(0, cr1 - cr0 + 1)), {-1, -1});
    for (int cr = cr0; cr <= cr1; ++cr) {
        const std::uint8_t* cells = &t.cover[static_cast<std::size_t>(cr) * static_cast<std::size_t>(columns)];
        auto& [lo, hi] = shown[static_cast<std::size_t>(cr - cr0)];
        for (int c = c0; c <= c1; ++c)
            if (cells[c]) {
                if (lo < 0) lo = c;
                hi = c;
            }
    }
    // The shown span of a texture row, in rect pixels (right end exclusive), one texel wider each side; or
    // none (left > right).
    auto span = [&](int ty, float& left, float& right) {
        left = 1e9f;
        right = -1e9f;
        for (int cr = std::max(cr0, (ty - reach) / kCell); cr <= std::min(cr1, (ty + reach) / kCell); ++cr) {
            auto [lo, hi] = shown[static_cast<std::size_t>(cr - cr0)];
            if (lo < 0) continue;
            left = std::min(left, static_cast<float>(std::max(rx, lo * kCell - reach) - rx));
            right = std::max(right, static_cast<float>(std::min(rx + rw, (hi + 1) * kCell + reach) - rx));
        }
    };
    float l, r;
    int top = 0, bottom = rh;
    while (top < rh && (span(ry + top, l, r), l > r)) ++top;
    while (bottom > top && (span(ry + bottom - 1, l, r), l > r)) --bottom;
    if (top >= bottom) return;
    constexpr int kBands = Sprite::Outline::kRows - 1;
    float ys[kBands + 1], ls[kBands + 1], rs[kBands + 1];
    for (int b = 0; b <= kBands; ++b) {
        ys[b] = static_cast<float>(top + (bottom - top) * b / kBands);
        // Each band's sides start at its end rows' spans and move out until every row of the band is inside.
        int row = std::clamp(static_cast<int>(ys[b]) - (b == kBands ? 1 : 0), top, bottom - 1);
        span(ry + row, ls[b], rs[b]);
        if (ls[b] > rs[b]) ls[b] = rs[b] = static_cast<float>(rw) / 2;
    }
    const float width = static_cast<float>(rw);
    for (int b = 0; b < kBands; ++b) {
        const float h = ys[b + 1] - ys[b];
        // Every shown span of the band, at the top and bottom of its row (f: 0 at the band's top, 1 at its end).
        auto rows = [&](auto&& visit) {
            for (int y = static_cast<int>(ys[b]); y < static_cast<int>(ys[b + 1]); ++y) {
                span(ry + y, l, r);
                if (l > r) continue;
                for (float at : {static_cast<float>(y), static_cast<float>(y + 1)}) visit((at - ys[b]) / h, l, r);
            }
        };
        float outL = 0, outR = 0;
        rows([&](float f, float sl, float sr) {
            outL = std::max(outL, ls[b] + (ls[b + 1] - ls[b]) * f - sl);
            outR = std::max(outR, sr - (rs[b] + (rs[b + 1] - rs[b]) * f));
        });
        // Moving a shared corner out only widens the band before it, so earlier bands stay covered.
        ls[b] -= outL;
        ls[b + 1] -= outL;
        rs[b] += outR;
        rs[b + 1] += outR;
        // The strip stays inside the rectangle: a corner pushed past its side is held on it, and the band's other
        // corner goes out instead, as far as the band's rows need (which again only widens a neighbouring band).
        if (ls[b] < 0 || ls[b + 1] < 0) {
            const bool topHeld = ls[b] < 0;
            ls[b] = std::max(0.0f, ls[b]);
            ls[b + 1] = std::max(0.0f, ls[b + 1]);
            rows([&](float f, float sl, float) {
                if (topHeld && f > 0)
                    ls[b + 1] = std::min(ls[b + 1], ls[b] + (sl - ls[b]) / f);
                else if (!topHeld && f < 1)
                    ls[b] = std::min(ls[b], (sl - ls[b + 1] * f) / (1 - f));
            });
        }
        if (rs[b] > width || rs[b + 1] > width) {
            const bool topHeld = rs[b] > width;
            rs[b] = std::min(width, rs[b]);
            rs[b + 1] = std::min(width, rs[b + 1]);
            rows([&](float f, float, float sr) {
                if (topHeld && f > 0)
                    rs[b + 1] = std::max(rs[b + 1], rs[b] + (sr - rs[b]) / f);
                else if (!topHeld && f < 1)
                    rs[b] = std::max(rs[b], (sr - rs[b + 1] * f) / (1 - f));
            });
        }
    }
    float area = 0;
    for (int b = 0; b <= kBands; ++b) {
        ls[b] = std::max(0.0f, ls[b]);  // within a rounding of where they are
        rs[b] = std::min(width, rs[b]);
        if (b > 0) area += (ys[b] - ys[b - 1]) * ((rs[b] - ls[b]) + (rs[b - 1] - ls[b - 1])) / 2;
    }
    // Drawing the outline costs a few more triangles than the rectangle; it pays when it leaves out enough.
    if (area > 0.85f * static_cast<float>(rw) * static_cast<float>(rh)) return;
    for (int b = 0; b <= kBands; ++b) {
        o.y[b] = ys[b];
        o.left[b] = ls[b];
        o.right[b] = rs[b];
    }
    o.rows = kBands + 1;
}

int DetailFor(bool software, int outputWidth, int outputHeight) {
    // The art is made for the layout at up to twice its size there, so a GPU drawing to at most half the layout
    // samples every picture at four times or more minification: half the texels give the same look for a
    // quarter of the memory traffic, upload and memory. The software renderer (screenshots) keeps every pixel.
    if (software || outputWidth <= 0 || outputHeight <= 0) return 1;
    return 2 * outputWidth <= kLayoutWidth && 2 * outputHeight <= kLayoutHeight ? 2 : 1;
}

namespace {

// The texture of a picture for this renderer, made from its pixels the first time it is drawn; the pixels are
// then let go, as the texture holds its own copy.
SDL_Texture* TextureFor(Texture& t, SDL_Renderer* r, bool cover, int detail) {
    if (t.texture && t.textureOwner == r && t.textureScale == t.ScaleFor(detail)) return t.texture;
    if (t.texture) {
        SDL_DestroyTexture(t.texture);
        t.texture = nullptr;
    }
    SDL_Surface* pixels = AssetStore::Pixels(t, detail);
    if (!pixels) return nullptr;
    t.texture = SDL_CreateTextureFromSurface(r, pixels);
    t.textureOwner = r;
    if (!t.texture) return nullptr;
    t.textureScale = t.pixelScale;
    t.textureWidth = pixels->w;
    t.textureHeight = pixels->h;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetSurfaceBlendMode(pixels, &mode);
    t.opaque = mode == SDL_BLENDMODE_NONE;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    CoverOf(t, cover && !t.opaque ? pixels : nullptr, t.textureScale);
    if (!t.file.empty()) {
        SDL_FreeSurface(t.surface);
        t.surface = nullptr;
    }
    return t.texture;
}

// A picture that this renderer has no texture of yet starts decoding now, beside the others of the frame.
void WarmUpFor(AssetStore& assets, Texture& t, SDL_Renderer* r) {
    if (!(t.texture && t.textureOwner == r && t.textureScale == t.ScaleFor(assets.Detail()))) assets.WarmUp(t);
}

// What texture coordinates divide by: the made texture's size in full pixels (a texture held at less detail
// has fewer texels than its file has pixels, and sprite rectangles are in those pixels).
SDL_FPoint TexelSpan(const Texture& t) {
    return {static_cast<float>(t.textureWidth * t.textureScale), static_cast<float>(t.textureHeight * t.textureScale)};
}

SDL_Color ToSdl(const Color& c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

void Tint(SDL_Texture* tex, SDL_Color c) {
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
}

// A sprite's outline through the corners of its rectangle, as one strip of triangles.
void DrawOutline(SDL_Renderer* r, SDL_Texture* tex, const Texture& t, const Rect& src, const Sprite::Outline& o,
                 const SDL_FPoint corners[4], SDL_Color c, bool flipX) {
    SDL_Vertex v[2 * Sprite::Outline::kRows];
    const SDL_FPoint &bl = corners[0], &tl = corners[2], &tr = corners[3];
    const SDL_FPoint span = TexelSpan(t);
    const float tw = span.x, th = span.y;
    for (int i = 0; i < o.rows; ++i)
        for (int side = 0; side < 2; ++side) {
            float x = side ? o.right[i] : o.left[i], fx = x / src.width, fy = o.y[i] / src.height;
            if (flipX) fx = 1 - fx;
            v[2 * i + side] = {
                {tl.x + fx * (tr.x - tl.x) + fy * (bl.x - tl.x), tl.y + fx * (tr.y - tl.y) + fy * (bl.y - tl.y)},
                c,
                {(src.x + x) / tw, (src.y + o.y[i]) / th}};
        }
    static const int idx[6 * (Sprite::Outline::kRows - 1)] = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5,
                                                              4, 5, 6, 6, 5, 7, 6, 7, 8, 8, 7, 9};
    Tint(tex, {255, 255, 255, 255});
    SDL_RenderGeometry(r, tex, v, 2 * o.rows, idx, 6 * (o.rows - 1));
}

// Four corners (bottom-left, bottom-right, top-left, top-right) in SDL pixels, y down. A rectangle, turned
// or not, is drawn as a rotated copy: on every renderer that is the cheapest way to draw a sprite. Only a
// sheared one (a turned parent scaled unevenly) needs the general triangles, and a texture held at less detail:
// a copy's source is whole texels, and a sprite's rectangle (in full pixels) need not be.
void DrawQuad(SDL_Renderer* r, SDL_Texture* tex, const Texture& t, const Rect& src, const SDL_FPoint corners[4],
              const Color& color, bool flipX, const Sprite::Outline* outline = nullptr) {
    SDL_Color c = ToSdl(color);
    SDL_SetTextureBlendMode(tex, t.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (outline && outline->rows > 1) {
        // The strip's corners lie on the rectangle's sides, so a sheared rectangle is drawn right as well.
        DrawOutline(r, tex, t, src, *outline, corners, c, flipX);
        return;
    }
    float ax = corners[1].x - corners[0].x, ay = corners[1].y - corners[0].y;  // along the bottom edge
    float bx = corners[2].x - corners[0].x, by = corners[2].y - corners[0].y;  // up the left edge
    float w = std::sqrt(ax * ax + ay * ay), h = std::sqrt(bx * bx + by * by);
    if (w < 1e-4f || h < 1e-4f) return;
    if (t.textureScale == 1 && std::fabs(ax * bx + ay * by) <= 1e-3f * w * h) {
        float cx = (corners[0].x + corners[3].x) / 2, cy = (corners[0].y + corners[3].y) / 2;
        SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
        SDL_Rect from{static_cast<int>(std::lround(src.x)), static_cast<int>(std::lround(src.y)),
                      static_cast<int>(std::lround(src.width)), static_cast<int>(std::lround(src.height))};
        double angle = std::atan2(ay, ax) * 180.0 / 3.14159265358979323846;
        int flip = flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
        if (ax * by - ay * bx > 0) flip ^= SDL_FLIP_VERTICAL;  // "up" points down the screen: a mirrored sprite
        Tint(tex, c);
        if (angle == 0 && flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(r, tex, &from, &dst);
        else
            SDL_RenderCopyExF(r, tex, &from, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    const SDL_FPoint span = TexelSpan(t);
    const float tw = span.x, th = span.y;
    float u0 = src.x / tw, u1 = (src.x + src.width) / tw;
    float v0 = src.y / th, v1 = (src.y + src.height) / th;
    if (flipX) std::swap(u0, u1);
    Tint(tex, {255, 255, 255, 255});
    SDL_Vertex v[4] = {
        {corners[0], c, {u0, v1}}, {corners[1], c, {u1, v1}}, {corners[2], c, {u0, v0}}, {corners[3], c, {u1, v0}}};
    static const int idx[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(r, tex, v, 4, idx, 6);
}

// Where a sprite's corners land on the screen, in the order DrawQuad takes them.
void Corners(const Camera& cam, const SpriteRenderer& s, float screenHeight, SDL_FPoint pts[4]) {
    const Sprite& sp = *s.sprite;
    Vec2 size = sp.WorldSize();
    float x0 = -sp.pivot.x * size.x, y0 = -sp.pivot.y * size.y;
    glm::mat4 m = s.GetGameObject().LocalToWorld();
    int i = 0;
    for (float y : {y0, y0 + size.y})
        for (float x : {x0, x0 + size.x}) {
            Vec3 sc = cam.WorldToScreenPoint(Vec3(m * glm::vec4(x, y, 0, 1)));
            pts[i++] = {sc.x, screenHeight - sc.y};
        }
}

}  // namespace

void Renderer2D::DrawSprites(Engine& e, SDL_Renderer* r) {
    Camera* cam = e.MainCamera();
    if (!cam) return;
    auto& list = sprites_;
    list.clear();
    for (auto* s : SpriteRenderer::All())
        if (s->IsActiveAndEnabled() && s->sprite && s->sprite->texture && s->sprite->texture->Drawable() &&
            s->color.a > 0) {
            list.push_back(s);
            WarmUpFor(e.GetAssets(), *s->sprite->texture, r);
        }
    // The object id settles every tie, so the order is total and an unstable sort gives the stable result.
    std::sort(list.begin(), list.end(), [](SpriteRenderer* a, SpriteRenderer* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        float za = a->GetGameObject().Position().z, zb = b->GetGameObject().Position().z;
        if (za != zb) return za > zb;
        return a->GetGameObject().Id() < b->GetGameObject().Id();
    });
    float h = static_cast<float>(e.ScreenHeight());
    bool trim = trims_;
    for (auto* s : list) {
        Sprite& sp = *s->sprite;
        SDL_Texture* tex = TextureFor(*sp.texture, r, trim, detail_);
        if (!tex) continue;
        if (trim && sp.outline.stamp != sp.texture->coverStamp) MakeOutline(sp);
        SDL_FPoint pts[4];
        Corners(*cam, *s, h, pts);
        DrawQuad(r, tex, *sp.texture, sp.rect, pts, s->color, s->flipX, trim ? &sp.outline : nullptr);
    }
}

// Draws a text into its rectangle, rendering it again only when what it shows has changed.
struct TextDraw {
    static void Run(Engine& e, SDL_Renderer* r, UIText& t, const Rect& rc, float scale);
};

void Renderer2D::Draw(Engine& e, SDL_Renderer* r) {
    Camera* cam = e.MainCamera();
    Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
    SDL_Color c = ToSdl(bg);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
    SDL_RenderClear(r);
    ReleaseHidden(e);
    // Leaving out a sprite's clear margins pays on a renderer that samples and blends every pixel of a
    // triangle (a GPU, or a software GPU such as llvmpipe); the software renderer copies rectangles fastest.
    SDL_RendererInfo info{};
    const bool gpu = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    trims_ = trimMargins && gpu;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(r, &ow, &oh) != 0) ow = oh = 0;
    detail_ = detail ? detail : DetailFor(!gpu, ow, oh);
    // A change of level (a resize, full screen) remakes the textures of the other level in the frame's draws;
    // their decodes start beside one another as the draw lists are gathered.
    e.GetAssets().SetDetail(detail_);
    DrawSprites(e, r);
    DrawUI(e, r);
}

namespace {

// FNV-1a over the bytes of what a frame shows.
class FrameHash {
public:
    template <class T>
    void Add(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
    void Text(const std::string& s) {
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    void Picture(const SpritePtr& sprite) {
        const Texture* t = sprite ? sprite->texture.get() : nullptr;
        Add(t ? t->serial : 0);
        if (!t) return;
        Add(t->Drawable());
        // A picture decoded on the worker changes the frame when its pixels land, whoever looks at it.
        Add(PictureStillArriving(*t));
        Add(sprite->rect);
    }
    std::uint64_t Value() const { return h_; }

private:
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= b[i];
            h_ *= 1099511628211ull;
        }
    }
    std::uint64_t h_ = 14695981039346656037ull;
};

}  // namespace

std::uint64_t Renderer2D::Digest(Engine& e, SDL_Renderer* r) const {
    FrameHash hash;
    // What Draw chooses by the renderer and its output (a resize changes the level of detail, say).
    SDL_RendererInfo info{};
    const bool gpu = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(r, &ow, &oh) != 0) ow = oh = 0;
    hash.Add(gpu);
    hash.Add(ow);
    hash.Add(oh);
    hash.Add(trimMargins);
    hash.Add(detail);
    const int sh = e.ScreenHeight();
    hash.Add(e.ScreenWidth());
    hash.Add(sh);
    Camera* cam = e.MainCamera();
    hash.Add(cam ? cam->GetGameObject().Id() : 0);
    if (cam) hash.Add(cam->backgroundColor);
    // Every sprite that may be drawn, in the list's order: with its sorting keys and its object's id this
    // gives the order the frame sorts them in, and its corners on the screen take in the camera as well.
    for (auto* s : SpriteRenderer::All()) {
        if (!s->IsActiveAndEnabled() || !s->sprite || !s->sprite->texture) continue;
        hash.Add(s->GetGameObject().Id());
        hash.Picture(s->sprite);
        hash.Add(s->color);
        hash.Add(s->sortingOrder);
        hash.Add(s->flipX);
        hash.Add(s->GetGameObject().Position().z);
        if (!cam) continue;
        SDL_FPoint pts[4];
        Corners(*cam, *s, static_cast<float>(sh), pts);
        hash.Add(pts);
    }
    for (auto* rect : UIRect::All()) {
        GameObject& o = rect->GetGameObject();
        if (!o.ActiveInHierarchy()) continue;
        Canvas* canvas = rect->GetCanvas();
        if (!canvas || !canvas->IsActiveAndEnabled()) continue;
        hash.Add(o.Id());
        hash.Add(canvas->sortingOrder);
        Rect rc = rect->ScreenRect();
        hash.Add(rc);
        if (auto* img = o.GetComponent<UIImage>(); img && img->IsEnabled()) {
            hash.Picture(img->sprite);
            hash.Add(img->color);
            if (img->sprite && img->sprite->texture) hash.Add(img->DrawRect(rc));
        }
        if (auto* text = o.GetComponent<UIText>(); text && text->IsEnabled()) {
            hash.Text(text->text);
            hash.Add(text->fontSize * canvas->ScaleFactor());
            hash.Add(text->color);
            hash.Text(text->alignment);
        }
    }
    return hash.Value();
}

// Pictures nothing shows any more (a card tapped away, a board closed, a guess of the decode ahead that the first
// frame did not need) are let go before this frame's textures are made, so that the two are never held at once.
// Hidden by a zero alpha counts as shown: a fade must not decode again.
void Renderer2D::ReleaseHidden(Engine& e) {
    if (++frame_ == 0) frame_ = 1;  // 0 is "never shown"
    for (auto* s : SpriteRenderer::All())
        if (s->IsActiveAndEnabled() && s->sprite && s->sprite->texture) s->sprite->texture->shownStamp = frame_;
    for (auto* rect : UIRect::All()) {
        if (!rect->GetGameObject().ActiveInHierarchy()) continue;
        Canvas* canvas = rect->GetCanvas();
        if (!canvas || !canvas->IsActiveAndEnabled()) continue;
        if (auto* img = rect->GetGameObject().GetComponent<UIImage>();
            img && img->IsEnabled() && img->sprite && img->sprite->texture)
            img->sprite->texture->shownStamp = frame_;
    }
    e.GetAssets().ReleaseNotShown(frame_);
}

void Renderer2D::DrawUI(Engine& e, SDL_Renderer* r) {
    float h = static_cast<float>(e.ScreenHeight());
    auto& ui = ui_;
    ui.clear();
    for (auto* rect : UIRect::All()) {
        if (!rect->GetGameObject().ActiveInHierarchy()) continue;
        Canvas* canvas = rect->GetCanvas();
        if (!canvas || !canvas->IsActiveAndEnabled()) continue;
        ui.push_back({canvas->sortingOrder, ui.size(), rect});
        if (auto* img = rect->GetGameObject().GetComponent<UIImage>(); img && img->sprite && img->sprite->texture)
            WarmUpFor(e.GetAssets(), *img->sprite->texture, r);
    }
    std::sort(ui.begin(), ui.end(), [](const UIEntry& a, const UIEntry& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
    for (auto& entry : ui) {
        UIRect* rect = entry.rect;
        Rect rc = rect->ScreenRect();
        GameObject& o = rect->GetGameObject();
        if (auto* img = o.GetComponent<UIImage>(); img && img->IsEnabled() && img->color.a > 0) {
            if (img->sprite && img->sprite->texture) {
                if (SDL_Texture* tex = TextureFor(*img->sprite->texture, r, trims_, detail_)) {
                    Rect d = img->DrawRect(rc);
                    SDL_FPoint pts[4] = {{d.x, h - d.y},
                                         {d.x + d.width, h - d.y},
                                         {d.x, h - d.y - d.height},
                                         {d.x + d.width, h - d.y - d.height}};
                    DrawQuad(r, tex, *img->sprite->texture, img->sprite->rect, pts, img->color, false);
                }
            } else {
                SDL_Color ic = ToSdl(img->color);
                SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(r, ic.r, ic.g, ic.b, ic.a);
                SDL_FRect fr{rc.x, h - rc.y - rc.height, rc.width, rc.height};
                SDL_RenderFillRectF(r, &fr);
            }
        }
        if (auto* text = o.GetComponent<UIText>(); text && text->IsEnabled() && !text->text.empty()) {
            Canvas* canvas = rect->GetCanvas();
            TextDraw::Run(e, r, *text, rc, canvas ? canvas->ScaleFactor() : 1.0f);
        }
    }
}

void TextDraw::Run(Engine& e, SDL_Renderer* r, UIText& t, const Rect& rc, float scale) {
    int px = std::max(4, ClampToInt<int>(std::round(t.fontSize * scale)));
    SDL_Color c = ToSdl(t.color);
    // What the cached texture shows; compared field by field, so that an unchanged text costs no allocation.
    int width = ClampToInt<int>(rc.width);
    bool same = t.cacheKey_ == t.text && t.cachePx_ == px && t.cacheWidth_ == width &&
                t.cacheColor_ == (Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b) && t.cacheOwner_ == r;
    if (!same) {
        if (t.cache_) SDL_DestroyTexture(t.cache_);
        t.cache_ = nullptr;
        t.cacheKey_ = t.text;
        t.cachePx_ = px;
        t.cacheWidth_ = width;
        t.cacheColor_ = Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
        t.cacheOwner_ = r;
        TTF_Font* font = e.GetAssets().Font(px);
        if (!font) return;
        SDL_Color white{c.r, c.g, c.b, 255};
        SDL_Surface* s = FontLibrary::Get()->RenderUTF8_Blended_Wrapped(font, t.text.c_str(), white,
                                                                        static_cast<Uint32>(std::max(1.0f, rc.width)));
        if (!s) return;
        t.cache_ = SDL_CreateTextureFromSurface(r, s);
        t.cacheW_ = s->w;
        t.cacheH_ = s->h;
        SDL_FreeSurface(s);
        if (t.cache_) SDL_SetTextureBlendMode(t.cache_, SDL_BLENDMODE_BLEND);
    }
    if (!t.cache_) return;
    SDL_SetTextureAlphaMod(t.cache_, c.a);
    float h = static_cast<float>(e.ScreenHeight());
    float x = rc.x;
    if (t.alignment == "center")
        x = rc.x + (rc.width - static_cast<float>(t.cacheW_)) / 2;
    else if (t.alignment == "right")
        x = rc.x + rc.width - static_cast<float>(t.cacheW_);
    float top = h - rc.y - rc.height + (rc.height - static_cast<float>(t.cacheH_)) / 2;
    SDL_FRect dst{x, top, static_cast<float>(t.cacheW_), static_cast<float>(t.cacheH_)};
    SDL_RenderCopyF(r, t.cache_, nullptr, &dst);
}

}  // namespace eng
