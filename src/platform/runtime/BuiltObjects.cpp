/*
 * Holds built objects by unique pointer until they are handed on, all at once in build order or
 * one from the back.
 */
#include "platform/runtime/BuiltObjects.h"

#include "platform/runtime/GameObject.h"

namespace eng {

// Defaulted here, where GameObject is complete: the header only declares it, and unique_ptr needs
// the full type to delete one.
BuiltObjects::BuiltObjects() = default;
BuiltObjects::~BuiltObjects() = default;
BuiltObjects::BuiltObjects(BuiltObjects&&) noexcept = default;
BuiltObjects& BuiltObjects::operator=(BuiltObjects&&) noexcept = default;

GameObject* BuiltObjects::Add(std::unique_ptr<GameObject> object) {
    objects_.push_back(std::move(object));
    return objects_.back().get();
}

std::vector<std::unique_ptr<GameObject>> BuiltObjects::Release() {
    // The roots point into what is handed over, so they go too.
    roots_.clear();
    std::vector<std::unique_ptr<GameObject>> out;
    out.swap(objects_);
    return out;
}

std::unique_ptr<GameObject> BuiltObjects::TakeLast() {
    if (objects_.empty()) return nullptr;
    std::unique_ptr<GameObject> last = std::move(objects_.back());
    objects_.pop_back();
    return last;
}

}  // namespace eng
