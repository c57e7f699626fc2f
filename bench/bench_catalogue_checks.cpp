// Daily catalogue checks of one client population against nginx on loopback, serving the sample catalogue
// as the maker would (docs/serving.md, skypop-publish-catalogue): 1,000 clients over 10 days, 10,000 checks,
// the catalogue republished on days 4 and 8. Each day the population checks twice in the same run, once
// sending no validators (every check a full download) and once with the validators of each client's last
// download; the order alternates by day. Bytes served from nginx's access log, time on the wall clock, with
// 32 checks in flight through the game's HTTP client.
// Usage: bench_catalogue_checks [CLIENTS] [DAYS]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AdService.h"
#include "Nginx.h"
#include "platform/services/HttpClient.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Tally {
    long long checks = 0, full = 0, notModified = 0, failed = 0, bytes = 0, bodyBytes = 0;
    double seconds = 0;
};

bool Publish(const std::string& catalogue, const std::string& site) {
    std::string cmd = std::string(SKYPOP_PUBLISH) + " '" + catalogue + "' '" + site + "' app >/dev/null";
    return std::system(cmd.c_str()) == 0;
}

// One day's checks of the whole population; validators (one a client) are used and updated when given.
void Day(eng::HttpClient& http, const std::string& url, std::vector<eng::HttpValidators>* kept, size_t clients,
         Tally& t) {
    const size_t inFlight = 32;
    std::vector<std::pair<size_t, std::shared_ptr<eng::HttpRequest>>> running;
    size_t next = 0;
    auto t0 = Clock::now();
    while (next < clients || !running.empty()) {
        while (next < clients && running.size() < inFlight) {
            running.emplace_back(next, http.Get(url, kept ? (*kept)[next] : eng::HttpValidators{}));
            ++next;
        }
        http.Poll();
        for (size_t i = running.size(); i-- > 0;) {
            auto& [client, r] = running[i];
            if (!r->Done()) continue;
            ++t.checks;
            if (!r->error.empty())
                ++t.failed;
            else if (r->NotModified())
                ++t.notModified;
            else {
                ++t.full;
                if (kept) (*kept)[client] = r->received;
            }
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
        usleep(200);
    }
    t.seconds += std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    size_t clients = argc > 1 ? static_cast<size_t>(std::atol(argv[1])) : 1000;
    int days = argc > 2 ? std::atoi(argv[2]) : 10;
    TempDir work;
    std::string catalogue = work / "catalogue";
    fs::copy(std::string(SKYPOP_SOURCE_DIR) + "/assets/src/catalogue/skypop", catalogue);
    if (!Publish(catalogue, work / "site")) return 1;
    Nginx nginx(work / "site", work / "nginx");
    if (nginx.Url().empty()) {
        std::fprintf(stderr, "bench_catalogue_checks: %s\n", nginx.Why().c_str());
        return 1;
    }
    std::string url = nginx.Url() + "/ads/Services/ServicesHandler.ashx?Action=GetAdvertByAppID&id=app";
    eng::HttpClient http;
    std::vector<eng::HttpValidators> kept(clients);
    Tally with, without;
    for (int day = 0; day < days; ++day) {
        if (day == 4 || day == 8) {
            // A new catalogue: the same ads in another order.
            std::string json = ReadText(catalogue + "/Ads.json");
            WriteText(catalogue + "/Ads.json", json + std::string(static_cast<size_t>(day), ' '));
            if (!Publish(catalogue, work / "site")) return 1;
        }
        for (int k = 0; k < 2; ++k) {
            bool validators = (day + k) % 2 == 0;
            Tally& t = validators ? with : without;
            size_t before = nginx.Answers().size();
            Day(http, url, validators ? &kept : nullptr, clients, t);
            auto answers = nginx.Answers();
            for (size_t i = before; i < answers.size(); ++i) {
                t.bytes += answers[i].bytes;
                t.bodyBytes += answers[i].bodyBytes;
            }
        }
    }
    std::printf("%zu clients x %d days, archive %lld bytes\n", clients, days,
                static_cast<long long>(fs::file_size(work / "site/ads/app/Ads.zip")));
    std::printf("%-26s %12s %12s %8s\n", "", "validators", "none", "ratio");
    auto row = [](const char* name, double a, double b, const char* fmt) {
        std::printf("%-26s ", name);
        std::printf(fmt, a);
        std::printf(" ");
        std::printf(fmt, b);
        std::printf(" %8.3f\n", b > 0 ? a / b : 0);
    };
    row("checks", static_cast<double>(with.checks), static_cast<double>(without.checks), "%12.0f");
    row("full downloads (200)", static_cast<double>(with.full), static_cast<double>(without.full), "%12.0f");
    row("not modified (304)", static_cast<double>(with.notModified), static_cast<double>(without.notModified),
        "%12.0f");
    row("failed", static_cast<double>(with.failed), static_cast<double>(without.failed), "%12.0f");
    row("bytes served (MiB)", static_cast<double>(with.bytes) / 1048576.0,
        static_cast<double>(without.bytes) / 1048576.0, "%12.2f");
    row("body bytes (MiB)", static_cast<double>(with.bodyBytes) / 1048576.0,
        static_cast<double>(without.bodyBytes) / 1048576.0, "%12.2f");
    row("time (s)", with.seconds, without.seconds, "%12.2f");
    return 0;
}
