#pragma once

namespace eng {

class Engine;

// Puts in the ad network and the analytics sink that the settings choose:
// "adNetwork": {"kind": "test" | "none", "loadDelay": seconds, "failLoads": bool, ...} and
// "analytics": {"sink": "file" | "none"}. A missing object leaves the feature off and says so once; a value
// of the wrong kind is an error line naming it, and that feature stays off.
void InstallAdServices(Engine& engine);

}  // namespace eng
