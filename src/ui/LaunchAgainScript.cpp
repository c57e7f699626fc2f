/*
 * Resets the engine's time scale, which outlasts scene loads, before reloading the game.
 */
#include "ui/LaunchAgainScript.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/TypeBuilder.h"

void LaunchAgainScript::OnMouseUp() {
    auto& e = eng::Engine::Instance();
    e.timeScale = 1;
    e.LoadScene("Main");
}
