#pragma once
// Fields that refer to other objects' components. A component keeps these, never a raw pointer: they know
// when the object is gone.
#include <memory>
#include <span>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/MessageArg.h"

namespace eng {

class GameObject;

// The components of an object, or of the object a handle refers to; none once the object is gone.
std::span<const std::unique_ptr<Component>> ComponentsOf(const GameObject* o);
std::span<const std::unique_ptr<Component>> ComponentsOf(const ObjectHandle& h);
template <class T>
T* FindComponent(std::span<const std::unique_ptr<Component>> components) {
    for (auto& c : components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// A reference to a component of another object of the same file (by name path).
template <class T>
struct ComponentRef {
    ObjectHandle object;
    T* Get() const { return FindComponent<T>(ComponentsOf(object)); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
};

// One persistent button listener: calls an operation of a component by name, with an optional argument.
struct Listener {
    ObjectHandle target;
    std::string component;
    std::string operation;
    MessageArg arg;
};

}  // namespace eng
