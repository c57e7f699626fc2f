#pragma once

namespace eng {

class Backend;
class AssetStore;
class AudioSystem;
class VoiceChannel;
class Preferences;
class Renderer2D;
class HttpClient;
class AdNetwork;
class Analytics;

// The devices the engine hands out, owned by the host; plain pointers so that runtime needs no complete type.
struct EngineDevices {
    Backend* backend = nullptr;
    AssetStore* assets = nullptr;
    AudioSystem* audio = nullptr;
    VoiceChannel* voice = nullptr;
    Preferences* prefs = nullptr;
    Renderer2D* renderer2d = nullptr;
    HttpClient* http = nullptr;
    AdNetwork* adNetwork = nullptr;
    Analytics* analytics = nullptr;
};

}  // namespace eng
