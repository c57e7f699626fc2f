/*
 * A press goes straight to PressPlain, leaving the shared mode flags untouched.
 */
#include "menus/AbcScript.h"

#include "menus/ModeButton.h"
#include "platform/runtime/TypeBuilder.h"

void AbcScript::OnMouseDown() {
    ModeButton::PressPlain();
}
