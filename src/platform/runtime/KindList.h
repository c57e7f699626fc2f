#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace eng {

// Every awoken component of one kind, in the order they woke, kept by the room that walks them each frame
// (cameras, renderers, UI rectangles, colliders) so that no frame searches every object. A component adds
// itself in Awake and takes itself off in OnDestroy.
// Room is reserved at once for a busy screen: a list that grows in the middle of play allocates there.
template <class T, size_t Room = 0>
class KindList {
public:
    static std::vector<T*>& All() {
        static std::vector<T*> list = [] {
            std::vector<T*> v;
            v.reserve(Room);
            return v;
        }();
        return list;
    }
    static void Add(T* c) { All().push_back(c); }
    static void Remove(T* c) {
        auto& v = All();
        v.erase(std::remove(v.begin(), v.end(), c), v.end());
    }
};

}  // namespace eng
