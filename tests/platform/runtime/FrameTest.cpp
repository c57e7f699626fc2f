// The order of one frame, time scale, and destruction at the end of the frame.
#include <gtest/gtest.h>

#include "platform/input/BoxCollider2D.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/TweenManager.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/support/Probe.h"

using namespace eng;
using Calls = std::vector<std::string>;

namespace {

// Both the pointer and the string are taken by value, so the coroutine frame holds its own copies
// and `what` is still valid after the wait, when the caller's temporary is long gone. The wait
// runs on game time: at time scale zero it never comes due.
Routine RecordAfter(Probe* p, float seconds, std::string what) {
    co_await WaitForSeconds{seconds};
    p->Record(what);
}

// Matches whole entries, owner name included. It serves the checks where the number of calls
// matters and their place among other calls does not.
int Count(const Calls& calls, const std::string& call) {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace

class FrameTest : public ProbeTest {};

TEST_F(FrameTest, CreationCallsComeAtOnceAndStartWaitsForTheNextFrame) {
    GameObject* a = engine().CreateObject("A");
    Probe* pa = AddProbe(a, "A");
    EXPECT_EQ(calls(), (Calls{"A:Awake", "A:OnEnable"}));

    bool made = false;
    // The callback runs in each update of A, so the flag keeps the second frame from making
    // another B.
    pa->onUpdate = [&] {
        if (made) return;
        made = true;
        AddProbe(engine().CreateObject("B"), "B");
        calls().push_back("made B");
    };
    Mark();
    Step();
    // B wakes inside A's update, before the call that made it returns, hence "made B" comes last.
    // It gets neither Start nor Update in this frame.
    EXPECT_EQ(calls(), (Calls{"A:Start", "A:Update", "B:Awake", "B:OnEnable", "made B"}));
    Mark();
    Step();
    // Pending starts run ahead of the first update, so B:Start comes before A:Update although A is
    // the older object.
    EXPECT_EQ(calls(), (Calls{"B:Start", "A:Update", "B:Update"}));
}

TEST_F(FrameTest, InactiveAndDisabledComponentsWaitAndSkipUpdate) {
    GameObject* o = engine().CreateObject("Sleeper");
    // The object must be inactive before the probe is added; on an active one Awake and OnEnable
    // would run at once, as in the test above.
    o->SetActive(false);
    Probe* p = AddProbe(o, "S");
    Step(3);
    EXPECT_TRUE(calls().empty()) << "nothing runs on an inactive object, not even Awake";

    o->SetActive(true);
    EXPECT_EQ(calls(), (Calls{"S:Awake", "S:OnEnable"}));
    Mark();
    Step();
    EXPECT_EQ(calls(), (Calls{"S:Start", "S:Update"}));

    // The four switches give the four enable and disable entries at once, without a frame. The
    // three frames spent disabled or inactive add nothing, and the last frame adds the single
    // Update.
    Mark();
    p->SetEnabled(false);
    Step(2);
    p->SetEnabled(true);
    o->SetActive(false);
    Step();
    o->SetActive(true);
    Step();
    EXPECT_EQ(calls(), (Calls{"S:OnDisable", "S:OnEnable", "S:OnDisable", "S:OnEnable", "S:Update"}))
        << "Awake and Start come once; Update only while enabled and active";
}

// Frame time 0.25 s is exact in binary, so the schedule, the routine and the tween all come due in the
// same frame as the press, and the order within that frame is the only thing that differs.
TEST_F(FrameTest, OneFrameRunsItsStepsInTheDesignedOrder) {
    dt = 0.25f;
    MakeCamera();
    GameObject* o = engine().CreateObject("A");
    // The sprite is what the camera can lose sight of, and the collider is what the press can hit.
    o->AddComponent<SpriteRenderer>()->sprite = UnitSprite();
    o->AddComponent<BoxCollider2D>();
    Probe* p = AddProbe(o, "A");
    Step();  // A starts and is seen by the camera

    // The call, the routine and the tween all start their one second here. Three frames bring 0.75
    // s, so nothing is due yet; the fourth brings exactly 1.0 s.
    p->Invoke("Tick", 1.0f);
    p->StartCoroutine(RecordAfter(p, 1.0f, "Routine"));
    Tweens::Scale(o, Vec3(2), 1.0f, Ease::Linear, [p, o] {
        p->Record("TweenDone");
        o->SetPosition({100, 0, 0});  // out of view: invisible in this same frame
    });
    // The last links of a chain within one frame: the tween's end moves A away, A is found
    // invisible, and the destruction asked for at that late point is still carried out at the end
    // of this frame.
    p->onInvisible = [&] { engine().Destroy(o); };
    engine().OnSceneLoaded([&](const std::string& name) { calls().push_back("loaded " + name); });
    // This registers how to build the scene; S is made when the scene is loaded, in the measured
    // frame.
    engine().AddScene("Extra", [&] { AddProbe(engine().CreateObject("S"), "S"); });
    Step(3);
    ASSERT_EQ(Count(calls(), "A:Tick"), 0);

    Mark();
    // A is still there after this load and goes on getting its calls, so both the new and the old
    // object show up in the expected order.
    engine().LoadScene("Extra", true);
    // The middle of the view, where A stands until its tween completes.
    engine().Inject({1, {0.5f, 0.5f}, true});
    Step();
    // Read as steps: scene load, starts, input, updates, timed calls, routines, tweens,
    // visibility, destruction. S is loaded early enough to get its Start and Update in the same
    // frame.
    EXPECT_EQ(calls(),
              (Calls{"S:Awake", "S:OnEnable", "loaded Extra", "S:Start", "A:OnMouseDown", "A:Update", "S:Update",
                     "A:Tick", "A:Routine", "A:TweenDone", "A:OnBecameInvisible", "A:OnDisable", "A:OnDestroy"}));
}

TEST_F(FrameTest, TimeScaleZeroStopsGameTimeButNotUpdate) {
    GameObject* o = engine().CreateObject("A");
    Probe* p = AddProbe(o, "A");
    // Puts the clocks above zero first, so that a clock standing still can be told from one reset
    // to zero.
    StepSeconds(0.5f);
    engine().timeScale = 0;
    Step();
    const double game = engine().GameTime();
    const float since = engine().TimeSinceLevelLoad();

    p->Invoke("Tick", 0.5f);
    p->InvokeRepeating("Ping", 0.1f, 0.1f);
    p->StartCoroutine(RecordAfter(p, 0.5f, "Routine"));
    Tweens::Move(o, {3, 0, 0}, 0.5f, Ease::Linear, [p] { p->Record("TweenDone"); });
    int updates = p->updates;
    Mark();
    Step(600);
    EXPECT_EQ(p->updates, updates + 600);
    // Comparing the whole list also shows that no Tick, Ping, Routine or TweenDone slipped in.
    EXPECT_EQ(calls(), Calls(600, "A:Update"));
    EXPECT_EQ(o->localPosition, Vec3(0));
    // Exact equality is meant: a stopped frame adds nothing at all, so there is no rounding to
    // allow for.
    EXPECT_EQ(engine().GameTime(), game);
    EXPECT_EQ(engine().TimeSinceLevelLoad(), since);
    EXPECT_EQ(engine().DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(engine().UnscaledDeltaTime(), dt);

    engine().timeScale = 1;
    Mark();
    // The extra 0.05 s keeps rounding of the summed frame times from deciding the result. The 0.5
    // s waits are over, and Ping has come at 0.1, 0.2, 0.3, 0.4 and 0.5 s, with 0.6 s still ahead.
    StepSeconds(0.55f);
    EXPECT_EQ(Count(calls(), "A:Tick"), 1);
    EXPECT_EQ(Count(calls(), "A:Ping"), 5);
    EXPECT_EQ(Count(calls(), "A:Routine"), 1);
    EXPECT_EQ(Count(calls(), "A:TweenDone"), 1);
    // The finished tween leaves the object exactly on its target, not merely near it.
    EXPECT_EQ(o->localPosition, Vec3(3, 0, 0));
    EXPECT_NEAR(engine().TimeSinceLevelLoad(), since + 0.55f, 1e-4);

    // Half speed: a second of game time takes two of real time.
    engine().timeScale = 0.5f;
    Mark();
    p->Invoke("Tick", 1.0f);
    // 1.9 s of real time is 0.95 s of game time, short of the 1.0 s delay; the next 0.2 s brings
    // it to 1.05 s.
    StepSeconds(1.9f);
    EXPECT_EQ(Count(calls(), "A:Tick"), 0);
    StepSeconds(0.2f);
    EXPECT_EQ(Count(calls(), "A:Tick"), 1);
}

// A minimised or hidden window stands the game still, as a phone app in the background: no update, no game
// time, nothing scheduled or tweened moves; the preferences are on disk by then; on return the game goes on
// from where it stood, the time away not counted.
TEST_F(FrameTest, AHiddenWindowStandsTheGameStillAndSavesThePreferences) {
    GameObject* o = engine().CreateObject("A");
    Probe* p = AddProbe(o, "A");
    Step();
    p->InvokeRepeating("Ping", 0.1f, 0.1f);
    Tweens::Move(o, {3, 0, 0}, 1.0f, Ease::Linear);
    // Pings at 0.1 s and 0.2 s fall in this stretch, before the mark, and the next is due at 0.3
    // s.
    StepSeconds(0.25f);
    engine().GetPrefs().SetInt("Probe", 7);
    const double game = engine().GameTime();
    const long long frame = engine().FrameCount();
    const Vec3 at = o->localPosition;
    const std::string prefsFile = Files::Join(dataDir, "prefs.json");

    Mark();
    engine().InjectWindow(false);
    Step(600);
    EXPECT_TRUE(engine().Suspended());
    EXPECT_EQ(calls(), Calls{});
    EXPECT_EQ(engine().GameTime(), game);
    EXPECT_EQ(engine().FrameCount(), frame);
    EXPECT_EQ(o->localPosition, at);
    // Read while the window is still hidden, so the file cannot owe its content to the return or
    // to the engine's shutdown.
    auto saved = Files::Read(prefsFile);
    ASSERT_TRUE(saved.has_value()) << "saved on the way out, as on going to the background";
    EXPECT_NE(saved->find("\"Probe\""), std::string::npos) << *saved;
    EXPECT_TRUE(Logged("info: the window went away: the game stands still"));

    engine().InjectWindow(true);
    Step();
    EXPECT_FALSE(engine().Suspended());
    EXPECT_EQ(engine().GameTime(), game) << "the first frame back adds no time";
    // Update runs in the first frame back even though that frame adds no game time.
    EXPECT_EQ(calls(), Calls{"A:Update"});
    StepSeconds(0.3f);
    EXPECT_EQ(Count(calls(), "A:Ping"), 3) << "the repeat goes on where it stood: 0.3 s, 0.4 s, 0.5 s";
    EXPECT_GT(o->localPosition.x, at.x);
}

TEST_F(FrameTest, RealFrameTimeIsClampedToAThirdOfASecond) {
    // The time is passed in directly here instead of through the fixture's frame time. 5 s is cut
    // to 1/3 s and -1 s is raised to 0, so the two frames together leave the game clock at 1/3 s.
    engine().Step(5.0f);
    EXPECT_FLOAT_EQ(engine().DeltaTime(), 1.0f / 3.0f);
    engine().Step(-1.0f);
    EXPECT_EQ(engine().DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(engine().GameTime()), 1.0f / 3.0f);
}

TEST_F(FrameTest, DestroyedObjectGoesAtFrameEndWithItsChildrenAndTheirWork) {
    MakeCamera();
    GameObject* parent = engine().CreateObject("Parent");
    GameObject* child = engine().CreateObject("Child");
    child->SetParent(parent);
    GameObject* grandchild = engine().CreateObject("Grandchild");
    grandchild->SetParent(child);
    std::vector<std::pair<Probe*, GameObject*>> doomed = {{AddProbe(parent, "Parent"), parent},
                                                          {AddProbe(child, "Child"), child},
                                                          {AddProbe(grandchild, "Grand"), grandchild}};
    Step();
    for (auto& [p, o] : doomed) {
        // Work of several kinds is left pending on each of the three objects, so that their
        // removal has something to cancel in the scheduler, the routines and the tweens.
        p->InvokeRepeating("Tick", 0.1f, 0.1f);
        p->Invoke("Ping", 0.5f);
        p->StartCoroutine("Countdown");
        // The init-capture copies the pointer out of the structured binding, which C++17 does not
        // allow to be captured by name.
        Tweens::Move(o, {5, 0, 0}, 1.0f, Ease::Linear, [p = p] { p->Record("TweenDone"); });
        Tweens::Alpha(o, 0, 0.5f, Ease::Linear, [p = p] { p->Record("FadeDone"); });
    }
    // Handle and ids are taken beforehand, because the raw pointers must not be followed once the
    // objects are gone.
    ObjectHandle handle(parent);
    const ObjectId ids[] = {parent->Id(), child->Id(), grandchild->Id()};

    Probe* killer = AddProbe(engine().CreateObject("Killer"), "Killer");
    bool seenDuringFrame = false;
    killer->onUpdate = [&] {
        // Keeps later frames from using `child` and `parent` after they have been deleted.
        if (seenDuringFrame) return;
        engine().Destroy(child);  // marked twice: once by itself, once with its parent
        engine().Destroy(parent);
        seenDuringFrame = engine().FindById(ids[0]) && handle && parent->IsMarkedForDestroy();
    };
    Step();
    EXPECT_TRUE(seenDuringFrame) << "the object lives until the end of the frame";
    // The count covers the whole test, so the child, marked both directly and through its parent,
    // is shown to get one OnDestroy and not two.
    for (const char* who : {"Parent", "Child", "Grand"})
        EXPECT_EQ(Count(calls(), std::string(who) + ":OnDestroy"), 1) << who;
    for (ObjectId id : ids) EXPECT_EQ(engine().FindById(id), nullptr);
    EXPECT_FALSE(handle);
    // The camera and the killer are left.
    EXPECT_EQ(engine().Objects().size(), 2u);
    EXPECT_EQ(engine().GetTweens().Count(), 0u);
    EXPECT_EQ(engine().GetScheduler().PendingCalls(), 0u);

    Mark();
    Step(120);
    EXPECT_EQ(calls(), Calls(120, "Killer:Update")) << "no schedule, routine or tween completion outlives them";
    EXPECT_EQ(engine().GetScheduler().RunningRoutines(), 0u);
}

TEST_F(FrameTest, AnObjectDestroyedInItsOwnRoutineStopsThere) {
    GameObject* o = engine().CreateObject("Self");
    Probe* p = AddProbe(o, "Self");
    // A static function passes its arguments into the coroutine frame. Captures of a lambda would
    // stay in the closure object and could be gone by the time the routine resumes.
    struct Local {
        static Routine Run(Probe* probe, Engine* e) {
            probe->Record("before");
            co_await NextFrame{};
            probe->Record("destroying");
            // This only marks the object, so the routine runs on to its next wait and is dropped
            // while suspended there.
            e->Destroy(&probe->GetGameObject());
            co_await NextFrame{};
            probe->Record("after");  // never reached: the object went at the end of the frame above
        }
    };
    p->StartCoroutine(Local::Run(p, &engine()));
    // Enough frames for "after" to be recorded if the routine had lived on.
    Step(3);
    EXPECT_EQ(Count(calls(), "Self:destroying"), 1);
    EXPECT_EQ(Count(calls(), "Self:before"), 1);
    EXPECT_EQ(Count(calls(), "Self:after"), 0);
    EXPECT_EQ(Count(calls(), "Self:OnDestroy"), 1);
}

TEST_F(FrameTest, AnObjectDestroyedFromAnotherOnDestroyGoesOnceAndCleanly) {
    // A component that tidies up a helper object of its own when it goes (an ad view hiding its banner).
    GameObject* owner = engine().CreateObject("Owner");
    GameObject* helper = engine().CreateObject("Helper");
    GameObject* helperChild = engine().CreateObject("HelperChild");
    helperChild->SetParent(helper, false);
    AddProbe(helper, "Helper");
    AddProbe(helperChild, "HelperChild");
    Probe* p = AddProbe(owner, "Owner");
    // The helper is marked while the owner's destruction is already under way, which adds to the
    // work of a pass that has begun.
    p->onDestroy = [&] { engine().Destroy(helper); };
    Step(1);
    engine().Destroy(owner);
    // This one frame has to take the owner, the helper and the helper's child.
    Step(1);
    for (const char* who : {"Owner", "Helper", "HelperChild"})
        EXPECT_EQ(Count(calls(), std::string(who) + ":OnDestroy"), 1) << who;
    EXPECT_EQ(engine().Find("Helper"), nullptr);
    EXPECT_EQ(engine().Find("HelperChild"), nullptr);
}
