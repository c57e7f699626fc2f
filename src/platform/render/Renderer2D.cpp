#include "platform/render/Renderer2D.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/render/AssetStore.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UI.h"

namespace eng {
namespace {

SDL_Texture* TextureFor(Texture& t, SDL_Renderer* r) {
    if (!t.surface) return nullptr;
    if (t.texture && t.textureOwner == r) return t.texture;
    if (t.texture) SDL_DestroyTexture(t.texture);
    t.texture = SDL_CreateTextureFromSurface(r, t.surface);
    t.textureOwner = r;
    if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    return t.texture;
}

SDL_Color ToSdl(const Color& c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Four corners (bottom-left, bottom-right, top-left, top-right) in SDL pixels, y down.
void DrawQuad(SDL_Renderer* r, SDL_Texture* tex, const Texture& t, const Rect& src, const SDL_FPoint corners[4],
              const Color& color, bool flipX) {
    float u0 = src.x / static_cast<float>(t.width), u1 = (src.x + src.width) / static_cast<float>(t.width);
    float v0 = src.y / static_cast<float>(t.height), v1 = (src.y + src.height) / static_cast<float>(t.height);
    if (flipX) std::swap(u0, u1);
    SDL_Color c = ToSdl(color);
    SDL_Vertex v[4] = {{corners[0], c, {u0, v1}}, {corners[1], c, {u1, v1}}, {corners[2], c, {u0, v0}},
                       {corners[3], c, {u1, v0}}};
    static const int idx[6] = {0, 1, 2, 2, 1, 3};
    SDL_RenderGeometry(r, tex, v, 4, idx, 6);
}

void DrawSprites(Engine& e, SDL_Renderer* r, Camera* cam) {
    std::vector<SpriteRenderer*> list;
    for (auto* s : e.renderers)
        if (s->IsActiveAndEnabled() && s->sprite && s->sprite->texture && s->sprite->texture->surface &&
            s->color.a > 0)
            list.push_back(s);
    std::stable_sort(list.begin(), list.end(), [](SpriteRenderer* a, SpriteRenderer* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        float za = a->GetGameObject().Position().z, zb = b->GetGameObject().Position().z;
        if (za != zb) return za > zb;
        return a->GetGameObject().Id() < b->GetGameObject().Id();
    });
    float h = static_cast<float>(e.ScreenHeight());
    for (auto* s : list) {
        const Sprite& sp = *s->sprite;
        SDL_Texture* tex = TextureFor(*sp.texture, r);
        if (!tex) continue;
        Vec2 size = sp.WorldSize();
        float x0 = -sp.pivot.x * size.x, y0 = -sp.pivot.y * size.y;
        glm::mat4 m = s->GetGameObject().LocalToWorld();
        SDL_FPoint pts[4];
        int i = 0;
        for (float y : {y0, y0 + size.y})
            for (float x : {x0, x0 + size.x}) {
                Vec3 sc = cam->WorldToScreenPoint(Vec3(m * glm::vec4(x, y, 0, 1)));
                pts[i++] = {sc.x, h - sc.y};
            }
        DrawQuad(r, tex, *sp.texture, sp.rect, pts, s->color, s->flipX);
    }
}

}  // namespace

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
    if (cam) DrawSprites(e, r, cam);

    float h = static_cast<float>(e.ScreenHeight());
    std::vector<std::pair<int, UIRect*>> ui;
    for (auto* rect : e.uiRects) {
        if (!rect->GetGameObject().ActiveInHierarchy()) continue;
        Canvas* canvas = rect->GetCanvas();
        if (!canvas || !canvas->IsActiveAndEnabled()) continue;
        ui.push_back({canvas->sortingOrder, rect});
    }
    std::stable_sort(ui.begin(), ui.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [order, rect] : ui) {
        Rect rc = rect->ScreenRect();
        GameObject& o = rect->GetGameObject();
        if (auto* img = o.GetComponent<UIImage>(); img && img->IsEnabled() && img->color.a > 0) {
            if (img->sprite && img->sprite->texture) {
                if (SDL_Texture* tex = TextureFor(*img->sprite->texture, r)) {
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
    std::string key = t.text + "|" + std::to_string(px) + "|" + std::to_string(ClampToInt<int>(rc.width)) + "|" +
                      std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "|" +
                      std::to_string(reinterpret_cast<uintptr_t>(r));
    if (t.cacheKey_ != key) {
        if (t.cache_) SDL_DestroyTexture(t.cache_);
        t.cache_ = nullptr;
        t.cacheKey_ = key;
        TTF_Font* font = e.GetAssets().Font(px);
        if (!font) return;
        SDL_Color white{c.r, c.g, c.b, 255};
        SDL_Surface* s =
            TTF_RenderUTF8_Blended_Wrapped(font, t.text.c_str(), white, static_cast<Uint32>(std::max(1.0f, rc.width)));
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
    if (t.alignment == "center") x = rc.x + (rc.width - static_cast<float>(t.cacheW_)) / 2;
    else if (t.alignment == "right") x = rc.x + rc.width - static_cast<float>(t.cacheW_);
    float top = h - rc.y - rc.height + (rc.height - static_cast<float>(t.cacheH_)) / 2;
    SDL_FRect dst{x, top, static_cast<float>(t.cacheW_), static_cast<float>(t.cacheH_)};
    SDL_RenderCopyF(r, t.cache_, nullptr, &dst);
}

}  // namespace eng
