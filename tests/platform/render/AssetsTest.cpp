#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/render/AssetStore.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/TemplateAsset.h"
#include "platform/support/PlatformTest.h"
#include "platform/support/Probe.h"

using namespace eng;

namespace {

class AssetsTest : public PlatformTest {
protected:
    std::shared_ptr<Texture> TextureOf(const std::string& object) {
        auto* o = engine().Find(object);
        return o ? o->GetComponent<SpriteRenderer>()->sprite->texture : nullptr;
    }
    AssetStore::PixelStats Held() { return engine().GetAssets().DecodedPixels(); }
};

const char* kBalloonAndBoard = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Balloon", "components": [{"type": "SpriteRenderer", "sprite": "sprites/balloon-red-heart.png"}]},
  {"name": "Board", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "sprites/panel-pause.png"}]}
]})";

TEST_F(AssetsTest, PicturesAreDecodedWhenFirstDrawnAndHeldOnceAsTextures) {
    ASSERT_TRUE(LoadJsonScene("A", kBalloonAndBoard));
    EXPECT_EQ(Held().images, 0) << "naming a picture decodes nothing";

    // A sprite packed into an atlas page keeps its name and size; its pixels are a rectangle of the page.
    auto* sprite = engine().Find("Balloon")->GetComponent<SpriteRenderer>()->sprite.get();
    EXPECT_EQ(sprite->name, "sprites/balloon-red-heart.png");
    EXPECT_EQ(sprite->texture->path, "sprites/atlas-play.png");
    EXPECT_FLOAT_EQ(sprite->rect.width, 384);
    EXPECT_FLOAT_EQ(sprite->rect.height, 512);
    EXPECT_FLOAT_EQ(sprite->WorldSize().x, 1);

    ASSERT_TRUE(engine().Screenshot(dataDir + "/a.png"));
    auto page = TextureOf("Balloon");
    EXPECT_EQ(Held().images, 1) << "only what was drawn; the inactive board waits";
    EXPECT_DOUBLE_EQ(Held().bytes, 4.0 * page->width * page->height) << "one copy: the surface went with the texture";
    EXPECT_EQ(page->surface, nullptr);
    EXPECT_NE(page->texture, nullptr);
    EXPECT_TRUE(engine().Screenshot(dataDir + "/b.png")) << "the off-screen renderer draws on from its texture";
}

TEST_F(AssetsTest, AGoneScenesPicturesAreReleasedUnlessTheNextSceneUsesThem) {
    ASSERT_TRUE(LoadJsonScene("A", kBalloonAndBoard));
    for (auto& o : engine().Objects())
        if (o->name == "Board") o->SetActive(true);
    ASSERT_TRUE(engine().Screenshot(dataDir + "/a.png"));
    EXPECT_EQ(Held().images, 2);
    auto page = TextureOf("Balloon");
    SDL_Texture* made = page->texture;

    ASSERT_TRUE(LoadJsonScene("B", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Other balloon", "components": [{"type": "SpriteRenderer", "sprite": "sprites/balloon-blue-dots.png"}]}
    ]})"));
    EXPECT_EQ(Held().images, 1) << "the board's picture went with its scene";
    EXPECT_EQ(TextureOf("Other balloon"), page) << "the same atlas page";
    EXPECT_EQ(page->texture, made) << "the page the next scene uses was kept, not made again";
    ASSERT_TRUE(engine().Screenshot(dataDir + "/b.png"));
    EXPECT_EQ(Held().images, 1);
}

TEST_F(AssetsTest, AScenesWarmUpListDecodesAheadAndABadListFailsTheLoad) {
    Restart(540, 960, true);  // as a window draws
    const std::string templ = dataDir + "/balloon.json";
    std::ofstream(templ) << R"({"object": {"name": "Balloon", "components": [
      {"type": "SpriteRenderer", "sprite": "sprites/balloon-red-heart.png"}]}})";
    ASSERT_TRUE(LoadJsonScene("Warm", R"({"warmUp": ["sprites/panel-pause.png", ")" + templ + R"("],
      "objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]}]})"));
    auto board = engine().GetAssets().LoadSprite("sprites/panel-pause.png")->texture;
    auto balloons = engine().GetAssets().LoadSprite("sprites/balloon-red-heart.png")->texture;
    for (auto* t : {board.get(), balloons.get()}) {
        EXPECT_TRUE(t->decoding.valid() || t->surface) << t->path << " is being decoded without being drawn";
        EXPECT_NE(AssetStore::Pixels(*t), nullptr) << t->path;
    }
    auto made = engine().GetAssets().templates.at(templ);
    EXPECT_NE(std::find(made->textures.begin(), made->textures.end(), balloons), made->textures.end())
        << "a template knows the pictures it shows";

    for (const char* bad : {R"("warmUp": "sprites/sky.png")", R"("warmUp": [3])"}) {
        EXPECT_FALSE(LoadJsonScene("Bad", std::string("{") + bad + R"(, "objects": []})")) << bad;
        EXPECT_TRUE(
            Logged("error: scene \"Bad\" did not load: scene Bad: \"warmUp\" expects a list of sprite and "
                   "template paths"))
            << bad;
    }
}

// A small picture file: every pixel of the given alpha but one, which has the other.
void WritePng(const std::string& path, bool alphaChannel, Uint8 oneAlpha = 255) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, alphaChannel ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 90, 160, 230, 255));
    SDL_Rect one{3, 3, 1, 1};
    SDL_FillRect(s, &one, SDL_MapRGBA(s->format, 90, 160, 230, oneAlpha));
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(s);
}

// The start scene's pictures are decoded while the window opens: those its active objects' enabled renderers
// and images draw (not those a script only names), through the atlas page that holds them, and those the scene
// lists as shown at its start (a template's, a sprite), and handed to the store that names them.
TEST_F(AssetsTest, TheStartScenesShownPicturesAreDecodedAheadAndHandedOver) {
    const std::string root = dataDir + "/ahead";
    std::filesystem::create_directories(root + "/scenes");
    std::filesystem::create_directories(root + "/sprites");
    std::filesystem::create_directories(root + "/templates");
    for (const char* name : {"page", "hidden", "child-of-hidden", "disabled", "shown", "named", "overlay", "listed"})
        WritePng(root + "/sprites/" + name + ".png", true);
    std::ofstream(root + "/templates/overlay.json") << R"({"object": {"name": "O", "components": [
      {"type": "SpriteRenderer", "sprite": "sprites/overlay.png"}]}})";
    std::ofstream(root + "/sprites/sprites.json") << R"({"packed.png": {"atlas": "page.png", "rect": [0, 0, 2, 2]}})";
    std::ofstream(root + "/scenes/Start.json")
        << R"({"shownAtStart": ["templates/overlay.json", "sprites/listed.png", 7],
      "objects": [
      {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "sprites/packed.png"}]},
      {"name": "B", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "sprites/hidden.png"}],
       "children": [{"name": "C", "components": [{"type": "SpriteRenderer", "sprite": "sprites/child-of-hidden.png"}]}]},
      {"name": "D", "components": [{"type": "SpriteRenderer", "enabled": false, "sprite": "sprites/disabled.png"},
                                   {"type": "UIImage", "sprite": {"texture": "sprites/shown.png", "rect": [0, 0, 4, 4]}}]},
      {"name": "E", "components": [{"type": "ScoreDisplayScript", "sprites": ["sprites/named.png"]}]}
    ]})";
    AssetStore::DecodeAhead(root, "Start");
    auto& store = engine().GetAssets();
    for (auto [name, ahead] : {std::pair{"page", true},
                               {"shown", true},
                               {"hidden", false},
                               {"child-of-hidden", false},
                               {"disabled", false},
                               {"named", false},
                               {"overlay", true},
                               {"listed", true}}) {
        auto t = store.LoadTexture(root + "/sprites/" + name + ".png");
        EXPECT_EQ(t->decoding.valid(), ahead) << name;
        EXPECT_NE(AssetStore::Pixels(*t), nullptr) << name;
    }
    WritePng(root + "/sprites/later.png", true);
    std::ofstream(root + "/scenes/Later.json") << R"({"objects": [
      {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "sprites/later.png"}]}]})";
    AssetStore::DecodeAhead(root, "Later");
    store.ReleaseUnused();  // what no scene took is dropped with the first scene load
    EXPECT_FALSE(store.LoadTexture(root + "/sprites/later.png")->decoding.valid());
}

// Pictures with no see-through pixel are marked to be drawn without blending; one such pixel is enough not to.
TEST_F(AssetsTest, OnlyFullyCoveringPicturesAreMarkedOpaque) {
    struct Case {
        const char* name;
        bool alphaChannel;
        Uint8 oneAlpha;
        SDL_BlendMode mode;
    } cases[] = {{"no alpha channel", false, 255, SDL_BLENDMODE_NONE},
                 {"all opaque", true, 255, SDL_BLENDMODE_NONE},
                 {"one pixel not quite", true, 254, SDL_BLENDMODE_BLEND}};
    for (auto& c : cases) {
        std::string path = dataDir + "/" + c.name + ".png";
        WritePng(path, c.alphaChannel, c.oneAlpha);
        auto t = engine().GetAssets().LoadTexture(path);
        SDL_Surface* s = AssetStore::Pixels(*t);
        ASSERT_NE(s, nullptr) << c.name;
        SDL_BlendMode mode = SDL_BLENDMODE_ADD;
        SDL_GetSurfaceBlendMode(s, &mode);
        EXPECT_EQ(mode, c.mode) << c.name;
    }
}

TEST_F(AssetsTest, AStretchedGradientAndAMissingPicture) {
    auto sky = engine().GetAssets().LoadSprite("sprites/sky.png");
    EXPECT_LE(sky->texture->width * sky->texture->height, 64 * 1024) << "the sky is a small gradient";
    EXPECT_FLOAT_EQ(sky->WorldSize().x, 8.4375f);
    EXPECT_FLOAT_EQ(sky->WorldSize().y, 10);

    auto none = engine().GetAssets().LoadSprite("sprites/no-such-picture.png");
    EXPECT_FALSE(none->texture->Drawable());
    EXPECT_EQ(CountLogged("info: missing image sprites/no-such-picture.png: it is not drawn"), 1);
    EXPECT_EQ(AssetStore::Pixels(*none->texture), nullptr);
}

}  // namespace

namespace {

bool Decoded(const Texture& t) {
    return t.decoding.valid() || t.surface || t.texture;
}

// How many pixels of two pictures of the same size differ.
long PixelsDiffering(const std::string& a, const std::string& b) {
    SDL_Surface* sa = IMG_Load(a.c_str());
    SDL_Surface* sb = IMG_Load(b.c_str());
    long n = -1;
    if (sa && sb && sa->w == sb->w && sa->h == sb->h && sa->format->format == sb->format->format) {
        n = 0;
        int bpp = sa->format->BytesPerPixel;
        for (int y = 0; y < sa->h; ++y)
            for (int x = 0; x < sa->w; ++x)
                n += std::memcmp(static_cast<Uint8*>(sa->pixels) + y * sa->pitch + x * bpp,
                                 static_cast<Uint8*>(sb->pixels) + y * sb->pitch + x * bpp,
                                 static_cast<size_t>(bpp)) != 0;
    }
    SDL_FreeSurface(sa);
    SDL_FreeSurface(sb);
    return n;
}

class AnnounceTest : public ProbeTest {
protected:
    // A scene with a camera and a probe holding a one-balloon template; returns the template.
    TemplatePtr LoadBalloonTemplate() {
        std::string path = dataDir + "/balloon.json";
        std::ofstream(path) << R"({"object": {"name": "Balloon", "components": [
          {"type": "SpriteRenderer", "sprite": "sprites/balloon-red-heart.png"}]}})";
        if (!LoadJsonScene("S", R"({"objects": [
          {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
          {"name": "Spawner", "components": [{"type": "Probe", "templ": ")" +
                                    path + R"("}]}]})"))
            return nullptr;
        return engine().Find("Spawner")->GetComponent<Probe>()->templ;
    }
};

}  // namespace

// What is announced comes in game time: its pictures wait while time stands still (a how-to-play card), then
// stay for the scene though nothing shows them yet. A run that draws no frame decodes none, and its
// screenshot still shows the picture, decoded then.
TEST_F(AnnounceTest, AnnouncedPicturesDecodeOnceTimeRunsAndNotAtAllInARunThatDrawsNothing) {
    for (bool draws : {true, false}) {
        Restart(540, 960, draws);
        TemplatePtr t = LoadBalloonTemplate();
        ASSERT_TRUE(t && !t->textures.empty());
        auto page = t->textures.front();
        engine().timeScale = 0;
        engine().WarmUp(t, 2);
        Step(3);
        EXPECT_FALSE(Decoded(*page)) << "time stands still; draws " << draws;
        engine().timeScale = 1;
        Step(3);
        EXPECT_EQ(Decoded(*page), draws) << "draws " << draws;
        if (draws) continue;

        const std::string empty = dataDir + "/empty.png", shot = dataDir + "/shot.png";
        ASSERT_TRUE(engine().Screenshot(empty));
        engine().Instantiate(t, Vec3(0), Identity());
        Step(1);
        ASSERT_TRUE(engine().Screenshot(shot));
        EXPECT_GT(PixelsDiffering(empty, shot), 2000) << "the balloon is in the screenshot";
    }
}

// A picture that was shown and is shown no more (its object gone or hidden) lets its pixels go before the next
// frame's textures are made, and comes back from its file when shown again; faded out to nothing is still
// shown. A decode ahead that the first frame did not need goes too.
TEST_F(AssetsTest, APictureNothingShowsAnyMoreIsLetGoAndComesBackWhenShown) {
    Restart(540, 960, true);
    const std::string root = dataDir + "/ahead";
    std::filesystem::create_directories(root + "/scenes");
    std::filesystem::create_directories(root + "/sprites");
    WritePng(root + "/sprites/guess.png", true);
    std::ofstream(root + "/scenes/Start.json") << R"({"objects": [
      {"name": "A", "components": [{"type": "SpriteRenderer", "sprite": "sprites/guess.png"}]}]})";
    AssetStore::DecodeAhead(root, "Start");
    auto guess = engine().GetAssets().LoadTexture(root + "/sprites/guess.png");
    ASSERT_TRUE(guess->decoding.valid());

    ASSERT_TRUE(LoadJsonScene("A", kBalloonAndBoard));
    GameObject* board = nullptr;
    for (auto& o : engine().Objects())
        if (o->name == "Board") board = o.get();
    ASSERT_NE(board, nullptr);
    board->SetActive(true);
    Step(1);
    auto page = TextureOf("Balloon"), panel = TextureOf("Board");
    EXPECT_NE(panel->texture, nullptr);
    EXPECT_FALSE(Decoded(*guess)) << "the guess the first frame did not show";

    engine().Find("Balloon")->GetComponent<SpriteRenderer>()->color.a = 0;
    board->SetActive(false);
    Step(2);
    EXPECT_EQ(panel->texture, nullptr) << "hidden";
    EXPECT_NE(page->texture, nullptr) << "faded out to nothing is still shown";
    EXPECT_EQ(Held().images, 1);

    board->SetActive(true);
    Step(1);
    EXPECT_NE(panel->texture, nullptr) << "decoded again from its file";
    engine().Destroy(board);
    Step(2);
    EXPECT_EQ(panel->texture, nullptr) << "its object gone";
}

// A windowed start loads the text library in the background once its first frame is out. A text asked for
// before it is there waits for it and is drawn in that frame, as one drawn with the library long loaded.
TEST_F(AssetsTest, ATextAskedForWhileTheTextLibraryLoadsIsDrawnInThatFrame) {
    FontLibrary::Defer();
    ASSERT_FALSE(FontLibrary::Ready()) << "nothing loaded it yet";
    auto scene = [](const char* text) {
        return std::string(R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Label", "components": [
            {"type": "UIRect", "size": [400, 160]},
            {"type": "UIText", "text": ")") +
               text + R"(", "fontSize": 90, "color": [0.2, 0.1, 0.4, 1]}]}]}]})";
    };
    ASSERT_TRUE(LoadJsonScene("T", scene("Pop!")));
    FontLibrary::LoadInBackground();
    ASSERT_TRUE(engine().Screenshot(dataDir + "/early.png"));
    EXPECT_TRUE(FontLibrary::Ready());

    Restart();  // a new store opens its fonts anew, from the loaded library
    ASSERT_TRUE(LoadJsonScene("T", scene("Pop!")));
    ASSERT_TRUE(engine().Screenshot(dataDir + "/late.png"));
    ASSERT_TRUE(LoadJsonScene("T", scene("")));
    ASSERT_TRUE(engine().Screenshot(dataDir + "/none.png"));
    EXPECT_EQ(PixelsDiffering(dataDir + "/early.png", dataDir + "/late.png"), 0);
    EXPECT_GT(PixelsDiffering(dataDir + "/early.png", dataDir + "/none.png"), 500) << "the text was drawn";
    EXPECT_FALSE(Logged("info: no font found: texts are not drawn (install fonts-sil-andika)"));
}

// Pictures from files are held at half the detail only where a GPU draws to at most half the layout.
TEST(DetailTest, HalfOnlyOnAGpuDrawingToAtMostHalfTheLayout) {
    struct Case {
        bool software;
        int w, h, detail;
    } cases[] = {{false, 540, 960, 2}, {true, 540, 960, 1},    {false, 360, 640, 2}, {false, 541, 960, 1},
                 {false, 540, 961, 1}, {false, 1080, 1920, 1}, {false, 960, 540, 1}, {false, 0, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(DetailFor(c.software, c.w, c.h), c.detail)
            << c.w << " x " << c.h << (c.software ? " software" : " gpu");
}

// A 2 × 2 box, colour weighted by alpha (a clear pixel's colour does not darken an edge), the odd last column
// and row from the pixels they have, and fully opaque only where every pixel was.
TEST(DetailTest, HalfDetailAveragesBoxesWeightedByAlpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 3, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr);
    auto set = [&](int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
        static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, r, g, b, a);
    };
    // Top-left box: one opaque red, one half-clear red, two clear black. Right column: opaque blue over one
    // opaque green and one green of 254. Bottom row: opaque white and half-clear white; the corner opaque grey.
    set(0, 0, 255, 0, 0, 255), set(1, 0, 255, 0, 0, 128), set(0, 1, 0, 0, 0, 0), set(1, 1, 0, 0, 0, 0);
    set(2, 0, 0, 0, 255, 255), set(2, 1, 0, 255, 0, 254);
    set(0, 2, 255, 255, 255, 255), set(1, 2, 255, 255, 255, 128), set(2, 2, 100, 100, 100, 255);
    SDL_Surface* half = HalfDetail(s);
    ASSERT_NE(half, nullptr);
    ASSERT_EQ(half->w, 2);
    ASSERT_EQ(half->h, 2);
    auto at = [&](int x, int y) {
        SDL_Color c;
        SDL_GetRGBA(static_cast<const Uint32*>(half->pixels)[y * (half->pitch / 4) + x], half->format, &c.r, &c.g, &c.b,
                    &c.a);
        return std::array<int, 4>{c.r, c.g, c.b, c.a};
    };
    EXPECT_EQ(at(0, 0), (std::array<int, 4>{255, 0, 0, 95})) << "red stays red, a quarter of its alpha sum";
    EXPECT_EQ(at(1, 0), (std::array<int, 4>{0, 127, 128, 254})) << "a column of two; not quite opaque";
    EXPECT_EQ(at(0, 1), (std::array<int, 4>{255, 255, 255, 191})) << "a row of two";
    EXPECT_EQ(at(1, 1), (std::array<int, 4>{100, 100, 100, 255})) << "the corner alone";
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetSurfaceBlendMode(half, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(half);

    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
    half = HalfDetail(s);
    ASSERT_NE(half, nullptr);
    SDL_GetSurfaceBlendMode(half, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE) << "opaque stays opaque, drawn without blending";
    EXPECT_EQ(at(1, 1), (std::array<int, 4>{10, 20, 30, 255}));
    SDL_FreeSurface(half);
    SDL_FreeSurface(s);
}

// At half detail a picture's drawing at half size, under "half/" beside it, is read in its place, but only when
// its size is the full one's halved and rounded up; otherwise the full picture is decoded and reduced.
TEST(DetailTest, TheArtDrawnAtHalfSizeIsReadWhenItsSizeFits) {
    auto dir = std::filesystem::temp_directory_path() / ("skypop-half-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "half");
    auto save = [](const std::filesystem::path& file, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
        ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
        SDL_FreeSurface(s);
    };
    save(dir / "pic.png", 5, 3, 200, 0, 0);  // red, at full size
    struct Case {
        const char* half;  // what lies at half/pic.png
        int w, h, detail;
        int expectW, expectH;
        Uint8 expectRed;
    } cases[] = {
        {"fits", 3, 2, 2, 3, 2, 0},         // read: it is blue
        {"fits", 3, 2, 1, 5, 3, 200},       // full detail reads the full picture
        {"too small", 2, 2, 2, 3, 2, 200},  // reduced from the full one
        {"too large", 3, 3, 2, 3, 2, 200}, {"not a picture", 0, 0, 2, 3, 2, 200}, {"none", 0, 0, 2, 3, 2, 200},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir / "half/pic.png");
        if (c.w > 0)
            save(dir / "half/pic.png", c.w, c.h, 0, 0, 200);
        else if (std::string(c.half) == "not a picture")
            std::ofstream(dir / "half/pic.png") << "not a PNG";
        Texture t;
        t.path = "pic.png";
        t.file = (dir / "pic.png").string();
        SDL_Surface* s = AssetStore::Pixels(t, c.detail);
        ASSERT_NE(s, nullptr) << c.half;
        EXPECT_EQ(s->w, c.expectW) << c.half << " at detail " << c.detail;
        EXPECT_EQ(s->h, c.expectH) << c.half << " at detail " << c.detail;
        SDL_Color px;
        SDL_GetRGBA(static_cast<const Uint32*>(s->pixels)[0], s->format, &px.r, &px.g, &px.b, &px.a);
        EXPECT_EQ(px.r, c.expectRed) << c.half << " at detail " << c.detail;
        EXPECT_EQ(t.pixelScale, c.detail);
        SDL_FreeSurface(t.surface);
        t.surface = nullptr;
    }
    std::filesystem::remove_all(dir);
}

// A change of level remakes a picture's texture at the other size, in the same frame, and back again: the
// balloon is never missing, and the full level draws exactly what it drew before.
TEST_F(AssetsTest, AChangeOfDetailRemakesTexturesAtTheOtherSize) {
    ASSERT_TRUE(LoadJsonScene("A", kBalloonAndBoard));
    auto shot = [&](int detail, const std::string& name) {
        engine().GetRenderer2D().detail = detail;
        EXPECT_TRUE(engine().Screenshot(dataDir + "/" + name));
        SDL_Surface* loaded = IMG_Load((dataDir + "/" + name).c_str());
        SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
        SDL_FreeSurface(loaded);
        std::vector<Uint8> bytes;
        if (s) bytes.assign(static_cast<Uint8*>(s->pixels), static_cast<Uint8*>(s->pixels) + s->pitch * s->h);
        SDL_FreeSurface(s);
        return bytes;
    };
    auto full = shot(1, "full.png");
    auto page = TextureOf("Balloon");
    ASSERT_EQ(page->textureScale, 1);
    EXPECT_EQ(page->textureWidth, page->width);

    auto half = shot(2, "half.png");
    EXPECT_EQ(page->textureScale, 2);
    EXPECT_EQ(page->textureWidth, (page->width + 1) / 2);
    EXPECT_EQ(page->textureHeight, (page->height + 1) / 2);
    EXPECT_EQ(page->surface, nullptr);
    EXPECT_FLOAT_EQ(engine().Find("Balloon")->GetComponent<SpriteRenderer>()->sprite->rect.width, 384)
        << "sprite rectangles keep the file's pixels";
    EXPECT_DOUBLE_EQ(Held().bytes, 4.0 * page->textureWidth * page->textureHeight) << "the bytes held, a quarter";
    ASSERT_EQ(half.size(), full.size());
    ASSERT_FALSE(full.empty());
    size_t far = 0;
    for (size_t i = 0; i < full.size(); ++i) far += std::abs(int(full[i]) - int(half[i])) > 48;
    EXPECT_LT(far, full.size() / 400) << "the same balloon, at less detail";

    EXPECT_EQ(shot(1, "again.png"), full) << "back at full detail, as before";
    EXPECT_EQ(page->textureScale, 1);
}
