#pragma once
// The asset of one terrain tile (class 156): its heightmap, splat layers, detail layers and trees,
// and the game objects that show it. Every change reaches those users as "OnTerrainChanged" with
// the TerrainChangedFlags; the destruction of the asset sends DataDestroyed while it is still
// whole.

#include <set>
#include <string>

#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/Serialize/StoredFileNote.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace Varav
{
class GameObject;
}

enum TerrainChangedFlags
{
    kTerrainHeightsChanged = 1,
    kTerrainTreesChanged = 2,
    kTerrainHeightsChangedDelayed = 4,
    kTerrainRebuildAll = 8,
    kTerrainDetailsChanged = 16,
    kTerrainDataDestroyed = 256
};

// The hide flags of the objects the terrain makes for its own use (materials, the base map).
enum { kTerrainOwnObjectHideFlags = 13 };

class TerrainData : public NamedObject
{
    DECLARE_OBJECT_CLASS(TerrainData, NamedObject, 156)
public:
    TerrainData(MemoryLabel label, ObjectCreationMode mode);
    ~TerrainData() override;

    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadThreaded() override;
    void CheckConsistency() override { m_TreeDatabase.ValidateTrees(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // A null game object stands for instance ID 0.
    bool HasUser(Varav::GameObject* user) const;
    void AddUser(Varav::GameObject* user);
    void RemoveUser(Varav::GameObject* user);
    // Users in ascending instance ID; ones that no longer exist are skipped.
    void NotifyUsers(int flags);

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }
    Heightmap& GetHeightmap() { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }

    // "Terrain data '<name>' in '<file>'" for the lines about it after its load.
    std::string Naming() const;

private:
    // A read that ran past the object's bytes is reported by the file's reader: what it leaves
    // is mended without a line of its own.
    void CheckStoredFormAfterRead(bool report);
    // Where the data was read from; its file forgets it once the level is loaded.
    StoredFileNote m_StoredFile;

    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<int> m_Users;
};

template <class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    enum : TransferMetaFlags { kDatabaseMetaFlags = 1 };
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kDatabaseMetaFlags);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kDatabaseMetaFlags);
    transfer.Transfer(m_Heightmap, "m_Heightmap", kDatabaseMetaFlags);
    // Checked here rather than on awake: a level's colliders and terrains may wake before it.
    if constexpr (TransferFunction::IsReading() && !TransferFunction::IsRemapPPtrTransfer() &&
                  !TransferFunction::IsTypeTreeTransfer())
        CheckStoredFormAfterRead(!transfer.GetCachedReader().IsOutOfBounds());
}
