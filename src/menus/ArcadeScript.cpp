#include "menus/ArcadeScript.h"

#include "menus/ModeButton.h"

void ArcadeScript::OnMouseDown() {
    ModeButton::PressPlain();
}
