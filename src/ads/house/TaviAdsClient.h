#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/house/AdInfo.h"
#include "ads/house/HouseAdStore.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/services/HttpRequest.h"

// Keeps the local copy of the maker's house-ad catalogue (downloaded at most once a day into the data
// folder) and hands its ads out one at a time, in catalogue order, to the house-ad views.
class TaviAdsClient : public eng::Component {
    SKY_COMPONENT(TaviAdsClient)
    // -- editor fields (in registry order) --
    // The app's id at the house-ad service; empty takes houseAds.appId from the settings.
    std::string TaviAdsAppId;

    // -- state --
    std::shared_ptr<eng::HttpRequest> www;
    bool isDownloading = false;

    using AdInfo = ::AdInfo;

    // What the views and overlays read, kept in the engine's house-ad store for the game's run.
    static std::deque<AdInfoPtr>& thumbAds() { return HouseAdStore::Get().thumbAds; }
    static std::deque<AdInfoPtr>& fullscreenAds() { return HouseAdStore::Get().fullscreenAds; }
    static AdInfoPtr& currentFullscreenAd() { return HouseAdStore::Get().currentFullscreenAd; }
    static std::function<void(bool)>& currentAfterAdAction() { return HouseAdStore::Get().currentAfterAdAction; }
    static AdInfoPtr& currentThumbAd() { return HouseAdStore::Get().currentThumbAd; }
    // Raised when the views should fetch a new ad.
    static eng::Event<>& TaviAdsRefresh() { return HouseAdStore::Get().refresh; }

    static void Describe(eng::TypeBuilder<TaviAdsClient>& t);

    // When the component starts: downloads the catalogue when the last one is 24 hours old or more.
    void Start() override;
    // Every frame: deals with the end of a running download.
    void Update() override;

    // The next thumbnail ad, or null (logged) when the catalogue has none.
    static AdInfoPtr GetThumbAd();
    // Opens the full-screen overlay on top of the current scene; afterAdAction (if any) learns whether an ad
    // was shown: true once it closed, false at once when there was none.
    static void ShowFullScreenAd(const std::function<void(bool)>& afterAdAction);
    // Opens the confirm dialog for a thumbnail ad, unless one is open already.
    static void ConfirmThumbAd(AdInfoPtr adInfo);

    // "TaviAds.LastCheckTime" is written as local "YYYY-MM-DD HH:MM:SS" and read back from that form only.
    static std::string CheckTimeText(long long epochSeconds);
    static std::optional<long long> ReadCheckTime(const std::string& text);
    // Unpacks the stored archive into the data folder, leaving out refused entries and the game's own files;
    // every entry's name goes to standard output. False (logged) when the unpacking stopped early.
    static bool Unpack(const std::string& zipPath);
    // The same into dataDir, on any thread: what would be logged is added to errors instead.
    static bool UnpackInto(const std::string& zipPath, const std::string& dataDir, std::vector<std::string>& errors);
    // A catalogue is being stored and unpacked on the worker (or has been, and no client has taken it yet).
    static bool IsUnpacking();
    // The running engine's house-ad store back to the start of a run; nothing without an engine.
    static void ResetStatics();

private:
    static AdInfoPtr GetFullscreenAd();
    static void PopulateThumbAdList();
    static void PopulateFullscreenAdList();
    void CheckForUpdates();
    void Downloaded(std::string& body, const eng::HttpValidators& validators);
    // A body downloaded at finishedAt (seconds) is stored as Ads.zip and unpacked, and its validators kept once
    // it is whole; an empty body with 0 unpacks the stored Ads.zip again.
    static void StartUnpack(std::string body, long long finishedAt, const eng::HttpValidators& validators);
    // The stored Ads.zip is not the one the last whole unpacking marked.
    static bool StoredArchiveNewer();
    // Takes a finished unpacking: its errors are logged; a whole one stores the check time and refreshes the views.
    static void TakeUnpacked();
};
