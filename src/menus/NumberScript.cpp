/*
 * The press goes to PressPlain, which checks no state before loading.
 */
#include "menus/NumberScript.h"

#include "menus/ModeButton.h"
#include "platform/runtime/TypeBuilder.h"

void NumberScript::OnMouseDown() {
    ModeButton::PressPlain();
}
