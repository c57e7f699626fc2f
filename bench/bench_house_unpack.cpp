// The house-ad catalogue's unpacking, timed as the game does it: the frame in which the client takes a
// finished download, stores "Ads.zip" and unpacks it into the data folder. A 50 MB archive against
// `unzip -o -q` on the same file in the same run (the unpacking alone, and the whole frame, which stores
// "Ads.zip" and the preferences too), and a typical catalogue's frame against an ordinary frame.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BenchScene.h"
#include "CatalogueArchive.h"
#include "ads/house/TaviAdsClient.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The sample ad service serving one archive as it is; stops when this process closes its input.
struct Service {
    explicit Service(const std::string& archive) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(SKYPOP_AD_SERVICE, SKYPOP_AD_SERVICE, "--port", "0", "--archive", archive.c_str(), nullptr);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input = in[1];
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') url += c;
        close(out[0]);
    }
    ~Service() {
        close(input);
        int status;
        waitpid(pid, &status, 0);
    }
    int pid = -1, input = -1;
    std::string url;
};

// Runs a client against the service until its download is handled; the time of that frame.
double UnpackFrame(const std::string& url, const std::string& dataDir, double* ordinaryFrame = nullptr) {
    fs::remove_all(dataDir);
    eng::EngineOptions o;
    o.assetDir = SKYPOP_ASSET_DIR;
    o.dataDir = dataDir;
    eng::Engine engine(std::move(o));
    engine.GetHttp().options.maxBytes = 96u << 20;  // above the shipped cap: the 50 MB archive must arrive whole
    engine.SetSettings({{"houseAds", {{"baseUrl", url}, {"appId", "bench"}}}});
    // The title scene, where the game unpacks its first catalogue; its other frames are the baseline.
    engine.LoadSceneNow("Home");
    TaviAdsClient* client = engine.FindObjectsOfType<TaviAdsClient>().at(0);
    std::vector<double> ordinary;
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        bool before = client->isDownloading;
        auto t0 = Clock::now();
        engine.Step(kFrame);
        double t = Seconds(t0, Clock::now());
        if (before && !client->isDownloading) {
            for (int i = 0; i < 60; ++i) {
                auto t1 = Clock::now();
                engine.Step(kFrame);
                ordinary.push_back(Seconds(t1, Clock::now()));
            }
            if (ordinaryFrame) *ordinaryFrame = Median(ordinary);
            TaviAdsClient::ResetStatics();
            return t;
        }
        if (client->isDownloading) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::fprintf(stderr, "bench_house_unpack: the download did not end\n");
    std::exit(1);
}

// The client's unpacking alone, of an archive stored as the download leaves it, into a data folder holding
// nothing else (as unzip's is).
double UnpackStored(const std::string& archive, const std::string& dataDir) {
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    fs::copy_file(archive, dataDir + "/Ads.zip");
    eng::EngineOptions o;
    o.assetDir = SKYPOP_ASSET_DIR;
    o.dataDir = dataDir;
    eng::Engine engine(std::move(o));
    auto t0 = Clock::now();
    bool ok = TaviAdsClient::Unpack(dataDir + "/Ads.zip");
    double t = Seconds(t0, Clock::now());
    if (!ok) std::fprintf(stderr, "bench_house_unpack: the client's unpacking failed\n");
    return t;
}

double Unzip(const std::string& archive, const std::string& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string cmd = "unzip -o -q '" + archive + "' -d '" + dir + "'";
    auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "bench_house_unpack: unzip failed\n");
    return Seconds(t0, Clock::now());
}

}  // namespace

int main() {
    RegisterEverything();
    eng::Debug::SetEcho(false);
    std::fflush(stdout);
    // The entry names the client prints go nowhere: only the figures belong on the output.
    int realOut = dup(1);
    FILE* quiet = std::freopen("/dev/null", "w", stdout);
    (void)quiet;
    auto say = [&](const std::string& line) {
        std::string text = line + "\n";
        if (write(realOut, text.data(), text.size()) < 0) std::perror("write");
    };

    char tmpl[] = "/tmp/skypop-bench-house-XXXXXX";
    std::string work = mkdtemp(tmpl);
    // 50 MB: the catalogue and 25 pictures' worth of bytes that do not compress (as PNGs barely do).
    std::vector<std::pair<std::string, std::string>> entries = {{"Ads.json", "[]"}};
    std::mt19937 rnd(7);
    for (int i = 0; i < 25; ++i) {
        std::string data(2u << 20, '\0');
        for (auto& c : data) c = static_cast<char>(rnd());
        entries.emplace_back("picture-" + std::to_string(i) + ".png", std::move(data));
    }
    std::string error;
    auto big = BuildArchive(entries, error);
    auto typical = BuildCatalogueArchive(std::string(SKYPOP_SOURCE_DIR) + "/assets/src/catalogue/skypop", error);
    if (!big || !typical) {
        std::fprintf(stderr, "bench_house_unpack: %s\n", error.c_str());
        return 1;
    }
    std::ofstream(work + "/big.zip", std::ios::binary) << *big;
    std::ofstream(work + "/typical.zip", std::ios::binary) << *typical;

    std::vector<double> ours, theirs, unpacking, unzipped, typicalFrames, ordinaryFrames;
    for (int i = 0; i < 7; ++i) {
        unpacking.push_back(UnpackStored(work + "/big.zip", work + "/data"));
        unzipped.push_back(Unzip(work + "/big.zip", work + "/unzip"));
    }
    {
        Service service(work + "/big.zip");
        for (int i = 0; i < 3; ++i) {
            ours.push_back(UnpackFrame(service.url, work + "/data"));
            theirs.push_back(Unzip(work + "/big.zip", work + "/unzip"));
        }
    }
    {
        Service service(work + "/typical.zip");
        for (int i = 0; i < 5; ++i) {
            double ordinary = 0;
            typicalFrames.push_back(UnpackFrame(service.url, work + "/data", &ordinary));
            ordinaryFrames.push_back(ordinary);
        }
    }
    fs::remove_all(work);
    char line[256];
    std::snprintf(line, sizeof line, "50 MB archive: the client's unpacking %.1f ms, unzip -o -q %.1f ms, ratio %.2f",
                  Median(unpacking) * 1e3, Median(unzipped) * 1e3, Median(unpacking) / Median(unzipped));
    say(line);
    std::snprintf(line, sizeof line, "50 MB archive (%.1f MB): unpacking frame %.1f ms, unzip -o -q %.1f ms, ratio %.2f",
                  static_cast<double>(big->size()) / 1e6, Median(ours) * 1e3, Median(theirs) * 1e3,
                  Median(ours) / Median(theirs));
    say(line);
    std::snprintf(line, sizeof line,
                  "typical catalogue (%.2f MB): unpacking frame %.2f ms, ordinary Home frame %.3f ms, ratio %.0f",
                  static_cast<double>(typical->size()) / 1e6, Median(typicalFrames) * 1e3,
                  Median(ordinaryFrames) * 1e3, Median(typicalFrames) / Median(ordinaryFrames));
    say(line);
    return 0;
}
