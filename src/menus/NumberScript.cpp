#include "menus/NumberScript.h"

#include "platform/runtime/TypeBuilder.h"

#include "menus/ModeButton.h"

void NumberScript::OnMouseDown() {
    ModeButton::PressPlain();
}
