#include "menus/TimeModeScript.h"

#include "platform/runtime/TypeBuilder.h"

#include "menus/ModeButton.h"

void TimeModeScript::OnMouseDown() {
    ModeButton::PressPlain();
}
