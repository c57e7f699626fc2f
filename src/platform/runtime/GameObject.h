#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/ComponentRegistry.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Math.h"

namespace eng {

// An object of a scene: name, tag, active flag, transform, parent and children, components.
class GameObject {
public:
    GameObject(std::string name, ObjectId id);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag;

    ObjectId Id() const { return id_; }
    int SceneId() const { return sceneId_; }
    bool IsActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool value);
    bool IsMarkedForDestroy() const { return destroyMarked_; }

    // Transform, relative to the parent.
    Vec3 localPosition{0};
    Quat localRotation = Identity();
    Vec3 localScale{1};

    GameObject* Parent() const { return parent_; }
    const std::vector<GameObject*>& Children() const { return children_; }
    void SetParent(GameObject* parent, bool keepWorldPosition = true);
    GameObject* FindChild(std::string_view name) const;

    glm::mat4 LocalToWorld() const;
    Vec3 Position() const;
    void SetPosition(const Vec3& world);
    Quat Rotation() const;  // normalized
    void SetRotation(const Quat& world);
    Vec3 EulerAngles() const { return ToEulerDegrees(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(FromEulerDegrees(degrees)); }
    Vec3 LossyScale() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), ComponentRegistry::Get().Ensure<T>());
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : children_)
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    Component* GetComponent(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    bool keepOnLoad = false;  // survives scene loads

private:
    friend class Engine;
    friend class SceneLoader;
    // Adds a component made elsewhere (the scene loader) and runs its creation calls when the object is live.
    // Code adds components with AddComponent, which finds the type itself.
    void Attach(std::unique_ptr<Component> component, const ComponentType& type);
    void RefreshActive(bool wasActive);
    ObjectId id_;
    int sceneId_ = 0;
    bool active_ = true;
    bool live_ = false;  // registered with the engine: creation calls have run or run on activation
    bool destroyMarked_ = false;
    TemplatePtr template_;  // live roots of instances only: a kept spare holds none (that would be a cycle)
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng
