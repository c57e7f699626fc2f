#include "menus/EndlessScript.h"

#include "platform/runtime/TypeBuilder.h"

#include "menus/ModeButton.h"

void EndlessScript::Describe(eng::TypeBuilder<EndlessScript>& t) {
    t.Field("buttonSound", &EndlessScript::buttonSound)
        .Field("interval", &EndlessScript::interval)
        .Field("speed", &EndlessScript::speed);
}

void EndlessScript::OnMouseDown() {
    ModeButton::PressSoundFirst(buttonSound, speed, interval, {.challenge = false, .endless = true});
}
