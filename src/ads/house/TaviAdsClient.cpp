#include "ads/house/TaviAdsClient.h"

#include "platform/runtime/TypeBuilder.h"

#include <cstdio>
#include <ctime>
#include <limits>

#include <nlohmann/json.hpp>

#include "ads/house/Catalogue.h"
#include "ads/house/CatalogueValidators.h"
#include "core/Overlays.h"
#include "core/PrefKeys.h"
#include "game/BalloonSpawner.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "platform/services/ZipNames.h"
#include "platform/services/ZipReader.h"

std::deque<AdInfoPtr> TaviAdsClient::thumbAds;
std::deque<AdInfoPtr> TaviAdsClient::fullscreenAds;
AdInfoPtr TaviAdsClient::currentFullscreenAd;
std::function<void(bool)> TaviAdsClient::currentAfterAdAction;
AdInfoPtr TaviAdsClient::currentThumbAd;
eng::Event<> TaviAdsClient::TaviAdsRefresh;

namespace {

const char* const kServicePath = "/ads/Services/ServicesHandler.ashx?Action=GetAdvertByAppID&id=";
const char* const kCheckTimeKey = PrefKeys::LastCheckTime;

// The last problem found in Ads.json: the same damaged file is reported once, not at every look.
std::string lastCatalogueProblem;

void CatalogueProblem(const std::string& problem) {
    if (problem == lastCatalogueProblem) return;
    lastCatalogueProblem = problem;
    eng::Debug::LogError("Ads.json gives no ads: " + problem);
}

// The entries of one kind, in catalogue order; none when Ads.json is missing or damaged.
std::deque<AdInfoPtr> ReadCatalogue(AdType type, bool& fileExists) {
    std::string path = eng::Files::Join(eng::Engine::Instance().DataDir(), "Ads.json");
    fileExists = eng::Files::Exists(path);
    if (!fileExists) return {};
    auto text = eng::Files::Read(path, HouseCatalogue::MaxBytes);
    if (!text) {
        CatalogueProblem("it cannot be read or is larger than " + std::to_string(HouseCatalogue::MaxBytes) + " bytes");
        return {};
    }
    std::string problem;
    auto ads = HouseCatalogue::Parse(*text, type, problem);
    if (!ads) {
        CatalogueProblem(problem);
        return {};
    }
    lastCatalogueProblem.clear();
    return std::move(*ads);
}

void RaiseRefreshIfHeard() {
    if (TaviAdsClient::TaviAdsRefresh.ListenerCount() > 0) TaviAdsClient::TaviAdsRefresh.Raise();
}

// Files of the data folder that the game itself keeps, with the names it writes them through ("prefs.json.tmp")
// and keeps damaged copies under ("prefs.json.damaged"): an archive must not replace them, nor take those names,
// which would make every later save fail.
bool IsGameFile(const std::string& entryName) {
    std::string first = entryName.substr(0, entryName.find('/'));
    for (const std::string own : {"prefs.json", "Ads.zip"})
        if (first == own || first.rfind(own + ".", 0) == 0) return true;
    return false;
}

}  // namespace

void TaviAdsClient::Describe(eng::TypeBuilder<TaviAdsClient>& t) {
    t.Field("TaviAdsAppId", &TaviAdsClient::TaviAdsAppId).State("isDownloading", &TaviAdsClient::isDownloading);
}

void TaviAdsClient::Start() { CheckForUpdates(); }

std::string TaviAdsClient::CheckTimeText(long long epochSeconds) {
    auto t = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

std::optional<long long> TaviAdsClient::ReadCheckTime(const std::string& text) {
    int y, mo, d, h, mi, s;
    char tail;
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
        return std::nullopt;
    for (size_t i : {4u, 7u, 10u, 13u, 16u})
        if (text[i] != (i == 10 ? ' ' : i < 10 ? '-' : ':')) return std::nullopt;
    std::tm local{};
    local.tm_year = y - 1900;
    local.tm_mon = mo - 1;
    local.tm_mday = d;
    local.tm_hour = h;
    local.tm_min = mi;
    local.tm_sec = s;
    local.tm_isdst = -1;
    std::tm check = local;
    std::time_t t = std::mktime(&check);
    // mktime quietly carries a 31st of February into March: only a real date and time counts.
    if (t == static_cast<std::time_t>(-1) || check.tm_mday != d || check.tm_mon != mo - 1 || check.tm_year != y - 1900 ||
        check.tm_min != mi || check.tm_sec != s)
        return std::nullopt;
    return static_cast<long long>(t);
}

void TaviAdsClient::ResetStatics() {
    thumbAds.clear();
    fullscreenAds.clear();
    currentFullscreenAd.reset();
    currentAfterAdAction = nullptr;
    currentThumbAd.reset();
    TaviAdsRefresh.Clear();
    lastCatalogueProblem.clear();
}

void TaviAdsClient::CheckForUpdates() {
    auto& engine = eng::Engine::Instance();
    std::string stored = eng::PlayerPrefs::GetString(kCheckTimeKey, "");
    // A missing, empty or unreadable time stands for the earliest one: the catalogue is due.
    double elapsedHours = std::numeric_limits<double>::infinity();
    if (!stored.empty()) {
        if (auto last = ReadCheckTime(stored))
            elapsedHours = static_cast<double>(engine.Now() - *last) / 3600.0;
        else
            eng::Debug::Log(std::string(kCheckTimeKey) + " \"" + stored + "\" is not a date and time: the catalogue is due");
    }
    if (24.0 - elapsedHours <= 0) {
        const auto& settings = engine.Settings();
        std::string baseUrl, appId = TaviAdsAppId;
        auto houseAds = settings.find("houseAds");
        if (houseAds != settings.end() && houseAds->is_object()) {
            auto b = houseAds->find("baseUrl");
            if (b != houseAds->end() && b->is_string()) baseUrl = b->get<std::string>();
            else if (b != houseAds->end()) eng::Debug::LogError("setting houseAds.baseUrl is not a text");
            auto a = houseAds->find("appId");
            if (appId.empty() && a != houseAds->end() && a->is_string()) appId = a->get<std::string>();
            else if (a != houseAds->end() && !a->is_string()) eng::Debug::LogError("setting houseAds.appId is not a text");
        } else if (houseAds != settings.end()) {
            eng::Debug::LogError("setting houseAds is not an object");
        }
        if (baseUrl.empty() || appId.empty()) {
            eng::Debug::LogOnce("house ads are not downloaded: the settings give no houseAds.baseUrl or houseAds.appId");
        } else {
            isDownloading = true;
            www = engine.GetHttp().Get(baseUrl + kServicePath + appId, CatalogueValidators::ForCheck(engine.DataDir()));
        }
    }
    if (TaviAdsRefresh.ListenerCount() > 0) {
        TaviAdsRefresh.Raise();
        eng::Debug::Log("TaviAdsRefresh Listener Count = " + std::to_string(TaviAdsRefresh.ListenerCount()));
    } else {
        eng::Debug::Log("No Tavi Ads Event Listeners");
    }
}

void TaviAdsClient::Update() {
    if (!isDownloading || !www || !www->Done()) return;
    auto request = std::move(www);
    isDownloading = false;
    if (!request->error.empty()) {
        eng::Debug::Log("Error while downloading ads = " + request->error);
        eng::Debug::Log("Will try again to download ads in 10 mins");
        RaiseRefreshIfHeard();
        return;
    }
    if (request->NotModified()) {
        // The stored catalogue is the current one: a check like a download, with nothing to unpack.
        eng::PlayerPrefs::SetString(kCheckTimeKey, CheckTimeText(eng::Engine::Instance().Now()));
        eng::PlayerPrefs::Save();
        eng::Debug::Log("The ad catalogue has not changed");
        eng::Debug::Log("Will check again for ad updates in 24 hours");
        RaiseRefreshIfHeard();
        return;
    }
    Downloaded(request->body, request->received);
}

void TaviAdsClient::Downloaded(const std::string& body, const eng::HttpValidators& validators) {
    auto& engine = eng::Engine::Instance();
    std::string zipPath = eng::Files::Join(engine.DataDir(), "Ads.zip");
    if (!eng::Files::WriteAtomic(zipPath, body)) {
        // Nothing is stored, so the next start of a client downloads again.
        eng::Debug::LogError("cannot write " + zipPath + ": the catalogue is not updated");
        return;
    }
    eng::PlayerPrefs::SetString(kCheckTimeKey, CheckTimeText(engine.Now()));
    eng::PlayerPrefs::Save();
    if (!Unpack(zipPath)) return;
    CatalogueValidators::Keep(engine.DataDir(), validators);
    eng::Debug::Log("Will check again for ad updates in 24 hours");
    RaiseRefreshIfHeard();
}

bool TaviAdsClient::Unpack(const std::string& zipPath) {
    const std::string& dataDir = eng::Engine::Instance().DataDir();
    eng::ZipExtractOptions options;
    options.makeFolders = true;
    options.accept = [](const eng::ZipEntry& entry) {
        std::string shown = eng::PrintableName(entry.name);
        std::printf("%s\n", shown.c_str());
        if (!entry.refused.empty()) {
            eng::Debug::LogError("archive entry " + shown + " left out: " + entry.refused);
            return false;
        }
        if (IsGameFile(entry.name)) {
            eng::Debug::LogError("archive entry " + shown + " left out: the game keeps a file of that name");
            return false;
        }
        return true;
    };
    // Read from the stored file a piece at a time, each file unpacked to a fresh temporary and put in place.
    auto result = eng::ExtractSafely(eng::ZipFilePath{zipPath}, dataDir, options);
    std::fflush(stdout);
    if (!result.failedFolder.empty()) {
        eng::Debug::LogError("cannot unpack Ads.zip: the folder " + eng::PrintableName(result.failedFolder) + " cannot be made");
        return false;
    }
    if (!result.failedEntry.empty()) {
        eng::Debug::LogError("cannot unpack Ads.zip: " + eng::PrintableName(result.failedEntry) + " cannot be written");
        return false;
    }
    if (!result.error.empty()) {
        eng::Debug::LogError("cannot unpack Ads.zip: " + result.error);
        return false;
    }
    return true;
}

AdInfoPtr TaviAdsClient::GetThumbAd() {
    if (thumbAds.empty()) PopulateThumbAdList();
    if (thumbAds.empty()) {
        eng::Debug::Log("No thumb ad available");
        return nullptr;
    }
    AdInfoPtr ad = std::move(thumbAds.front());
    thumbAds.pop_front();
    return ad;
}

AdInfoPtr TaviAdsClient::GetFullscreenAd() {
    if (fullscreenAds.empty()) PopulateFullscreenAdList();
    if (fullscreenAds.empty()) return nullptr;
    AdInfoPtr ad = std::move(fullscreenAds.front());
    fullscreenAds.pop_front();
    return ad;
}

void TaviAdsClient::PopulateThumbAdList() {
    bool exists = false;
    auto ads = ReadCatalogue(AdType::Thumb, exists);
    if (exists) thumbAds = std::move(ads);
}

void TaviAdsClient::PopulateFullscreenAdList() {
    bool exists = false;
    auto ads = ReadCatalogue(AdType::Fullscreen, exists);
    if (exists) fullscreenAds = std::move(ads);
}

void TaviAdsClient::ShowFullScreenAd(std::function<void(bool)> afterAdAction) {
    // Another overlay up: the ad waits for it, and goes untold to the caller as not shown if its screen goes.
    Overlays::Show(
        [afterAdAction] {
            currentFullscreenAd = GetFullscreenAd();
            currentAfterAdAction = afterAdAction;
            if (currentFullscreenAd) {
                eng::Engine::Instance().LoadScene("TaviFullScreenAd", true);
                return;
            }
            eng::Debug::Log("No fullscreen ad available");
            currentAfterAdAction = nullptr;
            if (afterAdAction) afterAdAction(false);
        },
        [afterAdAction] {
            if (afterAdAction) afterAdAction(false);
        });
}

void TaviAdsClient::ConfirmThumbAd(AdInfoPtr adInfo) {
    if (currentThumbAd || !adInfo) return;
    currentThumbAd = std::move(adInfo);
    // Dropped with its screen: the view that asked is gone, and the menus must take taps again.
    Overlays::Show([] { eng::Engine::Instance().LoadScene("TaviAdsConfirm", true); },
                   [] {
                       currentThumbAd.reset();
                       BalloonSpawner::currentState = GameStates::Playing;
                   });
}
