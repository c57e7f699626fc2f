#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "AdService.h"
#include "GameRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using e2e::ReadText;

// The tile's list and picture decide the random draws before the next question, so each run waits for them
// rather than for a number of frames (a headless frame is far quicker than a loopback answer).
const char* const kWaitForTheTile = "wait-web 20000";
// The gate's answers take no press in their first half second: a player's answer comes later.
const char* const kPastHoldOff = "wait 0.6";

struct Played {
    std::string log;
    std::vector<json> dumps;
};

// The real binary, headless, from "Home" with a fixed seed: the same script prefix gives the same game, the
// same pick and the same questions, so a later run can answer what an earlier one was asked.
class CrossPromoGateTest : public ::testing::Test {
protected:
    // Over HTTPS, with a certificate authority made for the test and trusted through "http.caFile".
    virtual bool Tls() const { return false; }

    void SetUp() override {
        dir = fs::temp_directory_path() / ("skypop-cross-promo-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        json settings = json::parse(ReadText(fs::path(SKYPOP_ASSET_DIR) / "config" / "settings.json"));
        if (Tls()) {
            certs = std::make_unique<TestCertificates>(dir.string());
            ASSERT_TRUE(certs->ok);
            service = std::make_unique<AdService>(
                std::vector<std::string>{"--tls-cert", certs->certFile, "--tls-key", certs->keyFile});
            settings["http"]["caFile"] = certs->caFile;
        } else {
            service = std::make_unique<AdService>(std::vector<std::string>{});
        }
        const std::string scheme = Tls() ? "https" : "http";
        ASSERT_EQ(service->Url().rfind(scheme + "://127.0.0.1:", 0), 0u) << service->Url();
        settings["crossPromo"]["listUrl"] = service->Url() + "/appads-android.php";
        // Only the tile and the gate: no house-ad download, no network ads over the screens.
        settings["houseAds"] = nullptr;  // a file goes over the shipped settings: null takes a section out
        settings["adNetwork"] = {{"kind", "none"}};
        settings["analytics"] = {{"sink", "none"}};
        std::ofstream(dir / "settings.json") << settings.dump();
        links = settings["links"];
    }
    void TearDown() override {
        service.reset();
        fs::remove_all(dir);
    }

    Played Play(const std::vector<std::string>& script) {
        fs::remove_all(dir / "data");
        std::ofstream s(dir / "script.txt");
        int dumps = 0;
        for (auto& line : script) {
            if (line == "dump")
                s << "dump " << (dir / ("dump-" + std::to_string(dumps++) + ".json")).string() << "\n";
            else
                s << line << "\n";
        }
        s.close();
        std::string cmd = "cd '" + dir.string() +
                          "' && SKYPOP_ASSETS='" SKYPOP_ASSET_DIR "' '" SKYPOP_BINARY
                          "' --headless --scene Home --seed 11 --data-dir data --settings settings.json"
                          " --script script.txt > out.log 2> err.log";
        int status = std::system(cmd.c_str());
        Played r;
        r.log = ReadText(dir / "err.log");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << r.log;
        for (int i = 0; i < dumps; ++i) {
            std::string t = ReadText(dir / ("dump-" + std::to_string(i) + ".json"));
            r.dumps.push_back(t.empty() ? json::object() : json::parse(t));
        }
        return r;
    }
    // Opens a gate with the given line, then asks where its right answer sits.
    int RightPosition(std::vector<std::string> script) {
        script.push_back("frames 2");
        script.push_back("dump");
        Played r = Play(script);
        EXPECT_FALSE(r.dumps.empty());
        if (r.dumps.empty()) return 0;
        const json& d = r.dumps.back();
        EXPECT_NE(std::find(d["loadedScenes"].begin(), d["loadedScenes"].end(), "ParentalLock"),
                  d["loadedScenes"].end())
            << r.log;
        return d["flags"]["ContantsScript.randomBool"].get<int>();
    }

    std::unique_ptr<TestCertificates> certs;
    std::unique_ptr<AdService> service;
    fs::path dir;
    json links;
};

}  // namespace

// Endless mode chosen, a little play, the pause menu's home button, the back key: "Home" again, which fetches
// its tile; then a dump.
std::vector<std::string> BackHomeWithTheTile() {
    return {"frames 2", "tap-tag startBtn", "frames 2", "tap-object EndlessButton", "frames 3", "tap-tag HTP", "wait 1",
            "tap-object PauseButton", "frames 2", "tap-object HomeButton", "frames 3", "back", "frames 2",
            // The list and the picture come over the loopback: frames go by until both are in, however long the
            // service takes.
            kWaitForTheTile, "dump"};
}

TEST_F(CrossPromoGateTest, EveryLinkLeavesThroughARightAnswerOnly) {
    std::vector<std::string> script = BackHomeWithTheTile();
    Played home = Play(script);
    ASSERT_EQ(home.dumps.size(), 1u) << home.log;
    const json& flags = home.dumps[0]["flags"];
    ASSERT_EQ(home.dumps[0]["activeScene"], "Home") << home.log;
    ASSERT_TRUE(flags["ContantsScript.isPictureAdLoaded"].get<bool>()) << home.log;
    ASSERT_TRUE(flags["ContantsScript.adsList"].is_array());
    const std::string picked = flags["ContantsScript.adsList"][0]["url"];
    const std::string picture = flags["ContantsScript.adsList"][0]["imagelink"];
    EXPECT_EQ(picture.rfind(service->Url() + "/promo/", 0), 0u) << "the service serves the pictures it lists";
    for (auto& o : home.dumps[0]["objects"])
        if (o["name"] == "rotatingAd") {
            EXPECT_EQ(o["components"][0]["fields"]["sprite"], picture);
        }
    EXPECT_NE(home.log.find("info: JSON Received Sucessfully"), std::string::npos);

    // The carousel: a wrong answer first, which reloads "Home" and opens nothing.
    script.push_back("tap-object rotatingAd");
    int right = RightPosition(script);
    ASSERT_GE(right, 1);
    script.push_back(kPastHoldOff);
    script.push_back("tap-object Option" + std::to_string(right % 3 + 1));
    script.push_back(kWaitForTheTile);  // "Home" starts over and fetches its tile again
    script.push_back("wait 5");         // the gate stays shut for 5 s after a wrong answer
    script.push_back("dump");
    Played wrong = Play(script);
    ASSERT_FALSE(wrong.dumps.empty());
    EXPECT_EQ(wrong.log.find("info: link: "), std::string::npos) << wrong.log;
    EXPECT_EQ(wrong.dumps.back()["loadedScenes"], json::array({"Home"}));
    script.pop_back();
    const std::string pickedAgain = wrong.dumps.back()["flags"]["ContantsScript.adsList"][0]["url"];

    // Then a right answer: the promoted app's store page.
    script.push_back("tap-object rotatingAd");
    right = RightPosition(script);
    script.push_back(kPastHoldOff);
    script.push_back("tap-object Option" + std::to_string(right));
    // "Home" starts over: its new pick comes before the next gate draws its question, as in the earlier runs.
    script.push_back(kWaitForTheTile);
    // The bundles button of "Home", then an app ad of "Level", each answered right.
    script.push_back("tap-object BundlesButton");
    right = RightPosition(script);
    script.push_back(kPastHoldOff);
    script.push_back("tap-object Option" + std::to_string(right));
    script.push_back(kWaitForTheTile);
    script.push_back("tap-tag startBtn");
    script.push_back("frames 2");
    script.push_back("tap-object AppAdA");
    right = RightPosition(script);
    script.push_back(kPastHoldOff);
    script.push_back("tap-object Option" + std::to_string(right));
    script.push_back("frames 3");
    script.push_back("dump");
    Played all = Play(script);

    // Every link line comes right after a right answer, and only the three expected links leave the app.
    std::vector<std::string> linkLines;
    std::istringstream lines(all.log);
    bool rightAnswerPending = false;
    for (std::string line; std::getline(lines, line);) {
        if (line == "info: CORRECT ANS") rightAnswerPending = true;
        if (line.rfind("info: link: ", 0) == 0) {
            EXPECT_TRUE(rightAnswerPending) << line << " without a right answer before it";
            rightAnswerPending = false;
            linkLines.push_back(line.substr(std::string("info: link: ").size()));
        }
    }
    EXPECT_EQ(linkLines, (std::vector<std::string>{pickedAgain, links["bundlesPage"], links["appA"]})) << all.log;
    EXPECT_FALSE(picked.empty());
    ASSERT_FALSE(all.dumps.empty());
    EXPECT_EQ(all.dumps.back()["activeScene"], "Level");
    EXPECT_EQ(all.dumps.back()["loadedScenes"], json::array({"Level"}));
}

class CrossPromoGateHttpsTest : public CrossPromoGateTest {
protected:
    bool Tls() const override { return true; }
};

TEST_F(CrossPromoGateHttpsTest, TheTileComesOverHttpsFromATrustedAuthorityOnly) {
    std::vector<std::string> script = BackHomeWithTheTile();
    script.push_back("tap-object rotatingAd");
    const int right = RightPosition(script);  // a gate on the tile: its picture came
    script.push_back(kPastHoldOff);
    script.push_back("tap-object Option" + std::to_string(right));
    script.push_back("frames 2");
    Played r = Play(script);
    ASSERT_EQ(r.dumps.size(), 1u) << r.log;
    const json& pick = r.dumps[0]["flags"]["ContantsScript.adsList"][0];
    EXPECT_EQ(pick["imagelink"].get<std::string>().rfind(service->Url() + "/promo/", 0), 0u) << pick;
    EXPECT_NE(r.log.find("info: CORRECT ANS\ninfo: link: " + pick["url"].get<std::string>() + "\n"), std::string::npos)
        << r.log;

    // Without the authority in the settings the service's certificate is refused: no list, no tile, no gate.
    json settings = json::parse(ReadText(dir / "settings.json"));
    settings["http"]["caFile"] = "";
    std::ofstream(dir / "settings.json") << settings.dump();
    Played untrusted = Play(BackHomeWithTheTile());
    ASSERT_EQ(untrusted.dumps.size(), 1u) << untrusted.log;
    EXPECT_FALSE(untrusted.dumps[0]["flags"]["ContantsScript.isPictureAdLoaded"].get<bool>()) << untrusted.log;
    EXPECT_EQ(untrusted.log.find("info: JSON Received Sucessfully"), std::string::npos) << untrusted.log;
}

TEST_F(CrossPromoGateTest, AWaitForTheWebEndsAtItsBoundWhenNoAnswerComes) {
    // A listener that takes connections into its backlog and never answers: "Home"'s house-ad request stays
    // in flight, and the run must stop at its bound and say so rather than wait on.
    int silent = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&at), size), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&at), &size), 0);
    json settings = json::parse(ReadText(dir / "settings.json"));
    settings["houseAds"] = {{"baseUrl", "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port))}, {"appId", "skypop"}};
    std::ofstream(dir / "settings.json") << settings.dump();
    std::ofstream(dir / "script.txt") << "frames 1\nwait-web 50\n";
    std::string cmd = "cd '" + dir.string() +
                      "' && SKYPOP_ASSETS='" SKYPOP_ASSET_DIR "' '" SKYPOP_BINARY
                      "' --headless --scene Home --data-dir data --settings settings.json --script script.txt"
                      " > out.log 2> err.log";
    int status = std::system(cmd.c_str());
    close(silent);
    const std::string log = ReadText(dir / "err.log");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << log;
    EXPECT_NE(log.find("script line 2: web requests still in flight after 50 frames"), std::string::npos) << log;
}
