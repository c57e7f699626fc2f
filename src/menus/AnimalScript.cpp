#include "menus/AnimalScript.h"

#include "platform/runtime/TypeBuilder.h"

#include "menus/ModeButton.h"

void AnimalScript::OnMouseDown() {
    ModeButton::PressPlain();
}
