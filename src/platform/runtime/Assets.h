#pragma once
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Math.h"

struct SDL_Texture;
struct SDL_Surface;
struct Mix_Chunk;

namespace eng {

// An image, decoded when it is first drawn or warmed up (on a worker thread), not when a file names it. Once
// the renderer has made its texture the decoded copy is dropped, to be decoded again from the file should
// another renderer ask; pixels made by code (no file) keep their surface, as nothing could bring them back.
struct Texture {
    std::string path;  // as named in the asset folder, for messages
    std::string file;  // where the pixels come from; empty for pixels made by code
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;
    void* textureOwner = nullptr;  // the renderer the texture belongs to
    int width = 0, height = 0;     // of the picture in its file: sprite rectangles are in these pixels
    // Pictures from files may be held at less detail (on a small screen a GPU would only sample them down):
    // full pixels per held pixel, one for the surface or the decode under way, one for the texture made.
    // Texture coordinates divide by the texture's size in full pixels (textureWidth × textureScale).
    int pixelScale = 1;
    int textureScale = 1;
    int textureWidth = 0, textureHeight = 0;  // texels
    // The detail a picture is held at when the renderer wants `detail`: pictures made by code have no file
    // to bring the full pixels back from, so they are never reduced.
    int ScaleFor(int detail) const { return file.empty() ? 1 : detail; }
    bool missing = false;                // no file or no picture in it: nothing is drawn
    bool opaque = false;                 // every pixel fully covers: drawn without blending when not faded
    std::future<SDL_Surface*> decoding;  // a warm-up under way
    // A picture from outside whose pixels are still being decoded on the worker (CodeTextures.h): not drawn,
    // and never waited for, until they are there. Why it was refused, once it was.
    std::shared_ptr<struct PictureArrival> arriving;
    std::string refusal;
    // Pixels that were shown (or guessed to be, by a decode ahead) and are not shown in a later frame are let go;
    // what was warmed up for the scene is kept, as it is coming.
    bool releasable = false;
    bool pinned = false;
    unsigned shownStamp = 0;  // the last drawn frame that showed it
    // Where the picture shows anything, by cells of kCoverCell² pixels (one byte each, non-zero: some pixel
    // is not fully clear); kept by the renderer from the pixels it uploads, so that a sprite can be drawn
    // without its clear margins. Empty: not known (every sprite of it is drawn as its whole rectangle).
    static constexpr int kCoverCell = 8;
    std::vector<std::uint8_t> cover;
    int coverColumns = 0;
    int coverScale = 1;       // full pixels per pixel of what the cover was made from (cells stay in full pixels)
    unsigned coverStamp = 0;  // changes whenever cover is made again
    bool Drawable() const { return !missing && (texture || surface || !file.empty() || decoding.valid() || arriving); }
    // Never the same for two pictures, as an address may be once the first is gone: a frame that shows another
    // picture in the same place is a changed frame.
    const std::uint64_t serial = NextSerial();
    static std::uint64_t NextSerial();
    ~Texture();
};

// A rectangle of a texture, with its pivot (0..1 from bottom-left) and pixels per world unit.
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;  // pixels, origin top-left of the texture
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 384;
    Vec2 size{0, 0};  // world units when the picture is stretched (a small gradient); zero: rect / pixelsPerUnit
    // The part of the rectangle that shows anything, as a strip of trapezoids between rows (rect pixels, y down
    // from its top; left and right edge at each row), made by the renderer from the texture's cover.
    struct Outline {
        static constexpr int kRows = 5;
        int rows = 0;  // 0: the whole rectangle
        float y[kRows], left[kRows], right[kRows];
        unsigned stamp = 0;  // the texture's coverStamp it was made from; 0: not made yet
    };
    Outline outline;
    Vec2 WorldSize() const {
        return size.x > 0 && size.y > 0 ? size : Vec2{rect.width / pixelsPerUnit, rect.height / pixelsPerUnit};
    }
};
using SpritePtr = std::shared_ptr<Sprite>;

// A sound, decoded once, on the sound system's worker thread (chunk is null until then). Its length is read
// from the file at once, even with no sound device, so is-playing works silently and before the decode too.
struct AudioClip : std::enable_shared_from_this<AudioClip> {
    std::string path;
    std::string file;  // where it is decoded from
    std::atomic<Mix_Chunk*> chunk{nullptr};
    double length = 0;  // seconds
    ~AudioClip();
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

// An object template (platform/runtime/TemplateAsset.h), instantiated with Engine::Instantiate.
struct TemplateAsset;
using TemplatePtr = std::shared_ptr<const TemplateAsset>;

}  // namespace eng
