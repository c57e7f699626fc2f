/*
 * Answers a press on its object by requesting one scene load.
 */
#include "ui/HomeScript.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/TypeBuilder.h"

void HomeScript::OnMouseDown() {
    eng::Engine::Instance().LoadScene("Level");
}
