#include "menus/MenuComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/Flags.h"

void RegisterMenuComponents() {
    auto& r = eng::ComponentRegistry::Get();
    (void)r;
}
