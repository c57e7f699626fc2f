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
    // A single line must both be an error and hold the text, so the two cannot come from different
    // lines. The search covers everything logged so far, so callers clear logs first to tie the
    // line to one case.
    bool ErrorNaming(const std::string& what) const {
        for (auto& l : logs)
            if (l.rfind("error: ", 0) == 0 && l.find(what) != std::string::npos) return true;
        return false;
    }
};

TEST_F(SettingsTest, AFileThatIsNotAnObjectOfSectionsIsNoSettings) {
    // Each refusal must name the file and also its cause. The nested case is balanced JSON and an
    // array as well, so asking for "nested deeper than" shows that its depth stopped it, not the
    // kind of its outermost value.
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
    // The value of "big" is 2^64 - 1, more than a signed 64-bit integer can hold, so Integer gives
    // no value for it although it is a whole number.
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
        // The read waits in a lambda so that it runs after logs.clear() in the loop; done while
        // the table is built, its error line would be wiped before the check.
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

// The reader says what it found and logs nothing: each feature words the house rule for itself. A value of
// another kind, or in a section that is no object, is held for the line that shows it.
TEST_F(SettingsTest, AReadingSaysWhatItFoundWithoutALine) {
    using eng::SettingsFile::Found;
    // The object is const, and nlohmann's const operator[] adds no key and needs one that exists,
    // as s["houseAds"] in the table does.
    const auto s = nlohmann::json::parse(R"({
        "houseAds": {"baseUrl": "http://a", "appId": 7, "delay": 2.5, "count": 3, "on": true, "big": 18446744073709551615},
        "links": "not an object",
        "voice": "yes"})");
    struct Case {
        const char* what;
        Found found;
        Found expected;
        const nlohmann::json* held;
        // A JSON null marks the cases where held must be a null pointer, so this table cannot
        // describe a setting whose own value is null.
        nlohmann::json expectedHeld;  // null: nothing held
    };
    auto text = [&](const char* sec, const char* key) { return eng::SettingsFile::ReadText(s, sec, key); };
    // Asking for a key inside "links" gives sectionNotObject, while asking for "links" itself as a
    // section, in sec2 below, gives wrongKind; both hold the same text.
    auto t1 = text("houseAds", "baseUrl"), t2 = text("houseAds", "appId"), t3 = text("houseAds", "none"),
         t4 = text("nothing", "at all"), t5 = text("links", "appA");
    auto n = eng::SettingsFile::ReadNumber(s, "houseAds", "delay");
    auto i1 = eng::SettingsFile::ReadInteger(s, "houseAds", "count"),
         i2 = eng::SettingsFile::ReadInteger(s, "houseAds", "big");
    // With two arguments the flag is looked up at the top level, with three inside a section.
    auto f1 = eng::SettingsFile::ReadFlag(s, "houseAds", "on"), f2 = eng::SettingsFile::ReadFlag(s, "voice"),
         f3 = eng::SettingsFile::ReadFlag(s, "absent");
    auto sec1 = eng::SettingsFile::ReadSection(s, "houseAds"), sec2 = eng::SettingsFile::ReadSection(s, "links");
    logs.clear();
    Case cases[] = {
        {"a text", t1.found, Found::value, t1.held, "http://a"},
        {"a number asked as text", t2.found, Found::wrongKind, t2.held, 7},
        {"a missing key", t3.found, Found::missing, t3.held, nullptr},
        {"a missing section", t4.found, Found::missing, t4.held, nullptr},
        {"a section that is no object", t5.found, Found::sectionNotObject, t5.held, "not an object"},
        {"a number", n.found, Found::value, n.held, 2.5},
        {"a whole number", i1.found, Found::value, i1.held, 3},
        {"a whole number too big to hold", i2.found, Found::wrongKind, i2.held, 18446744073709551615ull},
        {"a flag", f1.found, Found::value, f1.held, true},
        {"a top-level text asked as flag", f2.found, Found::wrongKind, f2.held, "yes"},
        {"a missing top-level flag", f3.found, Found::missing, f3.held, nullptr},
        {"a section", sec1.found, Found::value, sec1.held, s["houseAds"]},
        {"a section that is a text", sec2.found, Found::wrongKind, sec2.held, "not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.found, c.expected);
        if (c.expectedHeld.is_null())
            EXPECT_EQ(c.held, nullptr);
        else {
            ASSERT_NE(c.held, nullptr);
            EXPECT_EQ(*c.held, c.expectedHeld);
        }
    }
    EXPECT_EQ(t1.value, "http://a");
    EXPECT_EQ(n.value, 2.5);
    EXPECT_EQ(i1.value, 3);
    EXPECT_EQ(f1.value, true);
    // What was met but cannot be used is kept in held for the message and never offered as value,
    // so a caller can test value alone.
    EXPECT_FALSE(t2.value || t5.value || i2.value || f2.value);
    EXPECT_TRUE(logs.empty());

    // The house rule in a reader's words: missing is said once, however often it is read; the wrong kind every time.
    for (int k = 0; k < 2; ++k) {
        // Or takes the words for a missing setting first and those for a wrong kind second. It
        // logs the first as info and the second as an error, and gives no value in either case; a
        // value that was found comes back without a line.
        EXPECT_FALSE(t3.Or("setting houseAds.none is not set", "setting houseAds.none is not a text"));
        EXPECT_FALSE(t2.Or("setting houseAds.appId is not set", "setting houseAds.appId is not a text"));
        EXPECT_EQ(t1.Or("unused", "unused"), "http://a");
    }
    EXPECT_EQ(CountLogged("info: setting houseAds.none is not set"), 1);
    EXPECT_EQ(CountLogged("error: setting houseAds.appId is not a text"), 2);
    // Over the two passes t3 adds one info line, its repeat being silent, and t2 adds two error
    // lines, which makes 3; t1 adds none.
    EXPECT_EQ(logs.size(), 3u);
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
    // Objects merge key by key, nested ones too: "extra" keeps a as 1 and takes b as 3. A value
    // that is not an object replaces the whole of what was there, as "links" shows, and a null
    // takes the key out, so "analytics" is gone. Keys found only in the file, such as "http", are
    // added. The order of the arguments matters: the second one wins.
    EXPECT_EQ(eng::SettingsFile::Over(shipped, file), nlohmann::json::parse(R"({
        "houseAds": {"baseUrl": "http://127.0.0.1:8765", "appId": "skypop"},
        "adNetwork": {"kind": "test", "bannerUnit": "b", "extra": {"a": 1, "b": 3}},
        "links": "not an object",
        "voice": false,
        "http": {"caFile": "ca.pem"}})"));
    // An empty object names no key, so nothing is replaced or taken out.
    EXPECT_EQ(eng::SettingsFile::Over(shipped, nlohmann::json::object()), shipped);
}
