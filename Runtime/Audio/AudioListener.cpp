/*
 * Feeds the scene's listener to the audio manager and puts the effects of its game object on the
 * manager's FX group. The manager calls Update and FixedUpdate on the listeners in its list, and
 * the resolved velocity mode lets just one of the two reach UpdateListener. m_LastPosition ties
 * one such call to the next, as velocity comes from the difference. Filters are attached on
 * joining the managers and again when a component is added.
 */
#include "Runtime/Audio/AudioListener.h"

#include <cmath>
#include <vector>

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/Time/TimeManager.h"

using namespace AudioKit;

IMPLEMENT_OBJECT_CLASS(AudioListener)
IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

namespace
{
void OnListenerDidAddComponent(Object* receiver, int, MessageData&)
{
    // Registered for this class ID, so the cast holds. Running the whole pass again gives a filter
    // added at run time its place on the group.
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}

Vector3f UnitOrZero(const Vector3f& v)
{
    // A transform scaled to zero gives a direction with no length, and normalizing that would
    // divide by zero.
    return Magnitude(v) > 0.00001f ? Normalize(v) : Vector3f(0.0f, 0.0f, 0.0f);
}
}

AudioListener::AudioListener(MemoryLabel label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_LastPosition(0.0f, 0.0f, 0.0f)
{
}

AudioListener::~AudioListener()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(m_Node);
    // Covers the case where the manager is already gone: the node is a member and must not stay
    // linked after this.
    m_Node.Unlink();
}

void AudioListener::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnDidAddComponent, &OnListenerDidAddComponent, kOnDidAddComponent.parameterClassID);
}

void AudioListener::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
}

void AudioListener::AddToManagers()
{
    // Starts the velocity from the current place. With the zero from the constructor, a listener
    // at x = 100 and a 0.02 s step would first report 5000 units per second.
    if (Transform* transform = GetGameObject().GetTransformPtr())
        m_LastPosition = transform->GetPosition();
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    manager->AddAudioListener(m_Node);
    ApplyFilters();
}

void AudioListener::RemoveFromManagers()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(m_Node);
}

void AudioListener::ResolveUpdateMode()
{
    AudioManager* manager = GetAudioManagerPtr();
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // Zero means undecided. The answer is kept once found, so a later change of parent has no
    // effect until the mode is set to 0 again. While manager or object is missing it stays 0 and
    // neither update sends anything.
    if (m_VelocityUpdateMode == 0 && manager != nullptr && gameObject != nullptr)
        m_VelocityUpdateMode = manager->GetAutomaticUpdateMode(*gameObject);
}

void AudioListener::Update()
{
    ResolveUpdateMode();
    if (m_VelocityUpdateMode == 2)
        UpdateListener();
}

void AudioListener::FixedUpdate()
{
    ResolveUpdateMode();
    if (m_VelocityUpdateMode == 1)
        UpdateListener();
}

void AudioListener::UpdateListener()
{
    AudioManager* manager = GetAudioManagerPtr();
    Transform* transform = GetGameObject().GetTransformPtr();
    if (manager == nullptr || transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    // A frame of no length gives no speed rather than an infinite one.
    Vector3f velocity(0.0f, 0.0f, 0.0f);
    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr && time->GetDeltaTime() > 0.0f)
    {
        velocity = (position - m_LastPosition) * time->GetInvDeltaTime();
        if (!std::isfinite(velocity.x) || !std::isfinite(velocity.y) || !std::isfinite(velocity.z))
            velocity = Vector3f(0.0f, 0.0f, 0.0f);
    }
    const Vector3f up = UnitOrZero(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = UnitOrZero(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    manager->UpdateListener(position, velocity, up, forward);
    // Stored even when the velocity was forced to zero, so a stopped clock does not pile up
    // movement into one big step.
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (manager == nullptr || gameObject == nullptr || manager->GetFXIgnoreVolumeGroup() == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Varav::Component* component = gameObject->GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        DSP* dsp = nullptr;
        if (component->IsDerivedFrom(AudioFilter::kClassID))
            dsp = static_cast<AudioFilter*>(component)->GetOrCreateDSP();
        if (dsp == nullptr && component->IsDerivedFrom(MonoBehaviour::kClassID))
            if (AudioCustomFilter* filter = FindAudioCustomFilter(static_cast<MonoBehaviour*>(component)))
                dsp = filter->GetOrCreateDSP();
        if (dsp == nullptr)
            continue;
        // Taken out of its present place first, since this pass also runs for units that are
        // already attached. Errors are logged and the loop goes on.
        Result result = dsp->remove();
        if (result != kOK)
            ErrorString(ErrorText(result));
        result = manager->GetFXIgnoreVolumeGroup()->addDSP(dsp);
        if (result != kOK)
            ErrorString(ErrorText(result));
    }
}

void AudioListener::Cleanup()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Varav::Component* component = gameObject->GetComponentPtrAtIndex(i);
        // Script filters are left out here; AudioManager::CloseAudioKit deals with those through
        // CleanupAudioCustomFilters.
        if (component != nullptr && component->IsDerivedFrom(AudioFilter::kClassID))
            static_cast<AudioFilter*>(component)->ReleaseDSP();
    }
}

Result GetMixOutputData(float* out, int count, int channel)
{
    AudioManager* manager = GetAudioManagerPtr();
    ChannelGroup* master = nullptr;
    // Since a missing mix also answers kOK, a caller that wants silence in that case must clear
    // the buffer first.
    if (manager == nullptr || manager->GetSystem() == nullptr || manager->GetSystem()->getMasterChannelGroup(&master) != kOK ||
        master == nullptr)
        return kOK;
    return master->getWaveData(out, count, channel);
}

Result GetMixSpectrumData(float* out, int count, int channel, int window)
{
    AudioManager* manager = GetAudioManagerPtr();
    ChannelGroup* master = nullptr;
    if (manager == nullptr || manager->GetSystem() == nullptr || manager->GetSystem()->getMasterChannelGroup(&master) != kOK ||
        master == nullptr)
        return kOK;
    return master->getSpectrum(out, count, channel, window);
}
