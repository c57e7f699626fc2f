#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/render/AssetStore.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/support/PlatformTest.h"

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
        EXPECT_TRUE(Logged("error: scene \"Bad\" did not load: scene Bad: \"warmUp\" expects a list of sprite and "
                           "template paths"))
            << bad;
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
