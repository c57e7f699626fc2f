/*
 * Judges one answer button by its own mark: a marked button only logs, while an unmarked one also
 * raises the shared isParentalShown flag.
 */
#include "gate/checkCorrectAns.h"

#include "core/ContantsScript.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"

void checkCorrectAns::Describe(eng::TypeBuilder<checkCorrectAns>& t) {
    t.State("isCorrectAns", &checkCorrectAns::isCorrectAns)
        .Operation("CheckCorrectAns", &checkCorrectAns::CheckCorrectAns);
}

void checkCorrectAns::CheckCorrectAns() {
    eng::Debug::Log("CHECKING ANS ANS");
    // A right answer changes no state here.
    if (isCorrectAns) {
        eng::Debug::Log("CORRECT ANS");
        return;
    }
    eng::Debug::Log("WRONG ANS");
    ContantsScript::isParentalShown = true;
}
