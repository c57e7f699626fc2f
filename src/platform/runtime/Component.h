#pragma once
#include <string>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"

namespace eng {

class GameObject;
struct ComponentType;
// Each component class fills one in its static Describe (platform/runtime/TypeBuilder.h); a component
// header needs only this name.
template <class T>
class TypeBuilder;

// Declares a component's type name; put it first in the class body.
#define SKY_COMPONENT(Name) \
public:                     \
    static constexpr const char* TypeName = #Name;

// Base of every behaviour. The engine calls the lifecycle operations in the order of the frame.
class Component {
public:
    virtual ~Component() = default;

    // Called when the component is created on an active object (or when its object first becomes active).
    virtual void Awake() {}
    // Called each time the component becomes enabled on an active object.
    virtual void OnEnable() {}
    // Called each time the component stops being enabled or its object goes inactive.
    virtual void OnDisable() {}
    // Called once, in the frame after creation (scene objects: the frame they load), before the first Update.
    virtual void Start() {}
    // Called every frame while the component is enabled and its object active, whatever the time scale.
    virtual void Update() {}
    // Called when a press on the object's collider begins.
    virtual void OnMouseDown() {}
    // Called when a press that began on the object's collider ends.
    virtual void OnMouseUp() {}
    // Called when the object's renderer leaves the view of every camera after having been visible.
    virtual void OnBecameInvisible() {}
    // Called when the window goes away (minimised, hidden: true) and when it comes back (false), as a phone
    // app is sent to the background and brought back.
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Called when the app quits.
    virtual void OnApplicationQuit() {}
    // Called when the object is destroyed at the end of a frame, or with its scene.
    virtual void OnDestroy() {}

    GameObject& GetGameObject() const { return *owner_; }
    const ComponentType& Type() const { return *type_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled, with its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Runs the own operation of that name once after delay seconds of game time.
    void Invoke(const std::string& operation, float delay);
    // Runs it every rate seconds of game time, the first time after delay.
    void InvokeRepeating(const std::string& operation, float delay, float rate);
    void CancelInvoke(const std::string& operation);
    void CancelInvoke();
    bool IsInvoking(const std::string& operation) const;

    // Starts the own routine of that name; it runs up to its first wait at once.
    void StartCoroutine(const std::string& routine);
    void StartCoroutine(Routine routine);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
};

}  // namespace eng
