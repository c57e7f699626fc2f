/*
 * Enters the component types of the menu scenes in the shared component registry: the title and
 * selection scenes' own components, the mode buttons, the back key handling and the start-up step.
 */
#include "menus/MenuComponents.h"

#include "menus/AlphabetsScript.h"
#include "menus/BackButtonScript.h"
#include "menus/ChallengeScript.h"
#include "menus/EasyScript.h"
#include "menus/EndlessScript.h"
#include "menus/ExitApp.h"
#include "menus/HighScript.h"
#include "menus/MediumScript.h"
#include "menus/PlainModeButtons.h"
#include "menus/SelectionMenuScript.h"
#include "menus/StartScript.h"
#include "menus/StartupScript.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Flags.h"

void RegisterMenuComponents() {
    auto& r = eng::ComponentRegistry::Get();
    r.Register<StartScript>();
    r.Register<SelectionMenuScript>();
    r.Register<EasyScript>();
    r.Register<MediumScript>();
    r.Register<EndlessScript>();
    r.Register<HighScript>();
    r.Register<ChallengeScript>();
    r.Register<AlphabetsScript>();
    // The six plain mode buttons, TimeModeScript included, all come from PlainModeButtons.h. Each
    // is a separate type so that it can be registered on its own; their base PlainModeButton is
    // not registered.
    r.Register<AbcScript>();
    r.Register<AnimalScript>();
    r.Register<ArcadeScript>();
    r.Register<FruitScript>();
    r.Register<NumberScript>();
    r.Register<TimeModeScript>();
    r.Register<ExitApp>();
    r.Register<BackButtonScript>();
    r.Register<StartupScript>();
}
