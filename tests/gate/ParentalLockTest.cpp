/*
 * Works the open gate itself: the question it draws, what right and wrong answers do, and where
 * the close button leads. OpenGateOver loads a scene, opens the gate on it and waits out the
 * answers' hold-off; setting isParentalShown then requests a new question, which the next Step
 * draws. A press changes flags and logs its link at once, but the scene change shows after the
 * following Step, so many checks stand on both sides of that Step.
 */
#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "game/BalloonSpawner.h"
#include "gate/CloseParental.h"
#include "gate/GateFixture.h"
#include "platform/runtime/Random.h"

TEST_F(GateTest, EveryQuestionShowsTheSumOnExactlyOneButtonTheRightOne) {
    OpenGateOver("Level");
    // The starting values lie outside the operands' ranges, so the first draw replaces all four.
    int min1 = 99, max1 = -1, min2 = 99, max2 = -1;
    // With 50 possible values and an even draw, each first operand comes up about 60 times in 3000
    // rounds, so missing an end is next to impossible.
    for (int round = 0; round < 3000; ++round) {
        ContantsScript::isParentalShown = true;
        Step();
        ParentalLock& lock = *Lock();
        ASSERT_FALSE(ContantsScript::isParentalShown) << "a drawn question clears the request";
        const int sum = ContantsScript::additionAnswer;
        ASSERT_EQ(sum, lock.random1 + lock.random2);
        ASSERT_EQ(ContantsScript::randomBool, lock.randomBoolForAnswer);
        ASSERT_GE(lock.randomBoolForAnswer, 1);
        ASSERT_LE(lock.randomBoolForAnswer, 3);
        ASSERT_EQ(Label("operand1"), std::to_string(lock.random1));
        ASSERT_EQ(Label("operand2"), std::to_string(lock.random2));
        // Wrong answers near the sum, never negative, so that the sum's size gives nothing away.
        for (int wrong : {lock.random4, lock.random6})
            ASSERT_TRUE(wrong >= 0 && std::abs(wrong - sum) <= 10) << wrong << " for " << sum;
        std::string labels[3] = {Label("option11"), Label("option22"), Label("option33")};
        int showingSum = 0;
        for (int i = 0; i < 3; ++i) showingSum += labels[i] == std::to_string(sum);
        ASSERT_EQ(showingSum, 1) << "sum " << sum << ": " << labels[0] << " " << labels[1] << " " << labels[2];
        ASSERT_EQ(labels[lock.randomBoolForAnswer - 1], std::to_string(sum));
        ASSERT_NE(labels[0] == labels[1] || labels[1] == labels[2] || labels[0] == labels[2], true)
            << "two buttons show the same number";
        // Checks the mark on the right button alone, because buttons keep their marks from earlier
        // questions.
        ASSERT_TRUE(Option(lock.randomBoolForAnswer)->GetComponent<checkCorrectAns>()->isCorrectAns);
        ASSERT_EQ(Label("answer"), "?") << "drawing leaves the result slot alone";
        min1 = std::min(min1, lock.random1), max1 = std::max(max1, lock.random1);
        min2 = std::min(min2, lock.random2), max2 = std::max(max2, lock.random2);
    }
    // Both operands reach the ends of their ranges, so sums run from 0 to 97.
    EXPECT_EQ(min1, 0);
    EXPECT_EQ(max1, 49);
    EXPECT_EQ(min2, 0);
    EXPECT_EQ(max2, 48);
}

TEST_F(GateTest, ARightAnswerOpensTheStoredLinkOnceAndEndsTheGate) {
    // loadingCopies is how many GateLoading objects the press leaves until the screen reloads:
    // none for position 1, one for 2 and 3.
    struct Case {
        int position;
        int loadingCopies;
    } cases[] = {{1, 0}, {2, 1}, {3, 1}};
    for (auto& c : cases) {
        logs.clear();
        OpenGateOver("Level", "https://apps.example.com/app/id" + std::to_string(c.position));
        // Draws nothing if the answer already sits there, and fails the test if 200 draws do not
        // bring it.
        DrawUntilRightAt(c.position);
        TapUI(Option(c.position));
        EXPECT_TRUE(Logged("info: CORRECT ANS")) << c.position;
        EXPECT_EQ(LinksLogged(), 1) << c.position;
        EXPECT_TRUE(Logged("info: link: https://apps.example.com/app/id" + std::to_string(c.position)));
        EXPECT_EQ(ObjectsNamed("GateLoading"), c.loadingCopies) << "position " << c.position;
        EXPECT_EQ(ObjectsNamed("ParentalCanvas"), 0) << "the gate's canvas went with the answer";
        EXPECT_FALSE(ContantsScript::isParentOnScreen);
        Step();
        EXPECT_EQ(engine().LoadedSceneNames(), std::vector<std::string>{"Level"}) << "the screen under it starts over";
        EXPECT_EQ(ObjectsNamed("GateLoading"), 0);
    }
}

TEST_F(GateTest, AWrongAnswerReloadsTheScreenOnceAndOpensNothing) {
    OpenGateOver("Level");
    DrawUntilRightAt(2);
    logs.clear();
    ParentalLock* lock = Lock();
    // Calls the handler directly to put three answers before one Step. The right answer is at 2,
    // so 1 and 3 are wrong.
    lock->onClickOption1(1);
    lock->onClickOption1(3);  // a second wrong press before the reload took effect
    lock->onClickOption1(2);  // not even the right one now: the first press decided
    // With the sum on button 2, button 1 carries random4. Had a later press counted, the slot
    // would show another number.
    EXPECT_EQ(Label("answer"), std::to_string(lock->random4));
    Step();
    EXPECT_EQ(CountLogged("info: scene loaded: Level"), 1);
    EXPECT_EQ(LinksLogged(), 0);
    EXPECT_EQ(GateCount(), 0);
}

TEST_F(GateTest, ARedrawThroughTheButtonsOwnCheckKeepsTheGateOpen) {
    OpenGateOver("Level");
    DrawUntilRightAt(1);
    ParentalLock* lock = Lock();
    auto before = std::make_tuple(lock->random1, lock->random2, lock->random4, lock->random6);
    // Unlike onClickOption1, this check answers a wrong button with a new question and leaves the
    // screen under the gate loaded.
    Option(2)->GetComponent<checkCorrectAns>()->CheckCorrectAns();
    EXPECT_TRUE(Logged("info: CHECKING ANS ANS"));
    EXPECT_TRUE(Logged("info: WRONG ANS"));
    Step();
    EXPECT_EQ(GateCount(), 1);
    // One number may repeat by chance, so the four are compared together, against values copied
    // before the redraw.
    EXPECT_NE(std::make_tuple(lock->random1, lock->random2, lock->random4, lock->random6), before);
    EXPECT_EQ(LinksLogged(), 0);
    // The first question's right button keeps its mark, whatever the new question is.
    logs.clear();
    Option(1)->GetComponent<checkCorrectAns>()->CheckCorrectAns();
    EXPECT_TRUE(Logged("info: CORRECT ANS"));
}

TEST_F(GateTest, ATitleScreenStartButtonHidesUnderTheGateAndComesBack) {
    // Searches by tag, active or not, and skips objects marked for destruction. It is called
    // afresh each time because closing the gate loads the screen again, which can leave an earlier
    // pointer stale.
    auto startButton = [&]() -> eng::GameObject* {
        for (auto& o : engine().Objects())
            if (o->tag == "startBtn" && !o->IsMarkedForDestroy()) return o.get();
        return nullptr;
    };
    OpenGateOver("Home");
    ASSERT_NE(startButton(), nullptr);
    EXPECT_FALSE(startButton()->ActiveInHierarchy());
    TapUI(engine().Find("Close"));
    Step();
    ASSERT_NE(startButton(), nullptr);
    EXPECT_TRUE(startButton()->ActiveInHierarchy());
    EXPECT_EQ(LinksLogged(), 0);
}

TEST_F(GateTest, TheCloseButtonLeadsWhereTheEntryPointSays) {
    // The way out depends on both the request and the scene beneath: over Level, an app ad returns
    // to Level, but the carousel or an empty request goes to Home; over Main, the carousel returns
    // to Main.
    struct Case {
        const char* entry;
        GateRequest request;
        std::string under, after;
    } cases[] = {
        {"an app ad", GateRequest::ToLink("https://apps.example.com/app/id1", false), "Level", "Level"},
        {"the carousel", GateRequest::FromCarousel("https://apps.example.com/app/id2"), "Level", "Home"},
        {"no entry point", GateRequest{}, "Level", "Home"},
        {"the carousel", GateRequest::FromCarousel(std::nullopt), "Main", "Main"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " over " + c.under);
        OpenGateOver(c.under, c.request);
        // Drops the load lines of the set-up, so the count below sees just the load that Close
        // causes.
        logs.clear();
        TapUI(engine().Find("Close"));
        EXPECT_FALSE(ContantsScript::isParentOnScreen);
        EXPECT_FALSE(ContantsScript::isParentalShown);
        Step();
        EXPECT_EQ(engine().LoadedSceneNames(), std::vector<std::string>{c.after});
        EXPECT_EQ(CountLogged("info: scene loaded: " + c.after), 1);
        EXPECT_EQ(LinksLogged(), 0);
    }
}

// The gate goes by the request it showed with: what the shared flags say once it is up, whoever writes them,
// changes neither the link a right answer opens nor where the close button leads.
TEST_F(GateTest, TheGateFollowsItsOwnRequestNotTheSharedFlags) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "right answer");
        OpenGateOver("Level", GateRequest::ToLink("https://apps.example.com/app/id222222222", false));
        EXPECT_EQ(ContantsScript::adUrl, "https://apps.example.com/app/id222222222") << "the flags show the gate";
        EXPECT_EQ(ContantsScript::parentalOrigin, "None");
        ContantsScript::adUrl = "https://elsewhere.example.com/";
        // Over Level this origin would send the close button to Home if the gate still read the
        // flag.
        ContantsScript::parentalOrigin = "AdCarousel";
        // Moves to a different position from any start: 1 to 2, 2 to 3, 3 to 1, so the shared
        // position is wrong.
        ContantsScript::randomBool = ContantsScript::randomBool % 3 + 1;
        ContantsScript::additionAnswer = -1;
        ParentalLock& lock = *Lock();
        logs.clear();
        if (close) {
            TapUI(engine().Find("Close"));
        } else {
            // Takes the position from the lock, since the shared one no longer matches the
            // question.
            lock.onClickOption1(lock.randomBoolForAnswer);
            EXPECT_EQ(Label("answer"), std::to_string(lock.random1 + lock.random2)) << "the sum shows as it goes";
        }
        EXPECT_EQ(LinksLogged(), close ? 0 : 1);
        if (!close) {
            EXPECT_TRUE(Logged("info: link: https://apps.example.com/app/id222222222"));
        }
        Step();
        EXPECT_EQ(engine().LoadedSceneNames(), std::vector<std::string>{"Level"}) << "the screen under it again";
    }
    // A request without a link follows the link of the gate shown before it.
    OpenGateOver("Level", GateRequest::ToLink(std::nullopt, false));
    // The loop last wrote another address into adUrl, so this link must come from the gate shown
    // before and not from the flag.
    EXPECT_EQ(ContantsScript::adUrl, "https://apps.example.com/app/id222222222");
    logs.clear();
    TapUI(Option(Lock()->randomBoolForAnswer));
    EXPECT_TRUE(Logged("info: link: https://apps.example.com/app/id222222222"));
}

TEST_F(GateTest, APressOnTheGateNeverReachesTheScreenUnderIt) {
    OpenGateOver("Home");
    auto* bundles = engine().Find("BundlesButton");
    ASSERT_NE(bundles, nullptr);
    Tap(bundles);  // where the bundles button lies under the shade
    Step();
    // The 1 is the gate already open; a press that got through to the bundles button could have
    // added a second.
    EXPECT_EQ(GateCount(), 1);
    EXPECT_FALSE(Logged("info: Start button pressed"));
}
