/*
 * Switches on the objects that live for the whole run, then loads the next scene.
 */
#include "menus/StartupScript.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/TypeBuilder.h"

void StartupScript::Describe(eng::TypeBuilder<StartupScript>& t) {
    t.Field("nextScene", &StartupScript::nextScene).Field("runObjects", &StartupScript::runObjects);
}

void StartupScript::Start() {
    // A handle that gives no object is skipped, and the others are still switched on.
    for (auto& handle : runObjects)
        if (eng::GameObject* o = handle.Get()) o->SetActive(true);
    eng::Engine::Instance().LoadScene(nextScene);
}
