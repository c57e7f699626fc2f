/*
 * Adds TaviAppsThumbAd to the component registry, apart from the other house-ad components.
 */
#include "ads/house/CrossPromoComponents.h"

#include "ads/house/TaviAppsThumbAd.h"
#include "platform/runtime/ComponentRegistry.h"

void RegisterCrossPromoComponents() {
    eng::ComponentRegistry::Get().Register<TaviAppsThumbAd>();
}
