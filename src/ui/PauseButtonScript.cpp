/*
 * Pauses a running game through the balloon spawner, either on a press or when the application is
 * paused, and then turns balloon taps off. Separately, adjustPosition moves the button up by
 * working in screen pixels and converting the result back to world space.
 */
#include "ui/PauseButtonScript.h"

#include <cstdio>
#include <string>

#include "game/BalloonSpawner.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/TypeBuilder.h"
#include "ui/BalloonTaps.h"

namespace {
std::string Number(float v) {
    char buf[32];
    // The %g format drops trailing zeros, so 64.0 is logged as 64.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}
}  // namespace

void PauseButtonScript::Describe(eng::TypeBuilder<PauseButtonScript>& t) {
    t.Operation("adjustPosition", &PauseButtonScript::adjustPosition);
}

void PauseButtonScript::OnMouseDown() {
    if (BalloonSpawner::currentState != GameStates::Playing) return;
    BalloonSpawner* controller = BalloonSpawner::Main();
    if (!controller) {
        // Untappable balloons in a game that goes on would be worse than a pause button that does nothing.
        eng::Debug::LogError("PauseButtonScript: no BalloonSpawner on the main camera, nothing to pause");
        return;
    }
    controller->ChangeGameState(GameStates::Paused);
    // Taps go off only after a controller was found and asked to pause; ResumeScript turns them on
    // again.
    SetBalloonTapsEnabled(false);
}

void PauseButtonScript::OnApplicationPause(bool paused) {
    // The state test in OnMouseDown makes this a no-op when the game is not Playing. Coming back,
    // with paused false, does not resume anything.
    if (paused) OnMouseDown();
}

void PauseButtonScript::adjustPosition() {
    auto& e = eng::Engine::Instance();
    eng::Debug::Log("MM:Screen Height = " + std::to_string(e.ScreenHeight()));
    eng::Debug::Log("MM:Screen Width = " + std::to_string(e.ScreenWidth()));
    eng::Camera* cam = eng::Camera::Main();
    auto* renderer = GetGameObject().GetComponent<eng::SpriteRenderer>();
    if (!cam || !renderer || !renderer->sprite) {
        eng::Debug::LogError("PauseButtonScript on \"" + GetGameObject().name +
                             "\": needs a main camera and a sprite of its own to place itself");
        return;
    }
    // The offset is in pixels, so the position is converted to screen space first. It starts from
    // the current position, so each further call would lift the button again.
    eng::Vec3 p = cam->WorldToScreenPoint(GetGameObject().Position());
    eng::Vec3 scale = GetGameObject().LossyScale();
    float h = renderer->sprite->rect.height * scale.y;
    eng::Debug::Log("MM:Pause Button Height = " + Number(h));
    float w = renderer->sprite->rect.width * scale.x;
    eng::Debug::Log("MM:Pause Button Width = " + Number(w));
    eng::Debug::Log("MM:Pause Button Current Pixel Position = " + eng::ToString(p));
    // With a scaled height of 100 and p.y at 20, the new y is 50 + 70 = 120. Keeping p.z preserves
    // the depth for the conversion back.
    eng::Vec3 n(p.x, h * 0.5f + (p.y + 50), p.z);
    eng::Debug::Log("MM:Pause Button New Pixel Position = " + eng::ToString(n));
    GetGameObject().SetPosition(cam->ScreenToWorldPoint(n));
}
