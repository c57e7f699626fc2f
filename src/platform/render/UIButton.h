#pragma once
#include <functional>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRef.h"

namespace eng {

// A button: a press that begins and ends on it is a click; listeners run in order.
class UIButton : public Component {
    SKY_COMPONENT(UIButton)
    // -- editor fields (in registry order) --
    std::vector<Listener> onClick;
    bool interactable = true;
    // Seconds of real time after the button starts in which a press that begins on it clicks nothing: a button
    // that leads on must not take the second tap of the double tap that opened it.
    float holdOff = 0;

    // -- state --
private:
    std::vector<std::function<void()>> listeners_;
    double armedAt_ = 0;

public:
    static void Describe(TypeBuilder<UIButton>& t);
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    // Drops the listeners added by code; the scene file's onClick stays.
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    void Click();
    // When it starts: the hold-off begins.
    void Start() override;
    // Whether a press that began at that real time may click it.
    bool TakesPressBegunAt(double realTime) const { return realTime >= armedAt_; }
};

}  // namespace eng
