/*
 * Registers the engine's own component types, from camera, sprites, colliders and audio to the UI
 * parts, in the registry that ComponentRegistry::Get returns. It creates no components itself.
 */
#include "platform/EngineComponents.h"

#include "platform/AudioSource.h"
#include "platform/BoxCollider2D.h"
#include "platform/Camera.h"
#include "platform/SpriteRenderer.h"
#include "platform/UI.h"

namespace eng {

void RegisterEngineComponents() {
    auto& r = ComponentRegistry::Get();
    r.Register<Camera>();
    r.Register<SpriteRenderer>();
    r.Register<BoxCollider2D>();
    r.Register<AudioSource>();
    r.Register<Canvas>();
    r.Register<UIRect>();
    r.Register<UIImage>();
    r.Register<UIText>();
    r.Register<UIButton>();
    r.Register<EventSystem>();
}

}  // namespace eng
