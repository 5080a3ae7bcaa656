#pragma once
// A behaviour that blows on trees and particles: directional (along the zone's forward axis) or
// spherical (outward from the zone, fading to nothing at its radius), both pulsing with a sum of
// three cosines. Active zones form one process-wide list that clients sum over.

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Math/Vector4f.h"

class WindZone;

struct WindZoneListNode
{
    WindZoneListNode* prev = nullptr;
    WindZoneListNode* next = nullptr;
    WindZone* owner = nullptr;
};

class WindZone : public Behaviour
{
    DECLARE_OBJECT_CLASS(WindZone, Behaviour, 182)
public:
    enum { kDirectional = 0, kSpherical = 1 };

    WindZone(MemoryLabel label, ObjectCreationMode mode);
    ~WindZone() override;

    void AddToManagers() override;
    void RemoveFromManagers() override;

    // xyz the wind, w the turbulence, summed over the list at the seconds since the level loaded.
    static void ComputeWindForce(Vector4f& out, const WindZoneListNode& list, const AABB& bounds);
    Vector4f ComputeZoneWindForce(const AABB& bounds, float time);

    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetWindMain() const { return m_WindMain; }
    void SetWindMain(float value) { m_WindMain = value; }
    float GetWindTurbulence() const { return m_WindTurbulence; }
    void SetWindTurbulence(float value) { m_WindTurbulence = value; }
    float GetWindPulseMagnitude() const { return m_WindPulseMagnitude; }
    void SetWindPulseMagnitude(float value) { m_WindPulseMagnitude = value; }
    float GetWindPulseFrequency() const { return m_WindPulseFrequency; }
    void SetWindPulseFrequency(float value) { m_WindPulseFrequency = value; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_WindMain, "m_WindMain");
        transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
        transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
        transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
    }

private:
    void Unlink();

    int32_t m_Mode;
    float m_Radius;
    float m_WindMain;
    float m_WindTurbulence;
    float m_WindPulseMagnitude;
    float m_WindPulseFrequency;
    WindZoneListNode m_Link;
};

// The sentinel of the active zones.
WindZoneListNode& GetWindZoneList();
