#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/render/Assets.h"

struct _TTF_Font;

namespace eng {

class AudioSystem;

// Images, sprites, sounds, fonts and templates by path under the asset folder, each loaded once.
// A missing image or sound is logged once and the game plays on without it.
class AssetStore {
public:
    AssetStore(std::string root, AudioSystem& audio);
    ~AssetStore();
    std::string Resolve(const std::string& relative) const;
    std::shared_ptr<Texture> LoadTexture(const std::string& path);
    // "sprites/x.png", or {"texture": ..., "rect": [x, y, w, h], "pivot": [x, y], "ppu": n}
    SpritePtr LoadSprite(const nlohmann::json& ref);
    AudioClipPtr LoadClip(const std::string& path);
    _TTF_Font* Font(int pixelSize);
    const std::string& Root() const { return root_; }
    std::unordered_map<std::string, TemplatePtr> templates;  // filled by the loader

private:
    const nlohmann::json& Manifest(const std::string& folder);
    std::string root_;
    AudioSystem& audio_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::unordered_map<std::string, SpritePtr> sprites_;
    std::unordered_map<std::string, AudioClipPtr> clips_;
    std::unordered_map<std::string, nlohmann::json> manifests_;
    std::unordered_map<int, _TTF_Font*> fonts_;
    bool ttfReady_ = false;
};

}  // namespace eng
