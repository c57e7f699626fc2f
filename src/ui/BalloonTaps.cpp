#include "ui/BalloonTaps.h"

#include "platform/BoxCollider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

void SetBalloonTapsEnabled(bool enabled) {
    for (eng::GameObject* balloon : eng::Engine::Instance().FindGameObjectsWithTag("balloon"))
        if (auto* collider = balloon->GetComponent<eng::BoxCollider2D>()) collider->SetEnabled(enabled);
}
