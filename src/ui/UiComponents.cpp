#include "ui/UiComponents.h"

#include "platform/ComponentRegistry.h"
#include "platform/Flags.h"

void RegisterUiComponents() {
    auto& r = eng::ComponentRegistry::Get();
    (void)r;
}
