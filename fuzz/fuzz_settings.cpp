// The settings file: any bytes are settings or an error line, and the engine's consumers of settings (the
// ad services, the ad units, the typed reads) take any settings object without an abort.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "ads/network/AdUnits.h"
#include "app/Registration.h"
#include "core/SettingText.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/host/AdServices.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and kept for the whole process, so the settings and ad services one
    // input installs are still there when the next arrives.
    static eng::Engine* engine = [] {
        fuzz::QuietLog();
        RegisterEverything();
        eng::EngineOptions o;
        o.dataDir = fuzz::Scratch();
        o.backend = std::make_unique<eng::HeadlessBackend>(540, 960, false);
        return new eng::Engine(std::move(o));
    }();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Text that is refused ends the run here, before the engine is touched.
    auto settings = eng::SettingsFile::Parse(text, "fuzz.json");
    if (!settings) return 0;
    // Each key is tried in each section through each typed read, whatever type the value has: 6
    // sections by 10 keys gives 60 pairs, five reads apiece.
    for (const char* section : {"houseAds", "crossPromo", "links", "adNetwork", "analytics", "http"})
        for (const char* key : {"baseUrl", "appId", "listUrl", "appA", "kind", "bannerUnit", "sink", "caFile",
                                "loadDelay", "failLoads"}) {
            (void)eng::SettingsFile::Text(*settings, section, key);
            (void)eng::SettingsFile::Integer(*settings, section, key);
            (void)eng::SettingsFile::Flag(*settings, section, key);
            (void)eng::SettingsFile::ReadNumber(*settings, section, key);
            (void)SettingText(section, key);
        }
    (void)eng::SettingsFile::ReadFlag(*settings, "voice");
    // The settings must go in first: InstallAdServices is handed only the engine, and the ad units
    // below take no argument at all, so neither is given this input directly.
    engine->SetSettings(*settings);
    eng::InstallAdServices(*engine);
    (void)AdUnits::Banner();
    (void)AdUnits::Interstitial();
    return 0;
}
