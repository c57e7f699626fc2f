#include "menus/AbcScript.h"

#include "platform/runtime/TypeBuilder.h"

#include "menus/ModeButton.h"

void AbcScript::OnMouseDown() {
    ModeButton::PressPlain();
}
