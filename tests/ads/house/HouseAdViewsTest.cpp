#include "HouseAdsFixture.h"
#include "ads/house/FullScreenAdManager.h"
#include "ads/house/TaviAdsConfirmScript.h"
#include "ads/house/TaviFullScreenAd.h"
#include "ads/house/TaviThumbAd.h"
#include "core/ContantsScript.h"
#include "game/BalloonSpawner.h"
#include "platform/input/Input.h"
#include "platform/render/Canvas.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIButton.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIRect.h"
#include "platform/render/UIText.h"

using nlohmann::json;

namespace {

class HouseAdViewsTest : public HouseAdsTest {
protected:
    void SetUp() override {
        HouseAdsTest::SetUp();
        StoreCatalogue(json::array({Entry(1, "A"), Entry(1, "B"), Entry(1, "C"), Full("F"), Full("G")}));
        UseService("");  // no download: these tests are about the views
    }
    TaviThumbAd* ViewOf(const char* name) {
        auto* o = engine().Find(name);
        return o ? o->GetComponent<TaviThumbAd>() : nullptr;
    }
    std::string Shown(const char* name) {
        auto* v = ViewOf(name);
        return v && v->GetAd() ? v->GetAd()->appName : "none";
    }
    int Loaded(const std::string& scene) {
        int n = 0;
        for (auto& s : engine().LoadedSceneNames()) n += s == scene;
        return n;
    }
    eng::GameObject* Overlay(const char* root) { return engine().Find(root); }
    void Click(const char* path) {
        auto* o = engine().Find(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<eng::UIButton>()->Click();
    }
    static std::string UiView(const std::string& name) {
        return R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "UIRect", "size": [1080, 1920]}],
                   "children": [{"name": ")" +
               name + R"(", "components": [{"type": "UIRect", "size": [400, 225]}, {"type": "UIImage"},
                   {"type": "SpriteRenderer"}, {"type": "TaviThumbAd"}]}]})";
    }
};

}  // namespace

// One view with a sprite renderer and a UI image: both show the same ad; the button that code adds carries
// exactly one code-added listener, however often the view changes ads; the scene's own listener stays.
TEST_F(HouseAdViewsTest, BothFormsFromOneAdAndOneCodeListener) {
    ASSERT_TRUE(LoadClientScene(UiView("Both")));
    Step();
    auto* o = engine().Find("Canvas/Both");
    auto* image = o->GetComponent<eng::UIImage>();
    auto* renderer = o->GetComponent<eng::SpriteRenderer>();
    ASSERT_TRUE(image->sprite && renderer->sprite);
    EXPECT_EQ(Shown("Canvas/Both"), "A");
    EXPECT_EQ(image->sprite->texture->width, 512);
    EXPECT_EQ(renderer->sprite->pivot.x, 0.5f);
    EXPECT_EQ(image->sprite->pivot.x, 0.0f);
    EXPECT_EQ(renderer->sprite->pixelsPerUnit, 100.0f);
    EXPECT_TRUE(image->preserveAspect);
    auto* button = o->GetComponent<eng::UIButton>();
    ASSERT_NE(button, nullptr);
    button->onClick.push_back({eng::ObjectHandle(o), "", "none", {}});
    for (int i = 0; i < 3; ++i) TaviAdsClient::TaviAdsRefresh().Raise();
    EXPECT_EQ(Shown("Canvas/Both"), "A") << "A, B, C, A: the fourth ad is A again";
    EXPECT_EQ(button->ListenerCount(), 1u);
    EXPECT_EQ(button->onClick.size(), 1u);
}

// Two views on one screen take two successive ads; a destroyed view is never called again and leaves the
// event's listeners the next time it is raised.
TEST_F(HouseAdViewsTest, TwoViewsTakeSuccessiveAdsAndDestroyedViewsLeaveTheEvent) {
    ASSERT_TRUE(LoadClientScene(View("V1", -1) + "," + View("V2", 1)));
    Step();
    EXPECT_EQ(Shown("V1"), "A");
    EXPECT_EQ(Shown("V2"), "B");
    EXPECT_EQ(TaviAdsClient::TaviAdsRefresh().ListenerCount(), 2);
    engine().Destroy(engine().Find("V1"));
    Step();
    TaviAdsClient::TaviAdsRefresh().Raise();
    EXPECT_EQ(Shown("V2"), "C");
    EXPECT_EQ(TaviAdsClient::TaviAdsRefresh().ListenerCount(), 1);
    engine().LoadSceneNow("Ads");
    Step();
    EXPECT_TRUE(Logged("info: TaviAdsRefresh Listener Count = 0") || Logged("info: No Tavi Ads Event Listeners"));
}

// A tap opens the dialog only while Playing, and only once for two quick taps; the dialog asks its exact
// question, stops time and gives back what it found when it closes.
TEST_F(HouseAdViewsTest, TapsOpenOneDialogOnlyWhilePlaying) {
    ASSERT_TRUE(LoadClientScene(View("V", 0)));
    ASSERT_TRUE(StepThroughBackgroundWork()) << "the picture arrives; until then a tap opens nothing";
    for (GameStates state : {GameStates::Paused, GameStates::Over}) {
        BalloonSpawner::currentState = state;
        Tap(engine().Find("V"));
        Step();
        EXPECT_EQ(Loaded("TaviAdsConfirm"), 0);
        EXPECT_FALSE(TaviAdsClient::currentThumbAd());
    }
    BalloonSpawner::currentState = GameStates::Playing;
    // Two fingers lift in one frame: the second release finds the game Paused already.
    eng::Vec2 at = ViewportOf(engine().Find("V"));
    engine().Inject({101, at, true});
    engine().Inject({102, at, true});
    Step();
    engine().Inject({101, at, false});
    engine().Inject({102, at, false});
    Step();
    Step();
    EXPECT_EQ(Loaded("TaviAdsConfirm"), 1);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Paused);
    EXPECT_EQ(engine().timeScale, 0);
    EXPECT_EQ(engine().Find("TaviAdsConfirm/Panel/DialogText")->GetComponent<eng::UIText>()->text,
              "Are you sure you want to download A");
    // The download button hands the screen and the ad's link to the parental gate; nothing leaves yet.
    Click("TaviAdsConfirm/Panel/DownloadButton");
    Step();
    EXPECT_FALSE(Logged("info: link: https://apps.example.com/A"));
    EXPECT_EQ(Loaded("ParentalLock"), 1);
    EXPECT_EQ(ContantsScript::adUrl, "https://apps.example.com/A");
    EXPECT_EQ(engine().timeScale, 1);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
    EXPECT_FALSE(TaviAdsClient::currentThumbAd());
    EXPECT_EQ(engine().Find("TaviAdsConfirm"), nullptr);
}

// Closing gives back the time scale found at opening: 1 stays 1, 0 stays 0. A confirm request while a dialog
// is open, or with no ad, opens nothing.
TEST_F(HouseAdViewsTest, DialogRestoresTheTimeScaleItFound) {
    ASSERT_TRUE(LoadClientScene());
    for (float before : {1.0f, 0.0f}) {
        SCOPED_TRACE(before);
        engine().timeScale = before;
        TaviAdsClient::ConfirmThumbAd(TaviAdsClient::GetThumbAd());
        TaviAdsClient::ConfirmThumbAd(TaviAdsClient::GetThumbAd());
        Step();
        EXPECT_EQ(Loaded("TaviAdsConfirm"), 1);
        EXPECT_EQ(engine().timeScale, 0);
        Click("TaviAdsConfirm/Panel/NoButton");
        Step();
        EXPECT_EQ(engine().timeScale, before);
        EXPECT_EQ(Loaded("TaviAdsConfirm"), 0);
        EXPECT_FALSE(Logged("info: link: https://apps.example.com/A"));
    }
    TaviAdsClient::ConfirmThumbAd(nullptr);
    Step();
    EXPECT_EQ(Loaded("TaviAdsConfirm"), 0);
    EXPECT_FALSE(TaviAdsClient::currentThumbAd());
}

// The overlay's callback runs once, with true, whether the player closes it, takes the ad, or both at once;
// the picture keeps its proportions and the close button works from the first frame.
TEST_F(HouseAdViewsTest, FullScreenCallbackOnceWithTrue) {
    ASSERT_TRUE(LoadClientScene());
    for (std::vector<const char*> clicks :
         {std::vector<const char*>{"TaviFullScreenAd/CloseButton"},
          std::vector<const char*>{"TaviFullScreenAd/AdImage"},
          std::vector<const char*>{"TaviFullScreenAd/AdImage", "TaviFullScreenAd/CloseButton"}}) {
        SCOPED_TRACE(clicks.size() == 1 ? clicks[0] : "both");
        std::vector<bool> calls;
        TaviAdsClient::ShowFullScreenAd([&](bool shown) { calls.push_back(shown); });
        Step();
        EXPECT_EQ(engine().timeScale, 0);
        auto* image = engine().Find("TaviFullScreenAd/AdImage")->GetComponent<eng::UIImage>();
        ASSERT_TRUE(image->sprite);
        eng::Rect r =
            image->DrawRect(engine().Find("TaviFullScreenAd/AdImage")->GetComponent<eng::UIRect>()->ScreenRect());
        EXPECT_NEAR(r.width / r.height, 720.0f / 1280.0f, 1e-3f);
        for (const char* c : clicks) Click(c);
        Step();
        EXPECT_EQ(calls, std::vector<bool>{true});
        EXPECT_EQ(engine().timeScale, 1);
        EXPECT_EQ(Loaded("TaviFullScreenAd"), 0);
        // A tap on the picture leads to the parental gate, never out at once; its close ends it.
        EXPECT_EQ(Loaded("ParentalLock"), std::string(clicks[0]) == "TaviFullScreenAd/AdImage" ? 1 : 0);
        EXPECT_FALSE(Logged("info: link: https://apps.example.com/F"));
        if (auto* close = engine().Find("ParentalCanvas/Panel/Close")) {
            close->GetComponent<eng::UIButton>()->Click();
            Step();
        }
    }
    StoreCatalogue(json::array({Entry(1, "A")}));
    TaviAdsClient::fullscreenAds().clear();
    std::vector<bool> calls;
    TaviAdsClient::ShowFullScreenAd([&](bool shown) { calls.push_back(shown); });
    TaviAdsClient::ShowFullScreenAd(nullptr);
    Step();
    EXPECT_EQ(calls, std::vector<bool>{false});
    EXPECT_EQ(CountLogged("info: No fullscreen ad available"), 2);
    EXPECT_EQ(Loaded("TaviFullScreenAd"), 0);
}

// The manager's 5 seconds are game time: frozen time waits; a scene left before they pass shows nothing.
TEST_F(HouseAdViewsTest, FullScreenManagerWaitsForGameTimeAndEndsWithItsScene) {
    const std::string manager = R"({"name": "Manager", "components": [{"type": "FullScreenAdManager"}]})";
    ASSERT_TRUE(LoadClientScene(manager));
    engine().timeScale = 0;
    StepSeconds(10);
    EXPECT_EQ(Loaded("TaviFullScreenAd"), 0);
    engine().timeScale = 1;
    StepSeconds(4.9f);
    EXPECT_EQ(Loaded("TaviFullScreenAd"), 0);
    StepSeconds(0.2f);
    EXPECT_EQ(Loaded("TaviFullScreenAd"), 1);

    Restart();
    ASSERT_TRUE(LoadClientScene(manager));
    StepSeconds(4);
    engine().AddScene("Other", json::parse(R"({"objects": []})"));
    engine().LoadScene("Other");
    StepSeconds(3);
    EXPECT_EQ(Loaded("TaviFullScreenAd"), 0);
}

// Pictures that cannot be shown: missing, not a picture, or not the catalogue's size. Once the worker has
// looked at it the view stays empty (logged once), a tap on it opens nothing, and nothing is read outside the
// picture.
TEST_F(HouseAdViewsTest, PicturesThatCannotBeShownLeaveTheViewEmpty) {
    WriteText(dataDir + "/not-a-picture.png", "hello");
    StoreCatalogue(json::array({Entry(1, "Missing", "gone.png"), Entry(1, "Text", "not-a-picture.png"),
                                Entry(1, "Wrong", "thumb-snail-farm.png", 4096, 4096), Entry(1, "Climb", ".."),
                                Entry(1, "Good")}));
    ASSERT_TRUE(LoadClientScene(View("V", 0)));
    for (const char* name : {"Missing", "Text", "Wrong", "Climb"}) {
        SCOPED_TRACE(name);
        logs.clear();
        if (std::string(name) != "Missing") TaviAdsClient::TaviAdsRefresh().Raise();
        ASSERT_TRUE(StepThroughBackgroundWork());
        EXPECT_EQ(Shown("V"), "none");
        EXPECT_FALSE(engine().Find("V")->GetComponent<eng::SpriteRenderer>()->sprite);
        int pictureLines = 0;
        for (auto& l : logs) pictureLines += l.rfind("error: house ad picture not shown", 0) == 0;
        EXPECT_EQ(pictureLines, 1);
        Tap(engine().Find("V"));
        Step();
        EXPECT_EQ(Loaded("TaviAdsConfirm"), 0);
    }
    TaviAdsClient::TaviAdsRefresh().Raise();
    ASSERT_TRUE(StepThroughBackgroundWork());
    EXPECT_EQ(Shown("V"), "Good");
}

// "Home" before any catalogue has arrived: no picture, no "Ad" mark and no empty frame where the ad would be;
// the frame comes with the ad.
TEST_F(HouseAdsTest, AViewWithoutAnAdShowsNoFrame) {
    json s = engine().Settings();
    s["houseAds"] = {{"baseUrl", ""}, {"appId", "app"}};
    engine().SetSettings(s);
    auto frameShown = [&](const char* frame) {
        auto* r = engine().Find(frame)->GetComponent<eng::SpriteRenderer>();
        return r->IsEnabled() && r->sprite != nullptr;
    };
    ASSERT_TRUE(engine().LoadSceneNow("Home"));
    Step();
    for (const char* frame : {"ThumbnailAd", "ThumbnailAd2"}) EXPECT_FALSE(frameShown(frame)) << frame;
    EXPECT_EQ(engine().Find("ThumbnailAd/HouseAdMark"), nullptr);
    StoreCatalogue(json::array({Entry(1, "A"), Entry(1, "B")}));
    TaviAdsClient::TaviAdsRefresh().Raise();
    ASSERT_TRUE(StepThroughBackgroundWork());  // the frames come with the pictures
    for (const char* frame : {"ThumbnailAd", "ThumbnailAd2"}) EXPECT_TRUE(frameShown(frame)) << frame;
    EXPECT_NE(engine().Find("ThumbnailAd/HouseAdMark"), nullptr);
}
