#pragma once
// Keeps the two anchors within a distance range and pulls them back into it with a spring, over
// the kit's distance joint. No axis. Main thread only.

#include "Runtime/Physics/Joint.h"

class SpringJoint : public ::Joint
{
    DECLARE_OBJECT_CLASS(SpringJoint, ::Joint, 145)
public:
    SpringJoint(MemoryLabel label, ObjectCreationMode mode);

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void ResetToDefaults() override;
    void ApplySettings() override;
    void SetupAxes(int updateFlags) override;
    void SetEnableCollision(bool enable) override;

    void SetSpring(float spring);
    void SetDamper(float damper);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    float GetSpring() const { return m_Spring; }
    float GetDamper() const { return m_Damper; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }

private:
    void CheckOwnStoredValues(StoredValueCheck& check) override;
    void WriteSettings(PhysicsKit::DistanceJointDesc& desc) const;
    void UpdateKitJoint();

    float m_MinDistance;
    float m_MaxDistance;
    float m_Spring;
    float m_Damper;
};
