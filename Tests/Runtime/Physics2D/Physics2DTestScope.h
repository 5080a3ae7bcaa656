#pragma once
// A registry with the scene and 2D physics classes, the message registry built, the 2D world
// started and a 2D settings manager in the manager table; torn down again with every object the
// test left behind and the world stopped. TestBody2D stands in for the 2D rigid body (class 50):
// a Box2D body at its transform's pose, in the world's depth order.

#include <string>
#include <vector>

#include <box2d/b2_body.h>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics2D/Physics2DBody.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

class TestBody2D : public Behaviour, public Physics2DBody
{
    DECLARE_OBJECT_CLASS(TestBody2D, Behaviour, 50)
public:
    TestBody2D(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ~TestBody2D() override { DestroyBody(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    b2Body* GetBox2DBody() const override { return m_Body; }
    Transform* GetBodyTransform() override;
    int GetInterpolationMode() const override { return interpolation; }
    void ForgetBox2DBody() override { m_Body = nullptr; }
    void UpdateMassData() override { ++massUpdates; }

    // A body at the transform's position and z angle; its game object's colliders rebuild on it.
    b2Body& CreateBody(b2BodyType type = b2_dynamicBody);
    // The colliders on the body let go of it first.
    void DestroyBody();

    int interpolation = kInterpolateNone;
    int massUpdates = 0;

private:
    b2Body* m_Body = nullptr;
};

class Physics2DTestScope
{
public:
    Physics2DTestScope();
    ~Physics2DTestScope();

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
