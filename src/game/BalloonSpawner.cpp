#include "game/BalloonSpawner.h"

#include <climits>
#include <cstdint>

#include "core/ContantsScript.h"
#include "core/PrefKeys.h"
#include "core/SetDifficulty.h"
#include "game/BalloonScript.h"
#include "game/TemplateInfo.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"

namespace {

const char* StateName(GameStates s) {
    switch (s) {
        case GameStates::Playing:
            return "Playing";
        case GameStates::Paused:
            return "Paused";
        case GameStates::Over:
            return "Over";
    }
    return "Unknown";
}

// Scores are 32-bit; repeated doubling must stop at the top instead of wrapping into a negative score.
int SaturatingAdd(int a, int b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int>(sum);
}

void Hide(eng::GameObject* o, const char* name) {
    if (o)
        o->SetActive(false);
    else
        eng::Debug::LogError(std::string("BalloonSpawner: no active object named \"") + name + "\" to hide");
}

struct ViewEdges {
    float left, right, bottom;
};

bool Edges(ViewEdges& out) {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) {
        eng::Debug::LogOnce("BalloonSpawner: no main camera, no balloon can be placed");
        return false;
    }
    out.left = cam->ViewportToWorldPoint({0, 0, 0}).x;
    out.right = cam->ViewportToWorldPoint({1, 0, 0}).x;
    out.bottom = cam->ViewportToWorldPoint({0, 0, 0}).y;
    return true;
}

}  // namespace

void BalloonSpawner::Describe(eng::TypeBuilder<BalloonSpawner>& t) {
    t.State("score", &BalloonSpawner::score)
        .State("lives", &BalloonSpawner::lives)
        .State("maxScore", &BalloonSpawner::maxScore)
        .Field("balloon", &BalloonSpawner::balloon)
        .Field("smBalloon", &BalloonSpawner::smBalloon)
        .Field("plusTenBalloon", &BalloonSpawner::plusTenBalloon)
        .Field("bombBalloon", &BalloonSpawner::bombBalloon)
        .Field("interval", &BalloonSpawner::interval)
        .Field("tenPlusInterval", &BalloonSpawner::tenPlusInterval)
        .Field("smInterval", &BalloonSpawner::smInterval)
        .Field("bombInterval", &BalloonSpawner::bombInterval)
        .Field("gameOver", &BalloonSpawner::gameOver)
        .Field("pause", &BalloonSpawner::pause)
        .State("currentOverlay", &BalloonSpawner::currentOverlay)
        .State("scoreDisplay", &BalloonSpawner::scoreDisplay)
        .State("livesDisplay", &BalloonSpawner::livesDisplay)
        .Field("balloonToPopGO", &BalloonSpawner::balloonToPopGO)
        .Field("targetBalloonTxt", &BalloonSpawner::targetBalloonTxt)
        .State("balloonCount", &BalloonSpawner::balloonCount)
        .State("spawnCount", &BalloonSpawner::spawnCount)
        .Field("bundleBtn", &BalloonSpawner::bundleBtn)
        .Field("bgAudio", &BalloonSpawner::bgAudio)
        .Operation("SpawnBalloon", &BalloonSpawner::SpawnBalloon)
        .Operation("ShowGameOver", &BalloonSpawner::ShowGameOver)
        .Operation("AddScore", &BalloonSpawner::AddScore)
        .Operation("AddLives", &BalloonSpawner::AddLives)
        .Operation("SetMusicState", &BalloonSpawner::SetMusicState)
        .Operation("ChangeBalloonToPop", &BalloonSpawner::ChangeBalloonToPop);
}

BalloonSpawner* BalloonSpawner::Main() {
    if (!eng::Engine::Exists()) return nullptr;
    eng::Camera* cam = eng::Engine::Instance().MainCamera();
    return cam ? cam->gameObject().GetComponent<BalloonSpawner>() : nullptr;
}

void BalloonSpawner::Awake() {
    setSound = gameObject().GetComponent<eng::AudioSource>();
    if (!setSound) {
        eng::Debug::LogError("BalloonSpawner on \"" + gameObject().name + "\": no AudioSource for the music");
        return;
    }
    setSound->PlayOneShot(bgAudio, 1);
}

void BalloonSpawner::Update() {
    // A missing or empty clip would "end" every frame; it is not started again and again.
    if (setSound && bgAudio && bgAudio->length > 0 && !setSound->isPlaying()) setSound->PlayOneShot(bgAudio, 1);
}

void BalloonSpawner::Start() {
    auto& e = eng::Engine::Instance();
    if (ContantsScript::isEndlessMode) {
        Hide(e.Find("score-label"), "score-label");
        for (int i = 0; i < 5; ++i) Hide(e.Find("pots_0"), "pots_0");
        Hide(e.Find("LivesDisplay"), "LivesDisplay");
    }
    if (isChallangeMode) {
        ChangeBalloonToPop();
    } else {
        if (eng::GameObject* o = balloonToPopGO.Get()) o->SetActive(false);
        if (eng::GameObject* o = targetBalloonTxt.Get()) o->SetActive(false);
    }
    interval = SetDifficulty::interval;
    scoreDisplay = e.FindWithTag("scoreDisplay");
    livesDisplay = e.FindWithTag("livesDisplay");
    ResetGame();
}

void BalloonSpawner::ResetGame() {
    score = 0;
    lives = 3;
    maxScore = eng::PlayerPrefs::GetInt(PrefKeys::MaxScore, 0);
    RefreshDisplays();
    DestroyObjectsWithTag("balloon");
    InvokeRepeating("SpawnBalloon", 1, interval);
    ChangeGameState(GameStates::Playing);
}

void BalloonSpawner::ChangeGameState(GameStates state) {
    eng::Debug::Log(StateName(state));
    auto& e = eng::Engine::Instance();
    switch (currentState) {
        case GameStates::Playing:
            if (state == GameStates::Playing) {
                e.timeScale = 1;
            } else if (state == GameStates::Paused) {
                e.timeScale = 0;
                currentOverlay = e.Instantiate(pause, eng::Vec3(0), eng::Identity());
            } else {
                Invoke("ShowGameOver", 0);
            }
            break;
        case GameStates::Paused:
            if (state == GameStates::Playing) {
                if (eng::GameObject* o = currentOverlay.Get()) e.Destroy(o);
                e.timeScale = 1;
            }
            break;
        case GameStates::Over:
            break;
    }
    currentState = state;
}

void BalloonSpawner::ShowGameOver() {
    DestroyObjectsWithTag("balloon");
    currentOverlay = eng::Engine::Instance().Instantiate(gameOver, eng::Vec3(0), eng::Identity());
}

void BalloonSpawner::SpawnBalloon() {
    if (currentState != GameStates::Playing) return;
    if (!isChallangeMode) {
        int c = spawnCount;
        spawnCount = c + 1;
        if (c == 44) {
            SpawnSMBalloon();
            spawnCount = 0;
            return;
        }
        if (c == 29) {
            SpawnTenPlusBalloon();
            return;
        }
        if (c == 14) {
            SpawnBombBalloon();
            return;
        }
    }
    SpawnSimpleBalloon();
}

void BalloonSpawner::AddScore(int newScore) {
    score = SaturatingAdd(score, newScore);
    RefreshDisplays();
    if (score > maxScore) {
        maxScore = score;
        eng::PlayerPrefs::SetInt(PrefKeys::MaxScore, score);
    }
}

void BalloonSpawner::AddLives(int newLives) {
    lives = SaturatingAdd(lives, newLives);
    if (lives == 0 && !ContantsScript::isEndlessMode) ChangeGameState(GameStates::Over);
    RefreshDisplays();
}

void BalloonSpawner::RefreshDisplays() {
    if (ContantsScript::isEndlessMode) return;
    auto& e = eng::Engine::Instance();
    e.SendMessage(scoreDisplay.Get(), "SetScore", score);
    e.SendMessage(livesDisplay.Get(), "SetLives", lives);
}

void BalloonSpawner::DestroyObjectsWithTag(const std::string& tag) {
    // Templates are files, not scene objects, so the first balloon template can never be among these.
    auto& e = eng::Engine::Instance();
    for (eng::GameObject* o : e.FindGameObjectsWithTag(tag)) e.Destroy(o);
}

void BalloonSpawner::SetMusicState(bool state) {
    if (auto* source = gameObject().GetComponent<eng::AudioSource>()) source->SetVolume(state ? 1.0f : 0.0f);
}

void BalloonSpawner::ChangeBalloonToPop() {
    if (balloon.empty()) {
        eng::Debug::LogError("BalloonSpawner: no balloon templates to pick a target from");
        return;
    }
    int i = eng::Random::Range(0, static_cast<int>(balloon.size()));
    const eng::TemplatePtr& pick = balloon[static_cast<size_t>(i)];
    std::string name = TemplateInfo::StringField(pick, "BalloonScript", "balloonName");
    if (eng::GameObject* target = balloonToPopGO.Get()) {
        if (auto* r = target->GetComponent<eng::SpriteRenderer>()) r->sprite = TemplateInfo::Sprite(pick);
        if (auto* b = target->GetComponent<BalloonScript>()) {
            b->explosion = TemplateInfo::TemplateField(pick, "BalloonScript", "explosion");
            b->balloonName = name;
        }
    }
    eng::Debug::Log("Balloon To Pop " + name);
}

void BalloonSpawner::SpawnSimpleBalloon() {
    size_t n = balloon.size();
    ViewEdges v{};
    if (n == 0 || !Edges(v)) {
        if (n == 0) eng::Debug::LogOnce("BalloonSpawner: no balloon templates to spawn");
        return;
    }
    int d = eng::Random::Range(0, static_cast<int>(n) - 1);
    const eng::TemplatePtr& pick = balloon[static_cast<size_t>(d)];
    eng::Vec2 size = TemplateInfo::Size(pick);
    float x = eng::Random::Range(v.left + size.x / 2, v.right - TemplateInfo::Size(balloon[0]).x / 2);
    float y = v.bottom - size.y / 2;
    eng::GameObject* made = eng::Engine::Instance().Instantiate(pick, eng::Vec3(x, y, 0), eng::Identity());
    if (!made || !isChallangeMode) return;

    auto* script = made->GetComponent<BalloonScript>();
    eng::GameObject* targetObject = balloonToPopGO.Get();
    auto* target = targetObject ? targetObject->GetComponent<BalloonScript>() : nullptr;
    if (balloonCount >= 2 && script && target && script->balloonName != target->balloonName) {
        auto* mine = made->GetComponent<eng::SpriteRenderer>();
        auto* shown = targetObject->GetComponent<eng::SpriteRenderer>();
        if (mine && shown) mine->sprite = shown->sprite;
        script->explosion = target->explosion;
        script->balloonName = target->balloonName;
        balloonCount = 0;
    } else {
        ++balloonCount;
    }
}

void BalloonSpawner::SpawnSpecial(const eng::TemplatePtr& templ, size_t rightMarginEntry) {
    ViewEdges v{};
    if (!templ || !Edges(v)) {
        if (!templ) eng::Debug::LogOnce("BalloonSpawner: a special balloon template is missing");
        return;
    }
    eng::Vec2 size = TemplateInfo::Size(templ);
    float rightWidth = size.x;
    if (rightMarginEntry < balloon.size())
        rightWidth = TemplateInfo::Size(balloon[rightMarginEntry]).x;
    else
        eng::Debug::LogOnce("BalloonSpawner: needs at least four balloon templates");
    float x = eng::Random::Range(v.left + 0.3f + size.x / 2, v.right - 0.3f - rightWidth / 2);
    float y = v.bottom - size.y / 2;
    eng::Engine::Instance().Instantiate(templ, eng::Vec3(x, y, 0), eng::Identity());
}

void BalloonSpawner::SpawnBombBalloon() {
    SpawnSpecial(bombBalloon, 3);
}
void BalloonSpawner::SpawnTenPlusBalloon() {
    SpawnSpecial(plusTenBalloon, 1);
}
void BalloonSpawner::SpawnSMBalloon() {
    SpawnSpecial(smBalloon, 2);
}
