#pragma once
#include "platform/runtime/Component.h"
#include "platform/runtime/EnumNames.h"

// State of the running game; outside a game, Paused also means that an overlay holds the screen.
enum class GameStates : int { Playing = 0, Paused = 1, Over = 2 };
SKY_ENUM_NAMES(GameStates, "Playing", "Paused", "Over")
