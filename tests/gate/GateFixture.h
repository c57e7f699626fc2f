#pragma once
#include <string>
#include <vector>

#include "core/ContantsScript.h"
#include "game/BalloonSpawner.h"
#include "gate/GateScreens.h"
#include "gate/ParentalLock.h"
#include "gate/checkCorrectAns.h"
#include "platform/render/UIRect.h"
#include "platform/render/UIText.h"
#include "support/EngineTest.h"

// The shipped scenes with the parental gate over them, driven by presses as a player makes them.
class GateTest : public EngineTest {
protected:
    ParentalLock* Lock() {
        auto locks = engine().FindObjectsOfType<ParentalLock>();
        return locks.empty() ? nullptr : locks.back();
    }
    int GateCount() const {
        int n = 0;
        for (auto& s : engine_->LoadedSceneNames()) n += s == "ParentalLock";
        return n;
    }
    // Opens the gate over the screen the one way the entry points do: by default as an app ad, for a link of the
    // test's own.
    void OpenGateOver(const std::string& scene, const std::string& url = "https://apps.example.com/app/id111111111") {
        OpenGateOver(scene, GateRequest::ToLink(url, false));
    }
    void OpenGateOver(const std::string& scene, const GateRequest& request) {
        ASSERT_TRUE(engine().LoadSceneNow(scene));
        Step();
        ASSERT_TRUE(GateScreens::OpenGate(request));
        Step(2);
        ASSERT_NE(Lock(), nullptr);
        StepSeconds(kHoldOff);  // past the answers' hold-off
    }
    static constexpr float kHoldOff = 0.5f;
    // A game of "Main" in play, its how-to-play overlay tapped away.
    void PlayMain() {
        ASSERT_TRUE(engine().LoadSceneNow("Main"));
        Step();
        Tap(engine().FindWithTag("HTP"));
        ASSERT_EQ(BalloonSpawner::currentState, GameStates::Playing);
        ASSERT_EQ(engine().timeScale, 1.0f);
    }
    std::string Label(const std::string& name) {
        auto* o = engine().Find(name);
        auto* t = o ? o->GetComponent<eng::UIText>() : nullptr;
        return t ? t->text : "<none>";
    }
    eng::GameObject* Option(int position) { return engine().Find("Option" + std::to_string(position)); }
    // Requests new questions until the right answer sits at that position (a bounded number of draws).
    void DrawUntilRightAt(int position) {
        for (int i = 0; i < 200 && ContantsScript::randomBool != position; ++i) {
            ContantsScript::isParentalShown = true;
            Step();
        }
        ASSERT_EQ(ContantsScript::randomBool, position);
    }
    void TapUI(eng::GameObject* o) { Tap(o); }
    int LinksLogged() const {
        int n = 0;
        for (auto& l : logs) n += l.rfind("info: link: ", 0) == 0;
        return n;
    }
    int ObjectsNamed(const std::string& name) const {
        int n = 0;
        for (auto& o : engine_->Objects()) n += o->name == name && !o->IsMarkedForDestroy();
        return n;
    }
};
