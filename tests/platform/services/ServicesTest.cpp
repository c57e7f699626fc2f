#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/services/AdNetwork.h"
#include "platform/services/Analytics.h"
#include "platform/services/AudioSystem.h"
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
    auto& ads =
        static_cast<eng::RecordingAdNetwork&>(engine().SetAdNetwork(std::make_unique<eng::RecordingAdNetwork>()));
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
    EXPECT_EQ(ads.calls,
              (std::vector<std::string>{"Initialize", "ShowBanner banner-unit", "IsInterstitialLoaded",
                                        "ShowInterstitial", "LoadInterstitial interstitial-unit",
                                        "IsInterstitialLoaded", "ShowInterstitial", "IsInterstitialLoaded",
                                        "LoadInterstitial interstitial-unit", "IsInterstitialLoaded", "HideBanner"}));
    engine().SetAdNetwork(nullptr);  // back to the null network
    EXPECT_NE(dynamic_cast<eng::NullAdNetwork*>(&engine().GetAdNetwork()), nullptr);
}

TEST_F(ServicesTest, TheRecordingAnalyticsKeepsEventsAndScreenViewsInOrder) {
    auto& sink =
        static_cast<eng::RecordingAnalytics&>(engine().SetAnalytics(std::make_unique<eng::RecordingAnalytics>()));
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

namespace sound {

// A wave file: a "fmt " chunk (format tag, channels, rate, bits), chunks before the data, and the data chunk
// with the size its header claims (which a cut file may not have).
std::string Wave(int tag, int channels, int rate, int bits, const std::string& before, uint32_t claimed,
                 size_t present) {
    auto u16 = [](int v) { return std::string{char(v & 255), char(v >> 8 & 255)}; };
    auto u32 = [](uint32_t v) {
        return std::string{char(v & 255), char(v >> 8 & 255), char(v >> 16 & 255), char(v >> 24)};
    };
    std::string fmt = u16(tag) + u16(channels) + u32(uint32_t(rate)) + u32(uint32_t(rate * channels * bits / 8)) +
                      u16(channels * bits / 8) + u16(bits);
    std::string body = "WAVEfmt " + u32(16) + fmt + before + "data" + u32(claimed) + std::string(present, '\0');
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

// An Ogg page holding one packet, with the granule position (samples so far) its header says.
std::string OggPage(uint64_t granule, const std::string& packet) {
    std::string page = "OggS" + std::string{0, 0};
    for (int i = 0; i < 8; ++i) page += char(granule >> (8 * i) & 255);
    page += std::string(12, '\1') + char(1) + char(packet.size());  // serial, sequence, checksum; one segment
    return page + packet;
}
// A Vorbis stream's identification packet: type 1, "vorbis", version 0, mono, the rate, the rest zero.
std::string VorbisId(uint32_t rate, const char* codec = "vorbis") {
    std::string id = std::string(1, '\1') + codec + std::string(4, '\0') + char(1);
    for (int i = 0; i < 4; ++i) id += char(rate >> (8 * i) & 255);
    return id + std::string(14, '\0');
}

}  // namespace sound

// A sound's length comes from its header, so that is-playing works before (or without) decoding it; files
// whose header cannot tell are decoded to learn it, and a file that is no sound plays silently for no time.
TEST_F(ServicesTest, ASoundsLengthIsReadFromItsHeader) {
    using sound::OggPage;
    using sound::VorbisId;
    using sound::Wave;
    std::string odd = "LIST" + std::string{5, 0, 0, 0} + "abcde" + std::string(1, '\0');  // padded to even
    struct Case {
        const char* name;
        std::string bytes;
        double seconds;
    } cases[] = {
        {"mono 16-bit", Wave(1, 1, 44100, 16, "", 8820, 8820), 0.1},
        {"stereo 8-bit after an odd-sized chunk", Wave(1, 2, 22050, 8, odd, 22050, 22050), 0.5},
        {"cut short: what is there", Wave(1, 1, 8000, 16, "", 16000, 4000), 0.25},
        {"compressed samples: decoded, and unreadable", Wave(2, 1, 8000, 4, "", 100, 100), 0},
        {"not a sound", "hello, world", 0},
        // The voice prompts are Ogg Vorbis: the last page's granule position over the rate of the first page.
        {"ogg vorbis", OggPage(0, VorbisId(8000)) + OggPage(4000, "audio") + OggPage(12000, "audio"), 1.5},
        {"ogg whose last page ends no packet", OggPage(0, VorbisId(8000)) + OggPage(4000, "a") + OggPage(~0ull, "b"),
         0.5},
        {"ogg cut inside its last page's header",
         OggPage(0, VorbisId(8000)) + OggPage(4000, "a") + std::string("OggS\0\2\1", 7), 0.5},
        {"ogg of another codec", OggPage(0, VorbisId(8000, "theora")) + OggPage(4000, "audio"), 0},
        {"ogg with a rate of 0", OggPage(0, VorbisId(0)) + OggPage(4000, "audio"), 0},
    };
    eng::AudioSystem audio(false);
    for (auto& c : cases) {
        std::string path = dataDir + "/" + c.name + ".wav";
        std::ofstream(path, std::ios::binary) << c.bytes;
        EXPECT_NEAR(audio.Load(path)->length, c.seconds, 1e-9) << c.name;
        EXPECT_EQ(Logged("info: missing or unreadable sound " + path + ": it stays silent"), c.seconds == 0) << c.name;
    }
}

// A windowed start opens the device only once its first frame is out; a game that ends before then ends at once.
TEST_F(ServicesTest, ADeferredSoundDeviceOpensOnlyOnceAllowed) {
    auto logged = [&](const char* part) {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::AudioSystem::DeferDevice();
    { eng::AudioSystem closedBeforeTheFirstFrame(true); }
    eng::AudioSystem audio(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    audio.Poll();
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_FALSE(logged("no sound device: the game plays silently ("));
    eng::AudioSystem::AllowDevice();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!audio.HasDevice() && !logged("no sound device: the game plays silently (") &&
           std::chrono::steady_clock::now() < deadline) {
        audio.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
    if (!audio.HasDevice()) GTEST_SKIP() << "SDL's silent sound device does not open here";
}

// With a device (SDL's silent one) every mixer call goes through the library loaded at run time: the device
// opens, a clip decodes and plays, pauses, changes volume and stops, and all of it closes again.
TEST_F(ServicesTest, WithADeviceTheSoundMixerIsLoadedAndPlays) {
    std::string path = dataDir + "/beep.wav";
    std::ofstream(path, std::ios::binary) << sound::Wave(1, 1, 44100, 16, "", 8820, 8820);
    auto logged = [&](const char* part) {
        return std::any_of(logs.begin(), logs.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        eng::AudioSystem audio(true);
        auto clip = audio.Load(path);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        auto waitFor = [&](auto done) {
            while (!done() && std::chrono::steady_clock::now() < deadline) {
                audio.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        waitFor([&] { return audio.HasDevice() || logged("no sound device: the game plays silently ("); });
        if (!audio.HasDevice()) {
            SDL_setenv("SDL_AUDIODRIVER", "", 1);
            GTEST_SKIP() << "SDL's silent sound device does not open here: " << (logs.empty() ? "" : logs.back());
        }
        waitFor([&] { return clip->chunk.load() != nullptr; });
        ASSERT_NE(clip->chunk.load(), nullptr);
        int channel = audio.Play(*clip, 0.5f, true);
        EXPECT_GE(channel, 0);
        EXPECT_LT(channel, 32);
        audio.SetVolume(channel, 1);
        audio.PauseAll(true);
        audio.PauseAll(false);
        audio.Stop(channel);
    }
    SDL_setenv("SDL_AUDIODRIVER", "", 1);
    EXPECT_FALSE(logged("missing or unreadable sound"));
}
