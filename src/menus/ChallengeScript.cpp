/*
 * Starts a challenge game through PressGuarded with this button's own speed and interval, turning
 * endless mode off.
 */
#include "menus/ChallengeScript.h"

#include "menus/ModeButton.h"
#include "platform/runtime/TypeBuilder.h"

void ChallengeScript::Describe(eng::TypeBuilder<ChallengeScript>& t) {
    t.Field("interval", &ChallengeScript::interval)
        .Field("speed", &ChallengeScript::speed)
        .Field("buttonSound", &ChallengeScript::buttonSound);
}

void ChallengeScript::OnMouseDown() {
    // The int 2 selects loading by build index.
    ModeButton::PressGuarded(buttonSound, speed, interval, {.challenge = true, .endless = false}, 2);
}
