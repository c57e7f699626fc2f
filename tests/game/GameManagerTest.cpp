/*
 * Checks the object that opens a game with a how-to-play overlay and then makes it harder. It
 * freezes time and pauses the controller until the overlay is tapped; from then on
 * SetDifficulty::speed, the duration of a hop, drops by 0.1 after every 30 seconds of play, except
 * in an endless game. The fixture adds this object to the usual scene, and StartPlay taps the
 * overlay away. The timing tests then step to just before and just after a change is due.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "core/ContantsScript.h"
#include "core/PrefKeys.h"
#include "core/SetDifficulty.h"
#include "game/GameManager.h"
#include "game/GameSceneFixture.h"
#include "platform/runtime/Flags.h"
#include "platform/services/Preferences.h"

using eng::GameObject;

namespace {
// One overlay template for each mode; the last test leaves all three out.
const char* kRamp = R"({"name": "GameManager", "components": [{"type": "GameManager",
    "goHTP_Challenge": "templates/ui/htp-challenge.json", "goHTP_Simple": "templates/ui/htp-simple.json",
    "goHTP_Endless": "templates/ui/htp-endless.json"}]})";
}

class GameManagerTest : public GameSceneTest {
protected:
    // The scene with the ramp either before or after the controller: the engine starts them in scene order.
    void LoadWithRamp(bool rampFirst) {
        std::string objects = rampFirst ? std::string(kRamp) + ",\n" + ControllerJson() + ",\n" + RestJson()
                                        : ControllerJson() + ",\n" + RestJson() + ",\n" + kRamp;
        // On failure an ASSERT leaves only this helper, not the test that called it, and it needs
        // a function that returns void.
        ASSERT_TRUE(LoadJsonScene("Main", "{\"objects\": [" + objects + "]}"));
        Step();
        controller = BalloonSpawner::Main();
        ASSERT_NE(controller, nullptr);
    }
    GameObject* Overlay() { return engine().FindWithTag("HTP"); }
    void StartPlay() {
        // The overlay must be in the scene before it can be tapped, hence the step first.
        Step();
        ASSERT_NE(Overlay(), nullptr);
        Tap(Overlay());
        ASSERT_EQ(BalloonSpawner::currentState, GameStates::Playing);
    }
    // Balloons made during the next seconds of play.
    int SpawnedDuring(float seconds) {
        // Balloons are counted by id on every frame, because some may be gone before the time is
        // up and a comparison of the list sizes would miss them.
        std::set<eng::ObjectId> seen;
        for (auto* b : Balloons()) seen.insert(b->GetGameObject().Id());
        size_t before = seen.size();
        // Rounded, since the division can come out just under a whole number and a plain cast
        // would then lose a frame.
        int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            Step();
            for (auto* b : Balloons()) seen.insert(b->GetGameObject().Id());
        }
        return static_cast<int>(seen.size() - before);
    }
};

TEST_F(GameManagerTest, TheOverlayFitsTheMode) {
    struct Case {
        bool challenge, endless;
        const char* overlay;
    } cases[] = {{false, false, "htp-simple"},
                 {true, false, "htp-challenge"},
                 {false, true, "htp-endless"},
                 {true, true, "htp-challenge"}};
    // The last case sets both modes: challenge takes precedence over endless.
    for (auto& c : cases) {
        GameManager::isChallengeMode = c.challenge;
        ContantsScript::isEndlessMode = c.endless;
        LoadWithRamp(false);
        Step();
        GameObject* o = Overlay();
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->name, c.overlay);
        EXPECT_EQ(engine().timeScale, 0);
        EXPECT_EQ(BalloonSpawner::currentState, GameStates::Paused);
    }
}

TEST_F(GameManagerTest, TheOverlayHoldsTheGameUntilTappedWhicheverStartsFirst) {
    // The controller sets Playing when it starts and the ramp sets Paused, so the pause has to win
    // in either order.
    for (bool rampFirst : {true, false}) {
        SCOPED_TRACE(rampFirst ? "ramp first" : "controller first");
        LoadWithRamp(rampFirst);
        Step();
        double frozenAt = engine().GameTime();
        StepSeconds(5);
        EXPECT_EQ(engine().timeScale, 0);
        EXPECT_EQ(engine().GameTime(), frozenAt) << "game time stands still under the overlay";
        EXPECT_EQ(BalloonSpawner::currentState, GameStates::Paused);
        EXPECT_TRUE(Balloons().empty());

        Tap(Overlay());
        EXPECT_EQ(engine().timeScale, 1);
        EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
        Step();
        EXPECT_EQ(Overlay(), nullptr);
        StepSeconds(1.1f);
        EXPECT_EQ(Balloons().size(), 1u);
        // The first ramp step is still 30 s of play away.
        EXPECT_EQ(SetDifficulty::speed, 0.5f);
        eng::Flags::ResetAll();
    }
}

TEST_F(GameManagerTest, EveryThirtySecondsOfPlayNewBalloonsHopFasterButComeNoMoreOften) {
    SetDifficulty::speed = 1.0f;
    BalloonSpawner::isChallangeMode = true;  // escapes cost nothing, so the game runs for minutes
    LoadWithRamp(false);
    StartPlay();
    EXPECT_EQ(SpawnedDuring(10), 10);
    // Play stands at 29.5 s here and at 30.5 s after the next wait, on either side of the first
    // change.
    StepSeconds(19.5f);
    EXPECT_FLOAT_EQ(SetDifficulty::speed, 1.0f);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(SetDifficulty::speed, 0.9f);
    EXPECT_FLOAT_EQ(controller->interval, 0.9f);
    // Longer than the one second between spawns, so the last balloon in the list was made after
    // the change.
    StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(Balloons().back()->speed, 0.9f) << "balloons made after the step hop in 0.9 s";
    StepSeconds(28);
    EXPECT_FLOAT_EQ(SetDifficulty::speed, 0.8f);
    // The controller's interval field fell along with the speed, yet the repeat keeps the rate it
    // was started with, so ten seconds still bring ten balloons.
    EXPECT_EQ(SpawnedDuring(10), 10) << "the spawn rate is the one taken at game start";
}

TEST_F(GameManagerTest, APauseHaltsTheRampAndTheStepComesAtTheSamePointOfGameTime) {
    LoadWithRamp(true);
    StartPlay();
    StepSeconds(10);
    controller->ChangeGameState(GameStates::Paused);
    StepSeconds(60);
    EXPECT_FLOAT_EQ(SetDifficulty::speed, 0.5f);
    controller->ChangeGameState(GameStates::Playing);
    // 10 s before the pause and 19.5 s after it make 29.5 s of play; the 60 s in between do not
    // count. One more second passes the mark and takes 0.5 to 0.4.
    StepSeconds(19.5f);
    EXPECT_FLOAT_EQ(SetDifficulty::speed, 0.5f);
    StepSeconds(1);
    EXPECT_FLOAT_EQ(SetDifficulty::speed, 0.4f);
}

TEST_F(GameManagerTest, AnEndlessGameKeepsItsHopDuration) {
    ContantsScript::isEndlessMode = true;
    SetDifficulty::speed = 0.7f;
    LoadWithRamp(false);
    StartPlay();
    // 95 s would take in the changes at 30, 60 and 90 s, which in another mode would bring 0.7
    // down to 0.4.
    StepSeconds(95);
    EXPECT_FLOAT_EQ(SetDifficulty::speed, 0.7f);
    EXPECT_FLOAT_EQ(controller->interval, 1.0f);
}

TEST_F(GameManagerTest, QuittingFromTheGameLeavesTheMark) {
    LoadWithRamp(false);
    // Loading and starting the game leaves no mark, so the 1 read below was written by the
    // shutdown.
    EXPECT_FALSE(eng::PlayerPrefs::HasKey(PrefKeys::MsLoad));
    engine().Shutdown();
    EXPECT_EQ(eng::PlayerPrefs::GetInt(PrefKeys::MsLoad), 1);
}

TEST_F(GameManagerTest, WithoutAnOverlayTheGameIsNotFrozenForEver) {
    // This GameManager names no overlay templates. With nothing to tap, a freeze could not be
    // lifted, so time must keep running and balloons must come as usual.
    ASSERT_TRUE(LoadJsonScene("Main", "{\"objects\": [" + ControllerJson() + ",\n" + RestJson() +
                                          R"(, {"name": "GameManager", "components": [{"type": "GameManager"}]}]})"));
    Step();
    EXPECT_EQ(engine().timeScale, 1);
    StepSeconds(1.1f);
    EXPECT_FALSE(Balloons().empty());
}
