/*
 * Holds the facts about vertex channels and the small helpers that vertex buffers share. The
 * lookups, the stride sum and the bindings all draw on the kChannels table, so a change to a row
 * reaches each of them. Bindings record which channel feeds which shader component and whether all
 * of them sit in their standard places. Buffers can be members of an intrusive linked list, which
 * they leave when destroyed.
 */
#include "Runtime/GfxDevice/VBO.h"

#include <cctype>
#include <cstring>

namespace
{
struct ChannelDescription
{
    int size;
    int components;
    int format;
    const char* name;
    // The shader input component it feeds when wired directly.
    int standardComponent;
};

// Indexed by channel number, so the rows must stay in the order of the channel constants. The last
// column is a different numbering: NORMAL is row 1 but feeds component 3. Colour counts as one
// 4-byte component.
const ChannelDescription kChannels[kShaderChannelCount] = {
    {12, 3, kChannelFormatFloat, "VERTEX", 1},
    {12, 3, kChannelFormatFloat, "NORMAL", 3},
    {4, 1, kChannelFormatColor, "COLOR", 2},
    {8, 2, kChannelFormatFloat, "TEXCOORD", 5},
    {8, 2, kChannelFormatFloat, "TEXCOORD1", 6},
    {16, 4, kChannelFormatFloat, "TANGENT", 7},
};

bool IsChannel(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount;
}
} // namespace

int GetVertexChannelSize(int channel)
{
    return IsChannel(channel) ? kChannels[channel].size : 0;
}

int GetVertexChannelDefaultFormat(int channel)
{
    return IsChannel(channel) ? kChannels[channel].format : 0;
}

int GetVertexChannelComponentCount(int channel)
{
    return IsChannel(channel) ? kChannels[channel].components : 0;
}

int GetVertexChannelByName(const char* name)
{
    if (name == nullptr)
        return -1;
    // Room for 15 characters and the terminator; longer names cannot match, as the longest in the
    // table has 9.
    char upper[16];
    size_t n = std::strlen(name);
    if (n >= sizeof(upper))
        return -1;
    // Running up to and including n copies the terminator too. The cast matters because toupper is
    // undefined for negative char values.
    for (size_t i = 0; i <= n; ++i)
        upper[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (std::strcmp(upper, kChannels[c].name) == 0)
            return c;
    return -1;
}

// The channels are packed without padding: position, normal and one texture coordinate make 12 +
// 12 + 8 = 32 bytes.
int GetVertexStrideForChannels(uint32_t channelMask)
{
    int stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channelMask & (1u << c))
            stride += kChannels[c].size;
    return stride;
}

void VertexChannelBindings::Clear()
{
    targetMask = 0;
    sourceMask = 0;
    std::memset(componentSource, kNoSource, sizeof(componentSource));
    // An empty set counts as directly wired; Bind only ever clears the flag.
    directlyWired = 1;
}

int VertexChannelBindings::GetStandardComponent(int channel)
{
    return IsChannel(channel) ? kChannels[channel].standardComponent : -1;
}

void VertexChannelBindings::Bind(int channel, int component)
{
    // Component 0 is no real target: the channel is noted as a source, and the flag below goes
    // off. Binding NORMAL to component 3 keeps the flag, binding it to 5 clears it.
    if (component != 0)
    {
        componentSource[component] = uint8_t(channel);
        targetMask |= 1u << component;
    }
    sourceMask |= 1u << channel;
    if (directlyWired && (component == 0 || GetStandardComponent(channel) != component))
        directlyWired = 0;
}

void VertexChannelBindings::Unbind(int component)
{
    targetMask &= ~(1u << component);
    componentSource[component] = kNoSource;
    // Worked out afresh from the remaining bindings, since the one just removed may have been the
    // only one out of place.
    directlyWired = 1;
    for (int k = 0; k < kComponentCount; ++k)
    {
        const int channel = componentSource[k];
        if (channel != kNoSource && GetStandardComponent(channel) != k)
        {
            directlyWired = 0;
            break;
        }
    }
}

bool VertexChannelBindings::operator==(const VertexChannelBindings& o) const
{
    return targetMask == o.targetMask && sourceMask == o.sourceMask &&
           std::memcmp(componentSource, o.componentSource, sizeof(componentSource)) == 0;
}

// The node must already be linked, at least to itself, because its next pointer is followed. That
// pointer is overwritten last, as the lines before still need the old neighbour. This object must
// not be in a list yet.
void VBOListNode::InsertAfter(VBOListNode* node)
{
    m_ListPrev = node;
    m_ListNext = node->m_ListNext;
    node->m_ListNext->m_ListPrev = this;
    node->m_ListNext = this;
}

void VBOListNode::Unlink()
{
    // A null next pointer marks an unlinked node, so a second call, or destroying a buffer that
    // was never listed, does nothing.
    if (m_ListNext == nullptr)
        return;
    m_ListPrev->m_ListNext = m_ListNext;
    m_ListNext->m_ListPrev = m_ListPrev;
    m_ListPrev = m_ListNext = nullptr;
}

VBO::VBO() : m_IndicesDynamic(false)
{
    // Zeroed streams have an empty channelMask, which HasStreamWithMode takes to mean unused.
    std::memset(m_Streams, 0, sizeof(m_Streams));
    std::memset(m_StreamModes, 0, sizeof(m_StreamModes));
    std::memset(m_IsStreamMapped, 0, sizeof(m_IsStreamMapped));
}

VBO::~VBO()
{
    Unlink();
}

bool HasStreamWithMode(const VBO& buffer, int mode)
{
    // Unused streams are skipped because their mode is still the initial 0 and could match by
    // accident.
    for (unsigned s = 0; s < kMaxVertexStreams; ++s)
        if (buffer.GetStream(s).channelMask != 0 && buffer.GetStreamMode(s) == mode)
            return true;
    return false;
}

void CopyStreamData(const VertexBufferData& data, void* destination, unsigned stream)
{
    if (data.buffer == nullptr)
        return;
    const StreamInfo& info = data.streams[stream];
    // Copies the stream as it lies, so the destination needs stride * vertexCount bytes.
    std::memcpy(destination, data.buffer + info.offset, size_t(info.stride) * size_t(data.vertexCount));
}

int QuadsToTriangles(uint16_t* destination, size_t destinationBytes, const uint16_t* quads, int quadCount)
{
    // A quad becomes six 16-bit indices, or 12 bytes. A 100-byte destination holds 8 quads, so a
    // request for 10 writes 8 and returns 8, which tells the caller how many were left out.
    int fits = int(destinationBytes / 12);
    if (quadCount < fits)
        fits = quadCount;
    for (int q = 0; q < fits; ++q)
    {
        const uint16_t* src = quads + q * 4;
        uint16_t* dst = destination + q * 6;
        // Both triangles share the diagonal from corner 0 to corner 2 and keep the quad's winding:
        // 4, 5, 6, 7 becomes 4, 5, 6 and 4, 6, 7.
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = src[0];
        dst[4] = src[2];
        dst[5] = src[3];
    }
    // A negative quadCount skips the loop and is reported as 0.
    return fits < 0 ? 0 : fits;
}

DynamicVBO::DynamicVBO()
    : m_LastChunkShaderChannelMask(0)
    , m_LastChunkStride(0)
    , m_LastChunkVertices(0)
    , m_LastChunkIndices(0)
    , m_LastRenderMode(0)
    , m_LendedChunk(false)
{
}
