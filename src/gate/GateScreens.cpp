#include "gate/GateScreens.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ContantsScript.h"
#include "core/Overlays.h"
#include "game/BalloonSpawner.h"
#include "platform/render/AssetStore.h"
#include "platform/render/Canvas.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Flags.h"
#include "platform/runtime/Log.h"

namespace GateScreens {
namespace {

int wrongInARow = 0;
double shutUntil = 0;  // real time

constexpr float kDimmed = 0.4f;        // the entry point's opacity while shut
constexpr float kPadlockSize = 0.75f;  // world units, whatever the entry point's size

GateRequest shown;

void Show(GateRequest request) {
    if (!request.link) request.link = shown.link.value_or("");
    shown = std::move(request);
    // Other screens and the dumps read the gate in the shared flags; nothing decides on them.
    ContantsScript::parentalOrigin = shown.origin;
    ContantsScript::adUrl = *shown.link;
    ContantsScript::isParentOnScreen = true;
    ContantsScript::isParentalShown = true;
    eng::Engine::Instance().LoadScene(GateScene, true);
    if (shown.pauseGame) PauseRunningGame();
}

}  // namespace

bool OpenGate(const GateRequest& request) {
    if (double left = ShutFor(); left > 0) {
        eng::Debug::Log("the parental gate is shut after a wrong answer: " +
                        std::to_string(static_cast<int>(std::ceil(left))) + " s to go");
        return false;
    }
    // Shown when the gate shows, not before: a gate that waits for another overlay must not change the request
    // of one that is open.
    Overlays::Show([request] { Show(request); });
    return true;
}

const GateRequest& Shown() {
    return shown;
}

void FollowLink(const GateRequest& request) {
    ReloadActiveScene();
    eng::Engine::Instance().OpenURL(request.link.value_or(""));
}

void GoBack(const GateRequest& request) {
    if (request.back == GateBack::ScreenUnder) {
        ReloadActiveScene();
        return;
    }
    auto& e = eng::Engine::Instance();
    e.LoadScene(e.ActiveSceneName() == "Main" ? "Main" : "Home");
}

void ReloadActiveScene() {
    auto& e = eng::Engine::Instance();
    const auto& build = e.BuildList();
    auto it = std::find(build.begin(), build.end(), e.ActiveSceneName());
    if (it == build.end()) {
        // A screen outside the build list still has to go back to its start, or the gate would stay.
        eng::Debug::LogError("scene \"" + e.ActiveSceneName() + "\" is not in the build list: reloaded by name");
        e.ReloadActiveScene();
        return;
    }
    e.LoadScene(static_cast<int>(it - build.begin()));
}

void DestroyNearestCanvas(eng::GameObject& object) {
    for (eng::GameObject* o = &object; o; o = o->Parent())
        if (o->GetComponent<eng::Canvas>()) {
            eng::Engine::Instance().Destroy(o);
            return;
        }
}

void PauseRunningGame() {
    if (BalloonSpawner::currentState != GameStates::Playing) return;
    if (auto* controller = BalloonSpawner::Main()) controller->ChangeGameState(GameStates::Paused);
}

void WrongAnswer() {
    static constexpr double kShut[] = {5, 15, 60};
    double shut = kShut[std::min(wrongInARow, 2)];
    ++wrongInARow;
    shutUntil = eng::Engine::Instance().RealTime() + shut;
    eng::Debug::Log("a wrong answer shuts the parental gate for " + std::to_string(static_cast<int>(shut)) + " s");
}

void RightAnswer() {
    wrongInARow = 0;
    shutUntil = 0;
}

double ShutFor() {
    if (!eng::Engine::Exists()) return 0;
    return std::max(0.0, shutUntil - eng::Engine::Instance().RealTime());
}

void RegisterFlags() {
    eng::Flags::Register("ParentalLock.wrongInARow", &wrongInARow);
    eng::Flags::Register(
        "ParentalLock.shutUntil", [] { return nlohmann::json(shutUntil); },
        [] {
            shutUntil = 0;
            shown = {};
        });
}

void MarkShut(eng::GameObject& entryPoint, eng::ObjectHandle& padlock) {
    auto& e = eng::Engine::Instance();
    bool shut = ShutFor() > 0;
    eng::GameObject* lock = padlock.Get();
    if (!shut && !lock) return;
    auto* renderer = entryPoint.GetComponent<eng::SpriteRenderer>();
    if (renderer) renderer->color.a = shut ? kDimmed : 1.0f;
    if (!shut) {
        e.Destroy(lock);
        padlock = {};
        return;
    }
    if (!lock) {
        lock = e.CreateObject("GatePadlock");
        auto* r = lock->AddComponent<eng::SpriteRenderer>();
        r->sprite = e.GetAssets().LoadSprite("sprites/gate-padlock.png");
        r->sortingOrder = (renderer ? renderer->sortingOrder : 0) + 5;
        padlock = eng::ObjectHandle(lock);
    }
    auto* r = lock->GetComponent<eng::SpriteRenderer>();
    if (renderer && r->sprite) {
        // Over the middle of what the entry point shows, the same size whatever the entry point's scale.
        eng::Vec3 centre = renderer->GetBounds().Center();
        lock->localPosition = eng::Vec3(centre.x, centre.y, entryPoint.Position().z - 0.1f);
        eng::Vec2 size = r->sprite->WorldSize();
        float s = kPadlockSize / std::max(size.x, size.y);
        lock->localScale = eng::Vec3(s, s, 1);
    }
}

}  // namespace GateScreens
