#include "gate/ParentalLock.h"

#include <algorithm>
#include <tuple>

#include "core/ContantsScript.h"
#include "game/VoicePrompts.h"
#include "gate/GateScreens.h"
#include "gate/checkCorrectAns.h"
#include "platform/render/UIText.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/TypeBuilder.h"

namespace {

eng::GameObject* FindInTree(eng::GameObject& root, const std::string& name) {
    if (root.name == name) return &root;
    for (auto* child : root.Children())
        if (auto* found = FindInTree(*child, name)) return found;
    return nullptr;
}

}  // namespace

void ParentalLock::Describe(eng::TypeBuilder<ParentalLock>& t) {
    t.Field("loading", &ParentalLock::loading)
        .Field("options", &ParentalLock::options)
        .State("random1", &ParentalLock::random1)
        .State("random2", &ParentalLock::random2)
        .State("random4", &ParentalLock::random4)
        .State("random6", &ParentalLock::random6)
        .State("randomBoolForAnswer", &ParentalLock::randomBoolForAnswer)
        .State("isAnswerCorrect", &ParentalLock::isAnswerCorrect)
        .Operation("onClickOption1", &ParentalLock::onClickOption1)
        .Operation("OpenBundleURL", &ParentalLock::OpenBundleURL);
}

void ParentalLock::Awake() {
    request_ = GateScreens::Shown();
}

ParentalLock* ParentalLock::Of(eng::GameObject& object) {
    for (eng::GameObject* o = &object; o; o = o->Parent())
        if (auto* lock = o->GetComponent<ParentalLock>()) return lock;
    return nullptr;
}

void ParentalLock::Start() {
    for (auto* button : eng::Engine::Instance().FindGameObjectsWithTag("startBtn")) button->SetActive(false);
    VoicePrompts::GateOpened();
}

void ParentalLock::Update() {
    if (ContantsScript::isParentalShown) DrawQuestion();
}

void ParentalLock::SetText(const std::string& objectName, int value) {
    // The gate's own labels first: a second gate over this one must not write into it.
    eng::GameObject* root = &GetGameObject();
    while (root->Parent()) root = root->Parent();
    eng::GameObject* o = FindInTree(*root, objectName);
    if (!o) o = eng::Engine::Instance().Find(objectName);
    auto* text = o ? o->GetComponent<eng::UIText>() : nullptr;
    if (!text) {
        eng::Debug::LogOnce("the parental gate has no text \"" + objectName + "\"");
        return;
    }
    text->text = std::to_string(value);
}

void ParentalLock::DrawQuestion() {
    randomBoolForAnswer = eng::Random::Range(1, 4);
    ContantsScript::randomBool = randomBoolForAnswer;
    random1 = eng::Random::Range(0, 50);
    SetText("operand1", random1);
    random2 = eng::Random::Range(0, 49);
    SetText("operand2", random2);
    const int sum = random1 + random2;
    ContantsScript::additionAnswer = sum;
    std::tie(random4, random6) = DrawWrongAnswers(sum);

    const int labels[3][3] = {{sum, random4, random6}, {random4, sum, random6}, {random4, random6, sum}};
    const char* names[3] = {"option11", "option22", "option33"};
    for (int i = 0; i < 3; ++i) SetText(names[i], labels[randomBoolForAnswer - 1][i]);

    size_t right = static_cast<size_t>(randomBoolForAnswer - 1);
    eng::GameObject* button = right < options.size() ? options[right].Get() : nullptr;
    if (auto* check = button ? button->GetComponent<checkCorrectAns>() : nullptr)
        check->isCorrectAns = true;
    else
        eng::Debug::LogOnce("the parental gate has no answer button " + std::to_string(randomBoolForAnswer));
    ContantsScript::isParentalShown = false;
}

std::pair<int, int> ParentalLock::DrawWrongAnswers(int sum) {
    // Wrong answers far below the sum made "press the biggest" pass most of the time. They lie within
    // kNear of the sum, and how many lie below it is drawn first, so that the sum is the smallest, the middle
    // or the biggest number shown alike (only a sum too small to have two numbers under it is pushed up).
    // They differ from the sum and from each other, so that a grown-up's right answer is never refused.
    constexpr int kNear = 10;
    const int below = std::min(eng::Random::Range(0, 3), std::min(sum, kNear));
    auto draw = [&](bool under, int other) {
        for (;;) {
            int offset = eng::Random::Range(1, kNear + 1);
            int value = under ? sum - offset : sum + offset;
            if (value >= 0 && value != other) return value;
        }
    };
    int first = draw(below >= 1, -1);
    int second = draw(below >= 2, first);
    // Which of the two wrong buttons shows the lower one is drawn too: no button's place tells anything.
    if (eng::Random::Range(0, 2) == 1) std::swap(first, second);
    return {first, second};
}

void ParentalLock::onClickOption1(int tag) {
    // The first press decides. Another in the same frame (a second finger) must neither open a link after a
    // wrong answer nor open it twice after a right one.
    if (isAnswerCorrect) return;
    ContantsScript::isParentOnScreen = false;
    SetText("answer", random4);
    // Judged by this gate's own question; the shared flags only show it.
    if (tag == randomBoolForAnswer) {
        eng::Debug::Log("CORRECT ANS");
        isAnswerCorrect = true;
        GateScreens::RightAnswer();
        SetText("answer", random1 + random2);
        GateScreens::DestroyNearestCanvas(GetGameObject());
        if ((tag == 2 || tag == 3) && loading)
            eng::Engine::Instance().Instantiate(loading, eng::Vec3(0), eng::Identity());
        OpenBundleURL();
    }
    if (!isAnswerCorrect) {
        GateScreens::WrongAnswer();
        GateScreens::ReloadActiveScene();
        isAnswerCorrect = true;
    }
}

void ParentalLock::OpenBundleURL() {
    GateScreens::FollowLink(request_);
}
