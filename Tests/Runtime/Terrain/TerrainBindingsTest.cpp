// The terrain's internal calls: registered once each in their order through the module's own
// slot, exactly the externs of the engine assembly's classes, and driven from scripts over the
// real engine with the physics module on Bullet.
#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <mono/metadata/image.h>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"
#include "Runtime/Physics/Scripting/PhysicsScripting.h"
#include "Runtime/Terrain/Scripting/TerrainBindings.h"
#include "Runtime/Terrain/TerrainModule.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
const bool gTerrainCallsRegistered = [] {
    AddInternalCallRegistration(&RegisterTerrainBindings);
    // The scripts' collider and their rays.
    AddInternalCallRegistration(&RegisterPhysicsBindings);
    return true;
}();

// Bare method names; ExpectedNames puts the class in front. The order counts, since the
// registration test compares sequences, so a new call goes in at the place where the bindings
// register it.
const char* const kTerrainDataCalls[] = {
    "Internal_Create", "HasUser", "AddUser", "RemoveUser", "get_physicMaterial", "set_physicMaterial",
    "get_heightmapWidth", "get_heightmapHeight", "get_heightmapResolution", "set_heightmapResolution",
    "get_heightmapScale", "INTERNAL_get_size", "INTERNAL_set_size", "GetHeight", "GetInterpolatedHeight", "GetHeights",
    "Internal_SetHeights", "Internal_SetHeightsDelayLOD", "GetSteepness", "GetInterpolatedNormal", "GetAdjustedSize",
    "get_wavingGrassStrength", "set_wavingGrassStrength", "get_wavingGrassAmount", "set_wavingGrassAmount",
    "get_wavingGrassSpeed", "set_wavingGrassSpeed", "INTERNAL_get_wavingGrassTint", "INTERNAL_set_wavingGrassTint",
    "get_detailWidth", "get_detailHeight", "SetDetailResolution", "get_detailResolution", "get_detailResolutionPerPatch",
    "ResetDirtyDetails", "RefreshPrototypes", "get_detailPrototypes", "set_detailPrototypes", "GetSupportedLayers",
    "GetDetailLayer", "Internal_SetDetailLayer", "get_treeInstances", "set_treeInstances", "get_treePrototypes",
    "set_treePrototypes", "RemoveTreePrototype", "RecalculateTreePositions", "RemoveDetailPrototype",
    "get_alphamapLayers", "GetAlphamaps", "get_alphamapResolution", "set_alphamapResolution", "get_alphamapWidth",
    "get_alphamapHeight", "get_baseMapResolution", "set_baseMapResolution", "Internal_SetAlphamaps",
    "RecalculateBasemapIfDirty", "SetBasemapDirty", "GetAlphamapTexture", "get_alphamapTextureCount",
    "get_splatPrototypes", "set_splatPrototypes", "HasTreeInstances", "AddTree", "INTERNAL_CALL_RemoveTrees"};
// Catches a dropped comma too: two neighbouring string literals would join into one name without a
// compile error, and the count would come out as 65.
static_assert(std::size(kTerrainDataCalls) == 66, "the terrain data's calls");

const char* const kTerrainCalls[] = {
    "MakeSureObjectIsAlive", "Construct", "Cleanup", "GetEditorRenderFlags", "SetEditorRenderFlags",
    "Internal_GetTerrainData", "Internal_SetTerrainData", "Internal_GetTreeDistance", "Internal_SetTreeDistance",
    "Internal_GetTreeBillboardDistance", "Internal_SetTreeBillboardDistance", "Internal_GetTreeCrossFadeLength",
    "Internal_SetTreeCrossFadeLength", "Internal_GetTreeMaximumFullLODCount", "Internal_SetTreeMaximumFullLODCount",
    "Internal_GetDetailObjectDistance", "Internal_SetDetailObjectDistance", "Internal_GetDetailObjectDensity",
    "Internal_SetDetailObjectDensity", "Internal_GetHeightmapPixelError", "Internal_SetHeightmapPixelError",
    "Internal_GetHeightmapMaximumLOD", "Internal_SetHeightmapMaximumLOD", "Internal_GetBasemapDistance",
    "Internal_SetBasemapDistance", "Internal_GetLightmapIndex", "Internal_SetLightmapIndex", "Internal_GetLightmapSize",
    "Internal_SetLightmapSize", "Internal_GetCastShadows", "Internal_SetCastShadows", "Internal_GetMaterialTemplate",
    "Internal_SetMaterialTemplate", "Internal_GetDrawTreesAndFoliage", "Internal_SetDrawTreesAndFoliage",
    "INTERNAL_CALL_Internal_SampleHeight", "Internal_ApplyDelayedHeightmapModification",
    "INTERNAL_CALL_Internal_AddTreeInstance", "Internal_SetNeighbors", "Internal_GetPosition", "Internal_Flush",
    "INTERNAL_CALL_Internal_RemoveTrees", "Internal_OnTerrainChanged", "Internal_OnEnable", "Internal_OnDisable",
    "get_activeTerrain", "get_activeTerrains"};
// The 2 stands for the tree's get_data and set_data, which ExpectedNames spells out itself: 47 + 2
// = 49.
static_assert(std::size(kTerrainCalls) + 2 == 49, "the terrain's and the tree's calls");

// Terrain, then Tree, then TerrainData: the order of registration, 47 + 2 + 66 = 115 names in all.
std::vector<std::string> ExpectedNames()
{
    std::vector<std::string> names;
    for (const char* call : kTerrainCalls)
        names.push_back(std::string("VaravEngine.Terrain::") + call);
    names.push_back("VaravEngine.Tree::get_data");
    names.push_back("VaravEngine.Tree::set_data");
    for (const char* call : kTerrainDataCalls)
        names.push_back(std::string("VaravEngine.TerrainData::") + call);
    return names;
}

// Handed to the scripting world as a function pointer. The physics classes have to be registered
// by the time the fixture's constructor body runs, because it creates the PhysicsManager by class
// ID.
void RegisterTerrainAndPhysicsClasses()
{
    // The alphamaps and the base map.
    Texture2D::RegisterClass();
    RegisterPhysicsClasses();
    RegisterTerrainClasses();
    InstallPhysicsScripting();
}

// Works on the recorded names alone and so needs no fixture. Comparing vectors makes a name that
// is absent, doubled or out of place fail alike.
TEST(TerrainBindingsRegistration, EveryCallIsRegisteredOnceInItsOrder)
{
    EXPECT_EQ(ExpectedNames(), RecordRegisteredNames(&RegisterTerrainBindings));
}

// Members are built in the order they are declared: the device, then the world, then the manager
// in the constructor's body. Destruction runs the other way, so the device outlives the world and
// its scripts.
class TerrainBindings : public ::testing::Test
{
protected:
    // Beside the build's Scripts.dll, which the process's other managed cases load under that name.
    TerrainBindings()
        : m_World(FixtureBesideScripts{"VARAV_TERRAIN_MANAGED_DIR", "TerrainCases.dll"}, "TerrainScripts", true,
                  &RegisterTerrainAndPhysicsClasses)
    {
        m_Manager = static_cast<PhysicsManager*>(
            Object::CreateByClassID(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The manager takes its slot before it is awakened, so a lookup through the manager
        // context during AwakeAfterLoad already finds it.
        SetManagerAtIndex(kPhysicsManager, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        // Drops whatever the start-up logged; the entries a case reads are then its own.
        ScriptingLogCapture::Clear();
    }
    ~TerrainBindings() override
    {
        // The slot is emptied before the object goes, so that no lookup returns a deleted manager.
        // The world still exists at this point, since members are destroyed after the destructor's
        // body.
        SetManagerAtIndex(kPhysicsManager, nullptr);
        DeleteObject(m_Manager);
    }

    // Runs a static managed method whose result must be a string, because the returned object is
    // cast to MonoString without a check. A null result, which a void method gives too, becomes
    // the text "null". The entries of args point at the values, as Mono expects for value types.
    std::string Call(const char* className, const char* method, void** args = nullptr, int argCount = 0)
    {
        MonoObject* result = CallStatic(m_World.Script(className), method, args, argCount);
        return result != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)) : std::string("null");
    }

    // The terrain data's base map is a texture: the scripts' terrains need a device.
    ScopedRecordingGfxDevice m_Device;
    ScriptingTestWorld m_World;
    PhysicsManager* m_Manager = nullptr;
};

TEST_F(TerrainBindings, TheEngineAssemblysExternsAreTheRegisteredCalls)
{
    const std::vector<std::string> expected = ExpectedNames();
    // Sets leave order and repeats aside, which the registration test covers. The comparison fails
    // both ways: for an extern that no call serves and for a call that no extern declares.
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()),
              DeclaredInternalCalls(GetMonoManager().GetEngineImage(), {"Terrain", "TerrainData", "Tree"}));
}

TEST_F(TerrainBindings, HeightsAreReadAndWrittenOnlyInsideTheMap)
{
    // The engine gives one and the same message for a read past the edge, a negative base, a
    // negative width and a delayed write outside the map, so the text is kept once.
    const std::string bounds = "ArgumentException: Trying to access out-of-bounds terrain height information.";
    EXPECT_EQ("33 33x33 0.5 5 | to the edge none | one past " + bounds + " | negative base " + bounds +
                  " | negative width " + bounds,
              Call("TerrainDataCases", "Heights"));
    // The script side refuses a region outside the map with the numbers it reaches; the delayed
    // form leaves the check to the engine.
    EXPECT_EQ("negative ArgumentException: The heights reach column 1 and row 2, outside the heightmap of 33 x 33 samples. "
              "| delayed " + bounds +
                  " | past ArgumentException: The heights reach column 34 and row 2, outside the heightmap of 33 x 33 samples. "
                  "| sum 0",
              Call("TerrainDataCases", "BadSetHeights"));
}

TEST_F(TerrainBindings, AlphamapsDetailsTreesAndSettingsCrossToScripts)
{
    EXPECT_EQ("2 0x0x2 | width -1 ArgumentException: Invalid argument for GetAlphaMaps | texel 1,0 | textures 1 True True True "
              "| tile 4,5",
              Call("TerrainDataCases", "Alphamaps"));
    EXPECT_EQ("2 True RGBA(0.250, 0.500, 0.750, 1.000) RGBA(1.000, 0.000, 0.500, 0.250) 0.5 3 0.75 4 2.5 0.125 VertexLit True "
              "| default 2 Grass | cleared 0",
              Call("TerrainDataCases", "DetailPrototypes"));
    EXPECT_EQ("no resolution 0 | 32 7 1:1 | negative ArgumentException: Invalid argument for GetDetailLayer",
              Call("TerrainDataCases", "DetailLayers"));
    EXPECT_EQ("2 0.5,0.25 2 3 0.01568628 | null NullReferenceException: (null) 2 | emptied 0", Call("TerrainDataCases", "Trees"));
    // The last two vectors belong together: 65 samples a side leave 64 intervals, so a size of 64
    // gives a scale of 64 / 64 = 1 in x and z.
    EXPECT_EQ("-3 0.25 9 RGBA(0.500, 0.250, 1.000, 0.000) | 65 65 (64.0, 10.0, 64.0) (1.0, 10.0, 1.0)",
              Call("TerrainDataCases", "Settings"));
}

TEST_F(TerrainBindings, DestroyedDataAndTreesRaiseTheEmptyNullReference)
{
    // The expected text stops right after the colon and space: the exception must carry an empty
    // message, and any wording added to it fails here.
    EXPECT_EQ("NullReferenceException: ", Call("TerrainDataCases", "DestroyedData"));
    EXPECT_EQ("True | destroyed NullReferenceException: ", Call("TerrainDataCases", "TreeData"));
}

TEST_F(TerrainBindings, TheTerrainScriptForwardsItsLifeAndSettingsToItsInstance)
{
    EXPECT_EQ("none 0 True | two 2 True True | one 1 True | gone 0", Call("TerrainScriptCases", "Lifecycle"));
    EXPECT_EQ("5 1000 5000 50 50 80 7 True | 7 1.5 False 300 | True 5.00 (100.0, 3.0, 0.0) | True",
              Call("TerrainScriptCases", "Settings"));
}

TEST_F(TerrainBindings, ABehavioursBuiltinTerrainScriptIsKnownByItsClass)
{
    Varav::GameObject& gameObject = NewGameObjectWithTransform("Terrain");
    MonoBehaviour* terrain = AddScriptBehaviour(gameObject, GetMonoManager().GetClassTable().GetClass(83));
    // A behaviour too, but of another script, so being a MonoBehaviour is not enough to count as
    // the terrain script.
    MonoBehaviour* other = AddScriptBehaviour(gameObject, m_World.Script("SlopeBuilder"));
    ASSERT_NE(terrain, nullptr);
    EXPECT_TRUE(IsBuiltinTerrainScript(*terrain));
    EXPECT_FALSE(IsBuiltinTerrainScript(*other));
    // The check also takes objects that are no behaviour at all and has to answer false for them.
    EXPECT_FALSE(IsBuiltinTerrainScript(gameObject));
}

TEST_F(TerrainBindings, AScriptsSlopeIsMetByRaysUntilItsDataGoes)
{
    Varav::GameObject& builder = NewGameObjectWithTransform("Builder");
    AddScriptBehaviour(builder, m_World.Script("SlopeBuilder"));
    // The script is attached first and the object activated afterwards; the frame that follows
    // gives it its turn before the trace is read.
    builder.Activate();
    m_World.Frame();
    // Gathers the captured messages so that a build that fails prints what the scripts logged and
    // not just a wrong trace.
    std::string log;
    for (const LoggedEntry& entry : ScriptingLogCapture::Entries())
        log += entry.message + "\n";
    ASSERT_EQ("built", m_World.TakeTrace()) << log;
    const struct
    {
        float u, v;
    } points[] = {{0.25f, 0.5f}, {0.8f, 0.1f}};
    for (const auto& p : points)
    {
        // Mono takes value-type arguments by address, so the floats need storage that lives
        // through the call.
        float uv[2] = {p.u, p.v};
        void* args[2] = {&uv[0], &uv[1]};
        const std::string expected = Call("SlopeBuilder", "Expected", args, 2);
        // From terrain coordinates to the world: the terrain starts at x 10 and z 20 and measures
        // 64 by 32. The point (0.25, 0.5) lies at 10 + 16 = 26 and 20 + 16 = 36.
        float at[2] = {10 + 64 * p.u, 20 + 32 * p.v};
        void* where[2] = {&at[0], &at[1]};
        char coordinates[32];
        // Three decimals, as in the script's own text: "0.250,0.500" for the first point. The
        // strings are compared whole, so both sides have to format alike.
        std::snprintf(coordinates, sizeof coordinates, "%.3f,%.3f", p.u, p.v);
        // One string carries three checks: the height the script expects, the kind of collider met
        // and the texture coordinates of the hit.
        EXPECT_EQ(expected + " TerrainCollider " + coordinates, Call("SlopeBuilder", "RayDown", where, 2));
    }
    Call("SlopeBuilder", "DestroyData");
    m_World.Frame();
    // The first point's place again, which a ray has just hit. The miss therefore comes from the
    // data being gone and not from a ray beside the terrain.
    float at[2] = {26, 36};
    void* where[2] = {&at[0], &at[1]};
    EXPECT_EQ("miss", Call("SlopeBuilder", "RayDown", where, 2));
}
} // namespace
