/*
 * The press is passed on to PressPlain; no field takes part.
 */
#include "menus/ArcadeScript.h"

#include "menus/ModeButton.h"
#include "platform/runtime/TypeBuilder.h"

void ArcadeScript::OnMouseDown() {
    ModeButton::PressPlain();
}
