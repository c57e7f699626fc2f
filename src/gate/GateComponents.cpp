/*
 * Makes the gate's components known to the registry, and its lock state to the flags.
 */
#include "gate/GateComponents.h"

#include "gate/AdClicked.h"
#include "gate/AppAd.h"
#include "gate/CloseParental.h"
#include "gate/GateScreens.h"
#include "gate/OpenBundles.h"
#include "gate/ParentalLock.h"
#include "gate/checkCorrectAns.h"
#include "platform/runtime/ComponentRegistry.h"

void RegisterGateComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<ParentalLock>();
    r.Register<checkCorrectAns>();
    r.Register<CloseParental>();
    r.Register<AdClicked>();
    r.Register<AppAd>();
    r.Register<OpenBundles>();
    // The lock state belongs to no component, so registering the types above does not cover it.
    GateScreens::RegisterFlags();
}
