#include "menus/FruitScript.h"

#include "menus/ModeButton.h"

void FruitScript::OnMouseDown() {
    ModeButton::PressPlain();
}
