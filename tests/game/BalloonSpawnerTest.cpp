/*
 * Checks the main controller in the game scene that the shared fixture loads. Modes, stored scores
 * and the spawn interval are set before LoadGame, because the controller takes them up when it
 * starts. After that a test either calls Tick to get single spawns without waiting, or steps the
 * engine so that the controller's own repeat makes them. Results are read from the balloons, the
 * two display probes, the log and the stored preferences, and FieldOf reaches fields by name where
 * the controller offers no other access.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/ContantsScript.h"
#include "core/PrefKeys.h"
#include "core/SetDifficulty.h"
#include "game/GameSceneFixture.h"
#include "game/TemplateInfo.h"
#include "platform/render/AssetStore.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/AudioSource.h"
#include "platform/services/AudioSystem.h"
#include "platform/services/Preferences.h"
#include "platform/services/VoiceChannel.h"

using eng::GameObject;

class BalloonSpawnerTest : public GameSceneTest {
protected:
    // One spawn tick as the repeat makes it; the balloon it made, if any.
    BalloonScript* Tick() {
        // A tick adds at most one object, at the end of the list, so comparing sizes tells whether
        // a balloon was made. Tests that use the result without a null check rely on the game
        // being in the Playing state.
        size_t before = engine().Objects().size();
        controller->SpawnBalloon();
        if (engine().Objects().size() == before) return nullptr;
        return engine().Objects().back()->GetComponent<BalloonScript>();
    }
};

TEST_F(BalloonSpawnerTest, StartResetsTheGameAndSpawnsEverySecondFromOneSecondOn) {
    eng::PlayerPrefs::SetInt(PrefKeys::MaxScore, 42);
    // Differs from the one second before the first spawn, so that the timing below can tell the
    // delay from the interval.
    SetDifficulty::interval = 0.5f;
    LoadGame();
    EXPECT_EQ(controller->score, 0);
    EXPECT_EQ(Lives(), 3);
    EXPECT_EQ(controller->maxScore, 42);
    EXPECT_EQ(controller->interval, 0.5f);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
    EXPECT_TRUE(Logged("info: Playing"));
    EXPECT_EQ(scoreProbe->got, (std::vector<std::pair<std::string, int>>{{"SetScore", 0}}));
    EXPECT_EQ(livesProbe->got, (std::vector<std::pair<std::string, int>>{{"SetLives", 3}}));
    // Outside challenge mode the target display and its caption go.
    EXPECT_EQ(engine().Find("balloonToPop"), nullptr);
    EXPECT_EQ(engine().Find("targetBalloonTxt"), nullptr);

    // The first balloon is due at 1 s and the next 0.5 s later: at 0.95 s there is none, at 1.05 s
    // one, and at 1.55 s two.
    StepSeconds(0.95f);
    EXPECT_TRUE(Balloons().empty());
    StepSeconds(0.1f);
    EXPECT_EQ(Balloons().size(), 1u);
    StepSeconds(0.5f);
    EXPECT_EQ(Balloons().size(), 2u);
}

TEST_F(BalloonSpawnerTest, SpecialsComeOnTheFifteenthThirtiethAndFortyFifthTickAndTheCountRestarts) {
    LoadGame();
    std::vector<BalloonCategory> got;
    for (int i = 0; i < 60; ++i) got.push_back(Tick()->category);
    for (int tick = 1; tick <= 60; ++tick) {
        BalloonCategory want = tick == 15 || tick == 60 ? BalloonCategory::bomb
                               : tick == 30             ? BalloonCategory::tenPlus
                               : tick == 45             ? BalloonCategory::scoreMultiplier
                                                        : BalloonCategory::simple;
        EXPECT_EQ(got[static_cast<size_t>(tick - 1)], want) << "tick " << tick;
    }
    // The count went back to 0 at tick 45, so after 60 ticks it stands at 60 - 45 = 15.
    EXPECT_EQ(SpawnCount(), 15);
}

TEST_F(BalloonSpawnerTest, TicksWhileNotPlayingSpawnNothingAndLeaveTheCadenceWhereItWas) {
    LoadGame();
    for (int i = 0; i < 10; ++i) Tick();
    controller->ChangeGameState(GameStates::Paused);
    EXPECT_EQ(Tick(), nullptr);
    controller->ChangeGameState(GameStates::Playing);
    EXPECT_EQ(SpawnCount(), 10);
    // The count goes from 10 to 14 here, and the next tick is the fifteenth. Had the paused tick
    // counted, the bomb would have come one tick earlier, inside this loop.
    for (int i = 0; i < 4; ++i) Tick();
    EXPECT_EQ(Tick()->category, BalloonCategory::bomb);
}

TEST_F(BalloonSpawnerTest, SimpleSpawnsStandJustBelowTheViewInsideItsWidthAndNeverUseTheLastKind) {
    LoadGame();
    eng::Camera* cam = eng::Camera::Main();
    float left = cam->ViewportToWorldPoint({0, 0, 0}).x, right = cam->ViewportToWorldPoint({1, 0, 0}).x;
    float bottom = cam->ViewportToWorldPoint({0, 0, 0}).y;
    for (int i = 0; i < 200; ++i) {
        BalloonScript* b = Tick();
        if (b->category != BalloonCategory::simple) continue;
        ASSERT_NE(b->balloonName, "pink-flower");
        // The drawn box is checked and not the position, since a balloon centred inside the view
        // could still stick out by half its width.
        eng::Bounds box = b->GetGameObject().GetComponent<eng::SpriteRenderer>()->GetBounds();
        EXPECT_GE(box.min.x, left - 1e-4f);
        EXPECT_LE(box.max.x, right + 1e-4f);
        // The top of the box touches the bottom edge of the view, so the balloon starts fully out
        // of sight.
        EXPECT_NEAR(box.max.y, bottom, 1e-4f);
        EXPECT_EQ(b->GetGameObject().Position().z, 0);
    }
}

TEST_F(BalloonSpawnerTest, SpecialSpawnsKeepTheirExtraMarginFromBothEdges) {
    LoadGame();
    eng::Camera* cam = eng::Camera::Main();
    float left = cam->ViewportToWorldPoint({0, 0, 0}).x, right = cam->ViewportToWorldPoint({1, 0, 0}).x;
    // 450 ticks hold 450 / 15 = 30 specials, ten of each category, so each one is tried at several
    // random places.
    for (int i = 0; i < 450; ++i) {
        BalloonScript* b = Tick();
        if (b->category == BalloonCategory::simple) continue;
        eng::Bounds box = b->GetGameObject().GetComponent<eng::SpriteRenderer>()->GetBounds();
        EXPECT_GE(box.min.x, left + 0.3f - 1e-4f);
        EXPECT_LE(box.max.x, right - 0.3f + 1e-4f);
    }
}

TEST_F(BalloonSpawnerTest, ChallengeModeNeverSpawnsSpecialsAndForcesAMatchEveryThirdSpawnAtLeast) {
    BalloonSpawner::isChallangeMode = true;
    LoadGame();
    EXPECT_NE(engine().Find("balloonToPop"), nullptr);
    auto* target = engine().Find("balloonToPop")->GetComponent<BalloonScript>();
    // The last kind is never drawn by itself: as the target, it comes only by forced matches.
    eng::TemplatePtr pink = controller->balloon.back();
    // The target is set by hand because ChangeBalloonToPop picks at random. Name, sprite and burst
    // must all be set, as a forced match is checked for all three below.
    target->balloonName = "pink-flower";
    target->GetGameObject().GetComponent<eng::SpriteRenderer>()->sprite = TemplateInfo::Sprite(pink);
    target->explosion = TemplateInfo::TemplateField(pink, "BalloonScript", "explosion");
    // A fresh controller counts from 0: the first two spawns stay as drawn.
    for (int i = 1; i <= 30; ++i) {
        BalloonScript* b = Tick();
        ASSERT_EQ(b->category, BalloonCategory::simple);
        // With no matches by chance the pattern is strict: spawns 1 and 2 are as drawn, 3 is
        // forced, and so on up to 30.
        bool forced = i % 3 == 0;
        EXPECT_EQ(b->balloonName == "pink-flower", forced) << "spawn " << i;
        if (forced) {
            EXPECT_EQ(b->GetGameObject().GetComponent<eng::SpriteRenderer>()->sprite, TemplateInfo::Sprite(pink));
            ASSERT_TRUE(b->explosion);
            EXPECT_EQ(b->explosion->path, "templates/bursts/burst-pink.json");
        }
    }
    // Challenge spawns leave the count for specials untouched, so none can fall due however long
    // the game runs.
    EXPECT_EQ(SpawnCount(), 0);
}

TEST_F(BalloonSpawnerTest, ForcedMatchesAreAtLeastThreeSpawnsApartAndChanceMatchesDoNotRestartTheCount) {
    BalloonSpawner::isChallangeMode = true;
    LoadGame();
    auto* target = engine().Find("balloonToPop")->GetComponent<BalloonScript>();
    target->balloonName = "red-heart";
    int sinceForced = 0, forcedSeen = 0;
    // The count as it stood before the coming tick; the loop compares it with the value after the
    // tick to see what the tick did.
    int count = FieldOf(controller, "balloonCount").get<int>();
    for (int i = 0; i < 300; ++i) {
        BalloonScript* b = Tick();
        int now = FieldOf(controller, "balloonCount").get<int>();
        // Only a forced match sets the count back to 0; any other spawn adds one. A match by
        // chance therefore shows as a matching name with a higher count.
        bool forced = now == 0;
        if (forced) {
            ++forcedSeen;
            EXPECT_GE(count, 2);
            EXPECT_GE(sinceForced, 2) << "two forced matches closer than three spawns";
            EXPECT_EQ(b->balloonName, "red-heart");
            sinceForced = 0;
        } else {
            EXPECT_EQ(now, count + 1);
            // From a count of 2 on, each spawn must match, forced or not. For example, a heart
            // drawn at count 2 raises it to 3, and the next balloon drawn as another kind is then
            // forced and resets it to 0.
            if (count >= 2) {
                EXPECT_EQ(b->balloonName, "red-heart") << "a match by chance keeps counting";
            }
            ++sinceForced;
        }
        count = now;
    }
    // At least three spawns per forced match allow 100 in 300 at most, and matches by chance put
    // some of them off. 30 is a loose floor that random draws should not miss.
    EXPECT_GT(forcedSeen, 30);
}

TEST_F(BalloonSpawnerTest, ChallengeTargetTakesTheSpriteBurstAndNameOfARandomTemplate) {
    BalloonSpawner::isChallangeMode = true;
    LoadGame();
    auto* target = engine().Find("balloonToPop")->GetComponent<BalloonScript>();
    std::vector<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        controller->ChangeBalloonToPop();
        std::string name = target->balloonName;
        ASSERT_TRUE(Logged("info: Balloon To Pop " + name));
        // The template is found again from the name alone, so sprite and burst are checked against
        // the same kind and a mix of two kinds would fail.
        std::string path = "templates/balloons/" + name + ".json";
        EXPECT_EQ(target->GetGameObject().GetComponent<eng::SpriteRenderer>()->sprite->name,
                  "sprites/balloon-" + name + ".png");
        ASSERT_TRUE(target->explosion);
        EXPECT_EQ(target->explosion->path,
                  TemplateInfo::StringField(engine().GetAssets().templates[path], "BalloonScript", "explosion"));
        if (std::find(seen.begin(), seen.end(), name) == seen.end()) seen.push_back(name);
    }
    EXPECT_EQ(seen.size(), 7u) << "every kind, the last included, can be the target";
}

// A new target pops in: it grows from small with a little overshoot and settles at its own size, also when
// the next change comes before the last pop-in is over.
TEST_F(BalloonSpawnerTest, EachNewTargetPopsInAndSettlesAtItsOwnSize) {
    BalloonSpawner::isChallangeMode = true;
    LoadGame();
    eng::GameObject& target = *engine().Find("balloonToPop");
    auto watch = [&](int frames) {
        // Both start outside the expected range, so the first frame replaces them.
        float least = 10, most = 0;
        for (int i = 0; i < frames; ++i) {
            Step();
            least = std::min(least, target.localScale.x);
            most = std::max(most, target.localScale.x);
        }
        return std::pair{least, most};
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        controller->ChangeBalloonToPop();
        // Only the middle round interrupts a pop-in. A controller that took the half-grown scale
        // as the target's own size would settle too small here, and the last round would show an
        // error carried over.
        if (round == 1) {
            Step(6);  // a tenth of a second into the pop-in, the next target comes
            controller->ChangeBalloonToPop();
        }
        // 60 frames are one second, enough for the whole pop-in to finish before the final size is
        // read.
        auto [least, most] = watch(60);
        EXPECT_LT(least, 0.5f) << "it starts small";
        EXPECT_GT(most, 1.02f) << "and overshoots, so that the change catches the eye";
        EXPECT_NEAR(target.localScale.x, 1, 1e-4f) << "it settles at the size the scene gave it";
        EXPECT_NEAR(target.localScale.y, 1, 1e-4f);
    }
}

TEST_F(BalloonSpawnerTest, PauseFreezesTimeUnderTheOverlayAndResumeRemovesIt) {
    LoadGame();
    controller->ChangeGameState(GameStates::Paused);
    EXPECT_EQ(engine().timeScale, 0);
    GameObject* overlay = engine().Find("PauseOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(FieldOf(controller, "currentOverlay"), "PauseOverlay");
    // Well past the first spawn, due after one second of game time, which does not advance at time
    // scale 0.
    StepSeconds(3);
    EXPECT_TRUE(Balloons().empty());

    // A second pause request changes only the recorded state: still one overlay.
    controller->ChangeGameState(GameStates::Paused);
    Step();
    EXPECT_EQ(CountNamed("PauseOverlay"), 1);

    controller->ChangeGameState(GameStates::Playing);
    EXPECT_EQ(engine().timeScale, 1);
    Step();
    EXPECT_EQ(engine().Find("PauseOverlay"), nullptr);
    // The wait for the first balloon starts over from where game time stopped: 1.05 s gives one,
    // and spawns missed during the pause are not made up.
    StepSeconds(1.05f);
    EXPECT_EQ(Balloons().size(), 1u);
}

TEST_F(BalloonSpawnerTest, ThreeLostLivesEndTheGameOnceAndAFourthShowsMinusOne) {
    LoadGame();
    // Lets balloons come up first, so that the check for an empty scene after game over has
    // something to prove.
    StepSeconds(2.1f);
    ASSERT_FALSE(Balloons().empty());
    controller->AddLives(-1);
    controller->AddLives(-1);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
    controller->AddLives(-1);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Over);
    EXPECT_TRUE(Logged("info: Over"));
    Step(2);
    EXPECT_EQ(CountNamed("GameOverBoard"), 1);
    EXPECT_EQ(FieldOf(controller, "currentOverlay"), "GameOverBoard");
    EXPECT_TRUE(Balloons().empty()) << "game over clears the balloons";
    EXPECT_EQ(engine().timeScale, 1) << "game over leaves time running";

    // Forgets the earlier calls, so that the comparison sees just what the fourth loss sends.
    livesProbe->got.clear();
    controller->AddLives(-1);
    EXPECT_EQ(Lives(), -1);
    EXPECT_EQ(livesProbe->got, (std::vector<std::pair<std::string, int>>{{"SetLives", -1}}));
    StepSeconds(3);
    EXPECT_EQ(CountNamed("GameOverBoard"), 1);
    EXPECT_TRUE(Balloons().empty()) << "spawn ticks find the game over";

    // A resume request once over sets Playing, touches neither time nor the board, and spawning comes back.
    engine().timeScale = 0.5f;
    controller->ChangeGameState(GameStates::Playing);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
    EXPECT_EQ(engine().timeScale, 0.5f);
    EXPECT_EQ(CountNamed("GameOverBoard"), 1);
    // At time scale 0.5 these 2.1 s are 1.05 s of game time, enough for a tick of the one-second
    // repeat, which kept running through game over.
    StepSeconds(2.1f);
    EXPECT_FALSE(Balloons().empty());
}

TEST_F(BalloonSpawnerTest, EndlessModeHidesTheDisplaysSendsThemNothingAndNeverEnds) {
    ContantsScript::isEndlessMode = true;
    LoadGame();
    EXPECT_EQ(engine().Find("score-label"), nullptr);
    EXPECT_EQ(engine().Find("pots_0"), nullptr) << "all five digit places are hidden";
    EXPECT_EQ(engine().Find("LivesDisplay"), nullptr);
    // Lives are still counted behind the hidden display, 3 - 5 = -2, but passing zero does not end
    // the game in this mode.
    for (int i = 0; i < 5; ++i) controller->AddLives(-1);
    controller->AddScore(5);
    EXPECT_EQ(Lives(), -2);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
    EXPECT_TRUE(scoreProbe->got.empty());
    EXPECT_TRUE(livesProbe->got.empty());
    Step(2);
    EXPECT_EQ(CountNamed("GameOverBoard"), 0);
}

TEST_F(BalloonSpawnerTest, ANewBestIsStoredAsSoonAsTheScoreRisesAboveIt) {
    eng::PlayerPrefs::SetInt(PrefKeys::MaxScore, 7);
    LoadGame();
    // 5 stays below the stored 7, so nothing is written; the next 5 makes 10 and replaces it.
    controller->AddScore(5);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(PrefKeys::MaxScore), 7);
    controller->AddScore(5);
    EXPECT_EQ(controller->maxScore, 10);
    EXPECT_EQ(eng::PlayerPrefs::GetInt(PrefKeys::MaxScore), 10);
    EXPECT_EQ(scoreProbe->got.back(), (std::pair<std::string, int>{"SetScore", 10}));
    // AddScore sends the lives as well as the score, though they have not changed.
    EXPECT_EQ(livesProbe->got.back(), (std::pair<std::string, int>{"SetLives", 3}));
}

TEST_F(BalloonSpawnerTest, ScoreSumsStopAtTheTopOfThe32BitRange) {
    LoadGame();
    // INT_MAX / 2 + 1 is 1073741824, and twice that is one more than INT_MAX, the smallest
    // doubling that no longer fits. INT_MAX - 10 plus 10 lands exactly on the top and needs no
    // cut.
    struct Case {
        int start, add, want;
    } cases[] = {
        {INT_MAX / 2 + 1, INT_MAX / 2 + 1, INT_MAX},  // a doubling past the top
        {INT_MAX, INT_MAX, INT_MAX},                  // doubling the top
        {INT_MAX - 3, 10, INT_MAX},
        {INT_MAX - 10, 10, INT_MAX},
        {0, 0, 0},  // a doubling of nothing
    };
    for (auto& c : cases) {
        controller->score = c.start;
        controller->AddScore(c.add);
        EXPECT_EQ(controller->score, c.want) << c.start << " + " << c.add;
        // A sum that wrapped round would be negative; the best score must not pick one up.
        EXPECT_GE(controller->maxScore, 0);
    }
    EXPECT_EQ(eng::PlayerPrefs::GetInt(PrefKeys::MaxScore), INT_MAX);
}

TEST_F(BalloonSpawnerTest, MusicStartsWhenCreatedAndStartsAgainWhenItEndsAlsoAtTimeScaleZero) {
    engine().GetVoice().enabled = false;  // its invitation to pop would be one more play request
    LoadGame();
    auto& audio = engine().GetAudio();
    auto* source = controller->GetGameObject().GetComponent<eng::AudioSource>();
    EXPECT_TRUE(source->IsPlaying());
    double length = controller->bgAudio->length;
    ASSERT_GT(length, 0);
    // Taken after the music has started, so the one further request expected below is the restart.
    int before = audio.playRequests;
    engine().timeScale = 0;
    // The clip's length in frames at 60 a second, plus a few for the controller to notice the end.
    // The clip runs on real time, so it ends although game time stands still.
    Step(static_cast<int>(length * 60) + 5);
    EXPECT_EQ(audio.playRequests, before + 1);
    EXPECT_EQ(audio.lastPlayed, "sounds/tune.wav");

    // Music is switched off through the volume alone and plays on unheard, so switching it on
    // again needs no new start.
    controller->SetMusicState(false);
    EXPECT_EQ(source->volume, 0);
    EXPECT_TRUE(source->IsPlaying()) << "silent music still counts as playing";
    controller->SetMusicState(true);
    EXPECT_EQ(source->volume, 1);
}
