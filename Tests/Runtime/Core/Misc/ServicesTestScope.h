#pragma once
// A registry with the scene classes, the engine services under test and a few stand-ins, a test
// manager table, a hand-driven clock and the message registry; torn down with every object the
// test left behind.

#include "Runtime/Core/GameCode/EditorExtension.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Scene/Component.h"

#include <cstdint>
#include <vector>

// A plain target for delayed calls.
class ServicesTarget : public EditorExtension
{
    DECLARE_OBJECT_CLASS(ServicesTarget, EditorExtension, 231)
public:
    ServicesTarget(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

class ServicesTestScope
{
public:
    ServicesTestScope();
    ~ServicesTestScope();

    Object* slots[kManagerTableSlotCount] = {};
    static double now;
    static int32_t frame;
};

template <class T>
T* NewServicesObject()
{
    T* object = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(object);
    return object;
}
