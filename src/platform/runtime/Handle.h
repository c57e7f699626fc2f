#pragma once
#include <cstdint>

namespace eng {

class GameObject;
using ObjectId = uint64_t;

// A reference to an object that knows when the object is gone: Get() is null once it was destroyed.
class ObjectHandle {
public:
    ObjectHandle() = default;
    ObjectHandle(GameObject* object);  // NOLINT(google-explicit-constructor): converts from a raw object on purpose
    GameObject* Get() const;
    GameObject* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectHandle& o) const { return id == o.id; }
    ObjectId id = 0;
};

}  // namespace eng
