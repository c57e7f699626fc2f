#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/house/AdInfo.h"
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

    static std::deque<AdInfoPtr> thumbAds;
    static std::deque<AdInfoPtr> fullscreenAds;
    static AdInfoPtr currentFullscreenAd;
    static std::function<void(bool)> currentAfterAdAction;
    static AdInfoPtr currentThumbAd;
    // Raised when the views should fetch a new ad.
    static eng::Event<> TaviAdsRefresh;

    static void Describe(eng::TypeBuilder<TaviAdsClient>& t);

    // When the component starts: downloads the catalogue when the last one is 24 hours old or more.
    void Start() override;
    // Every frame: deals with the end of a running download.
    void Update() override;

    // The next thumbnail ad, or null (logged) when the catalogue has none.
    static AdInfoPtr GetThumbAd();
    // Opens the full-screen overlay on top of the current scene; afterAdAction (if any) learns whether an ad
    // was shown: true once it closed, false at once when there was none.
    static void ShowFullScreenAd(std::function<void(bool)> afterAdAction);
    // Opens the confirm dialog for a thumbnail ad, unless one is open already.
    static void ConfirmThumbAd(AdInfoPtr adInfo);

    // "TaviAds.LastCheckTime" is written as local "YYYY-MM-DD HH:MM:SS" and read back from that form only.
    static std::string CheckTimeText(long long epochSeconds);
    static std::optional<long long> ReadCheckTime(const std::string& text);
    // Unpacks the stored archive into the data folder, leaving out refused entries and the game's own files;
    // every entry's name goes to standard output. False (logged) when the unpacking stopped early.
    static bool Unpack(const std::string& zipPath);
    // Everything process-wide back to the start of a run (tests start many runs in one process).
    static void ResetStatics();

private:
    static AdInfoPtr GetFullscreenAd();
    static void PopulateThumbAdList();
    static void PopulateFullscreenAdList();
    void CheckForUpdates();
    void Downloaded(const std::string& body, const eng::HttpValidators& validators);
};
