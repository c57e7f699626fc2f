/*
 * Moves an object's properties from the value they had at the start to an end value, over game
 * time. Advance steps the tweens in one shared vector, writes each eased value through Apply, then
 * runs the completions of those that ended. Tweens are only marked dead until Advance erases them
 * at its end, so its indices hold while completions start or cancel tweens.
 */
#include "platform/runtime/TweenManager.h"

#include <tweeny/easing.h>

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace eng {

static float Eased(Ease ease, float p) {
    // Back easing runs past 1 before it settles, so a property, opacity included, can go beyond
    // its end value on the way.
    if (ease == Ease::OutBack) return tweeny::easing::backOut.run(p, 0.0f, 1.0f);
    return tweeny::easing::linear.run(p, 0.0f, 1.0f);
}

Vec3 TweenManager::Current(GameObject& o, Property p) const {
    switch (p) {
        case Property::Position:
            return o.localPosition;
        case Property::Rotation: {
            // Angles are taken nearest to zero so that a tilt back to 0 turns the short way.
            Vec3 e = ToEulerDegrees(o.localRotation);
            // An angle of 350 becomes -10, so a tween to 0 turns 10 degrees instead of 350. The
            // end angles are used as given.
            for (int i = 0; i < 3; ++i)
                if (e[i] > 180) e[i] -= 360;
            return e;
        }
        case Property::Scale:
            return o.localScale;
        case Property::Opacity: {
            for (AlphaOf kind : alphaKinds_)
                if (float* a = kind ? kind(o) : nullptr) return Vec3(*a);
            // With no alpha to write, an opacity tween still runs its time and completes.
            return Vec3(1);
        }
    }
    return Vec3(0);
}

std::array<float*, 3> TweenManager::Alphas(GameObject& o) const {
    std::array<float*, 3> out{};
    for (size_t k = 0; k < out.size(); ++k)
        if (alphaKinds_[k]) out[k] = alphaKinds_[k](o);
    return out;
}

void TweenManager::Apply(GameObject& o, const Tween& t, float progress) {
    float k = Eased(t.ease, progress);
    // from + (to - from) * 1 can miss to by a rounding step; the end is the end value itself.
    Vec3 v = progress >= 1 ? t.to : t.from + (t.to - t.from) * k;
    switch (t.property) {
        case Property::Position:
            o.localPosition = v;
            break;
        case Property::Rotation:
            o.localRotation = FromEulerDegrees(v);
            break;
        case Property::Scale:
            o.localScale = v;
            break;
        case Property::Opacity:
            // The same value goes to each alpha found at the start, so alphas that differed become
            // equal on the first step.
            for (float* a : t.alphas)
                if (a) *a = v.x;
            break;
    }
}

unsigned long long TweenManager::Start(GameObject* o, Property property, const Vec3& to, float duration, Ease ease,
                                       Done onComplete) {
    if (!o) return 0;
    Tween t{nextId_++, o->Id(), property, Current(*o, property), to, duration, 0, ease, std::move(onComplete)};
    if (property == Property::Opacity) t.alphas = Alphas(*o);
    // Written as a negation so that a NaN duration also ends here and never reaches the division
    // in Advance. The completion runs before the caller has the id.
    if (!(duration > 0)) {
        Apply(*o, t, 1);
        if (t.onComplete) t.onComplete();
        return t.id;
    }
    // A running tween of the same property is not replaced: both advance, and the one started
    // later writes last in each frame.
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

void TweenManager::Cancel(ObjectId object) {
    for (auto& t : tweens_)
        if (t.object == object) t.dead = true;
}

void TweenManager::Advance(float dt) {
    // With no time passed, values and completions are left alone, but cancelled tweens are still
    // erased below.
    if (dt > 0) {
        size_t count = tweens_.size();              // tweens started by completions begin next frame
        std::vector<size_t>& finished = finished_;  // kept between frames: no allocation per frame
        finished.clear();
        for (size_t i = 0; i < count; ++i) {
            Tween& t = tweens_[i];
            if (t.dead) continue;
            // Looked up by id each frame, as the object may be gone by now; its tween then ends
            // without running the completion.
            GameObject* o = Engine::Instance().FindById(t.object);
            if (!o) {
                t.dead = true;
                continue;
            }
            t.elapsed += dt;
            // The last step usually overshoots: 0.48 s elapsed plus 0.04 s of a 0.5 s tween gives
            // 1.04, cut to 1 so that Apply lands on the end value.
            float p = std::min(1.0f, t.elapsed / t.duration);
            Apply(*o, t, p);
            if (p >= 1) finished.push_back(i);
        }
        // Completions run after every tween of the frame has moved, in start order. One that cancels the
        // tweens of an object also skips the completions of that object still waiting here.
        for (size_t i : finished) {
            if (tweens_[i].dead) continue;
            tweens_[i].dead = true;
            // Moved out before the call because a completion that starts a tween can make the
            // vector reallocate, which would move the function while it runs.
            Done done = std::move(tweens_[i].onComplete);
            tweens_[i].onComplete = nullptr;
            if (done) done();
        }
    }
    // remove_if keeps the order of the survivors, which the start order of completions relies on.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.dead; }), tweens_.end());
}

size_t TweenManager::Count() const {
    size_t n = 0;
    for (auto& t : tweens_)
        if (!t.dead) ++n;
    return n;
}

bool TweenManager::IsTweening(ObjectId object) const {
    for (auto& t : tweens_)
        if (!t.dead && t.object == object) return true;
    return false;
}

namespace Tweens {
static TweenManager& M() {
    return Engine::Instance().GetTweens();
}
unsigned long long Move(GameObject* o, const Vec3& to, float time, Ease ease, TweenManager::Done done) {
    return M().Start(o, TweenManager::Property::Position, to, time, ease, std::move(done));
}
unsigned long long Rotate(GameObject* o, const Vec3& e, float time, Ease ease, TweenManager::Done done) {
    return M().Start(o, TweenManager::Property::Rotation, e, time, ease, std::move(done));
}
unsigned long long Scale(GameObject* o, const Vec3& to, float time, Ease ease, TweenManager::Done done) {
    return M().Start(o, TweenManager::Property::Scale, to, time, ease, std::move(done));
}
unsigned long long Alpha(GameObject* o, float to, float time, Ease ease, TweenManager::Done done) {
    // Opacity travels as a Vec3 with equal parts; Apply reads only x.
    return M().Start(o, TweenManager::Property::Opacity, Vec3(to), time, ease, std::move(done));
}
void Cancel(GameObject* o) {
    if (o) M().Cancel(o->Id());
}
}  // namespace Tweens

}  // namespace eng
