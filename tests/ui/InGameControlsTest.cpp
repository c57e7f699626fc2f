/*
 * Presses the in-game buttons in a small gameplay scene and checks the game state, time scale,
 * music and scene changes that follow. SetUp loads "Main", which BuildGame fills with the camera,
 * music and controller, then adds the "Buttons" scene beside it and puts in a balloon after the
 * first frame. The tests then find buttons by name or path and use Tap, or Press and Release
 * separately where the moment of action matters. The game state, modes and difficulty are static
 * members, so they outlive a scene change and the tests set them directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ContantsScript.h"
#include "core/PrefKeys.h"
#include "core/SetDifficulty.h"
#include "game/BalloonSpawner.h"
#include "platform/input/BoxCollider2D.h"
#include "platform/render/AssetStore.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/AudioSource.h"
#include "platform/services/Files.h"
#include "platform/services/Preferences.h"
#include "support/EngineTest.h"
#include "ui/MusicButtonScript.h"
#include "ui/PauseButtonScript.h"

using eng::GameObject;

namespace {

// Counts the presses that reach a stand-in balloon.
class PressProbe : public eng::Component {
    SKY_COMPONENT(PressProbe)
    int presses = 0;
    // Nothing is described because the probe has no settings to load and is only attached from
    // code.
    static void Describe(eng::TypeBuilder<PressProbe>&) {}
    void OnMouseDown() override { ++presses; }
};

// Builds a template in memory, so the overlay and the board need no file of their own. The JSON
// may still refer to template files, as the buttons do. Text that does not parse throws and fails
// the test.
eng::TemplatePtr MakeTemplate(const std::string& path, const char* json) {
    auto t = std::make_shared<eng::TemplateAsset>();
    t->path = path;
    t->root = nlohmann::json::parse(json);
    return t;
}

}  // namespace

// A gameplay scene reduced to what the buttons work with: the controller on the main camera with its
// music source, the pause overlay and the game-over board carrying the shipped buttons, the in-game
// pause and music buttons, and one stand-in balloon.
class InGameControlsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Registered as a function, so a later load of "Main" runs BuildGame again and points
        // controller and music at the new objects.
        engine().AddScene("Main", [this] { BuildGame(); });
        engine().AddScene("Buttons", nlohmann::json::parse(R"({"objects": [
            {"template": "templates/ui/PauseButton.json"},
            {"template": "templates/ui/MusicButton.json", "position": [-2, 4, 0]}]})"));
        ASSERT_TRUE(engine().LoadSceneNow("Main"));
        // The second argument keeps "Main" loaded and adds the buttons to it.
        ASSERT_TRUE(engine().LoadSceneNow("Buttons", true));
        Step();
        // After the game's start, whose reset clears every balloon.
        balloon = engine().CreateObject("Balloon");
        balloon->tag = "balloon";
        balloon->localPosition = {0, -3, 0};
        // This collider is what pausing switches off, and the probe beside it shows whether a
        // press still gets through.
        balloon->AddComponent<eng::BoxCollider2D>();
        balloon->AddComponent<PressProbe>();
    }

    void BuildGame() {
        GameObject* cam = MakeCamera();
        music = cam->AddComponent<eng::AudioSource>();
        music->volume = 0.8f;  // as the scene sets it
        controller = cam->AddComponent<BalloonSpawner>();
        controller->pause = MakeTemplate("test/PauseOverlay", R"({"name": "PauseOverlay", "children": [
            {"template": "templates/ui/ResumeButton.json", "position": [-1.2, 0, 0]},
            {"template": "templates/ui/HomeButton.json", "position": [1.2, 0, 0]}]})");
        controller->gameOver = MakeTemplate("test/GameOverBoard", R"({"name": "GameOverBoard", "children": [
            {"template": "templates/ui/ReplayButton.json", "position": [-1.2, -1, 0]},
            {"template": "templates/ui/HomeButton.json", "position": [1.2, -1, 0]}]})");
    }

    GameObject* Find(const char* name) { return engine().Find(name); }
    // Skips objects already marked for destruction, which can still be in the engine's list and
    // would otherwise count as a second overlay or board.
    int Count(const char* name) {
        int n = 0;
        for (auto& o : engine().Objects())
            if (o->name == name && !o->IsMarkedForDestroy()) ++n;
        return n;
    }
    bool BalloonTappable() { return balloon->GetComponent<eng::BoxCollider2D>()->IsEnabled(); }

    BalloonSpawner* controller = nullptr;
    eng::AudioSource* music = nullptr;
    GameObject* balloon = nullptr;
};

TEST_F(InGameControlsTest, PauseFreezesTheGameShowsTheOverlayAndMakesBalloonsUntappable) {
    ASSERT_EQ(BalloonSpawner::currentState, GameStates::Playing);
    Tap(Find("PauseButton"));
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Paused);
    EXPECT_EQ(engine().timeScale, 0.0f);
    EXPECT_EQ(Count("PauseOverlay"), 1);
    EXPECT_FALSE(BalloonTappable());
    // The disabled collider alone could be misread, so a real tap confirms that no press reaches
    // the balloon.
    Tap(balloon);
    EXPECT_EQ(balloon->GetComponent<PressProbe>()->presses, 0);

    Tap(Find("PauseButton"));  // a second press while paused
    EXPECT_EQ(Count("PauseOverlay"), 1);
}

TEST_F(InGameControlsTest, PauseAndMusicDoNothingUnderTheHowToPlayOverlayOrAfterGameOver) {
    // Here the state is set from outside, with no pause overlay open. The buttons must accept
    // presses only while the game is playing, so neither state may change anything.
    for (GameStates held : {GameStates::Paused, GameStates::Over}) {
        SCOPED_TRACE(static_cast<int>(held));
        BalloonSpawner::currentState = held;  // as the how-to-play overlay or the end of the game set it
        // Compared with its own earlier value, because this test makes no claim about what the
        // scale should be.
        float scale = engine().timeScale;
        Tap(Find("PauseButton"));
        Tap(Find("MusicButton"));
        EXPECT_EQ(BalloonSpawner::currentState, held);
        EXPECT_EQ(engine().timeScale, scale);
        EXPECT_EQ(Count("PauseOverlay"), 0);
        EXPECT_TRUE(BalloonTappable());
        // Checks that the ignored press stored nothing: the key must be absent, not merely hold
        // the value for on.
        EXPECT_FALSE(engine().GetPrefs().HasKey(PrefKeys::MusicState));
        EXPECT_EQ(Find("MusicButton")->GetComponent<MusicButtonScript>()->currentState, 0);
        EXPECT_NE(Find("MusicButton")->GetComponent<eng::SpriteRenderer>()->sprite->name.find("music-on"),
                  std::string::npos);
        EXPECT_FLOAT_EQ(music->volume, 0.8f);
    }
}

TEST_F(InGameControlsTest, ResumeOnReleaseLetsTheGameRunAndBalloonsBeTappedAgain) {
    Tap(Find("PauseButton"));
    // The button is a child of the overlay, so it is found by its path from the parent.
    GameObject* resume = Find("PauseOverlay/ResumeButton");
    ASSERT_NE(resume, nullptr);
    Press(resume);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Paused) << "nothing yet on the press";
    Release(resume);
    // The frame after the release lets the changes take effect before the overlay is counted.
    Step();
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
    EXPECT_EQ(engine().timeScale, 1.0f);
    EXPECT_EQ(Count("PauseOverlay"), 0);
    EXPECT_TRUE(BalloonTappable());
    Tap(balloon);
    // Exactly one press: the balloon is new for each test, and pausing and resuming must not have
    // counted as a press on it.
    EXPECT_EQ(balloon->GetComponent<PressProbe>()->presses, 1);
}

TEST_F(InGameControlsTest, HomeLeavesAPausedGameAndTheSelectionRestartsTime) {
    Tap(Find("PauseButton"));
    ASSERT_EQ(engine().timeScale, 0.0f);
    GameObject* home = Find("PauseOverlay/HomeButton");
    ASSERT_NE(home, nullptr);
    // There is no release here, so everything checked below comes from the press alone.
    Press(home);  // acts on the press
    EXPECT_EQ(engine().timeScale, 0.0f) << "the home button leaves the time scale to the selection scene";
    // The scene changes during this frame. The pointers into the old scene, home among them, are
    // not used after it.
    Step();
    EXPECT_EQ(engine().ActiveSceneName(), "Level");
    EXPECT_EQ(engine().timeScale, 1.0f);
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
}

TEST_F(InGameControlsTest, ReplayAfterGameOverStartsTheSameModeWithTheRampedHop) {
    // The modes and the hop are given known values first, so that the checks at the end can tell a
    // kept value from a reset one.
    BalloonSpawner::isChallangeMode = false;
    ContantsScript::isEndlessMode = false;
    SetDifficulty::speed = 0.8f;  // the easy hop after two ramp steps
    SetDifficulty::interval = 1.6f;
    // Takes all three lives at once; the following frames bring up the board.
    controller->AddLives(-3);
    Step(2);
    ASSERT_EQ(BalloonSpawner::currentState, GameStates::Over);
    GameObject* replay = Find("GameOverBoard/ReplayButton");
    ASSERT_NE(replay, nullptr);
    // With time stopped beforehand, the 1 read after the release can only come from the button.
    engine().timeScale = 0;  // however the game left it
    Press(replay);
    EXPECT_EQ(Count("GameOverBoard"), 1) << "it acts on the release";
    Release(replay);
    // Time restarts on the release itself, while the new scene arrives with the next frame.
    EXPECT_EQ(engine().timeScale, 1.0f);
    Step();
    EXPECT_EQ(Count("GameOverBoard"), 0) << "a fresh game";
    EXPECT_EQ(engine().ActiveSceneName(), "Main");
    EXPECT_EQ(BalloonSpawner::currentState, GameStates::Playing);
    // The same hop as before the replay, so the restart did not put the difficulty back to its
    // starting values.
    EXPECT_FLOAT_EQ(SetDifficulty::speed, 0.8f);
    EXPECT_FLOAT_EQ(SetDifficulty::interval, 1.6f);
    EXPECT_FALSE(BalloonSpawner::isChallangeMode);
    EXPECT_FALSE(ContantsScript::isEndlessMode);
}

TEST_F(InGameControlsTest, TwoMusicPressesStoreOffThenOnAndTurnTheVolumeDownAndBack) {
    GameObject* button = Find("MusicButton");
    auto* sprite = button->GetComponent<eng::SpriteRenderer>();
    EXPECT_TRUE(MusicButtonScript::IsMusicEnabled()) << "absent counts as on";

    Tap(button);
    // The stored value runs opposite to what one might expect: 1 means off and 0 means on. The
    // default of -1 tells a missing key apart from both.
    EXPECT_EQ(engine().GetPrefs().GetInt(PrefKeys::MusicState, -1), 1);
    EXPECT_FALSE(MusicButtonScript::IsMusicEnabled());
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
    EXPECT_NE(sprite->sprite->name.find("music-off"), std::string::npos);
    // Saved at once, not only when the app quits.
    auto onDisk = eng::Files::Read(engine().GetPrefs().Path());
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(nlohmann::json::parse(*onDisk).value("MusicState", -1), 1);

    Tap(button);
    EXPECT_EQ(engine().GetPrefs().GetInt(PrefKeys::MusicState, -1), 0);
    EXPECT_TRUE(MusicButtonScript::IsMusicEnabled());
    // Switching back on sets full volume and not the 0.8 that the scene began with.
    EXPECT_FLOAT_EQ(music->volume, 1.0f);
    EXPECT_NE(sprite->sprite->name.find("music-on"), std::string::npos);
    EXPECT_EQ(button->GetComponent<MusicButtonScript>()->currentState, 0);
}

TEST_F(InGameControlsTest, MusicButtonWithoutAControllerStillTogglesAndStores) {
    // The main camera is chosen by its tag, so the old one gives up the tag before the new camera
    // is made. It stays in the scene with its controller and music, which is why music can still
    // be read below.
    controller->GetGameObject().tag = "Untagged";  // another camera becomes the main one, with no controller
    MakeCamera();
    Tap(Find("MusicButton"));
    EXPECT_EQ(engine().GetPrefs().GetInt(PrefKeys::MusicState, -1), 1);
    EXPECT_NE(Find("MusicButton")->GetComponent<eng::SpriteRenderer>()->sprite->name.find("music-off"),
              std::string::npos);
    EXPECT_FLOAT_EQ(music->volume, 0.8f) << "no controller, no volume change";
}
