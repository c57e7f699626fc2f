/*
 * Starts a game with challenge and endless both off through PressGuarded, so a refused press makes
 * no sound.
 */
#include "menus/HighScript.h"

#include "menus/ModeButton.h"
#include "platform/runtime/TypeBuilder.h"

void HighScript::Describe(eng::TypeBuilder<HighScript>& t) {
    t.Field("interval", &HighScript::interval)
        .Field("speed", &HighScript::speed)
        .Field("buttonSound", &HighScript::buttonSound);
}

void HighScript::OnMouseDown() {
    ModeButton::PressGuarded(buttonSound, speed, interval, {.challenge = false, .endless = false}, 2);
}
