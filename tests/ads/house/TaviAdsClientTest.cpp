#include <filesystem>

#include "CatalogueArchive.h"
#include "HouseAdsFixture.h"
#include "ads/house/TaviThumbAd.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const long long kNow = 1767225600;  // 2026-01-01, local time of the test machine is whatever it is

std::string ViewAd(eng::Engine& e, const char* name) {
    auto* o = e.Find(name);
    auto* v = o ? o->GetComponent<TaviThumbAd>() : nullptr;
    return v && v->GetAd() ? v->GetAd()->appName : "none";
}

}  // namespace

// First launch: no stored time and no files. The download starts at once; the refresh at start finds no
// catalogue, so the views stay empty; the refresh after unpacking gives each view its own first ad.
TEST_F(HouseAdsTest, FirstLaunchDownloadsThenViewsShowTheFirstAds) {
    TempDir catalogue;
    ServeCatalogue(catalogue.Path(), json::array({Entry(1, "A"), Entry(1, "B"), Entry(1, "C"), Full("F")}));
    AdService service({"--catalogue", catalogue.Path()});
    ASSERT_FALSE(service.Url().empty());
    UseService(service.Url());
    engine().SetNow(kNow);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(LoadClientScene(View("V1", -1) + "," + View("V2", 1)));
    Step();
    EXPECT_TRUE(Client()->isDownloading);
    EXPECT_TRUE(Logged("info: No Tavi Ads Event Listeners"));
    EXPECT_EQ(CountLogged("info: No thumb ad available"), 2);
    EXPECT_EQ(ViewAd(engine(), "V1"), "none");
    EXPECT_FALSE(engine().Find("V1")->GetComponent<eng::SpriteRenderer>()->sprite);

    ASSERT_TRUE(StepUntil([&] { return !Client()->isDownloading && !TaviAdsClient::IsUnpacking(); }));
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Logged("info: Will check again for ad updates in 24 hours"));
    EXPECT_EQ(ViewAd(engine(), "V1"), "A");
    EXPECT_EQ(ViewAd(engine(), "V2"), "B");
    EXPECT_TRUE(engine().Find("V1")->GetComponent<eng::SpriteRenderer>()->sprite);
    auto stored = TaviAdsClient::ReadCheckTime(Stored());
    ASSERT_TRUE(stored) << Stored();
    EXPECT_GE(*stored, kNow);  // the clock runs on from --now with the frames
    EXPECT_LT(*stored, kNow + 60);
    EXPECT_TRUE(fs::exists(dataDir + "/Ads.zip"));
    EXPECT_TRUE(fs::exists(dataDir + "/thumb-snail-farm.png"));
    EXPECT_EQ(printed.substr(0, 9), "Ads.json\n");
    EXPECT_NE(printed.find("thumb-snail-farm.png\n"), std::string::npos);
    EXPECT_EQ(service.Requests(), 1);
}

// The stored time decides: at least 24.0 hours since it, or no readable time at all, and a download starts.
TEST_F(HouseAdsTest, DownloadStartsOnlyOnceTwentyFourHoursHavePassed) {
    TempDir catalogue;
    ServeCatalogue(catalogue.Path(), json::array({Entry(1, "A")}));
    AdService service({"--catalogue", catalogue.Path()});
    struct Case {
        std::string stored;
        bool downloads;
    } cases[] = {
        {TaviAdsClient::CheckTimeText(kNow - 24 * 3600), true},
        {TaviAdsClient::CheckTimeText(kNow - 86364), false},  // 23.99 hours
        {TaviAdsClient::CheckTimeText(kNow + 3600), false},   // clock set back: an hour in the future
        {"", true},
        {"yesterday", true},
        {"2025-02-31 10:00:00", true},  // no such day
        {"12/31/2025 10:00:00 PM", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stored \"" + c.stored + "\"");
        Restart();
        UseService(service.Url());
        engine().SetNow(kNow);
        if (!c.stored.empty()) engine().GetPrefs().SetString("TaviAds.LastCheckTime", c.stored);
        ASSERT_TRUE(LoadClientScene());
        Step();
        EXPECT_EQ(Client()->isDownloading, c.downloads);
    }
    EXPECT_TRUE(TaviAdsClient::ReadCheckTime(TaviAdsClient::CheckTimeText(kNow)) == kNow);
}

// Ads go out in catalogue order, once a pass; a new catalogue counts only once the ads in memory are used.
TEST_F(HouseAdsTest, RotationInCatalogueOrderAndNewCatalogueAfterTheListRunsOut) {
    StoreCatalogue(json::array({Entry(1, "A"), Full("F"), Entry(1, "B"), Entry(1, "C")}));
    EXPECT_EQ(TakeThumbNames(5), (std::vector<std::string>{"A", "B", "C", "A", "B"}));
    WriteText(dataDir + "/Ads.json", json::array({Entry(1, "D"), Entry(1, "E")}).dump());
    EXPECT_EQ(TakeThumbNames(4), (std::vector<std::string>{"C", "D", "E", "D"}));
}

// Only "AdvertType" that reads as 1 makes a thumbnail ad: numbers and decimal texts that fit 32 bits.
TEST_F(HouseAdsTest, OnlyEntriesThatReadAsTypeOneAreThumbnails) {
    json ads = json::array();
    for (const json& type : {json(0), json(3), json(nullptr), json("abc"), json("1"), json(1.0), json(" 1 "),
                             json(4294967297LL), json("4294967297"), json(1)}) {
        json e = Entry(type, "type " + type.dump());
        ads.push_back(e);
    }
    json missing = Entry(1, "missing type");
    missing.erase("AdvertType");
    ads.push_back(missing);
    StoreCatalogue(ads);
    EXPECT_EQ(TakeThumbNames(4), (std::vector<std::string>{"type \"1\"", "type \" 1 \"", "type 1", "type \"1\""}));
    EXPECT_EQ(TaviAdsClient::thumbAds().size(), 2u);
    auto big = std::make_shared<json>(Entry(1, "wide"));
    (*big)["ImageWidth"] = "99999999999";
    StoreCatalogue(json::array({*big}));
    TaviAdsClient::thumbAds().clear();
    EXPECT_EQ(TaviAdsClient::GetThumbAd()->width, 0) << "a width beyond 32 bits reads as 0";
}

// A damaged catalogue hands out no ads and says so once, however often the views ask.
TEST_F(HouseAdsTest, DamagedCatalogueGivesNoAdsAndIsLoggedOnce) {
    for (const char* text :
         {"[{\"AdvertType\": 1,", "{\"AdvertType\": 1}", "[{\"AdvertType\": 1, \"AppName\": \"A\"}, 7]",
          "[{\"AdvertType\": 1, \"ImageWidth\": 3E33333}]"}) {
        SCOPED_TRACE(text);
        logs.clear();
        WriteText(dataDir + "/Ads.json", text);
        EXPECT_EQ(TaviAdsClient::GetThumbAd(), nullptr);
        EXPECT_EQ(TaviAdsClient::GetThumbAd(), nullptr);
        int problems = 0;
        for (auto& l : logs) problems += l.rfind("error: Ads.json gives no ads", 0) == 0;
        EXPECT_EQ(problems, 1);
        EXPECT_EQ(CountLogged("info: No thumb ad available"), 2);
    }
}

// A failed download stores nothing, so the next start downloads again; an answer that is no archive still
// stores the time (no download for 24 hours) but unpacks nothing, and the earlier catalogue stays in use.
TEST_F(HouseAdsTest, FailedAndDamagedDownloads) {
    TempDir catalogue;
    ServeCatalogue(catalogue.Path(), json::array({Entry(1, "New")}));
    // No case stores the check time: it is stored only once a catalogue is unpacked whole, so the next start
    // asks again. The catalogue on disk stays whole: Ads.json goes in place only after the rest.
    struct Case {
        std::vector<std::string> options;
        std::string appId;
        bool downloadFails;
        std::string logged;
    } cases[] = {
        {{"--fault", "500"}, "app", true, "info: Error while downloading ads = HTTP status 500"},
        {{}, "unknown-app", true, "info: Error while downloading ads = HTTP status 404"},
        {{"--fault", "not-zip"}, "app", false, "error: cannot unpack Ads.zip"},
        {{"--fault", "truncated"}, "app", false, "error: cannot unpack Ads.zip"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.logged);
        Restart();
        TaviAdsClient::ResetStatics();
        StoreCatalogue(json::array({Entry(1, "Old")}));
        engine().GetPrefs().DeleteKey("TaviAds.LastCheckTime");
        c.options.insert(c.options.begin(), {"--catalogue", catalogue.Path()});
        AdService service(c.options);
        UseService(service.Url(), c.appId);
        engine().SetNow(kNow);
        ASSERT_TRUE(LoadClientScene(View("V", 0)));
        logs.clear();
        ASSERT_TRUE(StepUntil([&] { return !Client()->isDownloading && !TaviAdsClient::IsUnpacking(); }));
        bool found = false;
        for (auto& l : logs) found |= l.rfind(c.logged, 0) == 0;
        EXPECT_TRUE(found) << "no line starting " << c.logged;
        EXPECT_TRUE(Stored().empty());
        EXPECT_FALSE(Logged("info: Will check again for ad updates in 24 hours"));
        EXPECT_EQ(Logged("info: Will try again to download ads in 10 mins"), c.downloadFails);
        EXPECT_EQ(ViewAd(engine(), "V"), "Old") << "the ads in memory stay in use";
        EXPECT_NE(ReadText(dataDir + "/Ads.json").find("Old"), std::string::npos);
        EXPECT_FALSE(fs::exists(dataDir + "/Ads.json.tmp"));
    }
}

// "Will try again to download ads in 10 mins" is kept by the next start, not by the running client: it asks
// once a start, so a failing service is not asked again and again while the child plays. Twenty minutes of game
// time after a failure no request has followed; a new start asks at once, and a good answer is taken.
TEST_F(HouseAdsTest, AFailedDownloadIsTriedAgainAtTheNextStartOnly) {
    TempDir catalogue;
    ServeCatalogue(catalogue.Path(), json::array({Entry(1, "A")}));
    {
        AdService failing({"--catalogue", catalogue.Path(), "--fault", "500"});
        UseService(failing.Url());
        engine().SetNow(kNow);
        ASSERT_TRUE(LoadClientScene(View("V", 0)));
        ASSERT_TRUE(StepUntil([&] { return !Client()->isDownloading; }));
        EXPECT_TRUE(Logged("info: Will try again to download ads in 10 mins"));
        dt = 0.25f;
        StepSeconds(20 * 60);
        EXPECT_FALSE(Client()->isDownloading);
        EXPECT_EQ(failing.Requests(), 1);
        EXPECT_TRUE(Stored().empty());
    }
    AdService service({"--catalogue", catalogue.Path()});
    Restart();
    UseService(service.Url());
    engine().SetNow(kNow + 20 * 60);
    ASSERT_TRUE(LoadClientScene(View("V", 0)));
    ASSERT_TRUE(StepUntil([&] { return !Client()->isDownloading && !TaviAdsClient::IsUnpacking(); }));
    EXPECT_EQ(service.Requests(), 1);
    EXPECT_EQ(ViewAd(engine(), "V"), "A");
}

// The house-ad store lives with the engine: a new run reads the catalogue afresh, from its first ad, and no
// dialog of the last run stands in the way of a new one.
TEST_F(HouseAdsTest, ANewRunStartsWithAnEmptyStore) {
    StoreCatalogue(json::array({Entry(1, "A"), Entry(1, "B"), Entry(1, "C")}));
    EXPECT_EQ(TakeThumbNames(1), std::vector<std::string>{"A"});
    TaviAdsClient::currentThumbAd() = TaviAdsClient::GetThumbAd();  // B, as while its dialog is open
    EXPECT_EQ(TaviAdsClient::thumbAds().size(), 1u);
    Restart();
    EXPECT_FALSE(TaviAdsClient::currentThumbAd());
    EXPECT_TRUE(TaviAdsClient::thumbAds().empty());
    EXPECT_EQ(TakeThumbNames(2), (std::vector<std::string>{"A", "B"}));
}

// House-ad settings that give no service: each wrong one is an error line naming it, and nothing is downloaded.
// An id given in the scene still leaves a wrong houseAds.appId said.
TEST_F(HouseAdsTest, HouseAdSettingsOfTheWrongKindAreSaidAndDownloadNothing) {
    struct Case {
        json houseAds;
        std::string sceneAppId;
        std::vector<std::string> errors;
    } cases[] = {
        {json("http://127.0.0.1:9"), "", {"error: setting houseAds is not an object"}},
        {{{"baseUrl", 7}, {"appId", "app"}}, "", {"error: setting houseAds.baseUrl is not a text"}},
        {{{"baseUrl", "http://127.0.0.1:9"}, {"appId", false}}, "", {"error: setting houseAds.appId is not a text"}},
        {{{"baseUrl", 7}, {"appId", false}},
         "app",
         {"error: setting houseAds.baseUrl is not a text", "error: setting houseAds.appId is not a text"}},
        {{{"appId", "app"}}, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.houseAds.dump());
        Restart();
        engine().SetSettings({{"houseAds", c.houseAds}});
        engine().SetNow(kNow);
        logs.clear();
        ASSERT_TRUE(LoadJsonScene("Ads", R"({"objects": [{"name": "Client", "components": [
            {"type": "TaviAdsClient", "TaviAdsAppId": ")" +
                                             c.sceneAppId + R"("}]}]})"));
        Step();
        EXPECT_FALSE(Client()->isDownloading);
        std::vector<std::string> errors;
        for (const auto& l : logs)
            if (l.rfind("error: ", 0) == 0) errors.push_back(l);
        EXPECT_EQ(errors, c.errors);
    }
}

// An archive from a hostile server: names that climb out, absolute names, links, the game's own files and
// control characters. Nothing lands outside the data folder, the game's files stay, the rest unpacks.
TEST_F(HouseAdsTest, HostileArchiveWritesNothingOutsideTheDataFolder) {
    TempDir work;
    std::string outside = work / "outside.txt";
    std::string climb = "../" + fs::path(work.Path()).filename().string() + "/outside.txt";
    std::string archive = ZipOf({{climb, "x"},
                                 {"pictures/../../" + climb, "x"},
                                 {outside, "x"},
                                 {"prefs.json", "{\"MaxScore\": 99999}"},
                                 {"evil\x1b[2J.png", "x"},
                                 {"pictures/", ""},
                                 {"pictures/extra.png", "x"}},
                                {{"link.png", outside}});
    WriteText(work / "hostile.zip", archive);
    StoreCatalogue(json::array({Entry(1, "Old")}));
    engine().GetPrefs().SetInt("MaxScore", 5);
    engine().GetPrefs().Save();
    AdService service({"--archive", work / "hostile.zip"});
    UseService(service.Url());
    engine().SetNow(kNow);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(LoadClientScene(View("V", 0)));
    ASSERT_TRUE(StepUntil([&] { return !Client()->isDownloading && !TaviAdsClient::IsUnpacking(); }));
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(dataDir + "/link.png"));
    EXPECT_EQ(engine().GetPrefs().GetInt("MaxScore"), 5);
    EXPECT_NE(ReadText(dataDir + "/prefs.json").find("\"MaxScore\": 5"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dataDir + "/pictures"));
    EXPECT_TRUE(fs::exists(dataDir + "/pictures/extra.png"));
    EXPECT_NE(printed.find("evil\\x1b[2J.png\n"), std::string::npos);
    EXPECT_EQ(printed.find('\x1b'), std::string::npos);
    EXPECT_EQ(ViewAd(engine(), "V"), "Old");
    int refusals = 0;
    for (auto& l : logs) refusals += l.find("left out") != std::string::npos;
    // Five that would leave the folder or replace the game's file, and the name with a terminal escape.
    EXPECT_EQ(refusals, 6);
    EXPECT_FALSE(fs::exists(dataDir + "/evil\x1b[2J.png"));
}

// What an archive meets in the data folder: names like the temporaries of its other entries or of the game's
// own files, and links already there. Every entry lands as itself, nothing is written through a link, and the
// game still saves its preferences and stores its next archive afterwards.
TEST_F(HouseAdsTest, UnpackingNeitherClashesWithTemporariesNorFollowsLinks) {
    TempDir work;
    const std::string outside = work / "outside";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        bool links;                                              // links into `outside` put in the data folder first
        std::vector<std::pair<std::string, std::string>> files;  // what the data folder then holds
        std::string logged;
    } cases[] = {
        {"an entry named like another's temporary",
         {{"a.txt.tmp", "first"}, {"a.txt", "second"}, {"Ads.json.tmp", "third"}},
         false,
         {{"a.txt.tmp", "first"}, {"a.txt", "second"}, {"Ads.json.tmp", "third"}},
         "info: Will check again for ad updates in 24 hours"},
        {"names the game writes its own files through",
         {{"prefs.json.tmp/x", "x"}, {"Ads.zip.tmp/x", "x"}, {"prefs.json.damaged/x", "x"}, {"b.txt", "b"}},
         false,
         {{"prefs.json.tmp", "<none>"}, {"Ads.zip.tmp", "<none>"}, {"prefs.json.damaged", "<none>"}, {"b.txt", "b"}},
         "error: archive entry prefs.json.damaged/x left out: the game keeps a file of that name"},
        {"links already in the data folder",
         {{"thumb.png", "new"}, {"pictures/extra.png", "x"}},
         true,
         {{"thumb.png", "new"}, {"pictures/extra.png", "<none>"}},
         "error: cannot unpack Ads.zip: the folder pictures cannot be made"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(outside);
        fs::create_directories(outside);
        WriteText(outside + "/thumb.png", "outside");
        for (auto& item : fs::directory_iterator(dataDir)) fs::remove_all(item.path());
        Restart();
        TaviAdsClient::ResetStatics();
        if (c.links) {
            fs::create_directory_symlink(outside, dataDir + "/pictures");
            fs::create_symlink(outside + "/thumb.png", dataDir + "/thumb.png");
        }
        std::string error;
        auto archive = BuildArchive(c.entries, error);
        ASSERT_TRUE(archive) << error;
        WriteText(work / "served.zip", *archive);
        AdService service({"--archive", work / "served.zip"});
        UseService(service.Url());
        engine().SetNow(kNow);
        testing::internal::CaptureStdout();
        ASSERT_TRUE(LoadClientScene());
        logs.clear();
        ASSERT_TRUE(StepUntil([&] { return !Client()->isDownloading && !TaviAdsClient::IsUnpacking(); }));
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(Logged(c.logged));
        for (auto& [name, data] : c.entries) EXPECT_NE(printed.find(name + "\n"), std::string::npos) << name;
        for (auto& [name, data] : c.files) {
            fs::path p = fs::path(dataDir) / name;
            EXPECT_FALSE(fs::is_symlink(p)) << name;
            EXPECT_EQ(fs::is_regular_file(p) ? ReadText(p) : "<none>", data) << name;
        }
        EXPECT_EQ(ReadText(outside + "/thumb.png"), "outside");
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1)
            << "written through a link";
        // The game's own writes still go through: the preferences and the next archive.
        engine().GetPrefs().SetInt("MaxScore", 7);
        EXPECT_TRUE(engine().GetPrefs().Save());
        EXPECT_NE(ReadText(dataDir + "/prefs.json").find("\"MaxScore\": 7"), std::string::npos);
        EXPECT_TRUE(eng::Files::WriteAtomic(dataDir + "/Ads.zip", *archive));
        for (auto& item : fs::directory_iterator(dataDir))
            EXPECT_EQ(item.path().filename().string().rfind(".unpacking-", 0), std::string::npos)
                << "a temporary stayed";
    }
}

// HTTPS with a certificate authority made for this test: trusted through http.caFile it works; without it the
// certificate is refused, and that is a failed download like any other.
TEST_F(HouseAdsTest, HttpsWithTheTestAuthorityInTheSettings) {
    TempDir work;
    TestCertificates certs(work.Path());
    ASSERT_TRUE(certs.ok) << "openssl could not make the test certificates";
    ServeCatalogue(work / "catalogue", json::array({Entry(1, "Secure")}));
    AdService service({"--catalogue", work / "catalogue", "--tls-cert", certs.certFile, "--tls-key", certs.keyFile});
    ASSERT_EQ(service.Url().rfind("https://127.0.0.1:", 0), 0u) << service.Url();
    for (bool trusted : {false, true}) {
        SCOPED_TRACE(trusted ? "trusted" : "not trusted");
        Restart();
        UseService(service.Url(), "app", trusted ? certs.caFile : "");
        engine().SetNow(kNow);
        ASSERT_TRUE(LoadClientScene(View("V", 0)));
        logs.clear();
        ASSERT_TRUE(StepUntil([&] { return !Client()->isDownloading && !TaviAdsClient::IsUnpacking(); }));
        EXPECT_EQ(Logged("info: Will check again for ad updates in 24 hours"), trusted);
        EXPECT_EQ(ViewAd(engine(), "V"), trusted ? "Secure" : "none");
    }
}
