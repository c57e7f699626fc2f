// The settings file comes from outside the code: a bad file or value is an error line, never an abort.
#include <gtest/gtest.h>

#include <functional>

#include "platform/runtime/Log.h"
#include "platform/services/Settings.h"
#include "platform/support/PlatformTest.h"

using eng::SettingsFile::Flag;
using eng::SettingsFile::Integer;
using eng::SettingsFile::Text;

class SettingsTest : public PlatformTest {
protected:
    bool ErrorNaming(const std::string& what) const {
        for (auto& l : logs)
            if (l.rfind("error: ", 0) == 0 && l.find(what) != std::string::npos) return true;
        return false;
    }
};

TEST_F(SettingsTest, AFileThatIsNotAnObjectOfSectionsIsNoSettings) {
    struct Case {
        const char* name;
        std::string text;
        const char* place;  // part of the error line
    } cases[] = {
        {"empty", "", "s.json"},
        {"cut short", "{\"houseAds\": {\"baseUrl\": \"http://", "line 1"},
        {"not UTF-8", "{\"a\": \"\xff\"}", "s.json"},
        {"an array", "[1]", "array"},
        {"a number too big to hold", "{\"a\": 3E33333}", "number overflow"},
        {"deeply nested", std::string(100000, '[') + std::string(100000, ']'), "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        EXPECT_FALSE(eng::SettingsFile::Parse(c.text, "s.json").has_value());
        EXPECT_TRUE(ErrorNaming("s.json")) << (logs.empty() ? "" : logs[0]);
        EXPECT_TRUE(ErrorNaming(c.place)) << (logs.empty() ? "" : logs[0]);
    }
    logs.clear();
    EXPECT_FALSE(eng::SettingsFile::Load(dataDir + "/none.json").has_value());
    EXPECT_TRUE(ErrorNaming("none.json"));
}

TEST_F(SettingsTest, AValueOfTheWrongKindIsAnErrorNamingItsKeyAndNoValue) {
    auto s = eng::SettingsFile::Parse(R"({
        "houseAds": {"baseUrl": 7, "appId": "a1", "retries": 3, "big": 18446744073709551615, "on": "yes"},
        "links": "not an object",
        "http": {"caFile": null}})",
                                      "s.json");
    ASSERT_TRUE(s.has_value());
    logs.clear();
    EXPECT_EQ(Text(*s, "houseAds", "appId"), "a1");
    EXPECT_EQ(Integer(*s, "houseAds", "retries"), 3);
    EXPECT_EQ(Text(*s, "houseAds", "missing"), std::nullopt);
    EXPECT_EQ(Text(*s, "nothing", "at all"), std::nullopt);
    EXPECT_TRUE(logs.empty()) << "missing keys are not errors";
    struct Case {
        std::function<bool()> unset;
        const char* named;
    } cases[] = {
        {[&] { return !Text(*s, "houseAds", "baseUrl"); }, "houseAds.baseUrl"},
        {[&] { return !Integer(*s, "houseAds", "appId"); }, "houseAds.appId"},
        {[&] { return !Integer(*s, "houseAds", "big"); }, "houseAds.big"},
        {[&] { return !Flag(*s, "houseAds", "on"); }, "houseAds.on"},
        {[&] { return !Text(*s, "links", "appA"); }, "\"links\""},
        {[&] { return !Text(*s, "http", "caFile"); }, "http.caFile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        logs.clear();
        EXPECT_TRUE(c.unset());
        EXPECT_TRUE(ErrorNaming(c.named)) << (logs.empty() ? "" : logs[0]);
    }
}

// A settings file adds to the shipped settings: what it does not name stays as shipped.
TEST_F(SettingsTest, AFileGoesOverTheShippedSettingsObjectByObject) {
    const auto shipped = nlohmann::json::parse(R"({
        "houseAds": {"baseUrl": "http://ads.example.com", "appId": "skypop"},
        "adNetwork": {"kind": "test", "bannerUnit": "b", "extra": {"a": 1, "b": 2}},
        "analytics": {"sink": "file"},
        "links": {"appA": "https://a.example.com"},
        "voice": true})");
    const auto file = nlohmann::json::parse(R"({
        "houseAds": {"baseUrl": "http://127.0.0.1:8765"},
        "adNetwork": {"extra": {"b": 3}},
        "analytics": null,
        "links": "not an object",
        "voice": false,
        "http": {"caFile": "ca.pem"}})");
    EXPECT_EQ(eng::SettingsFile::Over(shipped, file), nlohmann::json::parse(R"({
        "houseAds": {"baseUrl": "http://127.0.0.1:8765", "appId": "skypop"},
        "adNetwork": {"kind": "test", "bannerUnit": "b", "extra": {"a": 1, "b": 3}},
        "links": "not an object",
        "voice": false,
        "http": {"caFile": "ca.pem"}})"));
    EXPECT_EQ(eng::SettingsFile::Over(shipped, nlohmann::json::object()), shipped);
}
