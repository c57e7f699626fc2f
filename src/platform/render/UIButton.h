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

    // -- state --
private:
    std::vector<std::function<void()>> listeners_;

public:
    static void Describe(TypeBuilder<UIButton>& t);
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    // Drops the listeners added by code; the scene file's onClick stays.
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }
    void Click();
};

}  // namespace eng
