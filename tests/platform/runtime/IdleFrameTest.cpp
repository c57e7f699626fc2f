// Frames that change nothing present nothing, and what brings the next frame that does.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/HeadlessBackend.h"
#include "platform/backend/SdlBackend.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/CodeTextures.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/BackgroundWork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/TweenManager.h"
#include "platform/services/VoiceChannel.h"
#include "platform/support/Probe.h"
#include "support/Pictures.h"

using namespace eng;

namespace {

// An off-screen screen that draws every frame, as a window does, and counts what reaches the screen.
class CountingBackend : public HeadlessBackend {
public:
    CountingBackend() : HeadlessBackend(540, 960, true) {}
    void Present() override { ++presents; }
    void PollEvents(InputFrame& f) override {
        f.resized = resizeNext;
        resizeNext = false;
    }
    void WaitForEvent(double seconds) override { waits.push_back(seconds); }
    int presents = 0;
    bool resizeNext = false;
    std::vector<double> waits;
};

}  // namespace

class IdleFrameTest : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        engine_.reset();
        EngineOptions o;
        o.assetDir = SKYPOP_ASSET_DIR;
        o.dataDir = dataDir;
        auto b = std::make_unique<CountingBackend>();
        backend = b.get();
        o.backend = std::move(b);
        engine_ = std::make_unique<Engine>(std::move(o));
        MakeCamera();
        sky = engine().CreateObject("Sky");
        renderer = sky->AddComponent<SpriteRenderer>();
        renderer->sprite = UnitSprite();
        sky->AddComponent<BoxCollider2D>()->size = {1, 1};
        probe = AddProbe(sky, "Sky");
        Step();  // the first frame always presents
        ASSERT_EQ(backend->presents, 1);
        Step();
        ASSERT_EQ(backend->presents, 1) << "a frame with nothing new presents nothing";
    }
    // One frame; whether it presented.
    bool Frame(float seconds = 1.0f / 60) {
        int before = backend->presents;
        engine().Step(seconds);
        EXPECT_EQ(engine().Presented(), backend->presents > before);
        return backend->presents > before;
    }
    CountingBackend* backend = nullptr;
    GameObject* sky = nullptr;
    SpriteRenderer* renderer = nullptr;
    Probe* probe = nullptr;
};

TEST_F(IdleFrameTest, AnUnchangedFrameWaitsForInputAndAChangedOneDoesNot) {
    EXPECT_DOUBLE_EQ(engine().IdleSeconds(), Engine::kIdleWaitMax);
    engine().WaitForNextFrame();
    ASSERT_EQ(backend->waits.size(), 1u);
    EXPECT_DOUBLE_EQ(backend->waits[0], Engine::kIdleWaitMax) << "the wait goes through the backend";
    // Updates still run in the idle frames, and whatever they change is drawn.
    probe->onUpdate = [&] { renderer->color.g = 0.5f; };
    EXPECT_TRUE(Frame(0.25f));
    EXPECT_EQ(engine().IdleSeconds(), 0) << "a present has waited for the display already";
    EXPECT_FALSE(Frame(0.25f));
    // A picture put in the place of another of the same size is a change, though nothing moved.
    renderer->sprite = UnitSprite();
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(Frame());
}

// Each row changes nothing by itself until its moment comes; then the frame presents.
TEST_F(IdleFrameTest, APressATweenATimerAResizeAndTheWindowComingBackEachBringTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void()> cause;
        int framesUntil;  // idle frames of at most kIdleWaitMax before the one that presents
    };
    const Case cases[] = {
        {"a press in a paused game",
         [&] {
             engine().timeScale = 0;
             probe->onMouseDown = [&] { renderer->color.r = 0.25f; };
             engine().Inject({7, ViewportOf(sky), true});
         },
         0},
        {"a tween",
         [&] {
             Tweens::Move(sky, {1, 0, 0}, 0.5f);
         },
         0},
        {"a timer a second away",
         [&] {
             probe->onTick = [&] { renderer->flipX = !renderer->flipX; };
             probe->Invoke("Tick", 1.0f);
         },
         3},
        {"a resize", [&] { backend->resizeNext = true; }, 0},
        {"the window uncovered", [&] { engine().InjectWindow(true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine().timeScale = 1;
        c.cause();
        int idle = 0;
        // The loop's own waits: each frame comes as late as the engine lets it.
        while (!Frame(static_cast<float>(std::max(engine().IdleSeconds(), Engine::kFramePeriod))) && idle < 20) ++idle;
        EXPECT_EQ(idle, c.framesUntil);
        // Back to idle once it is over (a tween presents every frame until it ends).
        for (int i = 0; i < 60 && engine().Presented(); ++i) Frame();
        EXPECT_FALSE(Frame());
        EXPECT_DOUBLE_EQ(engine().IdleSeconds(), Engine::kIdleWaitMax);
    }
}

TEST_F(IdleFrameTest, TheWaitEndsWhenTheNextThingIsDue) {
    // A call 0.1 s of game time away, at half speed: 0.2 s of real time.
    engine().timeScale = 0.5f;
    probe->Invoke("Ping", 0.1f);
    EXPECT_NEAR(engine().IdleSeconds(), 0.2, 1e-6);
    // Stopped time brings no call; a frame asked for on the real clock still comes.
    engine().timeScale = 0;
    EXPECT_DOUBLE_EQ(engine().IdleSeconds(), Engine::kIdleWaitMax);
    engine().RequestFrameAt(engine().RealTime() + 0.1);
    EXPECT_NEAR(engine().IdleSeconds(), 0.1, 1e-6);
    // Something that moves unseen (a tween of an object off screen), a routine waiting for the next frame or
    // a scene to load: the next display frame, and no sooner.
    engine().timeScale = 1;
    GameObject* away = engine().CreateObject("Away");
    Tweens::Move(away, {100, 0, 0}, 1);
    Step();
    EXPECT_FALSE(engine().Presented());
    EXPECT_DOUBLE_EQ(engine().IdleSeconds(), Engine::kFramePeriod);
    Tweens::Cancel(away);
    engine().LoadScene("Home");
    EXPECT_DOUBLE_EQ(engine().IdleSeconds(), Engine::kFramePeriod);
}

// A picture from outside is decoded on the worker while the screen stands still: the frames meanwhile wait only a
// display frame and present nothing, and the frame after its pixels land shows it, though nothing else changed.
TEST_F(IdleFrameTest, APictureDecodedOnTheWorkerBringsTheFrameThatShowsIt) {
    // The worker takes jobs in turn: one held in front keeps the picture arriving for as long as the test likes.
    std::atomic<bool> letGo{false};
    BackgroundWork::Run(std::make_shared<BackgroundJob>(), [&letGo] {
        for (int i = 0; i < 20000 && !letGo.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::string error;
    auto texture = TextureFromBytes(EncodedPicture(32, 16), "arriving", error);
    ASSERT_TRUE(texture) << error;
    renderer->sprite = MakeSprite(texture, {0, 0, 32, 16}, {0.5f, 0.5f}, 32, error);
    ASSERT_TRUE(renderer->sprite) << error;
    EXPECT_TRUE(Frame()) << "another sprite";
    EXPECT_FALSE(Frame()) << "its pixels have not come";
    EXPECT_DOUBLE_EQ(engine().IdleSeconds(), Engine::kFramePeriod) << "the worker is polled as a request is";
    letGo = true;
    bool shown = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        shown = Frame(static_cast<float>(engine().IdleSeconds()));
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(PictureArrived(*texture), PictureState::ready);
    EXPECT_FALSE(Frame()) << "and then the screen is still again";
    EXPECT_DOUBLE_EQ(engine().IdleSeconds(), Engine::kIdleWaitMax);
}

// A spoken prompt changes nothing on the screen, but its start, its end and the music's dip under it come on time.
TEST_F(IdleFrameTest, APromptOnAStillScreenStartsAndEndsOnTimeAndItsDipMovesEveryFrame) {
    auto clip = std::make_shared<AudioClip>();
    clip->path = "sounds/voice/hello.ogg";
    clip->length = 0.5;
    VoiceChannel& voice = engine().GetVoice();
    voice.enabled = true;
    voice.Say("hello", clip);
    EXPECT_DOUBLE_EQ(engine().IdleSeconds(), Engine::kFramePeriod);
    Frame(static_cast<float>(engine().IdleSeconds()));
    ASSERT_EQ(voice.Speaking(), "hello");
    const double start = engine().RealTime();
    double ended = -1;
    int dipFrames = 0;
    for (int i = 0; i < 200 && (voice.Dip() != 1 || !voice.Speaking().empty()); ++i) {
        double wait = engine().IdleSeconds();
        if (voice.Dip() != 1 && voice.Dip() != VoiceChannel::kDipTo) {
            EXPECT_DOUBLE_EQ(wait, Engine::kFramePeriod) << "the dip moves at the display's pace";
            ++dipFrames;
        }
        Frame(static_cast<float>(wait));
        if (ended < 0 && voice.Speaking().empty()) ended = engine().RealTime();
    }
    EXPECT_GT(dipFrames, 3);
    EXPECT_NEAR(ended, start + 0.5, Engine::kFramePeriod + 1e-6) << "the prompt ends when its clip does";
    EXPECT_DOUBLE_EQ(engine().IdleSeconds(), Engine::kIdleWaitMax);
}

// The window's wait ends with an event, one pushed from another thread included (work done off the main thread).
TEST(SdlBackendWaitTest, AWakeFromAnotherThreadEndsTheWait) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    std::string error;
    auto window = SdlBackend::Create(64, 64, false, error);
    if (!window) {
        SDL_Quit();
        GTEST_SKIP() << "no window with SDL's dummy video driver: " << error;
    }
    InputFrame f;
    window->PollEvents(f);  // what making the window queued
    auto start = std::chrono::steady_clock::now();
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        window->Wake();
    });
    window->WaitForEvent(10);
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    waker.join();
    EXPECT_LT(waited, 5.0) << "the wait ran to its end instead of ending at the wake";
    window.reset();
    SDL_Quit();
    unsetenv("SDL_VIDEODRIVER");
}
