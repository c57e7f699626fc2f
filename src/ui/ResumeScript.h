#pragma once
#include "platform/runtime/Component.h"

// The resume button of the pause overlay: lets the game run again and the balloons be tapped again.
class ResumeScript : public eng::Component {
    SKY_COMPONENT(ResumeScript)

    static void Describe(eng::TypeBuilder<ResumeScript>&) {}

    // Released: asks the controller for Playing, whatever the state.
    void OnMouseUp() override;
};
