/*
 * Calls the registration function of each module, the engine's own components first and the game's
 * after them. The static flag lets the work happen only once in a process; a later call returns at
 * once.
 */
#include "app/Registration.h"

#include "ads/house/CrossPromoComponents.h"
#include "ads/house/HouseAdComponents.h"
#include "ads/network/NetworkAdComponents.h"
#include "core/CoreFlags.h"
#include "game/GameComponents.h"
#include "gate/GateComponents.h"
#include "menus/MenuComponents.h"
#include "platform/host/EngineComponents.h"
#include "ui/UiComponents.h"

void RegisterEverything() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterEngineComponents();
    RegisterCoreFlags();
    RegisterGameComponents();
    RegisterUiComponents();
    RegisterMenuComponents();
    RegisterHouseAdComponents();
    RegisterNetworkAdComponents();
    RegisterCrossPromoComponents();
    RegisterGateComponents();
}
