/*
 * Hands the engine's built-in component types to the shared ComponentRegistry, which is how scene
 * files come to know them. It has to run before a scene that uses them is loaded, and a new
 * built-in type needs its own line here.
 */
#include "platform/host/EngineComponents.h"

#include "platform/input/BoxCollider2D.h"
#include "platform/input/EventSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/UIButton.h"
#include "platform/render/UIImage.h"
#include "platform/render/UIRect.h"
#include "platform/render/UIText.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/services/AudioSource.h"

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
