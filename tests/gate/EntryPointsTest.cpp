/*
 * Presses the gate's three entry points, on objects made by the tests and on those the scenes ship
 * with, and checks the stored link, the gate count and whether a game pauses. A press writes its
 * link and origin to ContantsScript at once, while the gate's scene is counted after a further
 * Step. These statics and BalloonSpawner::currentState are shared by all cases, and loading a
 * scene anew removes the gate a former case left open.
 */
#include "game/BalloonSpawner.h"
#include "gate/AdClicked.h"
#include "gate/AppAd.h"
#include "gate/GateFixture.h"
#include "gate/OpenBundles.h"
#include "platform/input/BoxCollider2D.h"

namespace {

// Sets the tag before adding the component, so the component can read it from its start; AppAd and
// OpenBundles choose their link by it.
template <class EntryPoint>
EntryPoint* MakeEntryPoint(eng::Engine& e, const std::string& tag) {
    auto* o = e.CreateObject("entry-" + tag);
    o->tag = tag;
    return o->template AddComponent<EntryPoint>();
}

}  // namespace

TEST_F(GateTest, EachEntryPointStoresItsSettingsLink) {
    const auto& links = engine().Settings()["links"];
    struct Case {
        std::string component, tag, key;
    } cases[] = {
        {"AppAd", "Ad1", "appA"},
        {"AppAd", "Ad2", "appB"},
        {"OpenBundles", "Ad1", "bundlesShort"},
        {"OpenBundles", "Untagged", "bundlesPage"},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(engine().LoadSceneNow("Level"));
        Step();
        // The cast gives both arms one type, since AppAd* and OpenBundles* do not convert to each
        // other; the second arm then converts to the base by itself.
        eng::Component* entry = c.component == "AppAd"
                                    ? static_cast<eng::Component*>(MakeEntryPoint<AppAd>(engine(), c.tag))
                                    : MakeEntryPoint<OpenBundles>(engine(), c.tag);
        entry->OnMouseDown();
        EXPECT_EQ(ContantsScript::adUrl, links[c.key].get<std::string>()) << c.component << " " << c.tag;
        EXPECT_EQ(ContantsScript::parentalOrigin, "None");
        EXPECT_TRUE(ContantsScript::isParentOnScreen);
        // Still true because no question has been drawn yet; drawing one clears it.
        EXPECT_TRUE(ContantsScript::isParentalShown);
        Step();
        EXPECT_EQ(GateCount(), 1);
        EXPECT_EQ(engine().ActiveSceneName(), "Level") << "a gate loads on top";
    }
    // The shipped links have the forms the stores and the maker's site use.
    EXPECT_NE(links["appA"].get<std::string>().find("/app/id"), std::string::npos);
    EXPECT_NE(links["bundlesShort"].get<std::string>().find("/QorvBundlesList"), std::string::npos);
    EXPECT_NE(links["bundlesPage"].get<std::string>().find("/apps-bundles/apps-listing-android.html"),
              std::string::npos);
}

TEST_F(GateTest, AnEntryPointWithoutItsLinkOpensNoGate) {
    engine().SetSettings(nlohmann::json::object());
    ASSERT_TRUE(engine().LoadSceneNow("Level"));
    Step();
    auto* ad = MakeEntryPoint<AppAd>(engine(), "Ad1");
    ad->OnMouseDown();
    ad->OnMouseDown();
    MakeEntryPoint<OpenBundles>(engine(), "Ad1")->OnMouseDown();
    Step();
    EXPECT_EQ(GateCount(), 0);
    // Two presses of the ad leave one line, so the note is not repeated per press. The bundles
    // press misses a different key and adds nothing here.
    EXPECT_EQ(CountLogged("info: setting links.appA is not set: what it is for stays off"), 1);
    EXPECT_FALSE(ContantsScript::isParentOnScreen);
}

TEST_F(GateTest, TheCarouselTileWaitsForItsPictureAndAnswersOneTapPerPicture) {
    ASSERT_TRUE(engine().LoadSceneNow("Home"));
    Step();
    auto* tile = engine().Find("rotatingAd");
    ASSERT_NE(tile, nullptr);
    ContantsScript::adUrl = "https://apps.example.com/app/id999999999";  // left by an earlier gate
    Tap(tile);
    Step();
    // The Debug line proves the press reached the tile, so the zero below is a refusal and not a
    // missed tap.
    EXPECT_EQ(CountLogged("info: Debug"), 1);
    EXPECT_EQ(GateCount(), 0) << "no list and no picture yet";

    ContantsScript::adsList = std::vector<AppAdTavi>{{"https://apps.example.com/app/id123123123", "x", "b"}};
    Tap(tile);
    Step();
    EXPECT_EQ(GateCount(), 0) << "a list but no picture";

    ContantsScript::isPictureAdLoaded = true;
    Tap(tile);
    Step();
    EXPECT_EQ(GateCount(), 1);
    EXPECT_EQ(ContantsScript::parentalOrigin, "AdCarousel");
    EXPECT_EQ(ContantsScript::adUrl, "https://apps.example.com/app/id123123123") << "the gate leads to the app shown";
    // The accepted press uses the picture up, so the tile refuses further presses until another
    // one is loaded.
    EXPECT_FALSE(ContantsScript::isPictureAdLoaded);
    tile->GetComponent<AdClicked>()->OnMouseDown();  // a second press while the gate is open
    Step();
    EXPECT_EQ(GateCount(), 1);
    // Three taps and one direct call make 4: refused presses are logged too.
    EXPECT_EQ(CountLogged("info: Debug"), 4);
    EXPECT_EQ(LinksLogged(), 0);
}

TEST_F(GateTest, TheCarouselAndBundlesPauseOnlyAGameBeingPlayed) {
    struct Case {
        std::string scene;
        GameStates before;
        bool carousel;
        GameStates after;
        float timeScale;
    } cases[] = {
        {"Main", GameStates::Playing, true, GameStates::Paused, 0},
        {"Main", GameStates::Playing, false, GameStates::Paused, 0},
        {"Main", GameStates::Over, true, GameStates::Over, 1},
        {"Main", GameStates::Paused, false, GameStates::Paused, 1},
        {"Home", GameStates::Playing, true, GameStates::Playing, 1},  // no controller on its camera
        {"Home", GameStates::Playing, false, GameStates::Playing, 1},
    };
    for (auto& c : cases) {
        // PlayMain also taps away the how-to-play overlay and makes sure that time runs at 1
        // before the case begins.
        if (c.scene == "Main")
            PlayMain();
        else
            ASSERT_TRUE(engine().LoadSceneNow(c.scene));
        Step();
        // Writes the state alone and leaves time running. The row that starts as Paused therefore
        // expects a time scale of 1; pausing it again would give 0.
        BalloonSpawner::currentState = c.before;
        // The carousel needs both a list and a loaded picture, and an accepted press clears the
        // picture flag, so both are set in each round.
        ContantsScript::adsList = std::vector<AppAdTavi>{{"https://apps.example.com/app/id1", "", ""}};
        ContantsScript::isPictureAdLoaded = true;
        if (c.carousel)
            MakeEntryPoint<AdClicked>(engine(), "rotatingAd")->OnMouseDown();
        else
            MakeEntryPoint<OpenBundles>(engine(), "Untagged")->OnMouseDown();
        Step();
        EXPECT_EQ(BalloonSpawner::currentState, c.after) << c.scene << (c.carousel ? " carousel" : " bundles");
        EXPECT_EQ(engine().timeScale, c.timeScale) << c.scene;
        EXPECT_EQ(GateCount(), 1);
    }
}

TEST_F(GateTest, AnAppAdLeavesAGameRunning) {
    PlayMain();
    MakeEntryPoint<AppAd>(engine(), "Ad1")->OnMouseDown();
    Step();
    EXPECT_EQ(GateCount(), 1);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
    EXPECT_EQ(engine().timeScale, 1.0f);
}

TEST_F(GateTest, TheShippedScreensCarryTheEntryPoints) {
    ASSERT_TRUE(engine().LoadSceneNow("Home"));
    Step();
    Tap(engine().Find("BundlesButton"));
    Step();
    EXPECT_EQ(GateCount(), 1);
    EXPECT_EQ(ContantsScript::adUrl, engine().Settings()["links"]["bundlesPage"].get<std::string>());

    ASSERT_TRUE(engine().LoadSceneNow("Level"));
    Step();
    // No Step of the test's own comes between the two taps. The first tap opens the gate, so adUrl
    // must still hold appA's link after the second.
    for (const char* name : {"AppAdA", "AppAdB"}) {
        auto* ad = engine().Find(name);
        ASSERT_NE(ad, nullptr);
        EXPECT_NE(ad->FindChild("AppAdMark"), nullptr) << name << " is marked as an ad";
        Tap(ad);
    }
    Step();
    EXPECT_EQ(GateCount(), 1) << "the first gate's shade takes the second press";
    EXPECT_EQ(ContantsScript::adUrl, engine().Settings()["links"]["appA"].get<std::string>());
}

TEST_F(GateTest, APausedGameOffersTheBundlesAndKeepsItsPauseUnderTheGate) {
    PlayMain();
    Tap(engine().Find("PauseButton"));
    Step();
    ASSERT_EQ(BalloonSpawner::currentState, GameStates::Paused);
    // The path picks the overlay's own button, which leads to bundlesShort, while the one on Home
    // leads to bundlesPage.
    auto* bundles = engine().Find("PauseOverlay/BundlesButton");
    ASSERT_NE(bundles, nullptr);
    Tap(bundles);
    Step();
    EXPECT_EQ(GateCount(), 1);
    EXPECT_EQ(ContantsScript::adUrl, engine().Settings()["links"]["bundlesShort"].get<std::string>());
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Paused);
    // The pause came from the pause button, and opening the gate over it must not set time going
    // again.
    EXPECT_EQ(engine().timeScale, 0.0f);
    TapUI(engine().Find("Close"));
    Step();
    EXPECT_EQ(engine().LoadedSceneNames(), std::vector<std::string>{"Main"}) << "the game starts over";
    EXPECT_EQ(LinksLogged(), 0);
}
