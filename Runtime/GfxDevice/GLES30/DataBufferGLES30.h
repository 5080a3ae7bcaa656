#pragma once
// The GL buffer objects of the OpenGL ES 3.0 device and the one pool they return to. A buffer the
// GPU may still read (drawn from in the current or the previous pool frame) is never handed out
// again; free buffers of a kind are found by size, at most twice the request, and idle ones are
// deleted every tenth frame, large ones sooner. Main thread only (the GL context's thread).

#include "Runtime/Core/Memory/STLAllocator.h"

#include <cstdint>
#include <map>
#include <vector>

class DataBufferPoolGLES30;

// What a buffer holds; each kind has its own GL target and usage.
enum DataBufferKindGLES30
{
    kDataBufferStaticVertex = 0,
    kDataBufferDynamicVertex = 1,
    kDataBufferTransformFeedback = 2,
    kDataBufferStaticIndex = 3,
    kDataBufferDynamicIndex = 4,
    kDataBufferStaticUniform = 5,
    kDataBufferDynamicUniform = 6,
    kDataBufferKindCount = 7
};

class DataBufferGLES30
{
public:
    DataBufferGLES30(DataBufferPoolGLES30* owner, int size, int kind);
    ~DataBufferGLES30();
    DataBufferGLES30(const DataBufferGLES30&) = delete;
    DataBufferGLES30& operator=(const DataBufferGLES30&) = delete;

    // A full upload: the storage becomes size bytes of data (null leaves it undefined).
    void Upload(int size, const void* data);
    // Storage of at least size bytes, reallocated (contents lost) when smaller.
    void EnsureStorage(int size);
    void Update(int offset, int length, const void* data);
    void* Map(int offset, int length, unsigned int access);
    void FlushMappedRange(int offset, int length);
    void Unmap();
    // Every draw that reads the buffer calls this after the draw.
    void MarkUsed();
    bool IsInFlight() const;

    unsigned int GetBuffer() const { return m_Buffer; }
    int GetSize() const { return m_Size; }
    int GetKind() const { return m_Kind; }
    unsigned int GetTarget() const { return m_Target; }
    unsigned int GetUsage() const { return m_Usage; }
    bool HasStorage() const { return m_StorageAllocated; }
    uint32_t GetLastUsedFrame() const { return m_LastUsedFrame; }
    // Context replacement: the GL name died with the context and must not be deleted.
    void ForgetBuffer();

private:
    DataBufferPoolGLES30* m_Owner;
    unsigned int m_Buffer;
    int m_Size;
    int m_Kind;
    unsigned int m_Target;
    unsigned int m_Usage;
    bool m_StorageAllocated;
    uint32_t m_LastUsedFrame;
};

class DataBufferPoolGLES30
{
public:
    // The process-wide pool, made empty on first use and kept until the process ends.
    static DataBufferPoolGLES30& Get();

    DataBufferGLES30* Acquire(int size, int kind);
    void Release(DataBufferGLES30* buffer);
    // Once per frame, from the device's EndFrame.
    void AdvanceFrame();
    // Context replacement: every pooled record is freed without a GL call.
    void ForgetAll();

    uint32_t GetFrame() const { return m_Frame; }
    // For tests.
    int GetInFlightCount() const { return static_cast<int>(m_InFlight.size()); }
    int GetFreeCount(int kind) const;
    bool IsFree(const DataBufferGLES30* buffer) const;
    bool IsInFlightListed(const DataBufferGLES30* buffer) const;

    DataBufferPoolGLES30() = default;
    DataBufferPoolGLES30(const DataBufferPoolGLES30&) = delete;
    DataBufferPoolGLES30& operator=(const DataBufferPoolGLES30&) = delete;

private:
    typedef std::multimap<int, DataBufferGLES30*, std::less<int>, stl_allocator<std::pair<const int, DataBufferGLES30*>, kMemGfxDevice>>
        FreeMap;

    void InsertFree(DataBufferGLES30* buffer);
    void Evict();

    uint32_t m_Frame = 0;
    std::vector<DataBufferGLES30*, stl_allocator<DataBufferGLES30*, kMemGfxDevice>> m_InFlight;
    FreeMap m_Free[kDataBufferKindCount];
};
