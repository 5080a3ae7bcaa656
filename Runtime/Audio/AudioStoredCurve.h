// Audio curves as they are stored: the keys' time, value and slopes, then the wrap modes before
// and after them.
#pragma once

#include <vector>

#include "Runtime/Core/Math/AnimationCurve.h"

// A source's three curves and the low-pass filter's level curve share it.
struct AudioStoredCurveKey
{
    float time = 0, value = 0, inSlope = 0, outSlope = 0;
    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

struct AudioStoredCurve
{
    std::vector<AudioStoredCurveKey> m_Curve;
    int m_PreInfinity = 2;
    int m_PostInfinity = 2;
    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Curve, "m_Curve");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }
    // Whether no key comes before the one ahead of it: a key count that lies by one reads the
    // wrap modes and the next curve's first key as a key, whose time goes back.
    bool KeysInTimeOrder() const
    {
        for (size_t i = 1; i < m_Curve.size(); ++i)
            if (!(m_Curve[i].time >= m_Curve[i - 1].time))
                return false;
        return true;
    }
    void From(const AnimationCurve& curve);
    void To(AnimationCurve& curve) const;
};
