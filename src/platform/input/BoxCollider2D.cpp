/*
 * Keeps the list of woken box colliders and tells whether a world point falls in one, testing
 * against the upright box around its transformed corners.
 */
#include "platform/input/BoxCollider2D.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/KindList.h"
#include "platform/runtime/TypeBuilder.h"

namespace eng {

namespace {
using Kinds = KindList<BoxCollider2D, 256>;
}  // namespace

std::vector<BoxCollider2D*>& BoxCollider2D::All() {
    return Kinds::All();
}

void BoxCollider2D::Awake() {
    Kinds::Add(this);
}
void BoxCollider2D::OnDestroy() {
    Kinds::Remove(this);
}

void BoxCollider2D::Describe(TypeBuilder<BoxCollider2D>& t) {
    t.Field("size", &BoxCollider2D::size).Field("offset", &BoxCollider2D::offset);
}

// Transforms the four corners and takes their extremes, so a 1 by 1 box turned 45 degrees gives
// bounds about 1.41 wide and high.
Bounds BoxCollider2D::WorldBounds() const {
    glm::mat4 m = GetGameObject().LocalToWorld();
    Bounds b;
    // Inside out at first, so the first corner sets both ends.
    b.min = Vec3(1e30f);
    b.max = Vec3(-1e30f);
    for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
            Vec3 p(m * glm::vec4(offset.x + sx * size.x, offset.y + sy * size.y, 0, 1));
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
    return b;
}

bool BoxCollider2D::OverlapPoint(const Vec2& w) const {
    Bounds b = WorldBounds();
    return w.x >= b.min.x && w.x <= b.max.x && w.y >= b.min.y && w.y <= b.max.y;
}

}  // namespace eng
