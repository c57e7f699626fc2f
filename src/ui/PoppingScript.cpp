#include "ui/PoppingScript.h"

#include "game/BalloonSpawner.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/TypeBuilder.h"

void PoppingScript::Start() {
    BalloonSpawner::currentState = GameStates::Paused;
    // The game controller may have started after the overlay was made and let time run again; the overlay
    // holds the game whichever started first.
    eng::Engine::Instance().timeScale = 0;
}

void PoppingScript::OnMouseDown() {
    if (BalloonSpawner::currentState != GameStates::Paused) return;
    auto& e = eng::Engine::Instance();
    if (eng::GameObject* overlay = e.FindWithTag("HTP")) e.Destroy(overlay);
    e.timeScale = 1;
    BalloonSpawner::currentState = GameStates::Playing;
}
