#pragma once
// The native values behind the engine's managed wrapper classes as script fields carry them, and
// their stream forms. A wrapper object keeps the address of its native value in its first field.
// Curves and gradients are core values; the records behind RectOffset and GUIStyle belong to the
// GUI module above this one, which hands over their operations once at start-up.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Gradient.h"

#include <mono/metadata/object.h>

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

enum ScriptWrapperKind
{
    kScriptWrapperAnimationCurve,
    kScriptWrapperGradient,
    kScriptWrapperRectOffset,
    kScriptWrapperGUIStyle,
    kScriptWrapperKindCount
};

// The native value a wrapper object points to; null for a null wrapper or one without a value.
template <class T>
inline T* WrapperNativeValue(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    T* value;
    __builtin_memcpy(&value, reinterpret_cast<uint8_t*>(wrapper) + sizeof(MonoObject), sizeof(value));
    return value;
}

// Creates a wrapper object of the class and runs its constructor, which makes the native value.
MonoObject* NewScriptWrapperObject(MonoClass* wrapperClass);

// The curve's keys become those of the managed VaravEngine.Keyframe array (none for a null array),
// sorted by time (keys whose time is NaN last); keys of equal time end in no particular order. Both evaluation caches are left
// empty. An array whose elements are not 16-byte keys leaves the curve without keys.
void AssignCurveKeysFromManagedArray(AnimationCurve& curve, MonoArray* keys);

void TransferRead(AnimationCurve& curve, BinaryReadTransfer& reader);
void TransferWrite(const AnimationCurve& curve, BinaryWriteTransfer& writer);
void TransferRead(Gradient& gradient, BinaryReadTransfer& reader);
void TransferWrite(const Gradient& gradient, BinaryWriteTransfer& writer);

// The nodes under a wrapper field's own node.
void TransferTypeTree(const AnimationCurve*, TypeTreeTransfer& tree);
void TransferTypeTree(const Gradient*, TypeTreeTransfer& tree);

// The operations on one record kind (RectOffset or GUIStyle), as its module provides them.
struct ScriptWrapperRecordOperations
{
    void* (*make)();
    void (*free)(void* record);
    void (*read)(void* record, BinaryReadTransfer& reader);
    void (*write)(const void* record, BinaryWriteTransfer& writer);
    // The nodes under the field's own node.
    void (*typeTree)(TypeTreeTransfer& tree);
    // Calls visit once per object reference of the record, in the stored order.
    void (*visitReferences)(void* record, void (*visit)(int32_t& instanceID, void* user), void* user);
    // The fewest stream bytes one record takes, to bound element counts read from a file.
    size_t minimumBytes;
};

void RegisterScriptWrapperRecords(const ScriptWrapperRecordOperations& rectOffset, const ScriptWrapperRecordOperations& style);
// Null for the curve and gradient kinds, and for a record kind nobody registered.
const ScriptWrapperRecordOperations* GetScriptWrapperRecordOperations(ScriptWrapperKind kind);
