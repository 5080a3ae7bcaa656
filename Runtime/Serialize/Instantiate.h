#pragma once
// Deep copies at run time, of an asset or of a game object or component with the whole hierarchy
// below its game object. No type-specific cloning code exists: every source is written with its
// own transfer body into memory and read back into a fresh object of its class, then every
// reference among the copies is pointed at the copies while references to anything else stay.
// Only the returned copy is renamed "(Clone)"; the copies' hide flags end at 0. Main thread only.

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/STLAllocator.h"

#include <cstdint>
#include <vector>

class Object;
namespace Varav
{
class Component;
}

struct InstanceIDRemapPair
{
    int32_t source;
    int32_t copy;
};
// Sorted by source instance ID, without duplicates, once a clone has collected its sources.
typedef std::vector<InstanceIDRemapPair, stl_allocator<InstanceIDRemapPair, kMemTempAlloc>> TempRemapTable;

// Null when the source's class cannot be produced.
Object* CloneObject(Object& source);
Object* CloneObjectAt(Object& source, const Vector3f& position, const Quaternionf& rotation);
// The caller awakes the copies later with AwakeClonedObjects.
Object* CloneObjectWithoutAwake(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                TempRemapTable& table);
void AwakeClonedObjects(TempRemapTable& table);

Varav::Component* CastToComponent(Object* object);
