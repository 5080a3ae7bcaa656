/*
 * Holds the reverb settings of a zone and mirrors them to a reverb object of the audio kit. A
 * preset number is turned into field values by ApplyPreset, while ApplyReverbProperties sends
 * position, distances and properties to the kit. The kit object is made when the zone is first
 * added to the managers, only switched off when it is removed, and released in the destructor.
 * Until it exists, the methods that send to the kit return early and the settings live in the
 * fields alone.
 */
#include "Runtime/Audio/AudioReverbZone.h"

#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"

IMPLEMENT_OBJECT_CLASS(AudioReverbZone)
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

namespace
{
// Serves both the whole-number and the float fields: -12000 in the range -10000 to 0 gives -10000.
// A NaN fails both comparisons and so comes out as high.
template <class T>
T ClampZoneValue(T value, T low, T high)
{
    return value < low ? low : (value < high ? value : high);
}
} // namespace

// The kit's own ranges for a zone's reverb; a value of no number passed the clamps as their upper end,
// with nothing said.
const StoredFieldRange kAudioReverbZoneRanges[] = {
    StoredFromTo("m_MinDistance", 0.0, 1e6, 10.0),
    StoredFromTo("m_MaxDistance", 0.0, 1e6, 15.0),
    // The presets and the zone's own settings (27), which a level author picks as one more preset.
    StoredWhole("m_ReverbPreset", 0, kReverbPresetUser, 1),
    StoredWhole("m_Room", -10000, 0, -1000),
    StoredWhole("m_RoomHF", -10000, 0, -100),
    StoredWhole("m_RoomLF", -10000, 0, 0),
    StoredFromTo("m_DecayTime", 0.1, 20.0, 1.49),
    StoredFromTo("m_DecayHFRatio", 0.1, 2.0, 0.83),
    StoredWhole("m_Reflections", -10000, 1000, -2602),
    StoredFromTo("m_ReflectionsDelay", 0.0, 0.3, 0.007),
    StoredWhole("m_KitReverb", -10000, 2000, 200),
    StoredFromTo("m_ReverbDelay", 0.0, 0.1, 0.011),
    StoredFromTo("m_HFReference", 1000.0, 20000.0, 5000.0),
    StoredFromTo("m_LFReference", 20.0, 1000.0, 250.0),
    StoredFromTo("m_RoomRolloffFactor", 0.0, 10.0, 0.0),
    StoredFromTo("m_Diffusion", 0.0, 100.0, 100.0),
    StoredFromTo("m_Density", 0.0, 100.0, 100.0),
};
REGISTER_STORED_FIELD_RANGES(AudioReverbZone, kAudioReverbZoneRanges)

AudioReverbZone::AudioReverbZone(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    // Zeroed before the defaults go in, because GetReverbProperties reads these fields whenever a
    // preset number has no table row.
    m_Room = m_RoomHF = m_RoomLF = m_Reflections = m_Reverb = 0;
    m_DecayTime = m_DecayHFRatio = m_ReflectionsDelay = m_ReverbDelay = m_HFReference = 0;
    m_RoomRolloffFactor = m_Diffusion = m_Density = m_LFReference = 0;
    AudioReverbZone::ResetToDefaults();
}

AudioReverbZone::~AudioReverbZone()
{
    ReleaseReverb();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioReverbZone(m_Node);
    // Covers the case where the manager is already gone. After a removal through the manager it
    // changes nothing, since an unlinked node points at itself.
    m_Node.Unlink();
}

// The distances and preset are the same numbers that end their rows in the range table above; keep
// the two in step. The other settings follow from the preset.
void AudioReverbZone::ResetToDefaults()
{
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    m_ReverbPreset = 1;
    ApplyPreset();
}

void AudioReverbZone::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Refreshes the fields from the loaded preset number before anything is sent. If the kit
    // reverb isn't made yet, the next call does nothing and CreateReverb sends the settings later.
    ApplyPreset();
    ApplyReverbProperties();
}

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    ClampProperties();
}

// A table row wins over the zone's fields, so edited fields reach the kit only while the preset
// number has no row.
AudioKit::ReverbProperties AudioReverbZone::GetReverbProperties(int preset) const
{
    // A negative number reads no table row: the zone's own settings, as 27 and above.
    if (const AudioKit::ReverbProperties* stored = FindReverbPreset(preset))
        return *stored;
    // Members filled with constants below are the ones not taken from the zone's fields.
    AudioKit::ReverbProperties p;
    p.instance = 0;
    p.environment = -1;
    p.environmentDiffusion = 1.0f;
    p.room = m_Room;
    p.roomHF = m_RoomHF;
    p.roomLF = m_RoomLF;
    p.decayTime = m_DecayTime;
    p.decayHFRatio = m_DecayHFRatio;
    p.decayLFRatio = 1.0f;
    p.reflections = m_Reflections;
    p.reflectionsDelay = m_ReflectionsDelay;
    p.reverb = m_Reverb;
    p.reverbDelay = m_ReverbDelay;
    p.modulationTime = 0.25f;
    p.modulationDepth = 0.0f;
    p.hfReference = m_HFReference;
    p.lfReference = m_LFReference;
    p.diffusion = m_Diffusion;
    p.density = m_Density;
    p.flags = 0x33F;
    return p;
}

// Copies the preset's values into the zone's fields. With the zone's own settings selected, the
// values come from these same fields, so the copy leaves them as they were.
void AudioReverbZone::ApplyPreset()
{
    const AudioKit::ReverbProperties p = GetReverbProperties(m_ReverbPreset);
    m_Room = p.room;
    m_RoomHF = p.roomHF;
    m_DecayTime = p.decayTime;
    m_DecayHFRatio = p.decayHFRatio;
    m_Reflections = p.reflections;
    m_ReflectionsDelay = p.reflectionsDelay;
    m_Reverb = p.reverb;
    m_ReverbDelay = p.reverbDelay;
    m_HFReference = p.hfReference;
    m_Diffusion = p.diffusion;
    m_Density = p.density;
    m_RoomLF = p.roomLF;
    m_LFReference = p.lfReference;
    m_RoomRolloffFactor = 0.0f;
}

void AudioReverbZone::SetReverbPreset(int preset)
{
    // Choosing the current preset again returns before ApplyPreset, so the fields are not
    // overwritten.
    if (preset == m_ReverbPreset)
        return;
    m_ReverbPreset = preset;
    ApplyPreset();
}

void AudioReverbZone::ClampProperties()
{
    m_MinDistance = m_MinDistance < 0.0f ? 0.0f : m_MinDistance;
    // Runs after the minimum is settled, so the maximum can't end up below it: a minimum of 20
    // with a maximum of 15 gives 20 for both.
    m_MaxDistance = m_MaxDistance < m_MinDistance ? m_MinDistance : m_MaxDistance;
    m_Room = ClampZoneValue(m_Room, -10000, 0);
    m_RoomHF = ClampZoneValue(m_RoomHF, -10000, 0);
    m_RoomLF = ClampZoneValue(m_RoomLF, -10000, 0);
    m_DecayTime = ClampZoneValue(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = ClampZoneValue(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = ClampZoneValue(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = ClampZoneValue(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = ClampZoneValue(m_Reverb, -10000, 2000);
    m_ReverbDelay = ClampZoneValue(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = ClampZoneValue(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = ClampZoneValue(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = ClampZoneValue(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = ClampZoneValue(m_Diffusion, 0.0f, 100.0f);
    m_Density = ClampZoneValue(m_Density, 0.0f, 100.0f);
}

void AudioReverbZone::ApplyReverbProperties()
{
    if (m_KitReverb == nullptr)
        return;
    // Sends position and distances first; the properties then follow from the preset number, not
    // directly from the fields.
    Update();
    const AudioKit::ReverbProperties properties = GetReverbProperties(m_ReverbPreset);
    m_KitReverb->setProperties(&properties);
}

void AudioReverbZone::Update()
{
    if (m_KitReverb == nullptr)
        return;
    AudioKit::Vector position;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    // Without a game object or transform the position stays as constructed, and the distances are
    // still sent.
    if (transform != nullptr)
    {
        const Vector3f world = transform->GetPosition();
        position.x = world.x;
        position.y = world.y;
        position.z = world.z;
    }
    m_KitReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance);
}

// Makes the kit reverb on the first call and reuses it on later ones, switching it on again and
// resending its settings, which may have changed while it was off.
void AudioReverbZone::CreateReverb()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetSystem() == nullptr)
        return;
    if (m_KitReverb == nullptr)
    {
        const AudioKit::Result result = manager->GetSystem()->createReverb(&m_KitReverb);
        if (result != AudioKit::kOK)
        {
            ErrorStringObject(AudioKit::ErrorText(result), GetInstanceID());
            // Keeps the null checks here and in the other methods valid, whatever the failed call
            // left in the pointer.
            m_KitReverb = nullptr;
        }
    }
    if (m_KitReverb == nullptr)
        return;
    m_KitReverb->setActive(true);
    ApplyReverbProperties();
    // Comes last, so the kit updates with the reverb already active and its position and
    // properties handed over.
    manager->GetSystem()->update();
}

void AudioReverbZone::ReleaseReverb()
{
    if (m_KitReverb != nullptr)
        m_KitReverb->release();
    // Makes a second release harmless and lets CreateReverb build a new object.
    m_KitReverb = nullptr;
}

// The zone joins the manager's list even when no kit reverb could be made; Update then returns
// early for it. Adding it twice leaves one entry, because linking a node unlinks it first.
void AudioReverbZone::AddToManagers()
{
    CreateReverb();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioReverbZone(m_Node);
}

void AudioReverbZone::RemoveFromManagers()
{
    // Switched off rather than released, so adding the zone again reuses the same object.
    if (m_KitReverb != nullptr)
        m_KitReverb->setActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioReverbZone(m_Node);
}
