/*
 * Closes the gate its button belongs to, then lets that gate's request choose the screen that
 * follows.
 */
#include "gate/CloseParental.h"

#include "core/ContantsScript.h"
#include "gate/GateScreens.h"
#include "gate/ParentalLock.h"
#include "platform/runtime/TypeBuilder.h"

void CloseParental::Describe(eng::TypeBuilder<CloseParental>& t) {
    t.Operation("closeParentBanner", &CloseParental::closeParentBanner);
}

void CloseParental::closeParentBanner() {
    // Where this button's own gate was opened from decides where closing it leads.
    const ParentalLock* gate = ParentalLock::Of(GetGameObject());
    // Copied before the canvas is destroyed, since the gate that holds the request may go with it.
    const GateRequest request = gate ? gate->Request() : GateScreens::Shown();
    GateScreens::DestroyNearestCanvas(GetGameObject());
    GateScreens::GoBack(request);
    ContantsScript::isParentOnScreen = false;
    ContantsScript::isParentalShown = false;
}
