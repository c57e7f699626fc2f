// Scripted headless runs of the real game against the running sample ad service.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "AdService.h"
#include "CatalogueArchive.h"
#include "HouseAdsFixture.h"
#include "support/HostilePictures.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct GameRun {
    int exitCode = -1;
    std::string log, out;
};

// One run of the game in the folder, with its own settings and script; the data folder is folder/data.
GameRun RunGame(const TempDir& folder, const std::string& settings, const std::string& script,
                const std::string& now = "2026-03-01T09:00:00") {
    WriteText(folder / "settings.json", settings);
    WriteText(folder / "script.txt", script);
    std::string cmd = "cd '" + folder.Path() +
                      "' && SKYPOP_ASSETS='" SKYPOP_ASSET_DIR "' '" SKYPOP_BINARY
                      "' --headless --seed 3 --data-dir data --settings settings.json --script script.txt --now " +
                      now + " > out.log 2> err.log";
    int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(folder / "err.log"), ReadText(folder / "out.log")};
}

json Dump(const TempDir& folder, const std::string& name) {
    std::string text = ReadText(folder / name);
    return text.empty() ? json::object() : json::parse(text);
}

json Component(const json& dump, const std::string& object, const std::string& type) {
    for (auto& o : dump.value("objects", json::array()))
        if (o["name"] == object)
            for (auto& c : o["components"])
                if (c["type"] == type) return c["fields"];
    return json();
}

int Count(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = 0; (at = text.find(line, at)) != std::string::npos; at += line.size()) ++n;
    return n;
}

std::string Settings(const std::string& url, const std::string& caFile = "") {
    // Over the shipped settings: the house ads alone, with no network ads, analytics or cross-promotion list.
    json s = {{"houseAds", {{"baseUrl", url}, {"appId", "skypop"}}},
              {"http", {{"caFile", caFile}}},
              {"adNetwork", nullptr},
              {"analytics", nullptr},
              {"crossPromo", nullptr}};
    return s.dump();
}

// "Startup" hands over to "Home", which asks for the catalogue; then frames until it is in, however busy this
// machine is (a fixed count of headless frames passes before a loopback answer can come).
const char* const kFirstRun = R"(frames 3
wait-web 20000
dump home.json
screenshot home.png
tap-object HouseAd
frames 2
dump dialog.json
screenshot confirm.png
wait 0.6
tap-object DownloadButton
frames 2
dump gate.json
tap-object Close
frames 2
dump closed.json
)";

void ExpectTheWholeFlow(const TempDir& run, const GameRun& r) {
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(Count(r.log, "info: Will check again for ad updates in 24 hours"), 1) << r.log;
    EXPECT_EQ(r.out.substr(0, 9), "Ads.json\n");
    json home = Dump(run, "home.json");
    EXPECT_EQ(home["activeScene"], "Home");
    EXPECT_EQ(Component(home, "HouseAd", "SpriteRenderer")["sprite"], "thumb-snail-farm.png");
    json dialog = Dump(run, "dialog.json");
    EXPECT_EQ(dialog["timeScale"], 0);
    EXPECT_EQ(dialog["flags"]["BalloonSpawner.currentState"], "Paused");
    EXPECT_EQ(dialog["loadedScenes"], json::array({"Home", "TaviAdsConfirm"}));
    EXPECT_EQ(Component(dialog, "DialogText", "UIText")["text"], "Are you sure you want to download Snail Farm");
    // The download button leads to the parental gate with the ad's link; its close button lets nothing out.
    json gate = Dump(run, "gate.json");
    EXPECT_EQ(gate["loadedScenes"], json::array({"Home", "ParentalLock"}));
    EXPECT_EQ(gate["flags"]["ContantsScript.adUrl"], "https://apps.example.com/snail-farm");
    EXPECT_EQ(Count(r.log, "info: link: "), 0) << r.log;
    json closed = Dump(run, "closed.json");
    EXPECT_EQ(closed["timeScale"], 1);
    EXPECT_EQ(closed["flags"]["BalloonSpawner.currentState"], "Playing");
    EXPECT_EQ(closed["loadedScenes"], json::array({"Home"}));
    EXPECT_EQ(closed["flags"]["TaviAdsClient.currentThumbAd"], nullptr);
}

}  // namespace

// Home gets the catalogue, shows a thumbnail, a tap opens the dialog, the download button gives the link to
// the parental gate, whose close button brings "Home" back as it was. A second run of the same data folder within 24
// hours asks nothing and shows the stored ads.
TEST(HouseAdRuns, CatalogueThumbnailDialogAndLinkThenNoRequestWithinADay) {
    AdService service({});
    ASSERT_FALSE(service.Url().empty());
    TempDir run;
    ExpectTheWholeFlow(run, RunGame(run, Settings(service.Url()), kFirstRun));
    EXPECT_EQ(service.Requests(), 1);

    GameRun again = RunGame(run, Settings(service.Url()), "frames 2\ndump again.json\n", "2026-03-02T08:59:00");
    ASSERT_EQ(again.exitCode, 0) << again.log;
    EXPECT_EQ(service.Requests(), 1) << "no request within 24 hours";
    EXPECT_EQ(Component(Dump(run, "again.json"), "HouseAd", "SpriteRenderer")["sprite"], "thumb-snail-farm.png");
}

// The same over HTTPS, with a certificate authority made for this test and trusted through the settings.
TEST(HouseAdRuns, TheSameOverHttps) {
    TempDir run;
    TestCertificates certs(run.Path());
    ASSERT_TRUE(certs.ok);
    AdService service({"--tls-cert", certs.certFile, "--tls-key", certs.keyFile});
    ASSERT_EQ(service.Url().rfind("https://", 0), 0u);
    ExpectTheWholeFlow(run, RunGame(run, Settings(service.Url(), certs.caFile), kFirstRun));
}

// The service is gone: no ad, no crash, one line that says so.
TEST(HouseAdRuns, ServiceStoppedMeansNoAdAndOneLogLine) {
    AdService service({});
    std::string url = service.Url();
    service.Stop();
    TempDir run;
    GameRun r = RunGame(run, Settings(url), "frames 600\ndump home.json\ntap 0.24 0.25\nframes 2\ndump after.json\n");
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(Count(r.log, "info: Error while downloading ads = "), 1) << r.log;
    EXPECT_EQ(Component(Dump(run, "home.json"), "HouseAd", "SpriteRenderer")["sprite"], nullptr);
    EXPECT_EQ(Dump(run, "after.json")["loadedScenes"], json::array({"Home"}));
}

namespace {

// The frame bounds are hang bounds (the faults they catch held a frame for seconds to minutes); code run under
// an emulator does the same work several times slower, so they widen there.
#ifdef SKYPOP_TEST_EMULATOR
constexpr double kEmulationSlowdown = 10;
#else
constexpr double kEmulationSlowdown = 1;
#endif

// The longest frame of a run, in milliseconds of real time and of the main thread's processor time, from its
// last line saying so; -1 when none.
struct FrameTimes {
    double wall = -1, cpu = -1;
};
FrameTimes LongestFrame(const std::string& log) {
    const std::string key = "info: longest frame ", cpuKey = "of processor time ";
    size_t at = log.rfind(key);
    if (at == std::string::npos) return {};
    size_t cpuAt = log.find(cpuKey, at);
    return {std::stod(log.substr(at + key.size())),
            cpuAt == std::string::npos ? -1 : std::stod(log.substr(cpuAt + cpuKey.size()))};
}

std::string Entry(const std::string& name, const std::string& image, int w, int h) {
    return json{{"AdvertType", 1},
                {"AppName", name},
                {"AppUrl", "https://apps.example.com/" + name},
                {"Image", "https://ads.example.com/img/" + image},
                {"ImageWidth", w},
                {"ImageHeight", h}}
        .dump();
}

}  // namespace

// The real game against the sample service serving hostile archives as they are: a picture that a guessing
// loader decodes as a giant drawing (row 1), a picture of thousands of scans (row 3), entries that would take the
// preferences (row 4), and a start after a run killed while it unpacked (row 6). Each run plays on, keeps the
// best score, and no frame of it waits: the longest frame stays under 100 ms of the main thread's processor
// time, and under a second of real time. Those bounds are not a speed goal (a frame here takes a few
// milliseconds, even sanitized): what they catch is a frame that decodes or unpacks (seconds to minutes before),
// or one that waits without working (a blocking read). Real time alone would also count the moments a busy
// machine does not run the game at all, which reach 100 ms when every test runs at once.
TEST(HouseAdRuns, HostileArchivesNeitherStopTheGameNorHoldAFrame) {
    TempDir pictures;
    WritePictures(pictures.Path());
    const std::string thumb = ReadText(pictures / "thumb-snail-farm.png");
    std::string error;
    auto good = [&](const std::string& name) {
        return std::vector<std::pair<std::string, std::string>>{
            {"Ads.json", "[" + Entry(name, "thumb-snail-farm.png", 512, 288) + "]"}, {"thumb-snail-farm.png", thumb}};
    };
    struct Case {
        const char* row;
        std::vector<std::pair<std::string, std::string>> served;
        std::vector<std::pair<std::string, std::string>> stored;  // in the data folder before the run
        const char* shown;                                        // the thumbnail's sprite in the dump; null: none
        const char* logged;                                       // part of a line of the log
        bool asks;                                                // the service is asked for the catalogue
    } cases[] = {
        {"1: an SVG behind a JPEG frame header",
         {{"Ads.json", "[" + Entry("Svg", "svg.jpg", 257, 257) + "]"}, {"svg.jpg", SvgBehindJpegHeader()}},
         {},
         nullptr,
         "does not decode as JPEG",
         true},
        {"3: a progressive JPEG of thousands of scans",
         {{"Ads.json", "[" + Entry("Scans", "scans.jpg", 2048, 2048) + "]"}, {"scans.jpg", ManyScanJpeg(2048, 2048)}},
         {},
         nullptr,
         "more than 64 scans",
         true},
        {"4: ./prefs.json and ./prefs.json.tmp/", good("Good"), {}, "thumb-snail-farm.png", "left out", true},
        {"6: a run killed while it unpacked",
         good("Served"),
         {{"Ads.json", "[{\"Adver"}},
         "thumb-snail-farm.png",
         "Ads.zip was not unpacked whole",
         false},
    };
    cases[2].served.insert(cases[2].served.begin(),
                           {{"./prefs.json", R"({"MaxScore": 1})"}, {"./prefs.json.tmp/", ""}});
    cases[3].stored.push_back({"Ads.zip", *BuildArchive(good("Stored"), error)});
    for (auto& c : cases) {
        SCOPED_TRACE(c.row);
        TempDir run;
        WriteText(run / "served.zip", c.row[0] == '4' ? ZipOf(c.served) : *BuildArchive(c.served, error));
        fs::create_directories(run / "data");
        WriteText(run / "data/prefs.json", R"({"MaxScore": 777})");
        for (auto& [name, bytes] : c.stored) WriteText(run / ("data/" + name), bytes);
        AdService service({"--archive", run / "served.zip"});
        GameRun r = RunGame(run, Settings(service.Url()), "frames 3\nwait-web 20000\nframes 30\ndump home.json\n");
        ASSERT_EQ(r.exitCode, 0) << r.log;
        json sprite = Component(Dump(run, "home.json"), "HouseAd", "SpriteRenderer")["sprite"];
        EXPECT_EQ(sprite, c.shown ? json(c.shown) : json()) << r.log;
        EXPECT_NE(r.log.find(c.logged), std::string::npos) << r.log;
        EXPECT_EQ(service.Requests(), c.asks ? 1 : 0);
        json prefs = json::parse(ReadText(run / "data/prefs.json"));
        EXPECT_EQ(prefs["MaxScore"], 777);
        EXPECT_TRUE(prefs.contains("TaviAds.LastCheckTime") || c.shown == nullptr) << "saved after the unpacking";
        FrameTimes longest = LongestFrame(r.log);
        EXPECT_GE(longest.cpu, 0) << r.log;
        EXPECT_LT(longest.cpu, 100 * kEmulationSlowdown) << r.log;
        EXPECT_LT(longest.wall, 1000 * kEmulationSlowdown) << r.log;
        std::printf("[ row %s: longest frame %.1f ms, of processor time %.1f ms ]\n", c.row, longest.wall, longest.cpu);
    }
}
