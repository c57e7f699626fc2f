/*
 * Reaches the house-ad store through the engine, so callers need one running.
 */
#include "ads/house/HouseAdStore.h"

#include "platform/runtime/Engine.h"

HouseAdStore& HouseAdStore::Get() {
    return eng::Engine::Instance().Keep<HouseAdStore>();
}
