#pragma once
#include <string>
#include <utility>
#include <vector>

#include "game/BalloonScript.h"
#include "game/BalloonSpawner.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "support/EngineTest.h"

// Stands in for the score and lives displays: records every message the controller sends.
class DisplayProbe : public eng::Component {
    SKY_COMPONENT(DisplayProbe)
    std::vector<std::pair<std::string, int>> got;
    static void Describe(eng::TypeBuilder<DisplayProbe>& t) {
        t.Operation("SetScore", &DisplayProbe::SetScore).Operation("SetLives", &DisplayProbe::SetLives);
    }
    void SetScore(int v) { got.push_back({"SetScore", v}); }
    void SetLives(int v) { got.push_back({"SetLives", v}); }
};

// A gameplay scene made of the shipped balloon, burst, points and board templates, with probes for the
// displays and no difficulty ramp (its overlay would freeze time), so the controller can be driven alone.
class GameSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::ComponentRegistry::Get().Register<DisplayProbe>();
    }

    // The scene's objects in the order given; the controller's object comes first unless told otherwise.
    static std::string ControllerJson() {
        return R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [
            {"type": "Camera", "orthographicSize": 5},
            {"type": "AudioSource"},
            {"type": "BalloonSpawner",
             "balloon": ["templates/balloons/red-heart.json", "templates/balloons/orange-star.json",
                         "templates/balloons/yellow-smile.json", "templates/balloons/green-stripes.json",
                         "templates/balloons/blue-dots.json", "templates/balloons/purple-moon.json",
                         "templates/balloons/pink-flower.json"],
             "smBalloon": "templates/balloons/multiplier.json", "plusTenBalloon": "templates/balloons/plus-ten.json",
             "bombBalloon": "templates/balloons/bomb.json", "gameOver": "templates/ui/GameOverBoard.json",
             "pause": "templates/ui/PauseOverlay.json", "balloonToPopGO": "balloonToPop",
             "targetBalloonTxt": "targetBalloonTxt", "bgAudio": "sounds/tune.wav"},
            {"type": "cameraShake"}]})";
    }
    static std::string RestJson() {
        return R"({"name": "AudioEmitter", "tag": "audioEmitter", "components": [{"type": "AudioSource"}]},
            {"name": "score-label", "components": [{"type": "SpriteRenderer", "sprite": "sprites/icon-score.png"}]},
            {"name": "ScoreDisplay", "tag": "scoreDisplay", "components": [{"type": "DisplayProbe"}], "children": [
                {"name": "p1", "children": [{"name": "pots_0"}]}, {"name": "p2", "children": [{"name": "pots_0"}]},
                {"name": "p3", "children": [{"name": "pots_0"}]}, {"name": "p4", "children": [{"name": "pots_0"}]},
                {"name": "p5", "children": [{"name": "pots_0"}]}]},
            {"name": "LivesDisplay", "tag": "livesDisplay", "components": [{"type": "DisplayProbe"}]},
            {"name": "targetBalloonTxt", "components": [{"type": "SpriteRenderer", "sprite": "sprites/caption-target.png"}]},
            {"name": "balloonToPop", "position": [0, 3.5, 0], "components": [
                {"type": "SpriteRenderer", "sprite": "sprites/balloon-red-heart.png"},
                {"type": "BalloonScript", "explosion": "templates/bursts/burst-red.json", "balloonName": "red-heart",
                 "isStaticBalloon": true}]})";
    }

    // Loads the scene (optionally with more objects) and runs its first frame, in which everything starts.
    void LoadGame(const std::string& extraObjects = "") {
        std::string objects = ControllerJson() + ",\n" + RestJson();
        if (!extraObjects.empty()) objects += ",\n" + extraObjects;
        ASSERT_TRUE(LoadJsonScene("Main", "{\"objects\": [" + objects + "]}"));
        // Taken before the first frame: endless mode hides the displays when the controller starts.
        scoreProbe = engine().Find("ScoreDisplay")->GetComponent<DisplayProbe>();
        livesProbe = engine().Find("LivesDisplay")->GetComponent<DisplayProbe>();
        Step();
        controller = BalloonSpawner::Main();
        ASSERT_NE(controller, nullptr);
    }

    // A field as dumps show it (private state included).
    static eng::Json FieldOf(const eng::Component* c, const std::string& name) {
        for (auto& f : c->Type().fields)
            if (f.name == name) return f.write(*c);
        ADD_FAILURE() << c->Type().name << " shows no field " << name;
        return nullptr;
    }
    int Lives() const { return controller->Lives(); }
    int SpawnCount() const { return FieldOf(controller, "spawnCount").get<int>(); }

    // Live balloons (tagged or not), newest last.
    std::vector<BalloonScript*> Balloons() const {
        std::vector<BalloonScript*> out;
        for (auto* b : engine_->FindObjectsOfType<BalloonScript>())
            if (!b->isStaticBalloon && !b->GetGameObject().IsMarkedForDestroy()) out.push_back(b);
        return out;
    }
    int CountNamed(const std::string& prefix) const {
        int n = 0;
        for (auto& o : engine_->Objects())
            if (o->name.rfind(prefix, 0) == 0 && !o->IsMarkedForDestroy()) ++n;
        return n;
    }
    // Makes a balloon from a shipped template where the test wants it, started in the next frame.
    BalloonScript* Place(const std::string& kind, eng::Vec3 at) {
        eng::TemplatePtr t;
        for (auto& b : controller->balloon)
            if (b->path == "templates/balloons/" + kind + ".json") t = b;
        if (kind == "bomb") t = controller->bombBalloon;
        if (kind == "plus-ten") t = controller->plusTenBalloon;
        if (kind == "multiplier") t = controller->smBalloon;
        EXPECT_TRUE(t) << kind;
        eng::GameObject* o = engine().Instantiate(t, at, eng::Identity());
        return o ? o->GetComponent<BalloonScript>() : nullptr;
    }

    BalloonSpawner* controller = nullptr;
    DisplayProbe* scoreProbe = nullptr;
    DisplayProbe* livesProbe = nullptr;
};
