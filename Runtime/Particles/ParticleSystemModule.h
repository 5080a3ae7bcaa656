#pragma once
// The base of the sixteen modules of a particle system: one enabled flag, stored first in every
// module's node and followed by an alignment to 4. Modules clamp their own values in place right
// after every transfer of their system, reading and writing alike, and report nothing.

#include <cstdint>

#include "Runtime/Core/Math/Vector2f.h"

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabled) : m_Enabled(enabled) {}
    virtual ~ParticleSystemModule() {}

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

protected:
    template <class TransferFunction>
    void TransferBase(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

    bool m_Enabled;
};

namespace ParticleModuleDetail
{
// A Vector2f as its own node ("x", "y"), flagged as a vector.
struct StoredVector2
{
    float x, y;
    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

const uint32_t kVectorNodeMetaFlag = 0x200000;

template <class TransferFunction>
void TransferVector2(TransferFunction& transfer, Vector2f& value, const char* name)
{
    StoredVector2 stored{value.x, value.y};
    transfer.Transfer(stored, name, kVectorNodeMetaFlag);
    if constexpr (TransferFunction::IsReading())
        value = Vector2f(stored.x, stored.y);
}

// A reference kept as an instance ID under the referenced class's type string, for classes whose
// module the particle system does not link.
struct StoredMeshReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Mesh>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

// A layer mask: version 2, one field "m_Bits".
struct StoredBitField
{
    uint32_t m_Bits = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", 0x400001);
    }
};

// Lower bound for everything below it, NaN included.
inline float AtLeast(float value, float lower) { return value >= lower ? value : lower; }
inline float Clamp(float value, float lower, float upper) { return value >= lower ? (value <= upper ? value : upper) : lower; }
}  // namespace ParticleModuleDetail
