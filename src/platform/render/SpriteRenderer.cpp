/*
 * Keeps the list of live sprite renderers, which Awake joins and OnDestroy leaves, and works out a
 * sprite's world box from its size, pivot and transform.
 */
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/KindList.h"
#include "platform/runtime/TypeBuilder.h"

namespace eng {

namespace {
using Kinds = KindList<SpriteRenderer, 256>;
}  // namespace

std::vector<SpriteRenderer*>& SpriteRenderer::All() {
    return Kinds::All();
}

void SpriteRenderer::Awake() {
    Kinds::Add(this);
}
void SpriteRenderer::OnDestroy() {
    Kinds::Remove(this);
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX);
}

Bounds SpriteRenderer::GetBounds() const {
    const GameObject& o = GetGameObject();
    Bounds b;
    // Without a sprite the box shrinks to the object's position, so min never exceeds max.
    if (!sprite) {
        b.min = b.max = o.Position();
        return b;
    }
    Vec2 size = sprite->WorldSize();
    // The pivot is a fraction of the size: 0.5 of a width of 2 spans -1 to 1.
    float x0 = -sprite->pivot.x * size.x, y0 = -sprite->pivot.y * size.y;
    glm::mat4 m = o.LocalToWorld();
    // Starts inside out, so the first corner sets both ends.
    b.min = Vec3(1e30f);
    b.max = Vec3(-1e30f);
    for (float x : {x0, x0 + size.x})
        for (float y : {y0, y0 + size.y}) {
            Vec3 p(m * glm::vec4(x, y, 0, 1));
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
    return b;
}

}  // namespace eng
