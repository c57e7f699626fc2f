/*
 * Forwards the press to PressPlain, so earlier mode choices stay in force.
 */
#include "menus/FruitScript.h"

#include "menus/ModeButton.h"
#include "platform/runtime/TypeBuilder.h"

void FruitScript::OnMouseDown() {
    ModeButton::PressPlain();
}
