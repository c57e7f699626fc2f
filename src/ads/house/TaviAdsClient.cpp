#include "ads/house/TaviAdsClient.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

#include "ads/house/Catalogue.h"
#include "ads/house/CatalogueUnpacking.h"
#include "ads/house/CatalogueValidators.h"
#include "core/Overlays.h"
#include "core/PrefKeys.h"
#include "game/BalloonSpawner.h"
#include "platform/runtime/BackgroundWork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"
#include "platform/services/Files.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"

namespace {

const char* const kServicePath = "/ads/Services/ServicesHandler.ashx?Action=GetAdvertByAppID&id=";
const char* const kCheckTimeKey = PrefKeys::LastCheckTime;

void CatalogueProblem(const std::string& problem) {
    std::string& last = HouseAdStore::Get().lastCatalogueProblem;
    if (problem == last) return;
    last = problem;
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
    HouseAdStore::Get().lastCatalogueProblem.clear();
    return std::move(*ads);
}

void RaiseRefreshIfHeard() {
    eng::Event<>& refresh = TaviAdsClient::TaviAdsRefresh();
    if (refresh.ListenerCount() > 0) refresh.Raise();
}

}  // namespace

void TaviAdsClient::Describe(eng::TypeBuilder<TaviAdsClient>& t) {
    t.Field("TaviAdsAppId", &TaviAdsClient::TaviAdsAppId)
        .State("isDownloading", &TaviAdsClient::isDownloading)
        .State("isUnpacking", [](const TaviAdsClient&) { return nlohmann::json(TaviAdsClient::IsUnpacking()); });
}

void TaviAdsClient::Start() {
    TakeUnpacked();
    CheckForUpdates();
}

bool TaviAdsClient::IsUnpacking() {
    return HouseAdStore::Get().unpacking != nullptr;
}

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
    if (t == static_cast<std::time_t>(-1) || check.tm_mday != d || check.tm_mon != mo - 1 ||
        check.tm_year != y - 1900 || check.tm_min != mi || check.tm_sec != s)
        return std::nullopt;
    return static_cast<long long>(t);
}

void TaviAdsClient::ResetStatics() {
    if (!eng::Engine::Exists()) return;  // the store goes with its engine
    HouseAdStore& store = HouseAdStore::Get();
    store.thumbAds.clear();
    store.fullscreenAds.clear();
    store.currentFullscreenAd.reset();
    store.currentAfterAdAction = nullptr;
    store.currentThumbAd.reset();
    store.refresh.Clear();
    store.lastCatalogueProblem.clear();
    store.unpacking.reset();
}

void TaviAdsClient::StartUnpack(std::string body, long long finishedAt, const eng::HttpValidators& validators) {
    auto job = std::make_shared<HouseAdUnpacking>();
    job->validators = validators;
    job->fresh = !body.empty() || finishedAt != 0;
    job->body = std::move(body);
    job->dataDir = eng::Engine::Instance().DataDir();
    job->finishedAt = finishedAt;
    HouseAdStore::Get().unpacking = job;
    eng::BackgroundWork::Run(job, [job] { CatalogueUnpacking::Run(*job); });
}

bool TaviAdsClient::StoredArchiveNewer() {
    return CatalogueUnpacking::StoredArchiveNewer(eng::Engine::Instance().DataDir());
}

void TaviAdsClient::TakeUnpacked() {
    auto& unpacking = HouseAdStore::Get().unpacking;
    if (!unpacking || !unpacking->Finished()) return;
    auto job = std::move(unpacking);
    for (const auto& e : job->errors) eng::Debug::LogError(e);
    if (!job->whole) return;  // nothing stored: the next start unpacks or downloads again
    auto& engine = eng::Engine::Instance();
    long long at = job->finishedAt;
    if (!job->fresh) {
        // The archive of an earlier run, unpacked whole only now: its download finished when it was stored (or
        // now, on a clock set back since).
        struct stat st {};
        at = engine.Now();
        if (::stat(eng::Files::Join(engine.DataDir(), "Ads.zip").c_str(), &st) == 0)
            at = std::min<long long>(at, st.st_mtim.tv_sec);
        auto stored = ReadCheckTime(eng::PlayerPrefs::GetString(kCheckTimeKey, ""));
        if (stored && *stored >= at) at = 0;
    }
    if (at != 0) {
        eng::PlayerPrefs::SetString(kCheckTimeKey, CheckTimeText(at));
        eng::PlayerPrefs::Save();
    }
    if (job->fresh) CatalogueValidators::Keep(engine.DataDir(), job->validators);
    eng::Debug::Log("Will check again for ad updates in 24 hours");
    RaiseRefreshIfHeard();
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
            eng::Debug::Log(std::string(kCheckTimeKey) + " \"" + stored +
                            "\" is not a date and time: the catalogue is due");
    }
    if (HouseAdStore::Get().unpacking) {
        // A catalogue has just arrived and is being unpacked: it is this start's catalogue.
    } else if (StoredArchiveNewer()) {
        // A run ended while it unpacked: the whole archive beside the catalogue is unpacked again, not fetched.
        eng::Debug::Log("Ads.zip was not unpacked whole: unpacking it again");
        StartUnpack("", 0, {});
    } else if (24.0 - elapsedHours <= 0) {
        using eng::SettingsFile::Found;
        auto base = eng::SettingsFile::ReadText(engine.Settings(), "houseAds", "baseUrl");
        auto id = eng::SettingsFile::ReadText(engine.Settings(), "houseAds", "appId");
        if (base.found == Found::sectionNotObject) eng::Debug::LogError("setting houseAds is not an object");
        if (base.found == Found::wrongKind) eng::Debug::LogError("setting houseAds.baseUrl is not a text");
        if (id.found == Found::wrongKind) eng::Debug::LogError("setting houseAds.appId is not a text");
        std::string baseUrl = base.value.value_or(""), appId = TaviAdsAppId;
        if (appId.empty()) appId = id.value.value_or("");
        if (baseUrl.empty() || appId.empty()) {
            eng::Debug::LogOnce(
                "house ads are not downloaded: the settings give no houseAds.baseUrl or houseAds.appId");
        } else {
            isDownloading = true;
            www = engine.GetHttp().Get(baseUrl + kServicePath + appId, CatalogueValidators::ForCheck(engine.DataDir()));
        }
    }
    eng::Event<>& refresh = TaviAdsRefresh();
    if (refresh.ListenerCount() > 0) {
        refresh.Raise();
        eng::Debug::Log("TaviAdsRefresh Listener Count = " + std::to_string(refresh.ListenerCount()));
    } else {
        eng::Debug::Log("No Tavi Ads Event Listeners");
    }
}

void TaviAdsClient::Update() {
    TakeUnpacked();
    if (!isDownloading || !www || !www->Done()) return;
    auto request = std::move(www);
    isDownloading = false;
    if (!request->error.empty()) {
        eng::Debug::Log("Error while downloading ads = " + request->error);
        // The promise is the next start's to keep: a client asks once when it starts, so that a failing service
        // is not asked again and again while the child plays; the stored time is still the last success's.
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

void TaviAdsClient::Downloaded(std::string& body, const eng::HttpValidators& validators) {
    // Stored and unpacked on the worker; the check time is stored once the catalogue is unpacked whole, so that a
    // run killed half-way neither shows a torn catalogue nor waits a day for the next.
    StartUnpack(std::move(body), eng::Engine::Instance().Now(), validators);
}

bool TaviAdsClient::Unpack(const std::string& zipPath) {
    std::vector<std::string> errors;
    bool whole = UnpackInto(zipPath, eng::Engine::Instance().DataDir(), errors);
    for (const auto& e : errors) eng::Debug::LogError(e);
    return whole;
}

bool TaviAdsClient::UnpackInto(const std::string& zipPath, const std::string& dataDir,
                               std::vector<std::string>& errors) {
    return CatalogueUnpacking::Into(zipPath, dataDir, errors);
}

AdInfoPtr TaviAdsClient::GetThumbAd() {
    std::deque<AdInfoPtr>& thumbAds = HouseAdStore::Get().thumbAds;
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
    std::deque<AdInfoPtr>& fullscreenAds = HouseAdStore::Get().fullscreenAds;
    if (fullscreenAds.empty()) PopulateFullscreenAdList();
    if (fullscreenAds.empty()) return nullptr;
    AdInfoPtr ad = std::move(fullscreenAds.front());
    fullscreenAds.pop_front();
    return ad;
}

void TaviAdsClient::PopulateThumbAdList() {
    bool exists = false;
    auto ads = ReadCatalogue(AdType::Thumb, exists);
    if (exists) HouseAdStore::Get().thumbAds = std::move(ads);
}

void TaviAdsClient::PopulateFullscreenAdList() {
    bool exists = false;
    auto ads = ReadCatalogue(AdType::Fullscreen, exists);
    if (exists) HouseAdStore::Get().fullscreenAds = std::move(ads);
}

void TaviAdsClient::ShowFullScreenAd(const std::function<void(bool)>& afterAdAction) {
    // Another overlay up: the ad waits for it, and goes untold to the caller as not shown if its screen goes.
    Overlays::Show(
        [afterAdAction] {
            HouseAdStore& store = HouseAdStore::Get();
            store.currentFullscreenAd = GetFullscreenAd();
            store.currentAfterAdAction = afterAdAction;
            if (store.currentFullscreenAd) {
                eng::Engine::Instance().LoadScene("TaviFullScreenAd", true);
                return;
            }
            eng::Debug::Log("No fullscreen ad available");
            store.currentAfterAdAction = nullptr;
            if (afterAdAction) afterAdAction(false);
        },
        [afterAdAction] {
            if (afterAdAction) afterAdAction(false);
        });
}

void TaviAdsClient::ConfirmThumbAd(AdInfoPtr adInfo) {
    AdInfoPtr& current = HouseAdStore::Get().currentThumbAd;
    if (current || !adInfo) return;
    current = std::move(adInfo);
    // Dropped with its screen: the view that asked is gone, and the menus must take taps again.
    Overlays::Show([] { eng::Engine::Instance().LoadScene("TaviAdsConfirm", true); },
                   [] {
                       HouseAdStore::Get().currentThumbAd.reset();
                       BalloonSpawner::currentState = GameStates::Playing;
                   });
}
