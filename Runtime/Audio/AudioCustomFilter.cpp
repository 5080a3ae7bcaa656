/*
 * Runs a behaviour's audio script method as a kit DSP. Init creates the DSP with the filter itself
 * as user data; the kit then calls ReadCallback, which finds the filter again and lets Process
 * copy each block into the shared array, invoke the script and copy the result out. Cleanup undoes
 * Init and may be followed by another Init. Live filters sit in one list, which serves both the
 * lookup by behaviour and the release of their DSPs before the kit closes.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptBufferManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingThreadAttachment.h"

using namespace AudioKit;

namespace
{
// The head stands for no filter: walks start at head.next and end on coming back to the head.
// Being a local static, it is built on first use.
AudioListNode& LiveFilters()
{
    static AudioListNode head;
    return head;
}
} // namespace

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* owner) : m_Owner(owner)
{
    m_Node.InsertBefore(LiveFilters());
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
}

// A repeated call keeps a present DSP but records the domain anew. Without a kit system m_DSP
// stays null, and GetOrCreateDSP tries again.
void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (m_DSP == nullptr && manager != nullptr && manager->GetSystem() != nullptr)
    {
        m_Buffers = &manager->GetScriptBufferManager();
        DSPDescription description;
        description.channels = 0;
        description.read = &AudioCustomFilter::ReadCallback;
        description.userData = this;
        const Result result = manager->GetSystem()->createDSP(&description, &m_DSP);
        if (result != kOK)
        {
            ErrorString(ErrorText(result));
            m_DSP = nullptr;
        }
        else
            m_DSP->setBypass(true);
    }
    m_Domain = mono_domain_get();
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    // The source lets go of the unit before it is freed.
    if (m_PlayingSource != nullptr)
        m_PlayingSource->Stop(false);
    m_PlayingSource = nullptr;
    const Result result = m_DSP->release();
    if (result != kOK)
        ErrorString(ErrorText(result));
    // Null makes a second Cleanup return at once, as when the destructor runs after
    // CleanupAudioCustomFilters.
    m_DSP = nullptr;
    // The manager frees its arrays when the kit closes; Init fetches them again.
    m_Buffers = nullptr;
}

DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

Result AudioCustomFilter::ReadCallback(DSPState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    void* user = nullptr;
    if (state == nullptr || state->instance == nullptr || state->instance->getUserData(&user) != kOK || user == nullptr)
        return kOK;
    static_cast<AudioCustomFilter*>(user)->Process(in, out, length, inChannels);
    return kOK;
}

// The output is left as the kit handed it (its input) whenever the script cannot run or throws:
// the block passes unprocessed.
void AudioCustomFilter::Process(const float* in, float* out, unsigned frames, int channels)
{
    MonoBehaviour* owner = m_Owner;
    if (owner == nullptr || !owner->GetEnabled() || m_Buffers == nullptr || channels <= 0)
        return;
    const bool attach = !CurrentThread::IsMainThread();
    // With every attachment slot taken the script must not run on this thread.
    if (attach && AttachThreadToScripting(m_Domain) == 0)
        return;
    MonoObject* instance = owner->GetInstance();
    ScriptingMethodRecord* method = owner->GetMethod(kAudioFilterRead);
    // A block larger than the shared array goes to the script in pieces of whole frames.
    const unsigned pieceFrames = unsigned(m_Buffers->GetDSPCapacity() / uintptr_t(channels));
    if (instance != nullptr && method != nullptr && pieceFrames > 0)
    {
        float* elements = m_Buffers->DSPElements();
        for (unsigned done = 0; done < frames;)
        {
            const unsigned piece = std::min(pieceFrames, frames - done);
            const size_t count = size_t(piece) * size_t(channels);
            const size_t first = size_t(done) * size_t(channels);
            MonoArray* array = m_Buffers->GetDSPReadArray(count);
            // Leaves the loop instead of returning, so that the detach at the end still runs.
            if (array == nullptr)
                break;
            // The script works in place: the samples are put into elements before the call and
            // read back from there after it.
            std::memcpy(elements, in + first, count * sizeof(float));
            ScriptingInvocation invocation(method);
            invocation.object = instance;
            invocation.objectInstanceIDContextForException = owner->GetInstanceID();
            invocation.arguments.PushArray(array);
            invocation.arguments.PushInt(channels);
            MonoObject* exception = nullptr;
            invocation.Execute(&exception);
            // A throw costs just this piece: its output is left alone, and the loop goes on with
            // the next.
            if (exception == nullptr)
                std::memcpy(out + first, elements, count * sizeof(float));
            done += piece;
        }
    }
    if (attach)
        DetachThreadFromScripting();
}

void CleanupAudioCustomFilters()
{
    AudioListNode& head = LiveFilters();
    // Cleanup leaves the node linked, so node->next can be read after it and the filter can get a
    // new DSP later.
    for (AudioListNode* node = head.next; node != &head; node = node->next)
        static_cast<AudioCustomFilter*>(node->owner)->Cleanup();
}

AudioCustomFilter* FindAudioCustomFilter(MonoBehaviour* owner)
{
    if (owner == nullptr)
        return nullptr;
    AudioListNode& head = LiveFilters();
    for (AudioListNode* node = head.next; node != &head; node = node->next)
        if (static_cast<AudioCustomFilter*>(node->owner)->m_Owner == owner)
            return static_cast<AudioCustomFilter*>(node->owner);
    return nullptr;
}
