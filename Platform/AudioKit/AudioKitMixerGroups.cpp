// The mixer's channel groups: the tree they form, their DSP units, volumes and output taps.

#include "Platform/AudioKit/AudioKitMixerParts.h"

namespace AudioKit
{
namespace Mixer
{
Result MixerGroup::addGroup(ChannelGroup* child)
{
    KIT_LOCK(m_System);
    if (child == nullptr || !m_System.OwnsGroup(child))
        return kErrInvalidParam;
    // The cast relies on the OwnsGroup test above.
    MixerGroup* group = static_cast<MixerGroup*>(child);
    // A group under itself would mix forever.
    if (group->m_Master || group->IsAbove(this))
        return kErrInvalidParam;
    // A group sits in one parent's list at a time; left in the old one too, it would be reached
    // twice in the tree. Adding it again to the same parent moves it to the end.
    if (group->m_Parent != nullptr)
    {
        auto& siblings = group->m_Parent->m_Children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), group), siblings.end());
    }
    group->m_Parent = this;
    m_Children.push_back(group);
    return kOK;
}

Result MixerGroup::getParentGroup(ChannelGroup** parent)
{
    if (parent == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *parent = m_Parent;
    return kOK;
}

Result MixerGroup::addDSP(DSP* dsp)
{
    KIT_LOCK(m_System);
    if (dsp == nullptr || !m_System.OwnsDSP(dsp))
        return kErrInvalidParam;
    MixerDSP* unit = static_cast<MixerDSP*>(dsp);
    // Detaching first keeps a unit in one chain only, and adding it twice to a group moves it to
    // the end instead of listing it twice. It clears m_Group, so it has to run before the next
    // line.
    m_System.DetachDSP(*unit);
    unit->m_Group = this;
    m_DSPs.push_back(unit);
    return kOK;
}

// Any finite value is stored as given, negative ones included, where a channel's volume stops at
// 0.
Result MixerGroup::setVolume(float volume)
{
    if (!std::isfinite(volume))
        return kErrInvalidFloat;
    KIT_LOCK(m_System);
    m_Volume = volume;
    return kOK;
}

Result MixerGroup::getVolume(float* volume)
{
    if (volume == nullptr)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    *volume = m_Volume;
    return kOK;
}

Result MixerGroup::getName(char* name, int length)
{
    if (name == nullptr || length <= 0)
        return kErrInvalidParam;
    KIT_LOCK(m_System);
    std::strncpy(name, m_Name, size_t(length) - 1);
    // strncpy writes no terminator when it cuts the name short: "Music" into 4 bytes copies "Mus",
    // and this line ends it.
    name[length - 1] = '\0';
    return kOK;
}

Result MixerGroup::getNumChannels(int* count)
{
    if (count == nullptr)
        return kErrInvalidParam;
    *count = 0;
    return kOK;
}

Result MixerGroup::release()
{
    KIT_LOCK(m_System);
    // The master group cannot be released by a caller; addGroup likewise refuses to place it under
    // another.
    if (m_Master)
        return kErrInvalidParam;
    m_System.ReleaseGroup(*this);
    return kOK;
}

// The tap is part of the group, so unlike a channel's it needs no allocating of its own and lasts
// as long as the group. The first good call still gives silence.
Result MixerGroup::getWaveData(float* out, int count, int channelOffset)
{
    KIT_LOCK(m_System);
    return ReadTap(m_Tap, unsigned(m_System.OutputChannels()), out, count, channelOffset);
}

Result MixerGroup::getSpectrum(float* out, int count, int channelOffset, int window)
{
    KIT_LOCK(m_System);
    return ReadTapSpectrum(m_Tap, unsigned(m_System.OutputChannels()), out, count, channelOffset, window);
}
} // namespace Mixer
} // namespace AudioKit
