/*
 * Adds the UI component types to the engine's component registry, one Register call per type. A
 * new component needs both its header included above the function and a call in the list, since
 * scene files can only use the types registered.
 */
#include "ui/UiComponents.h"

#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Flags.h"
#include "ui/AdjustPosition.h"
#include "ui/AnchorScript.h"
#include "ui/CloudDrift.h"
#include "ui/CoverScreen.h"
#include "ui/FadeInOutObject.h"
#include "ui/GameOverScript.h"
#include "ui/HomeScript.h"
#include "ui/LaunchAgainScript.h"
#include "ui/LivesDisplayScript.h"
#include "ui/MusicButtonScript.h"
#include "ui/PauseButtonScript.h"
#include "ui/PointScript.h"
#include "ui/PopScript.h"
#include "ui/PoppingScript.h"
#include "ui/ResumeScript.h"
#include "ui/ScoreDisplayScript.h"
#include "ui/ZombieAnimator.h"

void RegisterUiComponents() {
    auto& r = eng::ComponentRegistry::Get();
    (void)r;
    // Register takes the class as a template argument, not a name string, so renaming a component
    // class means changing its line here too.
    r.Register<PauseButtonScript>();
    r.Register<ResumeScript>();
    r.Register<HomeScript>();
    r.Register<LaunchAgainScript>();
    r.Register<MusicButtonScript>();
    r.Register<AnchorScript>();
    r.Register<AdjustPosition>();
    r.Register<ScoreDisplayScript>();
    r.Register<LivesDisplayScript>();
    r.Register<GameOverScript>();
    r.Register<PointScript>();
    r.Register<PopScript>();
    r.Register<PoppingScript>();
    r.Register<FadeInOutObject>();
    r.Register<ZombieAnimator>();
    r.Register<CloudDrift>();
    r.Register<CoverScreen>();
}
