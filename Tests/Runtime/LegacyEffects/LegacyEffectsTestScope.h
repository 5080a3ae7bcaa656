#pragma once
// The camera test scope with the legacy-effect classes registered and their class start-ups run,
// the camera hooks of the module installed, and helpers that put a component on a new game
// object (transform first) before activating it.

#include <functional>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

class LegacyEffectsTestScope
{
public:
    explicit LegacyEffectsTestScope(int features = 0);
    ~LegacyEffectsTestScope();

    CameraTestScope& Camera() { return *m_Camera; }
    RecordingGfxDevice& Device() { return m_Camera->Device(); }

private:
    CameraTestScope* m_Camera;
};

// A new game object with a transform at the position and a T, activated unless asked not to.
template <class T>
T& MakeComponentObject(const char* name, const Vector3f& position = Vector3f(0, 0, 0), uint32_t layer = 0, bool active = true,
                       const std::function<void(T&)>& beforeActivation = nullptr)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    gameObject->SetLayer(layer);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    transform->SetPosition(position);
    T* component = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(component);
    component->ResetToDefaults();
    gameObject->AddComponentInternal(component);
    gameObject->UpdateSupportedMessages();
    if (beforeActivation)
        beforeActivation(*component);
    if (active)
        gameObject->Activate();
    return *component;
}

// Adds a T to an existing game object that is not yet active.
template <class T>
T& AddComponentTo(Varav::GameObject& gameObject)
{
    T* component = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(component);
    component->ResetToDefaults();
    gameObject.AddComponentInternal(component);
    gameObject.UpdateSupportedMessages();
    return *component;
}
