/*
 * Toggles the music on a press: the button's own state flips, goes to the preferences, picks the
 * icon, and the balloon spawner is told last.
 */
#include "ui/MusicButtonScript.h"

#include "core/PrefKeys.h"
#include "game/BalloonSpawner.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/Preferences.h"

void MusicButtonScript::Describe(eng::TypeBuilder<MusicButtonScript>& t) {
    t.Field("states", &MusicButtonScript::states).Field("currentState", &MusicButtonScript::currentState);
}

bool MusicButtonScript::IsMusicEnabled() {
    // A missing key reads as 0, so music counts as on until a press stores 1.
    return eng::PlayerPrefs::GetInt(PrefKeys::MusicState, 0) == 0;
}

void MusicButtonScript::OnMouseDown() {
    if (BalloonSpawner::currentState != GameStates::Playing) return;
    // Whatever value the scene gave, the result is 0 or 1, so it can index the icons.
    currentState = currentState == 0 ? 1 : 0;
    eng::PlayerPrefs::SetInt(PrefKeys::MusicState, currentState);
    eng::PlayerPrefs::Save();
    auto* renderer = GetGameObject().GetComponent<eng::SpriteRenderer>();
    if (renderer && static_cast<size_t>(currentState) < states.size())
        renderer->sprite = states[static_cast<size_t>(currentState)];
    else
        eng::Debug::LogOnce("MusicButtonScript on \"" + GetGameObject().name +
                            "\": needs a sprite renderer and two icons");
    // IsMusicEnabled reads the stored value back, so SetInt has to run before this call.
    if (BalloonSpawner* controller = BalloonSpawner::Main()) controller->SetMusicState(IsMusicEnabled());
}
