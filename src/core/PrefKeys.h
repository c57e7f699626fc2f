#pragma once

// Keys of the persistent preferences, with their defaults.
namespace PrefKeys {
inline constexpr const char* MaxScore = "MaxScore";                    // int, 0: best score
inline constexpr const char* MusicState = "MusicState";                // int, 0: 0 music on, 1 off
inline constexpr const char* LastCheckTime = "TaviAds.LastCheckTime";  // text, "": last catalogue download
inline constexpr const char* MsLoad = "msLoad";                        // int: 1 when the app quit from a menu or game
}  // namespace PrefKeys
