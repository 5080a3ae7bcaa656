/*
 * Wraps GL buffer objects and recycles them by kind and size. Acquire takes a fitting free buffer
 * or makes a new one; the caller fills it, stamps it with MarkUsed after drawing and hands it back
 * through Release. The stamp is compared with the pool's frame counter, which AdvanceFrame moves
 * on, to decide whether a returned buffer waits in the in-flight list or goes into a free map. The
 * buffer operations bind to the kind's own target and leave that target unbound, so a caller must
 * bind again before drawing.
 */
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

namespace
{
struct KindGL
{
    GLenum target;
    GLenum usage;
};

// Indexed by DataBufferKindGLES30, so the rows must stay in the enum's order.
const KindGL kKinds[kDataBufferKindCount] = {
    {GL_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {GL_TRANSFORM_FEEDBACK_BUFFER, GL_STATIC_COPY},
    {GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {GL_UNIFORM_BUFFER, GL_STATIC_DRAW},
    {GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW},
};

// The memory profiler keys buffers by GL name with the top bits set.
uintptr_t DataBufferTrackerKey(unsigned int buffer)
{
    return uintptr_t(buffer | 0xC0000000u);
}

// The unsigned difference stays right when the counter wraps. A buffer last used in frame 10 is in
// flight in frames 10 and 11 and free from frame 12.
bool InFlight(uint32_t frame, uint32_t lastUsed)
{
    return uint32_t(frame - lastUsed) < 2;
}
} // namespace

// Only a GL name is generated here; storage comes with the first Upload, Update or Map, and until
// then m_Size is just the requested size. An invalid kind keeps the copy-write target and dynamic
// usage.
DataBufferGLES30::DataBufferGLES30(DataBufferPoolGLES30* owner, int size, int kind)
    : m_Owner(owner), m_Buffer(0), m_Size(size), m_Kind(kind), m_Target(GL_COPY_WRITE_BUFFER), m_Usage(GL_DYNAMIC_DRAW),
      m_StorageAllocated(false), m_LastUsedFrame(0)
{
    if (kind >= 0 && kind < kDataBufferKindCount)
    {
        m_Target = kKinds[kind].target;
        m_Usage = kKinds[kind].usage;
    }
    else
    {
        ConsolePrintf("ERROR: Invalid DataBufferGLES30 binding: %d", kind);
        ConsolePrintf("ERROR: Invalid DataBufferGLES30 usage: %d", kind);
    }
    g_GL->GenBuffers(1, &m_Buffer);
}

DataBufferGLES30::~DataBufferGLES30()
{
    if (m_Buffer != 0)
    {
        UntrackGfxAllocation(DataBufferTrackerKey(m_Buffer));
        g_GL->DeleteBuffers(1, &m_Buffer);
    }
}

void DataBufferGLES30::ForgetBuffer()
{
    if (m_Buffer != 0)
        UntrackGfxAllocation(DataBufferTrackerKey(m_Buffer));
    // A zero name makes the destructor skip its GL delete.
    m_Buffer = 0;
}

void DataBufferGLES30::Upload(int size, const void* data)
{
    GLDispatch& gl = *g_GL;
    gl.BindBuffer(m_Target, m_Buffer);
    gl.BufferData(m_Target, size, data, m_Usage);
    gl.BindBuffer(m_Target, 0);
    m_Size = size;
    m_StorageAllocated = true;
    // A repeated upload replaces the storage under the same key, so the old record goes before the
    // new size is tracked.
    UntrackGfxAllocation(DataBufferTrackerKey(m_Buffer));
    TrackGfxAllocation(DataBufferTrackerKey(m_Buffer), size, this, __FILE__, __LINE__);
}

void DataBufferGLES30::EnsureStorage(int size)
{
    if (!m_StorageAllocated || m_Size < size)
        Upload(size, nullptr);
}

// Without storage, a write covering all of m_Size becomes a single upload. With m_Size 256, a
// first write of 32 bytes at offset 64 allocates all 256 undefined bytes, then fills those 32.
void DataBufferGLES30::Update(int offset, int length, const void* data)
{
    if (!m_StorageAllocated)
    {
        if (offset == 0 && length == m_Size)
        {
            Upload(m_Size, data);
            return;
        }
        Upload(m_Size, nullptr);
    }
    GLDispatch& gl = *g_GL;
    gl.BindBuffer(m_Target, m_Buffer);
    if (g_GraphicsCaps.updatesBuffersWithBufferData)
    {
        void* mapped = g_GLES->mapBufferRange(m_Target, offset, length, GL_MAP_WRITE_BIT);
        if (mapped)
            std::memcpy(mapped, data, size_t(length));
        g_GLES->unmapBuffer(m_Target);
    }
    else
    {
        gl.BufferSubData(m_Target, offset, length, data);
    }
    gl.BindBuffer(m_Target, 0);
}

void* DataBufferGLES30::Map(int offset, int length, unsigned int access)
{
    if (!m_StorageAllocated)
        Upload(m_Size, nullptr);
    GLDispatch& gl = *g_GL;
    gl.BindBuffer(m_Target, m_Buffer);
    void* mapped = g_GLES->mapBufferRange(m_Target, offset, length, access);
    // The mapping belongs to the buffer object, not the binding, so the pointer outlives this
    // unbind until Unmap.
    gl.BindBuffer(m_Target, 0);
    return mapped;
}

// GL counts offset from the start of the mapped range, not of the buffer, and requires the mapping
// to have been made with the explicit-flush bit.
void DataBufferGLES30::FlushMappedRange(int offset, int length)
{
    GLDispatch& gl = *g_GL;
    gl.BindBuffer(m_Target, m_Buffer);
    g_GLES->flushMappedBufferRange(m_Target, offset, length);
    gl.BindBuffer(m_Target, 0);
}

void DataBufferGLES30::Unmap()
{
    GLDispatch& gl = *g_GL;
    gl.BindBuffer(m_Target, m_Buffer);
    g_GLES->unmapBuffer(m_Target);
    gl.BindBuffer(m_Target, 0);
}

void DataBufferGLES30::MarkUsed()
{
    m_LastUsedFrame = m_Owner->GetFrame();
}

bool DataBufferGLES30::IsInFlight() const
{
    return InFlight(m_Owner->GetFrame(), m_LastUsedFrame);
}

DataBufferPoolGLES30& DataBufferPoolGLES30::Get()
{
    // Never destroyed: at process exit no context is left to delete the buffers in.
    static DataBufferPoolGLES30* s_Pool = VARAV_NEW(DataBufferPoolGLES30, kMemGfxDevice)();
    return *s_Pool;
}

// The result may be larger than asked and still hold old contents. lower_bound finds the smallest
// sufficient buffer: a request for 100 bytes accepts 100 to 199. The 64-bit product keeps large
// sizes from overflowing.
DataBufferGLES30* DataBufferPoolGLES30::Acquire(int size, int kind)
{
    if (kind >= 0 && kind < kDataBufferKindCount)
    {
        FreeMap& map = m_Free[kind];
        FreeMap::iterator it = map.lower_bound(size);
        // Twice the request or more wastes too much: a new buffer is cheaper in memory.
        if (it != map.end() && it->first < 2 * int64_t(size))
        {
            DataBufferGLES30* buffer = it->second;
            map.erase(it);
            return buffer;
        }
    }
    return VARAV_NEW(DataBufferGLES30, kMemGfxDevice)(this, size, kind);
}

// Takes the buffer back from the caller. One never marked used carries stamp 0, so it counts as in
// flight only during frames 0 and 1.
void DataBufferPoolGLES30::Release(DataBufferGLES30* buffer)
{
    if (!buffer)
        return;
    if (buffer->IsInFlight())
        m_InFlight.push_back(buffer);
    else
        InsertFree(buffer);
}

// The map key is the size at this moment, so a buffer must not be re-uploaded at another size
// while it is in the map.
void DataBufferPoolGLES30::InsertFree(DataBufferGLES30* buffer)
{
    const int kind = buffer->GetKind();
    if (kind >= 0 && kind < kDataBufferKindCount)
        m_Free[kind].insert(std::make_pair(buffer->GetSize(), buffer));
    else
        VARAV_DELETE(buffer, kMemGfxDevice); // no free map takes an invalid kind
}

void DataBufferPoolGLES30::AdvanceFrame()
{
    ++m_Frame;
    for (size_t i = 0; i < m_InFlight.size();)
    {
        DataBufferGLES30* buffer = m_InFlight[i];
        if (buffer->IsInFlight())
        {
            ++i;
            continue;
        }
        // The last entry fills the gap, and i stays put so that the moved entry is checked too.
        m_InFlight[i] = m_InFlight.back();
        m_InFlight.pop_back();
        InsertFree(buffer);
    }
    if (m_Frame % 10 == 0)
        Evict();
}

void DataBufferPoolGLES30::Evict()
{
    for (FreeMap& map : m_Free)
    {
        for (FreeMap::iterator it = map.begin(); it != map.end();)
        {
            DataBufferGLES30* buffer = it->second;
            const float age = float(uint32_t(m_Frame - buffer->GetLastUsedFrame()));
            // Size counts as extra age, one frame per 6000 bytes up to 50. A 1000-byte buffer goes
            // at age 59, a 600000-byte one at age 9, each at the next tenth-frame pass. Age runs
            // from the last use, not from the release.
            const float credit = std::min(float(it->first) * 0.00016666666f, 50.0f);
            if (age + credit >= 59.0f)
            {
                it = map.erase(it);
                VARAV_DELETE(buffer, kMemGfxDevice);
            }
            else
            {
                ++it;
            }
        }
    }
}

// Reaches only buffers that were released; those still held by callers need their own
// ForgetBuffer. The frame counter carries on.
void DataBufferPoolGLES30::ForgetAll()
{
    for (DataBufferGLES30* buffer : m_InFlight)
    {
        buffer->ForgetBuffer();
        VARAV_DELETE(buffer, kMemGfxDevice);
    }
    m_InFlight.clear();
    for (FreeMap& map : m_Free)
    {
        for (auto& entry : map)
        {
            entry.second->ForgetBuffer();
            VARAV_DELETE(entry.second, kMemGfxDevice);
        }
        map.clear();
    }
}

int DataBufferPoolGLES30::GetFreeCount(int kind) const
{
    return kind >= 0 && kind < kDataBufferKindCount ? static_cast<int>(m_Free[kind].size()) : 0;
}

// Searches every kind by address alone, without reading through the pointer.
bool DataBufferPoolGLES30::IsFree(const DataBufferGLES30* buffer) const
{
    for (const FreeMap& map : m_Free)
        for (const auto& entry : map)
            if (entry.second == buffer)
                return true;
    return false;
}

bool DataBufferPoolGLES30::IsInFlightListed(const DataBufferGLES30* buffer) const
{
    return std::find(m_InFlight.begin(), m_InFlight.end(), buffer) != m_InFlight.end();
}
