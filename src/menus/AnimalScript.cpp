/*
 * Hands the press to PressPlain, which loads without writing any settings.
 */
#include "menus/AnimalScript.h"

#include "menus/ModeButton.h"
#include "platform/runtime/TypeBuilder.h"

void AnimalScript::OnMouseDown() {
    ModeButton::PressPlain();
}
