#include "platform/render/AssetStore.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>

#include "platform/services/AudioSystem.h"
#include "platform/services/Files.h"
#include "platform/runtime/Log.h"

namespace eng {

Texture::~Texture() {
    if (texture) SDL_DestroyTexture(texture);
    if (surface) SDL_FreeSurface(surface);
}

AssetStore::AssetStore(std::string root, AudioSystem& audio) : root_(std::move(root)), audio_(audio) {}

AssetStore::~AssetStore() {
    for (auto& [size, font] : fonts_)
        if (font) TTF_CloseFont(font);
    if (ttfReady_) TTF_Quit();
}

std::string AssetStore::Resolve(const std::string& relative) const {
    if (!relative.empty() && relative[0] == '/') return relative;
    return Files::Join(root_, relative);
}

std::shared_ptr<Texture> AssetStore::LoadTexture(const std::string& path) {
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    auto tex = std::make_shared<Texture>();
    tex->path = path;
    SDL_Surface* loaded = IMG_Load(Resolve(path).c_str());
    if (loaded) {
        tex->surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
    }
    if (tex->surface) {
        tex->width = tex->surface->w;
        tex->height = tex->surface->h;
    } else {
        Debug::LogOnce("missing image " + path + ": it is not drawn");
    }
    textures_[path] = tex;
    return tex;
}

const nlohmann::json& AssetStore::Manifest(const std::string& folder) {
    auto it = manifests_.find(folder);
    if (it != manifests_.end()) return it->second;
    nlohmann::json m = nlohmann::json::object();
    if (auto text = Files::Read(Resolve(Files::Join(folder, "sprites.json")))) {
        try {
            m = nlohmann::json::parse(*text);
        } catch (const nlohmann::json::exception& e) {
            Debug::LogError("sprite manifest in " + folder + " is damaged: " + e.what());
        }
        if (!m.is_object()) m = nlohmann::json::object();
    }
    return manifests_[folder] = m;
}

SpritePtr AssetStore::LoadSprite(const nlohmann::json& ref) {
    std::string key = ref.is_string() ? ref.get<std::string>() : ref.dump();
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return it->second;
    std::string path = ref.is_string() ? ref.get<std::string>() : ref.value("texture", std::string());
    auto sprite = std::make_shared<Sprite>();
    sprite->name = ref.is_string() ? path : key;
    sprite->texture = LoadTexture(path);
    sprite->rect = {0, 0, static_cast<float>(sprite->texture->width), static_cast<float>(sprite->texture->height)};
    std::filesystem::path p(path);
    const auto& manifest = Manifest(p.parent_path().string());
    auto meta = manifest.find(p.filename().string());
    auto readMeta = [&](const nlohmann::json& m) {
        if (!m.is_object()) return;
        if (m.contains("ppu") && m["ppu"].is_number()) sprite->pixelsPerUnit = m["ppu"].get<float>();
        if (m.contains("pivot") && m["pivot"].is_array() && m["pivot"].size() == 2 && m["pivot"][0].is_number() &&
            m["pivot"][1].is_number())
            sprite->pivot = {m["pivot"][0].get<float>(), m["pivot"][1].get<float>()};
        if (m.contains("rect") && m["rect"].is_array() && m["rect"].size() == 4) {
            float r[4];
            for (int i = 0; i < 4; ++i) r[i] = m["rect"][static_cast<size_t>(i)].is_number() ? m["rect"][static_cast<size_t>(i)].get<float>() : 0;
            sprite->rect = {r[0], r[1], r[2], r[3]};
        }
    };
    if (meta != manifest.end()) readMeta(*meta);
    if (!ref.is_string()) readMeta(ref);
    if (!(sprite->pixelsPerUnit > 0)) sprite->pixelsPerUnit = 384;
    sprites_[key] = sprite;
    return sprite;
}

AudioClipPtr AssetStore::LoadClip(const std::string& path) {
    auto it = clips_.find(path);
    if (it != clips_.end()) return it->second;
    auto clip = audio_.Load(Resolve(path));
    clip->path = path;
    return clips_[path] = clip;
}

_TTF_Font* AssetStore::Font(int pixelSize) {
    if (pixelSize < 4) pixelSize = 4;
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    if (!ttfReady_) ttfReady_ = TTF_Init() == 0;
    TTF_Font* font = nullptr;
    if (ttfReady_) {
        for (const char* candidate : {"/usr/share/fonts/truetype/andika/Andika-Bold.ttf",
                                      "/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
            font = TTF_OpenFont(candidate, pixelSize);
            if (font) break;
        }
    }
    if (!font) Debug::LogOnce("no font found: texts are not drawn (install fonts-sil-andika)");
    return fonts_[pixelSize] = font;
}

}  // namespace eng
