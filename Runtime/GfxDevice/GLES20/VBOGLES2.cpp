/*
 * Draws indexed meshes and short-lived geometry through OpenGL ES 2.0. GLES2VBO holds a mesh in GL
 * buffers (one for static vertices, a ring of three for dynamic ones) or in client memory when the
 * data is small and dynamic; DynamicGLES2VBO lends out scratch memory and draws from it. Both
 * describe the vertex data as one ChannelSourceGLES2 per engine channel, which
 * SetupVertexAttributesGLES2 turns into attribute pointers under the buffer bound at that moment.
 * A dynamic chunk goes through GetChunk, ReleaseChunk and DrawChunk in that order. After a context
 * loss, Recreate forgets the old buffer names, and new buffers are made from the CPU data that was
 * kept.
 */
#include "Runtime/GfxDevice/GLES20/VBOGLES2.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <cstring>

namespace
{
// Transient data up to this size is cheaper drawn from client memory than uploaded.
constexpr int kClientMemoryLimit = 1024;
// Four vertices per quad make 65520 vertices, and the highest index, 65519, still fits the 16-bit
// indices used here.
constexpr int kDynamicQuadCount = 16380;

GfxDeviceGLES20& Device()
{
    return static_cast<GfxDeviceGLES20&>(GetGfxDevice());
}

GLenum GLTypeOfFormat(int format, int dimension)
{
    switch (format)
    {
    case kChannelFormatFloat: return GL_FLOAT;
    case 1: return g_GraphicsCaps.halfFloatType;
    case kChannelFormatColor: return GL_UNSIGNED_BYTE;
    case kChannelFormatByte: return GL_BYTE;
    default:
        if (dimension != 0)
            ErrorString("Vertex channel has invalid type for GLES");
        return 0;
    }
}

// ES 2.0 has no quad primitive, so kPrimitiveQuads ends in the default; its indices must have been
// rewritten as triangles before the draw.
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

// The engine channel whose absence drops a shader input component, or -1.
int StandardChannelOfComponent(int component)
{
    switch (component)
    {
    case 1: return kShaderChannelVertex;
    case 2: return kShaderChannelColor;
    case 3: return kShaderChannelNormal;
    case 5: return 3;
    case 6: return 4;
    case 7: return kShaderChannelTangent;
    default: return -1;
    }
}

// Maps components 1 to 3 to attributes 0 to 2, and 5 to 12 to attributes 3 to 10; component 4 has
// no attribute. Attribute 3 + i is thus the one of texture unit i, which
// SetupVertexAttributesGLES2 counts on when it redirects units.
int AttributeOfComponent(int component)
{
    if (component >= 1 && component <= 3)
        return component - 1;
    if (component >= 5 && component <= 12)
        return component - 2;
    return -1;
}

void CountDraw(int topology, uint32_t indexCount, uint32_t vertexCount, uint64_t ticks)
{
    Device().GetFrameStats().AddDrawCall(GetPrimitiveCount(static_cast<int>(indexCount), topology), static_cast<int>(vertexCount),
                                         ticks);
}
} // namespace

// The caller must have bound GL_ARRAY_BUFFER already: glVertexAttribPointer records that binding,
// and s.pointer is a byte offset when a buffer is bound and a client address when none is. A
// source with 0 components stands for a channel the geometry lacks.
void SetupVertexAttributesGLES2(GfxDeviceGLES20& device, const VertexChannelBindings& bindings,
                                const ChannelSourceGLES2 sources[kShaderChannelCount])
{
    GLDispatch& gl = *g_GL;
    uint32_t enabled = 0;
    for (int component = 1; component < VertexChannelBindings::kComponentCount; ++component)
    {
        if (!(bindings.targetMask & (1u << component)))
            continue;
        const int attribute = AttributeOfComponent(component);
        if (attribute < 0)
            continue;
        const int standard = StandardChannelOfComponent(component);
        // A component is dropped when its own channel is missing, even if the bindings feed it
        // from another one: component 3 gets no data from a mesh without normals.
        if (standard >= 0 && sources[standard].components == 0)
            continue;
        const int channel = bindings.componentSource[component];
        if (channel >= kShaderChannelCount || sources[channel].components == 0)
            continue;
        const ChannelSourceGLES2& s = sources[channel];
        // Attribute 1 is the colour, whose bytes 0 to 255 must reach the shader as 0 to 1; signed
        // bytes are scaled to -1 to 1. The flag has no effect on float data.
        const GLboolean normalized = attribute == 1 || s.type == GL_BYTE;
        gl.VertexAttribPointer(attribute, s.components, s.type, normalized, s.stride, s.pointer);
        enabled |= 1u << attribute;
    }
    // Eight at most, as attributes 3 to 10 are the ones that belong to texture units.
    const int units = g_GraphicsCaps.maxTextureUnits < 8 ? g_GraphicsCaps.maxTextureUnits : 8;
    // A projected unit gets the vertex position in place of its texture coordinates. This runs
    // after the loop above so that it replaces the pointer set there.
    if (device.HasActiveTextureMatrices() && (bindings.sourceMask & kShaderChannelMaskVertex) && sources[kShaderChannelVertex].components)
    {
        const ChannelSourceGLES2& s = sources[kShaderChannelVertex];
        for (int i = 0; i < units; ++i)
            if (device.IsTextureUnitProjected(i))
            {
                gl.VertexAttribPointer(3 + i, s.components, s.type, GL_FALSE, s.stride, s.pointer);
                enabled |= 1u << (3 + i);
            }
    }
    // A cubemap unit gets the normal in the same way. If a unit is both projected and a cubemap,
    // the normal wins because it is set last.
    if (device.HasActiveTexGen() && (bindings.sourceMask & kShaderChannelMaskNormal) && sources[kShaderChannelNormal].components)
    {
        const ChannelSourceGLES2& s = sources[kShaderChannelNormal];
        for (int i = 0; i < units; ++i)
            if (device.IsTextureUnitCubemap(i))
            {
                gl.VertexAttribPointer(3 + i, s.components, s.type, GL_FALSE, s.stride, s.pointer);
                enabled |= 1u << (3 + i);
            }
    }
    // The mask covers the whole attribute set and not just changes. An attribute that stayed
    // enabled from an earlier draw would make GL read through an outdated pointer.
    device.SetEnabledVertexAttributes(enabled);
}

// Creates no GL objects; the first vertex and index updates do that where the data is to live in
// GL.
GLES2VBO::GLES2VBO()
    : m_VertexBuffers{0, 0, 0}
    , m_CurrentBuffer(0)
    , m_IndexBuffer(0)
    , m_IndexCount(0)
    , m_IndexData(nullptr)
    , m_VertexUsage(GL_STATIC_DRAW)
    , m_IndexUsage(GL_STATIC_DRAW)
    , m_IndexBufferSize(0)
    , m_VerticesInGL(false)
    , m_IndicesInGL(false)
    , m_MappedWhole(false)
{
}

// Makes GL calls, so the context that owns the buffers must still be current.
GLES2VBO::~GLES2VBO()
{
    DeleteGLBuffers();
}

// Counts vertex buffers alone, not the index buffer: 0 in client memory, 1 when static, 3 when
// dynamic.
int GLES2VBO::GetGLBufferCount() const
{
    return (m_VertexBuffers[0] != 0) + (m_VertexBuffers[1] != 0) + (m_VertexBuffers[2] != 0);
}

// The names are set to 0 because the draw and upload paths read 0 as "no buffer". Both targets end
// up unbound.
void GLES2VBO::DeleteGLBuffers()
{
    GLDispatch& gl = *g_GL;
    for (unsigned int& name : m_VertexBuffers)
        if (name)
        {
            gl.DeleteBuffers(1, &name);
            name = 0;
        }
    if (m_IndexBuffer)
    {
        gl.DeleteBuffers(1, &m_IndexBuffer);
        m_IndexBuffer = 0;
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void GLES2VBO::UpdateVertexData(const VertexBufferData& data)
{
    // A wider layout grows the data as much as more vertices do; a sub-upload must fit the buffer.
    const int previousSize = m_DataSize;
    // The size has to be read before this call, which replaces the data. Going from 4000 to 6000
    // bytes allocates the buffers again; going to 3000 may rewrite the start of the ones there
    // are.
    BufferVertexData(data);
    UploadVertices(m_DataSize > previousSize || m_VertexBuffers[0] == 0);
}

// Chooses between client memory and GL, brings the number of buffers in line with that choice and
// fills them from m_Copy. With recreate true the storage is allocated anew; otherwise the data
// must fit the storage already there.
void GLES2VBO::UploadVertices(bool recreate)
{
    GLDispatch& gl = *g_GL;
    const GraphicsCaps& caps = g_GraphicsCaps;
    const bool dynamic = HasStreamWithMode(*this, kStreamModeDynamic);
    const int count = dynamic ? 3 : 1;
    m_VertexUsage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    // Client memory needs all three conditions: the caps ask for it, a stream is dynamic, and the
    // data is small. 1024 bytes still stay there, 1025 go to GL.
    m_VerticesInGL = !(caps.usesClientArraysForDynamicData && dynamic && m_DataSize <= kClientMemoryLimit);

    if (m_VerticesInGL)
    {
        if (m_VertexBuffers[0] != 0)
        {
            // A mesh that turned dynamic needs two more buffers. They have no storage yet, so a
            // sub-upload would fail and the data must go up with glBufferData.
            if (dynamic && m_VertexBuffers[1] == 0)
            {
                gl.GenBuffers(2, &m_VertexBuffers[1]);
                recreate = true;
            }
            else if (!dynamic && m_VertexBuffers[1] != 0)
            {
                gl.DeleteBuffers(2, &m_VertexBuffers[1]);
                m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
            }
        }
        else
        {
            gl.GenBuffers(count, m_VertexBuffers);
            recreate = true;
        }
        GfxDeviceStats::DrawStats& stats = Device().GetFrameStats().GetDrawStats();
        // Every buffer of the ring gets the same data, so a draw is right whichever one is
        // current. The stats count the real traffic: 3000 dynamic bytes add 3 uploads and 9000
        // bytes.
        for (int i = 0; i < count; ++i)
        {
            gl.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
            // glBufferData gives the buffer new storage, so the driver need not wait for draws
            // still reading the old one; the caps flag picks it even where the size would fit.
            if (recreate || caps.updatesBuffersWithBufferData)
                gl.BufferData(GL_ARRAY_BUFFER, m_DataSize, m_Copy, m_VertexUsage);
            else
                gl.BufferSubData(GL_ARRAY_BUFFER, 0, m_DataSize, m_Copy);
            stats.vertexBufferUploads++;
            stats.vertexBufferUploadBytes += m_DataSize;
        }
        // Once the data is in GL, the CPU copy is kept just for dynamic streams and those of mode
        // 1. Recreate can upload again only while m_Copy is there.
        if (!HasStreamWithMode(*this, 1) && !dynamic)
            UnloadSourceVertices();
    }
    else if (m_VertexBuffers[0] != 0)
    {
        // Small dynamic data moved back to client memory: its GL buffers are not drawn from.
        gl.DeleteBuffers(3, m_VertexBuffers);
        m_VertexBuffers[0] = m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
    }
    // With a buffer left bound, GL would read a later client-memory pointer as an offset into it.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    m_CurrentBuffer = 0;
}

void GLES2VBO::UpdateIndexData(const IndexBufferData& data)
{
    // The pointer is borrowed, not copied. Quad draws, client-memory draws and Recreate read
    // through it later, so the caller's array must stay alive and in place.
    m_IndexData = data.indices;
    m_IndexCount = data.count;
    UploadIndices();
}

void GLES2VBO::UploadIndices()
{
    GLDispatch& gl = *g_GL;
    // Indices are 16 bits wide: 512 dynamic indices make 1024 bytes and may stay in client memory,
    // 513 go to GL.
    const int bytes = m_IndexCount * 2;
    m_IndexUsage = m_IndicesDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    m_IndicesInGL = !(m_IndicesDynamic && g_GraphicsCaps.usesClientArraysForDynamicData && bytes <= kClientMemoryLimit);
    if (!m_IndicesInGL)
    {
        if (m_IndexBuffer)
        {
            gl.DeleteBuffers(1, &m_IndexBuffer);
            m_IndexBuffer = 0;
        }
        return;
    }
    if (!m_IndexBuffer)
        gl.GenBuffers(1, &m_IndexBuffer);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    // The storage is allocated anew on each upload, so a larger index count needs no check against
    // the old size.
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, m_IndexData, m_IndexUsage);
    GfxDeviceStats::DrawStats& stats = Device().GetFrameStats().GetDrawStats();
    stats.indexBufferUploads++;
    stats.indexBufferUploadBytes += bytes;
    m_IndexBufferSize = bytes;
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// UnloadBuffers must come first: with the old names at 0, the uploads generate new buffers and do
// not write to or delete names of the lost context.
void GLES2VBO::Recreate()
{
    UnloadBuffers();
    if (m_Copy)
        UploadVertices(true);
    if (m_IndexData && m_IndexCount)
        UploadIndices();
}

// Forgets the names without deleting them. They belonged to a context that is gone, and in a new
// one the same numbers may stand for other buffers.
void GLES2VBO::UnloadBuffers()
{
    m_VertexBuffers[0] = m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
    m_IndexBuffer = 0;
    if (!m_VerticesInGL)
    {
        UnloadSourceVertices();
        m_VerticesInGL = true;
    }
    m_IndicesInGL = true;
}

// Gives the caller memory to write one stream into: the GL buffer itself where the driver can map
// it, otherwise the CPU copy through the base class, which UnmapVertexStream then uploads. Each
// successful map needs its unmap before the next draw, as GL does not draw from a mapped buffer.
bool GLES2VBO::MapVertexStream(VertexStreamData& outData, unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return false;
    const GraphicsCaps& caps = g_GraphicsCaps;
    // Steps through the ring 0, 1, 2, 0, so that the write goes to a buffer the latest draws did
    // not use. A static mesh stays on buffer 0.
    m_CurrentBuffer = HasStreamWithMode(*this, kStreamModeDynamic) ? (m_CurrentBuffer + 1) % 3 : 0;
    const StreamInfo& s = m_Streams[stream];
    const uint32_t length = static_cast<uint32_t>(s.stride) * static_cast<uint32_t>(m_VertexCount);
    // glMapBufferOES maps the whole buffer and has no range, so it is used just when this stream
    // is all the data: stride 32 and 100 vertices with a data size of 3200, for example.
    const bool whole = s.offset == 0 && static_cast<int>(length) == m_DataSize;
    if (m_VerticesInGL && m_VertexBuffers[m_CurrentBuffer] != 0 && (caps.supportsMapBufferRange || (whole && caps.supportsMapBuffer)))
    {
        g_GL->BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentBuffer]);
        void* pointer = nullptr;
        // The invalidate flags let the driver drop the old contents and not wait for them. The
        // caller must therefore write all vertices of the stream; what it leaves out is undefined.
        if (caps.supportsMapBufferRange)
            pointer = g_GLES->mapBufferRange(GL_ARRAY_BUFFER, s.offset, length,
                                             GL_MAP_WRITE_BIT_EXT | (whole ? GL_MAP_INVALIDATE_BUFFER_BIT_EXT : GL_MAP_INVALIDATE_RANGE_BIT_EXT));
        else
            pointer = g_GLES->mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES);
        if (!pointer)
            return false;
        // A mapped range already begins at the stream's offset, while a whole mapping begins at
        // the start of the buffer.
        outData.buffer = static_cast<uint8_t*>(pointer) + (caps.supportsMapBufferRange ? 0 : s.offset);
        outData.channelMask = s.channelMask;
        outData.stride = s.stride;
        outData.vertexCount = m_VertexCount;
        // The new vertices go straight to GL, so a CPU copy kept from before would be out of date.
        UnloadSourceVertices();
        m_IsStreamMapped[stream] = 1;
        // Records that glMapBufferOES was used. Without range support, unmapping cannot tell from
        // the caps alone whether the stream was mapped in GL or written to the CPU copy.
        m_MappedWhole = whole && caps.supportsMapBuffer && !caps.supportsMapBufferRange;
        return true;
    }
    return BufferedVBO::MapVertexStream(outData, stream);
}

void GLES2VBO::UnmapVertexStream(unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return;
    m_IsStreamMapped[stream] = 0;
    // Vertices in client memory are drawn from the CPU copy, so there is nothing to hand to GL.
    if (!m_VerticesInGL || m_VertexBuffers[m_CurrentBuffer] == 0)
        return;
    const GraphicsCaps& caps = g_GraphicsCaps;
    GLDispatch& gl = *g_GL;
    // glUnmapBufferOES works on the bound buffer, and m_CurrentBuffer is still the one chosen at
    // the map.
    gl.BindBuffer(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentBuffer]);
    if (caps.supportsMapBufferRange || (caps.supportsMapBuffer && m_MappedWhole))
        g_GLES->unmapBuffer(GL_ARRAY_BUFFER);
    else if (m_Copy)
    {
        // Just the current buffer of the ring is brought up to date here; the other two keep older
        // data and are not drawn from until a map or an upload moves to them.
        if (caps.updatesBuffersWithBufferData)
            gl.BufferData(GL_ARRAY_BUFFER, m_DataSize, m_Copy, m_VertexUsage);
        else
            gl.BufferSubData(GL_ARRAY_BUFFER, 0, m_DataSize, m_Copy);
    }
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    m_MappedWhole = false;
}

// firstIndexByte counts bytes, not indices: index 30 is byte 60. It serves as an offset into the
// GL index buffer or is added to the client pointer.
void GLES2VBO::DrawVBO(const VertexChannelBindings& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology, uint32_t,
                       uint32_t vertexCount)
{
    if (topology == kPrimitiveQuads)
    {
        // The quad indices are read from the caller's data; GL draws them as triangle pairs.
        const int quads = static_cast<int>(indexCount / 4);
        if (quads == 0 || !m_IndexData)
            return;
        // Six 16-bit indices per quad.
        const size_t bytes = static_cast<size_t>(quads) * 12;
        uint16_t* triangles = static_cast<uint16_t*>(VARAV_MALLOC(kMemTempAlloc, bytes));
        QuadsToTriangles(triangles, bytes, reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(m_IndexData) + firstIndexByte),
                         quads);
        const bool inGL = m_IndicesInGL;
        // The triangles are in client memory, so DrawInternal must bind no index buffer or it
        // would take their address for an offset. The flag is put back after the draw, and the
        // memory can then be freed because GL has read client indices when the draw call returns.
        m_IndicesInGL = false;
        DrawInternal(channels, triangles, static_cast<uint32_t>(quads * 6), kPrimitiveQuads, vertexCount);
        m_IndicesInGL = inGL;
        VARAV_FREE(kMemTempAlloc, triangles);
        return;
    }
    const void* indices = m_IndicesInGL && m_IndexBuffer
                              ? reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndexByte))
                              : static_cast<const void*>(reinterpret_cast<const uint8_t*>(m_IndexData) + firstIndexByte);
    DrawInternal(channels, indices, indexCount, topology, vertexCount);
}

void GLES2VBO::DrawCustomIndexed(const VertexChannelBindings& channels, void* indices, uint32_t indexCount, int topology, uint32_t,
                                 uint32_t, uint32_t drawVertexCount)
{
    // The caller's indices are a client pointer as well, whatever the state of the mesh's own
    // index buffer, so the flag is cleared for this one draw.
    const bool inGL = m_IndicesInGL;
    m_IndicesInGL = false;
    DrawInternal(channels, indices, indexCount, topology, drawVertexCount);
    m_IndicesInGL = inGL;
}

// The common path of the indexed draws. m_IndicesInGL decides what indices means: a byte offset
// when the index buffer is bound, an address otherwise.
void GLES2VBO::DrawInternal(const VertexChannelBindings& channels, const void* indices, uint32_t indexCount, int topology,
                            uint32_t vertexCount)
{
    GfxDeviceGLES20& device = Device();
    GLDispatch& gl = *g_GL;
    uint32_t present = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        present |= m_Streams[s].channelMask;
    // True when component 2 is wanted, is fed from the colour channel, and a stream of the mesh
    // holds colours.
    device.SetVertexColorsPresent(channels.componentSource[2] == kShaderChannelColor && (channels.targetMask & 4u) &&
                                  (present & kShaderChannelMaskColor));
    const bool clientIndices = !(m_IndicesInGL && m_IndexBuffer);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, clientIndices ? 0 : m_IndexBuffer);
    const bool vertexGL = m_VerticesInGL && m_VertexBuffers[m_CurrentBuffer] != 0;
    // Must precede SetupVertexAttributesGLES2, as the attribute pointers keep the buffer bound
    // when they are set.
    gl.BindBuffer(GL_ARRAY_BUFFER, vertexGL ? m_VertexBuffers[m_CurrentBuffer] : 0);

    ChannelSourceGLES2 sources[kShaderChannelCount];
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        // A stream number out of range falls back to stream 0, which keeps the array access in
        // bounds.
        const StreamInfo& stream = m_Streams[info.stream < kMaxVertexStreams ? info.stream : 0];
        if (info.dimension == 0 || !(present & (1u << c)))
        {
            sources[c] = {nullptr, 0, 0, 0};
            continue;
        }
        const uintptr_t offset = stream.offset + info.offset;
        // With a GL buffer the pointer is the plain offset; otherwise it is an address inside the
        // CPU copy, or null without one.
        sources[c].pointer = vertexGL ? reinterpret_cast<const uint8_t*>(offset) : (m_Copy ? m_Copy + offset : nullptr);
        sources[c].stride = stream.stride;
        // A colour is read as four bytes, whatever dimension the channel states.
        sources[c].components = info.format == kChannelFormatColor ? 4 : info.dimension;
        sources[c].type = GLTypeOfFormat(info.format, info.dimension);
    }
    SetupVertexAttributesGLES2(device, channels, sources);
    device.SetCurrentPrimitiveType(topology);
    device.BeforeDrawCall(false);
    // Measures the CPU time spent inside the draw call, not the GPU's work.
    const uint64_t start = GetGfxAbsoluteTime();
    gl.DrawElements(GLMode(topology), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices);
    const uint64_t ticks = GetGfxAbsoluteTime() - start;
    // Quads were drawn as triangles: two per quad, as the caller counted them.
    CountDraw(topology == kPrimitiveQuads ? kPrimitiveTriangles : topology, indexCount, vertexCount, ticks);
}

DynamicGLES2VBO::DynamicGLES2VBO()
    : m_RenderMode(0)
    , m_VertexScratch(nullptr)
    , m_VertexScratchSize(8096)
    , m_IndexScratch(nullptr)
    , m_IndexScratchSize(4096)
    , m_QuadBuffer(0)
    , m_QuadIndices(nullptr)
    , m_ChunkVertices(0)
    , m_ChunkIndices(0)
{
    // The scratch sizes are in bytes, so the 4096 for indices hold 2048 of them. GetChunk replaces
    // a block when a request needs more.
    std::memset(m_ChannelOffsets, 0, sizeof(m_ChannelOffsets));
    m_VertexScratch = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED(kMemDynamicGeometry, m_VertexScratchSize, 32));
    m_IndexScratch = static_cast<uint16_t*>(VARAV_MALLOC_ALIGNED(kMemDynamicGeometry, m_IndexScratchSize, 32));
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    VARAV_FREE(kMemDynamicGeometry, m_VertexScratch);
    VARAV_FREE(kMemDynamicGeometry, m_IndexScratch);
    if (m_QuadIndices)
        VARAV_FREE(kMemDynamicGeometry, m_QuadIndices);
    // A name of 0, as Recreate leaves it, makes no GL call here.
    if (m_QuadBuffer)
        g_GL->DeleteBuffers(1, &m_QuadBuffer);
}

void DynamicGLES2VBO::Recreate()
{
    // Just the name is forgotten. m_QuadIndices stays, so the next quad draw uploads it again
    // without rebuilding it, and the scratch blocks are plain memory that a context loss does not
    // touch.
    m_QuadBuffer = 0;
}

// Lends the scratch blocks for one chunk. The pointers hold until a later GetChunk, which hands
// out the same memory or frees it to grow. outIndices comes back null for strips and quads, which
// are drawn without caller indices.
bool DynamicGLES2VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode, void** outVertices,
                               void** outIndices)
{
    m_LendedChunk = true;
    m_RenderMode = renderMode;
    m_LastRenderMode = renderMode;
    m_LastChunkShaderChannelMask = channelMask;
    m_LastChunkStride = static_cast<uint32_t>(GetVertexStrideForChannels(channelMask));
    // Rounded up to whole kilobytes: 250 vertices of 32 bytes ask for 8000, become 8192, and so
    // outgrow the initial 8096. A maximum of 0 still gives room for 8 vertices.
    const uint32_t vertexBytes = (m_LastChunkStride * (maxVertices ? maxVertices : 8) + 1023u) & ~1023u;
    if (vertexBytes > m_VertexScratchSize)
    {
        VARAV_FREE(kMemDynamicGeometry, m_VertexScratch);
        m_VertexScratchSize = vertexBytes;
        m_VertexScratch = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED(kMemDynamicGeometry, m_VertexScratchSize, 32));
    }
    *outVertices = m_VertexScratch;
    if (outIndices)
        *outIndices = nullptr;
    if (maxIndices != 0 && renderMode != kDrawTriangleStrip && renderMode != kDrawQuads)
    {
        const uint32_t indexBytes = (maxIndices * 2 + 1023u) & ~1023u;
        if (indexBytes > m_IndexScratchSize)
        {
            VARAV_FREE(kMemDynamicGeometry, m_IndexScratch);
            m_IndexScratchSize = indexBytes;
            m_IndexScratch = static_cast<uint16_t*>(VARAV_MALLOC_ALIGNED(kMemDynamicGeometry, m_IndexScratchSize, 32));
        }
        if (outIndices)
            *outIndices = m_IndexScratch;
    }
    return true;
}

// Takes the counts really written, which must not exceed the maxima given to GetChunk, and works
// out where each channel begins within a vertex.
void DynamicGLES2VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    m_LastChunkVertices = m_ChunkVertices = actualVertices;
    m_LastChunkIndices = m_ChunkIndices = actualIndices;
    const bool needsIndices = m_RenderMode != kDrawTriangleStrip && m_RenderMode != kDrawQuads;
    if (actualVertices == 0 || (needsIndices && actualIndices == 0))
    {
        // An empty chunk clears the mask, which DrawChunk reads as nothing to draw.
        m_LastChunkShaderChannelMask = 0;
        return;
    }
    uint32_t offset = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        // Channels are interleaved in channel order and absent ones take no room: with channels 0
        // and 2 present, channel 2 starts at byte 12, right after the three floats of channel 0.
        // The caller has to write its vertices in this layout.
        m_ChannelOffsets[c] = offset;
        if (m_LastChunkShaderChannelMask & (1u << c))
            offset += static_cast<uint32_t>(GetVertexChannelSize(c));
    }
}

void DynamicGLES2VBO::DrawChunk(const VertexChannelBindings& channels)
{
    if (m_LastChunkShaderChannelMask == 0)
        return;
    GLDispatch& gl = *g_GL;
    GfxDeviceGLES20& device = Device();
    // The shared quad indices are made at the first quad draw, and uploaded again when Recreate
    // has cleared the name.
    if (m_RenderMode == kDrawQuads && m_QuadBuffer == 0)
    {
        if (!m_QuadIndices)
        {
            m_QuadIndices = static_cast<uint16_t*>(VARAV_MALLOC(kMemDynamicGeometry, kDynamicQuadCount * 6 * sizeof(uint16_t)));
            for (int q = 0; q < kDynamicQuadCount; ++q)
            {
                uint16_t* out = m_QuadIndices + q * 6;
                const uint16_t b = static_cast<uint16_t>(q * 4);
                // Two triangles that share the diagonal from corner 0 to corner 2 and turn the
                // same way: quad 0 gives 1, 2, 0 and 2, 3, 0, quad 1 gives 5, 6, 4 and 6, 7, 4.
                out[0] = b + 1;
                out[1] = b + 2;
                out[2] = b;
                out[3] = b + 2;
                out[4] = b + 3;
                out[5] = b;
            }
        }
        gl.GenBuffers(1, &m_QuadBuffer);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadBuffer);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, kDynamicQuadCount * 6 * sizeof(uint16_t), m_QuadIndices, GL_STATIC_DRAW);
    }
    // The vertices are read from the scratch block in client memory, so no vertex buffer may be
    // bound. Quads use the shared index buffer; the other indexed modes pass a client pointer and
    // need 0 here.
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_RenderMode == kDrawQuads ? m_QuadBuffer : 0);
    device.SetVertexColorsPresent((m_LastChunkShaderChannelMask & kShaderChannelMaskColor) != 0);

    // Component count and type by channel number; they must agree with the channel sizes
    // ReleaseChunk adds up.
    static const int kComponents[kShaderChannelCount] = {3, 3, 4, 2, 2, 4};
    static const GLenum kTypes[kShaderChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT, GL_FLOAT};
    ChannelSourceGLES2 sources[kShaderChannelCount];
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (m_LastChunkShaderChannelMask & (1u << c))
            sources[c] = {m_VertexScratch + m_ChannelOffsets[c], static_cast<int>(m_LastChunkStride), kComponents[c], kTypes[c]};
        else
            sources[c] = {nullptr, 0, 0, 0};
    }
    device.SetCurrentPrimitiveType(m_LastRenderMode == kDrawIndexedPoints ? kPrimitivePoints : kPrimitiveTriangles);
    device.BeforeDrawCall(false);
    SetupVertexAttributesGLES2(device, channels, sources);

    const GLsizei vertices = static_cast<GLsizei>(m_ChunkVertices);
    const GLsizei indices = static_cast<GLsizei>(m_ChunkIndices);
    int primitives = 0;
    const uint64_t start = GetGfxAbsoluteTime();
    switch (m_RenderMode)
    {
    case kDrawTriangleStrip:
        gl.DrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
        // A strip of n vertices holds n - 2 triangles.
        primitives = vertices - 2;
        break;
    case kDrawQuads:
        // Six indices for four vertices: 8 vertices give 12 indices and 4 triangles. The null
        // pointer is offset 0 in the shared index buffer, which covers no more than 65520
        // vertices.
        gl.DrawElements(GL_TRIANGLES, vertices / 2 * 3, GL_UNSIGNED_SHORT, nullptr);
        primitives = vertices / 2;
        break;
    case kDrawIndexedTriangleStrip:
        gl.DrawElements(GL_TRIANGLE_STRIP, indices, GL_UNSIGNED_SHORT, m_IndexScratch);
        primitives = indices - 2;
        break;
    case kDrawIndexedLines:
        gl.DrawElements(GL_LINES, indices, GL_UNSIGNED_SHORT, m_IndexScratch);
        primitives = indices / 2;
        break;
    case kDrawIndexedPoints:
        gl.DrawElements(GL_POINTS, indices, GL_UNSIGNED_SHORT, m_IndexScratch);
        primitives = indices;
        break;
    default:
        gl.DrawElements(GL_TRIANGLES, indices, GL_UNSIGNED_SHORT, m_IndexScratch);
        primitives = indices / 3;
        break;
    }
    device.GetFrameStats().AddDrawCall(primitives, vertices, GetGfxAbsoluteTime() - start);
}
