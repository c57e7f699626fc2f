#include "platform/services/AdNetwork.h"
#include "platform/services/Analytics.h"
#include "platform/support/PlatformTest.h"

namespace {

class ServicesTest : public PlatformTest {};

TEST_F(ServicesTest, TheNullServicesAreHarmlessAndSayOnceThatNothingIsConfigured) {
    auto& ads = engine().GetAdNetwork();
    ads.Initialize();
    ads.ShowBanner("banner-unit");
    ads.LoadInterstitial("interstitial-unit");
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    ads.ShowInterstitial();
    ads.HideBanner();
    engine().GetAnalytics().LogEvent("level_start", {{"mode", "endless"}});
    engine().GetAnalytics().LogScreenView("Main");
    engine().GetAnalytics().LogScreenView("Home");
    Step(2);
    EXPECT_EQ(CountLogged("info: No ad network configured: ads are not shown"), 1);
    EXPECT_EQ(CountLogged("info: No analytics configured: events are not sent"), 1);
}

TEST_F(ServicesTest, TheRecordingAdNetworkKeepsCallsInOrderAndLoadsOnRequest) {
    auto& ads = static_cast<eng::RecordingAdNetwork&>(engine().SetAdNetwork(std::make_unique<eng::RecordingAdNetwork>()));
    EXPECT_EQ(&engine().GetAdNetwork(), &ads);
    ads.Initialize();
    ads.ShowBanner("banner-unit");
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    ads.ShowInterstitial();  // nothing loaded: nothing shown
    ads.LoadInterstitial("interstitial-unit");
    EXPECT_TRUE(ads.IsInterstitialLoaded());
    ads.ShowInterstitial();
    EXPECT_FALSE(ads.IsInterstitialLoaded());  // a shown interstitial is used up
    ads.failLoads = true;
    ads.LoadInterstitial("interstitial-unit");
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    ads.HideBanner();
    EXPECT_EQ(ads.interstitialsShown, 1);
    EXPECT_FALSE(ads.bannerVisible);
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"Initialize", "ShowBanner banner-unit", "IsInterstitialLoaded",
                                                   "ShowInterstitial", "LoadInterstitial interstitial-unit",
                                                   "IsInterstitialLoaded", "ShowInterstitial", "IsInterstitialLoaded",
                                                   "LoadInterstitial interstitial-unit", "IsInterstitialLoaded",
                                                   "HideBanner"}));
    engine().SetAdNetwork(nullptr);  // back to the null network
    EXPECT_NE(dynamic_cast<eng::NullAdNetwork*>(&engine().GetAdNetwork()), nullptr);
}

TEST_F(ServicesTest, TheRecordingAnalyticsKeepsEventsAndScreenViewsInOrder) {
    auto& sink = static_cast<eng::RecordingAnalytics&>(engine().SetAnalytics(std::make_unique<eng::RecordingAnalytics>()));
    engine().GetAnalytics().LogEvent("pop", {{"kind", "bomb"}, {"score", "15"}});
    engine().GetAnalytics().LogScreenView("Main");
    ASSERT_EQ(sink.records.size(), 2u);
    EXPECT_FALSE(sink.records[0].screenView);
    EXPECT_EQ(sink.records[0].name, "pop");
    EXPECT_EQ(sink.records[0].parameters, (eng::Analytics::Parameters{{"kind", "bomb"}, {"score", "15"}}));
    EXPECT_TRUE(sink.records[1].screenView);
    EXPECT_EQ(sink.records[1].name, "Main");
    EXPECT_FALSE(Logged("info: No analytics configured: events are not sent"));
}

}  // namespace
