#pragma once
#include <nlohmann/json.hpp>

namespace eng {

class Engine;

// The state of a run as one JSON object: frame, time, scenes, flags, preferences, objects and fields.
nlohmann::json DumpState(Engine& engine);

}  // namespace eng
