#pragma once
// A registry with the scene classes, the engine services under test and a few stand-ins, a test
// manager table, a hand-driven clock and the message registry; torn down with every object the
// test left behind.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameCode/EditorExtension.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/Core/Scene/Component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Varav
{
class GameObject;
}
class Transform;

// A plain target for delayed calls.
class ServicesTarget : public EditorExtension
{
    DECLARE_OBJECT_CLASS(ServicesTarget, EditorExtension, 231)
public:
    ServicesTarget(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

// A component that refers to another object and carries a payload of any size.
class ServicesLink : public Varav::Component
{
    DECLARE_OBJECT_CLASS(ServicesLink, Varav::Component, 232)
public:
    ServicesLink(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    void AwakeAfterLoad(int awakeMode) override { awakeModes.push_back(awakeMode); }

    PPtr<Object> target;
    std::string payload;
    std::vector<int> awakeModes;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(target, "target");
        transfer.Transfer(payload, "payload");
    }
};

// Stands in for the script behaviour class.
class ServicesScript : public Varav::Component
{
    DECLARE_OBJECT_CLASS(ServicesScript, Varav::Component, 114)
public:
    ServicesScript(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}

    std::string script;
    std::string state;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(state, "state");
    }
};

// An asset with its own name.
class ServicesAsset : public NamedObject
{
    DECLARE_OBJECT_CLASS(ServicesAsset, NamedObject, 233)
public:
    ServicesAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    int32_t value = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(value, "value");
    }
};

class ServicesTestScope
{
public:
    ServicesTestScope();
    ~ServicesTestScope();

    Object* slots[kManagerTableSlotCount] = {};
    // Runs when a ServicesTarget receives "OnDidModifyMotion".
    static void (*onMotionModified)(Object& receiver);
    static double now;
    static int32_t frame;
};

// A game object with a transform at the origin, under the parent when given.
Varav::GameObject& MakeServicesGameObject(const char* name, Transform* parent = nullptr);

template <class T>
T* NewServicesObject()
{
    T* object = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(object);
    return object;
}
