#include "menus/NumberScript.h"

#include "menus/ModeButton.h"

void NumberScript::OnMouseDown() {
    ModeButton::PressPlain();
}
