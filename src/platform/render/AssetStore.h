#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Assets.h"

struct _TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name, declared to keep its header out
struct SDL_Surface;

namespace eng {

class AudioSystem;
struct FontLibrary;

// The picture at half the detail: a 2 × 2 box average (a new surface, the caller frees both).
SDL_Surface* HalfDetail(SDL_Surface* full);

// Images, sprites, sounds, fonts and templates by path under the asset folder, each loaded once.
// A missing image or sound is logged once and the game plays on without it.
class AssetStore {
public:
    AssetStore(std::string root, AudioSystem& audio);
    ~AssetStore();
    std::string Resolve(const std::string& relative) const;
    // Starts decoding, on worker threads, the pictures that the active objects of a scene file show, before
    // any store exists (while the window opens); the store that names them first takes the decodes over, and
    // what no scene named is dropped at the first scene load.
    // `detail` is the guess of the level the renderer will want (see SetDetail); a wrong one costs time only.
    static void DecodeAhead(const std::string& root, const std::string& scene, int detail = 1);
    // Names a picture; its pixels are decoded later, by Pixels or WarmUp (its size is read from the file now).
    std::shared_ptr<Texture> LoadTexture(const std::string& path);
    // The decoded pixels at the level `detail` (Texture::ScaleFor), decoding them now (or waiting for their
    // warm-up) when they are not there; finer pixels are reduced, coarser ones decoded again.
    static SDL_Surface* Pixels(Texture& texture, int detail = 1);
    // The level of detail pictures from files are decoded at from now on: 1 full, 2 half (each side). The
    // renderer sets it every frame from its output.
    void SetDetail(int detail);
    int Detail() const { return detail_; }
    // Starts decoding on a worker thread at the level set, so that the frame that first draws it need not wait
    // as long; a texture made at the other level is remade from that decode.
    void WarmUp(Texture& texture);
    // What a scene lists to warm up is held through the next ReleaseUnused, which comes as that scene loads.
    void WarmUp(const std::shared_ptr<Texture>& texture);
    void WarmUp(const nlohmann::json& ref);  // a sprite reference, as LoadSprite takes
    // Held for the scene as WarmUp holds it, but only from the next StartAnnounced, which decodes it: until then
    // pixels decoded ahead and not shown are let go as any others.
    void Announce(const std::shared_ptr<Texture>& texture);
    void StartAnnounced();
    // Drops the pixels of every picture that nothing holds a sprite of any more (a scene that is gone).
    void ReleaseUnused();
    // Drops the pixels of every picture that was shown before (or decoded ahead) but not in the drawn frame
    // `stamp` (Texture::shownStamp), unless it was warmed up for the scene; it is decoded again when shown.
    void ReleaseNotShown(unsigned stamp);
    // "sprites/x.png", or {"texture": ..., "rect": [x, y, w, h], "pivot": [x, y], "ppu": n}
    SpritePtr LoadSprite(const nlohmann::json& ref);
    AudioClipPtr LoadClip(const std::string& path);
    _TTF_Font* Font(int pixelSize);
    const std::string& Root() const { return root_; }
    // Decoded pictures held now, as surfaces or textures, and their bytes (4 a pixel for each copy).
    struct PixelStats {
        int images = 0;
        double bytes = 0;
    };
    PixelStats DecodedPixels() const;
    std::unordered_map<std::string, TemplatePtr> templates;  // filled by the loader

private:
    const nlohmann::json& Manifest(const std::string& folder);
    long SpritesOf(const Texture& texture) const;
    void Hold(const std::shared_ptr<Texture>& texture);
    std::vector<std::shared_ptr<Texture>> warmed_;
    int detail_ = 1;
    bool announced_ = false;   // something in warmed_ waits for StartAnnounced
    size_t texturesMade_ = 0;  // seen by the last ReleaseNotShown
    // Decodes of pictures let go while still under way: freed once done, never waited for in a frame.
    std::vector<std::future<SDL_Surface*>> dropLater_;
    void FreeFinishedDrops(bool wait);
    std::string root_;
    AudioSystem& audio_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::unordered_map<std::string, SpritePtr> sprites_;
    std::unordered_map<std::string, AudioClipPtr> clips_;
    std::unordered_map<std::string, nlohmann::json> manifests_;
    std::unordered_map<int, _TTF_Font*> fonts_;
    const FontLibrary* ttf_ = nullptr;  // loaded and started
    bool ttfTried_ = false;
};

}  // namespace eng
