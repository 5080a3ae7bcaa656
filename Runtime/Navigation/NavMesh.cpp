#include "Runtime/Navigation/NavMesh.h"

#include <cstring>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Runtime/Navigation/Mesh/NavMeshTypes.h"
#include "Runtime/Navigation/NavMeshManager.h"

IMPLEMENT_OBJECT_CLASS(NavMesh)
IMPLEMENT_OBJECT_SERIALIZE(NavMesh)

namespace
{
const char* const kCreateFailed = "Creating NavMesh failed";

// A resource image offers the bytes in place; they are copied, so the asset never points into an
// image that is unloaded before it.
template <class TransferFunction, class Container>
void TransferFromImageOrStream(TransferFunction& transfer, Container& data, const char* name)
{
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() &&
                  !TransferFunction::IsTypeTreeTransfer())
    {
        CacheBlockReader& reader = transfer.GetCachedReader();
        if (reader.GetActiveResourceImage() != nullptr)
        {
            typedef typename Container::value_type Element;
            uint32_t count = 0;
            const uint8_t* bytes = reader.ReadResourceImageArray(sizeof(Element), count);
            const Element* first = reinterpret_cast<const Element*>(bytes);
            if (bytes == nullptr)
                count = 0;
            data.assign(first, first + count);
            return;
        }
    }
    transfer.Transfer(data, name);
}

// The tile a set's build left out for its numbers, in words; empty when there is none.
std::string DescribeLeftOutTile(const NavMesh::MeshData& set)
{
    int tile = 0, tileX = 0, tileY = 0;
    char fault[128];
    if (!dtFindTileNumbersFault(set.data(), int(set.size()), &tile, &tileX, &tileY, fault, sizeof fault))
        return std::string();
    return FormatString("tile %d (at %d, %d) is left out for %s, where a tile holds finite numbers and its bounds' least before their greatest",
                        tile, tileX, tileY, fault);
}

// What the status of a refused tile set says is wrong, in the words of the stored bytes.
std::string DescribeRefusedTiles(const NavMesh::MeshData& set, NavStatus status)
{
    uint32_t magic = 0;
    int32_t version = 0;
    if (set.size() >= 4)
        std::memcpy(&magic, set.data(), 4);
    if (set.size() >= 8)
        std::memcpy(&version, set.data() + 4, 4);
    if (set.size() < 4 || magic != kNavTileSetMagic)
        return "its tile set does not start with the tile set's magic number";
    if (set.size() >= 8 && version != kNavTileSetVersion)
        return FormatString("its tile set is of version %d, where %d is read", version, kNavTileSetVersion);
    if (status == kNavWrongMagic)
        return "a tile does not start with the tile's magic number";
    if (status == kNavWrongVersion)
        return FormatString("a tile is of another version than %d", kNavTileVersion);
    // More tiles than slots the references can name would let two tiles' polygons share one
    // reference: the mesh refuses that capacity. (A count whose 8-byte record heads alone do not
    // fit the bytes is a damaged count instead.)
    int tiles = 0, named = 0;
    if (dtTileSetOutgrowsReferences(set.data(), int(set.size()), &tiles, &named) && uint64_t(tiles) * 8u <= set.size())
        return FormatString("its tile set holds %d tiles, more than the %d its references can tell apart", tiles, named);
    if (status == kNavOutOfMemory)
        return "its tiles ask for more memory than there is";
    int tile = 0, polygon = 0, vertex = 0, vertices = 0;
    if (dtFindVertexIndexPastTile(set.data(), int(set.size()), &tile, &polygon, &vertex, &vertices))
        return FormatString("polygon %d of tile %d names vertex %d, where the tile has %d vertices", polygon, tile, vertex,
                            vertices);
    return FormatString("the counts and sizes of its tiles do not fit its %zu bytes", set.size());
}
} // namespace

NavMesh::NavMesh(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

NavMesh::~NavMesh()
{
    Cleanup();
}

template <class TransferFunction>
void NavMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferFromImageOrStream(transfer, m_MeshData, "m_MeshData");
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() &&
                  !TransferFunction::IsTypeTreeTransfer())
    {
        m_RefusalReported = false;
        m_StoredFile.TakeWhileRead(GetInstanceID());
    }
    transfer.Align();
    transfer.Transfer(m_Heightmaps, "m_Heightmaps");
}

void NavMesh::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    Create();
}

void NavMesh::Create()
{
    // The level's managers awake before its assets, so the settings may already run the manager
    // on this asset's mesh when the asset's own awake builds it again: the manager then moves on
    // to the new mesh instead of staying unloaded.
    NavMeshManager* manager = GetNavMeshManagerPtr();
    const bool current = manager != nullptr && m_NavMesh != nullptr && manager->GetInternalNavMesh() == m_NavMesh;
    Build();
    if (current && m_NavMesh != nullptr)
        manager->LoadNavMesh(m_NavMesh, m_HeightMeshQuery);
}

void NavMesh::Build()
{
    Cleanup();
    if (m_MeshData.empty())
        return;
    m_NavMesh = dtCreateNavMesh();
    const NavStatus status = m_NavMesh != nullptr ? m_NavMesh->initFromTileSet(m_MeshData.data(), int(m_MeshData.size()))
                                                  : kNavOutOfMemory;
    if (NavFailed(status))
    {
        // The level's settings and the asset's own awake both build it: the same bytes are told of once.
        if (!m_RefusalReported)
            ErrorStringObject(FormatString("%s: NavMesh '%s'%s is damaged (%s); agents find no mesh in this level.",
                                           kCreateFailed, GetName(), m_StoredFile.InFilePhrase().c_str(),
                                           DescribeRefusedTiles(m_MeshData, status).c_str()),
                              GetInstanceID());
        m_RefusalReported = true;
        Cleanup();
        return;
    }
    if (m_NavMesh->leftOutTileCount() > 0 && !m_RefusalReported)
    {
        m_RefusalReported = true;
        const int left = m_NavMesh->leftOutTileCount();
        ErrorStringObject(FormatString("NavMesh '%s'%s has %d damaged tile(s), %s%s.", GetName(), m_StoredFile.InFilePhrase().c_str(), left,
                                       DescribeLeftOutTile(m_MeshData).c_str(),
                                       m_NavMesh->tileCount() == 0 ? "; agents find no mesh in this level" : "; agents walk the others"),
                          GetInstanceID());
    }
    if (m_NavMesh->tileCount() == 0)
    {
        Cleanup();
        return;
    }
    m_Query = dtCreateNavMeshQuery(m_NavMesh, kQueryNodes);
    if (m_Query == nullptr)
    {
        ErrorString(kCreateFailed);
        Cleanup();
        return;
    }
    const NavTileHeader* header = m_NavMesh->tileAtSlot(0)->header;
    if (header == nullptr)
    {
        m_Extents = Vector3f(1, 1, 1);
        return;
    }
    m_Extents = Vector3f(header->walkableRadius, header->searchExtent, header->walkableRadius);
    if ((header->flags & 1u) != 0 || !m_Heightmaps.empty())
    {
        if (m_HeightMeshQuery == nullptr)
            m_HeightMeshQuery = VARAV_NEW(HeightMeshQuery, kMemNavigation)();
        m_HeightMeshQuery->Initialize(&m_Heightmaps, header->walkableClimb * kHeightRangeOverClimb);
        m_Query->setHeightSource(m_HeightMeshQuery);
    }
    else
    {
        if (m_HeightMeshQuery != nullptr)
            VARAV_DELETE(m_HeightMeshQuery, kMemNavigation);
        m_Query->setHeightSource(nullptr);
    }
}

void NavMesh::Cleanup()
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnloadIfCurrent(m_NavMesh);
    if (m_NavMesh != nullptr)
    {
        dtDestroyNavMesh(m_NavMesh);
        m_NavMesh = nullptr;
    }
    if (m_Query != nullptr)
    {
        dtDestroyNavMeshQuery(m_Query);
        m_Query = nullptr;
    }
    if (m_HeightMeshQuery != nullptr)
        VARAV_DELETE(m_HeightMeshQuery, kMemNavigation);
}
