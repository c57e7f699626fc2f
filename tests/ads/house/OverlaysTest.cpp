// One full-screen thing at a time: the interstitial, the full-screen house ad, the parental gate and the
// confirm dialog, however they come.
#include <algorithm>
#include <array>

#include "HouseAdsFixture.h"
#include "ads/network/GoogleAdsInterstital.h"
#include "core/Overlays.h"
#include "game/BalloonSpawner.h"
#include "gate/GateScreens.h"
#include "platform/render/TestAdNetwork.h"
#include "platform/render/UIButton.h"

using nlohmann::json;

namespace {

enum class Kind { Interstitial, FullScreenAd, Gate, Dialog };

class OverlaysTest : public HouseAdsTest {
protected:
    void SetUp() override {
        HouseAdsTest::SetUp();
        StoreCatalogue(json::array({Entry(1, "A"), Entry(1, "B"), Full("F"), Full("G")}));
        json s = engine().Settings();
        s["houseAds"] = {{"baseUrl", ""}, {"appId", "app"}};
        s["adNetwork"] = {{"kind", "test"}, {"bannerUnit", "pub-1/2"}, {"interstitialUnit", "pub-1/3"}};
        engine().SetSettings(s);
        network = &static_cast<eng::TestAdNetwork&>(engine().SetAdNetwork(
            std::make_unique<eng::TestAdNetwork>(engine(), eng::TestAdNetwork::Options{0, false})));
    }
    // A fresh screen with a banner, and the run-long interstitial component.
    void OpenScreen() {
        ASSERT_TRUE(LoadClientScene(R"({"name": "Banner Ads", "components": [{"type": "bannerAds"}]})"));
        if (!interstitials.Get()) {
            auto* o = engine().CreateObject("Network Ads");
            o->AddComponent<GoogleAdsInterstital>();
            interstitials = eng::ObjectHandle(o);
        }
        Step(2);
        ASSERT_NE(engine().Find("TestAdBanner"), nullptr);
    }
    GoogleAdsInterstital* Interstitials() { return interstitials.Get()->GetComponent<GoogleAdsInterstital>(); }
    bool Loaded(const std::string& scene) {
        for (auto& s : engine().LoadedSceneNames())
            if (s == scene) return true;
        return false;
    }
    std::array<bool, 4> Up() {
        return {network->InterstitialShowing(), Loaded("TaviFullScreenAd"), Loaded("ParentalLock"),
                Loaded("TaviAdsConfirm")};
    }
    void Arrive(Kind k) {
        switch (k) {
            case Kind::Interstitial:
                network->LoadInterstitial("pub-1/3");
                interstitialWanted = true;
                break;
            case Kind::FullScreenAd:
                TaviAdsClient::ShowFullScreenAd(nullptr);
                break;
            case Kind::Gate:
                GateScreens::OpenGate(GateRequest::ToLink("https://apps.example.com/app/id1", false));
                break;
            case Kind::Dialog:
                TaviAdsClient::ConfirmThumbAd(TaviAdsClient::GetThumbAd());
                break;
        }
    }
    // One frame, as the interstitial's routine would look in it; then no two may be up, and the banner is not
    // drawn over the gate or an ad.
    void Frame(std::array<int, 4>& shown) {
        if (interstitialWanted) Interstitials()->ShowInterstitalAd();
        if (network->InterstitialShowing()) interstitialWanted = false;
        Step();
        auto up = Up();
        ASSERT_LE(std::count(up.begin(), up.end(), true), 1) << up[0] << up[1] << up[2] << up[3];
        for (size_t i = 0; i < 4; ++i) shown[i] += up[i];
        if (up[1] || up[2]) {
            EXPECT_EQ(engine().Find("TestAdBanner"), nullptr) << "the banner is not drawn over it";
        }
    }
    void Click(const char* path) { engine().Find(path)->GetComponent<eng::UIButton>()->Click(); }
    // Closes whatever is up, as its own close does.
    void CloseWhatIsUp() {
        auto up = Up();
        if (up[0])
            network->CloseInterstitial();
        else if (up[1])
            Click("TaviFullScreenAd/CloseButton");
        else if (up[2])
            Click("ParentalCanvas/Panel/Close");
        else if (up[3])
            Click("TaviAdsConfirm/Panel/NoButton");
    }

    eng::TestAdNetwork* network = nullptr;
    eng::ObjectHandle interstitials;
    bool interstitialWanted = false;
};

}  // namespace

// All four in every order of arrival, in one frame or a few frames apart (the earlier one up by then): never
// two on screen, and each shows in turn as the one before closes, until the gate's ending takes its screen and
// with it whatever still waited there.
TEST_F(OverlaysTest, NoTwoFullScreenOverlaysTogetherInAnyOrderOfArrival) {
    std::array<Kind, 4> order = {Kind::Interstitial, Kind::FullScreenAd, Kind::Gate, Kind::Dialog};
    do {
        for (int apart : {0, 3}) {
            SCOPED_TRACE(::testing::Message() << "order " << static_cast<int>(order[0]) << static_cast<int>(order[1])
                                              << static_cast<int>(order[2]) << static_cast<int>(order[3]) << ", "
                                              << apart << " frames apart");
            TaviAdsClient::ResetStatics();
            BalloonSpawner::currentState = GameStates::Playing;
            interstitialWanted = false;
            OpenScreen();
            std::array<int, 4> shown{};
            for (Kind k : order) {
                Arrive(k);
                for (int f = 0; f < apart; ++f) Frame(shown);
            }
            for (int round = 0; round < 12; ++round) {
                Frame(shown);
                Frame(shown);
                CloseWhatIsUp();
            }
            auto up = Up();
            EXPECT_EQ(std::count(up.begin(), up.end(), true), 0);
            EXPECT_EQ(Overlays::Waiting(), 0);
            EXPECT_NE(engine().Find("TestAdBanner"), nullptr) << "the banner is back";
            // The first to come is always shown; the interstitial (which looks again every time) always gets its
            // turn too, and so does whatever came before the gate.
            EXPECT_GT(shown[static_cast<size_t>(order[0])], 0);
            EXPECT_GT(shown[0], 0);
            for (Kind k : order) {
                if (k == Kind::Gate) break;
                EXPECT_GT(shown[static_cast<size_t>(k)], 0) << static_cast<int>(k);
            }
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

// A full-screen ad that comes while the dialog is up shows once the dialog closes; one that comes while the
// gate is up goes with the gate's screen, and its caller hears it was not shown.
TEST_F(OverlaysTest, AWaitingOverlayShowsWhenTheScreenIsFreeOrGoesWithItsScreen) {
    for (Kind first : {Kind::Dialog, Kind::Gate}) {
        SCOPED_TRACE(first == Kind::Dialog ? "after the dialog" : "after the gate");
        TaviAdsClient::ResetStatics();
        OpenScreen();
        Arrive(first);
        Step();
        std::vector<bool> told;
        TaviAdsClient::ShowFullScreenAd([&](bool shown) { told.push_back(shown); });
        Step();
        EXPECT_FALSE(Loaded("TaviFullScreenAd"));
        EXPECT_EQ(Overlays::Waiting(), 1);
        CloseWhatIsUp();
        Step(2);
        EXPECT_EQ(Loaded("TaviFullScreenAd"), first == Kind::Dialog);
        EXPECT_EQ(Overlays::Waiting(), 0);
        if (first == Kind::Gate) {
            EXPECT_EQ(told, std::vector<bool>{false});
        }
        CloseWhatIsUp();
        Step();
    }
}
