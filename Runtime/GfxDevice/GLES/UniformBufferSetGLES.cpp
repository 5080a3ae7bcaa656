/*
 * Keeps CPU copies of uniform blocks and sends them to GL as late as possible. Create makes a
 * buffer or finds the existing one, SetData changes the copy and marks it dirty, FindIndex with a
 * binding point says where the current program reads it, and UpdateAndBind uploads and binds. On a
 * program change ResetBindings comes first, so that blocks of the previous program are not bound
 * again. m_Keys and m_Buffers run in parallel, and one index serves both.
 */
#include "Runtime/GfxDevice/GLES/UniformBufferSetGLES.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Platform/GLES/GLDispatch.h"

#include <cstring>

namespace
{
constexpr GLenum kUniformBuffer = 0x8A11;

// The memory profiler tells GL buffers from textures by the top bits of the key.
uintptr_t TrackerKey(GLuint buffer)
{
    // Buffer 5 gets the key 0xB0000005. Untracking must form the same key.
    return uintptr_t(buffer) | 0xB0000000u;
}
} // namespace

UniformBufferSetGLES::UniformBufferSetGLES() : m_Keys(kMemGfxDevice), m_Buffers(kMemGfxDevice)
{
    std::memset(m_BoundBuffers, 0, sizeof(m_BoundBuffers));
}

UniformBufferSetGLES::~UniformBufferSetGLES()
{
    Clear();
}

int UniformBufferSetGLES::Create(int nameId, int size)
{
    if (size <= 0)
        return -1;
    // The -1 leaves the binding point of a buffer that already exists as it was.
    const int found = FindIndex(nameId, size, -1);
    if (found >= 0)
        return found;

    uint8_t* shadow = static_cast<uint8_t*>(VARAV_MALLOC(kMemGfxDevice, size_t(size)));
    std::memset(shadow, 0, size_t(size));
    GLDispatch& gl = *g_GL;
    GLuint buffer = 0;
    gl.GenBuffers(1, &buffer);
    gl.BindBuffer(kUniformBuffer, buffer);
    // This only reserves storage with undefined contents. The zeroed shadow reaches GL because the
    // new entry starts dirty.
    gl.BufferData(kUniformBuffer, size, nullptr, GL_DYNAMIC_DRAW);
    TrackGfxAllocation(TrackerKey(buffer), size, this, __FILE__, __LINE__);

    m_Buffers.push_back(Buffer{shadow, buffer, -1, true});
    m_Keys.push_back(Key{nameId, size});
    return int(m_Keys.size()) - 1;
}

int UniformBufferSetGLES::FindIndex(int nameId, int size, int bindingIndex)
{
    for (uint32_t i = 0; i < m_Keys.size(); ++i)
    {
        if (m_Keys[i].nameId != nameId || m_Keys[i].size != size)
            continue;
        if (bindingIndex >= 0)
            m_Buffers[i].bindingIndex = int16_t(bindingIndex);
        return int(i);
    }
    return -1;
}

bool UniformBufferSetGLES::SetData(int index, int offset, const void* value, int length)
{
    // The sum is made in 64 bits: an offset of 2147483647 plus a length of 16 would overflow an
    // int and could pass the test.
    if (index < 0 || uint32_t(index) >= m_Buffers.size() || offset < 0 || length < 0 ||
        int64_t(offset) + length > m_Keys[uint32_t(index)].size)
        return false;
    Buffer& b = m_Buffers[uint32_t(index)];
    if (std::memcmp(b.shadow + offset, value, size_t(length)) != 0)
    {
        std::memcpy(b.shadow + offset, value, size_t(length));
        b.dirty = true;
    }
    return true;
}

void UniformBufferSetGLES::ResetBindings()
{
    for (uint32_t i = 0; i < m_Buffers.size(); ++i)
        m_Buffers[i].bindingIndex = -1;
}

void UniformBufferSetGLES::UpdateAndBind()
{
    GLDispatch& gl = *g_GL;
    for (uint32_t i = 0; i < m_Buffers.size(); ++i)
    {
        Buffer& b = m_Buffers[i];
        if (b.dirty)
        {
            gl.BindBuffer(kUniformBuffer, b.buffer);
            gl.BufferData(kUniformBuffer, m_Keys[i].size, b.shadow, GL_DYNAMIC_DRAW);
        }
        const int binding = b.bindingIndex;
        if (binding >= 0)
        {
            const bool cached = binding < kCachedBindings;
            if (!cached || m_BoundBuffers[binding] != b.buffer)
            {
                // The indexed binding is separate from the one BindBuffer changes, so the upload
                // above does not disturb m_BoundBuffers.
                g_GLES->bindBufferBase(kUniformBuffer, GLuint(binding), b.buffer);
                if (cached)
                    m_BoundBuffers[binding] = b.buffer;
            }
        }
        b.dirty = false;
    }
}

void UniformBufferSetGLES::ForgetBinding(int binding)
{
    if (binding >= 0 && binding < kCachedBindings)
        m_BoundBuffers[binding] = 0;
}

void UniformBufferSetGLES::Clear()
{
    // GL may hand out a deleted name again, and a remembered binding would then hide a bind that
    // is needed.
    std::memset(m_BoundBuffers, 0, sizeof(m_BoundBuffers));
    for (uint32_t i = 0; i < m_Buffers.size(); ++i)
    {
        Buffer& b = m_Buffers[i];
        VARAV_FREE(kMemGfxDevice, b.shadow);
        if (b.buffer != 0)
        {
            UntrackGfxAllocation(TrackerKey(b.buffer));
            g_GL->DeleteBuffers(1, &b.buffer);
        }
    }
    m_Buffers.clear();
    m_Keys.clear();
}
