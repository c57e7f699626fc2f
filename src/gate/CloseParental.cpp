#include "gate/CloseParental.h"

#include "core/ContantsScript.h"
#include "gate/GateScreens.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/TypeBuilder.h"

void CloseParental::Describe(eng::TypeBuilder<CloseParental>& t) {
    t.Operation("closeParentBanner", &CloseParental::closeParentBanner);
}

void CloseParental::closeParentBanner() {
    GateScreens::DestroyNearestCanvas(GetGameObject());
    auto& e = eng::Engine::Instance();
    if (ContantsScript::parentalOrigin == "None")
        GateScreens::ReloadActiveScene();
    else
        e.LoadScene(e.ActiveSceneName() == "Main" ? "Main" : "Home");
    ContantsScript::isParentOnScreen = false;
    ContantsScript::isParentalShown = false;
}
