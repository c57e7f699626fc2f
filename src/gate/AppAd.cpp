#include "gate/AppAd.h"

#include "core/SettingText.h"
#include "gate/GateScreens.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/TypeBuilder.h"

void AppAd::Describe(eng::TypeBuilder<AppAd>&) {}

void AppAd::OnMouseDown() {
    auto link = SettingText("links", GetGameObject().tag == "Ad1" ? "appA" : "appB");
    if (!link) return;  // no link set: the ad leads nowhere, and a gate in front of nothing would only puzzle
    GateScreens::OpenGate(GateRequest::ToLink(link, false));
}

void AppAd::Update() {
    GateScreens::MarkShut(GetGameObject(), padlock_);
}
