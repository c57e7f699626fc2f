/*
 * Checks how balloons hop, pop, score and cost lives, with the engine stepped by hand inside the
 * test process. A typical test sets the difficulty or mode, places a balloon, lets Started run its
 * first frame, then steps time or presses it and reads positions, score, lives, sounds and the
 * objects left behind. The values that shape a hop have to be set before Started, because the hop
 * begins in that first frame. The last tests load bare scenes, to show that a balloon also works
 * without the game's controller.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ContantsScript.h"
#include "core/SetDifficulty.h"
#include "game/GameSceneFixture.h"
#include "game/cameraShake.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/TweenManager.h"
#include "platform/services/AudioSystem.h"

using eng::GameObject;
using eng::Vec3;

// Balloons placed by hand in a game whose spawning is kept out of the way.
class BalloonScriptTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        LoadGame();
        // No spawns: the controller's repeat is dropped, so only the test's balloons fly.
        controller->CancelInvoke("SpawnBalloon");
    }
    // Runs one frame, in which the first hop begins; a hop of no duration is even over when this
    // returns.
    GameObject* Started(BalloonScript* b) {
        Step();
        return &b->GetGameObject();
    }
    // Viewport x runs from 0 to 1 across the screen, so the edges follow the camera and are not
    // fixed numbers.
    float Left() const { return eng::Camera::Main()->ViewportToWorldPoint({0, 0, 0}).x; }
    float Right() const { return eng::Camera::Main()->ViewportToWorldPoint({1, 0, 0}).x; }
    // Lifts the finger of the last press wherever it is (its balloon may be gone by now).
    void Lift() {
        // The release carries the current finger number and the number moves on afterwards, so the
        // next press counts as a new finger.
        engine().Inject({nextFinger_++, {0.5f, 0.5f}, false});
        Step();
    }
    // The challenge target display, shown again (a game started outside challenge mode hid it).
    BalloonScript* Target() {
        // Tests set balloonName on the result to fix which balloon is the right one.
        GameObject* t = controller->balloonToPopGO.Get();
        t->SetActive(true);
        return t->GetComponent<BalloonScript>();
    }
    // Compares addresses without touching the object, so it may be asked after the object is
    // freed. A balloon placed later can get the same address again, so ask before placing another.
    bool Gone(GameObject* o) const {
        for (auto& x : engine_->Objects())
            if (x.get() == o) return x->IsMarkedForDestroy();
        return true;
    }
};

TEST_F(BalloonScriptTest, AHopRisesOneUnitAndOneSidewaysTiltingAndTheNextGoesTheOtherWay) {
    SetDifficulty::speed = 0.5f;
    GameObject* o = Started(Place("red-heart", {0, -2, 0}));
    auto* b = o->GetComponent<BalloonScript>();
    EXPECT_EQ(b->speed, 0.5f);
    // Half of the 0.5 second hop, where the tilt is about 10 degrees; at the end of the hop it is
    // back to 0.
    StepSeconds(0.25f);
    EXPECT_NEAR(o->EulerAngles().z, 10, 1.0f);
    StepSeconds(0.27f);
    EXPECT_NEAR(o->Position().x, 1, 1e-4f);
    EXPECT_NEAR(o->Position().y, -1, 1e-4f);
    EXPECT_NEAR(o->localRotation.z, 0, 1e-3f);
    EXPECT_EQ(b->direction, -1);
    StepSeconds(0.45f);  // the wait between hops
    EXPECT_NEAR(o->Position().x, 1, 1e-3f);
    // Hop, wait and second hop take about 0.5 seconds each, 1.5 in all. The steps so far add up to
    // 0.97, still within the wait, and these 0.6 bring them to 1.57, just past the second landing.
    StepSeconds(0.6f);
    EXPECT_NEAR(o->Position().x, 0, 1e-4f);
    EXPECT_NEAR(o->Position().y, 0, 1e-4f);
    EXPECT_EQ(b->direction, 1);
}

TEST_F(BalloonScriptTest, HopsNextToTheEdgesEndOnTheEdgeOfTheBand) {
    // The red balloon is 1 unit wide: the band runs from left + 0.5 to right - 0.5.
    struct Case {
        float x;
        int direction;
        char lands;  // 'L' on the left edge of the band, 'R' on the right one, '+' one unit right
    } cases[] = {{-2.0f, -1, 'L'}, {2.0f, 1, 'R'}, {-4.0f, 1, 'L'}, {4.5f, -1, 'R'}, {0.0f, 1, '+'}};
    // The third and fourth cases start outside the band and head inwards: from -4 one unit right
    // would be -3, and from 4.5 one unit left would be 3.5, yet both must land on the near edge of
    // the band.
    for (auto& c : cases) {
        BalloonScript* b = Place("red-heart", {c.x, -2, 0});
        b->direction = c.direction;
        GameObject* o = Started(b);
        StepSeconds(0.55f);
        float want = c.lands == 'L' ? Left() + 0.5f : c.lands == 'R' ? Right() - 0.5f : c.x + 1;
        EXPECT_NEAR(o->Position().x, want, 1e-4f) << "from " << c.x;
        EXPECT_NEAR(o->Position().y, -1, 1e-4f);
        // Destroying only marks the object, and the step lets it go before the next case.
        engine().Destroy(o);
        Step();
    }
}

TEST_F(BalloonScriptTest, AHopEndingAboveTheTopCostsALifeAndLeavingTheViewRemovesTheBalloon) {
    GameObject* o = Started(Place("red-heart", {0, 4.5f, 0}));
    // 4.5 + 1 = 5.5 is above the top, so the three lives become two as the hop ends.
    StepSeconds(0.55f);
    EXPECT_NEAR(o->Position().y, 5.5f, 1e-4f);
    EXPECT_EQ(Lives(), 2);
    // The next hop takes it out of the view in mid-hop: gone at once, with no second loss.
    StepSeconds(1.2f);
    EXPECT_TRUE(Gone(o));
    EXPECT_EQ(Lives(), 2);
}

TEST_F(BalloonScriptTest, InChallengeModeAMissedBalloonCostsNothing) {
    BalloonSpawner::isChallangeMode = true;
    Started(Place("red-heart", {0, 4.5f, 0}));
    // Long enough for the balloon to land above the top and to leave the view, so neither event
    // may cost a life.
    StepSeconds(2);
    EXPECT_EQ(Lives(), 3);
}

TEST_F(BalloonScriptTest, APressPopsInTheSameFrameAndLeavesABurstPointsAndTheScore) {
    // A multiplier doubles the score held when it pops: 7 becomes 14, while 0 stays 0 and its
    // points object appears all the same.
    struct Case {
        const char* kind;
        int scoreBefore, scoreAfter;
        const char* points;
        const char* burst;
    } cases[] = {
        {"red-heart", 0, 5, "points-5", "burst-red"},
        {"plus-ten", 3, 13, "points-10", "burst-gold"},
        {"multiplier", 7, 14, "points-x2", "burst-teal"},
        {"multiplier", 0, 0, "points-x2", "burst-teal"},
    };
    for (auto& c : cases) {
        controller->score = c.scoreBefore;
        GameObject* o = Started(Place(c.kind, {0.5f, -1, 0}));
        Step(3);
        // Taken before the press, so that a hop which went on for even one more frame would show.
        Vec3 at = o->Position();
        int sounds = engine().GetAudio().playRequests;
        Press(o);
        EXPECT_EQ(engine().GetAudio().playRequests, sounds + 1) << c.kind;
        EXPECT_EQ(engine().GetAudio().lastPlayed, "sounds/pop.wav");
        Step();
        EXPECT_EQ(o->Position(), at) << "the hop stops with the press";
        EXPECT_GT(o->localScale.x, 1) << "the pop has begun";
        StepSeconds(0.1f);
        EXPECT_TRUE(Gone(o));
        GameObject* burst = engine().Find(c.burst);
        ASSERT_NE(burst, nullptr) << c.kind;
        // The alpha is replaced by 1 in the comparison, which leaves red, green and blue to be
        // checked.
        const eng::Color& tint = burst->GetComponent<eng::SpriteRenderer>()->color;  // its alpha is fading
        EXPECT_EQ((eng::Color{tint.r, tint.g, tint.b, 1}), eng::Color{}) << "tinted as the balloon";
        GameObject* points = engine().Find(c.points);
        ASSERT_NE(points, nullptr);
        EXPECT_NEAR(points->Position().x, at.x + 0.3f, 1e-4f);
        EXPECT_NEAR(points->Position().y, at.y, 1e-4f);
        EXPECT_EQ(controller->score, c.scoreAfter) << c.kind;
        Lift();
        // Gives the burst and the points time to go, since the two multiplier cases look for the
        // same names.
        StepSeconds(1);
    }
}

TEST_F(BalloonScriptTest, ABalloonMadeFromAPoppedOneFliesAndPopsAsANewOne) {
    SetDifficulty::speed = 0.5f;
    GameObject* o = Started(Place("red-heart", {0, -2, 0}));
    StepSeconds(0.3f);
    Press(o);
    Step();
    Lift();
    StepSeconds(1);
    ASSERT_TRUE(Gone(o));
    // Placing a balloon may hand back the object of a popped one, so whatever the pop changed has
    // to be undone: the popped flag, the scale, the tint and the hop under way.
    BalloonScript* again = Place("red-heart", {0, -2, 0});
    ASSERT_EQ(&again->GetGameObject(), o) << "the popped balloon's object is made again";
    GameObject* n = Started(again);
    EXPECT_FALSE(again->popped);
    EXPECT_EQ(n->localScale, Vec3(1, 1, 1));
    EXPECT_EQ(n->GetComponent<eng::SpriteRenderer>()->color, eng::Color{});
    // Landing at x = 1 from x = 0 shows that the direction is back to the right as well.
    StepSeconds(0.52f);
    EXPECT_NEAR(n->Position().x, 1, 1e-4f) << "its first hop, as a new balloon's";
    EXPECT_NEAR(n->Position().y, -1, 1e-4f);
    // The first balloon has already scored, so the check is on the difference.
    int score = controller->score;
    Press(n);
    StepSeconds(0.2f);
    EXPECT_TRUE(Gone(n));
    EXPECT_EQ(controller->score, score + 5);
    Lift();
}

TEST_F(BalloonScriptTest, ABalloonPressedDuringItsWaitPopsOnceAndHopsNoFurther) {
    GameObject* o = Started(Place("red-heart", {0, -2, 0}));
    StepSeconds(0.75f);  // between two hops
    Press(o);
    Lift();
    // Runs past the time of the next hop, so a wait that was still pending would have moved or
    // popped the balloon again.
    StepSeconds(0.5f);
    EXPECT_TRUE(Gone(o));
    EXPECT_EQ(controller->score, 5);
    EXPECT_EQ(CountNamed("points-5"), 1);
}

TEST_F(BalloonScriptTest, ABombSweepsEveryTaggedBalloonWhichScoresAsIfPressedAndShakesTheCamera) {
    GameObject* a = Started(Place("red-heart", {-1.5f, -2, 0}));
    GameObject* b = Started(Place("blue-dots", {0, -3, 0}));
    GameObject* c = Started(Place("plus-ten", {1.5f, -2, 0}));
    GameObject* bomb = Started(Place("bomb", {0, 0.5f, 0}));
    Step(2);
    // The sweep goes by the balloon tag, so the bomb must not carry it.
    EXPECT_NE(bomb->tag, "balloon");
    auto* shake = controller->GetGameObject().GetComponent<cameraShake>();
    Press(bomb);
    EXPECT_NE(engine().Find("burst-bomb"), nullptr);
    EXPECT_GT(shake->shake_intensity, 0);
    // The swept balloons start to pop with the press itself and not some frames later.
    for (GameObject* o : {a, b, c}) EXPECT_TRUE(engine().GetTweens().IsTweening(o->Id()));
    StepSeconds(0.15f);
    for (GameObject* o : {a, b, c, bomb}) EXPECT_TRUE(Gone(o));
    EXPECT_EQ(controller->score, 20) << "5 + 5 + 10; the bomb itself scores nothing";
    EXPECT_EQ(CountNamed("points-"), 3);
}

TEST_F(BalloonScriptTest, ABalloonAlreadyPoppingWhenABombSweepsScoresOnce) {
    GameObject* a = Started(Place("red-heart", {-1, -2, 0}));
    GameObject* bomb = Started(Place("bomb", {1, -1, 0}));
    Step(2);
    // This pop is still running when the bomb goes off, so the sweep meets a balloon whose
    // completion is pending. If both pops completed there would be two bursts and a score of 10.
    Press(a);
    Release(a);
    Press(bomb);
    StepSeconds(0.12f);
    EXPECT_TRUE(Gone(a));
    EXPECT_EQ(CountNamed("burst-red"), 1) << "the first pop's completions were cancelled";
    // Leaves time for a late completion to show up in the score.
    StepSeconds(0.5f);
    EXPECT_EQ(controller->score, 5);
}

TEST_F(BalloonScriptTest, InChallengeModeARightPopPicksANewTargetAndAWrongOneCostsALife) {
    BalloonSpawner::isChallangeMode = true;
    BalloonScript* target = Target();
    // The target is set by hand, as the one picked by the game could be any balloon.
    target->balloonName = "green-stripes";
    GameObject* right = Started(Place("green-stripes", {-1, -1, 0}));
    GameObject* wrong = Started(Place("orange-star", {1.5f, -1, 0}));
    Step(2);
    // Drops the lines logged so far, so that a match can come only from this press.
    logs.clear();
    Press(right);
    bool picked = false;
    for (auto& l : logs) picked = picked || l.rfind("info: Balloon To Pop ", 0) == 0;
    EXPECT_TRUE(picked) << "the new target is picked as the pop starts";
    Release(right);
    StepSeconds(0.15f);
    EXPECT_EQ(controller->score, 5);
    EXPECT_EQ(Lives(), 3);
    std::string rightSound = engine().GetAudio().lastPlayed;
    EXPECT_EQ(rightSound, "sounds/ding.wav") << "the right pop's burst chimes";

    // The right pop has picked a new target, which might be orange-star and would turn the wrong
    // balloon into a right one.
    target->balloonName = "green-stripes";
    int sounds = engine().GetAudio().playRequests;
    logs.clear();
    Press(wrong);
    EXPECT_EQ(engine().GetAudio().playRequests, sounds) << "a wrong pop makes no sound of the balloon's";
    Release(wrong);
    StepSeconds(0.15f);
    EXPECT_TRUE(Gone(wrong));
    EXPECT_EQ(Lives(), 2);
    EXPECT_EQ(controller->score, 5);
    EXPECT_NE(engine().Find("burst-orange"), nullptr);
    EXPECT_EQ(engine().GetAudio().lastPlayed, "sounds/wrong.wav") << "a wrong pop must not sound like a right one";
    EXPECT_EQ(CountNamed("points-"), 1) << "only the right pop left points";
    EXPECT_EQ(target->balloonName, "green-stripes") << "a wrong pop keeps the target";
}

TEST_F(BalloonScriptTest, InEndlessModeAPopLeavesABurstButNoPointsAndScoresNothing) {
    ContantsScript::isEndlessMode = true;
    GameObject* o = Started(Place("yellow-smile", {0, -1, 0}));
    Step(2);
    Press(o);
    // The burst proves that the pop ran to its end, so the missing points and the score of 0 are
    // not just early.
    StepSeconds(0.15f);
    EXPECT_NE(engine().Find("burst-yellow"), nullptr);
    EXPECT_EQ(CountNamed("points-"), 0);
    EXPECT_EQ(controller->score, 0);
}

TEST_F(BalloonScriptTest, AHopOfNoDurationEndsAtOnceOneUnitHigherAndNeverSpinsWithinAFrame) {
    // Zero, negative and barely negative durations must all act as no duration. The last two cases
    // take away the wait as well, where a loop that did not give up the frame after each hop would
    // never return.
    struct Case {
        float speed, interval;
    } cases[] = {{0.0f, 0.5f}, {-0.1f, 0.5f}, {-7.5e-8f, 0.0f}, {0.0f, -1.0f}};
    for (auto& c : cases) {
        SetDifficulty::speed = c.speed;
        BalloonScript* b = Place("red-heart", {0, -4, 0});
        b->interval = c.interval;
        GameObject* o = Started(b);
        // The whole hop from -4 to -3 happens within the one frame that Started runs.
        EXPECT_NEAR(o->Position().y, -3, 1e-4f) << "speed " << c.speed;
        EXPECT_NEAR(o->Position().x, 1, 1e-4f);
        EXPECT_NEAR(o->localRotation.z, 0, 1e-4f) << "the tilt is over too";
        if (c.interval <= 0) {
            // No wait either: one hop a frame.
            Step();
            EXPECT_NEAR(o->Position().y, -2, 1e-4f);
            Step();
            EXPECT_NEAR(o->Position().y, -1, 1e-4f);
        } else {
            // One wait and one more instant hop: from -3 to -2, and no further.
            StepSeconds(c.interval + 0.02f);
            EXPECT_NEAR(o->Position().y, -2, 1e-4f);
        }
        engine().Destroy(o);
        Step();
    }
}

TEST_F(BalloonScriptTest, PoppedBalloonsAndStaticOnesDoNotHop) {
    BalloonScript* b = Place("red-heart", {0, -2, 0});
    // Set before the first frame, so the balloon never begins to hop.
    b->popped = true;
    GameObject* o = Started(b);
    StepSeconds(1.2f);
    EXPECT_EQ(o->Position(), Vec3(0, -2, 0));
    // The target display is a balloon too, but it has to stay where the scene puts it.
    GameObject* shown = &Target()->GetGameObject();
    StepSeconds(1);
    EXPECT_EQ(shown->Position(), Vec3(0, 3.5f, 0));
}

// Starts from the bare engine fixture, so each test loads a small scene of its own in place of the
// game.
class LoneBalloonTest : public EngineTest {};

// No controller on the camera and no sound emitter: a balloon hops, pops and leaves its burst all the same.
TEST_F(LoneBalloonTest, ABalloonWithoutAControllerPopsWithoutFailing) {
    ASSERT_TRUE(LoadJsonScene("Bare", R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"template": "templates/balloons/red-heart.json", "position": [0, -2, 0]}]})"));
    Step();
    // Makes sure of the premise: this scene has no controller to keep score or lives.
    EXPECT_EQ(BalloonSpawner::Main(), nullptr);
    GameObject* o = engine().Find("balloon-red-heart");
    StepSeconds(0.3f);
    Tap(o);
    StepSeconds(0.2f);
    EXPECT_NE(engine().Find("burst-red"), nullptr);
    EXPECT_EQ(engine().Find("balloon-red-heart"), nullptr);
}

// The balloon holds the sound emitter by handle: once the emitter is gone a pop plays its sound on its own.
TEST_F(LoneBalloonTest, ABalloonWhoseSoundEmitterWentPopsWithoutIt) {
    ASSERT_TRUE(LoadJsonScene("Bare", R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Emitter", "tag": "audioEmitter", "components": [{"type": "AudioSource"}]},
        {"template": "templates/balloons/red-heart.json", "position": [0, -2, 0]}]})"));
    // The balloon must have had a frame to find the emitter before it is destroyed, or there would
    // be no handle to go stale.
    Step();
    GameObject* o = engine().Find("balloon-red-heart");
    engine().Destroy(engine().Find("Emitter"));
    // The emitter is gone after these frames, well before the tap asks for a sound.
    StepSeconds(0.3f);
    Tap(o);
    StepSeconds(0.2f);
    EXPECT_NE(engine().Find("burst-red"), nullptr);
    EXPECT_EQ(engine().Find("balloon-red-heart"), nullptr);
}
