/*
 * Moves a balloon upward in hops and turns a press into a pop. Start makes the first hop of a
 * balloon that is not static; MoveBalloon runs the tweens, and HopEnd flips the direction and
 * schedules MoveBalloon again by name. OnMouseDown picks a right or wrong pop from the mode and
 * from the target held by BalloonSpawner. Either pop is played by short tweens, and score, points
 * or lives follow in their end callbacks. A bomb instead bursts at once and sends the other tagged
 * balloons through OnMouseDown.
 */
#include "game/BalloonScript.h"

#include "core/ContantsScript.h"
#include "core/SetDifficulty.h"
#include "game/BalloonSpawner.h"
#include "game/PopBurst.h"
#include "game/VoicePrompts.h"
#include "game/cameraShake.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TweenManager.h"
#include "platform/runtime/TypeBuilder.h"

void BalloonScript::Describe(eng::TypeBuilder<BalloonScript>& t) {
    t.Field("explosion", &BalloonScript::explosion)
        .Field("point", &BalloonScript::point)
        .Field("speed", &BalloonScript::speed)
        .Field("interval", &BalloonScript::interval)
        .Field("direction", &BalloonScript::direction)
        .Field("popped", &BalloonScript::popped)
        .Field("solidColor", &BalloonScript::solidColor)
        .Field("category", &BalloonScript::category)
        .Field("balloonName", &BalloonScript::balloonName)
        .Field("isStaticBalloon", &BalloonScript::isStaticBalloon)
        .Field("popAudio", &BalloonScript::popAudio)
        .Field("wrongPopAudio", &BalloonScript::wrongPopAudio)
        .State("setSound",
               [](const BalloonScript& b) { return b.setSound ? eng::Json(b.setSound.object->name) : eng::Json(); })
        .Operation("MoveBalloon", &BalloonScript::MoveBalloon)
        .Operation("DestroyBalloon", &BalloonScript::DestroyBalloon);
}

void BalloonScript::Start() {
    auto& e = eng::Engine::Instance();
    eng::GameObject* emitter = e.FindWithTag("audioEmitter");
    // Kept only when the tagged object really carries an AudioSource; otherwise RightBalloonPopped
    // plays its sound at the balloon's position.
    setSound.object = emitter && emitter->GetComponent<eng::AudioSource>() ? emitter : nullptr;
    // A copy, so a later step of GameManager changes the hops of balloons that start after it, not
    // of this one.
    speed = SetDifficulty::speed;
    // Taken before a pop fades the object, so MakeBurst has the balloon's starting tint to pass
    // on.
    if (auto* r = GetGameObject().GetComponent<eng::SpriteRenderer>()) solidColor = r->color;
    if (!isStaticBalloon) MoveBalloon();
}

void BalloonScript::MoveBalloon() {
    if (popped) return;
    auto& e = eng::Engine::Instance();
    // Once the ramp has brought the hop duration to zero or below, a hop ends as it starts; with no wait
    // either, hops must not chain within one frame. One hop a frame at most keeps such a balloon rising.
    if (lastHopFrame_ == e.FrameCount()) {
        // A retry that still lands in the same frame meets the same test and is put off again.
        Invoke("MoveBalloon", 1e-6f);
        return;
    }
    lastHopFrame_ = e.FrameCount();
    eng::Camera* cam = eng::Camera::Main();
    if (!cam) {
        eng::Debug::LogOnce("BalloonScript: no main camera, balloons stand still");
        return;
    }
    eng::GameObject& o = GetGameObject();
    // The edges are read anew for each hop, so a camera that has moved or changed its size is
    // followed.
    float left = cam->ViewportToWorldPoint({0, 0, 0}).x;
    float right = cam->ViewportToWorldPoint({1, 0, 0}).x;
    float maxY = cam->ViewportToWorldPoint({0, 1, 0}).y;
    auto* r = o.GetComponent<eng::SpriteRenderer>();
    // Without a renderer the width counts as 0, and the balloon's centre may go right up to the
    // edge.
    float w = r ? r->GetBounds().Size().x : 0;
    eng::Vec3 p = o.localPosition;
    // One unit sideways, held so that the whole width stays in view. With edges -3 and 3, width 1
    // and direction 1, a balloon at 2.2 aims for 3.2 and is held at 2.5.
    float x = p.x + static_cast<float>(direction);
    if (x < left + w / 2)
        x = left + w / 2;
    else if (x > right - w / 2)
        x = right - w / 2;
    float y = p.y + 1;
    // Both halves of the tilt must use the same duration, so the value is copied here and captured
    // by the callback.
    float hop = speed;
    float tilt = static_cast<float>(direction) * 10;
    // The tilt starts first: a hop of no duration ends (and turns the direction) inside Move.
    eng::Tweens::Rotate(&o, {0, 0, tilt}, hop * 0.5f, eng::Ease::Linear, [self = eng::ObjectHandle(&o), hop] {
        // The second half brings the balloon upright again. With a hop of 2 s the tilt takes 1 s
        // out and 1 s back, which fills the time of the move.
        eng::Tweens::Rotate(self.Get(), {0, 0, 0}, hop * 0.5f, eng::Ease::Linear);
    });
    eng::Tweens::Move(&o, {x, y, p.z}, hop, eng::Ease::OutBack, [this, maxY] { HopEnd(maxY); });
}

void BalloonScript::HopEnd(float maxY) {
    direction = -direction;
    // Measured at the end of a hop against the top edge as it was when the hop began. In challenge
    // mode a balloon that gets away costs no life.
    if (GetGameObject().Position().y > maxY && !BalloonSpawner::isChallangeMode) {
        if (BalloonSpawner* controller = BalloonSpawner::Main()) controller->AddLives(-1);
    }
    // The wait starts when the hop ends, so one unit of rise takes speed plus interval: 2 s and
    // 0.5 s make 2.5 s.
    Invoke("MoveBalloon", interval);
}

void BalloonScript::OnBecameInvisible() {
    eng::Engine::Instance().Destroy(&GetGameObject());
}

void BalloonScript::DestroyBalloon() {}

// DestroyAllBalloons calls this too, so swept balloons go through the same test as pressed ones.
// In challenge mode a match moves the target on, and balloons swept after it are compared with the
// new target.
void BalloonScript::OnMouseDown() {
    if (!BalloonSpawner::isChallangeMode) {
        RightBalloonPopped();
        return;
    }
    BalloonSpawner* controller = BalloonSpawner::Main();
    // With no controller, no target object or no script on it, the press falls through to a wrong
    // pop, and no prompt is spoken.
    eng::GameObject* targetObject = controller ? controller->balloonToPopGO.Get() : nullptr;
    auto* target = targetObject ? targetObject->GetComponent<BalloonScript>() : nullptr;
    if (target && balloonName == target->balloonName) {
        RightBalloonPopped();
        controller->ChangeBalloonToPop();
    } else {
        WrongBalloonPopped();
        if (target) VoicePrompts::WrongPop(target->balloonName);
    }
}

// An untinted burst keeps the colour of its template, as a bomb's does. The result can be null, so
// a caller has to test it before use.
eng::GameObject* BalloonScript::MakeBurst(bool tinted) {
    eng::GameObject* burst =
        eng::Engine::Instance().Instantiate(explosion, GetGameObject().Position(), eng::Identity());
    if (burst && tinted)
        if (auto* r = burst->GetComponent<eng::SpriteRenderer>()) r->color = solidColor;
    return burst;
}

void BalloonScript::RightBalloonPopped() {
    eng::GameObject* self = &GetGameObject();
    eng::Vec3 s = self->LossyScale();
    // A balloon of scale 1 by 1 grows to 1.15 by 1.1.
    eng::Vec3 grown(s.x + 0.15f, s.y + 0.1f, 0);
    // A bomb returns before the pop sound and PopEnd, so it earns nothing itself; the balloons it
    // sweeps bring their own score.
    if (category == BalloonCategory::bomb) {
        eng::Tweens::Scale(self, grown, 0.1f, eng::Ease::Linear,
                           [self = eng::ObjectHandle(self)] { eng::Engine::Instance().Destroy(self); });
        MakeBurst(false);
        DestroyAllBalloons();
        if (eng::Camera* cam = eng::Camera::Main())
            if (auto* shake = cam->GetGameObject().GetComponent<cameraShake>()) shake->Shake();
        return;
    }
    // Must come before the Scale and Alpha calls below, or it would cancel those as well. It stops
    // the hop under way from competing with the pop.
    eng::Tweens::Cancel(self);
    if (eng::AudioSource* sound = setSound.Get())
        sound->PlayOneShot(popAudio, 1);
    else
        eng::AudioSource::PlayClipAtPoint(popAudio, self->Position());
    eng::Tweens::Scale(self, grown, 0.1f, eng::Ease::Linear,
                       [self = eng::ObjectHandle(self)] { eng::Engine::Instance().Destroy(self); });
    // Scale and Alpha both last 0.1 s, and the Scale callback destroys the object. PopEnd reads
    // this object's position and fields, so it depends on Destroy only marking the object, not
    // freeing it at once.
    eng::Tweens::Alpha(self, 0.2f, 0.1f, eng::Ease::Linear, [this] { PopEnd(); });
}

void BalloonScript::PopEnd() {
    MakeBurst(true);
    // Endless mode gets the burst but neither the points object nor a score.
    if (ContantsScript::isEndlessMode) return;
    eng::Vec3 p = GetGameObject().Position();
    eng::Engine::Instance().Instantiate(point, {p.x + 0.3f, p.y, 0}, eng::Identity());
    BalloonSpawner* controller = BalloonSpawner::Main();
    if (!controller) return;
    switch (category) {
        case BalloonCategory::simple:
            controller->AddScore(5);
            break;
        case BalloonCategory::tenPlus:
            controller->AddScore(10);
            break;
        case BalloonCategory::scoreMultiplier:
            // Adding the score to itself doubles it: 35 becomes 70, while 0 stays 0.
            controller->AddScore(controller->score);
            break;
        // Not reached from RightBalloonPopped, which returns early for a bomb; the case keeps the
        // switch complete.
        case BalloonCategory::bomb:
            break;
    }
}

void BalloonScript::DestroyAllBalloons() {
    // A bomb tagged "balloon" by mistake would sweep itself, or two such bombs each other, without end.
    static bool sweeping = false;
    // The flag is shared by all balloons. A bomb reached by another bomb's sweep still bursts, but
    // starts no sweep of its own.
    if (sweeping) return;
    sweeping = true;
    auto& e = eng::Engine::Instance();
    for (eng::GameObject* o : e.FindGameObjectsWithTag("balloon")) {
        // Leaves out balloons already on their way out and the bomb that started the sweep.
        if (o->IsMarkedForDestroy() || o == &GetGameObject()) continue;
        if (auto* b = o->GetComponent<BalloonScript>()) b->OnMouseDown();
    }
    sweeping = false;
}

// Grows and fades like a right pop but plays no popAudio; the sound comes from the burst once the
// fade is over.
void BalloonScript::WrongBalloonPopped() {
    eng::GameObject* self = &GetGameObject();
    eng::Tweens::Cancel(self);
    eng::Vec3 s = self->LossyScale();
    eng::Tweens::Scale(self, {s.x + 0.15f, s.y + 0.1f, 0}, 0.1f, eng::Ease::Linear,
                       [self = eng::ObjectHandle(self)] { eng::Engine::Instance().Destroy(self); });
    eng::Tweens::Alpha(self, 0.2f, 0.1f, eng::Ease::Linear, [this] {
        // The burst's own chime says "well done"; a pop that costs a life must not sound like one.
        if (eng::GameObject* burst = MakeBurst(true))
            if (auto* pop = burst->GetComponent<PopBurst>()) pop->SetPopSound(wrongPopAudio);
        // Only a simple balloon costs a life here; a wrong press on another category ends with the
        // burst alone.
        if (category == BalloonCategory::simple)
            if (BalloonSpawner* controller = BalloonSpawner::Main()) controller->AddLives(-1);
    });
}
