/*
 * Lets a component be switched on and off and schedule its own operations and routines. Delays are
 * turned into moments of game time and queued with the engine's scheduler under the component and
 * its object's id, so the component must have an owner by then. Operations are queued by name,
 * while a routine's name is looked up in the type's table at once.
 */
#include "platform/runtime/Component.h"

#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"

namespace eng {

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Without an owner or an engine only the flag changes.
    if (!owner_ || !Engine::Exists()) return;
    if (value)
        Engine::Instance().ActivateComponents(*owner_);
    else if (enabledCalled_) {
        // Cleared before the call, so code that OnDisable runs already finds it unset.
        enabledCalled_ = false;
        OnDisable();
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->ActiveInHierarchy();
}

void Component::Invoke(const std::string& operation, float delay) {
    auto& e = Engine::Instance();
    // The last argument is the repeat rate, 0 for a single call; at game time 10 a delay of 2
    // falls due at 12.
    e.GetScheduler().Add(this, owner_->Id(), operation, e.GameTime() + static_cast<double>(delay), 0);
}

void Component::InvokeRepeating(const std::string& operation, float delay, float rate) {
    auto& e = Engine::Instance();
    e.GetScheduler().Add(this, owner_->Id(), operation, e.GameTime() + static_cast<double>(delay),
                         static_cast<double>(rate));
}

void Component::CancelInvoke(const std::string& operation) {
    Engine::Instance().GetScheduler().Cancel(this, &operation);
}
void Component::CancelInvoke() {
    Engine::Instance().GetScheduler().Cancel(this, nullptr);
}
bool Component::IsInvoking(const std::string& operation) const {
    return Engine::Instance().GetScheduler().IsScheduled(this, operation);
}

void Component::StartCoroutine(const std::string& routine) {
    auto it = type_->routines.find(routine);
    if (it == type_->routines.end()) {
        Debug::LogError(type_->name + " has no routine named " + routine);
        return;
    }
    StartCoroutine(it->second(*this));
}

void Component::StartCoroutine(Routine routine) {
    if (routine.Done()) return;
    Engine::Instance().GetScheduler().StartRoutine(this, owner_->Id(), std::move(routine));
}

void Component::StopAllCoroutines() {
    Engine::Instance().GetScheduler().StopRoutines(this);
}

}  // namespace eng
