#pragma once
#include "platform/runtime/Component.h"

// The close button of the parental gate.
class CloseParental : public eng::Component {
    SKY_COMPONENT(CloseParental)

    static void Describe(eng::TypeBuilder<CloseParental>& t);

    // Pressed: the gate goes, and the screen under it starts again or is replaced, as its request says.
    void closeParentBanner();
};
