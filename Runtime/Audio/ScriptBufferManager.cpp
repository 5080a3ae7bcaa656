#include "Runtime/Audio/ScriptBufferManager.h"

#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"

ScriptBufferManager::ScriptBufferManager(uintptr_t pcmCapacity, uintptr_t dspCapacity)
{
    m_PCM.Make(pcmCapacity);
    m_DSP.Make(dspCapacity);
}

ScriptBufferManager::~ScriptBufferManager()
{
    m_PCM.Free();
    m_DSP.Free();
}

void ScriptBufferManager::PinnedArray::Make(uintptr_t count)
{
    if (count == 0)
        return;
    array = NewManagedArray(mono_get_single_class(), count);
    if (array == nullptr)
        return;
    handle = NewPinnedGCHandle(reinterpret_cast<MonoObject*>(array));
    capacity = count;
    elements = reinterpret_cast<float*>(ManagedArrayElementAddress(array, 0, sizeof(float)));
    // The runtime keeps the length in the word right before the elements; checked by its value
    // rather than assumed. Without it only requests of the whole capacity are served.
    uintptr_t* candidate = reinterpret_cast<uintptr_t*>(elements) - 1;
    if (*candidate == count && ManagedArrayLength(array) == count)
        lengthWord = candidate;
}

void ScriptBufferManager::PinnedArray::Free()
{
    if (handle != 0)
        FreeGCHandle(handle);
    *this = PinnedArray();
}

MonoArray* ScriptBufferManager::PinnedArray::Resize(uintptr_t count)
{
    if (array == nullptr || count > capacity || (lengthWord == nullptr && count != capacity))
        return nullptr;
    if (lengthWord != nullptr && *lengthWord != count)
        *lengthWord = count;
    return array;
}
