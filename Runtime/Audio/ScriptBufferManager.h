#pragma once
// The two managed float arrays that audio scripts are handed: one for the sample readers of
// script-made clips, one for the script filters' blocks. Each is allocated once, pinned for as long
// as the manager lives, and only its length word changes between calls, so the mixer thread never
// allocates managed memory. Calls come one at a time from the kit (its DSP reads run one after
// the other), so one array of each kind serves every clip and every filter.

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

class ScriptBufferManager
{
public:
    enum
    {
        kPCMReadCapacity = 4096
    };

    // Needs an attached thread: the arrays are made in the current domain.
    ScriptBufferManager(uintptr_t pcmCapacity, uintptr_t dspCapacity);
    ~ScriptBufferManager();
    ScriptBufferManager(const ScriptBufferManager&) = delete;
    ScriptBufferManager& operator=(const ScriptBufferManager&) = delete;

    // The array with its length set to count; null when count exceeds the array's capacity (the
    // caller works in pieces of the capacity instead).
    MonoArray* GetPCMReadArray(uintptr_t count) { return m_PCM.Resize(count); }
    MonoArray* GetDSPReadArray(uintptr_t count) { return m_DSP.Resize(count); }
    uintptr_t GetPCMCapacity() const { return m_PCM.capacity; }
    uintptr_t GetDSPCapacity() const { return m_DSP.capacity; }
    // The first element; stays where it is for the manager's life.
    float* PCMElements() const { return m_PCM.elements; }
    float* DSPElements() const { return m_DSP.elements; }

private:
    struct PinnedArray
    {
        MonoArray* array = nullptr;
        uint32_t handle = 0;
        uintptr_t capacity = 0;
        float* elements = nullptr;
        // Where the runtime keeps the array's length; found by value when the array is made.
        uintptr_t* lengthWord = nullptr;

        void Make(uintptr_t count);
        void Free();
        MonoArray* Resize(uintptr_t count);
    };
    PinnedArray m_PCM;
    PinnedArray m_DSP;
};
