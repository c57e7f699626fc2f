#pragma once
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/services/AdNetwork.h"

namespace eng {

class Engine;

// The ad network of a desktop build, as the test mode of a phone's ad SDK: every ad is a plain test creative.
// The banner is 320 x 50 dp at the bottom of the screen; an interstitial covers the app (Engine::SetCover)
// with "Test ad", the "Ad" mark and a close button that works from its first frame. A load completes
// loadDelay seconds of real time after it was asked for, or fails when failLoads is set.
class TestAdNetwork : public AdNetwork {
public:
    struct Options {
        double loadDelay = 0.5;
        bool failLoads = false;
    };
    TestAdNetwork(Engine& engine, Options options);
    ~TestAdNetwork() override;

    void Initialize() override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner() override;
    void SetBannerVisible(bool visible) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialLoaded() const override;
    void ShowInterstitial() override;

    // The close button and the back key of a showing interstitial.
    void CloseInterstitial();
    bool InterstitialShowing() const;

    // Density-independent pixels are the reference pixels of a 360 x 640 canvas: the window is taken for a
    // phone at least that many dp in size.
    static constexpr float kDpWidth = 360, kDpHeight = 640;
    // The interstitial's close button takes presses over this many dp each way, the icon in its middle.
    static constexpr float kCloseTouchDp = 56;

private:
    Engine& engine_;
    Options options_;
    bool initialized_ = false;
    ObjectHandle banner_, interstitialView_;
    bool requested_ = false;
    double requestedAt_ = 0;
    mutable bool failureLogged_ = false;
};

// The banner's view: it appears once its load has completed.
class TestAdBannerView : public Component {
    SKY_COMPONENT(TestAdBannerView)
    // -- state --
    std::string adUnit;
    double readyAt = 0;  // real time
    bool loaded = false;

    static void Describe(TypeBuilder<TestAdBannerView>& t);
    // Every frame until it has loaded: shows the creative once the load time has come.
    void Update() override;
};

}  // namespace eng
