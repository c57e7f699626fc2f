/*
 * Carries out the presses of the mode buttons. A guarded press checks the shared screen and game
 * state, plays the click, writes the chosen speed, interval and mode into static settings, and
 * loads a scene. The settings are written before the load is requested, so the new scene can read
 * them from its start.
 */
#include "menus/ModeButton.h"

#include "core/ContantsScript.h"
#include "core/SetDifficulty.h"
#include "game/BalloonSpawner.h"
#include "game/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/services/AudioSource.h"

namespace {
void PlayClick(const eng::AudioClipPtr& sound) {
    eng::AudioSource::PlayClipAtPoint(sound, eng::Vec3(0));
}
bool Playing() {
    return BalloonSpawner::currentState == GameStates::Playing;
}
}  // namespace

void ModeButton::Choose(float speed, float interval, Mode mode) {
    SetDifficulty::speed = speed;
    SetDifficulty::interval = interval;
    // The challenge choice is held in two classes, so both flags are written from the same value.
    BalloonSpawner::isChallangeMode = mode.challenge;
    ContantsScript::isEndlessMode = mode.endless;
    GameManager::isChallengeMode = mode.challenge;
}

void ModeButton::PressSoundFirst(const eng::AudioClipPtr& buttonSound, float speed, float interval, Mode mode) {
    // This return is silent; the one after the click leaves a sound but changes no settings.
    if (ContantsScript::isParentOnScreen) return;
    PlayClick(buttonSound);
    if (!Playing()) return;
    Choose(speed, interval, mode);
    eng::Engine::Instance().LoadScene("Main");
}

void ModeButton::PressGuarded(const eng::AudioClipPtr& buttonSound, float speed, float interval, Mode mode,
                              const Scene& scene) {
    if (ContantsScript::isParentOnScreen || !Playing()) return;
    PlayClick(buttonSound);
    Choose(speed, interval, mode);
    auto& e = eng::Engine::Instance();
    // The type held picks the overload: an int such as 2 loads by build index, a string by name.
    if (const int* index = std::get_if<int>(&scene))
        e.LoadScene(*index);
    else
        e.LoadScene(std::get<std::string>(scene));
}

void ModeButton::PressPlain() {
    eng::Engine::Instance().LoadScene("Main");
}
