/*
 * Starts a game with endless on and challenge off, using this button's speed and interval.
 */
#include "menus/EndlessScript.h"

#include "menus/ModeButton.h"
#include "platform/runtime/TypeBuilder.h"

void EndlessScript::Describe(eng::TypeBuilder<EndlessScript>& t) {
    t.Field("buttonSound", &EndlessScript::buttonSound)
        .Field("interval", &EndlessScript::interval)
        .Field("speed", &EndlessScript::speed);
}

void EndlessScript::OnMouseDown() {
    // PressSoundFirst takes speed before interval, the reverse of the field order.
    ModeButton::PressSoundFirst(buttonSound, speed, interval, {.challenge = false, .endless = true});
}
