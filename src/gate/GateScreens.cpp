#include "gate/GateScreens.h"

#include <algorithm>

#include "game/BalloonSpawner.h"
#include "platform/render/Canvas.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace GateScreens {

void OpenGate() { eng::Engine::Instance().LoadScene(GateScene, true); }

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

}  // namespace GateScreens
