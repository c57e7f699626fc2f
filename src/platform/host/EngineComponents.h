#pragma once

namespace eng {
// Makes the engine's own components known to scene files.
void RegisterEngineComponents();
}  // namespace eng
