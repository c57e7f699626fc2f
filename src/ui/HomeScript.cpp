#include "ui/HomeScript.h"

#include "platform/Engine.h"

void HomeScript::OnMouseDown() {
    eng::Engine::Instance().LoadScene("Level");
}
