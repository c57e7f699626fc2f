#include "game/GameComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/Flags.h"

void RegisterGameComponents() {
    auto& r = eng::ComponentRegistry::Get();
    (void)r;
}
