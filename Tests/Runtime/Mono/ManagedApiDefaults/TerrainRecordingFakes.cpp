// Recording fakes of the terrain script's and the terrain data's calls: the native instance as its
// address, floats as bits, a bool as 0 or 1, an engine object as its address, an array as its
// lengths. The getters answer the scripted values; Construct answers FakeTerrainInstance().
#include "Tests/Runtime/Mono/ManagedApiDefaults/RecordingFakes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

namespace terrain_recording_fakes
{
// The address arrives in a signed type, so where intptr_t is 32 bits wide one with its top bit set
// is sign-extended: 0x80000000 is recorded as 0xFFFFFFFF80000000.
uint64_t PointerBits(intptr_t value) { return static_cast<uint64_t>(value); }
// A null array is recorded as all ones, which keeps it apart from an empty one, recorded as 0. For
// an array of several dimensions mono_array_length gives the total element count, so 2 by 3 is
// recorded as 6.
uint64_t LengthOf(MonoArray* array) { return array != nullptr ? mono_array_length(array) : ~uint64_t(0); }

MonoBoolean ScriptedBoolean() { return Scripted().boolean ? 1 : 0; }

} // namespace terrain_recording_fakes

// Handed out by reference so that a test can choose the address Construct answers. It starts at 0,
// and an assigned value stays for the rest of the process until another replaces it.
intptr_t& FakeTerrainInstance()
{
    static intptr_t instance = 0;
    return instance;
}

void RegisterTerrainRecordingFakes()
{
    using namespace terrain_recording_fakes;
    using O = MonoObject*;
    using P = intptr_t;
    using A = MonoArray*;

    // The script's own constructor and the engine-object comparison its getters use, which here
    // compares references.
    RECORDING_FAKE("MonoBehaviour", ".ctor", void, (O), , {});
    // Registered directly rather than as a recording fake, so comparisons leave no record among
    // the calls a test checks. The unary plus turns the lambda into a plain function pointer,
    // which the cast needs.
    mono_add_internal_call("VaravEngine.Object::CompareBaseObjectsInternal",
                           reinterpret_cast<const void*>(+[](O a, O b) -> MonoBoolean { return a == b ? 1 : 0; }));

    // Where a call takes the script itself, the parameter stays unnamed and no words are recorded:
    // a test sees that the call was made, not on which object.
    RECORDING_FAKE("Terrain", "MakeSureObjectIsAlive", void, (O), , {});
    RECORDING_FAKE("Terrain", "Construct", P, (O), FakeTerrainInstance(), {});
    RECORDING_FAKE("Terrain", "Cleanup", void, (P t), , {PointerBits(t)});
    // The object getters answer null instead of a scripted value; only their setters carry an
    // object, recorded as its address after the instance.
    RECORDING_FAKE("Terrain", "Internal_GetTerrainData", O, (P t), nullptr, {PointerBits(t)});
    RECORDING_FAKE("Terrain", "Internal_SetTerrainData", void, (P t, O v), , {PointerBits(t), AddressBits(v)});
    RECORDING_FAKE("Terrain", "Internal_GetMaterialTemplate", O, (P t), nullptr, {PointerBits(t)});
    RECORDING_FAKE("Terrain", "Internal_SetMaterialTemplate", void, (P t, O v), , {PointerBits(t), AddressBits(v)});
// The name must be a string literal, because it is joined to the prefix at compile time:
// "TreeDistance" gives Internal_GetTreeDistance and Internal_SetTreeDistance. The expansion is two
// statements, the last without its semicolon, which the use supplies.
#define TERRAIN_FLOAT_SETTING(name)                                                                                    \
    RECORDING_FAKE("Terrain", "Internal_Get" name, float, (P t), Scripted().single, {PointerBits(t)});                     \
    RECORDING_FAKE("Terrain", "Internal_Set" name, void, (P t, float v), , {PointerBits(t), FloatBits(v)})
#define TERRAIN_INT_SETTING(name)                                                                                      \
    RECORDING_FAKE("Terrain", "Internal_Get" name, int32_t, (P t), Scripted().integer, {PointerBits(t)});                  \
    RECORDING_FAKE("Terrain", "Internal_Set" name, void, (P t, int32_t v), , {PointerBits(t), WordBits(v)})
#define TERRAIN_BOOL_SETTING(name)                                                                                     \
    RECORDING_FAKE("Terrain", "Internal_Get" name, MonoBoolean, (P t), ScriptedBoolean(), {PointerBits(t)});                       \
    RECORDING_FAKE("Terrain", "Internal_Set" name, void, (P t, MonoBoolean v), , {PointerBits(t), FlagBit(v)})
    // All float getters share one scripted value, as do the int getters and the bool getters, so a
    // test tells two settings of a type apart by the recorded call and not by the answer.
    TERRAIN_FLOAT_SETTING("TreeDistance");
    TERRAIN_FLOAT_SETTING("TreeBillboardDistance");
    TERRAIN_FLOAT_SETTING("TreeCrossFadeLength");
    TERRAIN_INT_SETTING("TreeMaximumFullLODCount");
    TERRAIN_FLOAT_SETTING("DetailObjectDistance");
    TERRAIN_FLOAT_SETTING("DetailObjectDensity");
    TERRAIN_FLOAT_SETTING("HeightmapPixelError");
    TERRAIN_FLOAT_SETTING("BasemapDistance");
    TERRAIN_INT_SETTING("HeightmapMaximumLOD");
    TERRAIN_BOOL_SETTING("CastShadows");
    TERRAIN_INT_SETTING("LightmapIndex");
    TERRAIN_INT_SETTING("LightmapSize");
    TERRAIN_BOOL_SETTING("DrawTreesAndFoliage");
#undef TERRAIN_FLOAT_SETTING
#undef TERRAIN_INT_SETTING
#undef TERRAIN_BOOL_SETTING
    // The four neighbours follow the instance in parameter order, so a swapped pair shows up as
    // swapped words. A neighbour passed as 0 is recorded as 0.
    RECORDING_FAKE("Terrain", "Internal_SetNeighbors", void, (P t, P l, P u, P r, P b), ,
                 {PointerBits(t), PointerBits(l), PointerBits(u), PointerBits(r), PointerBits(b)});
    RECORDING_FAKE("Terrain", "GetEditorRenderFlags", int32_t, (P t), Scripted().integer, {PointerBits(t)});
    RECORDING_FAKE("Terrain", "Internal_Flush", void, (P t), , {PointerBits(t)});
    RECORDING_FAKE("Terrain", "Internal_OnEnable", void, (P t), , {PointerBits(t)});
    RECORDING_FAKE("Terrain", "Internal_OnDisable", void, (P t), , {PointerBits(t)});

    // The data's managed checks read the map's size from the scripted integer.
    RECORDING_FAKE("TerrainData", "Internal_Create", void, (O), , {});
    // These five getters answer the same scripted integer. With 33 scripted, the heightmap is 33
    // by 33 and the alphamap is 33 by 33 with 33 layers, so a test cannot give width and height
    // different limits.
    RECORDING_FAKE("TerrainData", "get_heightmapWidth", int32_t, (O), Scripted().integer, {});
    RECORDING_FAKE("TerrainData", "get_heightmapHeight", int32_t, (O), Scripted().integer, {});
    RECORDING_FAKE("TerrainData", "get_alphamapLayers", int32_t, (O), Scripted().integer, {});
    RECORDING_FAKE("TerrainData", "get_alphamapWidth", int32_t, (O), Scripted().integer, {});
    RECORDING_FAKE("TerrainData", "get_alphamapHeight", int32_t, (O), Scripted().integer, {});
    // The array's contents are not recorded, only its element count as the last word: x 4, y 5, w
    // 3, h 2 with a 2 by 3 array gives 4, 5, 3, 2, 6.
    RECORDING_FAKE("TerrainData", "Internal_SetHeights", void, (O, int32_t x, int32_t y, int32_t w, int32_t h, A heights), ,
                 {WordBits(x), WordBits(y), WordBits(w), WordBits(h), LengthOf(heights)});
    RECORDING_FAKE("TerrainData", "Internal_SetHeightsDelayLOD", void, (O, int32_t x, int32_t y, int32_t w, int32_t h, A heights), ,
                 {WordBits(x), WordBits(y), WordBits(w), WordBits(h), LengthOf(heights)});
    RECORDING_FAKE("TerrainData", "Internal_SetDetailLayer", void, (O, int32_t x, int32_t y, int32_t w, int32_t h, int32_t layer, A data), ,
                 {WordBits(x), WordBits(y), WordBits(w), WordBits(h), WordBits(layer), LengthOf(data)});
    // A three-dimensional map is recorded as the product of its dimensions: 2 by 2 with 3 layers
    // ends in 12.
    RECORDING_FAKE("TerrainData", "Internal_SetAlphamaps", void, (O, int32_t x, int32_t y, int32_t w, int32_t h, A map), ,
                 {WordBits(x), WordBits(y), WordBits(w), WordBits(h), LengthOf(map)});
}
