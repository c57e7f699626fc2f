#pragma once
#include "platform/runtime/Flags.h"
#include "platform/support/PlatformTest.h"

// The engine fixture for the game's tests: every component of the game registered, and with it every
// process-wide flag of the game, put back to its start value around each test.
class EngineTest : public PlatformTest {
protected:
    void SetUp() override;
};
