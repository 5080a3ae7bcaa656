#pragma once
// The geometry asset: vertices, one buffer of 16-bit indices divided into submeshes in order,
// bounds, skin and blend shapes. Users (renderers, colliders) link themselves into its users list
// and are told about changes by message. Everything here runs on the main thread except
// AwakeAfterLoadThreaded, which touches only the physics cache.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/MessageIdentifier.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/MeshPhysicsCache.h"
#include "Runtime/Mesh/MeshTypes.h"
#include "Runtime/Mesh/VertexData.h"

class VBO;
struct CombineInstance;
class CacheBlockReader;
class ResourceImage;
struct VertexBufferData;
struct IndexBufferData;

namespace Varav
{
class Component;
}

// A user's node in a mesh's users list; the user owns it and links and unlinks it itself.
struct MeshUserNode
{
    MeshUserNode* prev = nullptr;
    MeshUserNode* next = nullptr;
    Varav::Component* component = nullptr;
    bool IsInList() const { return prev != nullptr; }
};

class Mesh : public NamedObject
{
    DECLARE_OBJECT_CLASS(Mesh, NamedObject, 43)
public:
    enum SetTrianglesFlags
    {
        k16BitIndices = 1,
        kFromScript = 4,
        kReserveOnly = 8,
        kDontComputeSubMeshInfo = 0x10
    };
    enum { kMaxVertices = 65536 };

    Mesh(MemoryLabel label, ObjectCreationMode mode);
    ~Mesh() override;

    static void RegisterCallbacks();
    // Other modules make meshes through these.
    static Mesh* Allocate(MemoryLabel label);
    static Mesh* ConstructInPlace(void* memory, MemoryLabel label);

    bool ReleaseMainThreadResources() override;
    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadThreaded() override;
    bool ShouldSkipReferenceTracing() const override { return true; }
    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Submeshes and indices.
    int GetSubMeshCount() const { return int(m_SubMeshes.size()); }
    const SubMesh& GetSubMesh(int index) const { return m_SubMeshes[index]; }
    const uint16_t* GetSubMeshIndexData(int index) const;
    int GetSubMeshVertexRange(int index);
    int GetTotalIndexCount() const { return int(m_IndexBuffer.size() / 2); }
    int GetPrimitiveCount() const;
    uint32_t GetAvailableChannels() const { return m_VertexData.GetChannelMask(); }
    bool GetTriangle(int n, uint32_t& a, uint32_t& b, uint32_t& c) const;
    void SetSubMeshCount(int count);
    void SetIndexData(int submesh, int count, const void* indices, int topology, int flags);
    const std::vector<uint8_t>& GetIndexBuffer() const { return m_IndexBuffer; }

    // Bounds and changes.
    const AABB& GetBounds() const { return m_LocalAABB; }
    void SetBounds(const AABB& box);
    void RecalculateBounds();
    void RecalculateBoundsInternal();
    void RecalculateSubMeshBounds(int index);
    void SetChannelsDirty(uint32_t channels, bool indicesChanged);
    void NotifyObjectUsers(const MessageIdentifier& message);
    void AddObjectUser(MeshUserNode& node);
    static void RemoveObjectUser(MeshUserNode& node);
    // Intermediate renderers: kind 1 the bounds changed, kind 0 the mesh goes away.
    typedef void (*ChangedCallback)(void* user, int kind);
    void SetChangedCallback(ChangedCallback callback, void* user);
    void SendChangedMessage(int kind);

    // Vertex layout.
    VertexStreamsLayout GetStreamsLayout() const;
    VertexChannelsLayout GetChannelsLayout() const;
    uint32_t ResizeVertices(uint32_t vertexCount, uint32_t channelMask, const VertexStreamsLayout& streams,
                            const VertexChannelsLayout& channels);
    uint32_t ApplyVertexLayout(uint32_t vertexCount, uint32_t channelMask);
    void InitChannelDefaults(uint32_t first, uint32_t count, uint32_t channelMask);
    VertexData& GetVertexData() { return m_VertexData; }
    const VertexData& GetVertexData() const { return m_VertexData; }
    uint32_t GetVertexCount() const { return m_VertexData.GetVertexCount(); }

    // Editing.
    void SetVertices(const Vector3f* positions, int count);
    void SetNormals(const Vector3f* normals, int count);
    void SetTangents(const Vector4f* tangents, int count);
    void SetUV(int set, const Vector2f* uvs, int count);
    void SetColors(const ColorRGBAf* colors, int count);
    void SetColors32(const ColorRGBA32* colors, int count);
    void GetColors(std::vector<ColorRGBAf>& out) const;
    void GetColors32(std::vector<ColorRGBA32>& out) const;
    void ExtractPositions(std::vector<Vector3f>& out) const;
    bool SetTriangles(const void* indices, int count, int submesh, int topology, int flags);
    bool SetTrianglesFromScript(const void* indices, int count, int submesh, int topology, int flags = 0)
    {
        return SetTriangles(indices, count, submesh, topology, flags | kFromScript);
    }
    void GetTriangles(std::vector<int>& out) const;
    void GetSubMeshTriangles(std::vector<int>& out, int submesh) const;
    void GetIndices(std::vector<int>& out, int submesh) const;
    void Clear(bool keepVertexLayout);
    void RecalculateNormals();
    bool SetBoneWeights(const BoneInfluence* records, int count);
    void SetBindposes(const Matrix4x4f* matrices, int count);
    void CopyTransformed(const Mesh& source, const Matrix4x4f& matrix);

    // Skin and blend shapes.
    const void* GetBoneWeights(int bonesPerVertex);
    int GetMaxBoneIndex();
    // The least bone index of the skin's influences, at most 0; below 0 on a damaged skin.
    int GetMinBoneIndex();
    const std::vector<MinMaxAABB>& GetCachedBonesBounds();
    const std::vector<BoneInfluence>& GetSkin() const { return m_Skin; }
    const std::vector<Matrix4x4f>& GetBindposes() const { return m_BindPose; }
    BlendShapeData& GetBlendShapeData() { return m_Shapes; }
    const BlendShapeData& GetBlendShapeData() const { return m_Shapes; }
    int FindBlendShapeIndex(const char* name) const { return m_Shapes.FindChannelIndex(name); }
    const std::vector<uint32_t>& GetBoneNameHashes() const { return m_BoneNameHashes; }
    std::vector<uint32_t>& GetBoneNameHashesForWriting() { return m_BoneNameHashes; }
    void DropSkinningCaches();
    // The source's index buffer, submeshes and colour order (a baked copy of a skinned mesh).
    void CopyIndicesAndSubMeshes(const Mesh& source);

    // Physics.
    MeshPhysicsCache& GetPhysicsCache() { return m_PhysicsCache; }
    void* GetCookedTriangleMesh() { return m_PhysicsCache.GetCookedTriangleMesh(*this); }
    void* GetCookedConvexMesh() { return m_PhysicsCache.GetCookedConvexMesh(*this); }

    // Device fence: an owner waits on it before changing data the device may still read.
    void WaitOnDeviceFence();
    void SetDeviceFence(uint32_t fence);

    // Device buffers, made and refilled lazily for the channels a renderer asks for. There is no
    // buffer while the mesh has no indices.
    VBO* GetVBOForChannels(uint32_t channels);
    void UpdateVBO(uint32_t channels);
    // Fills a buffer the caller owns (skinned renderers); false when the mesh has no indices.
    bool UploadToVBO(uint32_t channels, VBO& buffer);
    void FillVertexBufferData(uint32_t channels, VertexBufferData& out);
    void FillIndexBufferData(IndexBufferData& out) const;
    void AddDefaultColorsIfNeeded(uint32_t channels);
    void UploadMeshData(bool markNoLongerReadable);
    void MarkDynamic() { m_IsDynamic = true; }
    bool IsDynamic() const { return m_IsDynamic; }
    void SwizzleColorsIfNeeded();
    bool AreColorsInDeviceOrder() const { return m_ColorsInDeviceOrder; }
    // Handed to the buffer when it is made.
    void SetVBOFlag(uint8_t flag) { m_VBOFlag = flag; }
    VBO* GetSharedVBO() const { return m_VBO; }
    uint32_t GetChannelsInVBO() const { return m_ChannelsInVBO; }

    // The component a per-object instance was made for (0 for a shared mesh).
    int32_t GetInstanceOwnerID() const { return m_InstanceOwnerID; }
    void SetInstanceOwnerID(int32_t instanceID) { m_InstanceOwnerID = instanceID; }

    int GetInternalMeshID() const { return m_InternalMeshID; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    int GetMeshCompression() const { return m_MeshCompression; }
    void SetMeshCompression(int level) { m_MeshCompression = uint8_t(level); }
    int GetStreamCompression() const { return m_StreamCompression; }
    void SetStreamCompression(int compression) { m_StreamCompression = uint8_t(compression); }
    int GetMeshUsageFlags() const { return m_MeshUsageFlags; }
    void SetMeshUsageFlags(int flags) { m_MeshUsageFlags = flags; }
    bool GetVerticesDirty() const { return m_VerticesDirty; }
    bool GetIndicesDirty() const { return m_IndicesDirty; }

    // The bones' arrays as CompressedMesh::Decompress fills them.
    std::vector<BoneInfluence>& GetSkinForWriting() { return m_Skin; }
    std::vector<Matrix4x4f>& GetBindposesForWriting() { return m_BindPose; }
    std::vector<uint8_t>& GetIndexBufferForWriting() { return m_IndexBuffer; }
    // The path hash of the bone the skinned vertices are relative to; 0 for none.
    uint32_t GetRootBoneNameHash() const { return m_RootBoneNameHash; }
    void SetRootBoneNameHash(uint32_t hash) { m_RootBoneNameHash = hash; }

private:
    friend bool CombineMeshVertices(const CombineInstance*, int, const char*, Mesh&, bool);
    friend bool StaticBatchCombineIndices(const CombineInstance*, int, Mesh&);

    // The checks of data read from a file; bad parts are dropped with an error.
    void ValidateReadData();
    void ResetSubMeshes();
    MinMaxAABB ComputeBounds(const uint16_t* indices, int count) const;
    void AppendSubMeshTriangles(std::vector<int>& out, int submesh, const char* outOfBoundsMessage) const;
    bool PrepareChannelSetter(int channel, const void* data, int count, const char* name);

    std::vector<SubMesh> m_SubMeshes;
    BlendShapeData m_Shapes;
    std::vector<Matrix4x4f> m_BindPose;
    std::vector<uint32_t> m_BoneNameHashes;
    uint32_t m_RootBoneNameHash;
    uint8_t m_MeshCompression;
    uint8_t m_StreamCompression;
    bool m_IsReadable;
    bool m_KeepVertices;
    bool m_KeepIndices;
    std::vector<uint8_t> m_IndexBuffer;
    std::vector<BoneInfluence> m_Skin;
    VertexData m_VertexData;
    AABB m_LocalAABB;
    int32_t m_MeshUsageFlags;

    int m_InternalMeshID;
    MeshPhysicsCache m_PhysicsCache;
    MeshUserNode m_UsersHead;
    ChangedCallback m_ChangedCallback;
    void* m_ChangedUser;

    std::vector<MinMaxAABB> m_CachedBonesAABB;
    std::vector<BoneInfluence2> m_CachedSkin2;
    std::vector<int> m_CachedSkin1;
    int m_MaxBoneIndex;
    int m_MinBoneIndex;

    bool m_VerticesDirty;
    bool m_IndicesDirty;
    bool m_HasDeviceFence;
    uint32_t m_DeviceFence;

    VBO* m_VBO;
    uint32_t m_ChannelsInVBO;
    bool m_IsDynamic;
    uint8_t m_VBOFlag;
    bool m_ColorsInDeviceOrder;
    int32_t m_InstanceOwnerID;

    // Between the stored and the device's colour order, in place.
    void ConvertColorOrder();

    // Reading while the reader has a resource image active: each array is an element count and a
    // byte offset into the image. Bind poses, bone name hashes, skin and blend shapes are taken
    // from it; the submeshes and the index buffer keep what they held.
    static ResourceImage* TakeResourceImage(CacheBlockReader& reader);
    static void SkipResourceImageArray(CacheBlockReader& reader, ResourceImage* image);
    void ReadResourceImageShapes(CacheBlockReader& reader, ResourceImage* image, BlendShapeData& shapes);
    static void ReadResourceImageBindPoses(CacheBlockReader& reader, ResourceImage* image, std::vector<Matrix4x4f>& out);
    static void ReadResourceImageWords(CacheBlockReader& reader, ResourceImage* image, std::vector<uint32_t>& out);
    static void ReadResourceImageSkin(CacheBlockReader& reader, ResourceImage* image, std::vector<BoneInfluence>& out);
};

// The per-object copy a mesh filter hands out: made on first use from the shared mesh (or a new
// empty mesh) and returned unchanged afterwards.
Mesh* CreateMeshInstance(Mesh* sharedMesh, Varav::Component& filter);

template <class TransferFunction>
void Mesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(8);
    // Files always hold the stored colour order.
    const bool colorsInDeviceOrder = m_ColorsInDeviceOrder;
    if (colorsInDeviceOrder)
        ConvertColorOrder();
    m_ColorsInDeviceOrder = false;
    ResourceImage* image = nullptr;
    if constexpr (TransferFunction::IsReading())
        image = TakeResourceImage(transfer.GetCachedReader());
    if (image)
    {
        if constexpr (TransferFunction::IsReading())
        {
            CacheBlockReader& reader = transfer.GetCachedReader();
            SkipResourceImageArray(reader, image);
            ReadResourceImageShapes(reader, image, m_Shapes);
            ReadResourceImageBindPoses(reader, image, m_BindPose);
            ReadResourceImageWords(reader, image, m_BoneNameHashes);
        }
    }
    else
    {
        transfer.Transfer(m_SubMeshes, "m_SubMeshes");
        transfer.Transfer(m_Shapes, "m_Shapes");
        std::vector<StoredMatrix> bindPose;
        if constexpr (!TransferFunction::IsReading())
            for (const Matrix4x4f& m : m_BindPose)
                bindPose.push_back(StoredMatrix{m});
        transfer.Transfer(bindPose, "m_BindPose");
        if constexpr (TransferFunction::IsReading())
        {
            m_BindPose.clear();
            for (const StoredMatrix& m : bindPose)
                m_BindPose.push_back(m.m);
        }
        transfer.Transfer(m_BoneNameHashes, "m_BoneNameHashes");
    }
    transfer.Transfer(m_RootBoneNameHash, "m_RootBoneNameHash");
    transfer.Transfer(m_MeshCompression, "m_MeshCompression");
    transfer.Transfer(m_StreamCompression, "m_StreamCompression");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_KeepVertices, "m_KeepVertices");
    transfer.Transfer(m_KeepIndices, "m_KeepIndices");
    transfer.Align();

    const bool compressed = m_MeshCompression != 0 && !(transfer.GetFlags() & 0x4000);
    std::vector<uint8_t> indexBuffer;
    std::vector<StoredBoneInfluence> skin;
    VertexData emptyVertices;
    CompressedMesh compressedMesh;
    if constexpr (TransferFunction::IsReading())
    {
        std::vector<BoneInfluence> imageSkin;
        if (image)
        {
            SkipResourceImageArray(transfer.GetCachedReader(), image);
            transfer.Align();
            ReadResourceImageSkin(transfer.GetCachedReader(), image, imageSkin);
        }
        else
        {
            transfer.Transfer(indexBuffer, "m_IndexBuffer");
            transfer.Align();
            transfer.Transfer(skin, "m_Skin");
        }
        transfer.Transfer(compressed ? emptyVertices : m_VertexData, "m_VertexData");
        if (!compressed)
        {
            if (image)
                m_Skin.swap(imageSkin);
            else
            {
                m_IndexBuffer.swap(indexBuffer);
                m_Skin.clear();
                for (const StoredBoneInfluence& s : skin)
                    m_Skin.push_back(s.b);
            }
        }
    }
    else
    {
        if (!compressed)
        {
            indexBuffer = m_IndexBuffer;
            for (const BoneInfluence& b : m_Skin)
                skin.push_back(StoredBoneInfluence{b});
        }
        else if constexpr (TransferFunction::IsWriting())
            compressedMesh.Compress(*this, m_MeshCompression);
        transfer.Transfer(indexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(skin, "m_Skin");
        transfer.Transfer(compressed ? emptyVertices : m_VertexData, "m_VertexData");
    }
    transfer.Align();
    transfer.Transfer(compressedMesh, "m_CompressedMesh");
    TransferAABB(transfer, m_LocalAABB, "m_LocalAABB");
    transfer.Transfer(m_MeshUsageFlags, "m_MeshUsageFlags");
    if constexpr (TransferFunction::IsReading())
    {
        if (compressed)
            compressedMesh.Decompress(*this);
        ValidateReadData();
    }
    if (colorsInDeviceOrder)
    {
        ConvertColorOrder();
        m_ColorsInDeviceOrder = true;
    }
}

// Installs the class's engine registration record (Runtime/Core/Registration).
void InstallMeshRecord();
