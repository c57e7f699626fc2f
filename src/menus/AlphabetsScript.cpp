/*
 * Starts an endless, non-challenge game through PressGuarded, with the speed, interval and scene
 * set in the editor.
 */
#include "menus/AlphabetsScript.h"

#include "menus/ModeButton.h"
#include "platform/runtime/TypeBuilder.h"

void AlphabetsScript::Describe(eng::TypeBuilder<AlphabetsScript>& t) {
    t.Field("interval", &AlphabetsScript::interval)
        .Field("speed", &AlphabetsScript::speed)
        .Field("buttonSound", &AlphabetsScript::buttonSound)
        .Field("sceneName", &AlphabetsScript::sceneName);
}

void AlphabetsScript::OnMouseDown() {
    // Speed goes before interval; both are floats, so a swap would compile unnoticed.
    ModeButton::PressGuarded(buttonSound, speed, interval, {.challenge = false, .endless = true}, sceneName);
}
