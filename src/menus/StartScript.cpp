/*
 * Runs the title scene's start button: Start opens the way by setting the shared state to Playing,
 * and a press loads "Level" only while that still holds.
 */
#include "menus/StartScript.h"

#include "core/PrefKeys.h"
#include "game/BalloonSpawner.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/AudioSource.h"
#include "platform/services/Preferences.h"

void StartScript::Describe(eng::TypeBuilder<StartScript>& t) {
    t.Field("buttonSound", &StartScript::buttonSound);
}

void StartScript::Start() {
    BalloonSpawner::currentState = GameStates::Playing;
}

void StartScript::OnMouseDown() {
    eng::Debug::Log("Start button pressed");
    eng::AudioSource::PlayClipAtPoint(buttonSound, eng::Vec3(0));
    // The click has already played by now, so a refused press is still heard.
    if (BalloonSpawner::currentState != GameStates::Playing) return;
    eng::Debug::Log("Loading Level");
    eng::Engine::Instance().LoadScene("Level");
}

void StartScript::OnApplicationQuit() {
    eng::PlayerPrefs::SetInt(PrefKeys::MsLoad, 1);
}
