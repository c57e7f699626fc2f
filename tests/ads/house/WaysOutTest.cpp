// Every way out of the game, as a child or a grown-up reaches it on the shipped screens: through the parental
// gate only, past overlays that a double tap cannot pass.
#include <functional>

#include "HouseAdsFixture.h"
#include "core/ContantsScript.h"
#include "game/BalloonSpawner.h"
#include "gate/GateScreens.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/UIRect.h"

using nlohmann::json;

namespace {

class WaysOutTest : public HouseAdsTest {
protected:
    void SetUp() override {
        HouseAdsTest::SetUp();
        StoreCatalogue(json::array({Entry(1, "A"), Entry(1, "B"), Full("F")}));
        // The shipped settings (links included), with house ads that download nothing.
        json s = engine().Settings();
        s["houseAds"] = {{"baseUrl", ""}, {"appId", "app"}};
        engine().SetSettings(s);
    }
    std::string Link(const char* key) { return engine().Settings()["links"][key].get<std::string>(); }
    bool Loaded(const std::string& scene) {
        for (auto& s : engine().LoadedSceneNames())
            if (s == scene) return true;
        return false;
    }
    int LinksLogged() const {
        int n = 0;
        for (auto& l : logs) n += l.rfind("info: link: ", 0) == 0;
        return n;
    }
    eng::GameObject* Find(const std::string& path) {
        eng::GameObject* o = engine().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    void Open(const std::string& scene) {
        ASSERT_TRUE(engine().LoadSceneNow(scene));
        Step();
    }
    // The title screen's thumbnail ad opens its confirm dialog.
    void OpenDialog() {
        Open("Home");
        ASSERT_TRUE(StepThroughBackgroundWork());  // its picture arrives: until then a tap opens nothing
        Tap(Find("HouseAd"));
        Step();
        ASSERT_TRUE(Loaded("TaviAdsConfirm"));
    }
    // The mode screen's full-screen ad, 5 s in: back from its first frame.
    void OpenFullScreenAd() {
        Open("Level");
        StepSeconds(4.9f);
        for (int i = 0; i < 60 && !Loaded("TaviFullScreenAd"); ++i) Step();
        ASSERT_TRUE(Loaded("TaviFullScreenAd"));
    }
    // A grown-up's taps, after the hold-off: the dialog's download, the full-screen ad's picture.
    void TakeTheDialogsDownload() {
        OpenDialog();
        StepSeconds(kPastHoldOff);
        Tap(Find("TaviAdsConfirm/Panel/DownloadButton"));
    }
    void TakeTheFullScreenAd() {
        OpenFullScreenAd();
        StepSeconds(kPastHoldOff);
        Tap(Find("TaviFullScreenAd/AdImage"));
    }
    void PauseAGame() {
        Open("Main");
        Tap(engine().FindWithTag("HTP"));
        Tap(Find("PauseButton"));
        ASSERT_EQ(BalloonSpawner::currentState, GameStates::Paused);
    }
    // Each case starts with the gate open, no ad handed out, and time running as on a menu, whatever the case
    // before did.
    void FreshCase() {
        GateScreens::RightAnswer();
        TaviAdsClient::ResetStatics();
        engine().timeScale = 1;
        BalloonSpawner::currentState = GameStates::Playing;
    }
    static constexpr float kPastHoldOff = 0.6f;
};

// Each way out: a right answer lets exactly its link out; a wrong answer or the close button none. The screen
// under the gate is left as it was (a menu running at time scale 1, its state Playing) or, for a game, starts
// over.
TEST_F(WaysOutTest, EveryWayOutReachesItsLinkOnlyAfterARightAnswer) {
    struct Way {
        const char* name;
        std::function<void()> open;
        std::string link;
        const char* screen;
    };
    std::vector<Way> ways = {
        {"the tile",
         [&] {
             Open("Home");
             ContantsScript::adsList = std::vector<AppAdTavi>{{"https://apps.example.com/app/id123123123", "x", "b"}};
             ContantsScript::isPictureAdLoaded = true;
             Tap(Find("rotatingAd"));
         },
         "https://apps.example.com/app/id123123123", "Home"},
        {"the title's gift", [&] { Open("Home"), Tap(Find("BundlesButton")); }, Link("bundlesPage"), "Home"},
        {"app ad A", [&] { Open("Level"), Tap(Find("AppAdA")); }, Link("appA"), "Level"},
        {"app ad B", [&] { Open("Level"), Tap(Find("AppAdB")); }, Link("appB"), "Level"},
        {"the pause menu's gift", [&] { PauseAGame(), Tap(Find("PauseOverlay/BundlesButton")); }, Link("bundlesShort"),
         "Main"},
        {"the dialog's download", [&] { TakeTheDialogsDownload(); }, "https://apps.example.com/A", "Home"},
        {"the full-screen ad", [&] { TakeTheFullScreenAd(); }, "https://apps.example.com/F", "Level"},
    };
    enum class Answer { Right, Wrong, Close };
    for (const Way& way : ways)
        for (Answer answer : {Answer::Wrong, Answer::Close, Answer::Right}) {
            SCOPED_TRACE(std::string(way.name) + (answer == Answer::Right   ? ", right"
                                                  : answer == Answer::Wrong ? ", wrong"
                                                                            : ", close"));
            FreshCase();
            logs.clear();
            way.open();
            Step();
            ASSERT_TRUE(Loaded("ParentalLock"));
            EXPECT_EQ(engine().LoadedSceneNames().size(), 2u) << "the gate alone over the screen";
            EXPECT_EQ(LinksLogged(), 0) << "nothing leaves before the answer";
            StepSeconds(kPastHoldOff);
            const int right = ContantsScript::randomBool;
            if (answer == Answer::Close)
                Tap(Find("ParentalCanvas/Panel/Close"));
            else
                Tap(Find("Option" + std::to_string(answer == Answer::Right ? right : right % 3 + 1)));
            Step(2);
            EXPECT_EQ(LinksLogged(), answer == Answer::Right ? 1 : 0);
            if (answer == Answer::Right) {
                EXPECT_TRUE(Logged("info: link: " + way.link));
            }
            EXPECT_EQ(engine().LoadedSceneNames(), std::vector<std::string>{way.screen});
            if (std::string(way.screen) != "Main") {
                EXPECT_EQ(engine().timeScale, 1.0f);
                EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
            }
            EXPECT_EQ(GateScreens::ShutFor() > 0, answer == Answer::Wrong);
        }
}

// The second tap of a double tap, 0.1 to 0.5 s after the tap that opened an overlay, takes no button that leads
// on: the dialog's download, the gate's answers, the full-screen ad's picture. The close buttons work at once.
TEST_F(WaysOutTest, ASecondTapSoonAfterTheOpeningOneLeadsNowhere) {
    struct Overlay {
        const char* name;
        std::function<void()> open;
        std::vector<std::string> leadingOn, closes;
        const char* scene;
    };
    std::vector<Overlay> overlays = {
        {"dialog",
         [&] { OpenDialog(); },
         {"TaviAdsConfirm/Panel/DownloadButton"},
         {"TaviAdsConfirm/Panel/NoButton"},
         "TaviAdsConfirm"},
        {"gate from the gift",
         [&] { Open("Home"), Tap(Find("BundlesButton")), Step(); },
         {"Option1", "Option2", "Option3"},
         {"ParentalCanvas/Panel/Close"},
         "ParentalLock"},
        {"gate from the dialog",
         [&] { TakeTheDialogsDownload(), Step(); },
         {"Option1", "Option2", "Option3"},
         {"ParentalCanvas/Panel/Close"},
         "ParentalLock"},
        {"gate from the full-screen ad",
         [&] { TakeTheFullScreenAd(), Step(); },
         {"Option1", "Option2", "Option3"},
         {"ParentalCanvas/Panel/Close"},
         "ParentalLock"},
        {"full-screen ad",
         [&] { OpenFullScreenAd(); },
         {"TaviFullScreenAd/AdImage"},
         {"TaviFullScreenAd/CloseButton"},
         "TaviFullScreenAd"},
    };
    for (const Overlay& overlay : overlays)
        for (float after : {0.1f, 0.3f, 0.45f}) {
            for (const std::string& button : overlay.leadingOn) {
                SCOPED_TRACE(std::string(overlay.name) + ": " + button + " " + std::to_string(after) + " s after");
                FreshCase();
                logs.clear();
                overlay.open();
                ASSERT_TRUE(Loaded(overlay.scene));
                StepSeconds(after - dt);
                Tap(Find(button));
                Step();
                EXPECT_TRUE(Loaded(overlay.scene)) << "the overlay is still up";
                EXPECT_EQ(engine().LoadedSceneNames().size(), 2u) << "and nothing came after it";
                EXPECT_EQ(LinksLogged(), 0);
                EXPECT_FALSE(Logged("info: CORRECT ANS"));
                EXPECT_FALSE(Logged("info: a wrong answer shuts the parental gate for 5 s"))
                    << "not even taken as an answer";
            }
            for (const std::string& button : overlay.closes) {
                SCOPED_TRACE(std::string(overlay.name) + ": " + button + " " + std::to_string(after) + " s after");
                FreshCase();
                overlay.open();
                StepSeconds(after - dt);
                Tap(Find(button));
                Step();
                EXPECT_FALSE(Loaded(overlay.scene)) << "a close button works from the first frame";
            }
        }
}

// Where the overlays' leading-on buttons lie, at a phone's two usual shapes and a landscape one: the dialog's
// download inside its panel and off both thumbnails that open the dialog; the gate's answers off every entry
// point that opens the gate and off the dialog's download.
TEST_F(WaysOutTest, NoLeadingOnButtonLiesWhereItsOpenerWas) {
    auto screenRectOf = [&](eng::GameObject* o) {
        if (auto* ui = o->GetComponent<eng::UIRect>()) return ui->ScreenRect();
        eng::Bounds b = o->GetComponent<eng::BoxCollider2D>()->WorldBounds();
        eng::Camera* cam = engine().MainCamera();
        eng::Vec3 lo = cam->WorldToScreenPoint(b.min), hi = cam->WorldToScreenPoint(b.max);
        return eng::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    };
    auto overlap = [](const eng::Rect& a, const eng::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    auto inside = [](const eng::Rect& in, const eng::Rect& out) {
        return in.x >= out.x && in.y >= out.y && in.x + in.width <= out.x + out.width &&
               in.y + in.height <= out.y + out.height;
    };
    struct Opener {
        const char* screen;
        const char* object;
        const char* overlay;
    } openers[] = {{"Home", "HouseAd", "TaviAdsConfirm"},
                   {"Home", "HouseAd2", "TaviAdsConfirm"},
                   {"Home", "BundlesButton", "ParentalLock"},
                   {"Home", "rotatingAd", "ParentalLock"},
                   {"Level", "AppAdA", "ParentalLock"},
                   {"Level", "AppAdB", "ParentalLock"},
                   {"Main", "PauseOverlay/BundlesButton", "ParentalLock"}};
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2400}, std::pair{1200, 675}}) {
        json settings = engine().Settings();
        Restart(w, h);
        engine().SetSettings(settings);
        for (const Opener& o : openers) {
            SCOPED_TRACE(std::string(o.object) + " at " + std::to_string(w) + " x " + std::to_string(h));
            if (std::string(o.screen) == "Main")
                PauseAGame();
            else
                Open(o.screen);
            eng::GameObject* opener = Find(o.object);
            ASSERT_NE(opener, nullptr);
            eng::Rect at = screenRectOf(opener);
            ASSERT_TRUE(engine().LoadSceneNow(o.overlay, true));
            if (std::string(o.overlay) == "TaviAdsConfirm") {
                eng::Rect download = screenRectOf(Find("TaviAdsConfirm/Panel/DownloadButton"));
                EXPECT_TRUE(inside(download, screenRectOf(Find("TaviAdsConfirm/Panel"))));
                EXPECT_FALSE(overlap(download, at));
                // The gate that the download opens keeps its answers off the download.
                ASSERT_TRUE(engine().LoadSceneNow("ParentalLock", true));
                for (const char* answer : {"Option1", "Option2", "Option3"})
                    EXPECT_FALSE(overlap(screenRectOf(Find(answer)), download)) << answer;
            } else {
                for (const char* answer : {"Option1", "Option2", "Option3"})
                    EXPECT_FALSE(overlap(screenRectOf(Find(answer)), at)) << answer;
            }
        }
    }
}

}  // namespace
