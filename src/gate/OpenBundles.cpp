/*
 * Takes the link from the settings by the object's tag and hands it to the gate.
 */
#include "gate/OpenBundles.h"

#include "core/SettingText.h"
#include "gate/GateScreens.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/TypeBuilder.h"

void OpenBundles::Describe(eng::TypeBuilder<OpenBundles>&) {}

void OpenBundles::OnMouseDown() {
    auto link = SettingText("links", GetGameObject().tag == "Ad1" ? "bundlesShort" : "bundlesPage");
    if (!link) return;  // no link set: the button leads nowhere
    // True asks for the pause; AppAd passes false here.
    GateScreens::OpenGate(GateRequest::ToLink(link, true));
}

void OpenBundles::Update() {
    GateScreens::MarkShut(GetGameObject(), padlock_);
}
