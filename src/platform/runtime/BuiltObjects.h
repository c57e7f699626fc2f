#pragma once
#include <memory>
#include <vector>

namespace eng {

class GameObject;

// Objects that the loader built and that are not live yet. It owns every object of its trees, children
// included, so a load that fails half way frees what it made by going out of scope; the engine takes the
// whole lot over when it adopts them.
class BuiltObjects {
public:
    BuiltObjects();
    ~BuiltObjects();
    BuiltObjects(BuiltObjects&&) noexcept;
    BuiltObjects& operator=(BuiltObjects&&) noexcept;

    // Takes an object over; parent links are the caller's to set (parents are added before their children).
    GameObject* Add(std::unique_ptr<GameObject> object);
    void AddRoot(GameObject* root) { roots_.push_back(root); }
    const std::vector<GameObject*>& Roots() const { return roots_; }
    size_t Count() const { return objects_.size(); }
    bool Empty() const { return objects_.empty(); }
    // Every object, parents before their children, in the order they were built.
    const std::vector<std::unique_ptr<GameObject>>& All() const { return objects_; }
    std::vector<std::unique_ptr<GameObject>> Release();
    // A pool's use: room kept for n objects, and the last one taken back out (null when empty).
    void Reserve(size_t n) { objects_.reserve(n); }
    size_t Capacity() const { return objects_.capacity(); }
    std::unique_ptr<GameObject> TakeLast();
    // Hands every object over in build order and empties the list, keeping its room for the next filling.
    template <typename F>
    void Drain(F&& take) {
        for (auto& o : objects_) take(std::move(o));
        objects_.clear();
        roots_.clear();
    }

private:
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
};

}  // namespace eng
