#include "menus/TimeModeScript.h"

#include "menus/ModeButton.h"

void TimeModeScript::OnMouseDown() {
    ModeButton::PressPlain();
}
