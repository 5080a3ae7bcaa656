#pragma once
// The parts of a terrain the data-folder tool cannot set through the terrain module's calls: its
// splat layers with their alphamaps and its detail prototypes, whose setters make textures (an
// alphamap, the detail atlas) and so need a graphics device the tool has none of. They are read
// into the terrain data's databases through the databases' own stored forms instead, the textures
// they name given as the instance IDs the caller maps to the stored bytes it writes for them.
// Besides, the stored bytes of a terrain behaviour: its head as the behaviour's own stored form
// writes it, then the managed Terrain script's fields, which without a runtime nothing else writes.

#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/SplatDatabase.h"

class MonoBehaviour;

// The layers, one alphamap texture per four of them and the alphamaps' resolution (within the
// module's bounds); on a database without layers. False (with an error) when the database's
// stored form did not read back whole.
bool ReadSplatLayers(SplatDatabase& splats, const std::vector<SplatPrototype>& layers, const std::vector<int32_t>& alphamaps,
                     int alphamapResolution);

// The prototypes, with their textures as the list a load packs into the atlas; on a database with
// no patches yet (set its resolution and layers afterwards). False (with an error) when the stored
// form did not read back whole.
bool ReadDetailPrototypes(DetailDatabase& details, const std::vector<DetailPrototype>& prototypes);

// The Terrain script's stored settings, in the order its class declares them.
struct StoredTerrainSettings
{
    int32_t terrainData = 0;
    int32_t materialTemplate = 0;
    float treeDistance = 5000.0f;
    float treeBillboardDistance = 50.0f;
    float treeCrossFadeLength = 5.0f;
    int32_t treeMaximumFullLODCount = 50;
    float detailObjectDistance = 80.0f;
    float detailObjectDensity = 1.0f;
    float heightmapPixelError = 5.0f;
    float basemapDistance = 1000.0f;
    int32_t heightmapMaximumLOD = 0;
    bool castShadows = true;
    int32_t lightmapIndex = -1;
    int32_t lightmapSize = 1024;
    bool drawTreesAndFoliage = true;
};

// `head` carries the Terrain script and sits on its game object; references (the game object, the
// script, the terrain data, the material) are written as the path IDs `pathIDs` gives their
// instance IDs, in the file of the behaviour itself.
std::vector<uint8_t> StoredTerrainBehaviourBytes(MonoBehaviour& head, const StoredTerrainSettings& settings,
                                                 const std::map<int32_t, int32_t>& pathIDs);
