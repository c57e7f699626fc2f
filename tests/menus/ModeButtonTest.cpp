/*
 * Puts one mode button at a time into a small selection scene, taps it and checks which scene
 * loads, whether it clicks and what it leaves in the static difficulty and mode flags. Two tables
 * drive the tests: guarded buttons, which write their choice and respect overlays, and plain ones,
 * which only load the game. The flags and the game state are statics shared by all buttons, so a
 * test sets them before the tap and puts blocking ones back afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ContantsScript.h"
#include "core/SetDifficulty.h"
#include "game/BalloonSpawner.h"
#include "game/GameManager.h"
#include "menus/AlphabetsScript.h"
#include "menus/ChallengeScript.h"
#include "menus/EasyScript.h"
#include "menus/EndlessScript.h"
#include "menus/HighScript.h"
#include "menus/MediumScript.h"
#include "menus/PlainModeButtons.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/AssetStore.h"
#include "platform/services/AudioSystem.h"
#include "support/EngineTest.h"

using eng::GameObject;

namespace {

// A mode button as the selection scene has it, with its difficulty and click.
struct ButtonCase {
    const char* name;
    // Kind A clicks but stays while the game state is Paused, B stays without a click, and C loads
    // regardless. An open parental gate silences A and B alike and does not hold C.
    char kind;  // 'A', 'B' or 'C'
    // Hides the component class behind one signature, so buttons of different classes fit in one
    // table.
    std::function<void(GameObject*, const ButtonCase&, eng::AudioClipPtr)> add;
    // What a guarded button is given and must write on a tap. The plain rows hold 0, which nothing
    // reads.
    float speed, interval;
    // The mode flags expected after the tap of a guarded button, not something it is given.
    bool challenge, endless;
    const char* scene;  // what it loads
};

// The classes share field names but are set through the template, so a new guarded button needs
// the same three fields to compile.
template <class T>
void AddGuarded(GameObject* o, const ButtonCase& c, const eng::AudioClipPtr& click) {
    auto* b = o->AddComponent<T>();
    b->speed = c.speed;
    b->interval = c.interval;
    b->buttonSound = click;
    // Compiled in only for a class that has the field. The name differs from the usual gameplay
    // scene, so a button that ignored its field would land in the wrong one.
    if constexpr (requires { b->sceneName; }) b->sceneName = "Letters";
}

// Takes the case and the clip only to match the table's signature; a plain button has nothing to
// set.
template <class T>
void AddPlain(GameObject* o, const ButtonCase&, const eng::AudioClipPtr&) {
    o->AddComponent<T>();
}

// No two rows share a speed or an interval, so a button that wrote another one's values would be
// caught. The last test picks rows by index: 0 is easy and 4 is challenge.
const ButtonCase kGuardedButtons[] = {
    {"EasyScript", 'A', AddGuarded<EasyScript>, 1.0f, 1.6f, false, false, "Main"},
    {"MediumScript", 'A', AddGuarded<MediumScript>, 0.7f, 1.2f, false, false, "Main"},
    {"EndlessScript", 'A', AddGuarded<EndlessScript>, 0.9f, 1.4f, false, true, "Main"},
    {"HighScript", 'B', AddGuarded<HighScript>, 0.5f, 0.9f, false, false, "Main"},  // by build index 2
    {"ChallengeScript", 'B', AddGuarded<ChallengeScript>, 0.8f, 1.5f, true, false, "Main"},
    {"AlphabetsScript", 'B', AddGuarded<AlphabetsScript>, 0.6f, 1.1f, false, true, "Letters"},
};

const ButtonCase kPlainButtons[] = {
    {"AbcScript", 'C', AddPlain<AbcScript>, 0, 0, false, false, "Main"},
    {"AnimalScript", 'C', AddPlain<AnimalScript>, 0, 0, false, false, "Main"},
    {"ArcadeScript", 'C', AddPlain<ArcadeScript>, 0, 0, false, false, "Main"},
    {"FruitScript", 'C', AddPlain<FruitScript>, 0, 0, false, false, "Main"},
    {"NumberScript", 'C', AddPlain<NumberScript>, 0, 0, false, false, "Main"},
    {"TimeModeScript", 'C', AddPlain<TimeModeScript>, 0, 0, false, false, "Main"},
};

}  // namespace

// The selection scene made by code: a camera and one mode button. The gameplay scenes are stand-ins, so
// that a press is seen by what it loads, not by what the real game does next.
class ModeButtonTest : public EngineTest {
protected:
    // The base set-up comes first, because it provides the engine that the scenes are added to.
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* scene : {"Main", "Letters"})
            engine().AddScene(scene, [this, scene] { engine().CreateObject(std::string(scene) + " marker"); });
    }

    // Builds the scene anew for the given row and returns its button after one frame. The scene
    // keeps a reference to the row, so the row must outlive it, as those of the static tables do.
    GameObject* Menu(const ButtonCase& c) {
        engine().AddScene("Level", [this, &c] {
            MakeCamera();
            GameObject* b = engine().CreateObject(c.name);
            b->AddComponent<eng::BoxCollider2D>();
            c.add(b, c, engine().GetAssets().LoadClip("sounds/click.wav"));
        });
        // An EXPECT, since ASSERT returns without a value and cannot be used in a function that
        // returns one.
        EXPECT_TRUE(engine().LoadSceneNow("Level"));
        Step();
        return engine().Find(c.name);
    }

    int Clicks() const { return engine_->GetAudio().playRequests; }
};

TEST_F(ModeButtonTest, EveryModeButtonWritesItsDifficultyAndAllThreeModeFlagsThenLoads) {
    for (const ButtonCase& c : kGuardedButtons) {
        SCOPED_TRACE(c.name);
        // The opposite of what the button chooses, as a game of another mode would have left it.
        BalloonSpawner::isChallangeMode = !c.challenge;
        GameManager::isChallengeMode = !c.challenge;
        ContantsScript::isEndlessMode = !c.endless;
        // No row uses 9, so the values compared at the end must have been written by the tap.
        SetDifficulty::speed = 9;
        SetDifficulty::interval = 9;
        GameObject* button = Menu(c);
        int clicks = Clicks();
        Tap(button);
        EXPECT_EQ(Clicks(), clicks + 1);
        EXPECT_NE(engine().GetAudio().lastPlayed.find("click.wav"), std::string::npos);
        EXPECT_EQ(engine().ActiveSceneName(), c.scene);
        EXPECT_EQ(BalloonSpawner::isChallangeMode, c.challenge);
        // The challenge mode is kept in two places, and a button has to write both or the game
        // would be of two minds.
        EXPECT_EQ(GameManager::isChallengeMode, c.challenge);
        EXPECT_EQ(ContantsScript::isEndlessMode, c.endless);
        EXPECT_FLOAT_EQ(SetDifficulty::speed, c.speed);
        EXPECT_FLOAT_EQ(SetDifficulty::interval, c.interval);
    }
}

TEST_F(ModeButtonTest, WhileAnOverlayHoldsTheScreenKindAClicksButStaysAndKindBStaysSilent) {
    for (const ButtonCase& c : kGuardedButtons) {
        SCOPED_TRACE(c.name);
        GameObject* button = Menu(c);
        // The scene is already up, so the state changes only what the tap meets, not how the scene
        // starts.
        BalloonSpawner::currentState = GameStates::Paused;  // a house-ad confirmation is open
        SetDifficulty::speed = 9;
        int clicks = Clicks();
        Tap(button);
        // With 3 clicks before, a button of kind A must bring 4 and one of kind B leave 3.
        EXPECT_EQ(Clicks(), clicks + (c.kind == 'A' ? 1 : 0));
        EXPECT_EQ(engine().ActiveSceneName(), "Level");
        EXPECT_EQ(SetDifficulty::speed, 9.0f) << "nothing is chosen";
        // The state is static and would block the buttons of later rows as well.
        BalloonSpawner::currentState = GameStates::Playing;
    }
}

TEST_F(ModeButtonTest, AnOpenParentalGateBlocksKindsAAndBButNotThePlainButtons) {
    for (const ButtonCase& c : kGuardedButtons) {
        SCOPED_TRACE(c.name);
        GameObject* button = Menu(c);
        ContantsScript::isParentOnScreen = true;
        int clicks = Clicks();
        Tap(button);
        EXPECT_EQ(Clicks(), clicks) << "not even the click";
        EXPECT_EQ(engine().ActiveSceneName(), "Level");
        // Lifted again for the same reason: the next row and the plain buttons start without a
        // gate.
        ContantsScript::isParentOnScreen = false;
    }
    for (const ButtonCase& c : kPlainButtons) {
        SCOPED_TRACE(c.name);
        GameObject* button = Menu(c);
        ContantsScript::isParentOnScreen = true;
        // Both barriers stand at once here, the gate and the paused state, and the plain button
        // has to pass them together.
        BalloonSpawner::currentState = GameStates::Paused;
        Tap(button);
        EXPECT_EQ(engine().ActiveSceneName(), "Main");
        BalloonSpawner::currentState = GameStates::Playing;
        ContantsScript::isParentOnScreen = false;
    }
}

TEST_F(ModeButtonTest, PlainButtonsStartAGameWithWhatTheFlagsHoldAndMakeNoSound) {
    for (const ButtonCase& c : kPlainButtons) {
        SCOPED_TRACE(c.name);
        GameObject* button = Menu(c);
        // Read after the scene is built and before the tap, so only a sound of the tap itself
        // would change it.
        int clicks = Clicks();
        Tap(button);
        EXPECT_EQ(engine().ActiveSceneName(), "Main");
        EXPECT_EQ(Clicks(), clicks);
        // Right after launch: the start values, a regular game.
        EXPECT_FLOAT_EQ(SetDifficulty::speed, 0.5f);
        // Checked after every one of the six taps, so a plain button that wrote a difficulty would
        // fail in its own round.
        EXPECT_FLOAT_EQ(SetDifficulty::interval, 1.0f);
        EXPECT_FALSE(ContantsScript::isEndlessMode);
        EXPECT_FALSE(BalloonSpawner::isChallangeMode);
    }
    // After a challenge choice the plain buttons keep it.
    BalloonSpawner::isChallangeMode = GameManager::isChallengeMode = true;
    // One plain button is enough here: the loop above has shown that the others leave the flags
    // alone too.
    Tap(Menu(kPlainButtons[0]));
    EXPECT_TRUE(BalloonSpawner::isChallangeMode);
    EXPECT_TRUE(GameManager::isChallengeMode);
}

// The six share one piece; a scene file still names each by its own class name and gets a working button.
TEST_F(ModeButtonTest, EveryPlainButtonWorksUnderTheNameASceneFileGivesIt) {
    for (const ButtonCase& c : kPlainButtons) {
        SCOPED_TRACE(c.name);
        // The class name is spliced between two raw strings, so the first row gives {"type":
        // "AbcScript"}. This goes through the scene reader, unlike the scenes made by code.
        ASSERT_TRUE(LoadJsonScene("Level", std::string(R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
            {"name": "button", "components": [{"type": "BoxCollider2D"}, {"type": ")") +
                                               c.name + R"("}]}]})"));
        Step();
        GameObject* button = engine().Find("button");
        ASSERT_NE(button, nullptr);
        // Looked up by the name as text, which must find the component although the class shares
        // its code with five others.
        ASSERT_NE(button->GetComponent(c.name), nullptr);
        Tap(button);
        EXPECT_EQ(engine().ActiveSceneName(), "Main");
    }
}

TEST_F(ModeButtonTest, EasyAfterAChallengeGameIsARegularGame) {
    // The choice goes through a real challenge tap instead of set flags, so the second tap has to
    // undo what the first one wrote.
    Tap(Menu(kGuardedButtons[4]));  // challenge
    ASSERT_TRUE(BalloonSpawner::isChallangeMode);
    Tap(Menu(kGuardedButtons[0]));  // easy
    EXPECT_FALSE(BalloonSpawner::isChallangeMode);
    EXPECT_FALSE(GameManager::isChallengeMode);
    EXPECT_FALSE(ContantsScript::isEndlessMode);
}
