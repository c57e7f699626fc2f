#pragma once
#include <array>
#include <functional>
#include <vector>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace eng {

class GameObject;

enum class Ease { Linear, OutBack };

// Tweens of an object's position, rotation, scale or opacity, advanced once a frame by game time.
class TweenManager {
public:
    using Done = std::function<void()>;
    enum class Property { Position, Rotation, Scale, Opacity };

    // A duration of zero or less lands on the end value and completes at once.
    unsigned long long Start(GameObject* object, Property property, const Vec3& to, float duration, Ease ease,
                             Done onComplete);
    // Cancels every tween of the object; their completions do not run.
    void Cancel(ObjectId object);
    void Advance(float dt);
    void DropObject(ObjectId object) { Cancel(object); }
    void Clear() { tweens_.clear(); }
    void Reserve(size_t tweens) {
        tweens_.reserve(tweens);
        finished_.reserve(tweens);
    }
    size_t Count() const;
    bool IsTweening(ObjectId object) const;
    // Where an object's opacity lives: the colour alpha of one kind of component it may have, or null. The
    // kinds that have a colour are drawn above runtime, which tells the manager of them once (platform/host),
    // in the order they are looked at: the first that the object has gives the opacity a tween starts from.
    using AlphaOf = float* (*)(GameObject& o);
    void SetOpacityKinds(const std::array<AlphaOf, 3>& kinds) { alphaKinds_ = kinds; }

private:
    struct Tween {
        unsigned long long id;
        ObjectId object;
        Property property;
        Vec3 from, to;
        float duration, elapsed = 0;
        Ease ease;
        Done onComplete;
        bool dead = false;
        // Opacity: the colour alphas of the object's renderer, image and text, found once when the tween
        // starts (components live as long as their object, and the tween ends with the object).
        std::array<float*, 3> alphas{};
    };
    static void Apply(GameObject& o, const Tween& t, float progress);
    std::array<float*, 3> Alphas(GameObject& o) const;
    Vec3 Current(GameObject& o, Property p) const;
    std::array<AlphaOf, 3> alphaKinds_{};
    std::vector<Tween> tweens_;
    std::vector<size_t> finished_;
    unsigned long long nextId_ = 1;
};

// The game-facing tween calls.
namespace Tweens {
unsigned long long Move(GameObject* o, const Vec3& to, float time, Ease ease = Ease::Linear,
                        TweenManager::Done done = {});
unsigned long long Rotate(GameObject* o, const Vec3& eulerDegrees, float time, Ease ease = Ease::Linear,
                          TweenManager::Done done = {});
unsigned long long Scale(GameObject* o, const Vec3& to, float time, Ease ease = Ease::Linear,
                         TweenManager::Done done = {});
unsigned long long Alpha(GameObject* o, float to, float time, Ease ease = Ease::Linear, TweenManager::Done done = {});
void Cancel(GameObject* o);
}  // namespace Tweens

}  // namespace eng
