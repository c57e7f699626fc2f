/*
 * Asks the engine's ad network to initialise when the component starts.
 */
#include "ads/network/initializeGoogleAds.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/AdNetwork.h"

void initializeGoogleAds::Start() {
    eng::Engine::Instance().GetAdNetwork().Initialize();
}
