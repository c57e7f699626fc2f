/*
 * Runs the real game on a script through GameRun, then compares the JSON dumps and the analytics
 * log it leaves with what the ads and screen views should have produced. Object and Component pick
 * an object by name and its fields by component type, and both answer null on a miss, so lookups
 * can be chained and a null check shows that something is absent. Lines reads the analytics log,
 * one JSON value to a line. The exit code is asserted first, since the dumps mean nothing after a
 * failed run.
 */
#include "GameRun.h"

using namespace e2e;

namespace {

// The first object of that name in a dump, or null.
json Object(const json& dump, const std::string& name) {
    // Inactive objects are found too, so a null result means the object does not exist, and
    // whether it is active needs a check of its own.
    for (auto& o : dump["objects"])
        if (o["name"] == name) return o;
    return json();
}

// A null object passes straight through, so a missing object shows up as a field that does not
// match.
json Component(const json& object, const std::string& type) {
    if (object.is_null()) return json();
    for (auto& c : object["components"])
        if (c["type"] == type) return c["fields"];
    return json();
}

// A file that cannot be opened gives an empty list, while a line that is not JSON makes the parse
// throw and so fails the test.
std::vector<json> Lines(const fs::path& path) {
    std::vector<json> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

}  // namespace

TEST(NetworkAdsTest, TheShippedGameShowsTheTestAdsAndLogsOneScreenViewPerScreen) {
    GameRun run("network-ads.txt");
    ASSERT_EQ(run.exitCode, 0) << run.log;

    json home = run.Dump("01-home.json");
    EXPECT_EQ(home["activeScene"], "Home");
    json banner = Object(home, "Banner");
    ASSERT_FALSE(banner.is_null()) << "the test banner";
    EXPECT_TRUE(banner["active"].get<bool>());
    EXPECT_EQ(Object(home, "TestAdBanner")["scene"], "DontDestroyOnLoad");
    EXPECT_EQ(Component(banner, "UIRect")["size"], json::array({320, 50}));
    // JSON numbers compare by value, so the 0 here also matches a dumped 0.0.
    EXPECT_EQ(Component(banner, "UIRect")["anchor"], json::array({0.5, 0}));
    EXPECT_EQ(Component(Object(home, "BannerFill"), "UIText")["text"], "Test ad");
    EXPECT_TRUE(Object(home, "TestInterstitial").is_null()) << "the title scene asks for no interstitial";
    EXPECT_EQ(Object(home, "Network Ads")["scene"], "DontDestroyOnLoad");

    json level = run.Dump("02-level-interstitial.json");
    EXPECT_EQ(level["activeScene"], "Level");
    ASSERT_FALSE(Object(level, "TestInterstitial").is_null());
    EXPECT_EQ(Component(Object(level, "Headline"), "UIText")["text"], "Test ad");
    EXPECT_EQ(Component(Object(level, "TestAdMark"), "UIText")["text"], "Ad");
    EXPECT_TRUE(Object(level, "CloseButton")["active"].get<bool>());
    EXPECT_TRUE(Object(run.Dump("03-level-closed.json"), "TestInterstitial").is_null());

    json main = run.Dump("04-main.json");
    EXPECT_EQ(main["activeScene"], "Main");
    EXPECT_TRUE(Object(main, "TestAdBanner").is_null()) << "no banner over the game";
    json held = run.Dump("05-main-how-to-play.json");
    EXPECT_EQ(held["timeScale"], 0);
    EXPECT_TRUE(Object(held, "TestInterstitial").is_null()) << "time scale 0 holds the routine";

    json covered = run.Dump("06-main-interstitial.json"), still = run.Dump("07-main-still.json");
    ASSERT_FALSE(Object(covered, "TestInterstitial").is_null());
    // The clock stands still although the time scale is 1 and the state is Playing, so the
    // interstitial's hold is not the one that the how-to-play card uses.
    EXPECT_EQ(covered["time"], still["time"]) << "no game time under the interstitial";
    EXPECT_EQ(still["timeScale"], 1);
    EXPECT_EQ(Flag(still, "BalloonSpawner.currentState"), "Playing");
    for (auto& o : covered["objects"])
        if (o["tag"] == "balloon") {
            // A balloon that is gone from the later dump gives null here and fails as well.
            EXPECT_EQ(Object(still, o["name"])["position"], o["position"]);
        }
    json closed = run.Dump("08-main-closed.json");
    EXPECT_TRUE(Object(closed, "TestInterstitial").is_null());
    EXPECT_EQ(closed["timeScale"], 1);
    EXPECT_EQ(Flag(closed, "BalloonSpawner.currentState"), "Playing");
    EXPECT_GT(run.Dump("09-main-logged.json")["time"].get<double>(), closed["time"].get<double>());

    std::vector<json> events = Lines(run.Dir() / "data" / "analytics.jsonl");
    std::vector<json> expected;
    // The whole lists are compared, so an extra, missing or reordered event fails.
    for (const char* screen : {"Home", "Level", "Main"})
        expected.push_back({{"event", "screen_view"}, {"params", {{"screen_name", screen}}}});
    EXPECT_EQ(events, expected);
    // Each search starts one character past the last match, or it would find the same line for
    // ever. The log must hold as many of these lines as the file holds events.
    EXPECT_EQ(static_cast<int>(events.size()), [&] {
        int n = 0;
        for (size_t at = run.log.find("info: LOGGING SCREEN EVENT-------"); at != std::string::npos;
             at = run.log.find("info: LOGGING SCREEN EVENT-------", at + 1))
            ++n;
        return n;
    }());
}

// A settings file that names the house ads alone, as the README's sample-service one-liner writes it, goes
// over the shipped settings: the network's banner and the screen views stay on.
TEST(NetworkAdsTest, ASettingsFileWithTheHouseAdsAloneLeavesTheShippedAdNetworkAndAnalyticsOn) {
    // The process id keeps test processes that run at the same time off each other's files.
    fs::path settings = fs::temp_directory_path() / ("skypop-house-ads-only-" + std::to_string(::getpid()) + ".json");
    // The cross-promotion list is taken out too: its shipped address is on no machine of this test.
    std::ofstream(settings)
        << R"({"houseAds": {"baseUrl": "http://127.0.0.1:9", "appId": "skypop"}, "crossPromo": null})";
    fs::path script = fs::temp_directory_path() / ("skypop-house-ads-only-" + std::to_string(::getpid()) + ".txt");
    // The unnamed stream closes at the end of the statement, so the script is on disk before the
    // game starts.
    std::ofstream(script) << "wait 11\ndump home.json\n";
    GameRun run(script.string(), "--settings '" + settings.string() + "'");
    // Removed ahead of the assertion, which would leave the test early and the files behind.
    fs::remove(settings);
    fs::remove(script);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    json home = run.Dump("home.json");
    EXPECT_EQ(home["activeScene"], "Home");
    EXPECT_FALSE(Object(home, "Banner").is_null()) << "the shipped test network's banner";
    EXPECT_EQ(Lines(run.Dir() / "data" / "analytics.jsonl"),
              std::vector<json>{json({{"event", "screen_view"}, {"params", {{"screen_name", "Home"}}}})});
}
