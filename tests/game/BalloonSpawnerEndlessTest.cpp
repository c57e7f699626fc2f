/*
 * Checks the endless controller in a small scene built by hand. Game puts the controller on the
 * main camera with motionless test kinds, and probes take the place of the displays and record the
 * numbers they are sent. Each test builds the scene and lets the engine step before it checks the
 * controller. Spawn ticks, points, lost lives and state changes are then called directly, and the
 * results are read from the probes, the engine's object list and the static game states.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ContantsScript.h"
#include "core/PrefKeys.h"
#include "core/SetDifficulty.h"
#include "game/BalloonSpawner.h"
#include "game/BalloonSpawnerEndless.h"
#include "platform/render/AssetStore.h"
#include "platform/services/AudioSource.h"
#include "platform/services/AudioSystem.h"
#include "platform/services/Preferences.h"
#include "support/EngineTest.h"

using eng::GameObject;
using Endless = BalloonSpawnerEndless;

namespace {

// Records what the controller tells a display.
class EndlessDisplayProbe : public eng::Component {
    SKY_COMPONENT(EndlessDisplayProbe)
    std::vector<int> scores, lives;
    // The controller cannot know this type, which is local to the file, so the setters are
    // registered under the names it calls.
    static void Describe(eng::TypeBuilder<EndlessDisplayProbe>& t) {
        t.Operation("SetScore", &EndlessDisplayProbe::SetScore).Operation("SetLives", &EndlessDisplayProbe::SetLives);
    }
    void SetScore(int v) { scores.push_back(v); }
    void SetLives(int v) { lives.push_back(v); }
};

// A balloon that stands still: only its name and size matter here.
eng::TemplatePtr Kind(const std::string& name) {
    auto t = std::make_shared<eng::TemplateAsset>();
    t->path = "test/" + name;
    t->root = {{"name", name},
               {"tag", "balloon"},
               {"components", {{{"type", "SpriteRenderer"}, {"sprite", "sprites/balloon-red-heart.png"}}}}};
    return t;
}

}  // namespace

class BalloonSpawnerEndlessTest : public EngineTest {
protected:
    // The controller on the main camera with n regular kinds, the three specials, the overlays and displays.
    Endless* Game(int kinds) {
        GameObject* cam = MakeCamera();
        source = cam->AddComponent<eng::AudioSource>();
        // A clip is set so that the silence checked in the pause test comes from the controller
        // and not from an empty source.
        source->clip = engine().GetAssets().LoadClip("sounds/tune.wav");
        auto* c = cam->AddComponent<Endless>();
        // The shared prefix lets the cadence test tell regular balloons from specials by name
        // alone.
        for (int i = 0; i < kinds; ++i) c->balloon.push_back(Kind("kind" + std::to_string(i)));
        c->bombBalloon = Kind("bomb");
        c->plusTenBalloon = Kind("plusTen");
        c->smBalloon = Kind("multiplier");
        c->pause = Kind("PauseOverlay");
        c->gameOver = Kind("GameOverBoard");
        for (const char* tag : {"scoreDisplay", "livesDisplay"}) {
            GameObject* d = engine().CreateObject(tag);
            d->tag = tag;
            d->AddComponent<EndlessDisplayProbe>();
        }
        // The main controller hides objects with these names in endless mode; they are here to
        // show that this one leaves them alone.
        for (const char* name : {"score-label", "LivesDisplay", "pots_0"}) engine().CreateObject(name);
        return c;
    }
    EndlessDisplayProbe* Display(const char* tag) {
        return engine().FindWithTag(tag)->GetComponent<EndlessDisplayProbe>();
    }
    // Names of the balloons made by n spawn ticks, in order.
    std::vector<std::string> Ticks(Endless* c, int n) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            // A balloon made by the call is the last object in the list. A tick that makes none
            // adds an empty name, so index i belongs to tick i + 1.
            size_t before = engine().Objects().size();
            c->SpawnBalloon();
            names.push_back(engine().Objects().size() > before ? engine().Objects().back()->name : "");
        }
        return names;
    }
    eng::AudioSource* source = nullptr;
};

TEST_F(BalloonSpawnerEndlessTest, ShowsScoreAndLivesAndEndsOnTheThirdLostLifeEvenInEndlessMode) {
    ContantsScript::isEndlessMode = true;
    Endless* c = Game(4);
    Step();
    for (const char* name : {"score-label", "LivesDisplay", "pots_0"})
        EXPECT_NE(engine().Find(name), nullptr) << name << " stays shown";
    EXPECT_EQ(Display("scoreDisplay")->scores, std::vector<int>{0});
    EXPECT_EQ(Display("livesDisplay")->lives, std::vector<int>{3});

    c->AddScore(5);
    EXPECT_EQ(Display("scoreDisplay")->scores.back(), 5);
    EXPECT_EQ(engine().GetPrefs().GetInt(PrefKeys::MaxScore), 5) << "a new best is stored as it happens";
    for (int i = 0; i < 3; ++i) c->AddLives(-1);
    // The first 3 comes from the start and the second from AddScore, which sends the lives along
    // with the score; the three losses then give 2, 1 and 0.
    EXPECT_EQ(Display("livesDisplay")->lives, (std::vector<int>{3, 3, 2, 1, 0}));
    EXPECT_EQ(Endless::currentState, Endless::GameStates::Over);
    Step();
    EXPECT_NE(engine().Find("GameOverBoard"), nullptr);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing) << "the main controller's state is not this one";

    c->AddLives(-1);
    Step();
    int boards = 0;
    // Find returns a single object, so a second board would only show in a count over the whole
    // list.
    for (auto& o : engine().Objects()) boards += o->name == "GameOverBoard";
    EXPECT_EQ(boards, 1) << "a loss below zero shows no second board";
}

TEST_F(BalloonSpawnerEndlessTest, SimpleBalloonsComeOnlyFromTheFirstFourKinds) {
    Endless* c = Game(6);
    Step();
    // 8 rounds of 14 are 112 ticks, which pass the specials at 15, 30 and so on up to 105. That is
    // 7 specials, leaving 105 regular draws for all four kinds to turn up in; kind4 and kind5 must
    // not.
    std::set<std::string> seen;
    for (int round = 0; round < 8; ++round)
        for (const std::string& n : Ticks(c, 14)) seen.insert(n);  // 14 simple ticks before each special
    seen.erase("bomb");
    seen.erase("plusTen");
    seen.erase("multiplier");
    EXPECT_EQ(seen, (std::set<std::string>{"kind0", "kind1", "kind2", "kind3"}));
}

TEST_F(BalloonSpawnerEndlessTest, FewerThanFourKindsSpawnWhatThereIs) {
    Endless* c = Game(2);
    Step();
    std::set<std::string> seen;
    // 14 ticks end just before the first special, so no special names have to be removed here.
    for (const std::string& n : Ticks(c, 14)) seen.insert(n);
    EXPECT_EQ(seen, (std::set<std::string>{"kind0", "kind1"}));
}

TEST_F(BalloonSpawnerEndlessTest, SpecialBalloonsFollowTheCadenceInEveryGame) {
    Endless* c = Game(4);
    Step();
    std::vector<std::string> names = Ticks(c, 60);
    std::map<int, std::string> specials;
    // Keys are tick numbers counted from 1. An empty name lacks the prefix too, so a tick that
    // made nothing would land in the map and fail the comparison.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].rfind("kind", 0) != 0) specials[static_cast<int>(i) + 1] = names[i];
    EXPECT_EQ(specials, (std::map<int, std::string>{{15, "bomb"}, {30, "plusTen"}, {45, "multiplier"}, {60, "bomb"}}));
}

TEST_F(BalloonSpawnerEndlessTest, PausesOnItsOwnStateAndPlaysNoMusic) {
    Endless* c = Game(4);
    // Taken before the first step, so that a play request made at the start would count too.
    int plays = engine().GetAudio().playRequests;
    Step(30);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(engine().GetAudio().playRequests, plays);

    c->ChangeGameState(Endless::GameStates::Paused);
    EXPECT_EQ(Endless::currentState, Endless::GameStates::Paused);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
    EXPECT_EQ(engine().timeScale, 0.0f);
    EXPECT_TRUE(Logged("info: Paused"));
    Step();
    ASSERT_NE(engine().Find("PauseOverlay"), nullptr);
    c->ChangeGameState(Endless::GameStates::Playing);
    Step();
    EXPECT_EQ(engine().Find("PauseOverlay"), nullptr);
    EXPECT_EQ(engine().timeScale, 1.0f);
}
