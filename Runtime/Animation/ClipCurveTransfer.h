/*
 * Moves clip curve records between memory and their stored form, with one template per record
 * shared by all transfer kinds. The transfer type picks the path at compile time: a type-tree
 * transfer describes the layout with placeholder values, a reading one fills the record, a writing
 * one emits it, and a remapping one skips the curves and goes on to the other fields. Records send
 * their curves through TransferClipCurve and their lists through TransferRecordList. The order of
 * calls in each Transfer is the stored field order, so the description and the reading and writing
 * branches must change together.
 */
#pragma once
// The stored form of a clip's curve records. Keys go through as one block of bytes (16, 40 or 52
// a key), read from the stream or from a pending resource image. Clips arrive in downloaded
// bundles: every count read is checked against the bytes left, at the fewest bytes one stored
// element can take, before any container grows.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationClipCurves.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Transfer/TransferFlags.h"

namespace ClipTransferDetail
{
// Vector3f and Quaternionf values are described as their flattened lanes.
const TransferMetaFlags kFlattenedVectorFlag = 0x200000;
// Curve lists, curves and the references an editor does not show on their own.
const TransferMetaFlags kCurveListFlag = 0x1;

// Keys are copied as raw bytes, so padding or an extra member would change the stored format. A
// key is a time and three values: 4 + 3 * 4 = 16 for float, 4 + 3 * 12 = 40 for a vector and 4 + 3
// * 16 = 52 for a rotation.
static_assert(sizeof(KeyframeTpl<float>) == 16, "a float key lies in memory as in the stream");
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40, "a vector key lies in memory as in the stream");
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 52, "a rotation key lies in memory as in the stream");

// The unnamed pointer only selects the overload for the key's value type. Callers pass null, and
// it is not dereferenced.
template <class TransferFunction>
void DescribeKeyValue(TransferFunction& transfer, const char* name, float*)
{
    float leaf = 0.0f;
    transfer.Transfer(leaf, name);
}

template <class TransferFunction>
void DescribeKeyValue(TransferFunction& transfer, const char* name, Vector3f*)
{
    float leaf = 0.0f;
    transfer.BeginField(name, "Vector3f", nullptr, kFlattenedVectorFlag);
    transfer.Transfer(leaf, "x");
    transfer.Transfer(leaf, "y");
    transfer.Transfer(leaf, "z");
    transfer.EndField();
}

template <class TransferFunction>
void DescribeKeyValue(TransferFunction& transfer, const char* name, Quaternionf*)
{
    float leaf = 0.0f;
    transfer.BeginField(name, "Quaternionf", nullptr, kFlattenedVectorFlag);
    transfer.Transfer(leaf, "x");
    transfer.Transfer(leaf, "y");
    transfer.Transfer(leaf, "z");
    transfer.Transfer(leaf, "w");
    transfer.EndField();
}

// A string whose characters carry the given flags (the record's own node carries none).
template <class TransferFunction>
void TransferFlaggedString(TransferFunction& transfer, std::string& text, const char* name, TransferMetaFlags charFlags)
{
    // Only the description can carry charFlags, so the string is spelled out here as an array of
    // characters. The other transfers hand the string over whole and ignore the flags.
    if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        int32_t count = 0;
        char leaf = 0;
        transfer.BeginField(name, "string", &text, 0);
        transfer.BeginArray("Array", "Array", &count, charFlags);
        transfer.Transfer(leaf, "data");
        transfer.EndArray();
        transfer.Align();
        transfer.EndField();
    }
    else
        transfer.Transfer(text, name);
}

// Transfers the keys without the wrap modes. The reading and writing branches must agree on the
// layout: a 32-bit count, then count * sizeof(Key) bytes with nothing between the keys.
template <class TransferFunction, class T>
void TransferKeyBlock(TransferFunction& transfer, AnimationCurveTpl<T>& curve)
{
    typedef KeyframeTpl<T> Key;
    if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        // One element is described whatever the curve holds, so leaf and count are dummies and the
        // curve's own keys are not touched.
        float leaf = 0.0f;
        int32_t count = 0;
        transfer.BeginField("m_Curve", "vector", nullptr, kCurveListFlag);
        transfer.BeginArray("Array", "Array", &count, 0);
        transfer.BeginField("data", "Keyframe", nullptr, 0);
        transfer.Transfer(leaf, "time");
        DescribeKeyValue(transfer, "value", static_cast<T*>(nullptr));
        DescribeKeyValue(transfer, "inSlope", static_cast<T*>(nullptr));
        DescribeKeyValue(transfer, "outSlope", static_cast<T*>(nullptr));
        transfer.EndField();
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        auto& reader = transfer.GetCachedReader();
        // With an active resource image the keys come from the image, and this branch returns
        // without reading the inline count that the stream form starts with.
        if (reader.GetActiveResourceImage() != nullptr)
        {
            uint32_t count = 0;
            const uint8_t* data = reader.ReadResourceImageArray(sizeof(Key), count);
            const Key* keys = reinterpret_cast<const Key*>(data);
            // A null block may come with a count. Zeroing it makes keys + count an empty range, so
            // the curve ends up without keys.
            if (data == nullptr)
                count = 0;
            curve.Assign(keys, keys + count);
            return;
        }
        int32_t count = 0;
        reader.ReadInt32(count);
        // The check precedes the cast and the allocation, so a refused count reserves no memory.
        // The curve is emptied rather than left with its former keys. For float keys a count of 3
        // stands for 48 bytes.
        if (!transfer.CountFits(count, sizeof(Key)))
        {
            curve.Assign(nullptr, nullptr);
            return;
        }
        // The whole block lands in a temporary first, and the curve then takes it in a single
        // Assign. A count of zero skips the read and assigns an empty range.
        std::vector<Key> keys(static_cast<size_t>(count));
        if (count > 0)
            reader.Read(keys.data(), keys.size() * sizeof(Key));
        curve.Assign(keys.data(), keys.data() + keys.size());
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        auto& writer = transfer.GetCachedWriter();
        writer.WriteInt32(curve.GetKeyCount());
        if (curve.GetKeyCount() > 0)
            writer.Write(curve.GetKeys().data(), static_cast<size_t>(curve.GetKeyCount()) * sizeof(Key));
    }
}

// "AnimationCurve" version 2: the keys, then the wrap modes before and after them.
template <class TransferFunction, class T>
void TransferClipCurve(TransferFunction& transfer, AnimationCurveTpl<T>& curve, const char* name)
{
    // Keys and wrap modes hold no object references, so a remapping pass has nothing to visit in a
    // curve.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            transfer.BeginField(name, "AnimationCurve", &curve, 0);
            transfer.SetVersion(2);
        }
        TransferKeyBlock(transfer, curve);
        // The locals start with the curve's current modes, which is what a writing transfer
        // stores. A reading transfer overwrites them, and they are set on the curve only once both
        // have arrived.
        int32_t preInfinity = curve.GetPreInfinityInternal();
        int32_t postInfinity = curve.GetPostInfinityInternal();
        transfer.Transfer(preInfinity, "m_PreInfinity", kCurveListFlag);
        transfer.Transfer(postInfinity, "m_PostInfinity", kCurveListFlag);
        if constexpr (TransferFunction::IsReading())
            curve.SetInternalWrapModes(preInfinity, postInfinity);
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.EndField();
    }
}

// A vector of records whose count is checked at the fewest stored bytes an element takes.
template <class TransferFunction, class Container>
void TransferRecordList(TransferFunction& transfer, Container& list, const char* name, TransferMetaFlags flags,
                        size_t minimumStoredSize)
{
    if constexpr (TransferFunction::IsReading())
    {
        int32_t count = 0;
        transfer.GetCachedReader().ReadInt32(count);
        // Clearing before the check leaves an empty list when the count is refused. It also means
        // that resize builds every element anew, so no field keeps a value from an earlier load.
        list.clear();
        if (!transfer.CountFits(count, minimumStoredSize))
            return;
        list.resize(static_cast<size_t>(count));
        for (auto& element : list)
            transfer.Transfer(element, "data");
    }
    else
        transfer.Transfer(list, name, flags);
}

// A growable array of the binding table, stored as a vector.
template <class TransferFunction, class T>
void TransferBindingArray(TransferFunction& transfer, dynamic_array<T>& array, const char* name, size_t minimumStoredSize)
{
    std::vector<T> list;
    // Every transfer but a reading one starts from the array's present contents. A reading one
    // starts empty and is filled from the stream.
    if constexpr (!TransferFunction::IsReading())
        list.assign(array.begin(), array.end());
    TransferRecordList(transfer, list, name, 0, minimumStoredSize);
    // Remapping works on the copied list, so changed references reach the array only through this
    // copy back. Writing and describing leave the array as it was.
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        array.clear();
        for (const T& element : list)
            array.push_back(element);
    }
}
} // namespace ClipTransferDetail

template <class TransferFunction>
void QuaternionCurve::Transfer(TransferFunction& transfer)
{
    ClipTransferDetail::TransferClipCurve(transfer, curve, "curve");
    ClipTransferDetail::TransferFlaggedString(transfer, path, "path", ClipTransferDetail::kCurveListFlag);
}

template <class TransferFunction>
void Vector3Curve::Transfer(TransferFunction& transfer)
{
    ClipTransferDetail::TransferClipCurve(transfer, curve, "curve");
    ClipTransferDetail::TransferFlaggedString(transfer, path, "path", ClipTransferDetail::kCurveListFlag);
}

// When references are remapped the curve contributes nothing, but the script reference is still
// passed on, so it must stay outside TransferClipCurve.
template <class TransferFunction>
void FloatCurve::Transfer(TransferFunction& transfer)
{
    ClipTransferDetail::TransferClipCurve(transfer, curve, "curve");
    ClipTransferDetail::TransferFlaggedString(transfer, attribute, "attribute", ClipTransferDetail::kCurveListFlag);
    ClipTransferDetail::TransferFlaggedString(transfer, path, "path", ClipTransferDetail::kCurveListFlag);
    transfer.Transfer(classID, "classID");
    transfer.Transfer(script, "script", ClipTransferDetail::kCurveListFlag);
}

template <class TransferFunction>
void PPtrKeyframe::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(time, "time");
    transfer.Transfer(value, "value");
}

template <class TransferFunction>
void PPtrCurve::Transfer(TransferFunction& transfer)
{
    // The floor of 12 bytes covers one PPtrKeyframe: 4 for the time and 8 for the reference. A
    // count of 5 therefore needs at least 60 bytes left.
    ClipTransferDetail::TransferRecordList(transfer, curve, "curve", 0, 12);
    ClipTransferDetail::TransferFlaggedString(transfer, attribute, "attribute", ClipTransferDetail::kCurveListFlag);
    ClipTransferDetail::TransferFlaggedString(transfer, path, "path", ClipTransferDetail::kCurveListFlag);
    transfer.Transfer(classID, "classID");
    transfer.Transfer(script, "script", ClipTransferDetail::kCurveListFlag);
}

template <class TransferFunction>
void GenericBinding::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(path, "path");
    transfer.Transfer(attribute, "attribute");
    transfer.Transfer(script, "script");
    transfer.Transfer(classID, "classID");
    transfer.Transfer(customType, "customType");
    transfer.Transfer(isPPtrCurve, "isPPtrCurve");
}

template <class TransferFunction>
void AnimationClipBindingConstant::Transfer(TransferFunction& transfer)
{
    // The sizes 20 and 8 are lower bounds for one stored element, so three bindings need at least
    // 60 bytes left. If an element's stored form gets smaller, its bound must shrink too, or valid
    // lists would be refused.
    ClipTransferDetail::TransferBindingArray(transfer, genericBindings, "genericBindings", 20);
    ClipTransferDetail::TransferBindingArray(transfer, pptrCurveMapping, "pptrCurveMapping", 8);
}
