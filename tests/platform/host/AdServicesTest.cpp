// The desktop ad network and analytics sink, and the settings that choose them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/host/AdServices.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TestAdNetwork.h"
#include "platform/render/UIRect.h"
#include "platform/render/UIText.h"
#include "platform/runtime/Engine.h"
#include "platform/services/FileAnalytics.h"
#include "platform/services/Files.h"
#include "platform/support/Probe.h"

using namespace eng;

namespace {

class TestAdNetworkTest : public ProbeTest {
protected:
    // Makes a network with a load delay in seconds and a flag that makes loads fail, and hands it
    // to the engine, which owns it. The returned reference is for use until the next install or
    // restart.
    TestAdNetwork& Install(TestAdNetwork::Options o = {}) {
        return static_cast<TestAdNetwork&>(engine().SetAdNetwork(std::make_unique<TestAdNetwork>(engine(), o)));
    }
    // Screen pixels of a UI object, origin bottom-left.
    Rect RectOf(const std::string& path) {
        // A missing object is reported and gives an empty rectangle, so the test goes on to its
        // other checks instead of crashing.
        GameObject* o = engine().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<UIRect>()->ScreenRect() : Rect{};
    }
    void TapAt(const Rect& r) {
        // Fingers are given as fractions of the screen. On 540 by 960 a rectangle at 0, 0 of 540
        // by 75 is tapped at 0.5 and 37.5 / 960, about 0.04.
        Vec2 v((r.x + r.width / 2) / static_cast<float>(engine().ScreenWidth()),
               (r.y + r.height / 2) / static_cast<float>(engine().ScreenHeight()));
        engine().Inject({nextFinger_, v, true});
        Step();
        // The number goes up only with the release, so press and release belong to the same finger
        // and the next tap is a new one. The step between them puts them in different frames.
        engine().Inject({nextFinger_++, v, false});
        Step();
    }
    std::string TextOf(const std::string& path) {
        GameObject* o = engine().Find(path);
        auto* t = o ? o->GetComponent<UIText>() : nullptr;
        // A missing object or text gives an empty string, which fails a comparison with the
        // expected words.
        return t ? t->text : "";
    }
};

TEST_F(TestAdNetworkTest, TheBannerIs320By50DpAtTheBottomOnceLoaded) {
    // At 1.5 the banner is 480 by 75 pixels. That leaves 30 pixels on each side of a 540 screen
    // and 120 on a 720 one, where the height keeps the scale at 1.5.
    struct Case {
        int width, height;
        float dp;  // screen pixels per dp
    } cases[] = {{540, 960, 1.5f}, {720, 960, 1.5f}, {1080, 1920, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Restart(c.width, c.height);
        TestAdNetwork& network = Install({0.5, false});
        network.ShowBanner("pub-1/2");
        Step();
        EXPECT_EQ(engine().Find("TestAdBanner/Banner"), nullptr) << "not before it has loaded";
        // Just past the 0.5 s delay, so the banner must be up by now.
        StepSeconds(0.6f);
        Rect r = RectOf("TestAdBanner/Banner");
        EXPECT_NEAR(r.width, 320 * c.dp, 0.5);
        EXPECT_NEAR(r.height, 50 * c.dp, 0.5);
        EXPECT_NEAR(r.y, 0, 0.5);
        // Compares the middles, so an error in the width cannot hide one in the position.
        EXPECT_NEAR(r.x + r.width / 2, static_cast<float>(c.width) / 2, 0.5);
        EXPECT_EQ(TextOf("TestAdBanner/Banner/BannerFill"), "Test ad");
        EXPECT_EQ(TextOf("TestAdBanner/Banner/BannerFill/TestAdMark"), "Ad");
        network.HideBanner();
        Step();
        // The root object has to go as well, not just the banner under it.
        EXPECT_EQ(engine().Find("TestAdBanner"), nullptr);
    }
    Restart();
    Install({0.5, true}).ShowBanner("pub-1/2");
    // Four times the delay, so a banner that was merely late would have come.
    StepSeconds(2);
    EXPECT_EQ(engine().Find("TestAdBanner/Banner"), nullptr) << "a failed banner never shows";
}

TEST_F(TestAdNetworkTest, AnInterstitialLoadsAfterTheDelayOrFails) {
    TestAdNetwork& network = Install({0.5, false});
    EXPECT_FALSE(network.IsInterstitialLoaded());
    network.LoadInterstitial("pub-1/3");
    // Still 0.1 s short of the delay; the 0.2 s below bring it to 0.6 s in total.
    StepSeconds(0.4f);
    EXPECT_FALSE(network.IsInterstitialLoaded());
    engine().timeScale = 0;  // the network's clock is its own
    StepSeconds(0.2f);
    EXPECT_TRUE(network.IsInterstitialLoaded());
    network.ShowInterstitial();
    EXPECT_TRUE(network.InterstitialShowing());
    network.CloseInterstitial();
    Step();
    // One load serves one showing, so the next call to show finds nothing and has no effect.
    EXPECT_FALSE(network.IsInterstitialLoaded()) << "used up by showing it";
    network.ShowInterstitial();
    EXPECT_FALSE(network.InterstitialShowing());

    // The engine has a new network from here on, so the rest goes through this reference and not
    // the one above.
    TestAdNetwork& failing = Install({0.5, true});
    failing.LoadInterstitial("pub-1/3");
    StepSeconds(2);
    EXPECT_FALSE(failing.IsInterstitialLoaded());
    failing.ShowInterstitial();
    EXPECT_FALSE(failing.InterstitialShowing());
    // Counted, not just found: a load that failed is reported once and is not retried by the
    // network in these two seconds.
    EXPECT_EQ(CountLogged("info: Test interstitial failed to load"), 1);
}

// What is under an interstitial: a balloon with a collider over the whole view and a probe that counts its
// updates and scheduled calls, a scene load asked for, and a time scale that must come back as it was.
TEST_F(TestAdNetworkTest, TheGameStandsStillUnderAnInterstitialUntilItsCloseButtonIsTapped) {
    engine().AddScene("Elsewhere", [this] { engine().CreateObject("Next"); });
    MakeCamera();
    GameObject* balloon = engine().CreateObject("Balloon");
    // Large enough that a press in the middle of the screen would land on it if the ad let it
    // through.
    balloon->AddComponent<BoxCollider2D>()->size = {20, 20};
    auto* probe = balloon->AddComponent<Probe>("game");
    int presses = 0;
    probe->onMouseDown = [&] { ++presses; };
    // Scheduled calls run apart from updates, so they are watched with a counter of their own.
    probe->InvokeRepeating("Tick", 0.1f, 0.1f);
    // Neither stopped nor normal speed: a network that froze the game by setting 0 and went back
    // to 1 would be found out.
    engine().timeScale = 0.5f;
    TestAdNetwork& network = Install({0.1, false});
    network.LoadInterstitial("pub-1/3");
    StepSeconds(0.2f);
    network.ShowInterstitial();
    ASSERT_TRUE(network.InterstitialShowing());
    EXPECT_EQ(TextOf("TestInterstitial/Creative/Headline"), "Test ad");
    EXPECT_EQ(TextOf("TestInterstitial/Creative/TestAdMark"), "Ad");

    // Taken once the ad is up. These must not move at all, so they are compared for equality, the
    // time included.
    int updates = probe->updates, ticks = probe->ticks;
    double gameTime = engine().GameTime();
    // A finger number far from those that the tap helper uses, so the two cannot be confused.
    engine().Inject({99, {0.5f, 0.5f}, true});
    Step();
    engine().Inject({99, {0.5f, 0.5f}, false});
    // Asked for while the ad is up, to see that the load is kept and neither carried out nor lost.
    engine().LoadScene("Elsewhere");
    StepSeconds(3);
    EXPECT_TRUE(network.InterstitialShowing());
    EXPECT_EQ(probe->updates, updates);
    EXPECT_EQ(probe->ticks, ticks);
    EXPECT_EQ(engine().GameTime(), gameTime);
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(engine().timeScale, 0.5f);
    EXPECT_NE(engine().Find("Balloon"), nullptr) << "a load asked for under the ad waits";

    // The only event that ends the ad here; three seconds alone did not.
    TapAt(RectOf("TestInterstitial/CloseButton"));
    EXPECT_FALSE(network.InterstitialShowing());
    // While an ad shows, the engine has something covering the game; it must be let go, or the
    // game would stay still.
    EXPECT_EQ(engine().Cover(), nullptr);
    EXPECT_EQ(presses, 0) << "the close tap is the ad's";
    EXPECT_EQ(engine().timeScale, 0.5f);
    // The waiting load needs a frame of the running game to happen.
    Step();
    EXPECT_NE(engine().Find("Next"), nullptr) << "the load goes ahead once the ad has closed";
}

TEST_F(TestAdNetworkTest, TheCloseButtonWorksInTheFirstFrameAndTheBackKeyClosesWithoutReachingTheGame) {
    auto* probe = engine().CreateObject("Menu")->AddComponent<Probe>("game");
    int backs = 0;
    // Asks in every update of the game, so it would count a back key that gets past the ad in any
    // frame.
    probe->onUpdate = [&] { backs += engine().BackKeyDown() ? 1 : 0; };
    // With no delay the ad can be shown straight after the load call, with no frame between, which
    // puts the tap in its first frame.
    TestAdNetwork& network = Install({0, false});
    for (bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "back key" : "close button");
        // Loaded anew in each round, because the showing before has used the ad up.
        network.LoadInterstitial("pub-1/3");
        network.ShowInterstitial();
        ASSERT_TRUE(network.InterstitialShowing());
        if (byBack) {
            engine().InjectBack();
            Step();
        } else {
            TapAt(RectOf("TestInterstitial/CloseButton"));
        }
        EXPECT_FALSE(network.InterstitialShowing());
        // Closing changes the state at once; the objects get one more frame to disappear.
        Step();
        EXPECT_EQ(engine().Find("TestInterstitial"), nullptr);
    }
    // Checked after both rounds and their extra frames, so a key passed on late would count too.
    EXPECT_EQ(backs, 0);
}

// The close button takes a finger's press, 48 dp each way at least, also beside its smaller icon.
TEST_F(TestAdNetworkTest, TheCloseButtonTakesAFingerSizedPress) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2400}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Restart(w, h);
        TestAdNetwork& network = Install({0, false});
        network.LoadInterstitial("pub-1/3");
        network.ShowInterstitial();
        // The tighter side sets the scale, so the layout in dp fits the screen both ways.
        const float dp =
            std::min(static_cast<float>(w) / TestAdNetwork::kDpWidth, static_cast<float>(h) / TestAdNetwork::kDpHeight);
        Rect touch = RectOf("TestInterstitial/CloseButton"), icon = RectOf("TestInterstitial/CloseButton/CloseIcon");
        EXPECT_GE(touch.width, 48 * dp);
        EXPECT_GE(touch.height, 48 * dp);
        // A press left of the icon and below it, inside the touch area.
        TapAt({touch.x, touch.y, icon.x - touch.x, icon.y - touch.y});
        // The tap went to the middle of the corner between the two rectangles, outside the icon on
        // both axes, so only the larger touch area can have taken it.
        EXPECT_FALSE(network.InterstitialShowing());
    }
}

TEST_F(TestAdNetworkTest, TheFileSinkWritesOneLineAnEventWithNothingElse) {
    std::string path = Files::Join(dataDir, "analytics.jsonl");
    FileAnalytics sink(path);
    sink.LogScreenView("Level");
    // Quotes and a line break inside a name must be escaped: written raw, the break would split
    // the entry in two and the reading below would fail.
    sink.LogScreenView("Main \"quoted\"\n");
    sink.LogEvent("custom", {{"a", "1"}});
    // Read while the sink still exists, so each event has to be in the file when its call returns,
    // not only when the sink goes.
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    // Compared as a whole, so an extra field such as a time or an identifier would fail.
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"event": "screen_view", "params": {"screen_name": "Level"}})"));
    EXPECT_EQ(lines[1]["params"]["screen_name"], "Main \"quoted\"\n");
    EXPECT_EQ(lines[2], nlohmann::json::parse(R"({"event": "custom", "params": {"a": "1"}})"));
}

TEST_F(TestAdNetworkTest, SettingsChooseTheNetworkAndTheSink) {
    // The two settings are judged apart: a bad network kind leaves a good sink on. A bad delay is
    // reported but keeps the test network, while a bad kind turns ads off.
    struct Case {
        const char* settings;
        bool testNetwork, fileSink;
        const char* logLine;  // one line the case must log, or empty
    } cases[] = {
        {R"({"adNetwork": {"kind": "test"}, "analytics": {"sink": "file"}})", true, true, ""},
        {R"({"adNetwork": {"kind": "none"}, "analytics": {"sink": "none"}})", false, false, ""},
        {R"({})", false, false, "info: settings: no \"adNetwork\": it is off"},
        {R"({"adNetwork": {"kind": "real"}, "analytics": {"sink": "file"}})", false, true,
         "error: settings: \"adNetwork.kind\" is \"real\", not \"test\" or \"none\": ads are off"},
        {R"({"adNetwork": {"kind": 1}, "analytics": []})", false, false,
         "error: settings: \"analytics\" is not an object: it is off"},
        {R"({"adNetwork": {"kind": "test", "loadDelay": -1}, "analytics": {"sink": "file"}})", true, true,
         "error: settings: \"adNetwork.loadDelay\" is not a number of seconds from 0 to 60"},
    };
    // One engine serves all rows, so a row also has to remove what the one before installed: the
    // first turns both services on and the second must turn both off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        logs.clear();
        engine().SetSettings(nlohmann::json::parse(c.settings));
        InstallAdServices(engine());
        // The cast gives null for another network class, so this tells which one is installed
        // without asking it.
        EXPECT_EQ(dynamic_cast<TestAdNetwork*>(&engine().GetAdNetwork()) != nullptr, c.testNetwork);
        EXPECT_EQ(dynamic_cast<FileAnalytics*>(&engine().GetAnalytics()) != nullptr, c.fileSink);
        // True when the text has a first character, so rows with an empty text skip the log check.
        if (*c.logLine) {
            EXPECT_TRUE(Logged(c.logLine));
        }
    }
    engine().SetSettings(nlohmann::json::parse(R"({"analytics": {"sink": "file"}})"));
    InstallAdServices(engine());
    // The cast relies on the settings just given, which choose the file sink. They name no path,
    // so the file has to lie in the data directory under its default name.
    EXPECT_EQ(static_cast<FileAnalytics&>(engine().GetAnalytics()).Path(), Files::Join(dataDir, "analytics.jsonl"));
}

}  // namespace
