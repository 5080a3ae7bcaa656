#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Mono/ManagedClassUtility.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Each key is four floats in the stream.
const size_t kKeyframeBytes = 16;

void WrapperLeaf(TypeTreeTransfer& t, const char* name, const char* type, int32_t size, TransferMetaFlags flags = 0)
{
    t.BeginField(name, type, nullptr, flags);
    t.GetActiveNode()->m_ByteSize = size;
    t.EndField();
}
}  // namespace

MonoObject* NewScriptWrapperObject(MonoClass* wrapperClass)
{
    MonoObject* wrapper = NewManagedObject(wrapperClass);
    InvokeDefaultConstructorLogged(wrapper);
    return wrapper;
}

void AssignCurveKeysFromManagedArray(AnimationCurve& curve, MonoArray* keys)
{
    std::vector<Keyframe> sorted;
    if (keys != nullptr && mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(keys))) == kKeyframeBytes)
    {
        const uintptr_t count = mono_array_length(keys);
        const Keyframe* first = reinterpret_cast<const Keyframe*>(mono_array_addr_with_size(keys, kKeyframeBytes, 0));
        sorted.assign(first, first + count);
    }
    // Times come from scripts: a NaN time must not break the ordering the sort relies on (it
    // would read past the keys). NaN times count as equal to each other and after every other time.
    std::sort(sorted.begin(), sorted.end(), [](const Keyframe& a, const Keyframe& b) {
        return !std::isnan(a.time) && (std::isnan(b.time) || a.time < b.time);
    });
    curve.Assign(sorted.data(), sorted.data() + sorted.size());
    curve.InvalidateCache();
}

void TransferRead(AnimationCurve& curve, BinaryReadTransfer& reader)
{
    CacheBlockReader& cache = reader.GetCachedReader();
    int32_t count = 0;
    cache.ReadInt32(count);
    // A count the remaining data cannot hold would size the key array from a corrupt file.
    if (count < 0 || static_cast<uint64_t>(count) * kKeyframeBytes > cache.GetBytesLeft())
        count = 0;
    thread_local std::vector<Keyframe> keys;
    keys.resize(static_cast<size_t>(count));
    if (count > 0)
        cache.Read(keys.data(), keys.size() * kKeyframeBytes);
    curve.Assign(keys.data(), keys.data() + keys.size());
    int32_t preInfinity = kInternalClamp;
    int32_t postInfinity = kInternalClamp;
    cache.ReadInt32(preInfinity);
    cache.ReadInt32(postInfinity);
    curve.SetInternalWrapModes(preInfinity, postInfinity);
}

void TransferWrite(const AnimationCurve& curve, BinaryWriteTransfer& writer)
{
    static_assert(sizeof(Keyframe) == kKeyframeBytes, "keys lie in memory as in the stream");
    CacheBlockWriter& cache = writer.GetCachedWriter();
    cache.WriteInt32(curve.GetKeyCount());
    if (curve.GetKeyCount() > 0)
        cache.Write(curve.GetKeys().data(), static_cast<size_t>(curve.GetKeyCount()) * kKeyframeBytes);
    cache.WriteInt32(curve.GetPreInfinityInternal());
    cache.WriteInt32(curve.GetPostInfinityInternal());
}

void TransferRead(Gradient& gradient, BinaryReadTransfer& reader) { gradient.Transfer(reader); }

void TransferWrite(const Gradient& gradient, BinaryWriteTransfer& writer)
{
    // The transfer body is shared with reading and so takes a mutable gradient; writing changes nothing.
    const_cast<Gradient&>(gradient).Transfer(writer);
}

void TransferTypeTree(const AnimationCurve*, TypeTreeTransfer& t)
{
    int32_t count = 0;
    t.SetVersion(2);
    t.BeginField("m_Curve", "vector", nullptr, 1);
    t.BeginArray("Array", "Array", &count, 0);
    t.BeginField("data", "Keyframe", nullptr, 0);
    for (const char* name : {"time", "value", "inSlope", "outSlope"})
        WrapperLeaf(t, name, "float", 4);
    t.EndField();
    t.EndArray();
    t.EndField();
    WrapperLeaf(t, "m_PreInfinity", "int", 4, 1);
    WrapperLeaf(t, "m_PostInfinity", "int", 4, 1);
}

void TransferTypeTree(const Gradient*, TypeTreeTransfer& t)
{
    Gradient nodes;
    nodes.Transfer(t);
}

namespace
{
ScriptWrapperRecordOperations gRecords[2];
bool gRegistered = false;
}  // namespace

void RegisterScriptWrapperRecords(const ScriptWrapperRecordOperations& rectOffset, const ScriptWrapperRecordOperations& style)
{
    gRecords[0] = rectOffset;
    gRecords[1] = style;
    gRegistered = true;
}

const ScriptWrapperRecordOperations* GetScriptWrapperRecordOperations(ScriptWrapperKind kind)
{
    if (!gRegistered)
        return nullptr;
    if (kind == kScriptWrapperRectOffset)
        return &gRecords[0];
    if (kind == kScriptWrapperGUIStyle)
        return &gRecords[1];
    return nullptr;
}
