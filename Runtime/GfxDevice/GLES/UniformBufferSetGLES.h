#pragma once
// The uniform buffers of the OpenGL ES 3.0 programs' uniform blocks: one GL buffer per distinct
// (block name, block size), each with a CPU shadow that values are compared against, so that an
// unchanged block is never uploaded again and a buffer already on its binding point is not
// rebound. Main thread only; Clear (or the destructor) needs the device's context current.

#include "Runtime/Core/Containers/dynamic_array.h"

#include <GLES2/gl2.h>

#include <cstdint>

class UniformBufferSetGLES
{
public:
    // The uniform-buffer binding points whose current buffer is remembered; points above them
    // are always rebound.
    enum { kCachedBindings = 16 };

    UniformBufferSetGLES();
    ~UniformBufferSetGLES();
    UniformBufferSetGLES(const UniformBufferSetGLES&) = delete;
    UniformBufferSetGLES& operator=(const UniformBufferSetGLES&) = delete;

    // The index of the buffer for (nameId, size), made (zero-filled, dirty, unbound) when there is
    // none yet; -1 for a size that is not positive. Indices stay valid until Clear.
    int Create(int nameId, int size);
    // The index of the buffer for (nameId, size), or -1. A bindingIndex of 0 or more becomes the
    // buffer's binding point for the next UpdateAndBind.
    int FindIndex(int nameId, int size, int bindingIndex);
    // Copies length bytes into the shadow at offset when they differ from it, marking the buffer
    // dirty. A range outside the buffer is refused (false) and changes nothing.
    bool SetData(int index, int offset, const void* value, int length);
    // Every buffer unbound: the next program states the blocks it reads.
    void ResetBindings();
    // Uploads each dirty buffer, then binds each buffer with a binding point to it.
    void UpdateAndBind();
    // Something outside the set bound another buffer to the binding point (transform-feedback
    // skinning's bone block): the next UpdateAndBind binds there again.
    void ForgetBinding(int binding);
    // Deletes every buffer and forgets every binding.
    void Clear();

    int GetBufferCount() const { return int(m_Buffers.size()); }
    // For tests and the memory report.
    GLuint GetGLBuffer(int index) const { return m_Buffers[uint32_t(index)].buffer; }
    int GetBindingIndex(int index) const { return m_Buffers[uint32_t(index)].bindingIndex; }
    bool IsDirty(int index) const { return m_Buffers[uint32_t(index)].dirty; }
    const uint8_t* GetShadow(int index) const { return m_Buffers[uint32_t(index)].shadow; }

private:
    // Keyed on the whole pair: a 64 KiB block or a name id of 65536 and above must neither wrap
    // nor collide with another block.
    struct Key
    {
        int nameId;
        int size;
    };
    struct Buffer
    {
        uint8_t* shadow;
        GLuint buffer;
        // -1: the current program does not read it.
        int16_t bindingIndex;
        bool dirty;
    };

    dynamic_array<Key> m_Keys;
    dynamic_array<Buffer> m_Buffers;
    GLuint m_BoundBuffers[kCachedBindings];
};
