#pragma once
// A quaternion animation curve in packed form: key times in hundredths of a second as deltas,
// values as 32-bit quaternions, slopes at 6 bits. The time offset of a curve starting before 0 is
// not stored, so such a curve comes back shifted to start at 0.

#include <string>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Mesh/PackedBitVector.h"

class CompressedAnimationCurve
{
public:
    CompressedAnimationCurve() : m_PreInfinity(0), m_PostInfinity(0) {}

    void CompressQuaternionCurve(const std::string& path, const AnimationCurveQuat& curve);
    void DecompressQuaternionCurve(AnimationCurveQuat& curve) const;
    void CompressTimeKeys(const AnimationCurveQuat& curve);
    // The key times, or an empty list when the stored vector cannot hold its count.
    std::vector<float> DecompressTimeKeys() const;
    // Every vector holds what it declares, with one value per time and 4 or 8 slopes per key: a
    // curve read from a file unpacks only then.
    bool IsConsistent() const;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }

    std::string m_Path;
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int m_PreInfinity;
    int m_PostInfinity;
};
