#pragma once
// What the animator's script cases share: lines of a case's text, the zlib CRC-32 the name hashes
// are checked against, the services animators bind through, and clips with animator data.

#include <zlib.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"

namespace animator_script_support
{
inline std::vector<std::string> ScriptCaseLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline int ZlibHash(const std::string& bytes)
{
    return int(uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size()))));
}

template <class T>
T& NewScriptlessObject()
{
    T* object = ProduceObject<T>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(object);
    return *object;
}

// What a player has before any animator binds: the event lists the bindings watch transforms
// through, and the cache that binds controllers' clips.
struct AnimatorServices
{
    AnimatorServices()
    {
        ownsEvents = GetEventManagerPtr() == nullptr;
        if (ownsEvents)
            CreateEventManager();
        CreateGenericBindingCache();
    }
    ~AnimatorServices()
    {
        DestroyGenericBindingCache();
        if (ownsEvents)
            DestroyEventManager();
    }
    bool ownsEvents = false;
};

// A clip with animator data and no curves, lasting that long: what sets a state's length. Made
// the way a bundle read makes it, since only a read gives a clip its muscle clip.
inline AnimationClip* NewTimedClip(const char* name, float seconds)
{
    // Where a curveless clip named "x" stores its muscle clip's size.
    const size_t kStoredMuscleClipSize = 72;
    AnimationClip& source = NewScriptlessObject<AnimationClip>();
    source.AwakeAfterLoad(4);
    source.SetName("x");
    std::vector<uint8_t> bytes;
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(sink);
        source.SerializeWrite(transfer);
        transfer.GetCachedWriter().EndWrite();
    }
    const uint32_t size = AnimationClip::kMuscleBlockSize;
    std::memcpy(&bytes[kStoredMuscleClipSize], &size, 4);
    AnimationClip& clip = NewScriptlessObject<AnimationClip>();
    clip.AwakeAfterLoad(4);
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    clip.SerializeRead(transfer);
    transfer.GetCachedReader().EndRead();
    clip.SetName(name);
    if (ClipMuscleConstant* muscle = clip.GetMuscleClip())
    {
        muscle->m_StartTime = 0.0f;
        muscle->m_StopTime = seconds;
        muscle->m_LoopTime = true;
    }
    return &clip;
}
} // namespace animator_script_support
