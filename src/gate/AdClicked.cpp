#include "gate/AdClicked.h"

#include "platform/runtime/TypeBuilder.h"

#include "core/ContantsScript.h"
#include "gate/GateScreens.h"
#include "platform/runtime/Log.h"

void AdClicked::Describe(eng::TypeBuilder<AdClicked>&) {}

void AdClicked::OnMouseDown() {
    eng::Debug::Log("Debug");
    if (!ContantsScript::adsList || !ContantsScript::isPictureAdLoaded) return;
    ContantsScript::parentalOrigin = "AdCarousel";
    ContantsScript::isParentOnScreen = true;
    ContantsScript::isParentalShown = true;
    // The tile stands for the first picked entry, whose picture it shows: the gate leads to that app.
    if (!ContantsScript::adsList->empty()) ContantsScript::adUrl = ContantsScript::adsList->front().url;
    GateScreens::OpenGate();
    GateScreens::PauseRunningGame();
    ContantsScript::isPictureAdLoaded = false;
}
