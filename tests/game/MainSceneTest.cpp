/*
 * Loads the gameplay scene "Main" and checks it from outside: its layout on nine screen sizes, the
 * templates its controller holds, the reach of the colliders, the first score of a game and
 * endless mode. Load() brings the scene up and stores the controller in the fixture, so a test
 * calls it before using controller. The game modes are static flags that must be set before
 * Load(), since the scene takes its shape as it starts. The layout test calls Restart() and Load()
 * for each size and looks every object up again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/ContantsScript.h"
#include "game/BalloonScript.h"
#include "game/BalloonSpawner.h"
#include "game/GameManager.h"
#include "game/TemplateInfo.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Flags.h"
#include "support/EngineTest.h"

using eng::Bounds;
using eng::GameObject;

// The shipped gameplay scene file, as the game loads it.
class MainSceneTest : public EngineTest {
protected:
    // Returns void because the ASSERT macros leave the function they stand in. The log is emptied
    // first, so the check for errors covers this load and the two frames after it, not what was
    // logged earlier.
    void Load() {
        logs.clear();
        ASSERT_TRUE(engine().LoadSceneNow("Main"));
        Step(2);
        // rfind with position 0 matches at the start of the line only: "error: x" fails the test,
        // while a line that mentions "error:" further on passes.
        for (auto& l : logs) EXPECT_EQ(l.rfind("error:", 0), std::string::npos) << l;
        controller = BalloonSpawner::Main();
        ASSERT_NE(controller, nullptr);
    }
    // The comparisons are strict, so boxes that merely share an edge do not overlap: for x from 0
    // to 1 and from 1 to 2, the test 1 < 1 is false. Depth plays no part.
    static bool Overlap(const Bounds& a, const Bounds& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }
    // Inclusive, unlike Overlap(): a box flush with the edge of the view still counts as inside.
    static bool Inside(const Bounds& a, const Bounds& view) {
        return a.min.x >= view.min.x && a.max.x <= view.max.x && a.min.y >= view.min.y && a.max.y <= view.max.y;
    }
    // Every drawn piece of the object and its children.
    static std::vector<Bounds> Pieces(GameObject* o) {
        // An object without a renderer or a sprite adds no box of its own, but its children are
        // still visited.
        std::vector<Bounds> out;
        if (auto* r = o->GetComponent<eng::SpriteRenderer>())
            if (r->sprite) out.push_back(r->GetBounds());
        for (auto* c : o->Children())
            for (auto& b : Pieces(c)) out.push_back(b);
        return out;
    }
    // The object and everything under it.
    static std::vector<GameObject*> Tree(GameObject* o) {
        // Parents come before their children, and objects that draw nothing are listed too, so
        // callers must check for a renderer themselves.
        std::vector<GameObject*> out{o};
        for (auto* c : o->Children())
            for (auto* d : Tree(c)) out.push_back(d);
        return out;
    }
    BalloonSpawner* controller = nullptr;
};

// On tall phones, tablets both ways up and landscape windows: the HUD, the target and the two corner
// buttons lie inside the view and clear of each other, the score and the lives in their top corners, each on a
// plate of its own that hides any balloon behind it; the sky covers it all, with its sun and hills in view.
TEST_F(MainSceneTest, TheHudSitsOnPlatesInTheTopCornersOfScreensOfEveryShape) {
    // Challenge mode is held in two static flags, which are set together and before the first
    // Load().
    BalloonSpawner::isChallangeMode = GameManager::isChallengeMode = true;
    for (auto [w, h] :
         {std::pair{540, 960}, std::pair{720, 960}, std::pair{1080, 2400}, std::pair{1440, 3200}, std::pair{768, 1024},
          std::pair{1200, 675}, std::pair{1024, 768}, std::pair{1920, 1080}, std::pair{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Restart(w, h);
        Load();
        Step(60);  // the target's pop-in is over, the how-to-play overlay aside
        Bounds view = eng::Camera::Main()->ViewBounds();
        // Digit places are blank until a number needs them: give all five a digit first.
        controller->AddScore(12345);
        // One part of the HUD: the objects that belong to it, the plate behind them and the boxes
        // measured in this round. The plate's own box is added last, which the corner checks rely
        // on.
        struct Group {
            std::vector<const char*> objects;
            const char* plate;
            std::vector<Bounds> pieces{};
        } score{{"score-label", "ScoreDisplay"}, "ScorePlate"}, lives{{"LivesDisplay"}, "LivesPlate"},
            target{{"balloonToPop", "targetBalloonTxt"}, "TargetPlate"};
        // Starts at the lowest value so that negative orders count as well. A template that gives
        // no order counts as 0: orders -2, none and 3 give 3.
        int balloonOrder = INT32_MIN;
        for (auto& t : controller->balloon)
            balloonOrder =
                std::max(balloonOrder, TemplateInfo::ComponentData(t, "SpriteRenderer")->value("sortingOrder", 0));
        for (Group* g : {&score, &lives, &target}) {
            SCOPED_TRACE(g->plate);
            GameObject* plate = engine().Find(g->plate);
            ASSERT_NE(plate, nullptr);
            auto* plateRenderer = plate->GetComponent<eng::SpriteRenderer>();
            Bounds p = plateRenderer->GetBounds();
            EXPECT_TRUE(Inside(p, view));
            EXPECT_GT(plateRenderer->sortingOrder, balloonOrder) << "balloons pass behind the plate";
            int pieces = 0;
            for (const char* name : g->objects)
                for (GameObject* o : Tree(engine().Find(name))) {
                    auto* r = o->GetComponent<eng::SpriteRenderer>();
                    // The plate may lie in the tree being walked and must be skipped, as its order
                    // is not greater than itself. Digit places left blank have no sprite and no
                    // box worth measuring.
                    if (o == plate || !r || !r->sprite) continue;
                    ++pieces;
                    Bounds b = r->GetBounds();
                    EXPECT_GT(r->sortingOrder, plateRenderer->sortingOrder) << o->name << " is drawn on the plate";
                    EXPECT_TRUE(Inside(b, p)) << o->name << " stands on its plate";
                    g->pieces.push_back(b);
                }
            // Must stay after the loop: score.pieces.back() and lives.pieces.back() below are
            // taken to be the plates.
            g->pieces.push_back(p);
            // Keeps a group from passing merely because nothing in it was drawn, in which case the
            // loop above would check nothing.
            EXPECT_GE(pieces, 2);
        }
        for (Group* a : {&score, &lives})
            for (auto& pa : a->pieces)
                for (auto& pb : target.pieces) EXPECT_FALSE(Overlap(pa, pb)) << a->plate << " on the target";
        const Bounds& scorePlate = score.pieces.back();
        const Bounds& livesPlate = lives.pieces.back();
        const float corner = 0.3f;  // world units from the edges, whatever the screen's shape
        // Inside() has already shown that the plate does not stick out, so the gap lies between 0
        // and 0.3. With the view starting at x = -2.8, a plate starting at -2.6 leaves 0.2 and
        // passes.
        EXPECT_LE(scorePlate.min.x - view.min.x, corner) << "the score in the top-left corner";
        EXPECT_LE(view.max.y - scorePlate.max.y, corner);
        EXPECT_LE(view.max.x - livesPlate.max.x, corner) << "the lives in the top-right corner";
        EXPECT_LE(view.max.y - livesPlate.max.y, corner);
        Bounds edges = view;  // the corner buttons touch the edges, give or take a rounding
        edges.min -= eng::Vec3(1e-3f);
        edges.max += eng::Vec3(1e-3f);
        for (const char* name : {"PauseButton", "MusicButton"})
            for (auto& b : Pieces(engine().Find(name))) {
                if (b.Size().y < 0.5f) continue;  // the pause button's invisible gauge
                EXPECT_TRUE(Inside(b, edges)) << name;
                for (Group* g : {&score, &lives, &target})
                    for (auto& o : g->pieces) EXPECT_FALSE(Overlap(b, o)) << name << " on " << g->plate;
            }
        Bounds sky = engine().Find("Sky")->GetComponent<eng::SpriteRenderer>()->GetBounds();
        EXPECT_TRUE(sky.min.x <= view.min.x && sky.max.x >= view.max.x && sky.min.y <= view.min.y &&
                    sky.max.y >= view.max.y)
            << "no bare bands beside the sky";
        Bounds sun = engine().Find("Sun")->GetComponent<eng::SpriteRenderer>()->GetBounds();
        // Part of the sun has to be in view, and its top may rise at most half a unit above it:
        // with the view's top at 5, a sun reaching 5.4 passes and one reaching 5.6 does not.
        EXPECT_TRUE(Overlap(sun, view) && sun.max.y <= view.max.y + 0.5f) << "the sun is in the sky";
        // Each extreme starts at the opposite edge of the view, so the hills themselves must push
        // it outwards to meet the checks after the loop.
        float hillsLeft = view.max.x, hillsRight = view.min.x, hillsTop = view.min.y;
        for (GameObject* o : Tree(engine().Find("Hills"))) {
            // The renderer is used without a null check, so every object in this tree, "Hills"
            // included, must have one.
            Bounds b = o->GetComponent<eng::SpriteRenderer>()->GetBounds();
            hillsLeft = std::min(hillsLeft, b.min.x);
            hillsRight = std::max(hillsRight, b.max.x);
            hillsTop = std::max(hillsTop, b.max.y);
            EXPECT_NEAR(b.min.y, view.min.y, 1e-3f) << o->name << " on the bottom edge";
        }
        EXPECT_TRUE(hillsLeft <= view.min.x && hillsRight >= view.max.x) << "hills from edge to edge";
        // A quarter of the view's height at most: 2.5 units in a view 10 units high.
        EXPECT_LE(hillsTop - view.min.y, 0.25f * (view.max.y - view.min.y)) << "hills, not mountains";
        // Clears the static flags between rounds. Challenge mode has to be set again afterwards,
        // because the line before the loop runs only once.
        eng::Flags::ResetAll();
        BalloonSpawner::isChallangeMode = GameManager::isChallengeMode = true;
    }
}

TEST_F(MainSceneTest, TheSceneCarriesWhatTheGameNeeds) {
    Load();
    ASSERT_GE(controller->balloon.size(), 4u);
    std::vector<std::string> names;
    for (auto& t : controller->balloon) {
        SCOPED_TRACE(t->path);
        EXPECT_EQ(t->root.value("tag", ""), "balloon");
        EXPECT_EQ(TemplateInfo::StringField(t, "BalloonScript", "category"), "simple");
        names.push_back(TemplateInfo::StringField(t, "BalloonScript", "balloonName"));
        EXPECT_TRUE(TemplateInfo::TemplateField(t, "BalloonScript", "explosion"));
        EXPECT_TRUE(TemplateInfo::TemplateField(t, "BalloonScript", "point"));
        EXPECT_NE(TemplateInfo::ComponentData(t, "BoxCollider2D"), nullptr);
    }
    // Compares each pair once, six comparisons for four names. A shared balloonName would make two
    // kinds impossible to tell apart.
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t k = i + 1; k < names.size(); ++k) EXPECT_NE(names[i], names[k]);
    struct Special {
        eng::TemplatePtr t;
        const char* category;
        bool tagged;
    } specials[] = {{controller->bombBalloon, "bomb", false},
                    {controller->plusTenBalloon, "tenPlus", true},
                    {controller->smBalloon, "scoreMultiplier", true}};
    for (auto& s : specials) {
        ASSERT_TRUE(s.t);
        EXPECT_EQ(TemplateInfo::StringField(s.t, "BalloonScript", "category"), s.category);
        // Compares two truth values, so a tag on the bomb fails just as a missing tag on the other
        // two does.
        EXPECT_EQ(s.t->root.value("tag", "") == "balloon", s.tagged) << s.category;
    }
    // The target on show is a sign, not something to press: it has no collider, and without the
    // "balloon" tag a search for balloons by tag, as in the play test below, passes it over.
    GameObject* target = controller->balloonToPopGO.Get();
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target->tag, "balloon");
    EXPECT_EQ(target->GetComponent<eng::BoxCollider2D>(), nullptr);
    EXPECT_TRUE(target->GetComponent<BalloonScript>()->isStaticBalloon);
    EXPECT_NE(engine().FindWithTag("audioEmitter"), nullptr);
}

TEST_F(MainSceneTest, ABalloonsColliderCoversItsBodyAndNotTheAirAroundIt) {
    Load();
    for (auto& t : controller->balloon) {
        GameObject* o = engine().Instantiate(t, {0, 0, 0}, eng::Identity());
        // Both boxes are read straight after Instantiate, with no frame in between, so the balloon
        // has not moved yet.
        Bounds hit = o->GetComponent<eng::BoxCollider2D>()->WorldBounds();
        Bounds drawn = o->GetComponent<eng::SpriteRenderer>()->GetBounds();
        // The width is judged as a share of the picture, the top and bottom in world units: a
        // balloon drawn 1 unit wide needs a collider wider than 0.85 and no wider than 1.
        EXPECT_GT(hit.Size().x, 0.85f * drawn.Size().x) << t->path;
        EXPECT_LE(hit.Size().x, drawn.Size().x);
        EXPECT_GT(hit.max.y, drawn.max.y - 0.1f) << "the top of the balloon is pressable";
        EXPECT_GT(hit.min.y, drawn.min.y + 0.15f) << "the string is not";
        engine().Destroy(o);
    }
}

TEST_F(MainSceneTest, AGameStartsUnderTheOverlayAndAPressedBalloonScores) {
    Load();
    EXPECT_EQ(engine().timeScale, 0);
    GameObject* overlay = engine().FindWithTag("HTP");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->name, "htp-simple");
    Tap(overlay);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
    // Time stood still under the overlay, so balloons need these seconds of play to come into view
    // before one can be tapped.
    StepSeconds(4);
    GameObject* pick = nullptr;
    // There is no break, so the last visible balloon in the list is the one tapped.
    for (auto* o : engine().FindGameObjectsWithTag("balloon"))
        if (o->GetComponent<eng::SpriteRenderer>()->IsVisible()) pick = o;
    ASSERT_NE(pick, nullptr);
    Tap(pick);
    StepSeconds(0.2f);
    EXPECT_EQ(controller->score, 5);
    // Digits fill from place-1 on, without leading zeros: a score of 5 puts digit-5 there and
    // leaves place-2 without a sprite.
    auto* first = engine().Find("ScoreDisplay/place-1/pots_0")->GetComponent<eng::SpriteRenderer>();
    ASSERT_TRUE(first->sprite);
    EXPECT_EQ(first->sprite->name, "sprites/digit-5.png");
    EXPECT_FALSE(engine().Find("ScoreDisplay/place-2/pots_0")->GetComponent<eng::SpriteRenderer>()->sprite);
}

TEST_F(MainSceneTest, EndlessModeHidesScoreAndLives) {
    ContantsScript::isEndlessMode = true;
    Load();
    EXPECT_EQ(engine().Find("score-label"), nullptr);
    // All digit places share the name "pots_0", so one failed search covers every one of them.
    EXPECT_EQ(engine().Find("pots_0"), nullptr);
    EXPECT_EQ(engine().Find("LivesDisplay"), nullptr);
    EXPECT_EQ(engine().FindWithTag("HTP")->name, "htp-endless");
}
