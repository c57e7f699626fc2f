#pragma once
#include "platform/runtime/Component.h"

// One on each answer button of the parental gate.
class checkCorrectAns : public eng::Component {
    SKY_COMPONENT(checkCorrectAns)
    // -- state --
    bool isCorrectAns = false;  // the gate marks the button that shows the sum; nothing clears the mark

    static void Describe(eng::TypeBuilder<checkCorrectAns>& t);

    // The button's own check: a wrong one asks the gate for a new question and keeps it open.
    void CheckCorrectAns();
};
