#pragma once
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRef.h"
#include "platform/runtime/Handle.h"

namespace eng {

// A multicast notification. A handler subscribed for a component runs only while that component's object
// lives: once the object is gone the subscription is dropped the next time the event is raised (or counted),
// so no handler ever reaches a destroyed component. Handlers may subscribe and unsubscribe, themselves
// included, while the event is raised; one subscribed during a raise first runs at the next one.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Returns the subscription's id, for Unsubscribe.
    int Subscribe(const Component& owner, Handler fn) {
        subs_.push_back({++lastId_, ObjectHandle(&owner.GetGameObject()), &owner, true, std::move(fn)});
        return lastId_;
    }
    // A handler of no component (engine services, tests): it stays until unsubscribed.
    int Subscribe(Handler fn) {
        subs_.push_back({++lastId_, {}, nullptr, false, std::move(fn)});
        return lastId_;
    }
    // No effect when the id is not subscribed.
    void Unsubscribe(int id) {
        subs_.erase(std::remove_if(subs_.begin(), subs_.end(), [id](const Sub& s) { return s.id == id; }), subs_.end());
    }
    // Subscriptions whose component still lives.
    int ListenerCount() {
        DropGone();
        return static_cast<int>(subs_.size());
    }
    void Raise(Args... args) {
        std::vector<int> ids;
        for (const auto& s : subs_) ids.push_back(s.id);
        for (int id : ids) {
            auto it = std::find_if(subs_.begin(), subs_.end(), [id](const Sub& s) { return s.id == id; });
            if (it == subs_.end()) continue;  // removed by an earlier handler of this raise
            if (!Alive(*it)) {
                subs_.erase(it);
                continue;
            }
            Handler fn = it->fn;  // the handler may unsubscribe itself, which destroys the stored copy
            fn(args...);
        }
    }
    void Clear() { subs_.clear(); }

private:
    struct Sub {
        int id;
        ObjectHandle object;
        const Component* component;
        bool bound;
        Handler fn;
    };
    static bool Alive(const Sub& s) {
        if (!s.bound) return true;
        auto cs = ComponentsOf(s.object);  // none once the object is gone
        return std::any_of(cs.begin(), cs.end(), [&](const auto& c) { return c.get() == s.component; });
    }
    void DropGone() {
        subs_.erase(std::remove_if(subs_.begin(), subs_.end(), [](const Sub& s) { return !Alive(s); }), subs_.end());
    }
    std::vector<Sub> subs_;
    int lastId_ = 0;
};

}  // namespace eng
