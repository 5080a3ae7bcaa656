// The mixer's reverbs: their place, distances and properties.

#include "Platform/AudioKit/AudioKitMixerParts.h"

namespace AudioKit
{
namespace Mixer
{
Result MixerReverb::set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    // A null position keeps the one already stored, while both distances are overwritten on each
    // call, so a caller can change the range without knowing the place.
    KIT_LOCK(m_System);
    if (position != nullptr)
        m_Position = *position;
    m_MinDistance = minDistance;
    m_MaxDistance = maxDistance;
    return kOK;
}

Result MixerReverb::setProperties(const ReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    m_Properties = *properties;
    // The new set is stored first and applied under the same lock, so getProperties, which takes
    // that lock too, cannot read a set that is still being put in place.
    ApplyProperties();
    return kOK;
}

Result MixerReverb::getProperties(ReverbProperties* properties)
{
    if (properties == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *properties = m_Properties;
    return kOK;
}

Result MixerReverb::setActive(bool active)
{
    KIT_LOCK(m_System);
    m_Active = active;
    return kOK;
}

Result MixerReverb::release()
{
    KIT_LOCK(m_System);
    m_System.ReleaseReverb(*this);
    return kOK;
}
} // namespace Mixer
} // namespace AudioKit
