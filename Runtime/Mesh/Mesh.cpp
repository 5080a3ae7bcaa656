/*
 * Holds a mesh's vertices, 16-bit indices, submeshes, skin and blend shapes, and keeps the device,
 * the physics cache and the mesh's users informed when they change. Edits first wait on the device
 * fence, then change the data, then set dirty flags and notify users through a linked list and a
 * single callback. All submeshes share one byte buffer of indices and lie in it one after another,
 * so resizing one moves those behind it. The vertex layout follows from the skin, the blend shapes
 * and the compression setting, so these must be in place before a layout is applied. Data read
 * from storage is checked by ValidateReadData, which drops parts that refer outside the mesh.
 * Skinning tables and bone boxes are built on demand and dropped when their sources change.
 */
#include "Runtime/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Containers/IndexFreeList.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/StoredFileNote.h"

IMPLEMENT_OBJECT_CLASS(Mesh)
IMPLEMENT_OBJECT_SERIALIZE(Mesh)

// A bind pose of no number skins every vertex it weighs to no number; the diagonal falls back to the
// identity's ones, the rest to its zeros.
const StoredFieldRange kMeshRanges[] = {
    StoredChoice("m_SubMeshes.topology", kPrimitiveTypeCount, kPrimitiveTriangles),
    StoredFinite("m_BindPose.e00", 1.0),
    StoredFinite("m_BindPose.e11", 1.0),
    StoredFinite("m_BindPose.e22", 1.0),
    StoredFinite("m_BindPose.e33", 1.0),
    StoredFinite("m_BindPose", 0.0),
    // A bound of no number culls the mesh from every view; the drawing computes none of its own.
    StoredFinite("m_LocalAABB", 0.0),
    StoredFinite("m_SubMeshes.localAABB", 0.0),
    // A bone's weight blends its matrix into the vertex; weights of a vertex sum to 1.
    StoredFromTo("m_Skin.*", 0.0, 1.0, 0.0),
    // A packed channel decodes as start + range * bits: no number unpacks every vertex as none.
    StoredFinite("m_CompressedMesh.*.m_Range", 0.0),
    StoredFinite("m_CompressedMesh.*.m_Start", 0.0),
};
REGISTER_STORED_FIELD_RANGES(Mesh, kMeshRanges)

namespace
{
// One list serves all meshes and is built at first use. An m_InternalMeshID of 0 means that the
// mesh holds no ID from it.
IndexFreeList& MeshIDs()
{
    static IndexFreeList list;
    return list;
}

// Stands in wherever there is nothing to bound, so that an empty min/max box is not converted.
const AABB kZeroBox(Vector3f(0, 0, 0), Vector3f(0, 0, 0));

const char* const kTooLarge = "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.";
const char* const kTooSmall =
    "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.";
} // namespace

void Mesh::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &Mesh::RegisterClass, nullptr, nullptr, nullptr);
}

// Returns raw memory only; ConstructInPlace then runs the constructor in it. Memory given to
// ConstructInPlace must have this size and alignment.
Mesh* Mesh::Allocate(MemoryLabel label)
{
    return static_cast<Mesh*>(VARAV_MALLOC_ALIGNED(label, sizeof(Mesh), alignof(Mesh)));
}

Mesh* Mesh::ConstructInPlace(void* memory, MemoryLabel label)
{
    return new (memory) Mesh(label, kCreateObjectDefault);
}

Mesh::Mesh(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_RootBoneNameHash(0), m_MeshCompression(0), m_StreamCompression(0), m_IsReadable(true),
      m_KeepVertices(false), m_KeepIndices(false), m_LocalAABB(kZeroBox), m_MeshUsageFlags(0), m_InternalMeshID(0),
      m_ChangedCallback(nullptr), m_ChangedUser(nullptr), m_MaxBoneIndex(-1), m_MinBoneIndex(0), m_VerticesDirty(true), m_IndicesDirty(true),
      m_HasDeviceFence(false), m_DeviceFence(0), m_VBO(nullptr), m_ChannelsInVBO(0), m_IsDynamic(false), m_VBOFlag(0),
      m_ColorsInDeviceOrder(false), m_InstanceOwnerID(0)
{
    // The user list is a ring through this head node. Linking the head to itself makes it empty,
    // and adding or removing a node then needs no null checks on its neighbours.
    m_UsersHead.prev = m_UsersHead.next = &m_UsersHead;
    ResetSubMeshes();
}

// Users hear of the deletion while they are still linked. Those that stay linked are then taken
// out one by one, so that no node keeps a pointer into the dead mesh.
Mesh::~Mesh()
{
    ReleaseMainThreadResources();
    while (m_UsersHead.next != &m_UsersHead)
        RemoveObjectUser(*m_UsersHead.next);
}

// Leaves one empty submesh rather than none, because SetTriangles refuses an index at or past the
// submesh count.
void Mesh::ResetSubMeshes()
{
    m_SubMeshes.assign(1, SubMesh());
}

void Mesh::ResetToDefaults()
{
    Clear(false);
    m_LocalAABB = kZeroBox;
}

// The wait comes first, so that the device is done before the buffer goes, and users are told
// before anything is freed. The buffer pointer and the ID are cleared, so a second call, such as
// the destructor's, frees neither twice.
bool Mesh::ReleaseMainThreadResources()
{
    WaitOnDeviceFence();
    NotifyObjectUsers(kOnDidModifyMeshDelete);
    SendChangedMessage(0);
    m_PhysicsCache.Release();
    if (m_VBO)
    {
        // At shutdown the device may be gone already; then only the pointer is dropped.
        if (GfxDevice* device = GetGfxDeviceUnchecked())
            device->DeleteVBO(m_VBO);
        m_VBO = nullptr;
    }
    if (m_InternalMeshID != 0)
        MeshIDs().Free(m_InternalMeshID);
    m_InternalMeshID = 0;
    return true;
}

void Mesh::AwakeAfterLoadThreaded()
{
    m_PhysicsCache.PrecookThreaded(*this);
}

void Mesh::AwakeAfterLoad(int awakeMode)
{
    m_PhysicsCache.OnMeshAwake(awakeMode);
    UploadMeshData(!m_IsReadable);
    // Taken once and kept over later awakes, until ReleaseMainThreadResources returns it.
    if (m_InternalMeshID == 0)
        m_InternalMeshID = MeshIDs().Allocate();
}

void Mesh::WaitOnDeviceFence()
{
    // A separate flag tells whether a fence is pending, so that any value, 0 included, can be a
    // fence. Each fence is waited on once; further edits pass straight through until
    // SetDeviceFence sets a new one.
    if (!m_HasDeviceFence)
        return;
    if (GfxDevice* device = GetGfxDeviceUnchecked())
        device->WaitOnFence(m_DeviceFence);
    m_HasDeviceFence = false;
}

void Mesh::SetDeviceFence(uint32_t fence)
{
    m_DeviceFence = fence;
    m_HasDeviceFence = true;
}

// ---- Submeshes and indices

const uint16_t* Mesh::GetSubMeshIndexData(int index) const
{
    // Only the start of the range is checked here. Callers that read data of unknown origin
    // compare the end too, as AppendSubMeshTriangles and GetIndices do.
    if (index < 0 || index >= GetSubMeshCount() || m_IndexBuffer.empty() || m_SubMeshes[index].firstByte >= m_IndexBuffer.size())
        return nullptr;
    // firstByte counts bytes, not indices: a firstByte of 12 points at the seventh index.
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + m_SubMeshes[index].firstByte);
}

// Stores the span of vertices that the submesh refers to and returns its length. Indices 4, 7 and
// 5 give firstVertex 4 and vertexCount 4, with the unused vertex 6 counted in. The submesh index
// must be valid, as it is used before any check.
int Mesh::GetSubMeshVertexRange(int index)
{
    SubMesh& sm = m_SubMeshes[index];
    const uint16_t* indices = GetSubMeshIndexData(index);
    if (!indices || sm.indexCount == 0)
    {
        sm.firstVertex = 0;
        sm.vertexCount = 0;
        return 0;
    }
    uint32_t lo = 0xffff, hi = 0;
    for (uint32_t i = 0; i < sm.indexCount; ++i)
    {
        lo = std::min<uint32_t>(lo, indices[i]);
        hi = std::max<uint32_t>(hi, indices[i]);
    }
    sm.firstVertex = lo;
    sm.vertexCount = hi - lo + 1;
    return int(sm.vertexCount);
}

// Counts from the index numbers alone. Six indices make 2 triangles, 4 strip triangles, 2
// triangles from the one whole quad, 3 lines, 5 line-strip segments or 6 points. Strip triangles
// with repeated corners are counted here, although GetTriangles leaves them out.
int Mesh::GetPrimitiveCount() const
{
    int total = 0;
    for (const SubMesh& sm : m_SubMeshes)
    {
        const int n = int(sm.indexCount);
        switch (sm.topology)
        {
        case kPrimitiveTriangles: total += n / 3; break;
        // A strip of fewer than two indices would otherwise take from the total.
        case kPrimitiveTriangleStripDeprecated: total += std::max(0, n - 2); break;
        case kPrimitiveQuads: total += (n / 4) * 2; break;
        case kPrimitiveLines: total += n / 2; break;
        case kPrimitiveLineStrip: total += std::max(0, n - 1); break;
        case kPrimitivePoints: total += n; break;
        default: break;
        }
    }
    return total;
}

// Here n counts through the triangles of all submeshes in order, after quads are split and
// degenerate strip triangles removed. The whole list is rebuilt at each call, so a loop over
// triangles should call GetTriangles once instead.
bool Mesh::GetTriangle(int n, uint32_t& a, uint32_t& b, uint32_t& c) const
{
    std::vector<int> triangles;
    GetTriangles(triangles);
    // The widening to size_t keeps 3 * n from overflowing an int.
    if (n < 0 || size_t(3) * n + 3 > triangles.size())
        return false;
    a = uint32_t(triangles[3 * n]);
    b = uint32_t(triangles[3 * n + 1]);
    c = uint32_t(triangles[3 * n + 2]);
    return true;
}

void Mesh::SetSubMeshCount(int count)
{
    WaitOnDeviceFence();
    const int current = GetSubMeshCount();
    // Removes even the first submesh; SetTriangles then fails until the count is raised again.
    if (count <= 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
        return;
    }
    if (count < current)
    {
        // Submeshes lie in order, so everything from the first removed one's start onwards can go.
        // With starts at 0, 12 and 30 and a new count of 2, the buffer is cut to 30 bytes.
        m_IndexBuffer.resize(std::min<size_t>(m_SubMeshes[count].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize(count);
        return;
    }
    if (count == current)
        return;
    SubMesh empty;
    // New submeshes start at the end of the buffer, so that indices given to them later are
    // inserted behind the existing ones.
    empty.firstByte = uint32_t(m_IndexBuffer.size());
    m_SubMeshes.resize(count, empty);
    RecalculateBoundsInternal();
    NotifyObjectUsers(kOnDidModifyMeshBounds);
    SendChangedMessage(1);
}

// Resizes the submesh's slot in the shared buffer and fills it. It checks neither the submesh
// number nor the indices; SetTriangles does that beforehand.
void Mesh::SetIndexData(int submesh, int count, const void* indices, int topology, int flags)
{
    SubMesh& sm = m_SubMeshes[submesh];
    const size_t begin = std::min<size_t>(sm.firstByte, m_IndexBuffer.size());
    const size_t oldBytes = std::min<size_t>(size_t(sm.indexCount) * 2, m_IndexBuffer.size() - begin);
    const size_t newBytes = size_t(count) * 2;
    // Only the difference is cut out or put in at the end of the slot, so the indices of later
    // submeshes survive. Going from 6 indices to 3 erases bytes 6 to 11 of the slot.
    if (newBytes < oldBytes)
        m_IndexBuffer.erase(m_IndexBuffer.begin() + begin + newBytes, m_IndexBuffer.begin() + begin + oldBytes);
    else if (newBytes > oldBytes)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + begin + oldBytes, newBytes - oldBytes, 0);
    sm.firstByte = uint32_t(begin);
    sm.indexCount = uint32_t(count);
    sm.topology = topology;
    // Later submeshes have moved with the buffer, so their starts are chained anew from the one
    // before: a first submesh cut to 3 indices puts the second at byte 6.
    for (size_t i = size_t(submesh) + 1; i < m_SubMeshes.size(); ++i)
        m_SubMeshes[i].firstByte = m_SubMeshes[i - 1].firstByte + 2 * m_SubMeshes[i - 1].indexCount;
    // The slot now has its size, and a grown part holds zeros; the caller writes the indices
    // itself.
    if ((flags & kReserveOnly) || indices == nullptr)
        return;
    // Taken after the erase or insert, which may have moved the buffer.
    uint16_t* out = reinterpret_cast<uint16_t*>(m_IndexBuffer.data() + begin);
    if (flags & k16BitIndices)
        std::memcpy(out, indices, newBytes);
    else
        for (int i = 0; i < count; ++i)
            out[i] = uint16_t(static_cast<const uint32_t*>(indices)[i]);
}

// ---- Bounds and changes

MinMaxAABB Mesh::ComputeBounds(const uint16_t* indices, int count) const
{
    MinMaxAABB box;
    StrideIterator<Vector3f> p = m_VertexData.GetVertexBegin();
    if (!p.GetPointer())
        return box;
    const uint32_t n = GetVertexCount();
    // An index past the vertices is passed over instead of read. If none is usable the box stays
    // empty, and RecalculateSubMeshBounds turns that into the zero box.
    for (int i = 0; i < count; ++i)
        if (indices[i] < n)
            box.Encapsulate(p[indices[i]]);
    return box;
}

void Mesh::RecalculateSubMeshBounds(int index)
{
    SubMesh& sm = m_SubMeshes[index];
    const uint16_t* indices = GetSubMeshIndexData(index);
    if (!indices || sm.indexCount == 0)
    {
        sm.localAABB = kZeroBox;
        return;
    }
    const MinMaxAABB box = ComputeBounds(indices, int(sm.indexCount));
    sm.localAABB = box.IsEmpty() ? kZeroBox : box.ToAABB();
}

// Computes the mesh box and then each submesh box, but tells nobody. Callers send the bounds
// message and the changed callback themselves.
void Mesh::RecalculateBoundsInternal()
{
    MinMaxAABB box;
    const uint32_t n = GetVertexCount();
    StrideIterator<Vector3f> p = m_VertexData.GetVertexBegin();
    if (p.GetPointer())
    {
        for (uint32_t i = 0; i < n; ++i)
            box.Encapsulate(p[i]);
        // Each shape entry is an offset from its base vertex, so the box also takes in where that
        // entry moves the vertex by itself. Offsets of several shapes are not added up.
        for (const BlendShapeVertex& v : m_Shapes.vertices)
            if (v.index < n)
                box.Encapsulate(p[v.index] + v.vertex);
    }
    m_LocalAABB = n != 0 && p.GetPointer() ? box.ToAABB() : kZeroBox;
    for (int i = 0; i < GetSubMeshCount(); ++i)
        RecalculateSubMeshBounds(i);
}

// Overrides the mesh box only, not those of the submeshes. The given box lasts until something
// recalculates it: RecalculateBounds, a changed vertex count or an added submesh.
void Mesh::SetBounds(const AABB& box)
{
    m_LocalAABB = box;
    NotifyObjectUsers(kOnDidModifyMeshBounds);
    SendChangedMessage(1);
}

void Mesh::RecalculateBounds()
{
    RecalculateBoundsInternal();
    NotifyObjectUsers(kOnDidModifyMeshBounds);
    SendChangedMessage(1);
}

// Flags what has to be uploaded again: SetTriangles passes no channels, so only the indices are
// marked. Moved positions or new indices also make the physics data and the bone boxes stale,
// whereas other channels leave both alone.
void Mesh::SetChannelsDirty(uint32_t channels, bool indicesChanged)
{
    if (channels != 0)
        m_VerticesDirty = true;
    if (indicesChanged)
        m_IndicesDirty = true;
    if ((channels & kShaderChannelMaskVertex) || indicesChanged)
    {
        m_PhysicsCache.MarkDirty();
        m_CachedBonesAABB.clear();
    }
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    for (MeshUserNode* node = m_UsersHead.next; node != &m_UsersHead;)
    {
        // Read first: a user may unlink itself while handling the message.
        MeshUserNode* next = node->next;
        MessageData data(kClassID, reinterpret_cast<intptr_t>(this));
        if (node->component)
            Varav::SendMessageToComponent(*node->component, message, data);
        node = next;
    }
}

// Unlinking first makes a repeated call harmless: the node moves to the tail and is never in the
// ring twice. The node stays the user's own, and only its links are written.
void Mesh::AddObjectUser(MeshUserNode& node)
{
    RemoveObjectUser(node);
    node.prev = m_UsersHead.prev;
    node.next = &m_UsersHead;
    m_UsersHead.prev->next = &node;
    m_UsersHead.prev = &node;
}

void Mesh::RemoveObjectUser(MeshUserNode& node)
{
    if (!node.IsInList())
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = node.next = nullptr;
}

// There is room for one callback: a new one replaces the old, and null switches it off.
void Mesh::SetChangedCallback(ChangedCallback callback, void* user)
{
    m_ChangedCallback = callback;
    m_ChangedUser = user;
}

// ReleaseMainThreadResources sends kind 0; kind 1 goes out together with the bounds message.
void Mesh::SendChangedMessage(int kind)
{
    if (m_ChangedCallback)
        m_ChangedCallback(m_ChangedUser, kind);
}

// ---- Vertex layout

VertexStreamsLayout Mesh::GetStreamsLayout() const
{
    // Depends on the present skin and blend shapes, so whoever changes the skin must do so before
    // applying the layout, as SetBoneWeights and CopyTransformed do.
    return !m_Skin.empty() || !m_Shapes.channels.empty() ? kVertexStreamsSplitForSkinning : kVertexStreamsSingle;
}

VertexChannelsLayout Mesh::GetChannelsLayout() const
{
    // Without half-float support in the device the compression setting has no effect on the
    // layout.
    if (!g_GraphicsCaps.supportsHalfFloatVertices)
        return kVertexChannelsFullPrecision;
    switch (m_StreamCompression)
    {
    case 2: return kVertexChannelsByteNormals;
    case 1: return kVertexChannelsHalf;
    default: return kVertexChannelsFullPrecision;
    }
}

// Returns the channels that were not there before, so going from mask 0011 to 0110 returns 0100.
// Returns 0 and touches nothing if count, channels and both layouts already match.
uint32_t Mesh::ResizeVertices(uint32_t vertexCount, uint32_t channelMask, const VertexStreamsLayout& streams,
                              const VertexChannelsLayout& channels)
{
    const uint32_t before = m_VertexData.GetChannelMask();
    // Matching numbers are not enough: a mesh with vertices must also have its data block, or it
    // is allocated now.
    if (vertexCount == GetVertexCount() && channelMask == before && m_VertexData.ConformsToStreamsLayout(streams) &&
        m_VertexData.ConformsToChannelsLayout(channels) && (vertexCount == 0 || m_VertexData.GetDataPtr()))
        return 0;
    WaitOnDeviceFence();
    m_VertexData.Resize(vertexCount, channelMask, streams, channels);
    // The skin holds one entry per vertex, so it follows the count. An empty skin means an
    // unskinned mesh and must stay empty.
    if (!m_Skin.empty())
        m_Skin.resize(vertexCount, BoneInfluence{});
    return channelMask & ~before;
}

uint32_t Mesh::ApplyVertexLayout(uint32_t vertexCount, uint32_t channelMask)
{
    return ResizeVertices(vertexCount, channelMask, GetStreamsLayout(), GetChannelsLayout());
}

// Fills the vertices from first on, clipped to the vertex count, in the channels of the mask.
// Channels that the mesh lacks are skipped. Colours become opaque white, the others zero.
void Mesh::InitChannelDefaults(uint32_t first, uint32_t count, uint32_t channelMask)
{
    const uint32_t end = std::min(first + count, GetVertexCount());
    const VertexData& vd = m_VertexData;
    for (uint32_t i = first; i < end; ++i)
    {
        if ((channelMask & kShaderChannelMaskVertex) && vd.GetVertexBegin().GetPointer())
            vd.GetVertexBegin()[i] = Vector3f(0, 0, 0);
        if ((channelMask & kShaderChannelMaskNormal) && vd.GetNormalBegin().GetPointer())
            vd.GetNormalBegin()[i] = Vector3f(0, 0, 0);
        if ((channelMask & kShaderChannelMaskColor) && vd.GetColorBegin().GetPointer())
            vd.GetColorBegin()[i] = ColorRGBA32(255, 255, 255, 255);
        if ((channelMask & kShaderChannelMaskTexCoord0) && vd.GetUVBegin(0).GetPointer())
            vd.GetUVBegin(0)[i] = Vector2f(0, 0);
        if ((channelMask & kShaderChannelMaskTangent) && vd.GetTangentBegin().GetPointer())
            vd.GetTangentBegin()[i] = Vector4f(0, 0, 0, 0);
        // The second set copies the first where there is one. It comes last, so a first set filled
        // in the same pass is already written.
        if ((channelMask & kShaderChannelMaskTexCoord1) && vd.GetUVBegin(1).GetPointer())
            vd.GetUVBegin(1)[i] = vd.GetUVBegin(0).GetPointer() ? vd.GetUVBegin(0)[i] : Vector2f(0, 0);
    }
}

// ---- Editing

void Mesh::SetVertices(const Vector3f* positions, int count)
{
    // Under stream compression the channels may hold half floats or bytes, which cannot be written
    // as full vectors, so the call leaves the mesh as it is.
    if (m_StreamCompression != 0)
        return;
    WaitOnDeviceFence();
    if (count < 0)
        count = 0;
    if (count >= kMaxVertices)
    {
        ErrorString(kTooLarge);
        return;
    }
    const uint32_t oldCount = GetVertexCount();
    // Shrinking must not strand an index. With a triangle 0, 1, 5 a count of 5 is refused and a
    // count of 6 passes; a refusal leaves the old vertices in place.
    if (uint32_t(count) < oldCount)
    {
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
        for (size_t i = 0; i < m_IndexBuffer.size() / 2; ++i)
            if (indices[i] >= uint32_t(count))
            {
                ErrorString(kTooSmall);
                return;
            }
    }
    const bool countChanged = uint32_t(count) != oldCount;
    if (countChanged || !m_VertexData.HasChannel(kShaderChannelVertex))
    {
        ApplyVertexLayout(uint32_t(count), GetAvailableChannels() | kShaderChannelMaskVertex);
        const uint32_t others = GetAvailableChannels() & ~uint32_t(kShaderChannelMaskVertex);
        // The caller supplies positions only, so the added vertices get defaults in the other
        // channels: growing from 4 to 6 fills entries 4 and 5.
        if (oldCount != 0 && uint32_t(count) > oldCount && others != 0)
            InitChannelDefaults(oldCount, uint32_t(count) - oldCount, others);
    }
    StrideIterator<Vector3f> p = m_VertexData.GetVertexBegin();
    for (int i = 0; i < count && p.GetPointer(); ++i)
        p[i] = positions[i];
    SetChannelsDirty(kShaderChannelMaskVertex, false);
    // Moving vertices without changing their number leaves the boxes as they were; the caller then
    // has to call RecalculateBounds.
    if (countChanged)
    {
        RecalculateBoundsInternal();
        NotifyObjectUsers(kOnDidModifyMeshBounds);
        SendChangedMessage(1);
    }
}

// Common gate of the setters for channels other than position. True means that the channel exists
// with exactly count entries and may be written. Null data or a count of 0 removes the channel and
// returns false, as does a count other than the vertex count, which is reported.
bool Mesh::PrepareChannelSetter(int channel, const void* data, int count, const char* name)
{
    if (m_StreamCompression != 0)
        return false;
    WaitOnDeviceFence();
    const uint32_t bit = 1u << channel;
    if (data == nullptr || count <= 0)
    {
        ApplyVertexLayout(GetVertexCount(), GetAvailableChannels() & ~bit);
        return false;
    }
    if (uint32_t(count) != GetVertexCount())
    {
        ErrorString(std::string("Mesh.") + name +
                    " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        return false;
    }
    // Adding a channel can move the vertex data, so setters fetch their iterators only after this
    // call.
    if (!(GetAvailableChannels() & bit))
        ApplyVertexLayout(GetVertexCount(), GetAvailableChannels() | bit);
    return m_VertexData.HasChannel(channel);
}

void Mesh::SetNormals(const Vector3f* normals, int count)
{
    if (!PrepareChannelSetter(kShaderChannelNormal, normals, count, "normals"))
        return;
    StrideIterator<Vector3f> it = m_VertexData.GetNormalBegin();
    for (int i = 0; i < count; ++i)
        it[i] = normals[i];
    // Set directly and not through SetChannelsDirty, as normals affect neither the physics data
    // nor the bone boxes.
    m_VerticesDirty = true;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetTangents(const Vector4f* tangents, int count)
{
    if (!PrepareChannelSetter(kShaderChannelTangent, tangents, count, "tangents"))
        return;
    StrideIterator<Vector4f> it = m_VertexData.GetTangentBegin();
    for (int i = 0; i < count; ++i)
        it[i] = tangents[i];
    m_VerticesDirty = true;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetUV(int set, const Vector2f* uvs, int count)
{
    if (set < 0 || set > 1)
        return;
    // Relies on the two texture coordinate channels having consecutive numbers.
    const int channel = kShaderChannelTexCoord0 + set;
    if (!PrepareChannelSetter(channel, uvs, count, set == 0 ? "uv" : "uv2"))
        return;
    StrideIterator<Vector2f> it = m_VertexData.GetUVBegin(set);
    for (int i = 0; i < count; ++i)
        it[i] = uvs[i];
    SetChannelsDirty(1u << channel, false);
}

void Mesh::SetColors32(const ColorRGBA32* colors, int count)
{
    if (!PrepareChannelSetter(kShaderChannelColor, colors, count, "colors"))
        return;
    m_ColorsInDeviceOrder = g_GraphicsCaps.swapsVertexColorChannels;
    StrideIterator<ColorRGBA32> it = m_VertexData.GetColorBegin();
    for (int i = 0; i < count; ++i)
        it[i] = colors[i];
    m_VerticesDirty = true;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::SetColors(const ColorRGBAf* colors, int count)
{
    if (!PrepareChannelSetter(kShaderChannelColor, colors, count, "colors"))
        return;
    // Rounds to the nearest byte: 0.5 becomes 128 and 1 becomes 255. A value that is no number
    // fails the first comparison and becomes 0.
    auto toByte = [](float v) {
        v = v > 0 ? (v < 1 ? v : 1) : 0;
        return uint8_t(v * 255.0f + 0.5f);
    };
    m_ColorsInDeviceOrder = g_GraphicsCaps.swapsVertexColorChannels;
    StrideIterator<ColorRGBA32> it = m_VertexData.GetColorBegin();
    for (int i = 0; i < count; ++i)
        it[i] = ColorRGBA32(toByte(colors[i].r), toByte(colors[i].g), toByte(colors[i].b), toByte(colors[i].a));
    m_VerticesDirty = true;
    NotifyObjectUsers(kOnDidModifyMesh);
}

void Mesh::GetColors32(std::vector<ColorRGBA32>& out) const
{
    out.clear();
    StrideIterator<ColorRGBA32> it = m_VertexData.GetColorBegin();
    if (!it.GetPointer())
        return;
    for (uint32_t i = 0; i < GetVertexCount(); ++i)
        out.push_back(it[i]);
}

// Dividing by 255 gives floats that SetColors rounds back to the same bytes. Without a colour
// channel the list comes back empty.
void Mesh::GetColors(std::vector<ColorRGBAf>& out) const
{
    out.clear();
    StrideIterator<ColorRGBA32> it = m_VertexData.GetColorBegin();
    if (!it.GetPointer())
        return;
    for (uint32_t i = 0; i < GetVertexCount(); ++i)
        out.push_back(ColorRGBAf(it[i].r / 255.0f, it[i].g / 255.0f, it[i].b / 255.0f, it[i].a / 255.0f));
}

void Mesh::ExtractPositions(std::vector<Vector3f>& out) const
{
    out.clear();
    StrideIterator<Vector3f> it = m_VertexData.GetVertexBegin();
    if (!it.GetPointer())
        return;
    for (uint32_t i = 0; i < GetVertexCount(); ++i)
        out.push_back(it[i]);
}

// All checks come before the first change, so a refused call leaves indices and submeshes as they
// were. A negative count is taken as 0 and empties the submesh. Flags say whether indices are 16
// or 32 bits wide, whether only room is made, and whether ranges and boxes are computed.
bool Mesh::SetTriangles(const void* indices, int count, int submesh, int topology, int flags)
{
    WaitOnDeviceFence();
    if (count < 0)
        count = 0;
    if (indices == nullptr && count > 0 && !(flags & kReserveOnly))
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (submesh < 0 || submesh >= GetSubMeshCount())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    // Only triangle lists must come out even; for quads the readers ignore an incomplete last one.
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    // With kReserveOnly there are no indices to check yet, so whoever writes them later must keep
    // them below the vertex count.
    if (!(flags & kReserveOnly))
    {
        const uint32_t n = GetVertexCount();
        for (int i = 0; i < count; ++i)
        {
            const uint32_t index = (flags & k16BitIndices) ? static_cast<const uint16_t*>(indices)[i]
                                                           : static_cast<const uint32_t*>(indices)[i];
            // Also makes the later narrowing to 16 bits lossless, provided the vertex count itself
            // fits in 16 bits.
            if (index >= n)
            {
                ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
                return false;
            }
        }
    }
    SetIndexData(submesh, count, indices, topology, flags);
    // Skips the pass over the indices and takes the widest answer instead, all vertices and the
    // whole mesh's box. Bounds listeners are not told in this case.
    if (flags & kDontComputeSubMeshInfo)
    {
        SubMesh& sm = m_SubMeshes[submesh];
        sm.firstVertex = 0;
        sm.vertexCount = GetVertexCount();
        sm.localAABB = m_LocalAABB;
    }
    else
    {
        GetSubMeshVertexRange(submesh);
        RecalculateSubMeshBounds(submesh);
        NotifyObjectUsers(kOnDidModifyMeshBounds);
        SendChangedMessage(1);
    }
    if (flags & kFromScript)
        m_PhysicsCache.MarkDirty();
    SetChannelsDirty(0, true);
    return true;
}

void Mesh::AppendSubMeshTriangles(std::vector<int>& out, int submesh, const char* outOfBoundsMessage) const
{
    if (submesh < 0 || submesh >= GetSubMeshCount())
    {
        ErrorString(outOfBoundsMessage);
        return;
    }
    const SubMesh& sm = m_SubMeshes[submesh];
    const uint16_t* idx = GetSubMeshIndexData(submesh);
    // The range must fit the buffer as a whole, or nothing is added.
    if (!idx || size_t(sm.firstByte) + 2 * size_t(sm.indexCount) > m_IndexBuffer.size())
        return;
    const uint32_t count = sm.indexCount;
    switch (sm.topology)
    {
    case kPrimitiveTriangles:
        out.insert(out.end(), idx, idx + count);
        break;
    case kPrimitiveQuads:
        // A quad 0, 1, 2, 3 becomes the triangles 0, 1, 2 and 0, 2, 3. One to three left-over
        // indices are dropped.
        for (uint32_t q = 0; q + 4 <= count; q += 4)
        {
            const int t[6] = {idx[q], idx[q + 1], idx[q + 2], idx[q], idx[q + 2], idx[q + 3]};
            out.insert(out.end(), t, t + 6);
        }
        break;
    case kPrimitiveTriangleStripDeprecated:
        for (uint32_t i = 0; i + 2 < count; ++i)
        {
            int a = idx[i], b = idx[i + 1], c = idx[i + 2];
            // Repeated corners are the joints that connect strips and have no area. The counter
            // still moves on past them, so the winding of later triangles stays right.
            if (a == b || a == c || b == c)
                continue;
            // Every second triangle of a strip runs the other way round, so two corners are
            // swapped: the strip 0, 1, 2, 3 gives 0, 1, 2 and then 2, 1, 3.
            if (i & 1)
                std::swap(a, b);
            out.push_back(a);
            out.push_back(b);
            out.push_back(c);
        }
        break;
    default:
        // Lines and points are reported and add nothing, while triangles already in the list stay.
        // GetTriangles therefore still returns the other submeshes of a mixed mesh.
        ErrorString("Failed getting triangles. Submesh topology is lines or points.");
        break;
    }
}

void Mesh::GetSubMeshTriangles(std::vector<int>& out, int submesh) const
{
    out.clear();
    AppendSubMeshTriangles(out, submesh, "Failed getting triangles. Submesh index is out of bounds.");
}

void Mesh::GetTriangles(std::vector<int>& out) const
{
    out.clear();
    for (int i = 0; i < GetSubMeshCount(); ++i)
        AppendSubMeshTriangles(out, i, "Failed getting triangles. Submesh index is out of bounds.");
}

// Returns the indices as stored, for any topology, with no splitting or reordering. This is the
// way to read lines and points.
void Mesh::GetIndices(std::vector<int>& out, int submesh) const
{
    out.clear();
    if (submesh < 0 || submesh >= GetSubMeshCount())
    {
        ErrorString("Failed getting indices. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& sm = m_SubMeshes[submesh];
    const uint16_t* idx = GetSubMeshIndexData(submesh);
    if (!idx || size_t(sm.firstByte) + 2 * size_t(sm.indexCount) > m_IndexBuffer.size())
        return;
    out.assign(idx, idx + sm.indexCount);
}

// Empties vertices, indices, shapes and skin and leaves one empty submesh. Bind poses and the mesh
// box are not touched; ResetToDefaults sets the box itself.
void Mesh::Clear(bool keepVertexLayout)
{
    WaitOnDeviceFence();
    // Noted before the data goes, so that the channels which existed can be marked dirty at the
    // end.
    const uint32_t formerChannels = GetAvailableChannels();
    ResetSubMeshes();
    m_Shapes.Clear();
    m_IndexBuffer.clear();
    if (GetVertexCount() != 0)
    {
        // Keeping the layout leaves a mesh of no vertices that still has its channels, so the next
        // SetVertices brings them back. Otherwise the swap hands the old block to a local, which
        // frees it.
        if (keepVertexLayout)
            m_VertexData.Resize(0, formerChannels, m_VertexData.GetStreamsLayout(), m_VertexData.GetChannelsLayout());
        else
        {
            VertexData empty;
            m_VertexData.Swap(empty);
        }
    }
    m_Skin.clear();
    m_ColorsInDeviceOrder = false;
    DropSkinningCaches();
    SetChannelsDirty(formerChannels, true);
}

// Sums the face normals at each vertex and scales the sums to length 1. Vertices that share a
// position but not an index are not blended, so such seams stay hard.
void Mesh::RecalculateNormals()
{
    if (m_StreamCompression != 0)
        return;
    WaitOnDeviceFence();
    const uint32_t n = GetVertexCount();
    if (n != 0 && m_VertexData.HasChannel(kShaderChannelVertex))
    {
        if (!m_VertexData.HasChannel(kShaderChannelNormal))
            ApplyVertexLayout(n, GetAvailableChannels() | kShaderChannelMaskNormal);
        std::vector<int> triangles;
        GetTriangles(triangles);
        // Taken after the layout call, which may have moved the vertex data to make room for
        // normals.
        StrideIterator<Vector3f> p = m_VertexData.GetVertexBegin();
        StrideIterator<Vector3f> nrm = m_VertexData.GetNormalBegin();
        for (uint32_t i = 0; i < n; ++i)
            nrm[i] = Vector3f(0, 0, 0);
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
            if (uint32_t(a) >= n || uint32_t(b) >= n || uint32_t(c) >= n)
                continue;
            // Left unscaled on purpose of the sum: the cross product is twice as long as the
            // triangle's area, so large faces weigh more than small ones.
            const Vector3f face = Cross(p[b] - p[a], p[c] - p[a]);
            nrm[a] = nrm[a] + face;
            nrm[b] = nrm[b] + face;
            nrm[c] = nrm[c] + face;
        }
        for (uint32_t i = 0; i < n; ++i)
        {
            const float len = Magnitude(nrm[i]);
            // A vertex in no triangle, or only in triangles without area, keeps a zero normal
            // instead of dividing by zero.
            if (len > 0)
                nrm[i] = nrm[i] / len;
        }
    }
    m_VerticesDirty = true;
    NotifyObjectUsers(kOnDidModifyMesh);
}

bool Mesh::SetBoneWeights(const BoneInfluence* records, int count)
{
    WaitOnDeviceFence();
    // GetBoneWeights compares only sizes, so without this a new skin of the same length would be
    // served from the old tables.
    DropSkinningCaches();
    if (count != 0 && uint32_t(count) != GetVertexCount())
    {
        ErrorString("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
        return false;
    }
    if (count == 0)
        m_Skin.clear();
    else
    {
        m_Skin.assign(records, records + count);
        NotifyObjectUsers(kOnDidModifyMesh);
    }
    // Gaining or losing a skin switches between split and single streams, so the layout is applied
    // after m_Skin has changed.
    ApplyVertexLayout(GetVertexCount(), GetAvailableChannels());
    SwizzleColorsIfNeeded();
    return true;
}

// Copies the matrices; a negative count is taken as 0 and clears them.
void Mesh::SetBindposes(const Matrix4x4f* matrices, int count)
{
    m_BindPose.assign(matrices, matrices + std::max(count, 0));
}

// Replaces indices and submeshes without comparing them to this mesh's vertices, so it must have
// at least as many as the source's indices refer to. It marks nothing dirty and sends no message.
void Mesh::CopyIndicesAndSubMeshes(const Mesh& source)
{
    WaitOnDeviceFence();
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_ColorsInDeviceOrder = source.m_ColorsInDeviceOrder;
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    WaitOnDeviceFence();
    const uint32_t n = source.GetVertexCount();
    // Comes before the layout call, which splits the streams only if it finds a skin or blend
    // shapes.
    m_Skin = source.m_Skin;
    ApplyVertexLayout(n, source.GetAvailableChannels());
    // Colours and texture coordinates do not depend on the matrix and are copied as they are.
    m_VertexData.CopyChannelsFrom(int(n),
                                  source.GetAvailableChannels() &
                                      (kShaderChannelMaskColor | kShaderChannelMaskTexCoord0 | kShaderChannelMaskTexCoord1),
                                  source.m_VertexData);
    Matrix3x3f normalMatrix;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            normalMatrix.Get(r, c) = matrix.Get(r, c);
    // Normals need the inverse transpose to stay at right angles to a surface under uneven scale.
    // Scaling x by 2 turns the normal direction (1, 1, 0) into (0.5, 1, 0), still perpendicular to
    // the surface direction (1, -1, 0), which becomes (2, -1, 0).
    normalMatrix.InvertTranspose();
    auto transformDirection = [&](const Vector3f& v) {
        const Vector3f t = normalMatrix.MultiplyVector3(v);
        const float len = Magnitude(t);
        // A direction that nearly vanishes becomes zero rather than a magnified rounding error.
        return len > 1e-5f ? t / len : Vector3f(0, 0, 0);
    };
    const VertexData& src = source.m_VertexData;
    for (uint32_t i = 0; i < n; ++i)
    {
        if (src.GetVertexBegin().GetPointer() && m_VertexData.GetVertexBegin().GetPointer())
            m_VertexData.GetVertexBegin()[i] = matrix.MultiplyPoint3(src.GetVertexBegin()[i]);
        if (src.GetNormalBegin().GetPointer() && m_VertexData.GetNormalBegin().GetPointer())
            m_VertexData.GetNormalBegin()[i] = transformDirection(src.GetNormalBegin()[i]);
        if (src.GetTangentBegin().GetPointer() && m_VertexData.GetTangentBegin().GetPointer())
        {
            const Vector4f t = src.GetTangentBegin()[i];
            const Vector3f d = transformDirection(Vector3f(t.x, t.y, t.z));
            // The fourth component is not part of the direction and is carried over unchanged.
            m_VertexData.GetTangentBegin()[i] = Vector4f(d.x, d.y, d.z, t.w);
        }
    }
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_LocalAABB = source.m_LocalAABB;
    m_ColorsInDeviceOrder = source.m_ColorsInDeviceOrder;
    SetChannelsDirty(GetAvailableChannels(), true);
    DropSkinningCaches();
}

// ---- Skin

void Mesh::DropSkinningCaches()
{
    // Needed after any change to the skin's contents: the tables notice only a different size, and
    // the bone index range only its -1 mark.
    m_CachedBonesAABB.clear();
    m_CachedSkin2.clear();
    m_CachedSkin1.clear();
    m_MaxBoneIndex = -1;
}

// The element type depends on the argument: four weights and indices per vertex, two of each, or a
// bare bone index. Other numbers and an unskinned mesh give null. The memory belongs to the mesh
// and holds only until the skin changes or the tables are dropped.
const void* Mesh::GetBoneWeights(int bonesPerVertex)
{
    if (m_Skin.empty())
        return nullptr;
    if (bonesPerVertex == 4)
        return m_Skin.data();
    if (bonesPerVertex == 2)
    {
        if (m_CachedSkin2.size() != m_Skin.size())
        {
            m_CachedSkin2.resize(m_Skin.size());
            for (size_t i = 0; i < m_Skin.size(); ++i)
            {
                const BoneInfluence& b = m_Skin[i];
                // The two kept weights are scaled to sum to 1 again: 0.5 and 0.3 become 0.625 and
                // 0.375.
                const float s = b.weight[0] + b.weight[1];
                BoneInfluence2& out = m_CachedSkin2[i];
                // A vertex whose first two weights sum to 0 would divide by zero: it follows its first bone.
                if (s > 0 && std::isfinite(s))
                {
                    out.weight[0] = b.weight[0] / s;
                    out.weight[1] = b.weight[1] / s;
                }
                else
                {
                    out.weight[0] = 1;
                    out.weight[1] = 0;
                }
                out.boneIndex[0] = b.boneIndex[0];
                out.boneIndex[1] = b.boneIndex[1];
            }
        }
        return m_CachedSkin2.data();
    }
    if (bonesPerVertex == 1)
    {
        if (m_CachedSkin1.size() != m_Skin.size())
        {
            m_CachedSkin1.resize(m_Skin.size());
            for (size_t i = 0; i < m_Skin.size(); ++i)
                m_CachedSkin1[i] = m_Skin[i].boneIndex[0];
        }
        return m_CachedSkin1.data();
    }
    return nullptr;
}

// Finds both ends of the range in one pass and keeps them until the skin changes. All four slots
// count, even those of weight 0. The search starts at 0, so an empty skin gives 0 for both and the
// minimum is never positive.
int Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex < 0)
    {
        int maximum = 0, minimum = 0;
        for (const BoneInfluence& b : m_Skin)
            for (int k = 0; k < 4; ++k)
            {
                maximum = std::max(maximum, b.boneIndex[k]);
                minimum = std::min(minimum, b.boneIndex[k]);
            }
        m_MaxBoneIndex = maximum;
        m_MinBoneIndex = minimum;
    }
    return m_MaxBoneIndex;
}

int Mesh::GetMinBoneIndex()
{
    // Called for its side effect of filling m_MinBoneIndex.
    GetMaxBoneIndex();
    return m_MinBoneIndex;
}

// Gives one box per bind pose, in that bone's own space, around the vertices the bone influences.
// A bone without vertices keeps an empty box, so callers must expect those.
const std::vector<MinMaxAABB>& Mesh::GetCachedBonesBounds()
{
    if (m_CachedBonesAABB.size() == m_BindPose.size())
        return m_CachedBonesAABB;
    m_CachedBonesAABB.assign(m_BindPose.size(), MinMaxAABB());
    const uint32_t n = std::min<uint32_t>(GetVertexCount(), uint32_t(m_Skin.size()));
    StrideIterator<Vector3f> p = m_VertexData.GetVertexBegin();
    if (!p.GetPointer())
        return m_CachedBonesAABB;
    std::vector<MinMaxAABB> vertexBoxes;
    // With blend shapes each vertex gets a small box of its own, which also covers where each
    // single shape entry moves it.
    if (!m_Shapes.vertices.empty())
    {
        vertexBoxes.resize(n);
        for (uint32_t i = 0; i < n; ++i)
            vertexBoxes[i] = MinMaxAABB(p[i], p[i]);
        for (const BlendShapeVertex& v : m_Shapes.vertices)
            if (v.index < n)
                vertexBoxes[v.index].Encapsulate(p[v.index] + v.vertex);
    }
    for (uint32_t i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
        {
            const BoneInfluence& b = m_Skin[i];
            // Written as a negated comparison so that a weight that is no number is skipped as
            // well. Bone indices outside the bind poses are skipped before they are used.
            if (!(b.weight[k] > 0) || b.boneIndex[k] < 0 || size_t(b.boneIndex[k]) >= m_BindPose.size())
                continue;
            const Matrix4x4f& pose = m_BindPose[b.boneIndex[k]];
            MinMaxAABB& box = m_CachedBonesAABB[b.boneIndex[k]];
            if (vertexBoxes.empty())
                box.Encapsulate(pose.MultiplyPoint3(p[i]));
            else
            {
                box.Encapsulate(pose.MultiplyPoint3(vertexBoxes[i].m_Min));
                box.Encapsulate(pose.MultiplyPoint3(vertexBoxes[i].m_Max));
            }
        }
    return m_CachedBonesAABB;
}

// ---- Checks of read data

void Mesh::ValidateReadData()
{
    // Later code uses the arrays without checking them again, so each is tested here against the
    // vertex count and dropped whole if it does not fit. The rest of the mesh is kept.
    const uint32_t n = GetVertexCount();
    const size_t indexCount = m_IndexBuffer.size() / 2;
    // Indices take two bytes each, so an odd last byte belongs to none and is cut off.
    if (m_IndexBuffer.size() % 2 != 0)
        m_IndexBuffer.resize(indexCount * 2);
    bool indicesBad = false;
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
    for (size_t i = 0; i < indexCount && !indicesBad; ++i)
        indicesBad = indices[i] >= n;
    for (const SubMesh& sm : m_SubMeshes)
        // An odd first byte would read 16-bit indices off their boundary.
        if (uint64_t(sm.firstByte) + 2 * uint64_t(sm.indexCount) > m_IndexBuffer.size() || sm.firstByte % 2 != 0)
            indicesBad = true;
    // Each line names the mesh and its file, which are at hand while it is read.
    const std::string subject = FormatString("Mesh '%s'%s", GetName(), InStoredFilePhrase(GetInstanceID()).c_str());
    if (const char* fault = m_VertexData.TakeReadFault())
        ErrorStringObject(FormatString("%s (mesh '%s'%s); the vertices are dropped.", fault, GetName(), InStoredFilePhrase(GetInstanceID()).c_str()),
                          GetInstanceID());
    if (indicesBad)
    {
        ErrorStringObject(FormatString("%s has indices that reference vertices or bytes it does not have (%zu indices of %u vertices, "
                                       "%zu submeshes); the indices are dropped.",
                                       subject.c_str(), indexCount, n, m_SubMeshes.size()),
                          GetInstanceID());
        m_IndexBuffer.clear();
        // The submeshes are emptied but not removed, so their number stays what it was.
        for (SubMesh& sm : m_SubMeshes)
            sm = SubMesh();
    }
    // The draw hands a submesh's vertex range to the device as it stands.
    for (size_t i = 0; i < m_SubMeshes.size(); ++i)
    {
        SubMesh& sm = m_SubMeshes[i];
        // Added in 64 bits so that large stored values cannot wrap around and pass. With 12
        // vertices, a submesh of 5 vertices from 10 ends at 15 and is emptied.
        if (sm.vertexCount == 0 || uint64_t(sm.firstVertex) + sm.vertexCount <= n)
            continue;
        ErrorStringObject(FormatString("%s has submesh %zu of vertices %u to %llu, past its %u vertices; the submesh draws nothing.",
                                       subject.c_str(), i, sm.firstVertex, (unsigned long long)(uint64_t(sm.firstVertex) + sm.vertexCount), n),
                          GetInstanceID());
        sm = SubMesh();
    }
    if (!m_Skin.empty() && m_Skin.size() != n)
    {
        ErrorStringObject(FormatString("%s has a skin of %zu vertices, where it has %u; the skin is dropped.", subject.c_str(), m_Skin.size(), n),
                          GetInstanceID());
        m_Skin.clear();
    }
    if (!m_Shapes.IsValid(n))
    {
        ErrorStringObject(FormatString("%s has blend shapes that reference data it does not have; the blend shapes are dropped.", subject.c_str()),
                          GetInstanceID());
        m_Shapes.Clear();
    }
    // The arrays were replaced underneath the derived tables, and the device has not seen the new
    // data yet.
    DropSkinningCaches();
    m_VerticesDirty = true;
    m_IndicesDirty = true;
}

// ---- Blend shapes

const char* BlendShapeData::GetChannelName(int index) const
{
    // Never returns null, so FindChannelIndex can compare names without a check of its own.
    if (index < 0 || index >= GetChannelCount())
        return "";
    const char* name = channels[index].name.c_str();
    return name ? name : "";
}

// Returns the first match, so of two channels with one name only the earlier can be found this
// way; -1 means none.
int BlendShapeData::FindChannelIndex(const char* name) const
{
    for (int i = 0; i < GetChannelCount(); ++i)
        if (std::strcmp(GetChannelName(i), name) == 0)
            return i;
    return -1;
}

int BlendShapeData::FindChannelIndexByHash(uint32_t hash) const
{
    for (int i = 0; i < GetChannelCount(); ++i)
        if (channels[i].nameHash == hash)
            return i;
    return -1;
}

// Follows the references down: a channel names a run of shapes, a shape a run of vertex entries,
// and an entry a mesh vertex. Full weights run parallel to the shapes, so a channel with
// frameIndex 2 and frameCount 3 needs at least five of both. The sums are done in 64 bits and
// cannot wrap.
bool BlendShapeData::IsValid(uint32_t meshVertexCount) const
{
    for (const BlendShapeVertex& v : vertices)
        if (v.index >= meshVertexCount)
            return false;
    for (const MeshBlendShape& s : shapes)
        if (uint64_t(s.firstVertex) + s.vertexCount > vertices.size())
            return false;
    for (const MeshBlendShapeChannel& c : channels)
        if (c.frameIndex < 0 || c.frameCount < 0 || uint64_t(c.frameIndex) + uint64_t(c.frameCount) > shapes.size() ||
            uint64_t(c.frameIndex) + uint64_t(c.frameCount) > fullWeights.size())
            return false;
    return true;
}

// ---- Reading with a resource image

namespace
{
// The element count and image bytes of one array, its image made active again for it; null
// (count 0) when the count or offset is negative or the range lies outside the image, which the
// reader reports.
const uint8_t* ResourceImageArray(CacheBlockReader& reader, ResourceImage* image, size_t elementSize, uint32_t& count)
{
    reader.RestoreActiveResourceImage(image);
    return reader.ReadResourceImageArray(elementSize, count);
}

// The same for records of varied lengths, whose range runs to the image's end.
const uint8_t* ResourceImageRecords(CacheBlockReader& reader, ResourceImage* image, uint32_t& count)
{
    reader.RestoreActiveResourceImage(image);
    return reader.ReadResourceImageArrayToEnd(count);
}

// Copies the bytes because a word in the image may lie off its natural boundary.
template <class T>
T ReadWord(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}
} // namespace

// Leaves the reader without an active image, so that the fields read next come from the plain
// stream. The caller keeps the result and passes it back for each array that lies in the image.
ResourceImage* Mesh::TakeResourceImage(CacheBlockReader& reader)
{
    ResourceImage* image = reader.GetActiveResourceImage();
    reader.RestoreActiveResourceImage(nullptr);
    return image;
}

// Reads past the count and offset words, so that the stream stands at the next field.
void Mesh::SkipResourceImageArray(CacheBlockReader& reader, ResourceImage* image)
{
    int32_t count = 0, offset = 0;
    reader.ReadInt32(count);
    reader.ReadInt32(offset);
}

// Reads four arrays in their stored order: vertex entries, shapes, channels, full weights. Each
// takes its own words from the stream, so none may be left out or moved. References between the
// arrays are not checked here; BlendShapeData::IsValid does that.
void Mesh::ReadResourceImageShapes(CacheBlockReader& reader, ResourceImage* image, BlendShapeData& shapes)
{
    shapes.Clear();
    uint32_t count = 0;
    // Three vectors and an index: 40 bytes.
    if (const uint8_t* p = ResourceImageArray(reader, image, 40, count))
        for (uint32_t i = 0; i < count; ++i, p += 40)
        {
            BlendShapeVertex v;
            float f[9];
            std::memcpy(f, p, sizeof(f));
            v.vertex = Vector3f(f[0], f[1], f[2]);
            v.normal = Vector3f(f[3], f[4], f[5]);
            v.tangent = Vector3f(f[6], f[7], f[8]);
            v.index = ReadWord<uint32_t>(p + 36);
            shapes.vertices.push_back(v);
        }
    // First vertex, vertex count, two flag bytes, two bytes of alignment.
    if (const uint8_t* p = ResourceImageArray(reader, image, 12, count))
        for (uint32_t i = 0; i < count; ++i, p += 12)
        {
            MeshBlendShape s;
            s.firstVertex = ReadWord<uint32_t>(p);
            s.vertexCount = ReadWord<uint32_t>(p + 4);
            s.hasNormals = p[8] != 0;
            s.hasTangents = p[9] != 0;
            shapes.shapes.push_back(s);
        }
    // Channels hold their names, so their records are as long as the names make them: each is read
    // against the bytes left in the image.
    const uint8_t* p = ResourceImageRecords(reader, image, count);
    if (p && count != 0)
    {
        const uint8_t* end = image->GetData() + image->GetSize();
        for (uint32_t i = 0; i < count; ++i)
        {
            if (end - p < 4)
                break;
            const int32_t length = ReadWord<int32_t>(p);
            // Names are padded to a multiple of four: a length of 5 takes 8 bytes, and the whole
            // record 4 + 8 + 12 = 24.
            const size_t padded = length < 0 ? 0 : (size_t(length) + 3) & ~size_t(3);
            if (length < 0 || size_t(end - p) < 4 + padded + 12)
                break;
            MeshBlendShapeChannel channel;
            // Built with its length, since the stored name need not end in a zero byte.
            const std::string name(reinterpret_cast<const char*>(p + 4), size_t(length));
            channel.name.Assign(name.c_str(), kMemString);
            p += 4 + padded;
            channel.nameHash = ReadWord<uint32_t>(p);
            channel.frameIndex = ReadWord<int32_t>(p + 4);
            channel.frameCount = ReadWord<int32_t>(p + 8);
            p += 12;
            shapes.channels.push_back(channel);
        }
        // An early stop means a record did not fit. Half a channel list is no use, so all shapes
        // read so far go with it.
        if (shapes.channels.size() != count)
        {
            ErrorStringObject(FormatString("Mesh blend-shape channels run past the end of the resource image (mesh '%s'%s); the blend "
                                           "shapes are dropped.",
                                           GetName(), InStoredFilePhrase(GetInstanceID()).c_str()),
                              GetInstanceID());
            shapes.Clear();
        }
    }
    // Read even if the shapes were just dropped, since this array's words must still be taken from
    // the stream.
    if (const uint8_t* w = ResourceImageArray(reader, image, 4, count))
        for (uint32_t i = 0; i < count; ++i)
            shapes.fullWeights.push_back(ReadWord<float>(w + 4 * i));
}

// Each matrix is 16 floats, copied in the order in which the matrix holds them in memory.
void Mesh::ReadResourceImageBindPoses(CacheBlockReader& reader, ResourceImage* image, std::vector<Matrix4x4f>& out)
{
    out.clear();
    uint32_t count = 0;
    if (const uint8_t* p = ResourceImageArray(reader, image, 64, count))
        for (uint32_t i = 0; i < count; ++i)
        {
            Matrix4x4f m;
            std::memcpy(m.m_Data, p + 64 * size_t(i), 64);
            out.push_back(m);
        }
}

void Mesh::ReadResourceImageWords(CacheBlockReader& reader, ResourceImage* image, std::vector<uint32_t>& out)
{
    out.clear();
    uint32_t count = 0;
    if (const uint8_t* p = ResourceImageArray(reader, image, 4, count))
        for (uint32_t i = 0; i < count; ++i)
            out.push_back(ReadWord<uint32_t>(p + 4 * size_t(i)));
}

void Mesh::ReadResourceImageSkin(CacheBlockReader& reader, ResourceImage* image, std::vector<BoneInfluence>& out)
{
    out.clear();
    uint32_t count = 0;
    // Four weights, then four bone indices.
    if (const uint8_t* p = ResourceImageArray(reader, image, 32, count))
        for (uint32_t i = 0; i < count; ++i)
        {
            BoneInfluence b;
            std::memcpy(b.weight, p + 32 * size_t(i), 16);
            std::memcpy(b.boneIndex, p + 32 * size_t(i) + 16, 16);
            out.push_back(b);
        }
}

// Only stores the registration function under the class ID; RegisterCallbacks does its work when
// it is called later.
void InstallMeshRecord()
{
    SetEngineClassRegistrationRecord(Mesh::kClassID, &Mesh::RegisterCallbacks);
}
