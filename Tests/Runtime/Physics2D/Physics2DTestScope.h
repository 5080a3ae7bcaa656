#pragma once
// A registry with the scene and 2D physics classes, the message registry built, the 2D world
// started and a 2D settings manager in the manager table; torn down again with every object the
// test left behind and the world stopped.

#include <string>
#include <vector>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

class Physics2DTestScope
{
public:
    Physics2DTestScope();
    ~Physics2DTestScope();

    // Message handlers of the test's own, registered by every scope from then on (null for none).
    static void SetExtraMessageRegistration(void (*messages)());

    Physics2DSettings& Settings() { return *m_Settings; }
    // Error and log lines since the scope began (or since ClearLog).
    const std::vector<std::string>& Log() const;
    void ClearLog();

private:
    Physics2DSettings* m_Settings = nullptr;
};

template <class T>
T* NewObject2D()
{
    T* object = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(object);
    return object;
}

// A game object with a transform at the origin; active when asked.
Varav::GameObject& MakeGameObject2D(const char* name, bool active = true);
Transform& TransformOf2D(Varav::GameObject& gameObject);

// Adds a component with its defaults and awakes it as adding one to a game object does.
template <class T>
T& AddComponent2D(Varav::GameObject& gameObject)
{
    T* component = NewObject2D<T>();
    component->ResetToDefaults();
    gameObject.AddComponentAndAwake(component);
    return *component;
}
