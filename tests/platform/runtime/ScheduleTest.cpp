// Scheduled calls by operation name and routines.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/support/Probe.h"

using namespace eng;
using Calls = std::vector<std::string>;

// Steps the engine by known amounts and checks in which frame, how often and in what order delayed
// calls, repeating calls and routines run. A single probe does the work: ticks and pings count its
// named operations, and the call list shows them among its other callbacks. Tests set dt, schedule
// something, step, and compare counts or the whole list. Frame numbers and game time carry on
// within a test, so an expected number depends on the steps before it.
class ScheduleTest : public ProbeTest {
protected:
    Probe* probe = nullptr;
    void SetUp() override {
        ProbeTest::SetUp();
        // Making the probe already records its Awake and OnEnable, which a test sees unless it
        // calls Mark first.
        probe = AddProbe(engine().CreateObject("P"), "P");
    }
    std::string AtFrame(const std::string& what) { return what + "@" + std::to_string(engine().FrameCount()); }
};

TEST_F(ScheduleTest, RepeatingCallKeepsTheRateItWasGiven) {
    struct Case {
        float rate, frameTime;
        int seconds;
    } cases[] = {
        {0.25f, 1.0f / 60.0f, 60},  // the frame time does not divide the rate exactly
        {0.25f, 0.1f, 30},          // a call every 2.5 frames
        {0.1f, 0.2f, 10},           // two calls due in every frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << ", frame " << c.frameTime);
        Restart();  // game time from 0 again
        probe = AddProbe(engine().CreateObject("P"), "P");
        dt = c.frameTime;
        // Rounds instead of cutting off, since a quotient a hair below 60 would otherwise become
        // 59.
        const int perSecond = static_cast<int>(std::lround(1 / c.rate));
        const int framesPerSecond = static_cast<int>(std::lround(1 / c.frameTime));
        probe->InvokeRepeating("Tick", c.rate, c.rate);
        for (int s = 1; s <= c.seconds; ++s) {
            Step(framesPerSecond);
            // The check comes every second so that drift is caught early. At rate 0.25 and frames
            // of 0.1, a call due at 0.25 runs at 0.3; counting the next from 0.3 would give 10
            // calls in 3 seconds where 12 are due.
            ASSERT_EQ(probe->ticks, s * perSecond) << "after " << s << " s";
        }
    }
}

TEST_F(ScheduleTest, OnceRunsOnceWhenDueAndCallsComeInTimeOrder) {
    probe->Invoke("Tick", 0.5f);
    // 30 frames make the half second, so after 29 the call must still be waiting.
    Step(29);
    EXPECT_EQ(probe->ticks, 0);
    Step();
    EXPECT_EQ(probe->ticks, 1);
    Step(120);
    EXPECT_EQ(probe->ticks, 1);
    EXPECT_FALSE(probe->IsInvoking("Tick"));

    dt = 0.25f;  // one long frame in which both come due
    Mark();
    probe->Invoke("Tick", 0.2f);
    probe->Invoke("Ping", 0.1f);
    Step();
    // Ping was asked for second but is due first, at 0.1 against 0.2, and due time decides. Both
    // run after the frame's Update.
    EXPECT_EQ(calls(), (Calls{"P:Update", "P:Ping", "P:Tick"}));
}

TEST_F(ScheduleTest, CancelStopsTheNamedCallsOrAll) {
    probe->InvokeRepeating("Tick", 0.1f, 0.1f);
    probe->Invoke("Ping", 0.5f);
    EXPECT_TRUE(probe->IsInvoking("Tick"));
    probe->CancelInvoke("Tick");
    EXPECT_FALSE(probe->IsInvoking("Tick"));
    EXPECT_TRUE(probe->IsInvoking("Ping"));
    StepSeconds(1);
    EXPECT_EQ(probe->ticks, 0);
    EXPECT_EQ(probe->pings, 1);

    probe->InvokeRepeating("Tick", 0.1f, 0.1f);
    probe->InvokeRepeating("Ping", 0.1f, 0.1f);
    StepSeconds(0.35f);
    probe->CancelInvoke();
    int ticks = probe->ticks, pings = probe->pings;
    StepSeconds(1);
    EXPECT_EQ(probe->ticks, ticks);
    EXPECT_EQ(probe->pings, pings);
    // Cancelled calls leave the scheduler altogether and do not stay behind as skipped entries.
    EXPECT_EQ(engine().GetScheduler().PendingCalls(), 0u);

    // A call that cancels itself while more of it are due in the same long frame.
    dt = 0.25f;
    probe->ticks = 0;
    probe->onTick = [&] {
        if (probe->ticks == 2) probe->CancelInvoke("Tick");
    };
    // Five calls fall due in the first frame of 0.25. The second one cancels, and the three still
    // due in that frame must not run.
    probe->InvokeRepeating("Tick", 0.05f, 0.05f);
    Step(4);
    EXPECT_EQ(probe->ticks, 2);
}

TEST_F(ScheduleTest, ACallThatSchedulesItselfAtOnceWaitsForTheNextFrame) {
    probe->onTick = [&] {
        if (probe->ticks < 1000) probe->Invoke("Tick", 0);  // the cap only keeps a faulty engine from hanging
    };
    probe->Invoke("Tick", 0);
    Step();
    EXPECT_EQ(probe->ticks, 1);
    // One call runs in each frame: the first Step gave 1, and these four bring it to 5.
    Step(4);
    EXPECT_EQ(probe->ticks, 5);
}

TEST_F(ScheduleTest, ASceneLoadedFromAScheduledCallEndsTheCallsOfTheObjectsItReplaces) {
    engine().AddScene("Fresh", Json::parse(R"({"objects": [{"name": "New"}]})"));
    Probe* other = AddProbe(engine().CreateObject("Other"), "Other");
    probe->onTick = [&] { engine().LoadScene("Fresh"); };  // a load from inside the frame waits for the next
    probe->Invoke("Tick", 0.1f);
    other->InvokeRepeating("Ping", 0.05f, 0.05f);
    StepSeconds(0.5f);
    // Other pings rightly before the load, so only the part of the list from its OnDestroy on is
    // examined.
    auto destroyed = std::find(calls().begin(), calls().end(), "Other:OnDestroy");
    ASSERT_NE(destroyed, calls().end());
    EXPECT_EQ(std::count(destroyed, calls().end(), "Other:Ping"), 0) << "no call of a replaced object runs";
    EXPECT_NE(engine().Find("New"), nullptr);
    EXPECT_EQ(engine().GetScheduler().PendingCalls(), 0u);
}

TEST_F(ScheduleTest, AnUnknownOperationIsLoggedAndDropped) {
    probe->InvokeRepeating("NoSuchOperation", 0, 0.1f);
    Step(30);
    // The repeat would have come due many times in 30 frames; one entry shows the call is dropped
    // at its first failure.
    EXPECT_EQ(CountLogged("error: Probe has no operation named NoSuchOperation to schedule"), 1);
    EXPECT_EQ(engine().GetScheduler().PendingCalls(), 0u);
}

// ---- routines ----

TEST_F(ScheduleTest, RoutineRunsItsFirstStepAtOnceThenWaitsOnGameTime) {
    dt = 0.25f;
    probe->StartCoroutine("Countdown");
    EXPECT_EQ(calls(), (Calls{"P:Awake", "P:OnEnable", "P:Countdown 3"}));
    Mark();
    // The wait lasts one second, which is four frames of 0.25, so nothing may come after three.
    Step(3);
    EXPECT_TRUE(std::find(calls().begin(), calls().end(), "P:Countdown 2") == calls().end());
    Step();
    EXPECT_EQ(calls().back(), "P:Countdown 2");

    engine().timeScale = 0;
    Mark();
    Step(40);
    EXPECT_EQ(calls(), Calls(40, "P:Update")) << "a wait does not end while game time stands still";
    engine().timeScale = 1;
    // Four full frames are needed again, since the 40 frames at scale 0 added nothing to the wait.
    Step(4);
    EXPECT_EQ(calls().back(), "P:Countdown 1");

    probe->StartCoroutine("NoSuchRoutine");
    EXPECT_TRUE(Logged("error: Probe has no routine named NoSuchRoutine"));
}

namespace {
// Records the frame number at each stage, so the list shows both when a stage ran and where it
// stood in the frame.
Routine Frames(Probe* p, Engine* e) {
    p->Record("a@" + std::to_string(e->FrameCount()));
    co_await NextFrame{};
    p->Record("b@" + std::to_string(e->FrameCount()));
    co_await NextFrame{};
    p->Record("c@" + std::to_string(e->FrameCount()));
}
Routine Until(Probe* p, Engine* e, const bool* flag) {
    // Reads the flag through the pointer at each check, so a test can set it later; the flag has
    // to outlive the routine.
    WaitUntil set{[flag] { return *flag; }};
    co_await set;
    p->Record("done@" + std::to_string(e->FrameCount()));
}
}  // namespace

TEST_F(ScheduleTest, NextFrameResumesInTheFollowingFrameWhereverTheRoutineStarted) {
    Step();
    Mark();
    probe->StartCoroutine(Frames(probe, &engine()));  // between frames
    Step(3);
    EXPECT_EQ(calls(), (Calls{"P:a@1", "P:Update", "P:b@2", "P:Update", "P:c@3", "P:Update"}));

    bool started = false;
    probe->onUpdate = [&] {  // inside a frame, before routines resume
        // exchange returns the old value while setting the new one, so the routine starts in the
        // first Update only.
        if (!std::exchange(started, true)) probe->StartCoroutine(Frames(probe, &engine()));
    };
    Mark();
    Step(3);
    // The routine starts in the Update of frame 5, before routines resume in that frame, and still
    // its second stage waits for frame 6.
    EXPECT_EQ(calls(), (Calls{"P:Update", "P:a@5", "P:Update", "P:b@6", "P:Update", "P:c@7"}));
}

TEST_F(ScheduleTest, WaitUntilResumesInTheFirstFrameItsConditionHolds) {
    bool ready = false;
    probe->StartCoroutine(Until(probe, &engine(), &ready));
    Step(5);
    EXPECT_EQ(std::count(calls().begin(), calls().end(), "P:done@6"), 0);
    ready = true;
    Step();
    EXPECT_EQ(calls().back(), "P:done@6");

    Mark();
    probe->StartCoroutine(Until(probe, &engine(), &ready));  // already true: no wait at all
    EXPECT_EQ(calls(), (Calls{"P:done@6"}));
}

TEST_F(ScheduleTest, RoutinesEndWithTheirObjectOrWhenStopped) {
    bool never = false;
    GameObject* other = engine().CreateObject("Other");
    Probe* q = AddProbe(other, "Q");
    q->StartCoroutine("Countdown");
    q->StartCoroutine(Until(q, &engine(), &never));
    probe->StartCoroutine("Countdown");
    // Two routines belong to Other's probe and one to the fixture's. StopAllCoroutines ends that
    // one alone; the other two must end with their object.
    EXPECT_EQ(engine().GetScheduler().RunningRoutines(), 3u);
    probe->StopAllCoroutines();
    engine().Destroy(other);
    Mark();
    StepSeconds(5);
    for (const std::string& call : calls())
        EXPECT_TRUE(call.find("Countdown") == std::string::npos && call.find("done") == std::string::npos) << call;
    EXPECT_EQ(engine().GetScheduler().RunningRoutines(), 0u);
}
