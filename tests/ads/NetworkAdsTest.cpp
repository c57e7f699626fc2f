#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/network/GoogleAdsInterstital.h"
#include "ads/network/bannerAds.h"
#include "platform/runtime/Engine.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Analytics.h"
#include "support/EngineTest.h"

namespace {

const char* kBanner = "pub-1111111111111111/2222222222";
const char* kInterstitial = "pub-1111111111111111/3333333333";

// The recording network and sink and the two units in the settings.
class NetworkAdsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        network =
            &static_cast<eng::RecordingAdNetwork&>(engine().SetAdNetwork(std::make_unique<eng::RecordingAdNetwork>()));
        sink =
            &static_cast<eng::RecordingAnalytics&>(engine().SetAnalytics(std::make_unique<eng::RecordingAnalytics>()));
        engine().SetSettings(
            {{"adNetwork", {{"kind", "test"}, {"bannerUnit", kBanner}, {"interstitialUnit", kInterstitial}}}});
    }
    // Small scenes of the names the game uses, one object each; the first "Home" also makes the component,
    // which lives on from there.
    void OpenAtHome() {
        for (const char* name : {"Home", "Level", "Main", "ParentalLock", "TaviAdsConfirm", "TaviFullScreenAd"})
            engine().AddScene(name, [this, name] {
                engine().CreateObject(std::string(name) + " object");
                if (!ads) ads = engine().CreateObject("Network Ads")->AddComponent<GoogleAdsInterstital>();
            });
        ASSERT_TRUE(engine().LoadSceneNow("Home"));
        ASSERT_NE(ads, nullptr);
    }

    // Loads as the game does (in the next frame), and runs that frame.
    void Load(const std::string& scene, bool onTop = false) {
        engine().LoadScene(scene, onTop);
        Step();
    }
    int Requests() const { return Count("LoadInterstitial " + std::string(kInterstitial)); }
    int Shows() const { return Count("ShowInterstitial"); }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(network->calls.begin(), network->calls.end(), call));
    }
    size_t Routines() { return engine().GetScheduler().RunningRoutines(); }
    std::vector<std::string> ScreenViews() const {
        std::vector<std::string> out;
        for (auto& r : sink->records) {
            EXPECT_TRUE(r.screenView) << r.name;
            if (r.screenView) out.push_back(r.name);
        }
        return out;
    }

    eng::RecordingAdNetwork* network = nullptr;
    eng::RecordingAnalytics* sink = nullptr;
    GoogleAdsInterstital* ads = nullptr;
};

TEST_F(NetworkAdsTest, TheTitleSceneAndTheGateRequestNothingButRestartTheCount) {
    OpenAtHome();
    Step();
    EXPECT_EQ(engine().ActiveSceneName(), "Home") << "the component's object survived the load";
    struct Case {
        const char* scene;
        bool onTop;
    } cases[] = {{"Home", false}, {"ParentalLock", true}, {"TaviAdsConfirm", true}, {"TaviFullScreenAd", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        StepSeconds(4);
        EXPECT_GT(ads->elapsed_time, 3.9f);
        Load(c.scene, c.onTop);
        EXPECT_LT(ads->elapsed_time, 0.05f) << "the count starts again";
        EXPECT_FALSE(ads->sceneLogged);
    }
    EXPECT_EQ(Requests(), 0);
    EXPECT_EQ(Routines(), 0u);
    StepSeconds(3);
    EXPECT_EQ(Shows(), 0);
}

TEST_F(NetworkAdsTest, EveryOtherLoadRequestsOneAndKeepsOneRoutine) {
    OpenAtHome();
    struct Case {
        const char* scene;
        bool onTop;
        int requests;     // so far
        size_t routines;  // none once the title screen is back: a show still waiting is dropped
    } cases[] = {{"Level", false, 1, 1},       {"Main", false, 2, 1},
                 {"Main", false, 3, 1},        {"TaviFullScreenAd", true, 4, 1},
                 {"ParentalLock", true, 4, 1}, {"TaviAdsConfirm", true, 5, 1},
                 {"Home", false, 5, 0},        {"ParentalLock", true, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Load(c.scene, c.onTop);
        EXPECT_EQ(Requests(), c.requests);
        EXPECT_EQ(Routines(), c.routines) << "a load restarts the one routine, never adds another";
        EXPECT_EQ(ads->interstitial, kInterstitial);
    }
}

TEST_F(NetworkAdsTest, ALoadedInterstitialShowsASecondOfGameTimeInAndTimeScaleZeroHoldsIt) {
    OpenAtHome();
    engine().timeScale = 0;  // a how-to-play overlay, from the scene's first frame
    Load("Level");
    StepSeconds(12);
    EXPECT_EQ(Shows(), 0) << "the routine's wait runs on game time";
    EXPECT_TRUE(sink->records.empty()) << "and so does the screen-view count";
    EXPECT_FLOAT_EQ(ads->elapsed_time, 0);
    engine().timeScale = 1;
    StepSeconds(0.9f);
    EXPECT_EQ(Shows(), 0);
    StepSeconds(0.2f);
    EXPECT_EQ(Shows(), 1);
    EXPECT_EQ(network->interstitialsShown, 1);
    StepSeconds(5);
    EXPECT_EQ(network->interstitialsShown, 1) << "shown once: nothing is loaded until the next request";
    EXPECT_EQ(Requests(), 1);
}

TEST_F(NetworkAdsTest, AFailedInterstitialIsNeverShownNorAskedForAgainUntilTheNextLoad) {
    network->failLoads = true;
    OpenAtHome();
    Load("Level");
    StepSeconds(6);
    EXPECT_GE(Count("IsInterstitialLoaded"), 5) << "the routine keeps asking";
    EXPECT_EQ(Shows(), 0);
    EXPECT_EQ(Requests(), 1);
    network->failLoads = false;
    StepSeconds(3);
    EXPECT_EQ(network->interstitialsShown, 0) << "the failed one is not loaded by waiting";
    Load("Main");
    EXPECT_EQ(Requests(), 2);
    StepSeconds(1.1f);
    EXPECT_EQ(network->interstitialsShown, 1);
}

TEST_F(NetworkAdsTest, OneScreenViewPerLoadTenSecondsInNamingTheActiveScene) {
    OpenAtHome();
    StepSeconds(9.5f);
    Load("Level");  // the title scene was left too soon
    EXPECT_TRUE(ScreenViews().empty());
    StepSeconds(9.9f);
    EXPECT_TRUE(ScreenViews().empty());
    StepSeconds(0.2f);
    EXPECT_EQ(ScreenViews(), std::vector<std::string>{"Level"});
    EXPECT_TRUE(Logged("info: LOGGING SCREEN EVENT-------"));
    StepSeconds(25);
    EXPECT_EQ(ScreenViews().size(), 1u) << "once per load";
    // A scene on top restarts the count; the view names the scene under it.
    Load("TaviFullScreenAd", true);
    StepSeconds(10.2f);
    EXPECT_EQ(ScreenViews(), (std::vector<std::string>{"Level", "Level"}));
    Load("Main");
    StepSeconds(10.2f);
    EXPECT_EQ(ScreenViews(), (std::vector<std::string>{"Level", "Level", "Main"}));
    EXPECT_EQ(CountLogged("info: LOGGING SCREEN EVENT-------"), 3);
    for (auto& r : sink->records) EXPECT_TRUE(r.parameters.empty()) << "the sink's own screen-view event";
}

TEST_F(NetworkAdsTest, NoInterstitialUnitMeansNoRequestAndOneLogLine) {
    engine().SetSettings({{"adNetwork", {{"kind", "test"}, {"bannerUnit", kBanner}}}});
    OpenAtHome();
    Load("Level");
    Load("Main");
    StepSeconds(2);
    EXPECT_EQ(Count("LoadInterstitial "), 0);
    EXPECT_EQ(Shows(), 0);
    EXPECT_EQ(CountLogged("info: settings: no \"adNetwork.interstitialUnit\": that ad is off"), 1);
}

// The shipped scenes: the start-up scene goes on to the title scene, and the banner is up in the menus
// only, never over a game.
TEST_F(NetworkAdsTest, TheShippedScenesStartTheNetworkAndKeepTheBannerToTheMenus) {
    ASSERT_TRUE(engine().LoadSceneNow("Startup"));
    Step(3);
    EXPECT_EQ(engine().ActiveSceneName(), "Home");
    ASSERT_EQ(engine().FindObjectsOfType<GoogleAdsInterstital>().size(), 1u);
    EXPECT_EQ(Requests(), 0) << "the start-up scene is not a screen: the first load the component hears of is Home";
    EXPECT_EQ(Count("Initialize"), 2) << "the start-up scene's and the banner's";
    EXPECT_EQ(network->bannerAdUnit, kBanner);
    EXPECT_TRUE(network->bannerVisible);
    Load("Level");
    Step();
    EXPECT_TRUE(network->bannerVisible);
    Load("Main");
    Step();
    EXPECT_FALSE(network->bannerVisible);
    EXPECT_EQ(Requests(), 2);
    Load("Home");
    Step();
    EXPECT_TRUE(network->bannerVisible);
    EXPECT_EQ(engine().FindObjectsOfType<GoogleAdsInterstital>().size(), 1u) << "made once per run";
}

}  // namespace

// An interstitial asked for on "Level" and still waiting when the player goes back to "Home" within its 1 s is
// dropped: none ever shows over the title screen. Nor over the parental gate: it waits until the gate is gone.
TEST_F(NetworkAdsTest, NoInterstitialOverTheTitleScreenOrTheGate) {
    OpenAtHome();
    Load("Level");
    StepSeconds(0.5f);
    Load("Home");
    StepSeconds(5);
    EXPECT_EQ(Shows(), 0);
    EXPECT_EQ(Routines(), 0u);

    engine().AddScene("ParentalLock", [this] { engine().CreateObject("ParentalCanvas"); });
    Load("Level");
    Load("ParentalLock", true);
    StepSeconds(3);
    EXPECT_EQ(Shows(), 0) << "the gate holds the screen";
    engine().Destroy(engine().Find("ParentalCanvas"));
    StepSeconds(1.1f);
    EXPECT_EQ(Shows(), 1) << "the routine's next look finds the screen free";
}
