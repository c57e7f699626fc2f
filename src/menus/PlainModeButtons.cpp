/*
 * One handler serves all the classes derived from PlainModeButton.
 */
#include "menus/PlainModeButtons.h"

#include "menus/ModeButton.h"

void PlainModeButton::OnMouseDown() {
    ModeButton::PressPlain();
}
