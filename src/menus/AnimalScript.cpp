#include "menus/AnimalScript.h"

#include "menus/ModeButton.h"

void AnimalScript::OnMouseDown() {
    ModeButton::PressPlain();
}
