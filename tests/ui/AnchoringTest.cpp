#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/AssetStore.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineTest.h"
#include "ui/AdjustPosition.h"
#include "ui/AnchorScript.h"
#include "ui/CoverScreen.h"
#include "ui/PauseButtonScript.h"

using eng::GameObject;
using eng::Vec3;

namespace {

// Counts the "adjustPosition" messages that reach its object.
class AdjustProbe : public eng::Component {
    SKY_COMPONENT(AdjustProbe)
    int calls = 0;
    float lift = 0;  // a correction of its own, as the pause button makes
    static void Describe(eng::TypeBuilder<AdjustProbe>& t) { t.Operation("adjustPosition", &AdjustProbe::Adjust); }
    void Adjust() {
        ++calls;
        GetGameObject().localPosition.y += lift;
    }
};

// An off-screen screen whose size the test changes, as a player resizes the window.
class ResizableBackend : public eng::Backend {
public:
    int width = 540, height = 960;
    void PollEvents(eng::InputFrame&) override {}
    SDL_Renderer* Renderer() override { return nullptr; }
    int Width() const override { return width; }
    int Height() const override { return height; }
    void Present() override {}
    void OpenURL(const std::string&) override {}
    bool DrawsEveryFrame() const override { return false; }
    bool Headless() const override { return true; }
};

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

class AnchoringTest : public EngineTest {
protected:
    // A restart on a screen whose size the test changes as it goes (a window being resized).
    ResizableBackend* RestartResizable() {
        auto backend = std::make_unique<ResizableBackend>();
        ResizableBackend* screen = backend.get();
        engine_.reset();
        eng::EngineOptions options;
        options.assetDir = SKYPOP_ASSET_DIR;
        options.dataDir = dataDir;
        options.backend = std::move(backend);
        engine_ = std::make_unique<eng::Engine>(std::move(options));
        return screen;
    }
    GameObject* Anchored(XAnchorLocations x, YAnchorLocations y, bool withSprite, Vec3 start = {0.3f, -0.7f, 2}) {
        GameObject* o = engine().CreateObject("Anchored");
        o->localPosition = start;
        if (withSprite) {
            o->localScale = {2, 1, 1};
            o->AddComponent<eng::SpriteRenderer>()->sprite = engine().GetAssets().LoadSprite("sprites/btn-pause.png");
        }
        auto* a = o->AddComponent<AnchorScript>();
        a->xAnchorLocation = x;
        a->yAnchorLocation = y;
        o->AddComponent<AdjustProbe>();
        return o;
    }
};

TEST_F(AnchoringTest, EachAnchorPairPlacesTheSpriteAgainstItsEdgeAndThenAsksForAdjustment) {
    // 540 x 960: the view spans x -2.8125..2.8125 and y -5..5. The sprite is 0.8333 square, scaled 2 x 1.
    const float hw = 0.8333f, hh = 0.41667f, right = 2.8125f;
    using X = XAnchorLocations;
    using Y = YAnchorLocations;
    struct Case {
        X x;
        Y y;
        Vec3 expect;
    } cases[] = {
        {X::Left, Y::Top, {-right + hw, 5 - hh, 2}},
        {X::Right, Y::Top, {right - hw, 5 - hh, 2}},
        {X::Right, Y::Bottom, {right - hw, -5 + hh, 2}},
        {X::Left, Y::Bottom, {-right + hw, -5 + hh, 2}},
        {X::Center, Y::Center, {0, 0, 2}},
        {X::Center, Y::None, {0, -0.7f, 2}},
        {X::None, Y::Top, {0.3f, 5 - hh, 2}},
        {X::None, Y::None, {0.3f, -0.7f, 2}},
    };
    MakeCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(eng::EnumNames<X>::names[static_cast<int>(c.x)]) + "/" +
                     std::string(eng::EnumNames<Y>::names[static_cast<int>(c.y)]));
        GameObject* o = Anchored(c.x, c.y, true);
        Step();
        ExpectNear(o->Position(), c.expect);
        EXPECT_EQ(o->GetComponent<AdjustProbe>()->calls, 1);
        Step(5);
        EXPECT_EQ(o->GetComponent<AdjustProbe>()->calls, 1) << "placed once";
        engine().Destroy(o);
        Step();
    }
}

TEST_F(AnchoringTest, WithoutARendererTheObjectSitsExactlyOnTheEdgeOrCorner) {
    MakeCamera();
    GameObject* corner = Anchored(XAnchorLocations::Right, YAnchorLocations::Top, false);
    GameObject* edge = Anchored(XAnchorLocations::Left, YAnchorLocations::None, false);
    Step();
    ExpectNear(corner->Position(), {2.8125f, 5, 2});
    ExpectNear(edge->Position(), {-2.8125f, -0.7f, 2});
}

TEST_F(AnchoringTest, AWiderScreenMovesSideAnchorsOutward) {
    Restart(720, 960);
    MakeCamera();
    GameObject* o = Anchored(XAnchorLocations::Right, YAnchorLocations::Bottom, false);
    Step();
    ExpectNear(o->Position(), {3.75f, -5, 2});
}

TEST_F(AnchoringTest, PercentPlacementFollowsTheScreenEveryFrame) {
    ResizableBackend* screen = RestartResizable();
    MakeCamera();
    struct Case {
        float x, y;
        Vec3 expect;
    } cases[] = {
        {0, 0, {-2.8125f, -5, -9}}, {100, 100, {2.8125f, 5, -9}}, {50, 50, {0, 0, -9}}, {25, 90, {-1.40625f, 4, -9}}};
    std::vector<GameObject*> placed;
    for (const Case& c : cases) {
        GameObject* o = engine().CreateObject("Placed");
        auto* a = o->AddComponent<AdjustPosition>();
        a->xPercentage = c.x;
        a->yPercentage = c.y;
        placed.push_back(o);
    }
    Step();
    for (size_t i = 0; i < placed.size(); ++i) ExpectNear(placed[i]->Position(), cases[i].expect);
    placed[2]->localPosition = {1, 1, 1};  // anything else that moves it is overridden
    screen->width = 720;                   // the window grows wider
    Step();
    ExpectNear(placed[0]->Position(), {-3.75f, -5, -9});
    ExpectNear(placed[1]->Position(), {3.75f, 5, -9});
    ExpectNear(placed[2]->Position(), {0, 0, -9});
}

// A backdrop covers the view whatever the window's shape, following a resize: the picture keeps its shape
// and its bottom (the hills) on the view's bottom; a plain gradient is stretched to the view exactly.
TEST_F(AnchoringTest, BackdropsCoverTheViewOfAnyShape) {
    ResizableBackend* screen = RestartResizable();
    MakeCamera();
    auto backdrop = [&](bool preserve) {
        GameObject* o = engine().CreateObject(preserve ? "Sky" : "Gradient");
        o->AddComponent<eng::SpriteRenderer>()->sprite = engine().GetAssets().LoadSprite("sprites/sky.png");
        o->AddComponent<CoverScreen>()->preserveAspect = preserve;
        return o;
    };
    GameObject* sky = backdrop(true);
    GameObject* gradient = backdrop(false);
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1024, 768}, std::pair{2560, 1080}, std::pair{1080, 2400}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        screen->width = w;
        screen->height = h;
        Step();
        eng::Bounds view = engine().MainCamera()->ViewBounds();
        eng::Bounds b = sky->GetComponent<eng::SpriteRenderer>()->GetBounds();
        EXPECT_LE(b.min.x, view.min.x + 1e-3f);
        EXPECT_GE(b.max.x, view.max.x - 1e-3f);
        EXPECT_NEAR(b.min.y, view.min.y, 1e-3f) << "the hills stay at the bottom";
        EXPECT_GE(b.max.y, view.max.y - 1e-3f);
        EXPECT_NEAR(sky->localScale.x, sky->localScale.y, 1e-5f) << "the picture keeps its shape";
        eng::Bounds g = gradient->GetComponent<eng::SpriteRenderer>()->GetBounds();
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(g.min[k], view.min[k], 1e-3f);
            EXPECT_NEAR(g.max[k], view.max[k], 1e-3f);
        }
    }
}

// A desktop window changes its size: the anchor follows, placing the object again from where the scene put
// it, so that the correction made after a placement is made once, not once more for every resize.
TEST_F(AnchoringTest, AResizedWindowAnchorsAgainFromTheScenePosition) {
    ResizableBackend* screen = RestartResizable();
    MakeCamera();
    GameObject* o = Anchored(XAnchorLocations::Right, YAnchorLocations::None, false);
    o->GetComponent<AdjustProbe>()->lift = 1;
    Step();
    ExpectNear(o->Position(), {2.8125f, -0.7f + 1, 2});
    Step(3);
    EXPECT_EQ(o->GetComponent<AdjustProbe>()->calls, 1) << "nothing changed, nothing placed";
    screen->width = 1200;  // 1200 x 675: the view is 17.78 units wide
    screen->height = 675;
    Step();
    ExpectNear(o->Position(), {5 * 1200.0f / 675, -0.7f + 1, 2});  // lifted once, not twice
    EXPECT_EQ(o->GetComponent<AdjustProbe>()->calls, 2);
}

// A column keeps a menu together, and a corner's things in their corner, on a screen wider than the column;
// on a narrower one the percentages are of the whole screen, as without a column.
TEST_F(AnchoringTest, PercentagesOfAColumnStayTogetherOnAWideScreen) {
    ResizableBackend* screen = RestartResizable();
    MakeCamera();
    const float wide = 5 * 1200.0f / 675;  // half the view's width at 1200 x 675
    struct Case {
        float x, maxAspect;
        XAnchorLocations column;
        float wideX, portraitX;  // world x at 1200 x 675 and at 540 x 960
    } cases[] = {
        {30, 0, XAnchorLocations::Center, wide * (0.6f - 1), -2.8125f * 0.4f},
        {30, 0.75f, XAnchorLocations::Center, -1.5f, -2.8125f * 0.4f},
        {70, 0.75f, XAnchorLocations::Center, 1.5f, 2.8125f * 0.4f},
        // A column narrower than a phone's screen too: as far from the edge on both.
        {10, 0.45f, XAnchorLocations::Left, -wide + 0.45f, -2.8125f + 0.45f},
        {90, 0.45f, XAnchorLocations::Right, wide - 0.45f, 2.8125f - 0.45f},
    };
    std::vector<GameObject*> placed;
    for (const Case& c : cases) {
        auto* a = engine().CreateObject("Placed")->AddComponent<AdjustPosition>();
        a->xPercentage = c.x;
        a->yPercentage = 50;
        a->maxAspect = c.maxAspect;
        a->column = c.column;
        placed.push_back(&a->GetGameObject());
    }
    for (bool landscape : {true, false}) {
        screen->width = landscape ? 1200 : 540;
        screen->height = landscape ? 675 : 960;
        Step();
        for (size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE(std::to_string(i) + (landscape ? " landscape" : " portrait"));
            EXPECT_NEAR(placed[i]->Position().x, landscape ? cases[i].wideX : cases[i].portraitX, 1e-3f);
        }
    }
}

TEST_F(AnchoringTest, PauseButtonIsLiftedByFiftyPixelsAndHalfItsScaledSpriteHeight) {
    GameObject* cam = MakeCamera();
    (void)cam;
    GameObject* b = engine().CreateObject("Pause");
    b->localScale = {1.25f, 1.25f, 1};
    b->AddComponent<eng::SpriteRenderer>()->sprite = engine().GetAssets().LoadSprite("sprites/btn-pause.png");
    auto* a = b->AddComponent<AnchorScript>();
    a->xAnchorLocation = XAnchorLocations::Right;
    a->yAnchorLocation = YAnchorLocations::Top;
    b->AddComponent<PauseButtonScript>();
    Step();
    eng::Camera* camera = engine().MainCamera();
    // Anchored: right edge and top edge touch the screen's; the sprite is 320 px, 0.8333 units, scaled 1.25.
    float half = 0.8333f * 1.25f / 2;
    Vec3 anchored = camera->WorldToScreenPoint({2.8125f - half, 5 - half, 0});
    Vec3 now = camera->WorldToScreenPoint(b->Position());
    EXPECT_NEAR(now.x, anchored.x, 0.05f);
    EXPECT_NEAR(now.y, anchored.y + 50 + 320 * 1.25f / 2, 0.05f);
    EXPECT_NEAR(b->Position().z, 0, 1e-4f);

    std::vector<std::string> mm;
    for (auto& l : logs)
        if (l.rfind("info: MM:", 0) == 0) mm.push_back(l);
    ASSERT_EQ(mm.size(), 6u);
    EXPECT_EQ(mm[0], "info: MM:Screen Height = 960");
    EXPECT_EQ(mm[1], "info: MM:Screen Width = 540");
    EXPECT_EQ(mm[2], "info: MM:Pause Button Height = 400");
    EXPECT_EQ(mm[3], "info: MM:Pause Button Width = 400");
    EXPECT_EQ(mm[4], "info: MM:Pause Button Current Pixel Position = (490.00, 910.00, 10.00)");
    EXPECT_EQ(mm[5], "info: MM:Pause Button New Pixel Position = (490.00, 1160.00, 10.00)");
}

// The shipped pause button ends whole on screen in the top-right corner, level with the music button and
// clear of the play area, on screens far apart in size and shape: the lift of adjustPosition is measured on
// a gauge sprite that makes it cancel out, so the scene's height holds on every screen.
TEST_F(AnchoringTest, ShippedPauseButtonSitsInTheTopRightCornerLevelWithTheMusicButton) {
    for (auto [w, h] : {std::pair{300, 600}, std::pair{540, 960}, std::pair{720, 960}, std::pair{2560, 1080},
                        std::pair{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Restart(w, h);
        engine().AddScene("Corner", nlohmann::json::parse(R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5}]},
            {"template": "templates/ui/PauseButton.json"},
            {"template": "templates/ui/MusicButton.json"}]})"));
        ASSERT_TRUE(engine().LoadSceneNow("Corner"));
        Step();
        GameObject* pause = engine().Find("PauseButton");
        GameObject* icon = engine().Find("PauseButton/Icon");
        GameObject* music = engine().Find("MusicButton");
        ASSERT_TRUE(pause && icon && music);
        eng::Bounds view = engine().MainCamera()->ViewBounds();
        eng::Bounds drawn = icon->GetComponent<eng::SpriteRenderer>()->GetBounds();
        eng::Bounds hit = pause->GetComponent<eng::BoxCollider2D>()->WorldBounds();
        for (const eng::Bounds& b : {drawn, hit}) {
            EXPECT_NEAR(b.max.x, view.max.x, 0.02f) << "against the right edge";
            EXPECT_LE(b.max.y, view.max.y);
            EXPECT_GE(b.min.y, view.max.y - 0.2f * view.Size().y) << "inside the top band";
        }
        EXPECT_NEAR(drawn.Center().y, music->GetComponent<eng::SpriteRenderer>()->GetBounds().Center().y, 0.01f);
        EXPECT_NEAR(drawn.Size().y, music->GetComponent<eng::SpriteRenderer>()->GetBounds().Size().y, 0.01f)
            << "as big as the music button";
        EXPECT_NEAR(hit.Center().y, drawn.Center().y, 0.01f) << "a tap on the icon reaches the button";
        EXPECT_TRUE(Logged("info: MM:Pause Button Height = -100")) << "the lift is half the gauge less 50 pixels";
    }
}
