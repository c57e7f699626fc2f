#include "ui/HomeScript.h"

#include "platform/runtime/TypeBuilder.h"

#include "platform/runtime/Engine.h"

void HomeScript::OnMouseDown() {
    eng::Engine::Instance().LoadScene("Level");
}
