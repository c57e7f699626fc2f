#include "menus/FruitScript.h"

#include "platform/runtime/TypeBuilder.h"

#include "menus/ModeButton.h"

void FruitScript::OnMouseDown() {
    ModeButton::PressPlain();
}
