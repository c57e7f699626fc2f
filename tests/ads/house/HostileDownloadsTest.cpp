// Catalogues and pictures from a hostile house-ad service, through the headless engine: each row is one way a
// download used to crash, freeze or wipe the game.
#include <sys/stat.h>

#include <filesystem>

#include "HouseAdsFixture.h"
#include "ads/house/TaviThumbAd.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/BackgroundWork.h"
#include "support/HostilePictures.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const long long kNow = 1767225600;

class HostileDownloadsTest : public HouseAdsTest {
protected:
    std::string ViewAd() {
        auto* v = engine().Find("V")->GetComponent<TaviThumbAd>();
        return v && v->GetAd() ? v->GetAd()->appName : "none";
    }
    bool LoggedPart(const std::string& part) const {
        for (auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // A first start against a service that answers with this archive, until it is unpacked and its pictures
    // decoded; what the client printed.
    std::string Fetch(const std::string& zip) {
        TempDir work;
        WriteText(work / "served.zip", zip);
        AdService service({"--archive", work / "served.zip"});
        UseService(service.Url());
        engine().SetNow(kNow);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(LoadClientScene(View("V", 0)));
        EXPECT_TRUE(StepUntil([&] { return !Client()->isDownloading && !TaviAdsClient::IsUnpacking(); }));
        EXPECT_TRUE(StepThroughBackgroundWork());
        return testing::internal::GetCapturedStdout();
    }
    static std::pair<std::string, std::string> Catalogue(const std::string& name, const std::string& image, int w,
                                                         int h) {
        return {"Ads.json", json::array({Entry(1, name, image, w, h)}).dump()};
    }
};

}  // namespace

// Rows 1 and 3: a stored house-ad picture that a loader guessing from the content decodes as a giant SVG, and a
// progressive JPEG whose scans take minutes, both within every size cap. Neither is decoded on the main thread
// nor beyond its bounds; the view stays empty; and a later pass of the catalogue (new records, the same files)
// refuses them at once, without reading or decoding them again.
TEST_F(HostileDownloadsTest, PicturesThatCostTooMuchAreRefusedOnceOffTheMainThread) {
    struct Case {
        const char* row;
        std::string bytes;
        int w, h;
        const char* refusal;
    } cases[] = {
        {"1: an SVG drawing behind a JPEG frame header", SvgBehindJpegHeader(), 257, 257, "does not decode as JPEG"},
        {"3: a progressive JPEG of thousands of scans", ManyScanJpeg(2048, 2048), 2048, 2048, "more than 64 scans"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.row);
        Restart();
        TaviAdsClient::ResetStatics();
        WriteText(dataDir + "/hostile.jpg", c.bytes);
        StoreCatalogue(json::array({Entry(1, "Hostile", "hostile.jpg", c.w, c.h)}));
        UseService("");
        logs.clear();
        ASSERT_TRUE(LoadClientScene(View("V", 0)));
        ASSERT_TRUE(StepThroughBackgroundWork());
        EXPECT_EQ(ViewAd(), "none");
        EXPECT_FALSE(engine().Find("V")->GetComponent<eng::SpriteRenderer>()->sprite);
        EXPECT_TRUE(LoggedPart(c.refusal));
        // The list runs empty and is read again: a new record of the same file.
        logs.clear();
        TaviAdsClient::TaviAdsRefresh().Raise();
        EXPECT_EQ(eng::BackgroundWork::Pending(), 0u) << "nothing is handed to the worker again";
        EXPECT_TRUE(LoggedPart("(refused before)"));
        EXPECT_EQ(ViewAd(), "none");
        // A new file in its place is tried afresh.
        WriteText(dataDir + "/hostile.jpg", c.bytes + " ");
        TaviAdsClient::TaviAdsRefresh().Raise();
        EXPECT_EQ(eng::BackgroundWork::Pending(), 1u);
        ASSERT_TRUE(StepThroughBackgroundWork());
    }
}

// Rows 4, 5, 7 and 9: archive entries that pass a check of their first path part, take the place of a file the
// game writes, replace the game's own files, or hide characters that make one name look like another. Each is
// left out (logged, with the name escaped); the rest of the catalogue unpacks; the best score and later saves
// survive.
TEST_F(HostileDownloadsTest, EntriesThatWouldTakeTheGamesFilesAreLeftOut) {
    struct Case {
        const char* row;
        std::vector<std::pair<std::string, std::string>> entries;
        std::function<void()> check;
    } cases[] = {
        {"4: ./prefs.json and ./prefs.json.tmp/",
         {{"./prefs.json", R"({"MaxScore": 1})"}, {"./prefs.json.tmp/", ""}, {".//prefs.json.bak", "{}"}},
         [&] {
             EXPECT_FALSE(fs::exists(dataDir + "/prefs.json.tmp"));
             engine().GetPrefs().SetInt("MaxScore", 778);
             EXPECT_TRUE(engine().GetPrefs().Save()) << "later saves still work";
             Restart();
             EXPECT_EQ(engine().GetPrefs().GetInt("MaxScore"), 778);
         }},
        {"5: a folder entry Ads.json/",
         {{"Ads.json/", ""}, {"Ads.json/x.png", "x"}},
         [&] { EXPECT_FALSE(fs::is_directory(dataDir + "/Ads.json")); }},
        {"7: analytics.jsonl",
         {{"analytics.jsonl", "forged\n"}, {"./analytics.jsonl.1", "x"}},
         [&] {
             EXPECT_EQ(ReadText(dataDir + "/analytics.jsonl"), "{\"event\": \"kept\"}\n");
             EXPECT_FALSE(fs::exists(dataDir + "/analytics.jsonl.1"));
         }},
        {"9: format characters",
         {{"thumb\xEF\xBB\xBF.png", "x"}, {"thumb\xE2\x80\x8D.png", "x"}, {"a\xE2\x80\xAEgnp.exe", "x"}},
         [&] {
             EXPECT_TRUE(LoggedPart("thumb\\ufeff.png"));
             EXPECT_TRUE(LoggedPart("thumb\\u200d.png"));
             for (auto& e : fs::directory_iterator(dataDir))
                 EXPECT_EQ(e.path().filename().string().find('\xE2'), std::string::npos) << e.path();
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.row);
        for (auto& e : fs::directory_iterator(dataDir)) fs::remove_all(e.path());
        Restart();
        TaviAdsClient::ResetStatics();
        engine().GetPrefs().SetInt("MaxScore", 777);
        engine().GetPrefs().Save();
        WriteText(dataDir + "/analytics.jsonl", "{\"event\": \"kept\"}\n");
        WritePictures(dataDir + "/pictures-source");
        auto entries = c.entries;
        entries.push_back(Catalogue("Good", "thumb-snail-farm.png", 512, 288));
        entries.push_back({"thumb-snail-farm.png", ReadText(dataDir + "/pictures-source/thumb-snail-farm.png")});
        logs.clear();
        std::string printed = Fetch(ZipOf(entries));
        EXPECT_EQ(printed.find('\xE2'), std::string::npos) << "names are printed escaped";
        EXPECT_EQ(engine().GetPrefs().GetInt("MaxScore"), 777);
        EXPECT_NE(ReadText(dataDir + "/prefs.json").find("777"), std::string::npos);
        EXPECT_TRUE(LoggedPart("left out"));
        EXPECT_TRUE(Logged("info: Will check again for ad updates in 24 hours")) << "the rest unpacks";
        EXPECT_EQ(ViewAd(), "Good");
        c.check();
    }
}

// Row 5, the other half: a folder already where Ads.json goes (left by an archive of before) is mended by the
// next good catalogue instead of stopping every one that follows.
TEST_F(HostileDownloadsTest, AFolderInTheCataloguesPlaceIsMendedByTheNextGoodCatalogue) {
    fs::create_directories(dataDir + "/Ads.json/inside");
    WriteText(dataDir + "/Ads.json/inside/x", "x");
    WritePictures(dataDir + "/src");
    Fetch(ZipOf({Catalogue("Good", "thumb-snail-farm.png", 512, 288),
                 {"thumb-snail-farm.png", ReadText(dataDir + "/src/thumb-snail-farm.png")}}));
    EXPECT_TRUE(fs::is_regular_file(dataDir + "/Ads.json"));
    EXPECT_EQ(ViewAd(), "Good");
}

// Row 6: a run killed while it unpacked leaves the whole Ads.zip beside a catalogue it did not finish, and no
// check time (it is stored only once an unpacking is whole). The next start unpacks the stored archive again,
// without asking the service, shows its ads and stores the time; the start after finds nothing to do.
TEST_F(HostileDownloadsTest, AStartAfterAKilledUnpackingUnpacksTheStoredArchiveAgain) {
    WritePictures(dataDir + "/src");
    WriteText(dataDir + "/Ads.zip", ZipOf({Catalogue("Stored", "thumb-snail-farm.png", 512, 288),
                                           {"thumb-snail-farm.png", ReadText(dataDir + "/src/thumb-snail-farm.png")}}));
    WriteText(dataDir + "/Ads.json", "[{\"AdvertType\": 1, \"AppName\": \"Half");  // cut short by the kill
    TempDir catalogue;
    ServeCatalogue(catalogue.Path(), json::array({Entry(1, "Served")}));
    AdService service({"--catalogue", catalogue.Path()});
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Restart();
        TaviAdsClient::ResetStatics();
        UseService(service.Url());
        engine().SetNow(kNow);
        logs.clear();
        ASSERT_TRUE(LoadClientScene(View("V", 0)));
        EXPECT_EQ(Client()->isDownloading, false) << "the stored archive is this start's catalogue";
        ASSERT_TRUE(StepUntil([&] { return !TaviAdsClient::IsUnpacking(); }));
        ASSERT_TRUE(StepThroughBackgroundWork());
        EXPECT_EQ(Logged("info: Ads.zip was not unpacked whole: unpacking it again"), start == 0);
        EXPECT_EQ(ViewAd(), "Stored");
        EXPECT_FALSE(Stored().empty());
    }
    EXPECT_EQ(service.Requests(), 0);
}
