#include "gate/AdClicked.h"

#include "core/ContantsScript.h"
#include "gate/GateScreens.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"

void AdClicked::Describe(eng::TypeBuilder<AdClicked>&) {}

void AdClicked::OnMouseDown() {
    // A shut gate says so in one line of its own: no "Debug" before it.
    if (GateScreens::ShutFor() > 0) {
        GateScreens::OpenGate(GateRequest::FromCarousel(std::nullopt));
        return;
    }
    eng::Debug::Log("Debug");
    if (!ContantsScript::adsList || !ContantsScript::isPictureAdLoaded) return;
    // The tile stands for the first picked entry, whose picture it shows: the gate leads to that app.
    std::optional<std::string> link;
    if (!ContantsScript::adsList->empty()) link = ContantsScript::adsList->front().url;
    GateScreens::OpenGate(GateRequest::FromCarousel(link));
    ContantsScript::isPictureAdLoaded = false;
}

void AdClicked::Update() {
    GateScreens::MarkShut(GetGameObject(), padlock_);
}
