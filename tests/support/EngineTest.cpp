/*
 * Registers the game's components first, then lets the platform fixture set itself up.
 */
#include "support/EngineTest.h"

#include "app/Registration.h"

void EngineTest::SetUp() {
    RegisterEverything();
    PlatformTest::SetUp();
}
