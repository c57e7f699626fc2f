#pragma once
#include <string>
#include <utility>
#include <vector>

#include "gate/GateRequest.h"
#include "platform/runtime/Assets.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

// The parental gate: an addition question with three answer buttons in front of a link that leaves the app.
class ParentalLock : public eng::Component {
    SKY_COMPONENT(ParentalLock)
    // -- editor fields (in registry order) --
    eng::TemplatePtr loading;                // placed after a right answer on button 2 or 3
    std::vector<eng::ObjectHandle> options;  // the answer buttons, position 1 first

    // -- state --
    int random1 = 0;               // first operand, 0..49
    int random2 = 0;               // second operand, 0..48
    int random4 = 0;               // first wrong answer, near the sum, never negative
    int random6 = 0;               // second wrong answer, the same, never equal to the first
    int randomBoolForAnswer = 0;   // 1..3: the button that shows the sum
    bool isAnswerCorrect = false;  // the first press decided the gate's ending

    static void Describe(eng::TypeBuilder<ParentalLock>& t);

    // The gate is made: it keeps the request it shows for.
    void Awake() override;
    // The gate starts: the title screen's start button hides under it.
    void Start() override;
    // Every frame: draws a new question when one was requested.
    void Update() override;
    // An answer button pressed, tag its position 1..3: a right answer leads on, a wrong one starts over.
    void onClickOption1(int tag);
    // Leaves the gate for the link of its request.
    void OpenBundleURL();
    // What this gate was opened for.
    const GateRequest& Request() const { return request_; }
    // The gate at or above the object (none when the object is no part of a gate).
    static ParentalLock* Of(eng::GameObject& object);
    // The two wrong answers for a sum: near it, distinct, never negative, the sum's rank among the three even.
    static std::pair<int, int> DrawWrongAnswers(int sum);

private:
    GateRequest request_;

    void DrawQuestion();
    void SetText(const std::string& objectName, int value);
};
