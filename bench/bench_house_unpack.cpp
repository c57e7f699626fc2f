// The house-ad catalogue's unpacking, timed as the game does it. The unpacking alone (on the worker) of a 30 MB
// archive against `unzip -o -q` on the same file; and the longest frame of the title screen while that
// catalogue (and a typical one) arrives, is stored and unpacked off the main thread until the views have taken
// it, against the same title screen without ads for as many frames, in the same run.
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
#include <tuple>
#include <vector>

#include "BenchScene.h"
#include "CatalogueArchive.h"
#include "ads/house/TaviAdsClient.h"
#include "platform/backend/HeadlessBackend.h"
#include "platform/runtime/BackgroundWork.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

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

// The title screen, where the game fetches and unpacks its first catalogue, run frame by frame: with ads, from
// the start until the catalogue is unpacked and the views have taken it; without ads (no service set), for as
// many frames. The longest frame of the run, in seconds.
struct ArrivalRun {
    double longest = 0;
    double longestPoll = 0;  // of it, the most spent taking bytes off the network (the HTTP poll)
    int frames = 0;
};

ArrivalRun TitleScreen(const std::string& url, const std::string& dataDir, int frames = 0) {
    fs::remove_all(dataDir);
    eng::EngineOptions o;
    o.assetDir = SKYPOP_ASSET_DIR;
    o.dataDir = dataDir;
    o.backend = std::make_unique<eng::HeadlessBackend>(540, 960, true);  // every frame drawn, as in a window
    eng::Engine engine(std::move(o));
    engine.GetHttp().options.maxBytes = 96u << 20;  // above the shipped cap: the archive must arrive whole
    if (!url.empty())
        engine.SetSettings({{"houseAds", {{"baseUrl", url}, {"appId", "bench"}}}});
    else
        engine.SetSettings(nlohmann::json::object());
    engine.LoadSceneNow("Home");
    engine.Step(kFrame);  // the scene's first frame, the same in both runs, is not the one measured
    TaviAdsClient* client = engine.FindObjectsOfType<TaviAdsClient>().at(0);
    ArrivalRun run;
    auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < deadline) {
        eng::BackgroundWork::CollectFinished();
        auto t0 = Clock::now();
        engine.GetHttp().Poll();  // what the frame's own poll would do, timed apart
        auto t1 = Clock::now();
        engine.Step(kFrame);
        auto t2 = Clock::now();
        if (Seconds(t0, t2) > run.longest) {
            run.longest = Seconds(t0, t2);
            run.longestPoll = Seconds(t0, t1);
        }
        ++run.frames;
        bool done =
            frames > 0 ? run.frames >= frames
                       : !client->isDownloading && !TaviAdsClient::IsUnpacking() && eng::BackgroundWork::Pending() == 0;
        if (done) {
            TaviAdsClient::ResetStatics();
            return run;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::fprintf(stderr, "bench_house_unpack: the catalogue did not arrive\n");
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
    // 30 MB: the catalogue and 15 pictures' worth of bytes that do not compress (as PNGs barely do).
    std::vector<std::pair<std::string, std::string>> entries = {{"Ads.json", "[]"}};
    std::mt19937 rnd(7);
    for (int i = 0; i < 15; ++i) {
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

    std::vector<double> unpacking, unzipped, arriving, noAds, typicalArriving, typicalNoAds, polls;
    for (int i = 0; i < 7; ++i) {
        unpacking.push_back(UnpackStored(work + "/big.zip", work + "/data"));
        unzipped.push_back(Unzip(work + "/big.zip", work + "/unzip"));
    }
    // Rounds interleave the game with ads and without, on as many frames.
    for (auto [archive, with, without] :
         {std::tuple{"/big.zip", &arriving, &noAds}, std::tuple{"/typical.zip", &typicalArriving, &typicalNoAds}}) {
        Service service(work + archive);
        for (int i = 0; i < 5; ++i) {
            ArrivalRun ads = TitleScreen(service.url, work + "/data");
            with->push_back(ads.longest);
            if (with == &arriving) polls.push_back(ads.longestPoll);
            without->push_back(TitleScreen("", work + "/data", ads.frames).longest);
        }
    }
    fs::remove_all(work);
    char line[256];
    std::snprintf(line, sizeof line, "%.0f MB archive: the client's unpacking %.1f ms, unzip -o -q %.1f ms, ratio %.2f",
                  static_cast<double>(big->size()) / 1e6, Median(unpacking) * 1e3, Median(unzipped) * 1e3,
                  Median(unpacking) / Median(unzipped));
    say(line);
    std::snprintf(
        line, sizeof line,
        "%.0f MB catalogue arriving: longest frame %.2f ms, the same title screen without ads %.2f ms, ratio %.2f",
        static_cast<double>(big->size()) / 1e6, Median(arriving) * 1e3, Median(noAds) * 1e3,
        Median(arriving) / Median(noAds));
    say(line);
    std::snprintf(line, sizeof line, "  of that longest frame, taking the bytes off the network: %.2f ms",
                  Median(polls) * 1e3);
    say(line);
    std::snprintf(line, sizeof line,
                  "typical catalogue (%.2f MB) arriving: longest frame %.2f ms, without ads %.2f ms, ratio %.2f",
                  static_cast<double>(typical->size()) / 1e6, Median(typicalArriving) * 1e3, Median(typicalNoAds) * 1e3,
                  Median(typicalArriving) / Median(typicalNoAds));
    say(line);
    return 0;
}
