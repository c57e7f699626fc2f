#pragma once
#include <string>
#include <vector>

namespace eng {

// The mobile ad network. Its real SDK exists only on phones; the engine owns one implementation and the
// game reaches it through Engine::GetAdNetwork().
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize() = 0;
    // A banner of the network's standard size at the bottom of the screen, shown once it has loaded.
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner() = 0;
    // A banner that is up stays loaded but is not drawn (false) while the app shows a full-screen thing of its
    // own, and is drawn again (true) after.
    virtual void SetBannerVisible(bool visible) = 0;
    // Requests a new interstitial in place of the previous one.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialLoaded() const = 0;
    // Shows the loaded interstitial, which is used up by it; nothing happens when none is loaded.
    virtual void ShowInterstitial() = 0;
};

// No network configured (desktop): every call does nothing; the first one says so in the log.
class NullAdNetwork : public AdNetwork {
public:
    void Initialize() override { Note(); }
    void ShowBanner(const std::string&) override { Note(); }
    void HideBanner() override { Note(); }
    void SetBannerVisible(bool) override {}
    void LoadInterstitial(const std::string&) override { Note(); }
    bool IsInterstitialLoaded() const override { return false; }
    void ShowInterstitial() override { Note(); }

private:
    void Note();
    bool noted_ = false;
};

// Keeps every call in order, for tests. A load succeeds at once unless failLoads is set.
class RecordingAdNetwork : public AdNetwork {
public:
    void Initialize() override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner() override;
    void SetBannerVisible(bool visible) override { bannerDrawn = visible; }
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialLoaded() const override;
    void ShowInterstitial() override;

    bool failLoads = false;
    bool bannerDrawn = true;  // the last SetBannerVisible
    // "Initialize", "ShowBanner <id>", "HideBanner", "LoadInterstitial <id>", "IsInterstitialLoaded",
    // "ShowInterstitial".
    mutable std::vector<std::string> calls;
    int interstitialsShown = 0;  // shows that found a loaded interstitial
    bool bannerVisible = false;
    std::string bannerAdUnit;

private:
    bool loaded_ = false;
};

}  // namespace eng
