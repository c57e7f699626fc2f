/*
 * Resets the shared state for the selection scene and sets the MsLoad preference to 1 on quitting.
 */
#include "menus/SelectionMenuScript.h"

#include "core/PrefKeys.h"
#include "game/BalloonSpawner.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/Preferences.h"

void SelectionMenuScript::Start() {
    // Mode buttons with a state guard refuse to load unless this is Playing.
    BalloonSpawner::currentState = GameStates::Playing;
    eng::Engine::Instance().timeScale = 1;
}

void SelectionMenuScript::OnApplicationQuit() {
    eng::PlayerPrefs::SetInt(PrefKeys::MsLoad, 1);
}
