#pragma once
#include <memory>
#include <string>

#include "platform/runtime/Math.h"

struct SDL_Texture;
struct SDL_Surface;
struct Mix_Chunk;

namespace eng {

// A decoded image. The surface stays for the off-screen renderer; the texture is made when first drawn.
struct Texture {
    std::string path;
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;
    void* textureOwner = nullptr;  // the renderer the texture belongs to
    int width = 0, height = 0;
    ~Texture();
};

// A rectangle of a texture, with its pivot (0..1 from bottom-left) and pixels per world unit.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;  // pixels, origin top-left of the texture
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 384;
    Vec2 WorldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};
using SpritePtr = std::shared_ptr<Sprite>;

// A sound, decoded once. Its length is known even with no sound device, so is-playing works silently too.
struct AudioClip {
    std::string path;
    Mix_Chunk* chunk = nullptr;
    double length = 0;  // seconds
    ~AudioClip();
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

// An object template (platform/runtime/TemplateAsset.h), instantiated with Engine::Instantiate.
struct TemplateAsset;
using TemplatePtr = std::shared_ptr<const TemplateAsset>;

}  // namespace eng
