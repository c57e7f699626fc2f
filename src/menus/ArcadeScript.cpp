#include "menus/ArcadeScript.h"

#include "platform/runtime/TypeBuilder.h"

#include "menus/ModeButton.h"

void ArcadeScript::OnMouseDown() {
    ModeButton::PressPlain();
}
