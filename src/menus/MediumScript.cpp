/*
 * Makes the same call as EasyScript with the same mode; the two differ in the speed and interval
 * their scene objects carry.
 */
#include "menus/MediumScript.h"

#include "menus/ModeButton.h"
#include "platform/runtime/TypeBuilder.h"

void MediumScript::Describe(eng::TypeBuilder<MediumScript>& t) {
    t.Field("interval", &MediumScript::interval)
        .Field("speed", &MediumScript::speed)
        .Field("buttonSound", &MediumScript::buttonSound);
}

void MediumScript::OnMouseDown() {
    ModeButton::PressSoundFirst(buttonSound, speed, interval, {.challenge = false, .endless = false});
}
