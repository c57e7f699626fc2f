// The game's own sections are read through the settings room's reader like the engine's: each feature says
// in its own line which setting is wrong, and a feature whose setting is missing or wrong stays off.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ads/network/AdUnits.h"
#include "core/SettingText.h"
#include "platform/runtime/Engine.h"
#include "support/EngineTest.h"

using nlohmann::json;

class GameSettingsTest : public EngineTest {};

TEST_F(GameSettingsTest, AWrongSettingIsALineNamingItAndItsFeatureStaysOff) {
    struct Case {
        const char* what;
        json settings;
        std::function<std::string()> read;  // what the feature gets
        std::string got;
        const char* line;  // the one line said, or none
    } cases[] = {
        {"a link",
         {{"links", {{"appA", "https://a.example.com"}}}},
         [] { return SettingText("links", "appA").value_or("off"); },
         "https://a.example.com",
         nullptr},
        {"links no object",
         {{"links", "x"}},
         [] { return SettingText("links", "appA").value_or("off"); },
         "off",
         "error: setting links should be an object, not \"x\""},
        {"a link no text",
         {{"links", {{"appB", 5}}}},
         [] { return SettingText("links", "appB").value_or("off"); },
         "off",
         "error: setting links.appB should be a text, not 5"},
        {"a unit", {{"adNetwork", {{"bannerUnit", "pub-1/2"}}}}, [] { return AdUnits::Banner(); }, "pub-1/2", nullptr},
        {"a unit no text",
         {{"adNetwork", {{"bannerUnit", 5}}}},
         [] { return AdUnits::Banner(); },
         "",
         "info: settings: \"adNetwork.bannerUnit\" is not an ad-unit identifier"},
        {"an empty unit",
         {{"adNetwork", {{"interstitialUnit", ""}}}},
         [] { return AdUnits::Interstitial(); },
         "",
         "info: settings: \"adNetwork.interstitialUnit\" is not an ad-unit identifier"},
        {"no network at all", {{"adNetwork", "x"}}, [] { return AdUnits::Banner(); }, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine().SetSettings(c.settings);
        logs.clear();
        EXPECT_EQ(c.read(), c.got);
        if (c.line) {
            EXPECT_EQ(logs, std::vector<std::string>{c.line});
        } else {
            EXPECT_TRUE(logs.empty()) << logs.front();
        }
    }
}
