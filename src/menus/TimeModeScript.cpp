/*
 * Passes the press to PressPlain and sets no mode of its own.
 */
#include "menus/TimeModeScript.h"

#include "menus/ModeButton.h"
#include "platform/runtime/TypeBuilder.h"

void TimeModeScript::OnMouseDown() {
    ModeButton::PressPlain();
}
