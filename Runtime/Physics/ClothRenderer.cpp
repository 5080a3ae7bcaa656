/*
 * Keeps a dynamic vertex buffer in step with the simulated cloth mesh and draws it. A nonzero
 * kitVertexCount signals waiting output: UpdateClothData takes it into the render arrays, resets
 * the count and recomputes the bounds, after which FillVertexBuffer uploads the channels the
 * shader asked for. UpdateTransformInfo publishes those bounds and can itself be the first to take
 * the output. AwakeAfterLoad has to create the buffer before Render can draw anything. The
 * visibility callbacks place and withdraw a single pause request, with m_PausedByVisibility
 * remembering whether one is held.
 */
#include "Runtime/Physics/ClothRenderer.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/InteractiveCloth.h"

IMPLEMENT_OBJECT_CLASS(ClothRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ClothRenderer)

namespace
{
// Position, normal and colour: the cloth always has these.
const uint32_t kClothAlwaysAvailable = kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskColor;
// Stands in for missing vertex colours; white leaves the result unchanged in a shader that
// multiplies by the colour.
const ColorRGBA32 kOpaqueWhite(0xFF, 0xFF, 0xFF, 0xFF);
}

// The bounds start out dirty so that the first UpdateTransformInfo fetches them from the cloth.
ClothRenderer::ClothRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererCloth, label, mode), m_VBO(nullptr), m_ChannelMask(0), m_MissingChannelMask(0),
      m_ClothBounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0)), m_PausedByVisibility(false), m_ClothBoundsDirty(true),
      m_PauseWhenNotVisible(true)
{
}

ClothRenderer::~ClothRenderer()
{
    if (m_VBO != nullptr)
        GetGfxDevice().DeleteVBO(m_VBO);
}

void ClothRenderer::ResetToDefaults()
{
    m_PauseWhenNotVisible = true;
}

// Only the pause setting is stored; buffer, masks and bounds are rebuilt at run time.
template <class TransferFunction>
void ClothRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PauseWhenNotVisible, "m_PauseWhenNotVisible");
}

void ClothRenderer::AwakeAfterLoad(int awakeMode)
{
    Renderer::AwakeAfterLoad(awakeMode);
    // Waking can happen repeatedly, and an existing buffer is kept.
    if (m_VBO == nullptr)
    {
        m_VBO = GetGfxDevice().CreateVBO();
        m_VBO->SetStreamMode(0, kStreamModeDynamic);
        m_VBO->SetIndicesDynamic(true);
    }
    // An empty mask lacks whatever the shader requests, so the next Render that asks for a channel
    // refills the buffer.
    m_ChannelMask = 0;
    m_MissingChannelMask = 0;
}

// Looked up at each use, not cached, so no pointer to a removed cloth is kept here.
Cloth* ClothRenderer::FindCloth()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<InteractiveCloth*>(gameObject->FindComponentDerived(InteractiveCloth::kClassID));
}

void ClothRenderer::UpdateClothData(Cloth& cloth)
{
    cloth.ProcessMeshData();
    ClothMeshBuffers& b = cloth.GetMeshBuffers();
    // Zero marks the output as taken. This must follow ProcessMeshData, which reads the count to
    // find the torn vertices.
    b.kitVertexCount = 0;
    const uint32_t count = std::min(b.simVertexCount, b.renderPositions->size());
    // An empty cloth gets a zero box at the origin, since the other branch reads the first vertex
    // unconditionally.
    if (count == 0)
        m_ClothBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    else
    {
        const Vector3f* p = b.renderPositions->data();
        Vector3f lo = p[0], hi = p[0];
        for (uint32_t i = 1; i < count; ++i)
        {
            lo = Vector3f(std::min(lo.x, p[i].x), std::min(lo.y, p[i].y), std::min(lo.z, p[i].z));
            hi = Vector3f(std::max(hi.x, p[i].x), std::max(hi.y, p[i].y), std::max(hi.z, p[i].z));
        }
        // Stored as centre and half size: corners (-1, 0, 2) and (3, 2, 2) give centre (1, 1, 2)
        // and extent (2, 1, 0).
        m_ClothBounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    }
    SetTransformInfoDirty();
    m_ClothBoundsDirty = false;
}

void ClothRenderer::UpdateTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    info.worldMatrix = Matrix4x4f::identity;
    info.invScale = 1.0f;
    info.transformType = 0;
    // Runs until a cloth has been found once; without one the flag stays set and the next call
    // tries again. Later bounds come through Render.
    if (m_ClothBoundsDirty)
        if (Cloth* cloth = FindCloth())
            UpdateClothData(*cloth);
    info.worldAABB = m_ClothBounds;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform != nullptr)
    {
        // The bounds are known in world space first, so the local box is derived from them with
        // the inverse transform.
        Matrix4x4f worldToLocal;
        transform->GetWorldToLocalMatrixNoScale(worldToLocal);
        TransformAABB(m_ClothBounds, worldToLocal, info.localAABB);
    }
    else
        info.localAABB = m_ClothBounds;
    // Kept at the end because UpdateClothData, called above, marks the transform info dirty
    // itself.
    ClearDirty();
}

// Uploads the intersection of what the shader requests and what the cloth has, interleaved in one
// stream, and records the remainder as missing.
void ClothRenderer::FillVertexBuffer(Cloth& cloth, uint32_t requested)
{
    ClothMeshBuffers& b = cloth.GetMeshBuffers();
    const uint32_t vertices = b.renderPositions->size();
    uint32_t available = kClothAlwaysAvailable;
    // An optional channel counts only when it has an entry for every slot of the position array,
    // spare room included.
    if (b.uv0.size() == vertices)
        available |= kShaderChannelMaskTexCoord0;
    if (b.uv1.size() == vertices)
        available |= kShaderChannelMaskTexCoord1;
    if (b.tangents.size() == vertices)
        available |= kShaderChannelMaskTangent;
    // Colours are always offered, so a short or empty array is padded with white up to the vertex
    // count.
    if (b.colors.size() != vertices)
    {
        const uint32_t old = b.colors.size();
        b.colors.resize_uninitialized(vertices);
        for (uint32_t i = old; i < vertices; ++i)
            b.colors[i] = kOpaqueWhite;
    }
    m_MissingChannelMask = requested & ~available;
    const uint32_t used = requested & available;

    VertexBufferData layout;
    std::memset(&layout, 0, sizeof layout);
    uint32_t offset = 0;
    // Offsets add up in channel order, and the writing loop below has to emit the same channels in
    // the same order and sizes. Position, normal, colour and the first UV set take 12 + 12 + 4 + 8
    // = 36 bytes per vertex.
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((used & (1u << c)) == 0)
            continue;
        layout.channels[c].stream = 0;
        layout.channels[c].offset = uint8_t(offset);
        layout.channels[c].format = uint8_t(GetVertexChannelDefaultFormat(c));
        layout.channels[c].dimension = uint8_t(GetVertexChannelComponentCount(c));
        offset += uint32_t(GetVertexChannelSize(c));
    }
    layout.streams[0].channelMask = used;
    layout.streams[0].offset = 0;
    layout.streams[0].stride = uint8_t(offset);
    layout.buffer = nullptr;
    layout.vertexCount = int(b.renderVertexCount);
    m_VBO->SetStreamMode(0, 1);
    m_VBO->UpdateVertexData(layout);

    VertexStreamData mapped;
    if (!m_VBO->MapVertexStream(mapped, 0))
        return;
    uint8_t* out = mapped.buffer;
    // Only vertices in use are written, not the spare capacity.
    const uint32_t count = std::min<uint32_t>(b.renderVertexCount, vertices);
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto put = [&out](const void* value, size_t size) {
            std::memcpy(out, value, size);
            out += size;
        };
        if (used & kShaderChannelMaskVertex)
            put(&(*b.renderPositions)[i], 12);
        if (used & kShaderChannelMaskNormal)
        {
            const Vector3f zero(0, 0, 0);
            put(i < b.renderNormals->size() ? &(*b.renderNormals)[i] : &zero, 12);
        }
        if (used & kShaderChannelMaskColor)
            put(&b.colors[i], 4);
        if (used & kShaderChannelMaskTexCoord0)
            put(&b.uv0[i], 8);
        if (used & kShaderChannelMaskTexCoord1)
            put(&b.uv1[i], 8);
        if (used & kShaderChannelMaskTangent)
            put(&b.tangents[i], 16);
    }
    m_VBO->UnmapVertexStream(0);
    // Recorded only once the data is written; after a failed mapping the old mask stays.
    m_ChannelMask = used;
    IndexBufferData indices;
    indices.indices = b.renderIndices->data();
    indices.count = int(b.renderIndexCount);
    indices.topologyMask = 1;
    m_VBO->UpdateIndexData(indices);
}

// Ignores the subset index and draws the whole cloth in one call.
void ClothRenderer::Render(int, const VertexChannelBindings& channels)
{
    Cloth* cloth = FindCloth();
    if (cloth == nullptr || m_VBO == nullptr)
        return;
    ClothMeshBuffers& b = cloth->GetMeshBuffers();
    // Both counts are needed: kitVertexCount may already be 0 because UpdateTransformInfo took the
    // output, while the cloth still has vertices to draw.
    if (b.simVertexCount == 0 && b.kitVertexCount == 0)
        return;
    const uint32_t requested = channels.sourceMask;
    // Refills for a channel the buffer lacks, for waiting output, or after the device lost the
    // buffer. In the first and last case there may be no new output, hence the separate test
    // inside.
    if ((requested & ~m_ChannelMask) != 0 || b.kitVertexCount != 0 || m_VBO->IsVertexBufferLost())
    {
        if (b.kitVertexCount != 0)
            UpdateClothData(*cloth);
        FillVertexBuffer(*cloth, requested);
    }
    if (GetCustomProperties() != nullptr)
        ApplyCustomProperties();
    m_VBO->DrawVBO(channels, 0, b.simIndexCount, 0, 0, b.renderVertexCount);
}

void ClothRenderer::BecameInvisible()
{
    Renderer::BecameInvisible();
    if (!m_PauseWhenNotVisible || m_PausedByVisibility)
        return;
    if (Cloth* cloth = FindCloth())
    {
        // Set only when a cloth really receives the request, so each release is matched by an
        // earlier pause.
        m_PausedByVisibility = true;
        cloth->AdjustPauseCount(true);
    }
}

void ClothRenderer::BecameVisible()
{
    Renderer::BecameVisible();
    // Tests the held request and not the setting, so a cloth paused before the setting was
    // switched off is still released.
    if (!m_PausedByVisibility)
        return;
    m_PausedByVisibility = false;
    if (Cloth* cloth = FindCloth())
        cloth->AdjustPauseCount(false);
}
