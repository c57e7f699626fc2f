/*
 * Runs the small effect scripts on a simulated clock and checks what they do to colour, scale,
 * angle, sprite, position and sound. The usual path is to create an object with a sprite, attach
 * the script, advance frames with Step or StepSeconds, and read the renderer or transform. Most
 * effects depend on scaled time, so several tests set the engine's timeScale to 0 to show that
 * they stand still. The how-to-play test also goes through the static
 * BalloonSpawner::currentState, which the overlay both reads and writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/BalloonSpawner.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/AssetStore.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/AudioSystem.h"
#include "support/EngineTest.h"
#include "ui/CloudDrift.h"
#include "ui/FadeInOutObject.h"
#include "ui/PointScript.h"
#include "ui/PopScript.h"
#include "ui/PoppingScript.h"
#include "ui/ZombieAnimator.h"

using eng::GameObject;

class EffectsTest : public EngineTest {
protected:
    // The base set-up has to come first, because MakeCamera adds its object to the engine.
    void SetUp() override {
        EngineTest::SetUp();
        MakeCamera();
    }
    GameObject* SpriteObject(const std::string& name, const std::string& sprite = "sprites/burst-red.png") {
        GameObject* o = engine().CreateObject(name);
        o->AddComponent<eng::SpriteRenderer>()->sprite = engine().GetAssets().LoadSprite(sprite);
        return o;
    }
    // Looks the object up by name, since a pointer kept from its creation may no longer be valid
    // once the effect has destroyed it.
    bool Alive(const std::string& name) const { return engine_->Find(name) != nullptr; }
};

TEST_F(EffectsTest, PointsShrinkAndFadeAndAreGoneAfterSevenTenthsOfASecond) {
    GameObject* o = SpriteObject("points");
    o->AddComponent<PointScript>();
    auto* r = o->GetComponent<eng::SpriteRenderer>();
    // The three waits add up to 0.52, 0.67 and 0.72 seconds. The object must still exist at the
    // second and be gone at the third, which places its end around 0.7.
    StepSeconds(0.52f);
    EXPECT_EQ(r->color.a, 0) << "transparent before it goes";
    EXPECT_LT(o->localScale.x, 0.6f);
    StepSeconds(0.15f);
    EXPECT_TRUE(Alive("points"));
    StepSeconds(0.05f);
    EXPECT_FALSE(Alive("points"));
}

TEST_F(EffectsTest, ABurstTurnsAWholeNumberOfDegreesFadesInATenthOfASecondAndPlaysItsSound) {
    auto clip = engine().GetAssets().LoadClip("sounds/boom.wav");
    // Both start outside the range 0 to 179, so the first burst replaces them.
    int lowest = 360, highest = -1;
    for (int i = 0; i < 120; ++i) {
        GameObject* o = SpriteObject("burst");
        o->AddComponent<PopScript>()->popSound = clip;
        // The count is taken just before the frame, so the difference of one belongs to this burst
        // and not to the ones before it.
        int sounds = engine().GetAudio().playRequests;
        Step();
        EXPECT_EQ(engine().GetAudio().playRequests, sounds + 1);
        EXPECT_EQ(engine().GetAudio().lastPlayed, "sounds/boom.wav");
        float z = o->EulerAngles().z;
        // The angle comes back as a float, so a whole number of degrees is accepted within a small
        // tolerance.
        EXPECT_NEAR(z, std::round(z), 1e-3f);
        lowest = std::min(lowest, static_cast<int>(std::round(z)));
        highest = std::max(highest, static_cast<int>(std::round(z)));
        // Twice the fade time, so the burst is gone before the next one is created under the same
        // name.
        StepSeconds(0.2f);
        EXPECT_FALSE(Alive("burst"));
    }
    EXPECT_GE(lowest, 0);
    EXPECT_LE(highest, 179);
    // With 120 evenly spread angles a narrower spread is very unlikely, while a fixed or barely
    // changing angle fails here.
    EXPECT_GT(highest - lowest, 120) << "angles spread over the range";
}

TEST_F(EffectsTest, TheHowToPlayOverlayHoldsTheGameAndOnlyATapWhilePausedLetsItGo) {
    GameObject* o = SpriteObject("htp", "sprites/htp-simple.png");
    o->tag = "HTP";
    // The collider gives the tap an area to hit.
    o->AddComponent<eng::BoxCollider2D>()->size = {8, 10};
    o->AddComponent<PoppingScript>();
    Step();
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Paused);
    EXPECT_EQ(engine().timeScale, 0);

    // The state is changed by hand while time is still held, to show that the overlay checks the
    // state and not just the time scale before it lets go.
    BalloonSpawner::currentState = GameStates::Over;
    Tap(o);
    EXPECT_TRUE(Alive("htp"));
    EXPECT_EQ(engine().timeScale, 0);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Over);

    BalloonSpawner::currentState = GameStates::Paused;
    Tap(o);
    EXPECT_FALSE(Alive("htp"));
    EXPECT_EQ(engine().timeScale, 1);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
}

TEST_F(EffectsTest, BlinkingRampsDownInSeventyTwoStepsAndUpInNinetyOneAndNeverRestsAtZeroOrOne) {
    GameObject* o = SpriteObject("blink");
    o->AddComponent<FadeInOutObject>();
    auto* r = o->GetComponent<eng::SpriteRenderer>();
    std::vector<float> seen;
    // One full cycle is 72 + 91 = 163 steps: indices 0 to 71 fall, 72 to 162 rise, and 163 starts
    // over. The five extra frames make that restart visible.
    for (int i = 0; i < 72 + 91 + 5; ++i) {
        Step();  // one routine step a frame: the waits are shorter than a frame
        seen.push_back(r->color.a);
    }
    EXPECT_FLOAT_EQ(seen[0], 0.7176471f);
    // Starts at 1 because the first sample already belongs to the falling run. The loop ends at
    // index 72, where the value jumps up to 0.1, so the index equals the length of the run.
    int down = 1;
    while (down < static_cast<int>(seen.size()) &&
           seen[static_cast<size_t>(down)] < seen[static_cast<size_t>(down - 1)])
        ++down;
    EXPECT_EQ(down, 72);
    // Falling from about 0.7176 to 0.0076 in 71 steps is 0.01 a step; one more would go below
    // zero.
    EXPECT_NEAR(seen[71], 0.0076f, 1e-3f);
    EXPECT_FLOAT_EQ(seen[72], 0.1f);
    // The rising run starts at index 72, so the comparison starts one later and 72 is subtracted
    // to get its length.
    int up = 73;
    while (up < static_cast<int>(seen.size()) && seen[static_cast<size_t>(up)] > seen[static_cast<size_t>(up - 1)])
        ++up;
    EXPECT_EQ(up - 72, 91);
    EXPECT_LT(seen[162], 1);
    EXPECT_GT(seen[162], 0.99f);
    EXPECT_FLOAT_EQ(seen[163], 0.7176471f);
    for (float a : seen) {
        EXPECT_GT(a, 0);
        EXPECT_LT(a, 1);
    }
    // It stands still while time does.
    engine().timeScale = 0;
    float held = r->color.a;
    Step(10);
    EXPECT_EQ(r->color.a, held);
}

TEST_F(EffectsTest, AFrameAnimationFollowsTheSceneClock) {
    // Set before the scene is loaded, so that ten frames make exactly half a second and the
    // expected frame can be worked out.
    dt = 0.05f;
    // The four animated objects cover a normal loop, a rate of zero, an empty sprite list and a
    // missing renderer. The last one, "bare", is never looked at: it only has to run without
    // failing.
    ASSERT_TRUE(LoadJsonScene("Anim", R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "z", "components": [{"type": "SpriteRenderer", "sprite": "sprites/cloud-1.png"},
            {"type": "ZombieAnimator", "framesPerSecond": 8,
             "sprites": ["sprites/digit-0.png", "sprites/digit-1.png", "sprites/digit-2.png", "sprites/digit-3.png"]}]},
        {"name": "still", "components": [{"type": "SpriteRenderer", "sprite": "sprites/cloud-1.png"},
            {"type": "ZombieAnimator", "framesPerSecond": 0, "sprites": ["sprites/digit-0.png", "sprites/digit-1.png"]}]},
        {"name": "empty", "components": [{"type": "SpriteRenderer", "sprite": "sprites/cloud-1.png"},
            {"type": "ZombieAnimator", "framesPerSecond": 8}]},
        {"name": "bare", "components": [{"type": "ZombieAnimator", "framesPerSecond": 8,
             "sprites": ["sprites/digit-0.png"]}]}]})"));
    auto shown = [&](const char* name) {
        return engine().Find(name)->GetComponent<eng::SpriteRenderer>()->sprite->name;
    };
    // At 8 frames a second 0.2 s gives 1.6, and the fraction is dropped, so sprite 1 shows. At 0.5
    // s the result is 4, which wraps round the four sprites to 0.
    Step(4);  // 0.2 s
    EXPECT_EQ(shown("z"), "sprites/digit-1.png");
    Step(6);  // 0.5 s
    EXPECT_EQ(shown("z"), "sprites/digit-0.png");
    EXPECT_EQ(shown("still"), "sprites/digit-0.png");
    EXPECT_EQ(shown("empty"), "sprites/cloud-1.png");
    engine().timeScale = 0;
    // If the clock still ran, 0.65 s would give 5.2 and show sprite 1, so the unchanged 0 proves
    // that it is held.
    Step(3);
    EXPECT_EQ(shown("z"), "sprites/digit-0.png");
}

// A screen left alone goes still so that it can stop drawing: the clouds drift until a minute after the last
// press, slow to a stop within two seconds more, and set off again at the next press.
TEST_F(EffectsTest, CloudsSettleOnAScreenLeftAloneAndDriftAgainAtAPress) {
    GameObject* cloud = SpriteObject("Cloud", "sprites/cloud-1.png");
    cloud->AddComponent<CloudDrift>()->speed = 0.01f;
    // Reads the position afresh at each call.
    auto x = [&] { return cloud->Position().x; };
    StepSeconds(1);
    float moving = x();
    EXPECT_GT(moving, 0.005f);
    // Together with the first second this stops one second short of the settling point. At 0.01 a
    // second the 58 seconds add about 0.58, which the limit of 0.55 allows for.
    StepSeconds(static_cast<float>(CloudDrift::kSettleAfter) - 2);
    EXPECT_GT(x(), moving + 0.55f) << "still drifting at full pace until then";
    // Goes past the end of the slowing down, so the position read next is the resting one.
    StepSeconds(static_cast<float>(CloudDrift::kSettleTime) + 2);
    float settled = x();
    StepSeconds(5);
    EXPECT_EQ(x(), settled);
    Tap(engine().CreateObject("Nothing"));  // a press anywhere, on nothing
    StepSeconds(1);
    EXPECT_GT(x(), settled + 0.005f);
}
