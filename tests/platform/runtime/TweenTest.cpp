// Tweens of position, rotation, scale and opacity.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/TweenManager.h"
#include "platform/support/Probe.h"

using namespace eng;

// Checks that tweens land exactly on their targets, run each completion once, and drop completions
// when cancelled. Each test makes a sprite, starts tweens through the static Tweens calls, moves
// time on with Step or StepSeconds, then reads the object's transform or colour. Completions write
// to locals of the test body captured by reference, so the stepping that fires them has to happen
// while those locals are in scope.
class TweenTest : public ProbeTest {
protected:
    // Every object gets a SpriteRenderer because the Alpha tweens are judged by its color.a.
    GameObject* MakeSprite(const std::string& name) {
        GameObject* o = engine().CreateObject(name);
        o->AddComponent<SpriteRenderer>()->sprite = UnitSprite();
        return o;
    }
};

TEST_F(TweenTest, ZeroOrNegativeDurationLandsOnTheEndAndCompletesAtOnce) {
    // NaN makes every comparison false, so a plain d <= 0 test would let it through; it has to
    // land at once like zero.
    const float durations[] = {0.0f, -1.0f, -0.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float d : durations) {
        SCOPED_TRACE(d);
        GameObject* o = MakeSprite("T");
        int done = 0;
        Tweens::Move(o, {1, 2, 3}, d, Ease::OutBack, [&] { ++done; });
        Tweens::Scale(o, {2, 2, 2}, d, Ease::Linear, [&] { ++done; });
        Tweens::Rotate(o, {0, 0, 90}, d, Ease::Linear, [&] { ++done; });
        Tweens::Alpha(o, 0.25f, d, Ease::Linear, [&] { ++done; });
        EXPECT_EQ(done, 4) << "completions run before the call returns";
        EXPECT_EQ(o->localPosition, Vec3(1, 2, 3));
        EXPECT_EQ(o->localScale, Vec3(2));
        EXPECT_NEAR(o->EulerAngles().z, 90, 1e-3);
        EXPECT_EQ(o->GetComponent<SpriteRenderer>()->color.a, 0.25f);
        EXPECT_FALSE(engine().GetTweens().IsTweening(o->Id()));
        // A further frame shows that completions already run inside the calls are not run again.
        Step();
        EXPECT_EQ(done, 4);
        engine().Destroy(o);
        Step();
    }
}

TEST_F(TweenTest, EveryKindEndsExactlyOnItsTarget) {
    // Start and end values for which start + (end - start) * 1 is not end in float arithmetic.
    GameObject* o = MakeSprite("T");
    o->localPosition = {-82.9911575f, 39.9516754f, 88.9189453f};
    o->localScale = {92.9680176f, -77.0508041f, 1};
    const Vec3 to{65.9206696f, -53.796917f, -94.0397263f};
    const Vec3 scaleTo{-97.6661606f, 57.3902893f, 1};
    int done = 0;
    Tweens::Move(o, to, 0.3f, Ease::Linear, [&] { ++done; });
    Tweens::Scale(o, scaleTo, 0.3f, Ease::OutBack, [&] { ++done; });
    Tweens::Alpha(o, 0.3f, 0.3f, Ease::Linear, [&] { ++done; });
    GameObject* r = MakeSprite("R");
    Tweens::Rotate(r, {0, 0, 45}, 0.3f, Ease::Linear, [&] { ++done; });
    // 60 steps make one second, so 0.3 s is 18 steps. Checking after 17 and then 19 keeps the
    // result clear of rounding in the summed frame time.
    Step(17);
    EXPECT_EQ(done, 0);
    Step(2);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(o->localPosition, to);
    EXPECT_EQ(o->localScale, scaleTo);
    EXPECT_EQ(o->GetComponent<SpriteRenderer>()->color.a, 0.3f);
    EXPECT_NEAR(r->EulerAngles().z, 45, 1e-3);
    EXPECT_EQ(engine().GetTweens().Count(), 0u);
}

TEST_F(TweenTest, OutBackOvershootsThenEndsExactly) {
    GameObject* o = MakeSprite("T");
    Tweens::Move(o, {1, 0, 0}, 1.0f, Ease::OutBack);
    float highest = 0, previous = 0;
    bool rising = true;
    for (int i = 0; i < 60; ++i) {
        Step();
        highest = std::max(highest, o->localPosition.x);
        // One drop is enough: going from 1.08 to 1.06 clears the flag, and nothing sets it again.
        if (o->localPosition.x < previous) rising = false;
        previous = o->localPosition.x;
    }
    EXPECT_GT(highest, 1.05f) << "it goes past the target";
    EXPECT_FALSE(rising) << "and comes back";
    EXPECT_EQ(o->localPosition.x, 1.0f);
}

TEST_F(TweenTest, CancelledTweensSkipTheirCompletions) {
    GameObject* o = MakeSprite("T");
    int done = 0;
    Tweens::Move(o, {4, 0, 0}, 1.0f, Ease::Linear, [&] { ++done; });
    Tweens::Alpha(o, 0, 1.0f, Ease::Linear, [&] { ++done; });
    StepSeconds(0.5f);
    Tweens::Cancel(o);
    const Vec3 at = o->localPosition;
    // Runs well past the 1 s end, so a tween still alive would have reached x = 4 and run its
    // completion.
    StepSeconds(2);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(o->localPosition, at) << "a cancelled tween stays where it was";
    EXPECT_EQ(engine().GetTweens().Count(), 0u);
}

TEST_F(TweenTest, ACompletionThatCancelsTweensEndingInTheSameFrameSkipsTheirs) {
    struct Case {
        const char* name;
        bool sameObject;
    } cases[] = {{"another object's tweens", false}, {"its own object's other tweens", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = MakeSprite("A");
        // In the second case b is a, so the completion below cancels the remaining tweens of the
        // very object whose Move just ended.
        GameObject* b = c.sameObject ? a : MakeSprite("B");
        std::vector<std::string> done;
        // All three tweens last 0.5 s and so end in one frame. Move is started first and its
        // completion is expected first; without the cancel, done would also hold "second" and
        // "third".
        Tweens::Move(a, {1, 0, 0}, 0.5f, Ease::Linear, [&] {
            done.push_back("first");
            Tweens::Cancel(b);
        });
        Tweens::Scale(b, {2, 2, 2}, 0.5f, Ease::Linear, [&] { done.push_back("second"); });
        Tweens::Alpha(b, 0, 0.5f, Ease::Linear, [&] { done.push_back("third"); });
        StepSeconds(1);
        EXPECT_EQ(done, std::vector<std::string>{"first"});
        engine().Destroy(a);
        engine().Destroy(b);
        Step();
    }
}

TEST_F(TweenTest, ACompletionMayChainTheNextTween) {
    GameObject* o = MakeSprite("T");
    int legs = 0;
    // Starts the return leg from inside the completion of the first. The inner callback only
    // counts, so the chain stops at two legs.
    std::function<void()> back = [&] {
        ++legs;
        Tweens::Move(o, {0, 0, 0}, 0.25f, Ease::Linear, [&] { ++legs; });
    };
    Tweens::Move(o, {0, 2, 0}, 0.25f, Ease::Linear, back);
    // The first leg ends at 0.25 s, leaving about 0.05 s of the second: a fifth of the way back
    // from y = 2, near 1.6, hence strictly between the two ends.
    StepSeconds(0.3f);
    EXPECT_EQ(legs, 1);
    EXPECT_GT(o->localPosition.y, 0.0f);
    EXPECT_LT(o->localPosition.y, 2.0f);
    StepSeconds(0.3f);
    EXPECT_EQ(legs, 2);
    EXPECT_EQ(o->localPosition, Vec3(0));
}
