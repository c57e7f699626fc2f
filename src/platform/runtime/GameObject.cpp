/*
 * Keeps an object's place in its family, its transform and its components, and reports changes of
 * effective activity to the engine. Transforms are stored relative to the parent; world values are
 * computed on each call by going up the parent links, with nothing cached. Components are
 * activated or deactivated only while the object is live, so a tree can be put together beforehand
 * without those calls.
 */
#include "platform/runtime/GameObject.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Log.h"

namespace eng {

GameObject::GameObject(std::string n, ObjectId id) : name(std::move(n)), id_(id) {}

GameObject::~GameObject() {
    // Components go first; the engine has already detached the object from its family.
    components_.clear();
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (active_ == value) return;
    // Taken before the flag changes, because RefreshActive compares old and new: under an inactive
    // parent both are false and no component is called.
    bool was = ActiveInHierarchy();
    active_ = value;
    RefreshActive(was);
}

void GameObject::RefreshActive(bool wasActive) {
    if (!live_ || !Engine::Exists()) return;
    bool now = ActiveInHierarchy();
    if (wasActive == now) return;
    // Every object below changes with this one, except those kept inactive by their own flag.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // The starting object is exempt: when just switched off its own flag is false, yet its
        // components must still be deactivated. A child switched off itself was inactive before
        // and stays so, with its whole subtree.
        if (o != this && !o->active_) continue;
        if (now)
            Engine::Instance().ActivateComponents(*o);
        else
            Engine::Instance().DeactivateComponents(*o);
        for (auto* c : o->children_) stack.push_back(c);
    }
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    // Meeting this object on the way up means the link would close a loop, and upward walks would
    // never end.
    for (const GameObject* p = parent; p; p = p->parent_)
        if (p == this) {
            Debug::LogError("\"" + name + "\" cannot be made a child of " +
                            (parent == this ? std::string("itself") : "its own descendant \"" + parent->name + "\"") +
                            "; refused");
            return;
        }
    // Read before relinking, since both depend on the old parent; scale is not carried over.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPosition) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
}

GameObject* GameObject::FindChild(std::string_view n) const {
    for (auto* c : children_)
        if (c->name == n) return c;
    return nullptr;
}

glm::mat4 GameObject::LocalToWorld() const {
    // Applies scale, then rotation, then translation: unrotated, x = 1 with scale 2 and position 5
    // lands at 7.
    glm::mat4 m = glm::translate(glm::mat4(1), localPosition) * glm::mat4_cast(Normalized(localRotation)) *
                  glm::scale(glm::mat4(1), localScale);
    return parent_ ? parent_->LocalToWorld() * m : m;
}

Vec3 GameObject::Position() const {
    if (!parent_) return localPosition;
    return Vec3(parent_->LocalToWorld() * glm::vec4(localPosition, 1));
}

void GameObject::SetPosition(const Vec3& world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    localPosition = Vec3(glm::inverse(parent_->LocalToWorld()) * glm::vec4(world, 1));
}

Quat GameObject::Rotation() const {
    Quat q = Normalized(localRotation);
    return parent_ ? Normalized(parent_->Rotation() * q) : q;
}

void GameObject::SetRotation(const Quat& world) {
    localRotation = parent_ ? glm::inverse(parent_->Rotation()) * world : world;
}

Vec3 GameObject::LossyScale() const {
    Vec3 s = localScale;
    // Multiplies per axis and ignores rotation: 2 under a parent of 3 gives 6.
    for (const GameObject* p = parent_; p; p = p->parent_) s *= p->localScale;
    return s;
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->Type().name == typeName) return c.get();
    return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    Component* c = component.get();
    c->owner_ = this;
    c->type_ = &type;
    components_.push_back(std::move(component));
    if (live_ && ActiveInHierarchy() && Engine::Exists()) Engine::Instance().ActivateComponents(*this);
}

std::span<const std::unique_ptr<Component>> ComponentsOf(const GameObject* o) {
    if (!o) return {};
    return o->Components();
}

std::span<const std::unique_ptr<Component>> ComponentsOf(const ObjectHandle& h) {
    return ComponentsOf(h.Get());
}

}  // namespace eng
