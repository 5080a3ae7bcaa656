#include "Runtime/Terrain/TerrainData.h"

#include <vector>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageIdentifier.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/StoredFileNote.h"

IMPLEMENT_OBJECT_CLASS(TerrainData)
IMPLEMENT_OBJECT_SERIALIZE(TerrainData)

// The detail prototypes' sizes and colours and the grass tint: a size of no number hides the
// grass, a colour of no number tints it black.
const StoredFieldRange kTerrainDataRanges[] = {
    // Each channel put back to the data's own tint.
    StoredFromTo("m_DetailDatabase.WavingGrassTint.r", 0.0, 1e6, 0.7),
    StoredFromTo("m_DetailDatabase.WavingGrassTint.g", 0.0, 1e6, 0.6),
    StoredFromTo("m_DetailDatabase.WavingGrassTint.b", 0.0, 1e6, 0.5),
    StoredFromTo("m_DetailDatabase.WavingGrassTint.a", 0.0, 1e6, 0.0),
    StoredFromTo("m_DetailDatabase.m_DetailPrototypes.healthyColor", 0.0, 1e6, 1.0),
    StoredFromTo("m_DetailDatabase.m_DetailPrototypes.dryColor", 0.0, 1e6, 1.0),
    StoredFromTo("m_DetailDatabase.m_DetailPrototypes.minWidth", 0.0, 1e6, 1.0),
    StoredFromTo("m_DetailDatabase.m_DetailPrototypes.maxWidth", 0.0, 1e6, 2.0),
    StoredFromTo("m_DetailDatabase.m_DetailPrototypes.minHeight", 0.0, 1e6, 1.0),
    StoredFromTo("m_DetailDatabase.m_DetailPrototypes.maxHeight", 0.0, 1e6, 2.0),
    StoredFinite("m_DetailDatabase.m_DetailPrototypes", 0.0, 1e6),
    StoredFinite("m_DetailDatabase.m_TreePrototypes.bendFactor", 1.0, 1e6),
    StoredFinite("m_DetailDatabase.m_WavingGrassStrength", 0.5, 1e6),
    StoredFinite("m_DetailDatabase.m_WavingGrassAmount", 0.5, 1e6),
    StoredFinite("m_DetailDatabase.m_WavingGrassSpeed", 0.5, 1e6),
    // A patch's bounds and its heights' least and greatest cull and pick its detail of level; no
    // number hides the patch from every view.
    StoredFinite("m_DetailDatabase.m_Patches.bounds", 0.0, 1e6),
    StoredFinite("m_Heightmap.m_MinMaxPatchHeights", 0.0),
    StoredFinite("m_Heightmap.m_PrecomputedError", 0.0),
    // A splat's tiling over the terrain: the size it divides by, the offset it shifts by.
    StoredFinite("m_SplatDatabase.m_Splats.tileSize", 15.0, 1e6),
    StoredFinite("m_SplatDatabase.m_Splats.tileOffset", 0.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(TerrainData, kTerrainDataRanges)

TerrainData::TerrainData(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_SplatDatabase(this),
      m_TreeDatabase(this),
      m_DetailDatabase(this, &m_TreeDatabase),
      m_Heightmap(this)
{
}

TerrainData::~TerrainData()
{
    // The users still see whole data: the heights are freed with the members, after this.
    NotifyUsers(kTerrainDataDestroyed);
    m_Users.clear();
}

void TerrainData::AwakeAfterLoadThreaded()
{
    m_SplatDatabase.RecalculateBasemap(false);
    m_DetailDatabase.SetDetailPrototypesDirty();
    m_DetailDatabase.SetupPreloadTextureAtlasData();
}

void TerrainData::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    m_SplatDatabase.AwakeAfterLoad(awakeMode);
    m_DetailDatabase.SetDetailPrototypesDirty();
    // A load on a loading thread packed the atlas there; the refresh only registers it.
    if ((awakeMode & 2) != 0)
        m_DetailDatabase.UpdateDetailPrototypesIfDirty();
    m_TreeDatabase.RefreshPrototypes();
    NotifyUsers(kTerrainRebuildAll);
    m_Heightmap.AwakeAfterLoad();
    // A load on a loading thread computed the base map there; it only needs its registration.
    if ((awakeMode & 2) != 0)
        m_SplatDatabase.RegisterBasemap();
    else
        m_SplatDatabase.RecalculateBasemapIfDirty();
}

std::string TerrainData::Naming() const
{
    return FormatString("Terrain data '%s'%s", GetName(), m_StoredFile.InFilePhrase().c_str());
}

void TerrainData::CheckStoredFormAfterRead(bool report)
{
    m_StoredFile.TakeWhileRead(GetInstanceID());
    const std::string inFile = InStoredFilePhrase(GetInstanceID());
    m_Heightmap.CheckAfterRead(GetName(), inFile, report);
    m_DetailDatabase.CheckAfterRead(GetName(), inFile, report);
}

bool TerrainData::HasUser(Varav::GameObject* user) const
{
    return m_Users.count(user != nullptr ? user->GetInstanceID() : 0) != 0;
}

void TerrainData::AddUser(Varav::GameObject* user)
{
    m_Users.insert(user != nullptr ? user->GetInstanceID() : 0);
}

void TerrainData::RemoveUser(Varav::GameObject* user)
{
    m_Users.erase(user != nullptr ? user->GetInstanceID() : 0);
}

void TerrainData::NotifyUsers(int flags)
{
    // A user's handler may add or remove users: the walk goes over a copy.
    const std::vector<int> ids(m_Users.begin(), m_Users.end());
    for (int id : ids)
    {
        Varav::GameObject* user = PPtr<Varav::GameObject>(id).Deref();
        if (user == nullptr)
            continue;
        MessageData data(kOnTerrainChanged.parameterClassID, flags);
        user->SendMessageAny(kOnTerrainChanged, data);
    }
}
