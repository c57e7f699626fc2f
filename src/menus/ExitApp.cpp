#include "menus/ExitApp.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"

void ExitApp::Update() {
    if (eng::Engine::Instance().BackKeyDown()) Back();
}

void ExitApp::Back() {
    auto& e = eng::Engine::Instance();
    // Scenes loaded on top (the parental gate, the house-ad overlays) do not change the active scene, so
    // the key keeps its menu meaning under them.
    std::string scene = e.ActiveSceneName();
    if (scene == "Level") {
        e.LoadScene("Home");
    } else if (scene == "Home") {
        eng::Debug::LogError("Exiting app...");
        e.Quit();
        eng::Debug::LogError("App exit.");
    }
}
