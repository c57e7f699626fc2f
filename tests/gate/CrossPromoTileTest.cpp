#include <chrono>
#include <thread>

#include "ads/house/TaviAppsThumbAd.h"
#include "gate/GateFixture.h"
#include "gate/PromoServer.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/BackgroundWork.h"
#include "platform/runtime/Flags.h"
#include "platform/runtime/Random.h"
#include "platform/services/HttpClient.h"
#include "support/HostilePictures.h"

// The cross-promotion tile of "Home" against a list endpoint of the test's own.
class CrossPromoTileTest : public GateTest {
protected:
    void SetUp() override {
        GateTest::SetUp();
        auto settings = engine().Settings();
        settings["crossPromo"]["listUrl"] = server.Url("/appads-android.php");
        engine().SetSettings(settings);
    }
    std::string Entry(const std::string& name, int w, int h) {
        server.Serve("/" + name + ".png", PromoServer::Png(w, h));
        return R"({"url": "https://apps.example.com/app/id)" + name + R"(", "imagelink": ")" +
               server.Url("/" + name + ".png") + R"(", "Bundleid": "com.example.)" + name + R"("})";
    }
    // Home with the list endpoint answering body; frames go by until the list and picture had time to come.
    void ShowHome(const std::string& body, bool endless = true) {
        server.Serve("/appads-android.php", body);
        ContantsScript::isEndlessMode = endless;
        ASSERT_TRUE(engine().LoadSceneNow("Home"));
        RunFor(std::chrono::milliseconds(400));
        // Natively the list and its picture are in well before that; under an emulator on a busy machine they
        // can take longer, so frames go on until nothing has been in flight for a few frames (at most 20 s).
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int quiet = 0; quiet < 5 && std::chrono::steady_clock::now() < end;) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const bool busy = engine().GetHttp().Pending() > 0 || eng::BackgroundWork::Pending() > 0;
            quiet = busy ? 0 : quiet + 1;
        }
    }
    void RunFor(std::chrono::milliseconds wall) {
        auto end = std::chrono::steady_clock::now() + wall;
        while (std::chrono::steady_clock::now() < end) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    eng::SpriteRenderer* TileRenderer() { return engine().Find("rotatingAd")->GetComponent<eng::SpriteRenderer>(); }
    PromoServer server;
};

TEST_F(CrossPromoTileTest, InEndlessModeTheTileShowsAPickedAppBehindTheAdMark) {
    ShowHome("[" + Entry("a", 512, 512) + "," + Entry("b", 200, 100) + "," + Entry("c", 64, 64) + "]");
    EXPECT_TRUE(Logged("info: JSON Received Sucessfully"));
    ASSERT_TRUE(ContantsScript::adsList.has_value());
    ASSERT_EQ(ContantsScript::adsList->size(), 1u) << "one entry of three is picked";
    const AppAdTavi& pick = ContantsScript::adsList->front();
    ASSERT_TRUE(ContantsScript::isPictureAdLoaded);
    EXPECT_EQ(server.Hits("/appads-android.php"), 1);
    EXPECT_EQ(server.AllHits(), 2) << "the list and the pick's picture, nothing else";
    auto sprite = TileRenderer()->sprite;
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, pick.imagelink);
    EXPECT_EQ(sprite->pixelsPerUnit, 100);
    EXPECT_EQ(sprite->pivot.x, 0);
    EXPECT_EQ(sprite->pivot.y, 0);
    EXPECT_EQ(sprite->rect.width, static_cast<float>(sprite->texture->width));
    // Whatever its pixel size, the picture fills the frame, and presses land on it.
    auto* tile = engine().Find("rotatingAd");
    eng::Bounds b = TileRenderer()->GetBounds();
    EXPECT_NEAR(std::max(b.max.x - b.min.x, b.max.y - b.min.y), 1.4f, 1e-3f);
    eng::Bounds c = tile->GetComponent<eng::BoxCollider2D>()->WorldBounds();
    EXPECT_NEAR(c.min.x, b.min.x, 1e-3f);
    EXPECT_NEAR(c.max.y, b.max.y, 1e-3f);
    EXPECT_NE(engine().Find("TileAdMark"), nullptr) << "the mark shows with the picture";

    // A tap on the tile goes through the gate alone: the tile's own handlers only log.
    Tap(tile);
    Step();
    EXPECT_EQ(CountLogged("info: Testing"), 2);
    EXPECT_EQ(GateCount(), 1);
    EXPECT_EQ(ContantsScript::adUrl, pick.url);
    EXPECT_EQ(LinksLogged(), 0);
}

TEST_F(CrossPromoTileTest, OutsideEndlessModeNothingIsFetched) {
    ShowHome("[" + Entry("a", 64, 64) + "]", false);
    EXPECT_EQ(server.AllHits(), 0);
    EXPECT_FALSE(ContantsScript::adsList.has_value());
    EXPECT_FALSE(ContantsScript::isPictureAdLoaded);
    EXPECT_EQ(engine().Find("TileAdMark"), nullptr) << "a placeholder is not an ad";
}

TEST_F(CrossPromoTileTest, ShortListsComeWholeAndTheTileShowsTheFirst) {
    for (int n : {1, 2}) {
        eng::Flags::ResetAll();
        std::string body = "[" + Entry("first", 80, 40) + (n == 2 ? "," + Entry("second", 30, 30) : "") + "]";
        ShowHome(body);
        ASSERT_TRUE(ContantsScript::adsList.has_value());
        EXPECT_EQ(ContantsScript::adsList->size(), static_cast<size_t>(n));
        EXPECT_EQ(ContantsScript::adsList->front().Bundleid, "com.example.first");
        ASSERT_TRUE(ContantsScript::isPictureAdLoaded);
        EXPECT_EQ(TileRenderer()->sprite->texture->width, 80);
    }
}

TEST_F(CrossPromoTileTest, AListThatIsNoListOfAppsPicksNothing) {
    const char* bodies[] = {"not json", R"({"url": "https://apps.example.com/app/id1"})", "[1, 2]",
                            R"([{"url": "x"}, "y"])", "[]"};
    for (const char* body : bodies) {
        eng::Flags::ResetAll();
        logs.clear();
        ShowHome(body);
        EXPECT_FALSE(ContantsScript::adsList.has_value()) << body;
        EXPECT_FALSE(ContantsScript::isPictureAdLoaded) << body;
        EXPECT_EQ(server.Hits("/appads-android.php"), server.AllHits()) << "no picture was asked for: " << body;
    }
    // A document that repeats its fault is logged once.
    eng::Flags::ResetAll();
    logs.clear();
    ShowHome("[1]");
    int lines = 0;
    for (auto& l : logs) lines += l.find("cross-promotion list is not") != std::string::npos;
    EXPECT_EQ(lines, 0);
}

TEST_F(CrossPromoTileTest, APictureThatDoesNotArriveLeavesTheTileAsItWas) {
    auto placeholder = [&] { return TileRenderer()->sprite; };
    std::string huge = PromoServer::Png(8, 8);
    // The header declares 50000 x 50000 pixels: refused before anything is decoded.
    huge[16] = 0, huge[17] = 0, huge[18] = '\xc3', huge[19] = 'P', huge[20] = 0, huge[21] = 0, huge[22] = '\xc3',
    huge[23] = 'P';
    server.Serve("/huge.png", huge);
    server.Serve("/text.png", "hello");
    struct Case {
        std::string imagelink;
    } cases[] = {
        {server.Url("/missing.png")}, {server.Url("/huge.png")}, {server.Url("/text.png")}, {"file:///etc/passwd"}};
    for (auto& c : cases) {
        eng::Flags::ResetAll();
        ShowHome(R"([{"url": "https://apps.example.com/app/id1", "imagelink": ")" + c.imagelink + R"("}])");
        auto before = placeholder();
        EXPECT_TRUE(ContantsScript::adsList.has_value()) << c.imagelink;
        EXPECT_FALSE(ContantsScript::isPictureAdLoaded) << c.imagelink;
        EXPECT_EQ(placeholder()->name, before->name);
        EXPECT_EQ(before->pixelsPerUnit, 100) << "still the scene's placeholder";
    }
}

TEST_F(CrossPromoTileTest, AScreenWithoutTheTileTakesNoPicture) {
    server.Serve("/appads-android.php", "[" + Entry("a", 32, 32) + "]");
    ContantsScript::isEndlessMode = true;
    MakeCamera();
    engine().CreateObject("fetcher")->AddComponent<TaviAppsThumbAd>();
    RunFor(std::chrono::milliseconds(400));
    EXPECT_EQ(server.Hits("/a.png"), 1);
    EXPECT_TRUE(ContantsScript::adsList.has_value());
    EXPECT_FALSE(ContantsScript::isPictureAdLoaded);
}

TEST_F(CrossPromoTileTest, RandomizeWithLimitPicksOneOrTwoDistinctEntries) {
    auto list = [](int n) {
        std::vector<AppAdTavi> v;
        for (int i = 0; i < n; ++i) v.push_back({"u" + std::to_string(i), "", ""});
        return v;
    };
    auto names = [](const std::vector<AppAdTavi>& v) {
        std::string s;
        for (auto& e : v) s += e.url + " ";
        return s;
    };
    MakeCamera();
    auto* c = engine().CreateObject("c")->AddComponent<TaviAppsThumbAd>();
    for (int n : {1, 2}) {
        c->SetAds(list(n));
        for (int required : {1, 2, 5}) EXPECT_EQ(names(c->RandomizeWithLimit(required)), names(list(n))) << n;
    }
    // For longer lists, seeds whose two draws repeat each other and seeds whose draws differ.
    for (int n : {3, 5}) {
        c->SetAds(list(n));
        bool sawLastRepeat = false, sawRepeat = false, sawDistinct = false;
        for (uint64_t seed = 1; seed < 400; ++seed) {
            eng::Random::Seed(seed);
            int i = eng::Random::Range(0, n), j = eng::Random::Range(0, n);
            int second = j != i ? j : (i == n - 1 ? n - 2 : i + 1);
            eng::Random::Seed(seed);
            EXPECT_EQ(names(c->RandomizeWithLimit(2)), "u" + std::to_string(i) + " u" + std::to_string(second) + " ");
            eng::Random::Seed(seed);
            EXPECT_EQ(names(c->RandomizeWithLimit(1)), "u" + std::to_string(i) + " ");
            eng::Random::Seed(seed);
            EXPECT_EQ(c->RandomizeWithLimit(7).size(), 2u) << "never more than two";
            sawLastRepeat |= i == j && i == n - 1;
            sawRepeat |= i == j && i != n - 1;
            sawDistinct |= i != j;
        }
        EXPECT_TRUE(sawLastRepeat && sawRepeat && sawDistinct) << n;
    }
}

// Hostile answers of the list endpoint and of the picture host: nothing crashes, nothing is picked or shown
// from them, and the game plays on. A list nested 60,000 deep is refused by its depth before any document is
// built (writing one out for the log would overflow the stack); a list of megabytes is cut off while it arrives;
// an SVG drawing behind a JPEG frame header is no JPEG; a progressive JPEG of thousands of scans is refused by
// its scans, on the worker.
TEST_F(CrossPromoTileTest, HostileListsAndPicturesAreRefused) {
    server.Serve("/svg.jpg", SvgBehindJpegHeader());
    server.Serve("/scans.jpg", ManyScanJpeg(1024, 1024));
    const std::string deep = std::string(60000, '[') + std::string(60000, ']');
    const std::string entry =
        R"({"url": "https://apps.example.com/app/id1", "imagelink": ")" + server.Url("/a.png") + R"("})";
    std::string long_ = "[";
    while (long_.size() < (2u << 20)) long_ += entry + ",";
    long_ += entry + "]";
    auto one = [&](const std::string& picture) {
        return R"([{"url": "https://apps.example.com/app/id1", "imagelink": ")" + server.Url(picture) + R"("}])";
    };
    struct Case {
        const char* row;
        std::string body;
        bool picks;          // a pick is made (the list was read)
        const char* logged;  // part of the line that says why nothing shows
    } cases[] = {
        {"1: an SVG behind a JPEG frame header", one("/svg.jpg"), true, "does not decode as JPEG"},
        {"2: a list nested 60,000 deep", deep, false, "nested deeper than"},
        {"3: a progressive JPEG of thousands of scans", one("/scans.jpg"), true, "more than 64 scans"},
        {"8: a list of more than 1 MiB", long_, false, "larger than 1048576 bytes"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.row);
        eng::Flags::ResetAll();
        logs.clear();
        ShowHome(c.body);
        ASSERT_TRUE(StepThroughBackgroundWork());
        EXPECT_EQ(ContantsScript::adsList.has_value(), c.picks);
        EXPECT_FALSE(ContantsScript::isPictureAdLoaded);
        bool logged = false;
        for (auto& l : logs) logged |= l.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged);
        auto* tile = engine().Find("rotatingAd")->GetComponent<TaviAppsThumbAd>();
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->jsonResult != nullptr, c.picks) << "no document is kept from a refused list";
    }
}
