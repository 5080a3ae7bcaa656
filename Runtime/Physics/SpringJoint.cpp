/*
 * Feeds a spring, a damper and two distances into a kit distance joint. ApplySettings fills a
 * complete description and creates or loads the joint; after that each setter stores its value and
 * UpdateKitJoint edits the joint in place. Both paths go through WriteSettings, so they agree on
 * how the members map to the kit.
 */
#include "Runtime/Physics/SpringJoint.h"

#include <algorithm>
#include <cfloat>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Physics/JointKitNames.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

IMPLEMENT_OBJECT_CLASS(SpringJoint)
// Its stored numbers are checked by the class itself, with one line for what it put back.
REGISTER_STORED_VALUES_CHECKED_BY(SpringJoint, "Joint::TransferTail, SpringJoint::CheckOwnStoredValues")
IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

SpringJoint::SpringJoint(MemoryLabel label, ObjectCreationMode mode)
    : Joint(label, mode), m_MinDistance(0), m_MaxDistance(0), m_Spring(0), m_Damper(0)
{
}

template <class TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    Varav::Component::Transfer(transfer);
    // Head, own four fields and tail form the stored order, so moving a line changes the layout.
    TransferHead(transfer, true, false);
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_Damper, "m_Damper");
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    TransferTail(transfer);
}

// The last argument of each line matches what ResetToDefaults sets, so a value that is put back
// ends as the default and not as the constructor's 0.
void SpringJoint::CheckOwnStoredValues(StoredValueCheck& check)
{
    check.Range(m_Spring, "spring", 0, FLT_MAX, 2);
    check.Range(m_Damper, "damper", 0, FLT_MAX, 0.2f);
    check.Range(m_MinDistance, "least distance", 0, FLT_MAX, 0);
    check.Range(m_MaxDistance, "greatest distance", 0, FLT_MAX, 0.5f);
}

void SpringJoint::ResetToDefaults()
{
    Joint::ResetToDefaults();
    m_MinDistance = 0;
    m_MaxDistance = 0.5f;
    m_Spring = 2;
    m_Damper = 0.2f;
}

// The kit gets an ordered pair whichever way round the members are: least 3 and greatest 1 give 1
// and 3. The members keep their values, so the getters still return what was set.
void SpringJoint::WriteSettings(DistanceJointDesc& desc) const
{
    desc.spring.spring = m_Spring;
    desc.spring.damper = m_Damper;
    desc.minDistance = std::min(m_MinDistance, m_MaxDistance);
    desc.maxDistance = std::max(m_MinDistance, m_MaxDistance);
}

void SpringJoint::ApplySettings()
{
    DistanceJointDesc desc;
    ReadBack(desc);
    WriteSettings(desc);
    desc.flags |= kDistanceMaxEnabled | kDistanceMinEnabled | kDistanceSpringEnabled;
    if (!SetupCommonDesc(desc, 0))
        return;
    CreateOrLoad(desc);
}

void SpringJoint::UpdateKitJoint()
{
    // Without a joint the setter has only stored its value, and ApplySettings picks it up later.
    if (m_KitJoint == nullptr)
        return;
    DistanceJointDesc desc;
    // Starting from the joint's present description keeps the settings WriteSettings does not
    // touch, such as the enable flags from ApplySettings.
    SaveKitJointDesc(*m_KitJoint, desc);
    WriteSettings(desc);
    LoadKitJointDesc(*m_KitJoint, desc);
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    UpdateKitJoint();
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    UpdateKitJoint();
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    UpdateKitJoint();
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    UpdateKitJoint();
}

void SpringJoint::SetupAxes(int updateFlags)
{
    DistanceJointDesc desc;
    RewriteFrames(desc, updateFlags);
}

void SpringJoint::SetEnableCollision(bool enable)
{
    DistanceJointDesc desc;
    SetCollisionFlag(desc, enable);
}
