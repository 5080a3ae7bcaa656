// The mixer's DSP units: built-in effects and units of the caller's own, their bypass and parameters.

#include "Platform/AudioKit/AudioKitMixerParts.h"

namespace AudioKit
{
namespace Mixer
{
// Bypass and active are separate flags, and Runs() needs the unit active and not bypassed.
// Clearing one does not undo the other.
Result MixerDSP::setBypass(bool bypass)
{
    KIT_LOCK(m_System);
    m_Bypass = bypass;
    return kOK;
}

Result MixerDSP::getBypass(bool* bypass)
{
    if (bypass == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *bypass = m_Bypass;
    return kOK;
}

Result MixerDSP::setActive(bool active)
{
    KIT_LOCK(m_System);
    m_Active = active;
    return kOK;
}

Result MixerDSP::getActive(bool* active)
{
    if (active == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *active = m_Active;
    return kOK;
}

// Only unhooks the unit from its group's chain. It stays in the system's list and can be added
// again; a unit in no group is left as it is, with kOK.
Result MixerDSP::remove()
{
    KIT_LOCK(m_System);
    m_System.DetachDSP(*this);
    return kOK;
}

Result MixerDSP::release()
{
    KIT_LOCK(m_System);
    // The guard holds the system's mutex, not one of the unit's, so unlocking on return does not
    // touch this object. Keep member access out of the lines after this call.
    m_System.ReleaseDSP(*this);
    return kOK;
}

Result MixerDSP::setUserData(void* userData)
{
    KIT_LOCK(m_System);
    m_State.userData = userData;
    return kOK;
}

Result MixerDSP::getUserData(void** userData)
{
    if (userData == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *userData = m_State.userData;
    return kOK;
}

Result MixerDSP::setParameter(int index, float value)
{
    KIT_LOCK(m_System);
    // A unit run by a read callback has no effect and so no parameters. The null test must come
    // first, as the count is read through the pointer.
    if (m_Effect == nullptr || index < 0 || index >= m_Effect->ParameterCount())
        return kErrInvalidParam;
    m_Effect->SetParameter(index, value);
    return kOK;
}

Result MixerDSP::getParameter(int index, float* value)
{
    if (value == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    if (m_Effect == nullptr || index < 0 || index >= m_Effect->ParameterCount())
        return kErrInvalidParam;
    *value = m_Effect->Parameter(index);
    return kOK;
}

Result MixerDSP::getNumParameters(int* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *count = m_Effect != nullptr ? m_Effect->ParameterCount() : 0;
    return kOK;
}
} // namespace Mixer
} // namespace AudioKit
