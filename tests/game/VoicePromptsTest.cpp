/*
 * Plays the shipped scenes through taps and calls to the controller, then reads from the audio
 * system which files are sounding. StartGame() sets the mode and loads the scene, and must come
 * before anything that uses controller; DismissHowToPlay() then taps the card away and play
 * begins. Speaking() and Music() turn the list of sounding files into a prompt's name and a
 * volume, which the tests compare with what the moment calls for. Quiet() lets a prompt run out,
 * so that the next one heard belongs to the step under test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/ContantsScript.h"
#include "core/PrefKeys.h"
#include "game/BalloonScript.h"
#include "game/BalloonSpawner.h"
#include "game/GameManager.h"
#include "game/VoicePrompts.h"
#include "platform/render/AssetStore.h"
#include "platform/services/AudioSystem.h"
#include "platform/services/Preferences.h"
#include "platform/services/VoiceChannel.h"
#include "support/EngineTest.h"

namespace {
// At most one mode flag is on at a time; Regular means that both are off.
enum class Mode { Regular, Endless, Challenge };
const std::string kVoice = "sounds/voice/";
}  // namespace

// The shipped scenes, played as a child plays them, and what the recording audio backend hears: which prompt
// speaks, and how loud the music is under it.
class VoicePromptsTest : public EngineTest {
protected:
    // Writes every mode flag, false ones included, so a mode chosen by an earlier call does not
    // carry over. This has to happen before the scene loads.
    void StartGame(Mode mode) {
        BalloonSpawner::isChallangeMode = GameManager::isChallengeMode = mode == Mode::Challenge;
        ContantsScript::isEndlessMode = mode == Mode::Endless;
        ASSERT_TRUE(engine().LoadSceneNow("Main"));
        Step();
        controller = BalloonSpawner::Main();
        ASSERT_NE(controller, nullptr);
    }
    // Needs a game started by StartGame() with its card still up. The last check makes sure that
    // the tap really began play, as the prompts that follow depend on it.
    void DismissHowToPlay() {
        ASSERT_NE(engine().FindWithTag("HTP"), nullptr);
        Tap(engine().FindWithTag("HTP"));
        ASSERT_EQ(BalloonSpawner::currentState, GameStates::Playing);
    }
    // The prompt speaking now, "" for none; never two at once.
    std::string Speaking() {
        std::vector<std::string> voices;
        // Cuts off the folder in front and the four characters of ".ogg" behind:
        // "sounds/voice/gate.ogg" has 21 characters, 21 - 13 - 4 leaves 4, giving "gate".
        for (auto& h : engine().GetAudio().Sounding())
            if (h.path.rfind(kVoice, 0) == 0)
                voices.push_back(h.path.substr(kVoice.size(), h.path.size() - kVoice.size() - 4));
        EXPECT_LE(voices.size(), 1u) << "two prompts at once";
        // The files heard and the voice channel's own account must agree, also when both are
        // empty.
        EXPECT_EQ(voices.empty() ? "" : voices[0], engine().GetVoice().Speaking());
        return voices.empty() ? "" : voices[0];
    }
    // The music's volume as heard; -1 when it is not playing.
    float Music() {
        // Silenced music still counts as playing and gives 0, which is how a test tells it from
        // music that is absent.
        for (auto& h : engine().GetAudio().Sounding())
            if (h.path == "sounds/tune.wav") return h.volume;
        return -1;
    }
    // Read afresh on each call, since the target changes during a game.
    std::string Target() { return controller->balloonToPopGO.Get()->GetComponent<BalloonScript>()->balloonName; }
    // Until the prompt speaking has ended.
    void Quiet() {
        // The limit of 300 frames turns a prompt that never ends into a failure at the check
        // below, not a test that hangs. Speaking() also makes its own checks in each of these
        // frames.
        for (int i = 0; i < 300 && !Speaking().empty(); ++i) Step();
        ASSERT_EQ(Speaking(), "");
    }
    // Opens the gate without a button: the address and both flags are set first, then the scene is
    // loaded over the one running and given two frames to come up.
    void OpenGate() {
        ContantsScript::adUrl = "https://apps.example.com/app/id111111111";
        ContantsScript::isParentOnScreen = ContantsScript::isParentalShown = true;
        engine().LoadScene("ParentalLock", true);
        Step(2);
    }
    // A balloon of another kind than the target, where a tap finds it.
    eng::GameObject* WrongBalloon() {
        // A kind is known by the name on its component, so a balloon is made first and destroyed
        // again if it matches the target. If the target is the first kind, the second one is
        // returned. The frame before returning lets the balloon start.
        for (auto& t : controller->balloon) {
            auto* made = engine().Instantiate(t, {0, -2, 0}, eng::Identity());
            if (made->GetComponent<BalloonScript>()->balloonName != Target()) {
                Step();
                return made;
            }
            engine().Destroy(made);
        }
        return nullptr;
    }
    BalloonSpawner* controller = nullptr;
};

// Each moment of play, and the prompt that speaks right after it, or none.
TEST_F(VoicePromptsTest, EachMomentSaysItsPromptOrNothing) {
    // The expected prompt is a function and not a string because the target is known only after
    // act() has started or changed the game.
    struct Moment {
        const char* what;
        std::function<void()> act;
        std::function<std::string()> expected;
    };
    auto none = [] { return std::string(); };
    // The inner lambda copies the pointer, as it is called long after said() has returned.
    auto said = [](const char* name) { return [name] { return std::string(name); }; };
    // A regular game that started with that best score and ends with that score.
    auto gameOver = [&](int best, int score) {
        // Both numbers are copied because this lambda runs after gameOver() has returned. A best
        // of 5 and a score of 10 give "best"; 10 and 10 give "cheer", as an equal score beats
        // nothing.
        return [&, best, score] {
            // Stored before the game starts, so that the game begins with this best score.
            eng::PlayerPrefs::SetInt(PrefKeys::MaxScore, best);
            StartGame(Mode::Regular);
            DismissHowToPlay();
            // "play" has to finish first, or it could be taken for the prompt of the game's end.
            Quiet();
            controller->AddScore(score);
            controller->AddLives(-3);
            Step(2);
        };
    };
    const std::vector<Moment> moments = {
        {"a regular game under its how-to-play card",
         [&] {
             StartGame(Mode::Regular);
             Step(60);
         },
         none},
        {"a regular game starts",
         [&] {
             StartGame(Mode::Regular);
             Step(30);
             DismissHowToPlay();
         },
         said("play")},
        {"an endless game starts",
         [&] {
             StartGame(Mode::Endless);
             DismissHowToPlay();
         },
         said("play")},
        {"a challenge game starts",
         [&] {
             StartGame(Mode::Challenge);
             DismissHowToPlay();
         },
         [&] { return "target-" + Target(); }},
        {"a right pop brings a new target",
         [&] {
             StartGame(Mode::Challenge);
             DismissHowToPlay();
             // The first target's prompt must be over, so that the one heard afterwards comes from
             // the change.
             Quiet();
             controller->ChangeBalloonToPop();
             Step();
         },
         [&] { return "target-" + Target(); }},
        {"game over", gameOver(50, 5), said("cheer")},
        {"game over with a new best", gameOver(5, 10), said("best")},
        {"game over equal to the best beats nothing", gameOver(10, 10), said("cheer")},
        {"the gate over the title screen",
         [&] {
             ASSERT_TRUE(engine().LoadSceneNow("Home"));
             Step();
             OpenGate();
         },
         said("gate")},
        {"the gate over a paused game, its own prompt cut off",
         [&] {
             // There is no Quiet() here: "play" is still to be cut short when the pause comes, and
             // the gate must then be the only voice.
             StartGame(Mode::Regular);
             DismissHowToPlay();
             Tap(engine().Find("PauseButton"));
             Step();
             Tap(engine().Find("PauseOverlay/BundlesButton"));
             Step(2);
         },
         said("gate")},
        {"a wrong pop names the target again",
         [&] {
             StartGame(Mode::Challenge);
             DismissHowToPlay();
             Quiet();
             // Together with the next entry this tests both sides of the limit: after the full
             // wait a wrong pop names the target again, right after the prompt's end it stays
             // silent.
             StepSeconds(static_cast<float>(VoicePrompts::kWrongPopRepeat));
             Tap(WrongBalloon());
         },
         [&] { return "target-" + Target(); }},
        {"a wrong pop soon after the target was named",
         [&] {
             StartGame(Mode::Challenge);
             DismissHowToPlay();
             Quiet();
             Tap(WrongBalloon());
         },
         none},
        {"a pause cuts the prompt off",
         [&] {
             StartGame(Mode::Regular);
             DismissHowToPlay();
             // Shows that a prompt was under way; without this, the silence expected after the
             // pause would prove nothing.
             ASSERT_EQ(Speaking(), "play");
             Tap(engine().Find("PauseButton"));
         },
         none},
        {"a prompt asked for while paused waits for the resume",
         [&] {
             StartGame(Mode::Challenge);
             DismissHowToPlay();
             Quiet();
             Tap(engine().Find("PauseButton"));
             // The target changes during the pause. Thirty silent frames show that its prompt is
             // held back, and the resume that it was kept and not dropped.
             controller->ChangeBalloonToPop();
             Step(30);
             ASSERT_EQ(Speaking(), "");
             Tap(engine().Find("PauseOverlay/ResumeButton"));
             Step();
         },
         [&] { return "target-" + Target(); }},
        {"a house ad's dialog on top",
         [&] {
             StartGame(Mode::Regular);
             DismissHowToPlay();
             engine().LoadScene("TaviAdsConfirm", true);
             Step(2);
         },
         none},
        {"an interstitial covers the game",
         [&] {
             StartGame(Mode::Regular);
             DismissHowToPlay();
             // The game was started just before without waiting for "play" to end, so the silence
             // has to come from the cover.
             engine().SetCover(engine().CreateObject("Interstitial"));
             Step();
         },
         none},
    };
    // Every moment gets a fresh start, so no prompt or game state passes from one to the next.
    // expected() must be called after act(), when the target is settled.
    for (const auto& m : moments) {
        SCOPED_TRACE(m.what);
        Restart();
        m.act();
        EXPECT_EQ(Speaking(), m.expected());
    }
}

TEST_F(VoicePromptsTest, EveryTargetTheChallengeCanShowIsNamedByItsOwnShortPrompt) {
    StartGame(Mode::Challenge);
    DismissHowToPlay();
    std::set<std::string> named;
    // A target may come up more than once; the set counts each name once, and 400 changes bound
    // the search. Each new prompt is checked one frame later, while the one before may still be
    // speaking.
    for (int i = 0; i < 400 && named.size() < controller->balloon.size(); ++i) {
        controller->ChangeBalloonToPop();
        Step();
        ASSERT_EQ(Speaking(), "target-" + Target());
        // Loads the recording itself to measure it: longer than 0.5 and at most 2.2 seconds.
        auto clip = engine().GetAssets().LoadClip(kVoice + "target-" + Target() + ".ogg");
        EXPECT_GT(clip->length, 0.5);
        EXPECT_LE(clip->length, 2.2) << "a prompt a small child listens to the end of";
        named.insert(Target());
    }
    EXPECT_EQ(named.size(), controller->balloon.size());
    EXPECT_TRUE(Logged("info: voice: target-" + Target())) << "a headless run says what it said";
}

TEST_F(VoicePromptsTest, ANewPromptReplacesTheOneSpeakingAndEachStartsOnce) {
    StartGame(Mode::Challenge);
    DismissHowToPlay();
    std::string first = Speaking();
    ASSERT_EQ(first, "target-" + Target());
    // The gate opens while the target's prompt is still under way, so this is a replacement and
    // not a second prompt after a silence.
    OpenGate();
    EXPECT_EQ(Speaking(), "gate") << "the gate's words in place of the game's";
    // Waiting for the end gives a repeated start time to show up in the log. The second count also
    // shows that the replaced prompt is not taken up again afterwards.
    Quiet();
    EXPECT_EQ(CountLogged("info: voice: gate"), 1) << "said once, not again every frame";
    EXPECT_EQ(CountLogged("info: voice: " + first), 1);
}

TEST_F(VoicePromptsTest, TheMusicDipsUnderAVoiceAndComesBack) {
    StartGame(Mode::Regular);
    EXPECT_FLOAT_EQ(Music(), 1) << "full under the how-to-play card, where nothing speaks";
    DismissHowToPlay();
    ASSERT_EQ(Speaking(), "play");
    // The volume is compared with the end value of the dip, so the fade must be complete by now
    // while the voice still speaks.
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Music(), eng::VoiceChannel::kDipTo);
    Quiet();
    // The rise begins once the voice has ended and takes kDipUp seconds; the extra 0.1 allows for
    // whole frames.
    StepSeconds(static_cast<float>(eng::VoiceChannel::kDipUp) + 0.1f);
    EXPECT_FLOAT_EQ(Music(), 1);

    // Music turned off stays off under a voice and after it; turned back on during one, it comes back dipped.
    controller->SetMusicState(false);
    // Ending the game is a way to make a prompt speak while the music is off.
    controller->AddLives(-3);
    Step(2);
    ASSERT_EQ(Speaking(), "cheer");
    EXPECT_FLOAT_EQ(Music(), 0);
    controller->SetMusicState(true);
    // Short enough for "cheer" to be still speaking, so the music must return to the dipped level
    // and not to 1.
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(Music(), eng::VoiceChannel::kDipTo);
    Quiet();
    StepSeconds(static_cast<float>(eng::VoiceChannel::kDipUp) + 0.1f);
    EXPECT_FLOAT_EQ(Music(), 1);
}

TEST_F(VoicePromptsTest, TheVoiceSettingTurnsItOff) {
    // A null error means that the row expects no particular complaint.
    struct Case {
        const char* settings;
        const char* error;
    };
    // Missing, the feature is off as every missing setting is (and says so once a run).
    for (const Case& c :
         {Case{R"({"voice": false})", nullptr}, Case{R"({})", nullptr},
          Case{R"({"voice": "yes"})", "error: setting voice is not true or false: the game does not speak"}}) {
        SCOPED_TRACE(c.settings);
        Restart();
        // Emptied before the settings are applied, because the complaint about a wrong value is
        // looked for right after that, and the loop at the end searches the same log for spoken
        // prompts.
        logs.clear();
        engine().SetSettings(nlohmann::json::parse(c.settings));
        if (c.error) {
            EXPECT_TRUE(Logged(c.error));
        }
        StartGame(Mode::Challenge);
        DismissHowToPlay();
        // Ending the game covers a second occasion for a prompt, besides the start of play.
        controller->AddLives(-3);
        Step(2);
        EXPECT_EQ(Speaking(), "");
        EXPECT_FLOAT_EQ(Music(), 1) << "no dip without a voice";
        for (auto& l : logs) EXPECT_EQ(l.rfind("info: voice:", 0), std::string::npos) << l;
    }
    // Turned off while a prompt speaks: it stops at once.
    Restart();
    StartGame(Mode::Regular);
    DismissHowToPlay();
    ASSERT_EQ(Speaking(), "play");
    // The setting changes under a running prompt, and one frame must be enough to silence it.
    engine().SetSettings(nlohmann::json::parse(R"({"voice": false})"));
    Step();
    EXPECT_EQ(Speaking(), "");
}
