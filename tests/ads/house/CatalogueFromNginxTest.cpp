#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "CatalogueArchive.h"
#include "HouseAdsFixture.h"
#include "Nginx.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const long long kDay1 = 1767225600;  // 2026-01-01
// A day and ten minutes: each check stores its own time, a little after the day it was made on.
const long long kDay = 24 * 3600 + 600;

// The maker's publishing step, the real tool: a catalogue folder to SITE/ads/app/Ads.zip.
std::string Publish(const std::string& catalogue, const std::string& site) {
    std::string cmd = std::string(SKYPOP_PUBLISH) + " '" + catalogue + "' '" + site + "' app 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace

class CatalogueFromNginxTest : public HouseAdsTest {
protected:
    // The daily check of a game started on that day; what it printed (the names it unpacked) is kept.
    void CheckOn(long long when) {
        Restart();
        UseService(url, "app", caFile);
        engine().SetNow(when);
        logs.clear();
        testing::internal::CaptureStdout();
        bool loaded = LoadClientScene();
        bool ended = loaded && StepUntil([&] { return !Client()->isDownloading && !TaviAdsClient::IsUnpacking(); });
        printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ended);
        ASSERT_FALSE(Logged("info: Error while downloading ads = ")) << Dump();
    }
    bool Downloaded() const {
        return !Logged("info: The ad catalogue has not changed") && printed.find("Ads.json\n") != std::string::npos &&
               Logged("info: Will check again for ad updates in 24 hours");
    }
    bool NotModified() const {
        return Logged("info: The ad catalogue has not changed") && printed.empty() &&
               Logged("info: Will check again for ad updates in 24 hours");
    }
    std::string Dump() const {
        std::string all;
        for (auto& l : logs) all += l + "\n";
        return all;
    }
    static std::string Catalogue(const std::string& name) { return json::array({Entry(1, name)}).dump(); }
    long long StoredTime() {
        auto t = TaviAdsClient::ReadCheckTime(Stored());
        return t ? *t : -1;
    }

    // Six days of checks against a server: publish(name) puts a catalogue of one ad of that name on it,
    // lastAnswer (where the server tells) gives the status and body bytes of its last answer.
    void SixDays(const std::function<void(const std::string&)>& publish,
                 const std::function<Nginx::Answer()>& lastAnswer = nullptr) {
        // A first launch: nothing stored.
        engine_.reset();
        for (const auto& item : fs::directory_iterator(dataDir)) fs::remove_all(item.path());
        publish("First");
        CheckOn(kDay1);
        EXPECT_TRUE(Downloaded()) << Dump();
        EXPECT_EQ(ReadText(dataDir + "/Ads.json"), Catalogue("First"));
        if (lastAnswer) {
            EXPECT_EQ(lastAnswer().status, 200);
        }

        // The next day nothing changed: a 304 with no body, the time stored as after a download, no unpacking.
        CheckOn(kDay1 + kDay);
        EXPECT_TRUE(NotModified()) << Dump() << printed;
        if (lastAnswer) {
            EXPECT_EQ(lastAnswer().status, 304);
            EXPECT_EQ(lastAnswer().bodyBytes, 0);
        }
        EXPECT_GE(StoredTime(), kDay1 + kDay);
        CheckOn(kDay1 + kDay + 3600);  // within the day: no request at all
        EXPECT_FALSE(Logged("info: Will check again for ad updates in 24 hours"));

        publish("Second");
        CheckOn(kDay1 + 2 * kDay);
        EXPECT_TRUE(Downloaded()) << Dump();
        EXPECT_EQ(ReadText(dataDir + "/Ads.json"), Catalogue("Second"));

        // Stored files that are not the ones the last download left: the validators are not sent.
        WriteText(dataDir + "/Ads.json", Catalogue("ByHand"));
        CheckOn(kDay1 + 3 * kDay);
        EXPECT_TRUE(Downloaded()) << Dump();
        EXPECT_EQ(ReadText(dataDir + "/Ads.json"), Catalogue("Second"));
        fs::remove(dataDir + "/Ads.zip");
        CheckOn(kDay1 + 4 * kDay);
        EXPECT_TRUE(Downloaded()) << Dump();
        EXPECT_TRUE(fs::exists(dataDir + "/Ads.zip"));
        CheckOn(kDay1 + 5 * kDay);
        EXPECT_TRUE(NotModified()) << Dump();
    }

    std::string url, caFile, printed;
};

// The catalogue as static files from nginx, configured by the block of docs/serving.md and published by the
// tool, over HTTP and over HTTPS with an authority made for the test.
TEST_F(CatalogueFromNginxTest, ChecksCostA304UntilTheCatalogueChanges) {
    for (bool https : {false, true}) {
        SCOPED_TRACE(https ? "https" : "http");
        TempDir work;
        TestCertificates certs(work / "certs");
        ASSERT_TRUE(!https || certs.ok) << "openssl could not make the test certificates";
        Nginx nginx(work / "site", work / "nginx", https ? &certs : nullptr);
        ASSERT_FALSE(nginx.Url().empty()) << nginx.Why();
        url = nginx.Url();
        caFile = https ? certs.caFile : "";
        SixDays(
            [&](const std::string& name) {
                ServeCatalogue(work / "catalogue", json::array({Entry(1, name)}));
                EXPECT_NE(Publish(work / "catalogue/app", work / "site").find("published"), std::string::npos);
            },
            [&] { return nginx.Answers().empty() ? Nginx::Answer{} : nginx.Answers().back(); });
    }
}

// The sample service makes its validators from the content, and answers conditional requests the same way.
TEST_F(CatalogueFromNginxTest, TheSampleServiceAnswersConditionalChecksToo) {
    TempDir work;
    AdService service({"--catalogue", work / "catalogue"});
    url = service.Url();
    SixDays([&](const std::string& name) { ServeCatalogue(work / "catalogue", json::array({Entry(1, name)})); });
}

// nginx's ETag is the file's time in seconds and its size: a catalogue replaced by another of the same size
// within the same second keeps it, and clients keep the old one. The publishing tool never gives a new archive
// the time of the one it replaces.
TEST_F(CatalogueFromNginxTest, TheSameSizeHazardIsMetByThePublishingTool) {
    TempDir work;
    Nginx nginx(work / "site", work / "nginx");
    ASSERT_FALSE(nginx.Url().empty()) << nginx.Why();
    url = nginx.Url();
    std::string target = work / "site/ads/app/Ads.zip";
    auto publish = [&](const std::string& name) {
        ServeCatalogue(work / "catalogue", json::array({Entry(1, name)}));
        return Publish(work / "catalogue/app", work / "site");
    };
    EXPECT_NE(publish("Dahlia").find("published"), std::string::npos);
    CheckOn(kDay1);
    EXPECT_EQ(ReadText(dataDir + "/Ads.json"), Catalogue("Dahlia"));
    auto size = fs::file_size(target);

    // At once, within the same second, a catalogue whose archive has the same size.
    EXPECT_NE(publish("Laurel").find("published"), std::string::npos);
    ASSERT_EQ(fs::file_size(target), size) << "the fixture needs two archives of one size";
    EXPECT_NE(publish("Laurel").find("unchanged"), std::string::npos);  // the same again leaves it alone
    CheckOn(kDay1 + kDay);
    EXPECT_TRUE(Downloaded()) << Dump();
    EXPECT_EQ(ReadText(dataDir + "/Ads.json"), Catalogue("Laurel"));

    // The hazard itself: the same replacement without the tool's rule (a copy that keeps the time).
    struct stat before {};
    ASSERT_EQ(stat(target.c_str(), &before), 0);
    ServeCatalogue(work / "other", json::array({Entry(1, "Violet")}));
    std::string error;
    auto other = BuildCatalogueArchive(work / "other/app", error);
    ASSERT_TRUE(other) << error;
    ASSERT_EQ(other->size(), size);
    WriteText(target, *other);
    timespec times[2] = {before.st_mtim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, target.c_str(), times, 0), 0);
    CheckOn(kDay1 + 2 * kDay);
    EXPECT_TRUE(NotModified()) << Dump();
    EXPECT_EQ(ReadText(dataDir + "/Ads.json"), Catalogue("Laurel")) << "the hazard did not show";
}

// Validators are kept only for a download that unpacked: after an archive that did not, the next day's check
// downloads again instead of being told that the broken copy is current.
TEST_F(CatalogueFromNginxTest, AnArchiveThatDidNotUnpackIsNotKeptAsCurrent) {
    TempDir work;
    Nginx nginx(work / "site", work / "nginx");
    ASSERT_FALSE(nginx.Url().empty()) << nginx.Why();
    url = nginx.Url();
    WriteText(work / "site/ads/app/Ads.zip", "<html>not an archive</html>");
    CheckOn(kDay1);
    EXPECT_FALSE(Logged("info: Will check again for ad updates in 24 hours")) << Dump();
    EXPECT_FALSE(fs::exists(dataDir + "/Ads.zip.validators"));
    CheckOn(kDay1 + kDay);
    EXPECT_FALSE(Logged("info: The ad catalogue has not changed")) << Dump();
    ASSERT_FALSE(nginx.Answers().empty());
    EXPECT_EQ(nginx.Answers().back().status, 200);
}
