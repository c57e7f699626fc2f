#include "ui/BalloonTaps.h"

#include "platform/input/BoxCollider2D.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

void SetBalloonTapsEnabled(bool enabled) {
    for (eng::GameObject* balloon : eng::Engine::Instance().FindGameObjectsWithTag("balloon"))
        if (auto* collider = balloon->GetComponent<eng::BoxCollider2D>()) collider->SetEnabled(enabled);
}
