#include "platform/render/AssetStore.h"

#include <SDL.h>
#include <SDL_image.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/render/CodeTextures.h"
#include "platform/render/DecodeWorkers.h"
#include "platform/render/FontLibrary.h"
#include "platform/runtime/Log.h"
#include "platform/services/AudioSystem.h"
#include "platform/services/Files.h"

namespace eng {

namespace {

// Pictures are blocks of megabytes, freed as soon as nothing shows them. glibc hands such a block back to the
// system only while it is above its mapping threshold, and it raises that threshold to the size of each big
// block freed: after the first picture's free, the next pictures would stay in the heap once freed. A fixed
// threshold keeps each picture in a mapping of its own, given back when it goes.
void KeepPicturesInTheirOwnMappings() {
#if defined(__GLIBC__)
    static const bool set = mallopt(M_MMAP_THRESHOLD, 1 << 20) != 0;
    (void)set;
#endif
}

// Pixels that cover all they are drawn over (a gradient, a photo) need no blending, which is most of the cost
// of a full-screen picture on a renderer that blends in software: their surface says so by its blend mode.
void MarkOpaque(SDL_Surface* s) {
    if (SDL_MUSTLOCK(s) || s->format->format != SDL_PIXELFORMAT_ABGR8888) return;
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & s->format->Amask) != s->format->Amask) return;
    }
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
}

SDL_Surface* DecodeFile(const char* file) {
    SDL_Surface* loaded = IMG_Load(file);
    if (!loaded) return nullptr;
    SDL_Surface* out = loaded;
    // An RGBA PNG comes in the wanted layout already; converting it would only hold a second copy for a while.
    if (loaded->format->format != SDL_PIXELFORMAT_ABGR8888) {
        out = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
    }
    if (out) MarkOpaque(out);
    return out;
}

SDL_Surface* Decode(const std::string& file) {
    return DecodeFile(file.c_str());
}

// A PNG's size from its header, without decoding it.
bool PngSize(const std::string& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    auto be = [&](int at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; };
    w = be(16);
    h = be(20);
    return w > 0 && h > 0;
}

// The art script also draws each picture at half size, into "half/" beside it. That one is read when it is
// the full picture's size halved (rounded up), which the sprite rectangles rely on: a quarter of the pixels to
// decode and nothing to reduce.
SDL_Surface* DecodeDrawnAtHalf(const char* file) {
    std::string full(file);
    const size_t name = full.find_last_of('/') + 1;  // 0 when there is no folder part
    std::string half = full.substr(0, name) + "half/" + full.substr(name);
    int w = 0, h = 0, hw = 0, hh = 0;
    if (!PngSize(full, w, h) || !PngSize(half, hw, hh) || hw != (w + 1) / 2 || hh != (h + 1) / 2) return nullptr;
    return DecodeFile(half.c_str());
}

// Decoded and reduced on the worker, so that the main thread uploads a quarter of the pixels.
SDL_Surface* DecodeFileHalf(const char* file) {
    if (SDL_Surface* drawn = DecodeDrawnAtHalf(file)) return drawn;
    SDL_Surface* full = DecodeFile(file);
    if (!full) return nullptr;
    SDL_Surface* half = HalfDetail(full);
    SDL_FreeSurface(full);
    return half;
}

DecodeWorkers::DecodeFn DecodeAt(int scale) {
    return scale == 2 ? DecodeFileHalf : DecodeFile;
}

SDL_Surface* DecodeAtScale(const std::string& file, int scale) {
    return DecodeAt(scale)(file.c_str());
}

// Decodes begun by DecodeAhead, by file, until a store names the file (all on the main thread).
struct AheadDecode {
    std::future<SDL_Surface*> decoding;
    int scale = 1;
};
std::unordered_map<std::string, AheadDecode>& Ahead() {
    static std::unordered_map<std::string, AheadDecode> ahead;
    return ahead;
}

// Lets go of a picture's pixels (decoded or on the way, surface and texture); its file brings them back.
void DropPixels(Texture& t) {
    if (t.decoding.valid())
        if (SDL_Surface* s = t.decoding.get()) SDL_FreeSurface(s);
    if (t.texture) SDL_DestroyTexture(t.texture);
    if (t.surface) SDL_FreeSurface(t.surface);
    t.texture = nullptr;
    t.textureOwner = nullptr;
    t.surface = nullptr;
    t.pixelScale = 1;
    t.releasable = false;
}

void DropAhead() {
    for (auto& [file, ahead] : Ahead())
        if (SDL_Surface* s = ahead.decoding.get()) SDL_FreeSurface(s);
    Ahead().clear();
}

// A damaged manifest is reported by the store that reads it (folder given), not by a decode ahead.
nlohmann::json ReadManifest(const std::string& file, const std::string& folder) {
    nlohmann::json m = nlohmann::json::object();
    if (auto text = Files::Read(file)) {
        try {
            m = nlohmann::json::parse(*text);
        } catch (const nlohmann::json::exception& e) {
            if (!folder.empty()) Debug::LogError("sprite manifest in " + folder + " is damaged: " + e.what());
        }
        if (!m.is_object()) m = nlohmann::json::object();
    }
    return m;
}

// The picture file a sprite path draws from: its atlas page when the folder's manifest packs it, else itself.
std::string PictureOf(const nlohmann::json& manifest, const std::filesystem::path& sprite) {
    auto meta = manifest.find(sprite.filename().string());
    if (meta != manifest.end() && meta->is_object() && meta->contains("atlas") && (*meta)["atlas"].is_string())
        return Files::Join(sprite.parent_path().string(), (*meta)["atlas"].get<std::string>());
    return sprite.string();
}

bool EndsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

// A 2 × 2 box of each picture's pixels. Colour is weighted by alpha, so that the colour of clear pixels (black,
// mostly) does not darken the edges; alpha is rounded down, so a box is fully opaque only when all of it was
// (MarkOpaque keeps its meaning). A last odd column or row averages only the pixels it has.
SDL_Surface* HalfDetail(SDL_Surface* in) {
    if (!in) return nullptr;
    SDL_Surface* s = in;
    if (s->format->format != SDL_PIXELFORMAT_ABGR8888 || SDL_MUSTLOCK(s)) {
        s = SDL_ConvertSurfaceFormat(in, SDL_PIXELFORMAT_ABGR8888, 0);
        if (!s) return nullptr;
    }
    const int w = (s->w + 1) / 2, h = (s->h + 1) / 2;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (out) {
        const SDL_PixelFormat* f = s->format;
        const int shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
        for (int y = 0; y < h; ++y) {
            const int y0 = 2 * y, y1 = std::min(2 * y + 1, s->h - 1);
            const Uint32* rows[2] = {
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y0 * s->pitch),
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y1 * s->pitch)};
            const int rowCount = y1 > y0 ? 2 : 1;
            Uint32* dst = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
            for (int x = 0; x < w; ++x) {
                const int x0 = 2 * x, x1 = std::min(2 * x + 1, s->w - 1), columns = x1 > x0 ? 2 : 1;
                Uint32 alpha = 0, weighted[3] = {0, 0, 0}, plain[3] = {0, 0, 0};
                for (int r = 0; r < rowCount; ++r)
                    for (int c = 0; c < columns; ++c) {
                        const Uint32 p = rows[r][c ? x1 : x0], a = (p >> f->Ashift) & 255;
                        alpha += a;
                        for (int k = 0; k < 3; ++k) {
                            const Uint32 v = (p >> shifts[k]) & 255;
                            weighted[k] += v * a;
                            plain[k] += v;
                        }
                    }
                const Uint32 n = static_cast<Uint32>(rowCount * columns);
                Uint32 p = (alpha / n) << f->Ashift;
                for (int k = 0; k < 3; ++k)
                    p |= (alpha ? (weighted[k] + alpha / 2) / alpha : (plain[k] + n / 2) / n) << shifts[k];
                dst[x] = p;
            }
        }
        MarkOpaque(out);
    }
    if (s != in) SDL_FreeSurface(s);
    return out;
}

void AssetStore::DecodeAhead(const std::string& root, const std::string& scene, int detail) {
    auto text = Files::Read(Files::Join(root, "scenes/" + scene + ".json"), 4u << 20);
    if (!text) return;
    auto data = nlohmann::json::parse(*text, nullptr, false);
    if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array()) return;
    IMG_Init(IMG_INIT_PNG);  // before the workers, as the store does
    KeepPicturesInTheirOwnMappings();
    std::unordered_map<std::string, nlohmann::json> manifests;
    auto add = [&](const std::string& path) {
        std::filesystem::path p(path);
        std::string folder = p.parent_path().string();
        auto m = manifests.find(folder);
        if (m == manifests.end())
            m = manifests.emplace(folder, ReadManifest(Files::Join(root, Files::Join(folder, "sprites.json")), ""))
                    .first;
        std::string file = Files::Join(root, PictureOf(m->second, p));
        if (!Ahead().count(file)) Ahead()[file] = {std::async(std::launch::async, DecodeAtScale, file, detail), detail};
    };
    // Only what the first frame draws: the sprite of an enabled renderer or UI image on an active object. A
    // picture a script merely names (a list to pick from, a template) waits until it is drawn or announced.
    auto shown = [&](const nlohmann::json& component) {
        const std::string type = component.value("type", "");
        if (type != "SpriteRenderer" && type != "UIImage") return;
        auto sprite = component.find("sprite");
        if (sprite == component.end()) return;
        const nlohmann::json& path = sprite->is_object() ? sprite->value("texture", nlohmann::json()) : *sprite;
        if (path.is_string() && EndsWith(path.get_ref<const std::string&>(), ".png")) add(path.get<std::string>());
    };
    std::function<void(const nlohmann::json&)> objects = [&](const nlohmann::json& o) {
        if (!o.is_object() || o.value("active", true) != true) return;
        if (auto c = o.find("components"); c != o.end() && c->is_array())
            for (auto& component : *c)
                if (component.is_object() && component.value("enabled", true) == true) shown(component);
        if (auto c = o.find("children"); c != o.end() && c->is_array())
            for (auto& child : *c) objects(child);
    };
    // What a script's start puts on the first frame (an overlay made from a template) is in no object of the file;
    // the scene lists it under "shownAtStart", as sprite or template paths.
    auto listed = [&](const nlohmann::json& path) {
        if (!path.is_string()) return;
        const std::string& p = path.get_ref<const std::string&>();
        if (EndsWith(p, ".png")) return add(p);
        if (!EndsWith(p, ".json")) return;
        auto file = Files::Read(Files::Join(root, p), 4u << 20);
        auto made = file ? nlohmann::json::parse(*file, nullptr, false) : nlohmann::json();
        if (made.is_object() && made.contains("object")) objects(made["object"]);
    };
    // A field of the wrong kind is the scene loader's to report; here it only ends the guessing.
    try {
        for (auto& o : data["objects"]) objects(o);
        if (auto start = data.find("shownAtStart"); start != data.end() && start->is_array())
            for (auto& path : *start) listed(path);
    } catch (const nlohmann::json::exception&) {
    }
}

std::uint64_t Texture::NextSerial() {
    static std::atomic<std::uint64_t> next{1};  // pictures may be made on worker threads
    return next++;
}

Texture::~Texture() {
    if (decoding.valid())
        if (SDL_Surface* s = decoding.get()) SDL_FreeSurface(s);
    if (texture) SDL_DestroyTexture(texture);
    if (surface) SDL_FreeSurface(surface);
}

AssetStore::AssetStore(std::string root, AudioSystem& audio) : root_(std::move(root)), audio_(audio) {
    // Loading the decoder here, once, leaves the worker threads nothing to set up.
    IMG_Init(IMG_INIT_PNG);
    KeepPicturesInTheirOwnMappings();
    dropLater_.reserve(8);  // room kept, so that letting go of a picture mid-decode allocates nothing
}

AssetStore::~AssetStore() {
    DropAhead();
    FreeFinishedDrops(true);
    for (auto& [size, font] : fonts_)
        if (font) ttf_->CloseFont(font);
    if (ttf_) ttf_->Quit();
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
    tex->file = Resolve(path);
    if (auto ahead = Ahead().find(tex->file); ahead != Ahead().end()) {
        tex->decoding = std::move(ahead->second.decoding);
        tex->pixelScale = ahead->second.scale;
        tex->releasable = true;  // a guess: the first frame that does not show it lets it go
        Ahead().erase(ahead);
    }
    if (!PngSize(tex->file, tex->width, tex->height)) {
        // Not a PNG, or no file: decoding is the only way to know.
        tex->surface = Decode(tex->file);
        if (tex->surface) {
            tex->width = tex->surface->w;
            tex->height = tex->surface->h;
        } else {
            tex->missing = true;
            Debug::LogOnce("missing image " + path + ": it is not drawn");
        }
    }
    textures_[path] = tex;
    return tex;
}

SDL_Surface* AssetStore::Pixels(Texture& t, int detail) {
    if (t.arriving && PictureArrived(t) == PictureState::arriving) return nullptr;  // not waited for
    if (t.missing) return nullptr;
    const int want = t.ScaleFor(detail);
    if (!t.surface && t.decoding.valid()) t.surface = t.decoding.get();
    if (t.surface && t.pixelScale > want) {
        // Held coarser than wanted (a guess for a smaller screen): only the file has the finer pixels.
        SDL_FreeSurface(t.surface);
        t.surface = nullptr;
    }
    if (!t.surface && !t.file.empty()) {
        t.surface = DecodeAtScale(t.file, want);
        t.pixelScale = want;
    }
    if (t.surface && t.pixelScale < want) {
        if (SDL_Surface* half = HalfDetail(t.surface)) {
            SDL_FreeSurface(t.surface);
            t.surface = half;
            t.pixelScale = want;
        }
    }
    if (!t.surface) {
        t.missing = true;
        if (!t.file.empty()) Debug::LogOnce("missing image " + t.path + ": it is not drawn");
    }
    return t.surface;
}

void AssetStore::SetDetail(int detail) {
    detail_ = detail == 2 ? 2 : 1;
}

void AssetStore::WarmUp(Texture& t) {
    if (t.missing || t.file.empty()) return;
    const int want = t.ScaleFor(detail_);
    if (t.texture && t.textureScale == want) return;
    // Finer pixels held or on the way are reduced at upload; coarser ones are of no use.
    if (t.surface || t.decoding.valid()) {
        if (t.pixelScale <= want) return;
        if (t.surface) SDL_FreeSurface(t.surface);
        t.surface = nullptr;
        if (t.decoding.valid()) dropLater_.push_back(std::move(t.decoding));
    }
    t.pixelScale = want;
    t.decoding = DecodeWorkers::Start(t.file, DecodeAt(want));  // no allocation: a board may show mid-game
}

void AssetStore::Hold(const std::shared_ptr<Texture>& texture) {
    if (std::find(warmed_.begin(), warmed_.end(), texture) == warmed_.end()) warmed_.push_back(texture);
}

void AssetStore::WarmUp(const std::shared_ptr<Texture>& texture) {
    if (!texture) return;
    Hold(texture);
    texture->pinned = true;
    WarmUp(*texture);
}

void AssetStore::Announce(const std::shared_ptr<Texture>& texture) {
    if (!texture) return;
    Hold(texture);
    announced_ = true;
}

void AssetStore::StartAnnounced() {
    if (!announced_) return;
    announced_ = false;
    for (auto& t : warmed_) {
        t->pinned = true;
        WarmUp(*t);
    }
}

void AssetStore::WarmUp(const nlohmann::json& ref) {
    if (auto sprite = LoadSprite(ref)) WarmUp(sprite->texture);
}

void AssetStore::ReleaseUnused() {
    std::unordered_map<const Texture*, bool> used;
    for (auto& [key, sprite] : sprites_)
        if (sprite.use_count() > 1 && sprite->texture) used[sprite->texture.get()] = true;
    for (auto& [path, tex] : textures_) {
        // A texture held outside the store (by code that made its own sprite) counts as used too.
        long warmed = std::count(warmed_.begin(), warmed_.end(), tex);
        if (used.count(tex.get()) || warmed || tex.use_count() > 1 + SpritesOf(*tex)) continue;
        if (tex->file.empty()) continue;
        DropPixels(*tex);
    }
    // What this load warmed up is decoded ahead; what the new scene announces from now on is kept for it.
    for (auto& tex : warmed_) tex->pinned = false;
    warmed_.clear();
    announced_ = false;
    DropAhead();
}

void AssetStore::FreeFinishedDrops(bool wait) {
    for (size_t i = dropLater_.size(); i-- > 0;) {
        auto& d = dropLater_[i];
        if (!wait && d.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) continue;
        if (SDL_Surface* s = d.get()) SDL_FreeSurface(s);
        dropLater_.erase(dropLater_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void AssetStore::ReleaseNotShown(unsigned stamp) {
    if (!dropLater_.empty()) FreeFinishedDrops(false);
    size_t made = 0;
    bool dropped = false;
    for (auto& [path, tex] : textures_) {
        if (tex->shownStamp == stamp)
            tex->releasable = true;
        else if (tex->releasable && !tex->pinned && !tex->file.empty()) {
            // A decode still under way (a guess of the decode ahead, say) is not waited for in this frame.
            if (tex->decoding.valid() && tex->decoding.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
                dropLater_.push_back(std::move(tex->decoding));
            DropPixels(*tex);
            dropped = true;
        }
        made += tex->texture != nullptr;
    }
    // Decodes and uploads leave the heaps with free room that the allocator keeps; once the pictures a screen
    // shows have changed (their surfaces gone into textures, or pictures let go), it is given back.
    if (dropped || made != texturesMade_) {
        texturesMade_ = made;
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    }
}

long AssetStore::SpritesOf(const Texture& t) const {
    long n = 0;
    for (auto& [key, sprite] : sprites_)
        if (sprite->texture.get() == &t) ++n;
    return n;
}

AssetStore::PixelStats AssetStore::DecodedPixels() const {
    PixelStats st;
    for (auto& [path, tex] : textures_) {
        if (!tex->surface && !tex->texture) continue;
        ++st.images;
        if (tex->surface) st.bytes += 4.0 * tex->surface->w * tex->surface->h;
        if (tex->texture) st.bytes += 4.0 * tex->textureWidth * tex->textureHeight;
    }
    return st;
}

const nlohmann::json& AssetStore::Manifest(const std::string& folder) {
    auto it = manifests_.find(folder);
    if (it != manifests_.end()) return it->second;
    return manifests_[folder] = ReadManifest(Resolve(Files::Join(folder, "sprites.json")), folder);
}

SpritePtr AssetStore::LoadSprite(const nlohmann::json& ref) {
    std::string key = ref.is_string() ? ref.get<std::string>() : ref.dump();
    auto it = sprites_.find(key);
    if (it != sprites_.end()) return it->second;
    std::string path = ref.is_string() ? ref.get<std::string>() : ref.value("texture", std::string());
    auto sprite = std::make_shared<Sprite>();
    sprite->name = ref.is_string() ? path : key;
    std::filesystem::path p(path);
    const auto& manifest = Manifest(p.parent_path().string());
    auto meta = manifest.find(p.filename().string());
    // A sprite packed into an atlas page keeps its own name; its pixels are a rectangle of the page.
    sprite->texture = LoadTexture(PictureOf(manifest, p));
    sprite->rect = {0, 0, static_cast<float>(sprite->texture->width), static_cast<float>(sprite->texture->height)};
    auto readMeta = [&](const nlohmann::json& m) {
        if (!m.is_object()) return;
        if (m.contains("ppu") && m["ppu"].is_number()) sprite->pixelsPerUnit = m["ppu"].get<float>();
        if (m.contains("pivot") && m["pivot"].is_array() && m["pivot"].size() == 2 && m["pivot"][0].is_number() &&
            m["pivot"][1].is_number())
            sprite->pivot = {m["pivot"][0].get<float>(), m["pivot"][1].get<float>()};
        if (m.contains("size") && m["size"].is_array() && m["size"].size() == 2 && m["size"][0].is_number() &&
            m["size"][1].is_number())
            sprite->size = {m["size"][0].get<float>(), m["size"][1].get<float>()};
        if (m.contains("rect") && m["rect"].is_array() && m["rect"].size() == 4) {
            float r[4];
            for (int i = 0; i < 4; ++i)
                r[i] =
                    m["rect"][static_cast<size_t>(i)].is_number() ? m["rect"][static_cast<size_t>(i)].get<float>() : 0;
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
    if (!ttf_ && !ttfTried_) {
        ttfTried_ = true;
        const FontLibrary* lib = FontLibrary::Get();
        if (lib && lib->Init() == 0) ttf_ = lib;
    }
    TTF_Font* font = nullptr;
    if (ttf_) {
        for (const char* candidate :
             {"/usr/share/fonts/truetype/andika/Andika-Bold.ttf", "/usr/share/fonts/truetype/andika/Andika-Regular.ttf",
              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
            font = ttf_->OpenFont(candidate, pixelSize);
            if (font) break;
        }
    }
    if (!font) Debug::LogOnce("no font found: texts are not drawn (install fonts-sil-andika)");
    return fonts_[pixelSize] = font;
}

}  // namespace eng
