/*
 * Loads the title and selection scenes into a test engine, presses their buttons or the back key,
 * and checks the scene that is active afterwards, the sounds asked for, the log and the quit
 * request. The game state is a static that outlives a scene, so tests set it by hand to stand for
 * what an earlier game or an open overlay left. Input takes effect in a frame, so steps follow
 * each press before anything is read. The last test measures sprite and collider bounds over a
 * range of screen sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/PrefKeys.h"
#include "core/SetDifficulty.h"
#include "game/BalloonSpawner.h"
#include "menus/AlphabetsScript.h"
#include "menus/ChallengeScript.h"
#include "menus/EasyScript.h"
#include "menus/EndlessScript.h"
#include "menus/ExitApp.h"
#include "menus/HighScript.h"
#include "menus/MediumScript.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/AudioSystem.h"
#include "platform/services/Preferences.h"
#include "support/EngineTest.h"

using eng::GameObject;

// The title and selection scenes as shipped, with the back key.
class MenuScenesTest : public EngineTest {
protected:
    // A scene made by code that only carries the back key (the gameplay scene, or an overlay on top).
    void BackKeyScene(const std::string& name) {
        // The object is made when the scene loads, not here, so a test can register the scene
        // first and load it as often as it likes.
        engine().AddScene(name, [this] { engine().CreateObject("Back Key")->AddComponent<ExitApp>(); });
    }
    // The key is only queued by the injection; the step runs the frame in which the scene sees it.
    void Back() {
        engine().InjectBack();
        Step();
    }
};

TEST_F(MenuScenesTest, StartButtonClicksAndGoesToTheSelection) {
    ASSERT_TRUE(engine().LoadSceneNow("Home"));
    // Set after the load and before the first frame, so the Playing found below can only come from
    // the scene's own code running.
    BalloonSpawner::currentState = GameStates::Over;  // as a game left it
    Step();
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing) << "the title scene frees the screen";
    // The counter runs on through the whole engine, so tests compare with its value just before
    // the press.
    int clicks = engine().GetAudio().playRequests;
    Tap(engine().FindWithTag("startBtn"));
    EXPECT_EQ(engine().GetAudio().playRequests, clicks + 1);
    EXPECT_TRUE(Logged("info: Start button pressed"));
    EXPECT_TRUE(Logged("info: Loading Level"));
    EXPECT_EQ(engine().ActiveSceneName(), "Level");
}

TEST_F(MenuScenesTest, StartButtonUnderAHouseAdConfirmationClicksButStays) {
    ASSERT_TRUE(engine().LoadSceneNow("Home"));
    Step();
    // Set after the first frame, because the title scene puts the state back to Playing when it
    // starts and would undo it.
    BalloonSpawner::currentState = GameStates::Paused;
    int clicks = engine().GetAudio().playRequests;
    Tap(engine().FindWithTag("startBtn"));
    // Three further frames give a wrongly requested load time to show before the scene name is
    // checked.
    Step(3);
    EXPECT_EQ(engine().GetAudio().playRequests, clicks + 1);
    EXPECT_TRUE(Logged("info: Start button pressed"));
    EXPECT_FALSE(Logged("info: Loading Level"));
    EXPECT_EQ(engine().ActiveSceneName(), "Home");
}

TEST_F(MenuScenesTest, SelectionSceneFreesTheScreenAndRestartsTime) {
    // The home button of a paused game leads here with time stopped.
    engine().timeScale = 0;
    BalloonSpawner::currentState = GameStates::Paused;
    ASSERT_TRUE(engine().LoadSceneNow("Level"));
    Step();
    EXPECT_EQ(engine().timeScale, 1.0f);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
}

TEST_F(MenuScenesTest, SelectionButtonsCarryAPlayableDifficultyEach) {
    ASSERT_TRUE(engine().LoadSceneNow("Level"));
    // With at(0) a scene that lacks one of the buttons throws and fails the test instead of
    // handing on a bad pointer.
    auto* easy = engine().FindObjectsOfType<EasyScript>().at(0);
    auto* medium = engine().FindObjectsOfType<MediumScript>().at(0);
    auto* high = engine().FindObjectsOfType<HighScript>().at(0);
    auto* challenge = engine().FindObjectsOfType<ChallengeScript>().at(0);
    auto* endless = engine().FindObjectsOfType<EndlessScript>().at(0);
    auto* alphabets = engine().FindObjectsOfType<AlphabetsScript>().at(0);
    // Slower hops and sparser balloons from high to easy.
    EXPECT_GT(easy->speed, medium->speed);
    // The checks chain: easy above medium and medium above high also gives easy above high, for
    // the speed and for the interval.
    EXPECT_GT(medium->speed, high->speed);
    EXPECT_GT(easy->interval, medium->interval);
    EXPECT_GT(medium->interval, high->interval);
    EXPECT_GE(easy->speed, 1.0f) << "easy must suit a three-year-old";
    // A floor for all six buttons and both values; a field left at zero in the scene file would be
    // caught here.
    for (float v :
         {easy->speed, medium->speed, high->speed, challenge->speed, endless->speed, alphabets->speed, easy->interval,
          medium->interval, high->interval, challenge->interval, endless->interval, alphabets->interval})
        EXPECT_GT(v, 0.3f);
    EXPECT_EQ(alphabets->sceneName, "Main");
    // A button without a clip would still load its game, so only this check notices a missing
    // sound.
    for (const eng::AudioClipPtr& s : {easy->buttonSound, medium->buttonSound, high->buttonSound,
                                       challenge->buttonSound, endless->buttonSound, alphabets->buttonSound})
        ASSERT_TRUE(s);
}

TEST_F(MenuScenesTest, QuittingFromAMenuLeavesTheQuitMark) {
    for (const char* scene : {"Home", "Level"}) {
        SCOPED_TRACE(scene);
        Restart();
        ASSERT_TRUE(engine().LoadSceneNow(scene));
        Step();
        // The mark must be absent first, or the 1 read after the shutdown could be an older one.
        ASSERT_FALSE(engine().GetPrefs().HasKey(PrefKeys::MsLoad));
        engine().Shutdown();
        EXPECT_EQ(engine().GetPrefs().GetInt(PrefKeys::MsLoad), 1);
        // The new engine reads the stored preferences, so a value that was only set in memory at
        // the quit would be gone by now.
        Restart();
        EXPECT_EQ(engine().GetPrefs().GetInt(PrefKeys::MsLoad), 1) << "saved with the quit";
        // The store outlives a restart, so the mark is wiped and the wipe saved; otherwise the
        // check for a missing key would fail in the second round.
        engine().GetPrefs().DeleteAll();
        engine().GetPrefs().Save();
    }
}

TEST_F(MenuScenesTest, BackLeadsFromSelectionToTitleAndThenOutOfTheApp) {
    ASSERT_TRUE(engine().LoadSceneNow("Level"));
    Step();
    Back();
    // One more frame, so that the change of scene is complete before its name is read.
    Step();
    EXPECT_EQ(engine().ActiveSceneName(), "Home");
    EXPECT_FALSE(engine().QuitRequested());
    // The same component serves both scenes, so the first press must not already take the way out.
    EXPECT_FALSE(Logged("error: Exiting app..."));
    Back();
    EXPECT_TRUE(engine().QuitRequested());
    std::vector<std::string> errors;
    // Collects the lines that begin with the error prefix and compares the whole list, so an
    // additional error, a missing one or a changed order fails.
    for (auto& l : logs)
        if (l.rfind("error: ", 0) == 0) errors.push_back(l);
    EXPECT_EQ(errors, (std::vector<std::string>{"error: Exiting app...", "error: App exit."}));
}

// The selection scene's back button, for a child without a back key, does what the key does there.
TEST_F(MenuScenesTest, BackButtonOnTheSelectionLeadsToTheTitle) {
    ASSERT_TRUE(engine().LoadSceneNow("Level"));
    Step();
    GameObject* button = engine().Find("BackButton");
    ASSERT_NE(button, nullptr);
    // Taken before the tap, since the sound is asked for in the scene that the tap leaves.
    int sounds = engine().GetAudio().playRequests;
    Tap(button);
    Step();
    EXPECT_EQ(engine().ActiveSceneName(), "Home");
    EXPECT_EQ(engine().GetAudio().playRequests, sounds + 1) << "a click, like every menu button";
    EXPECT_FALSE(engine().QuitRequested());
}

TEST_F(MenuScenesTest, HoldingBackActsOnceOnTheFrameItGoesDown) {
    ASSERT_TRUE(engine().LoadSceneNow("Level"));
    Step();
    Back();
    // If the held key counted again, the title scene would take it as a second press and ask to
    // quit, which the last check would show.
    Step(120);  // the key stays down; only its going down is an event
    EXPECT_EQ(engine().ActiveSceneName(), "Home");
    EXPECT_FALSE(engine().QuitRequested());
}

TEST_F(MenuScenesTest, BackDoesNothingInAGamePausedOrNot) {
    BackKeyScene("Main");
    // Scale 0 is a paused game. Frames still run then, so the key is still seen and has to be
    // ignored in both rounds.
    for (float scale : {1.0f, 0.0f}) {
        ASSERT_TRUE(engine().LoadSceneNow("Main"));
        // Set after the load, so that this is the scale in force when the key arrives.
        engine().timeScale = scale;
        Step();
        Back();
        Step();
        EXPECT_EQ(engine().ActiveSceneName(), "Main");
        EXPECT_FALSE(engine().QuitRequested());
    }
}

TEST_F(MenuScenesTest, AnOverlayOnTopDoesNotCatchTheBackKey) {
    // The gate scene has no back key component of its own, so whatever answers the key belongs to
    // the scene below.
    engine().AddScene("ParentalLock", [this] { engine().CreateObject("Gate"); });
    ASSERT_TRUE(engine().LoadSceneNow("Level"));
    // With true the scene is added on top and the selection scene stays loaded underneath.
    ASSERT_TRUE(engine().LoadSceneNow("ParentalLock", true));
    Step();
    Back();
    Step();
    EXPECT_EQ(engine().ActiveSceneName(), "Home");
    ASSERT_TRUE(engine().LoadSceneNow("ParentalLock", true));
    Step();
    // Leaves only the second press in the log, so the count below cannot include lines from the
    // way to the title.
    logs.clear();
    Back();
    EXPECT_TRUE(engine().QuitRequested());
    // Exactly one line shows that a single component handled the press, although two scenes were
    // loaded.
    EXPECT_EQ(CountLogged("error: Exiting app..."), 1);
}

// Everything a child can press lies whole on screen, apart from every other, and is big enough for a
// small finger, on narrow and wide phones, tablets both ways up and landscape windows; the sky behind
// covers the whole view, and the mode grid stays one block, its columns no further apart than a button is wide.
TEST_F(MenuScenesTest, MenuLayoutsFitEveryScreen) {
    struct Screen {
        int w, h;
    };
    for (Screen s : {Screen{540, 960}, Screen{720, 960}, Screen{1080, 2400}, Screen{1440, 3200}, Screen{768, 1024},
                     Screen{1200, 675}, Screen{1024, 768}, Screen{1920, 1080}, Screen{2400, 1080}}) {
        for (const char* scene : {"Home", "Level"}) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
            // A fresh engine for each size and scene, so no layout carries over from the size
            // before.
            Restart(s.w, s.h);
            ASSERT_TRUE(engine().LoadSceneNow(scene));
            Step(2);
            eng::Bounds view = engine().MainCamera()->ViewBounds();
            // Parts of one thing (a tile's frame, picture and "Ad" mark) share a root and may overlap.
            auto rootOf = [](const eng::GameObject* o) {
                while (o->Parent()) o = o->Parent();
                return o;
            };
            // Holds the sprites already passed. Each new one is compared with those before it, so
            // every pair is looked at once.
            std::vector<std::tuple<std::string, eng::Bounds, const eng::GameObject*>> shown;
            for (auto& o : engine().Objects()) {
                auto* r = o->GetComponent<eng::SpriteRenderer>();
                if (!r) continue;
                eng::Bounds b = r->GetBounds();
                // Backdrop sprites may run over the edge and lie under buttons, so they skip the
                // checks below; only the sky has a rule, to cover the view on all four sides.
                if (r->sortingOrder < 0) {  // the backdrop: the sky behind everything, its sun and hills
                    if (o->name != "Sky") continue;
                    EXPECT_TRUE(b.min.x <= view.min.x && b.max.x >= view.max.x && b.min.y <= view.min.y &&
                                b.max.y >= view.max.y)
                        << o->name << " leaves part of the view bare";
                    continue;
                }
                // The small tolerance lets a sprite that sits exactly on the edge pass despite
                // float rounding.
                EXPECT_GE(b.min.x, view.min.x - 1e-3f) << o->name;
                EXPECT_LE(b.max.x, view.max.x + 1e-3f) << o->name;
                EXPECT_GE(b.min.y, view.min.y - 1e-3f) << o->name;
                EXPECT_LE(b.max.y, view.max.y + 1e-3f) << o->name;
                // The collider takes the tap, not the picture, so its shorter side is measured, in
                // world units. A sprite without one cannot be pressed this way and has no minimum
                // size.
                if (auto* c = o->GetComponent<eng::BoxCollider2D>()) {
                    eng::Vec3 size = c->WorldBounds().Size();
                    EXPECT_GE(std::min(size.x, size.y), 1.0f) << o->name << " is too small to hit";
                }
                // Boxes overlap only if they do so on both axes. The comparisons are strict, so
                // touching is allowed: spans 0 to 2 and 2 to 4 give 2 < 2, which is false.
                for (auto& [other, ob, root] : shown)
                    EXPECT_FALSE(root != rootOf(o.get()) && b.min.x < ob.max.x && ob.min.x < b.max.x &&
                                 b.min.y < ob.max.y && ob.min.y < b.max.y)
                        << o->name << " overlaps " << other;
                shown.push_back({o->name, b, rootOf(o.get())});
            }
            // Without this an empty scene would pass, as the loop would have nothing to check.
            EXPECT_GE(shown.size(), 4u);
            if (std::string(scene) == "Level") {
                // leftEnd becomes the rightmost edge of the left column and rightStart the
                // leftmost edge of the right one. Both start at the far side of the view, so the
                // first button already replaces them.
                float leftEnd = view.min.x, rightStart = view.max.x, width = 0;
                for (const char* name : {"EasyButton", "HighButton", "EndlessButton"}) {
                    eng::Bounds b = engine().Find(name)->GetComponent<eng::SpriteRenderer>()->GetBounds();
                    leftEnd = std::max(leftEnd, b.max.x);
                    width = b.Size().x;
                }
                for (const char* name : {"MediumButton", "ChallengeButton", "AlphabetsButton"})
                    rightStart = std::min(rightStart,
                                          engine().Find(name)->GetComponent<eng::SpriteRenderer>()->GetBounds().min.x);
                EXPECT_GT(rightStart, leftEnd);
                EXPECT_LE(rightStart - leftEnd, width) << "two far-apart columns";
                // Equal sums mean equal middles. With a view from -3 to 3 and columns ending at
                // -0.5 and starting at 0.5, both sums are 0 and the gap is 1.
                EXPECT_NEAR(leftEnd + rightStart, view.min.x + view.max.x, 1e-3f) << "the grid in the middle";
            }
        }
    }
}
