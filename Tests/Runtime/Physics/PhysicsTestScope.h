#pragma once
// A registry with the scene and physics classes, the message registry built, the kit started
// (Bullet, or the recording kit when asked) and a physics manager in the manager table; torn down
// again with every object the test left behind, and the kit stopped.

#include <string>
#include <vector>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/PhysicsManager.h"

enum class TestKit
{
    Bullet,
    Recording,
    RecordingWithoutSDK,
    RecordingWithoutCooking
};

class PhysicsTestScope
{
public:
    explicit PhysicsTestScope(TestKit kit = TestKit::Bullet, bool createManager = true);
    ~PhysicsTestScope();

    // Test classes and their message handlers, registered by every scope from then on (null for none).
    static void SetExtraRegistration(void (*classes)(), void (*messages)());

    PhysicsManager& Manager() { return *m_Manager; }
    // Error and log lines since the scope began (or since ClearLog).
    const std::vector<std::string>& Log() const;
    void ClearLog();
    int CountLog(const std::string& line) const;

private:
    PhysicsManager* m_Manager = nullptr;
};

template <class T>
T* NewPhysicsObject()
{
    T* object = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(object);
    return object;
}

// A game object with a transform at the origin; active when asked.
Varav::GameObject& MakePhysicsGameObject(const char* name, bool active = true);
Transform& TransformOf(Varav::GameObject& gameObject);

// Adds a component and awakes it as adding one to a game object does.
template <class T>
T& AddPhysicsComponent(Varav::GameObject& gameObject)
{
    T* component = NewPhysicsObject<T>();
    component->ResetToDefaults();
    gameObject.AddComponentAndAwake(component);
    return *component;
}
