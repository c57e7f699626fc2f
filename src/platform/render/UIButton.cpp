/*
 * Runs a button's clicks, the onClick entries first and then the listeners added by code, and sets
 * from when presses count.
 */
#include "platform/render/UIButton.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/TypeBuilder.h"

namespace eng {

void UIButton::Describe(TypeBuilder<UIButton>& t) {
    t.Field("onClick", &UIButton::onClick)
        .Field("interactable", &UIButton::interactable)
        .Field("holdOff", &UIButton::holdOff);
}

void UIButton::Start() {
    // Started at 12.0 with a holdOff of 0.5, TakesPressBegunAt refuses a press begun at 12.4 and
    // takes one begun at 12.5; Click itself does not look at armedAt_.
    armedAt_ = Engine::Instance().RealTime() + static_cast<double>(holdOff);
}

void UIButton::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    // Copied, as a listener may change onClick while the loop runs.
    auto persistent = onClick;
    for (auto& l : persistent) {
        GameObject* target = l.target.Get();
        if (!target) continue;
        for (size_t k = 0; k < target->Components().size(); ++k) {
            Component* c = target->Components()[k].get();
            if (!l.component.empty() && c->Type().name != l.component) continue;
            auto it = c->Type().operations.find(l.operation);
            if (it == c->Type().operations.end()) continue;
            it->second(*c, l.arg);
            break;
        }
    }
    auto fns = listeners_;
    for (auto& fn : fns) fn();
}

}  // namespace eng
