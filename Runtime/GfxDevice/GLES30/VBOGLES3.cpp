/*
 * Draws meshes and short-lived geometry on OpenGL ES 3.0 from pooled GL buffers. GLES3VBO keeps up
 * to three buffers per vertex stream and moves to another when the current one is in flight; the
 * chosen positions form the key under which VertexArrayCacheGLES30 stores vertex array objects.
 * Both draw paths turn channel bindings into attributes through FillLayout. DynamicGLES3VBO
 * handles one chunk at a time: GetChunk lends memory, ReleaseChunk takes the written counts, and
 * DrawChunk draws and then resets. Replacing a buffer must also drop the vertex array objects that
 * name it.
 */
#include "Runtime/GfxDevice/GLES30/VBOGLES3.h"

#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"

namespace
{
// Indexed by an attribute's format type; callers mask the type with 3, so the index stays within
// the four entries.
const GLenum kAttributeTypes[4] = {GL_FLOAT, GL_HALF_FLOAT, GL_UNSIGNED_BYTE, GL_BYTE};
} // namespace

// Sets attribute pointers directly, without a cached object, so vertex array zero should be bound.
// A layout whose buffer is 0 carries client memory addresses in its offsets, which GL accepts only
// with that default array object.
void ApplyVertexLayoutGLES3(const VertexLayoutGLES30& layout)
{
    GLDispatch& gl = *g_GL;
    GLuint bound = 0;
    // Makes the real binding agree with the local value of 0, since the loop binds only when the
    // buffer changes. Without it, a client memory attribute could be read as an offset into a
    // buffer left bound earlier.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    for (int i = 0; i < kVertexAttributeCountGLES30; ++i)
    {
        if (!(layout.mask & (1u << i)))
            continue;
        const VertexAttributeFormatGLES30& f = layout.formats[i];
        if (layout.buffers[i] != bound)
        {
            bound = layout.buffers[i];
            gl.BindBuffer(GL_ARRAY_BUFFER, bound);
        }
        // Byte formats are scaled to the unit range, so an unsigned 255 arrives as 1.0. Attribute
        // 0 is exempt and receives the plain integer value as a float.
        const GLboolean normalized = (f.type == kVertexAttributeUnsignedByte || f.type == kVertexAttributeByte) && i != 0;
        gl.VertexAttribPointer(i, f.components, kAttributeTypes[f.type & 3], normalized, f.stride, reinterpret_cast<const void*>(f.offset));
    }
    if (bound != 0)
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    if (GfxDeviceGLES30* device = GetGfxDeviceGLES30())
        device->SetEnabledVertexAttributes(layout.mask);
}

// Attribute enables belong to the bound vertex array object, so the default object is bound first;
// otherwise the device would switch off attributes inside a cached one.
void DisableVertexArraysGLES3()
{
    if (g_GLES->bindVertexArray)
        g_GLES->bindVertexArray(0);
    if (GfxDeviceGLES30* device = GetGfxDeviceGLES30())
        device->SetEnabledVertexAttributes(0);
}

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

namespace
{
// Attribute i reads shader input component kAttributeComponent[i].
const int kAttributeComponent[kVertexAttributeCountGLES30] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};
// Below this many bytes dynamic chunk data is drawn from client memory.
constexpr int kClientMemoryLimit = 1024;
// Quads use four vertices each and 16-bit indices: 16384 * 4 = 65536 vertices, whose last index,
// 65535, is the largest that fits.
constexpr int kDynamicQuadLimit = 16384;

// Rounds up to a multiple of 64: 0 stays 0, 64 stays 64 and 65 becomes 128.
int RoundUp64(int v)
{
    return (v + 63) & ~63;
}

GLenum GLMode(int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStripDeprecated: return GL_TRIANGLE_STRIP;
    case kPrimitiveLines: return GL_LINES;
    case kPrimitiveLineStrip: return GL_LINE_STRIP;
    case kPrimitivePoints: return GL_POINTS;
    default: return GL_TRIANGLES;
    }
}

// Primitive count for the frame statistics, in triangles for the surface topologies. Eight quad
// indices give 8 / 4 * 2 = 4, and a strip of five gives 3.
int Primitives(int topology, int count)
{
    switch (topology)
    {
    case kPrimitiveTriangles: return count / 3;
    case kPrimitiveTriangleStripDeprecated: return count - 2;
    case kPrimitiveQuads: return count / 4 * 2;
    case kPrimitiveLines: return count / 2;
    case kPrimitiveLineStrip: return count - 1;
    case kPrimitivePoints: return count;
    default: return 0;
    }
}

// Where one shader channel can be read. With a nonzero buffer the offset is relative to that
// buffer's start; with buffer 0 it is a client memory address.
struct ChannelSource
{
    bool present = false;
    unsigned int buffer = 0;
    uintptr_t offset = 0;
    int type = 0;
    int components = 0;
    int stride = 0;
};

// The attributes the bindings feed from the sources, then the fixed-function texture-coordinate
// generation, which replaces what the units' attributes had.
void FillLayout(const VertexChannelBindings& bindings, const ChannelSource sources[kShaderChannelCount], VertexLayoutGLES30& layout)
{
    for (int i = 0; i < kVertexAttributeCountGLES30; ++i)
    {
        const int component = kAttributeComponent[i];
        if (!(bindings.targetMask & (1u << component)))
            continue;
        const int channel = bindings.componentSource[component];
        // A component bound to a channel outside the range, or to one the mesh lacks, leaves its
        // attribute out of the layout.
        if (channel >= kShaderChannelCount || !sources[channel].present)
            continue;
        const ChannelSource& s = sources[channel];
        layout.Set(i, s.buffer, s.offset, s.type, s.components, s.stride);
    }
    GfxDevice& device = GetGfxDevice();
    const int units = std::min(g_GraphicsCaps.maxTextureImageUnits, 8);
    // Texture unit u is attribute 3 + u, so unit 2 overrides attribute 5. Projected units read the
    // vertex position here; cubemap units read the normal in the next block, which runs second and
    // so decides for a unit that passes both tests. These choices depend on device state as well
    // as on the bindings.
    if (device.HasActiveTextureMatrices() && sources[kShaderChannelVertex].present)
    {
        const ChannelSource& s = sources[kShaderChannelVertex];
        for (int u = 0; u < units && 3 + u < kVertexAttributeCountGLES30; ++u)
            if (device.IsTextureUnitProjected(u))
                layout.Set(3 + u, s.buffer, s.offset, s.type, s.components, s.stride);
    }
    if (device.HasActiveTexGen() && sources[kShaderChannelNormal].present)
    {
        const ChannelSource& s = sources[kShaderChannelNormal];
        for (int u = 0; u < units && 3 + u < kVertexAttributeCountGLES30; ++u)
            if (device.IsTextureUnitCubemap(u))
                layout.Set(3 + u, s.buffer, s.offset, s.type, s.components, s.stride);
    }
}

// Component 2 is the one attribute 1 reads, so this tells whether vertex colours really come from
// the colour channel rather than from another channel bound in its place.
bool ColorFromColorChannel(const VertexChannelBindings& bindings, const ChannelSource sources[kShaderChannelCount])
{
    return (bindings.targetMask & (1u << 2)) && bindings.componentSource[2] == kShaderChannelColor && sources[kShaderChannelColor].present;
}

// Takes the pointer by reference and nulls it, so a second call on the same member does nothing
// and the pool gets the buffer back once.
void ReleaseToPool(DataBufferGLES30*& buffer)
{
    if (buffer)
        DataBufferPoolGLES30::Get().Release(buffer);
    buffer = nullptr;
}

// For buffers whose GL name went with a lost context: the name is forgotten before the wrapper is
// destroyed, and the buffer does not return to the pool, where its dead name could be handed out
// again.
void ForgetAndFree(DataBufferGLES30*& buffer)
{
    if (!buffer)
        return;
    buffer->ForgetBuffer();
    VARAV_DELETE(buffer, kMemGfxDevice);
}

// Quad q of vertices 4q..4q+3 as two triangles.
void FillQuadIndices(uint16_t* out, int quads)
{
    // Quad 1 has base 4 and becomes 5, 6, 4 and 6, 7, 4: both triangles share the diagonal from 4
    // to 6 and keep the same winding.
    for (int q = 0; q < quads; ++q)
    {
        const uint16_t base = uint16_t(q * 4);
        out[q * 6 + 0] = base + 1;
        out[q * 6 + 1] = base + 2;
        out[q * 6 + 2] = base;
        out[q * 6 + 3] = base + 2;
        out[q * 6 + 4] = base + 3;
        out[q * 6 + 5] = base;
    }
}
} // namespace

VertexArrayCacheGLES30::VertexArrayCacheGLES30() : m_NextSlot(0)
{
    for (Entry& e : m_Entries)
    {
        // Must be null before Reset, which deletes whatever object the entry points to.
        e.object = nullptr;
        Reset(e);
    }
}

void VertexArrayCacheGLES30::Reset(Entry& entry)
{
    if (entry.object)
    {
        if (entry.object->name != 0 && g_GLES->deleteVertexArrays)
            g_GLES->deleteVertexArrays(1, &entry.object->name);
        VARAV_DELETE(entry.object, kMemGfxDevice);
    }
    // Marks an empty entry. CacheKey cannot produce this value, because each of its bytes is a
    // ring position from 0 to 2.
    entry.key = 0xFFFFFFFFu;
    entry.bindings.Clear();
    entry.object = nullptr;
}

// Matches both the buffer positions and the bindings, since the same buffers feed different
// attributes under different bindings. The caller must have ruled out texture matrices and
// generated coordinates, which the key does not record.
const VertexArrayObjectGLES30* VertexArrayCacheGLES30::Find(uint32_t key, const VertexChannelBindings& bindings) const
{
    for (const Entry& e : m_Entries)
        if (e.object && e.key == key && e.bindings == bindings)
            return e.object;
    return nullptr;
}

// Records the layout in a new vertex array object and stores it in the next slot. Returns null
// when that slot is occupied, without evicting its object or advancing; DrawIndexed then sets the
// attributes directly for that draw. The cache owns the returned object, which stays valid until
// its entry is reset.
const VertexArrayObjectGLES30* VertexArrayCacheGLES30::Make(uint32_t key, const VertexChannelBindings& bindings,
                                                           const VertexLayoutGLES30& layout)
{
    Entry& entry = m_Entries[m_NextSlot];
    if (entry.object)
        return nullptr;
    VertexArrayObjectGLES30* object = VARAV_NEW(VertexArrayObjectGLES30, kMemGfxDevice)();
    object->layout = layout;
    GLDispatch& gl = *g_GL;
    g_GLES->genVertexArrays(1, &object->name);
    g_GLES->bindVertexArray(object->name);
    GLuint bound = 0;
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    for (int i = 0; i < kVertexAttributeCountGLES30; ++i)
    {
        if (!(layout.mask & (1u << i)))
            continue;
        const VertexAttributeFormatGLES30& f = layout.formats[i];
        if (layout.buffers[i] != bound)
        {
            bound = layout.buffers[i];
            gl.BindBuffer(GL_ARRAY_BUFFER, bound);
        }
        // The enable bit is stored in the bound object, so it is set here and not through the
        // device, whose SetEnabledVertexAttributes serves the direct path.
        gl.EnableVertexAttribArray(i);
        const GLboolean normalized = (f.type == kVertexAttributeUnsignedByte || f.type == kVertexAttributeByte) && i != 0;
        gl.VertexAttribPointer(i, f.components, kAttributeTypes[f.type & 3], normalized, f.stride, reinterpret_cast<const void*>(f.offset));
    }
    // The object is unbound first, so that later attribute changes cannot alter it. Each pointer
    // call has already captured its buffer, so clearing the array buffer binding afterwards loses
    // nothing.
    g_GLES->bindVertexArray(0);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    entry.key = key;
    entry.bindings = bindings;
    entry.object = object;
    m_NextSlot = (m_NextSlot + 1) % kSlotCount;
    return object;
}

// Drops the objects built while stream 0 used the given ring position, which CacheKey stores in
// the top byte. Call it whenever the buffer at that position is replaced: the key would still
// match, but the object would name the old buffer.
void VertexArrayCacheGLES30::ForgetStream0Slot(int slot)
{
    for (Entry& e : m_Entries)
        if (e.object && int((e.key >> 24) & 0xFF) == slot)
            Reset(e);
}

void VertexArrayCacheGLES30::Clear()
{
    for (Entry& e : m_Entries)
        Reset(e);
    m_NextSlot = 0;
}

int VertexArrayCacheGLES30::GetObjectCount() const
{
    int n = 0;
    for (const Entry& e : m_Entries)
        n += e.object != nullptr;
    return n;
}

GLES3VBO::GLES3VBO() : m_VertexCount(0), m_IndexBuffer(nullptr)
{
    std::memset(m_Channels, 0, sizeof(m_Channels));
}

GLES3VBO::~GLES3VBO()
{
    DeleteGLBuffers();
    Unlink();
}

int GLES3VBO::StreamKind(unsigned stream) const
{
    return GetStreamMode(stream) == kStreamModeDynamic ? kDataBufferDynamicVertex : kDataBufferStaticVertex;
}

// Packs the four ring positions into one byte each, stream 0 on top. Positions 2, 0, 1, 0 give
// 0x02000100. The key holds positions, not buffer names, so it stays the same when a buffer is
// swapped in place.
uint32_t GLES3VBO::CacheKey() const
{
    return uint32_t(m_VertexStreams[0].current) << 24 | uint32_t(m_VertexStreams[1].current) << 16 |
           uint32_t(m_VertexStreams[2].current) << 8 | uint32_t(m_VertexStreams[3].current);
}

// Returns the ring buffers to the pool, frees the CPU copies and clears the vertex array objects,
// which refer to those buffers. The ring position is kept, so UpdateVertexData fills whichever
// position was current.
void GLES3VBO::ReleaseStreams()
{
    for (Stream& s : m_VertexStreams)
    {
        for (DataBufferGLES30*& b : s.buffers)
            ReleaseToPool(b);
        if (s.shadow)
            VARAV_FREE(kMemVertexData, s.shadow);
        s.shadow = nullptr;
    }
    m_VertexArrays.Clear();
}

void GLES3VBO::DeleteGLBuffers()
{
    ReleaseStreams();
    ReleaseToPool(m_IndexBuffer);
}

void GLES3VBO::UpdateVertexData(const VertexBufferData& data)
{
    ReleaseStreams();
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    for (unsigned i = 0; i < kMaxVertexStreams; ++i)
    {
        Stream& s = m_VertexStreams[i];
        const StreamInfo& info = data.streams[i];
        s.channelMask = info.channelMask;
        s.stride = info.stride;
        // A stream without channels gets neither a buffer nor a CPU copy, which is why other
        // methods test its buffer for null.
        if (info.channelMask == 0)
            continue;
        const int size = data.vertexCount * info.stride;
        // A reference to the ring entry, so the assignment below stores the buffer in the stream
        // itself.
        DataBufferGLES30*& buffer = s.buffers[s.current];
        buffer = pool.Acquire(size, StreamKind(i));
        if (data.buffer)
            buffer->Upload(size, data.buffer + info.offset);
        else
            buffer->EnsureStorage(size);
        // At least one byte is requested, so a mesh with no vertices does not ask for an empty
        // block.
        s.shadow = static_cast<uint8_t*>(VARAV_MALLOC(kMemVertexData, size_t(std::max(size, 1))));
        if (data.buffer)
            std::memcpy(s.shadow, data.buffer + info.offset, size_t(size));
    }
    std::memcpy(m_Channels, data.channels, sizeof(m_Channels));
    m_VertexCount = data.vertexCount;
}

// Null indices count as zero. The 16-bit indices are kept on the CPU as well as uploaded, because
// DrawVBO expands quads from the copy and Recreate uploads it again.
void GLES3VBO::UpdateIndexData(const IndexBufferData& data)
{
    const int count = data.indices ? data.count : 0;
    const int size = count * 2;
    const int kind = AreIndicesDynamic() ? kDataBufferDynamicIndex : kDataBufferStaticIndex;
    // A buffer still in flight goes back to the pool and another takes its place, rather than
    // being overwritten under a pending draw.
    if (m_IndexBuffer && m_IndexBuffer->IsInFlight())
        ReleaseToPool(m_IndexBuffer);
    if (!m_IndexBuffer)
        m_IndexBuffer = DataBufferPoolGLES30::Get().Acquire(size, kind);
    m_IndexBuffer->Upload(size, data.indices);
    m_Indices.resize(size_t(count));
    if (count > 0)
        std::memcpy(m_Indices.data(), data.indices, size_t(size));
}

void GLES3VBO::BuildLayout(const VertexChannelBindings& bindings, VertexLayoutGLES30& layout) const
{
    ChannelSource sources[kShaderChannelCount];
    uint32_t streamChannels = 0;
    for (const Stream& s : m_VertexStreams)
        streamChannels |= s.channelMask;
    for (int ch = 0; ch < kShaderChannelCount; ++ch)
    {
        const ChannelInfo& c = m_Channels[ch];
        // A channel is used only if some stream's mask lists it and its own description is valid
        // and names an existing stream.
        if (!(streamChannels & (1u << ch)) || !c.IsValid() || c.stream >= kMaxVertexStreams)
            continue;
        const Stream& s = m_VertexStreams[c.stream];
        const DataBufferGLES30* buffer = s.buffers[s.current];
        ChannelSource& src = sources[ch];
        src.present = true;
        src.buffer = buffer ? buffer->GetBuffer() : 0;
        src.offset = c.offset;
        src.type = c.format;
        // Colours are four packed bytes, so their component count is 4 whatever the stored
        // dimension says.
        src.components = c.format == kChannelFormatColor ? 4 : c.dimension;
        src.stride = s.stride;
    }
    FillLayout(bindings, sources, layout);
}

// Shared end of the indexed draws. It finds or builds the vertex layout, lets the device prepare
// its state, draws 16-bit indices and marks the buffers used. byteOffset counts from the start of
// indexBuffer.
void GLES3VBO::DrawIndexed(DataBufferGLES30* indexBuffer, const VertexChannelBindings& bindings, int topology, uint32_t indexCount,
                           uintptr_t byteOffset, uint32_t vertexCount)
{
    GfxDevice& device = GetGfxDevice();
    const VertexArrayObjectGLES30* object = nullptr;
    // FillLayout changes attributes when texture matrices or generated coordinates are active. The
    // cache key does not cover that state, so such draws build their layout afresh.
    if (!device.HasActiveTextureMatrices() && !device.HasActiveTexGen() && g_GLES->genVertexArrays)
    {
        const uint32_t key = CacheKey();
        object = m_VertexArrays.Find(key, bindings);
        if (!object)
        {
            VertexLayoutGLES30 layout;
            BuildLayout(bindings, layout);
            object = m_VertexArrays.Make(key, bindings, layout);
        }
    }
    VertexLayoutGLES30 direct;
    const VertexLayoutGLES30* layout = object ? &object->layout : &direct;
    if (!object)
        BuildLayout(bindings, direct);
    // The colour component comes from the colour channel when the layout feeds attribute 1 from it.
    const bool colors = (bindings.targetMask & (1u << 2)) && bindings.componentSource[2] == kShaderChannelColor && (layout->mask & 2u);
    SetVertexColorsPresentGLES3(colors);
    // The fixed program writes the point size only for points.
    if (GfxDeviceGLES30* own = GetGfxDeviceGLES30())
        own->SetCurrentPrimitiveType(topology == kPrimitiveQuads ? kPrimitiveTriangles : topology);
    device.BeforeDrawCall(false);
    if (object)
        g_GLES->bindVertexArray(object->name);
    else
        ApplyVertexLayoutGLES3(direct);
    GLDispatch& gl = *g_GL;
    // The element buffer binding is part of the vertex array object, so this has to follow the
    // choice of object above; bound earlier, it would land in a different one.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer ? indexBuffer->GetBuffer() : 0);
    const uint64_t start = GetGfxAbsoluteTime();
    gl.DrawElements(GLMode(topology), GLsizei(indexCount), GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(byteOffset));
    device.GetFrameStats().AddDrawCall(Primitives(topology, int(indexCount)), int(vertexCount), GetGfxAbsoluteTime() - start);
    // Cleared while the object is still bound, so the cached object does not hold on to an index
    // buffer that may be temporary and go back to the pool right after the draw.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (object)
        g_GLES->bindVertexArray(0);
    // The current buffer of each stream is marked, whether or not the layout reads from it. The
    // update, map and feedback paths ask IsInFlight before they reuse a buffer.
    for (Stream& s : m_VertexStreams)
        if (s.buffers[s.current])
            s.buffers[s.current]->MarkUsed();
    if (indexBuffer)
        indexBuffer->MarkUsed();
    if (m_IndexBuffer && m_IndexBuffer != indexBuffer)
        m_IndexBuffer->MarkUsed();
}

// Topologies other than quads draw straight from the mesh's index buffer. Quads are expanded from
// the CPU copy into a temporary triangle list.
void GLES3VBO::DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology, uint32_t,
                       uint32_t vertexCount)
{
    if (topology != kPrimitiveQuads)
    {
        DrawIndexed(m_IndexBuffer, channels, topology, indexCount, firstIndexByte, vertexCount);
        return;
    }
    const int quads = int(indexCount / 4);
    // Converts the byte offset to an index position. With offset 24 and 8 indices, first is 12 and
    // quads is 2, so m_Indices must hold at least 20 entries; a shorter list draws nothing.
    const size_t first = firstIndexByte / 2;
    if (quads <= 0 || first + size_t(quads) * 4 > m_Indices.size())
        return;
    // Six 16-bit indices per quad make 12 bytes, so two quads need 24.
    const int bytes = quads * 12;
    uint16_t* triangles = static_cast<uint16_t*>(VARAV_MALLOC(kMemTempAlloc, size_t(bytes)));
    QuadsToTriangles(triangles, size_t(bytes), m_Indices.data() + first, quads);
    DataBufferGLES30* temporary = DataBufferPoolGLES30::Get().Acquire(bytes, kDataBufferDynamicIndex);
    temporary->Upload(bytes, triangles);
    VARAV_FREE(kMemTempAlloc, triangles);
    DrawIndexed(temporary, channels, kPrimitiveTriangles, uint32_t(quads * 6), 0, vertexCount);
    // Released only after DrawIndexed has marked it used, so the pool receives it with that mark
    // already set.
    DataBufferPoolGLES30::Get().Release(temporary);
}

// Uploads the caller's indices to a temporary buffer for this one draw. The vertex range only
// supplies the vertex count for the statistics; it neither offsets nor limits the indices.
void GLES3VBO::DrawCustomIndexed(const VertexChannelBindings& channels, void* indices, uint32_t indexCount, int topology,
                                 uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t)
{
    const int bytes = int(indexCount) * 2;
    DataBufferGLES30* temporary = DataBufferPoolGLES30::Get().Acquire(bytes, kDataBufferDynamicIndex);
    temporary->Upload(bytes, indices);
    DrawIndexed(temporary, channels, topology, indexCount, 0, vertexRangeEnd - vertexRangeBegin);
    DataBufferPoolGLES30::Get().Release(temporary);
}

// Rebuilds the GL buffers from the CPU copies after the context was lost. The old wrappers are
// freed without touching GL, and each stream restarts at ring position 0 with a single buffer.
void GLES3VBO::Recreate()
{
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    if (m_IndexBuffer)
    {
        ForgetAndFree(m_IndexBuffer);
        const int size = int(m_Indices.size()) * 2;
        m_IndexBuffer = pool.Acquire(size, AreIndicesDynamic() ? kDataBufferDynamicIndex : kDataBufferStaticIndex);
        m_IndexBuffer->Upload(size, m_Indices.data());
    }
    for (unsigned i = 0; i < kMaxVertexStreams; ++i)
    {
        Stream& s = m_VertexStreams[i];
        for (DataBufferGLES30*& b : s.buffers)
            ForgetAndFree(b);
        s.current = 0;
        const int size = m_VertexCount * s.stride;
        if (size > 0 && s.channelMask != 0)
        {
            s.buffers[0] = pool.Acquire(size, StreamKind(i));
            s.buffers[0]->Upload(size, s.shadow);
        }
    }
    // The objects died with the old context: forget their names rather than delete them.
    m_VertexArrays.Clear();
}

// Lends memory for writing the whole stream: the mapped buffer where the platform maps for
// updates, otherwise the CPU copy, which UnmapVertexStream uploads. A mapped buffer is
// invalidated, so its earlier contents are undefined and the caller must write all of it.
bool GLES3VBO::MapVertexStream(VertexStreamData& outData, unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return false;
    Stream& s = m_VertexStreams[stream];
    const int size = m_VertexCount * s.stride;
    DataBufferGLES30* buffer = s.buffers[s.current];
    if (buffer && buffer->IsInFlight())
    {
        // Steps around the ring of three, so position 2 goes to 0. The new position changes
        // CacheKey, and later draws select a vertex array object for the new buffer.
        s.current = (s.current + 1) % 3;
        if (!s.buffers[s.current])
            s.buffers[s.current] = DataBufferPoolGLES30::Get().Acquire(size, StreamKind(stream));
    }
    else if (!buffer)
    {
        s.buffers[s.current] = DataBufferPoolGLES30::Get().Acquire(size, StreamKind(stream));
    }
    uint8_t* pointer = s.shadow;
    if (g_GraphicsCaps.mapsBuffersForUpdates)
        pointer = static_cast<uint8_t*>(s.buffers[s.current]->Map(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    outData.buffer = pointer;
    outData.channelMask = s.channelMask;
    outData.stride = s.stride;
    outData.vertexCount = m_VertexCount;
    m_IsStreamMapped[stream] = 1;
    return true;
}

void GLES3VBO::UnmapVertexStream(unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return;
    Stream& s = m_VertexStreams[stream];
    DataBufferGLES30* buffer = s.buffers[s.current];
    if (buffer)
    {
        // Must test the same capability as MapVertexStream, so that a mapped buffer is unmapped
        // and a written CPU copy is uploaded.
        if (g_GraphicsCaps.mapsBuffersForUpdates)
            buffer->Unmap();
        else
            buffer->Upload(m_VertexCount * s.stride, s.shadow);
    }
    m_IsStreamMapped[stream] = 0;
}

// Counts GL buffers only, including ring buffers that are not current; the CPU copies are left
// out. Three 1000-byte ring buffers and a 200-byte index buffer give 3200.
int GLES3VBO::GetRuntimeMemorySize() const
{
    int total = m_IndexBuffer ? m_IndexBuffer->GetSize() : 0;
    for (const Stream& s : m_VertexStreams)
        for (const DataBufferGLES30* b : s.buffers)
            if (b)
                total += b->GetSize();
    return total;
}

// Returns the GL name of the stream 0 buffer that skinning should capture into, and makes it
// current so the next draw reads the result. Buffers of another kind are swapped for feedback
// buffers, and a buffer in flight is passed over for the next ring position. Existing vertices are
// not copied, so the capture has to write the whole stream.
unsigned int GLES3VBO::GetTransformFeedbackBuffer()
{
    Stream& s = m_VertexStreams[0];
    const int size = s.stride * m_VertexCount;
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    auto feedbackBuffer = [&]() {
        DataBufferGLES30* b = pool.Acquire(size, kDataBufferTransformFeedback);
        // Transform feedback writes into existing storage and does not allocate any, so the full
        // size is reserved first.
        b->EnsureStorage(size);
        return b;
    };
    DataBufferGLES30*& current = s.buffers[s.current];
    if (!current || current->GetKind() != kDataBufferTransformFeedback)
    {
        ReleaseToPool(current);
        current = feedbackBuffer();
        // A vertex array object of this slot names the buffer just replaced, which the pool may
        // hand to another mesh.
        m_VertexArrays.ForgetStream0Slot(s.current);
    }
    // Indexes the ring again, as does the return: after a step, the reference taken above would
    // still name the previous position.
    if (s.buffers[s.current]->IsInFlight())
    {
        s.current = (s.current + 1) % 3;
        DataBufferGLES30*& next = s.buffers[s.current];
        if (next && next->GetKind() != kDataBufferTransformFeedback)
        {
            ReleaseToPool(next);
            m_VertexArrays.ForgetStream0Slot(s.current);
        }
        if (!next)
        {
            next = feedbackBuffer();
            m_VertexArrays.ForgetStream0Slot(s.current);
        }
    }
    return s.buffers[s.current]->GetBuffer();
}

DynamicGLES3VBO::~DynamicGLES3VBO()
{
    Reset();
}

void DynamicGLES3VBO::Reset()
{
    ReleaseToPool(m_VertexBuffer);
    ReleaseToPool(m_IndexBuffer);
    ReleaseToPool(m_QuadIndexBuffer);
    m_VerticesMapped = m_IndicesMapped = false;
    m_VerticesWritten = m_IndicesWritten = 0;
    m_Vertices.clear();
    m_IndicesCPU.clear();
}

// Lends room for up to the given counts. Requests of at least 1024 bytes are mapped from a pooled
// buffer where the platform allows it; smaller ones use a CPU vector. Ten vertices of 12 bytes
// round from 120 to 128 and stay on the CPU. A zero-sized request leaves its output pointer
// untouched, and outIndices may be null for draws without indices.
bool DynamicGLES3VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices,
                               void** outIndices)
{
    m_Stride = GetVertexStrideForChannels(channelMask);
    const int vertexBytes = RoundUp64(int(maxVertices) * m_Stride);
    const int indexBytes = RoundUp64(int(maxIndices) * 2);
    const bool mapping = g_GraphicsCaps.mapsBuffersForUpdates && !g_GraphicsCaps.avoidsMappingDynamicChunks;
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    // With explicit flushing, only the ranges ReleaseChunk flushes are sure to reach the buffer,
    // so unused room at the end costs no transfer.
    const unsigned int access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT;
    if (mapping && vertexBytes >= kClientMemoryLimit)
    {
        m_VertexBuffer = pool.Acquire(vertexBytes, kDataBufferDynamicVertex);
        m_VertexBuffer->EnsureStorage(vertexBytes);
        *outVertices = m_VertexBuffer->Map(0, vertexBytes, access);
        m_VerticesMapped = true;
    }
    else if (vertexBytes > 0)
    {
        m_Vertices.resize(size_t(vertexBytes));
        *outVertices = m_Vertices.data();
    }
    if (outIndices)
    {
        if (mapping && indexBytes >= kClientMemoryLimit)
        {
            m_IndexBuffer = pool.Acquire(indexBytes, kDataBufferDynamicIndex);
            m_IndexBuffer->EnsureStorage(indexBytes);
            *outIndices = m_IndexBuffer->Map(0, indexBytes, access);
            m_IndicesMapped = true;
        }
        else if (indexBytes > 0)
        {
            m_IndicesCPU.resize(size_t(indexBytes / 2));
            *outIndices = m_IndicesCPU.data();
        }
    }
    m_RenderMode = renderMode;
    m_ChannelMask = channelMask;
    m_LendedChunk = true;
    return true;
}

// Takes the counts really written, which must not exceed those requested, or the flushed range
// could pass the end of the mapping. Mapped data is flushed and unmapped. CPU data of 1024 bytes
// or more is uploaded now, and less stays in its vector for DrawChunk to read. Vertices and
// indices are decided separately.
void DynamicGLES3VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    const int vertexBytes = int(actualVertices) * m_Stride;
    if (m_VerticesMapped)
    {
        m_VertexBuffer->FlushMappedRange(0, RoundUp64(vertexBytes));
        m_VertexBuffer->Unmap();
    }
    else if (vertexBytes >= kClientMemoryLimit)
    {
        m_VertexBuffer = pool.Acquire(RoundUp64(vertexBytes), kDataBufferDynamicVertex);
        m_VertexBuffer->Update(0, vertexBytes, m_Vertices.data());
    }
    const int indexBytes = int(actualIndices) * 2;
    if (m_IndicesMapped)
    {
        m_IndexBuffer->FlushMappedRange(0, RoundUp64(indexBytes));
        m_IndexBuffer->Unmap();
    }
    else if (indexBytes >= kClientMemoryLimit)
    {
        m_IndexBuffer = pool.Acquire(RoundUp64(indexBytes), kDataBufferDynamicIndex);
        m_IndexBuffer->Update(0, indexBytes, m_IndicesCPU.data());
    }
    m_VerticesWritten = int(actualVertices);
    m_IndicesWritten = int(actualIndices);
    m_LendedChunk = false;
}

void DynamicGLES3VBO::DrawChunk(const VertexChannelBindings& channels)
{
    GLDispatch& gl = *g_GL;
    GfxDevice& device = GetGfxDevice();
    ChannelSource sources[kShaderChannelCount];
    const unsigned int vertexBuffer = m_VertexBuffer ? m_VertexBuffer->GetBuffer() : 0;
    // Without a vertex buffer, the channel offsets become real addresses inside the CPU vector.
    const uintptr_t base = m_VertexBuffer ? 0 : reinterpret_cast<uintptr_t>(m_Vertices.data());
    int offset = 0;
    for (int ch = 0; ch < kShaderChannelCount; ++ch)
    {
        if (!(m_ChannelMask & (1u << ch)))
            continue;
        ChannelSource& s = sources[ch];
        s.present = true;
        s.buffer = vertexBuffer;
        s.offset = base + uintptr_t(offset);
        s.type = GetVertexChannelDefaultFormat(ch);
        s.components = s.type == kChannelFormatColor ? 4 : GetVertexChannelComponentCount(ch);
        s.stride = m_Stride;
        // Channels lie packed in ascending channel order, and the writer of the chunk must follow
        // the same order. If the first two present take 12 bytes each, the third starts at 24.
        offset += GetVertexChannelSize(ch);
    }
    VertexLayoutGLES30 layout;
    FillLayout(channels, sources, layout);
    SetVertexColorsPresentGLES3(ColorFromColorChannel(channels, sources));
    if (GfxDeviceGLES30* own = GetGfxDeviceGLES30())
        own->SetCurrentPrimitiveType(m_RenderMode == kDrawIndexedPoints ? kPrimitivePoints : kPrimitiveTriangles);
    device.BeforeDrawCall(false);
    ApplyVertexLayoutGLES3(layout);

    // With an index buffer bound, the pointer is an offset and null means its start; otherwise it
    // is the address of the CPU indices.
    const void* indices = m_IndexBuffer ? nullptr : (m_IndicesCPU.empty() ? nullptr : m_IndicesCPU.data());
    if (m_IndexBuffer)
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer->GetBuffer());
    const int vertices = m_VerticesWritten, count = m_IndicesWritten;
    int primitives = 0;
    const uint64_t start = GetGfxAbsoluteTime();
    switch (m_RenderMode)
    {
    case kDrawTriangleStrip:
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
        primitives = vertices - 2;
        break;
    case kDrawQuads:
    {
        // Vertices past the last whole quad are left out: ten vertices draw two quads, or 12
        // indices.
        const int quads = std::min(vertices / 4, kDynamicQuadLimit);
        const int bytes = quads * 12;
        if (!m_QuadIndexBuffer || m_QuadIndexBuffer->GetSize() < bytes)
        {
            // At least two bytes are requested, so fewer than four vertices do not ask for an
            // empty block.
            uint16_t* generated = static_cast<uint16_t*>(VARAV_MALLOC(kMemTempAlloc, size_t(std::max(bytes, 2))));
            FillQuadIndices(generated, quads);
            if (!m_QuadIndexBuffer || m_QuadIndexBuffer->IsInFlight())
            {
                ReleaseToPool(m_QuadIndexBuffer);
                m_QuadIndexBuffer = DataBufferPoolGLES30::Get().Acquire(bytes, kDataBufferStaticIndex);
            }
            m_QuadIndexBuffer->Upload(bytes, generated);
            VARAV_FREE(kMemTempAlloc, generated);
        }
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer->GetBuffer());
        gl.DrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_QuadIndexBuffer->MarkUsed();
        primitives = vertices / 2;
        break;
    }
    case kDrawIndexedTriangleStrip:
        gl.DrawElements(GL_TRIANGLE_STRIP, count, GL_UNSIGNED_SHORT, indices);
        // A strip of five indices makes three triangles; fewer than three indices count as none
        // rather than going negative.
        primitives = count >= 3 ? count - 2 : 0;
        break;
    // Lines and points count as the OpenGL ES 2.0 device counts them: one per line, one per point.
    case kDrawIndexedLines:
        gl.DrawElements(GL_LINES, count, GL_UNSIGNED_SHORT, indices);
        primitives = count / 2;
        break;
    case kDrawIndexedPoints:
        gl.DrawElements(GL_POINTS, count, GL_UNSIGNED_SHORT, indices);
        primitives = count;
        break;
    case kDrawIndexedTriangles:
    case kDrawIndexedQuads:
        gl.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, indices);
        primitives = count / 3;
        break;
    default:
        break;
    }
    device.GetFrameStats().AddDrawCall(primitives, vertices, GetGfxAbsoluteTime() - start);
    if (m_VertexBuffer)
        m_VertexBuffer->MarkUsed();
    if (m_IndexBuffer)
    {
        m_IndexBuffer->MarkUsed();
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // The chunk can be drawn once. The reset comes last because GL reads client memory during the
    // draw call, and because the buffers must be marked used before the pool takes them back.
    Reset();
}
