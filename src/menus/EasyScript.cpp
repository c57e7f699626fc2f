/*
 * Starts a game with challenge and endless both off; only the speed and interval set in the scene
 * make it easy.
 */
#include "menus/EasyScript.h"

#include "menus/ModeButton.h"
#include "platform/runtime/TypeBuilder.h"

void EasyScript::Describe(eng::TypeBuilder<EasyScript>& t) {
    t.Field("buttonSound", &EasyScript::buttonSound)
        .Field("interval", &EasyScript::interval)
        .Field("speed", &EasyScript::speed);
}

void EasyScript::OnMouseDown() {
    ModeButton::PressSoundFirst(buttonSound, speed, interval, {.challenge = false, .endless = false});
}
