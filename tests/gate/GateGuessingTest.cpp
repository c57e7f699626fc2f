// A child who guesses does not get through: the numbers shown give the sum away by no size, and wrong answers
// shut every way into the gate for longer and longer.
#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "gate/AppAd.h"
#include "gate/GateFixture.h"
#include "gate/GateScreens.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Random.h"

namespace {

class GateGuessingTest : public GateTest {
protected:
    void AnswerWrong() {
        ASSERT_NE(Lock(), nullptr);
        Tap(Option(ContantsScript::randomBool % 3 + 1));
        Step();
    }
    void PressGift() {
        Tap(engine().Find("BundlesButton"));
        Step();
    }
};

}  // namespace

// Over 10,000 seeded questions, pressing the biggest, the smallest or the middle number passes about a third of
// the time each (never more than 36 %); the wrong answers stay near the sum, apart, and never below 0.
TEST_F(GateGuessingTest, NoSizeStrategyPassesMoreThanAThirdOrSo) {
    eng::Random::Seed(2026);
    std::array<int, 3> passes{};  // smallest, middle, biggest
    const int questions = 10000;
    for (int q = 0; q < questions; ++q) {
        const int sum = eng::Random::Range(0, 50) + eng::Random::Range(0, 49);
        auto [a, b] = ParentalLock::DrawWrongAnswers(sum);
        ASSERT_TRUE(a >= 0 && b >= 0 && a != b && a != sum && b != sum) << sum << ": " << a << " " << b;
        ASSERT_LE(std::max(std::abs(a - sum), std::abs(b - sum)), 10);
        std::array<int, 3> shown{sum, a, b};
        std::sort(shown.begin(), shown.end());
        for (int rank = 0; rank < 3; ++rank)
            passes[static_cast<size_t>(rank)] += shown[static_cast<size_t>(rank)] == sum;
    }
    for (int rank = 0; rank < 3; ++rank) {
        SCOPED_TRACE(rank == 0 ? "smallest" : rank == 1 ? "middle" : "biggest");
        EXPECT_LE(passes[static_cast<size_t>(rank)], questions * 36 / 100);
    }
}

// 5 s after a first wrong answer, 15 s after a second in a row, 60 s after each further one; a right answer
// opens the gate at once and starts the count again. While shut, a press on an entry point logs one line and
// opens nothing, and the entry point shows the gate's padlock over its dimmed picture.
TEST_F(GateGuessingTest, WrongAnswersShutTheGateForLongerAndARightOneOpensIt) {
    ASSERT_TRUE(engine().LoadSceneNow("Home"));
    Step();
    const float shutFor[] = {5, 15, 60, 60};
    for (float seconds : shutFor) {
        SCOPED_TRACE(seconds);
        PressGift();
        ASSERT_EQ(GateCount(), 1);
        StepSeconds(kHoldOff);
        AnswerWrong();
        ASSERT_EQ(GateCount(), 0);
        EXPECT_NEAR(GateScreens::ShutFor(), seconds, 0.6);

        logs.clear();
        PressGift();
        EXPECT_EQ(GateCount(), 0);
        // The house-ad client's failed lookup of the shipped host may land in any frame: only the gate's own
        // lines and links count here.
        std::vector<std::string> gateLines;
        for (const auto& l : logs)
            if (l.find("parental gate") != std::string::npos || l.rfind("info: link: ", 0) == 0) gateLines.push_back(l);
        ASSERT_EQ(gateLines.size(), 1u) << "one line, and nothing else: " << ::testing::PrintToString(gateLines);
        EXPECT_EQ(gateLines[0].rfind("info: the parental gate is shut after a wrong answer", 0), 0u) << gateLines[0];
        auto* gift = engine().Find("BundlesButton");
        EXPECT_LT(gift->GetComponent<eng::SpriteRenderer>()->color.a, 1.0f) << "dimmed";
        EXPECT_NE(engine().Find("GatePadlock"), nullptr);

        StepSeconds(seconds - 1.5f);
        PressGift();
        EXPECT_EQ(GateCount(), 0) << "still shut a little before the time";
        StepSeconds(2.0f);
        EXPECT_EQ(engine().Find("GatePadlock"), nullptr) << "open again: the padlock goes";
        EXPECT_EQ(gift->GetComponent<eng::SpriteRenderer>()->color.a, 1.0f);
    }
    // A right answer opens at once and the next wrong one shuts for 5 s again.
    PressGift();
    StepSeconds(kHoldOff);
    Tap(Option(ContantsScript::randomBool));
    Step();
    EXPECT_EQ(GateScreens::ShutFor(), 0);
    PressGift();
    StepSeconds(kHoldOff);
    AnswerWrong();
    EXPECT_NEAR(GateScreens::ShutFor(), 5, 0.6);
}

// The shut gate keeps every entry point shut, whichever screen it is on, and the close button shuts nothing.
TEST_F(GateGuessingTest, TheCloseButtonShutsNothingAndAShutGateShutsEveryEntryPoint) {
    ASSERT_TRUE(engine().LoadSceneNow("Home"));
    Step();
    PressGift();
    StepSeconds(kHoldOff);
    Tap(engine().Find("ParentalCanvas/Panel/Close"));
    Step();
    EXPECT_EQ(GateScreens::ShutFor(), 0);
    PressGift();
    StepSeconds(kHoldOff);
    AnswerWrong();
    ASSERT_GT(GateScreens::ShutFor(), 0);
    ASSERT_TRUE(engine().LoadSceneNow("Level"));
    Step();
    for (const char* ad : {"AppAdA", "AppAdB"}) {
        Tap(engine().Find(ad));
        Step();
        EXPECT_EQ(GateCount(), 0) << ad;
    }
    EXPECT_EQ(ObjectsNamed("GatePadlock"), 2);
}
