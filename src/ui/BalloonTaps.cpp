#include "ui/BalloonTaps.h"

#include "platform/input/BoxCollider2D.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

void SetBalloonTapsEnabled(bool enabled) {
    // Walked in place: every pause and resume comes here, and a gathered list would be made each time.
    for (const auto& balloon : eng::Engine::Instance().Objects())
        if (balloon->tag == "balloon" && balloon->ActiveInHierarchy())
            if (auto* collider = balloon->GetComponent<eng::BoxCollider2D>()) collider->SetEnabled(enabled);
}
