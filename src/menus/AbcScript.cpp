#include "menus/AbcScript.h"

#include "menus/ModeButton.h"

void AbcScript::OnMouseDown() {
    ModeButton::PressPlain();
}
