#include "ui/LaunchAgainScript.h"

#include "platform/runtime/TypeBuilder.h"

#include "platform/runtime/Engine.h"

void LaunchAgainScript::OnMouseUp() {
    auto& e = eng::Engine::Instance();
    e.timeScale = 1;
    e.LoadScene("Main");
}
