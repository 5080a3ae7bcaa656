#pragma once
// The stored form of an AnimationCurve inside particle modules: "m_Curve" (a vector of
// "Keyframe": time, value, inSlope, outSlope), "m_PreInfinity" and "m_PostInfinity", version 2.
// A key count the remaining bytes cannot hold reads as no keys, and keys out of time order or at
// times that are not finite are dropped, so a hostile file never sizes the key array or breaks
// the curve's ordered search.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

namespace StoredCurveDetail
{
// Keeps the keys whose finite times rise strictly; the curve's search relies on that order. Whether
// any was dropped.
bool AssignReadKeys(AnimationCurve& curve, std::vector<Keyframe>& keys);
}

// `dropped`, where given, tells whether a read dropped keys out of time order.
template <class TransferFunction>
void TransferStoredCurve(TransferFunction& transfer, AnimationCurve& curve, const char* name, bool* dropped = nullptr)
{
    static_assert(sizeof(Keyframe) == 16, "keys lie in memory as in the stream");
    if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        float leaf = 0.0f;
        int32_t count = 0;
        int32_t mode = 0;
        transfer.BeginField(name, "AnimationCurve", &curve, 0);
        transfer.SetVersion(2);
        transfer.BeginField("m_Curve", "vector", nullptr, 0);
        transfer.BeginArray("Array", "Array", &count, 0);
        transfer.BeginField("data", "Keyframe", nullptr, 0);
        transfer.Transfer(leaf, "time");
        transfer.Transfer(leaf, "value");
        transfer.Transfer(leaf, "inSlope");
        transfer.Transfer(leaf, "outSlope");
        transfer.EndField();
        transfer.EndArray();
        transfer.EndField();
        transfer.Transfer(mode, "m_PreInfinity");
        transfer.Transfer(mode, "m_PostInfinity");
        transfer.EndField();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        auto& cache = transfer.GetCachedReader();
        int32_t count = 0;
        cache.ReadInt32(count);
        if (count < 0 || static_cast<uint64_t>(count) * sizeof(Keyframe) > cache.GetBytesLeft())
            count = 0;
        std::vector<Keyframe> keys(static_cast<size_t>(count));
        if (count > 0)
            cache.Read(keys.data(), keys.size() * sizeof(Keyframe));
        // The owner's table holds the keys as if each number were read alone, before the keys out
        // of order are dropped.
        if constexpr (requires { transfer.GetFieldCheck(); })
            if (StoredFieldCheck* check = transfer.GetFieldCheck(); check != nullptr && count > 0)
            {
                check->Enter(name);
                check->Enter("m_Curve");
                check->Enter("data");
                for (Keyframe& key : keys)
                {
                    check->CheckField(key.time, "time");
                    check->CheckField(key.value, "value");
                    check->CheckField(key.inSlope, "inSlope");
                    check->CheckField(key.outSlope, "outSlope");
                }
                check->Leave();
                check->Leave();
                check->Leave();
            }
        const bool droppedKeys = StoredCurveDetail::AssignReadKeys(curve, keys);
        if (dropped != nullptr)
            *dropped = droppedKeys;
        int32_t preInfinity = kInternalClamp;
        int32_t postInfinity = kInternalClamp;
        cache.ReadInt32(preInfinity);
        cache.ReadInt32(postInfinity);
        curve.SetInternalWrapModes(preInfinity, postInfinity);
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        auto& cache = transfer.GetCachedWriter();
        cache.WriteInt32(curve.GetKeyCount());
        if (curve.GetKeyCount() > 0)
            cache.Write(curve.GetKeys().data(), static_cast<size_t>(curve.GetKeyCount()) * sizeof(Keyframe));
        cache.WriteInt32(curve.GetPreInfinityInternal());
        cache.WriteInt32(curve.GetPostInfinityInternal());
    }
}
