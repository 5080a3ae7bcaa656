// The navigation module seen from scripts: the agent's internal calls registered once in their
// order and matching the engine assembly's externs, the binding layer's raises and flags, and a
// behaviour walking an agent across a jump link over whole player-loop frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshQueryRecords.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/NavigationClassRegistration.h"
#include "Runtime/Navigation/NavigationModule.h"
#include "Runtime/Navigation/Scripting/NavigationBindings.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

namespace
{
namespace W = NavMeshTileWriter;

// Names without their class, in the exact order RegisterNavMeshAgentBindings registers them. Three
// tests build on this list, so a binding that is added, renamed or moved needs the same change
// here, and a changed count needs the 63 in the first test changed too.
const char* const kAgentCalls[] = {
    "INTERNAL_CALL_SetDestination", "INTERNAL_get_destination", "INTERNAL_set_destination", "get_stoppingDistance",
    "set_stoppingDistance", "INTERNAL_get_velocity", "INTERNAL_set_velocity", "INTERNAL_get_nextPosition",
    "INTERNAL_set_nextPosition", "INTERNAL_get_steeringTarget", "INTERNAL_get_desiredVelocity", "get_remainingDistance",
    "get_baseOffset", "set_baseOffset", "get_isOnOffMeshLink", "ActivateCurrentOffMeshLink",
    "GetCurrentOffMeshLinkDataInternal", "GetNextOffMeshLinkDataInternal", "CompleteOffMeshLink",
    "get_autoTraverseOffMeshLink", "set_autoTraverseOffMeshLink", "get_autoBraking", "set_autoBraking", "get_autoRepath",
    "set_autoRepath", "get_hasPath", "get_pathPending", "get_isPathStale", "get_pathStatus", "INTERNAL_get_pathEndPosition",
    "INTERNAL_CALL_Warp", "INTERNAL_CALL_Move", "Stop", "Resume", "ResetPath", "SetPath", "CopyPathTo", "FindClosestEdge",
    "INTERNAL_CALL_Raycast", "INTERNAL_CALL_CalculatePathInternal", "SamplePathPosition", "SetLayerCost", "GetLayerCost",
    "get_walkableMask", "set_walkableMask", "get_speed", "set_speed", "get_angularSpeed", "set_angularSpeed",
    "get_acceleration", "set_acceleration", "get_updatePosition", "set_updatePosition", "get_updateRotation",
    "set_updateRotation", "get_radius", "set_radius", "get_height", "set_height", "get_obstacleAvoidanceType",
    "set_obstacleAvoidanceType", "get_avoidancePriority", "set_avoidancePriority"};

// Full names, because they belong to several classes, in the order in which
// RegisterNavigationBindings registers them after the agent's calls. The extern test asks the
// assembly about a fixed list of classes, so a call on a further class must be entered in that
// list as well as here.
const char* const kOtherCalls[] = {
    "VaravEngine.OffMeshLinkData::GetOffMeshLinkInternal",
    "VaravEngine.NavMesh::INTERNAL_CALL_Raycast", "VaravEngine.NavMesh::INTERNAL_CALL_CalculatePathInternal",
    "VaravEngine.NavMesh::INTERNAL_CALL_FindClosestEdge", "VaravEngine.NavMesh::INTERNAL_CALL_SamplePosition",
    "VaravEngine.NavMesh::SetLayerCost", "VaravEngine.NavMesh::GetLayerCost", "VaravEngine.NavMesh::GetNavMeshLayerFromName",
    "VaravEngine.NavMesh::TriangulateInternal", "VaravEngine.NavMesh::Triangulate", "VaravEngine.NavMesh::AddOffMeshLinks",
    "VaravEngine.NavMesh::RestoreNavMesh",
    "VaravEngine.OffMeshLink::get_activated", "VaravEngine.OffMeshLink::set_activated", "VaravEngine.OffMeshLink::get_occupied",
    "VaravEngine.OffMeshLink::get_costOverride", "VaravEngine.OffMeshLink::set_costOverride",
    "VaravEngine.OffMeshLink::get_biDirectional", "VaravEngine.OffMeshLink::set_biDirectional",
    "VaravEngine.OffMeshLink::UpdatePositions", "VaravEngine.OffMeshLink::get_navMeshLayer",
    "VaravEngine.OffMeshLink::set_navMeshLayer", "VaravEngine.OffMeshLink::get_autoUpdatePositions",
    "VaravEngine.OffMeshLink::set_autoUpdatePositions", "VaravEngine.OffMeshLink::get_startTransform",
    "VaravEngine.OffMeshLink::set_startTransform", "VaravEngine.OffMeshLink::get_endTransform",
    "VaravEngine.OffMeshLink::set_endTransform",
    "VaravEngine.NavMeshPath::.ctor", "VaravEngine.NavMeshPath::DestroyNavMeshPath",
    "VaravEngine.NavMeshPath::CalculateCornersInternal", "VaravEngine.NavMeshPath::ClearCornersInternal",
    "VaravEngine.NavMeshPath::get_status",
    "VaravEngine.NavMeshObstacle::get_height", "VaravEngine.NavMeshObstacle::set_height",
    "VaravEngine.NavMeshObstacle::get_radius", "VaravEngine.NavMeshObstacle::set_radius",
    "VaravEngine.NavMeshObstacle::INTERNAL_get_velocity", "VaravEngine.NavMeshObstacle::INTERNAL_set_velocity",
    "VaravEngine.NavMeshObstacle::get_carving", "VaravEngine.NavMeshObstacle::set_carving",
    "VaravEngine.NavMeshObstacle::get_carvingMoveThreshold", "VaravEngine.NavMeshObstacle::set_carvingMoveThreshold"};

std::vector<std::string> AgentCallNames()
{
    std::vector<std::string> names;
    for (const char* call : kAgentCalls)
        names.push_back(std::string("VaravEngine.NavMeshAgent::") + call);
    return names;
}

Transform& TransformOf(Varav::GameObject& gameObject)
{
    return *gameObject.GetTransformPtr();
}

// The bool only gives the lambda an initialiser to run in: the registration function is handed
// over during static initialisation, before googletest sets up the environment below.
const bool gRegistered = [] {
    AddInternalCallRegistration(&RegisterNavigationBindings);
    return true;
}();

const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "navigation"}));

TEST(NavigationBindingsRegistration, TheAgentsCallsRegisterOnceInTheirOrder)
{
    // Comparing the lists alone would not notice a call removed from the bindings and from
    // kAgentCalls together; the fixed count does.
    ASSERT_EQ(std::size(kAgentCalls), 63u);
    EXPECT_EQ(AgentCallNames(), RecordRegisteredNames(&RegisterNavMeshAgentBindings));
}

TEST(NavigationBindingsRegistration, EveryNavigationCallRegistersOnceInItsOrder)
{
    std::vector<std::string> expected = AgentCallNames();
    expected.insert(expected.end(), std::begin(kOtherCalls), std::end(kOtherCalls));
    EXPECT_EQ(expected, RecordRegisteredNames(&RegisterNavigationBindings));
}

TEST(NavigationBindingsRegistration, TheEngineAssemblysNavigationExternsAreTheRegisteredCalls)
{
    ScriptingTestWorld world("VARAV_NAVIGATION_MANAGED_DIR", "NavigationScripts", false, &RegisterNavigationClasses);
    MonoImage* image = GetMonoManager().GetEngineImage();
    ASSERT_NE(nullptr, image);
    const std::vector<std::string> names = AgentCallNames();
    // Sets, because the order of declaration in the assembly doesn't matter. Equality works both
    // ways: an extern without a binding fails as much as a binding without an extern. Doubles
    // vanish in a set; the two ordered tests above catch those.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), DeclaredInternalCalls(image, {"NavMeshAgent"}));
    std::vector<std::string> others(std::begin(kOtherCalls), std::end(kOtherCalls));
    EXPECT_EQ(std::set<std::string>(others.begin(), others.end()),
              DeclaredInternalCalls(image, {"OffMeshLinkData", "NavMesh", "OffMeshLink", "NavMeshPath", "NavMeshObstacle"}));
}

TEST(NavigationModuleRegistration, TheModulesSlotRegistersItsClassesAndItsInternalCalls)
{
    // No ScriptingTestWorld here, so the test brings the object system up and takes it down
    // itself. The module's registerClasses has to run between StaticInitialize and
    // InitializeClasses.
    Object::StaticInitialize();
    RegisterNavigationModule();
    const EngineModule& module = GetBuiltinEngineModule(kNavigationEngineModule);
    ASSERT_NE(nullptr, module.registerClasses);
    EXPECT_EQ(&RegisterNavigationBindings, module.registerInternalCalls);
    module.registerClasses();
    Object::InitializeClasses();
    for (int classID : {126, 194, 195, 196, 191, 208})
        EXPECT_TRUE(IsClassIDPresent(classID)) << classID;
    Object::CallClassCleanupCallbacks();
    Object::StaticDestroy();
}

// Two tiles side by side without a portal between them, joined only by a stored jump link from
// (3, 0, 2) to (5, 0, 2) on the jump layer.
std::vector<uint8_t> TwoTilesAndAJump()
{
    const float origin[3] = {0, 0, 0};
    // Sixteen one-unit cells for each tile: west covers x 0 to 4 and east, one tile along, x 4 to
    // 8. The link is stored with the west tile, where it starts; its end at x 5 lies in the other
    // tile.
    W::Tile west = W::QuadGrid(0, 0, 4, 4, 1.0f, origin, 0.0f, 0);
    W::OffMeshConnection jump;
    jump.start[0] = 3.0f, jump.start[2] = 2.0f;
    jump.end[0] = 5.0f, jump.end[2] = 2.0f;
    jump.area = 2;
    jump.radius = 0.5f;
    west.offMesh.push_back(jump);
    W::Tile east = W::QuadGrid(1, 0, 4, 4, 1.0f, origin, 0.0f, 0);
    W::TileSet set;
    set.tileWidth = set.tileHeight = 4.0f;
    // These limits have to agree with the first two arguments of W::Reference below, which builds
    // the tile references from them. The 16 cells of each tile stay well below 32.
    set.maxTiles = 2;
    set.maxPolys = 32;
    set.records.push_back({W::Reference(2, 32, 0, 1), W::Write(west)});
    set.records.push_back({W::Reference(2, 32, 1, 1), W::Write(east)});
    return W::WriteTileSet(set);
}

// Each test gets a fresh scripting world with a layer manager in place but no mesh; a test that
// needs one calls LoadLevel before it creates agents. The helpers either drive the native side or
// call a static managed case that answers with one line of text to compare.
class NavigationScriptingTest : public ::testing::Test
{
protected:
    NavigationScriptingTest() : m_World("VARAV_NAVIGATION_MANAGED_DIR", "NavigationScripts", false, &RegisterNavigationClasses)
    {
        m_Layers = New<NavMeshLayers>();
        SetManagerAtIndex(kNavMeshLayers, m_Layers);
    }
    ~NavigationScriptingTest() override
    {
        // The manager slots are emptied before the objects in them are deleted, so nothing reaches
        // a dead manager meanwhile. This body runs before m_World is destroyed, so the deletions
        // still happen inside a live world.
        SetManagerAtIndex(kNavMeshSettings, nullptr);
        SetManagerAtIndex(kNavMeshLayers, nullptr);
        for (Object* object : m_Made)
            DeleteObject(object);
    }

    // For objects that belong to no game object, such as assets and managers: the destructor
    // deletes what is made here. Components are created without it and are left to their game
    // object.
    template <class T>
    T* New()
    {
        T* object = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->ResetToDefaults();
        // Inserted at the front, so deletion runs newest first: the settings of LoadLevel go
        // before the mesh they refer to, and the layers made in the constructor go last.
        m_Made.insert(m_Made.begin(), object);
        return object;
    }
    // The mesh is awake before the settings take it, and the settings sit in their manager slot
    // before their own AwakeAfterLoad, after which the query must exist. ASSERT_NE needs a void
    // function and leaves only this helper, so the calling test carries on after a failure.
    void LoadLevel(const std::vector<uint8_t>& tiles = TwoTilesAndAJump())
    {
        NavMesh* asset = New<NavMesh>();
        asset->SetMeshData(tiles.data(), tiles.size());
        asset->AwakeAfterLoad(0);
        NavMeshSettings* settings = New<NavMeshSettings>();
        settings->SetNavMesh(asset);
        SetManagerAtIndex(kNavMeshSettings, settings);
        settings->AwakeAfterLoad(0);
        ASSERT_NE(GetNavMeshManager().GetNavMeshQuery(), nullptr);
    }
    // The agent is attached and awakened in one step and stays with its game object, outside
    // m_Made. For it to be placed, the level and the position have to be set beforehand.
    NavMeshAgent& NewAgent(Varav::GameObject& gameObject)
    {
        NavMeshAgent* agent = static_cast<NavMeshAgent*>(Object::CreateByClassID(NavMeshAgent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        agent->ResetToDefaults();
        gameObject.AddComponentAndAwake(agent);
        return *agent;
    }
    std::string MeshCase(const char* method, void** args = nullptr, int count = 0)
    {
        // The script returns one string for all its checks; a null one becomes "(no text)", which
        // fails the comparison readably instead of reaching the conversion.
        MonoString* text = reinterpret_cast<MonoString*>(CallStatic(m_World.Script("MeshCases"), method, args, count));
        return text != nullptr ? MonoStringToUTF8(text) : std::string("(no text)");
    }
    static std::map<std::string, const void*> Functions()
    {
        // Static so that the lambda can fill it without a capture. A second call registers again
        // over the same keys, and the caller gets a copy.
        static std::map<std::string, const void*> functions;
        // While the substitute is set, each registration comes to this lambda, which notes the
        // native function under its managed name. It must be taken off again, or a later
        // registration would still land here.
        BindingHelpers::SetRegistrationSubstitute([](const char* name, const void* function) {
            functions[name] = function;
            return function;
        });
        RegisterNavigationBindings();
        BindingHelpers::SetRegistrationSubstitute(nullptr);
        return functions;
    }
    std::string Case(const char* method, NavMeshAgent& agent)
    {
        void* args[] = {ToMonoObject(GetOrCreateManagedWrapper(&agent))};
        MonoString* text = reinterpret_cast<MonoString*>(CallStatic(m_World.Script("AgentCases"), method, args, 1));
        return text != nullptr ? MonoStringToUTF8(text) : std::string("(no text)");
    }
    static std::string MonoStringToUTF8(MonoString* text)
    {
        // mono_string_to_utf8 returns memory the caller has to release with mono_free, so the
        // bytes are copied into the result first.
        char* bytes = mono_string_to_utf8(text);
        std::string result(bytes);
        mono_free(bytes);
        return result;
    }

    ScriptingTestWorld m_World;
    NavMeshLayers* m_Layers = nullptr;
    std::vector<Object*> m_Made;
};

TEST_F(NavigationScriptingTest, ADestroyedAgentRaisesNullReferenceWithAnEmptyMessage)
{
    Varav::GameObject& gameObject = NewGameObjectWithTransform("Walker");
    gameObject.Activate();
    NavMeshAgent& agent = NewAgent(gameObject);
    EXPECT_EQ(Case("DestroyedAgent", agent), "NullReferenceException[] NullReferenceException[]");
}

TEST_F(NavigationScriptingTest, ANullPathRaisesTheNullTextAndAnUnplacedDestinationOnlyLogsTheGuard)
{
    // No LoadLevel here: without a mesh the agent stays unplaced, which the destination case
    // depends on.
    Varav::GameObject& gameObject = NewGameObjectWithTransform("Walker");
    gameObject.Activate();
    NavMeshAgent& agent = NewAgent(gameObject);
    // SetPath is refused natively; CalculatePath refuses the path itself before clearing its corners.
    EXPECT_EQ(Case("NullPath", agent), "NullReferenceException[(null)] NullReferenceException[]");
    // Cleared first, so the count below sees only what this one call logs. The case answers
    // "returned", showing that the guard logs once and raises nothing.
    ScriptingLogCapture::Clear();
    EXPECT_EQ(Case("DestinationWhileUnplaced", agent), "returned");
    EXPECT_EQ(ScriptingLogCapture::CountLogged(
                  "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."),
              1);

    // The null path is refused before the agent is looked at: even an agent that resolves to
    // nothing gives the path's text.
    EXPECT_EQ(Case("NullPathOnADestroyedAgent", agent), "NullReferenceException[(null)]");
}

TEST_F(NavigationScriptingTest, ABooleanIsItsLowByteOnly)
{
    std::map<std::string, const void*> functions;
    // The lambda has no capture, so it reaches the test's local map through this static pointer,
    // which is set anew on the next line because an earlier run's map would be gone.
    static std::map<std::string, const void*>* sink;
    sink = &functions;
    BindingHelpers::SetRegistrationSubstitute([](const char* name, const void* function) {
        (*sink)[name] = function;
        return function;
    });
    RegisterNavMeshAgentBindings();
    BindingHelpers::SetRegistrationSubstitute(nullptr);
    typedef void (*SetFlag)(MonoObject*, ManagedBool);
    const SetFlag setAutoBraking = reinterpret_cast<SetFlag>(functions["VaravEngine.NavMeshAgent::set_autoBraking"]);
    ASSERT_NE(setAutoBraking, nullptr);
    Varav::GameObject& gameObject = NewGameObjectWithTransform("Walker");
    NavMeshAgent& agent = NewAgent(gameObject);
    MonoObject* wrapper = ToMonoObject(GetOrCreateManagedWrapper(&agent));
    // Has to start as true, or the first check for false would prove nothing.
    ASSERT_TRUE(agent.GetAutoBraking());
    // A false whose slot's upper byte holds what was there before.
    setAutoBraking(wrapper, 0x0100);
    // 0x0100 has a low byte of 0x00 and counts as false, though a test of the whole value against
    // zero would call it true; 0x0001 has 0x01 there and counts as true.
    EXPECT_FALSE(agent.GetAutoBraking());
    setAutoBraking(wrapper, 0x0001);
    EXPECT_TRUE(agent.GetAutoBraking());
}

TEST_F(NavigationScriptingTest, APathFromScriptIsCalculatedAndSetOnThePlacedAgent)
{
    LoadLevel();
    Varav::GameObject& gameObject = NewGameObjectWithTransform("Walker");
    TransformOf(gameObject).SetPosition(Vector3f(0.5f, 0, 0.5f));
    gameObject.Activate();
    NavMeshAgent& agent = NewAgent(gameObject);
    ASSERT_TRUE(agent.IsPlaced());
    EXPECT_EQ(Case("PathOfThePlacedAgent", agent), "True PathComplete True True True True");
}

// Start sends the agent east from the west tile; the crowd carries it over the jump by itself and
// it stops within its stopping distance, its transform following with its yaw.
TEST_F(NavigationScriptingTest, ABehaviourWalksItsAgentAcrossAJumpLinkToItsDestination)
{
    LoadLevel();
    Varav::GameObject& gameObject = NewGameObjectWithTransform("Walker");
    // On the link's own line, z 2, in the west tile. Here the agent and the behaviour are added
    // first and come alive together at Activate, so placement is checked only after that.
    TransformOf(gameObject).SetPosition(Vector3f(1.0f, 0, 2.0f));
    NavMeshAgent& agent = NewAgent(gameObject);
    AddScriptBehaviour(gameObject, m_World.Script("Walker"));
    gameObject.Activate();
    ASSERT_TRUE(agent.IsPlaced());
    std::string trace;
    // At most 200 steps of 0.05 seconds, ten seconds of game time; the loop ends early once the
    // walker is within 0.2 of x 7 and has dropped its path. The checks after it run either way, so
    // a walker that never arrives fails there.
    for (int frame = 0; frame < 200; ++frame)
    {
        m_World.Frame(0.05);
        trace += m_World.TakeTrace() + " ";
        const Vector3f at = TransformOf(gameObject).GetPosition();
        if (std::fabs(at.x - 7.0f) <= 0.2f && !agent.HasPath())
            break;
    }
    EXPECT_NE(trace.find("start True"), std::string::npos) << trace;
    EXPECT_NE(trace.find("link"), std::string::npos) << trace;
    const Vector3f at = TransformOf(gameObject).GetPosition();
    EXPECT_NEAR(at.x, 7.0f, 0.2f + 0.05f) << trace;
    EXPECT_NEAR(at.z, 2.0f, 0.2f);
    Vector3f euler;
    // The angles come in radians, so a quarter turn about y, 1.571, means facing +x; 0.35 allows
    // about 20 degrees either way.
    QuaternionToEuler(TransformOf(gameObject).GetRotation(), euler);
    // Heading east.
    EXPECT_NEAR(euler.y, 3.14159265f / 2.0f, 0.35f);
    EXPECT_EQ(ScriptingLogCapture::EntryContaining("can only be called"), false);
}
} // namespace

namespace
{
// In the "Triangles" answer 32 cells give 128 vertices and 64 triangles, hence 192 indices. The
// order of the cases matters: PathAgain works on the path that PathAcross left behind on the
// managed side.
TEST_F(NavigationScriptingTest, TheStaticQueriesWorkOnTheLevelsMeshAndWithoutOneLeaveThePathAlone)
{
    LoadLevel();
    EXPECT_EQ(MeshCase("PathAcross"), "True PathComplete True");
    // Two tiles of 16 cells: every cell its own 4 vertices and 2 triangles.
    EXPECT_EQ(MeshCase("Triangles"), "128 192 True 2 2");
    // The level's settings gone: no mesh for the queries, and the kept path keeps its status.
    SetManagerAtIndex(kNavMeshSettings, nullptr);
    // The calculation reports False while the status still reads PathComplete: a query without a
    // mesh returns before it touches the path.
    EXPECT_EQ(MeshCase("PathAgain"), "False PathComplete False False True");
}

TEST_F(NavigationScriptingTest, LinkAndObstaclePropertiesStoreWhatTheyAreGiven)
{
    LoadLevel();
    Varav::GameObject& start = NewGameObjectWithTransform("Start");
    Varav::GameObject& linkObject = NewGameObjectWithTransform("Link");
    linkObject.Activate();
    OffMeshLink* link = static_cast<OffMeshLink*>(Object::CreateByClassID(OffMeshLink::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    linkObject.AddComponentAndAwake(link);
    // Noted before the script changes the properties, so that an unchanged value afterwards shows
    // they did not rebuild the link.
    const NavPolyRef before = link->GetRuntimeLinkReference();
    void* args[] = {ToMonoObject(GetOrCreateManagedWrapper(link)), ToMonoObject(GetOrCreateManagedWrapper(&TransformOf(start)))};
    EXPECT_EQ(MeshCase("LinkProperties", args, 2), "True True True -1 True");
    // Only stored: nothing was rebuilt.
    EXPECT_EQ(link->GetRuntimeLinkReference(), before);
    EXPECT_TRUE(link->GetAutoUpdatePositions());
    EXPECT_EQ(link->GetStartTransform().GetInstanceID(), TransformOf(start).GetInstanceID());

    Varav::GameObject& crate = NewGameObjectWithTransform("Crate");
    crate.Activate();
    NavMeshObstacle* obstacle =
        static_cast<NavMeshObstacle*>(Object::CreateByClassID(NavMeshObstacle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    crate.AddComponentAndAwake(obstacle);
    void* obstacleArgs[] = {ToMonoObject(GetOrCreateManagedWrapper(obstacle))};
    EXPECT_EQ(MeshCase("ObstacleProperties", obstacleArgs, 1), "0.75 2 False 0.5");
    EXPECT_EQ(obstacle->GetVelocity().x, 1.0f);

    // The link data's lookup answers link components only.
    const std::map<std::string, const void*> functions = Functions();
    typedef MonoObject* (*LinkLookup)(int);
    const LinkLookup lookup = reinterpret_cast<LinkLookup>(functions.at("VaravEngine.OffMeshLinkData::GetOffMeshLinkInternal"));
    // Three answers to tell apart: a live object of another class and the ID 0 both give null,
    // while the link's own ID gives the very wrapper that already exists for it.
    EXPECT_EQ(lookup(obstacle->GetInstanceID()), nullptr);
    EXPECT_EQ(lookup(0), nullptr);
    EXPECT_EQ(lookup(link->GetInstanceID()), ToMonoObject(GetOrCreateManagedWrapper(link)));
}

// The corner buffer holds the polygons plus two corners of 12 bytes and 15 bytes to align them:
// below 2000 bytes it is on the call's stack, from there on in the thread's temporary memory.
TEST_F(NavigationScriptingTest, ALongPathsCornersAreWorkedOutInTemporaryMemory)
{
    LoadLevel();
    const std::map<std::string, const void*> functions = Functions();
    typedef void (*PathCall)(MonoObject*);
    typedef MonoArray* (*CornersCall)(MonoObject*);
    const PathCall construct = reinterpret_cast<PathCall>(functions.at("VaravEngine.NavMeshPath::.ctor"));
    const PathCall destroy = reinterpret_cast<PathCall>(functions.at("VaravEngine.NavMeshPath::DestroyNavMeshPath"));
    const CornersCall corners =
        reinterpret_cast<CornersCall>(functions.at("VaravEngine.NavMeshPath::CalculateCornersInternal"));
    MonoClass* pathClass = BindingHelpers::FindLoadedEngineClass("NavMeshPath");
    ASSERT_NE(pathClass, nullptr);
    // mono_object_new does not run the constructor, so the test calls the registered .ctor itself;
    // that is what gives the object its native record.
    MonoObject* path = mono_object_new(mono_domain_get(), pathClass);
    construct(path);
    NavMeshPath* record = nullptr;
    mono_field_get_value(path, mono_class_get_field_from_name(pathClass, "m_NativePath"), &record);
    ASSERT_NE(record, nullptr);
    StackAllocator* temporary =
        static_cast<TLSAllocator<StackAllocator>*>(GetMemoryManager().GetTempAllocator())->GetCurrentAllocator();
    ASSERT_NE(temporary, nullptr);

    // 163 polygons take (163 + 2) * 12 + 15 = 1995 bytes and stay on the stack; 164 take 2007 and
    // are the first to reach temporary memory, and 165 take 12 more.
    const struct
    {
        int polygons;
        size_t temporaryBytes;
    } cases[] = {{163, 0}, {164, 2007}, {165, 2019}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.polygons);
        // Held up to the thread's mark, so that the mark then rises by exactly what the call takes.
        const size_t mark = temporary->GetPeakAllocatedMemorySize();
        // The peak only ever rises, so it is read anew in each round. Without the filler, the 165
        // round would show a rise of just 12 over the 2007 left by the round before. With nothing
        // to fill, no block is taken.
        const size_t inUse = temporary->GetAllocatedMemorySize();
        void* level = mark > inUse ? VARAV_MALLOC(kMemTempAlloc, mark - inUse) : nullptr;
        record->polygonCount = c.polygons;
        // The polygons name nothing: no corners, but the buffer is taken all the same.
        MonoArray* result = corners(path);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(mono_array_length(result), 0u);
        EXPECT_EQ(temporary->GetPeakAllocatedMemorySize() - mark, c.temporaryBytes);
        if (level != nullptr)
            VARAV_FREE(kMemTempAlloc, level);
    }
    destroy(path);
}

TEST_F(NavigationScriptingTest, ASecondDestroyOfAPathIsHarmless)
{
    const std::map<std::string, const void*> functions = Functions();
    typedef void (*PathCall)(MonoObject*);
    const PathCall construct = reinterpret_cast<PathCall>(functions.at("VaravEngine.NavMeshPath::.ctor"));
    const PathCall destroy = reinterpret_cast<PathCall>(functions.at("VaravEngine.NavMeshPath::DestroyNavMeshPath"));
    MonoClass* pathClass = BindingHelpers::FindLoadedEngineClass("NavMeshPath");
    ASSERT_NE(pathClass, nullptr);
    MonoObject* path = mono_object_new(mono_domain_get(), pathClass);
    construct(path);
    MonoClassField* pointer = mono_class_get_field_from_name(pathClass, "m_NativePath");
    void* record = nullptr;
    mono_field_get_value(path, pointer, &record);
    EXPECT_NE(record, nullptr);
    destroy(path);
    // The same variable is read again after holding a real address, so null here proves that the
    // destroy cleared the field. The second destroy then finds nothing to release; the test passes
    // by getting through it.
    mono_field_get_value(path, pointer, &record);
    EXPECT_EQ(record, nullptr);
    destroy(path);
}
} // namespace

namespace
{
// Two rooms of 4 x 5 cells, west x 0..4 and east x 5..9, behind a wall of cells cut off from
// everything but the door at x 4..5, z 2..3.
std::vector<uint8_t> TwoRoomsAndADoor()
{
    const float origin[3] = {0, 0, 0};
    // West is columns 0 to 3, the wall column 4, east columns 5 to 8; the door is row 2 of the
    // wall.
    const int cols = 9, rows = 5, wall = 4, door = 2;
    W::Tile tile = W::QuadGrid(0, 0, cols, rows, 1.0f, origin, 0.0f, 0);
    // Edges face -x, +z, +x, -z in turn.
    for (int r = 0; r < rows; ++r)
    {
        W::Polygon& cell = tile.polygons[W::QuadIndex(wall, r, cols)];
        // Each wall cell, the door's included, loses its links along z, so nobody can walk up or
        // down inside the wall.
        cell.neighbours[1] = cell.neighbours[3] = W::kBorder;
        if (r == door)
            continue;
        // A link is stored in the cells on both sides, so both are cut. For row 0 that is the wall
        // cell's -x and +x, the +x of column 3 and the -x of column 5.
        cell.neighbours[0] = cell.neighbours[2] = W::kBorder;
        tile.polygons[W::QuadIndex(wall - 1, r, cols)].neighbours[2] = W::kBorder;
        tile.polygons[W::QuadIndex(wall + 1, r, cols)].neighbours[0] = W::kBorder;
    }
    W::TileSet set;
    set.tileWidth = set.tileHeight = 9.0f;
    set.maxTiles = 1;
    set.maxPolys = 64;
    set.records.push_back({W::Reference(1, 64, 0, 1), W::Write(tile)});
    return W::WriteTileSet(set);
}

// Builds on the fixture above with the ApiCases script and helpers for the two-room level, where
// LoadLevel has to run before the agents and the link are made.
class NavigationApiTest : public NavigationScriptingTest
{
protected:
    std::string Api(const char* method, std::vector<void*> args = {})
    {
        MonoString* text = reinterpret_cast<MonoString*>(
            CallStatic(m_World.Script("ApiCases"), method, args.empty() ? nullptr : args.data(), int(args.size())));
        return text != nullptr ? MonoStringToUTF8(text) : std::string("(no text)");
    }
    static void* Wrapper(Object* object) { return ToMonoObject(GetOrCreateManagedWrapper(object)); }
    // The game object is in position and active before the agent arrives, so the agent is placed,
    // or left unplaced, by the time NewAgent returns.
    NavMeshAgent& AgentAt(const char* name, const Vector3f& at)
    {
        Varav::GameObject& gameObject = NewGameObjectWithTransform(name);
        TransformOf(gameObject).SetPosition(at);
        gameObject.Activate();
        return NewAgent(gameObject);
    }
    // The link over the wall, between two transforms of its own.
    OffMeshLink& LinkOverTheWall()
    {
        // Both ends are at z 4.5, row 4 of the rooms, where the wall has no door: from cell 3 to
        // cell 5, past wall cell 4.
        Varav::GameObject& start = NewGameObjectWithTransform("LinkStart");
        TransformOf(start).SetPosition(Vector3f(3.5f, 0, 4.5f));
        Varav::GameObject& end = NewGameObjectWithTransform("LinkEnd");
        TransformOf(end).SetPosition(Vector3f(5.5f, 0, 4.5f));
        Varav::GameObject& owner = NewGameObjectWithTransform("Link");
        owner.Activate();
        OffMeshLink* link = static_cast<OffMeshLink*>(Object::CreateByClassID(OffMeshLink::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // Both ends are set before the link awakes, so it never awakes half connected.
        link->SetStartTransform(&TransformOf(start));
        link->SetEndTransform(&TransformOf(end));
        owner.AddComponentAndAwake(link);
        return *link;
    }
};

const char* const kEmptyHit = "(inf, inf, inf) (0, 0, 0) inf 0 False";

TEST_F(NavigationApiTest, WithoutAMeshTheQueriesAnswerTheEmptyHitAndNoTriangles)
{
    const std::string empty = std::string("False ") + kEmptyHit;
    EXPECT_EQ(Api("QueriesWithoutAMesh"), empty + " | " + empty + " | " + empty + " | 0 0 0");
}

TEST_F(NavigationApiTest, PathsFromScript)
{
    LoadLevel(TwoRoomsAndADoor());
    LinkOverTheWall();
    struct PathCase
    {
        const char* method;
        std::string expected;
    };
    // All rows run against one level and one link, so a case must leave both as it found them. In
    // the last row, 45 cells make 90 triangles and so 270 indices; the wall's cells are among the
    // 45, since cutting their links leaves them in the mesh.
    const PathCase cases[] = {
        {"FreshPath", "0 2"},
        // Found; one array while the calculation stands, a caller's change to it seen by the next
        // reader; a new one after the next calculation, also when it finds nothing.
        {"CornersAreCachedPerCalculation", "True True True True False True"},
        {"NullPath", "NullReferenceException[]"},
        {"SampleBeyondReach", std::string("False ") + kEmptyHit},
        // From the start to the target, never turning back west, round the door's south posts.
        {"ThroughTheDoor", "True PathComplete (1.5, 0, 0.5) (7.5, 0, 0.5) True True"},
        // 45 cells of 4 vertices and 2 triangles each.
        {"Triangulation", "180 270 90"},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(Api(c.method), c.expected) << c.method;
}

TEST_F(NavigationApiTest, AgentsFromScript)
{
    LoadLevel(TwoRoomsAndADoor());
    struct AgentCase
    {
        const char* method;
        bool onTheMesh;
        std::string expected;
    };
    const AgentCase cases[] = {
        {"AgentDefaults", true, "3.5 120 8 0 0.5 2 0 50 HighQuality -1 True True True True True | 0 1E-05"},
        // Two copies of the agent's path; a null path raises and the agent keeps its own.
        {"PathCopies", true, "True True NullReferenceException[] True"},
        {"StopKeepsTheUpdates", true, "True False"},
        {"OffTheMesh", false, "False False False False inf"},
    };
    int made = 0;
    for (const AgentCase& c : cases)
    {
        const std::string name = "Agent" + std::to_string(made++);
        // (50, 50) is far outside the 9 by 5 level, which leaves that agent unplaced.
        NavMeshAgent& agent = AgentAt(name.c_str(), c.onTheMesh ? Vector3f(1.5f, 0, 0.5f) : Vector3f(50, 0, 50));
        ASSERT_EQ(agent.IsPlaced(), c.onTheMesh) << c.method;
        // Clearing happens before each case and not after it, so the entries of the last one
        // survive the loop. OffTheMesh therefore has to stay the last row, or the counts below
        // would find nothing.
        ScriptingLogCapture::Clear();
        EXPECT_EQ(Api(c.method, {Wrapper(&agent)}), c.expected) << c.method;
        if (c.onTheMesh)
        {
            EXPECT_FALSE(ScriptingLogCapture::EntryContaining("can only be called")) << c.method;
        }
    }
    // The off-mesh case: one message a call, each naming the native operation.
    const char* const kGuard = "\" can only be called on an active agent that has been placed on a NavMesh.";
    // kGuard begins with the closing quote, so the opening quote and the operation in front of it
    // complete the logged text. The exact counts also catch a call that logs twice.
    for (const auto& [operation, count] : std::vector<std::pair<std::string, int>>{
             {"SetDestination", 2}, {"DistanceToEdge", 1}, {"CalculatePolygonPath", 1}, {"GetRemainingDistance", 1}})
    {
        EXPECT_EQ(ScriptingLogCapture::CountLogged("\"" + operation + kGuard), count) << operation;
    }
}

// Held at the link over the wall, the agent's link record names the link component; completed by
// hand, the agent walks on.
TEST_F(NavigationApiTest, LinksAndObstaclesFromScript)
{
    LoadLevel(TwoRoomsAndADoor());
    OffMeshLink& link = LinkOverTheWall();
    NavMeshAgent& agent = AgentAt("Jumper", Vector3f(2.5f, 0, 4.5f));
    ASSERT_TRUE(agent.IsPlaced());
    EXPECT_EQ(Api("LinkDataOffALink", {Wrapper(&agent)}), "False True (0, 0, 0) (0, 0, 0)");
    EXPECT_EQ(Api("HoldAtLinksAndCross", {Wrapper(&agent)}), "True");
    int frames = 0;
    // The frame limit, ten seconds at 0.05, keeps an agent that never reaches the link from
    // hanging the test; the ASSERT then stops it before the link data is read.
    for (; frames < 200 && !agent.IsOnOffMeshLink(); ++frames)
        m_World.Frame(0.05);
    ASSERT_TRUE(agent.IsOnOffMeshLink());
    EXPECT_EQ(Api("LinkDataOnTheLink", {Wrapper(&agent), Wrapper(&link)}), "True True True (3.5, 0, 4.5) (5.5, 0, 4.5)");
    Transform& walked = TransformOf(agent.GetGameObject());
    // Distance over x and z only, ending within 0.2 of (6.5, 4.5), one cell beyond the link's end.
    for (frames = 0; frames < 200 && std::hypot(walked.GetPosition().x - 6.5f, walked.GetPosition().z - 4.5f) > 0.2f; ++frames)
        m_World.Frame(0.05);
    EXPECT_FALSE(agent.IsOnOffMeshLink());
    EXPECT_NEAR(walked.GetPosition().x, 6.5f, 0.2f);

    Varav::GameObject& crate = NewGameObjectWithTransform("Crate");
    crate.Activate();
    NavMeshObstacle* obstacle =
        static_cast<NavMeshObstacle*>(Object::CreateByClassID(NavMeshObstacle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    crate.AddComponentAndAwake(obstacle);
    EXPECT_EQ(Api("ObstacleRadius", {Wrapper(obstacle)}), "1E-05");
    EXPECT_EQ(Api("HitRecord"), "True 32 2.5 False");
}

// Native code fills these records field by field at these places.
TEST_F(NavigationApiTest, TheRecordsKeepTheirLayout)
{
    struct Layout
    {
        const char* record;
        int size;
        std::vector<std::pair<const char*, int>> fields;
    };
    // Only NavMeshTriangulation holds references, so its size follows the pointer size: 24 bytes
    // in a 64-bit process, 12 in a 32-bit one. The other two have fixed sizes: for NavMeshHit two
    // vectors of 12 and three fields of 4 make 36.
    const int pointer = int(sizeof(void*));
    const Layout layouts[] = {
        {"NavMeshHit", 36, {{"m_Position", 0}, {"m_Normal", 12}, {"m_Distance", 24}, {"m_Mask", 28}, {"m_Hit", 32}}},
        {"OffMeshLinkData",
         40,
         {{"m_Valid", 0}, {"m_Activated", 4}, {"m_InstanceID", 8}, {"m_LinkType", 12}, {"m_StartPos", 16}, {"m_EndPos", 28}}},
        {"NavMeshTriangulation", 3 * pointer, {{"vertices", 0}, {"indices", pointer}, {"layers", 2 * pointer}}},
    };
    for (const Layout& layout : layouts)
    {
        MonoClass* klass = BindingHelpers::FindLoadedEngineClass(layout.record);
        ASSERT_NE(klass, nullptr) << layout.record;
        EXPECT_EQ(int(mono_class_value_size(klass, nullptr)), layout.size) << layout.record;
        for (const auto& [field, offset] : layout.fields)
        {
            MonoClassField* found = mono_class_get_field_from_name(klass, field);
            ASSERT_NE(found, nullptr) << layout.record << "." << field;
            // Mono counts a field's offset from the start of the boxed object, header included, so
            // the header is taken off. In a 64-bit process it is 16 bytes: m_Normal is reported at
            // 28 and compared as 12.
            EXPECT_EQ(int(mono_field_get_offset(found)) - int(sizeof(MonoObject)), offset) << layout.record << "." << field;
        }
    }
}

// A behaviour sends its agent from the west room to the east one; it stops within its stopping
// distance of the target, having gone through the door.
TEST_F(NavigationApiTest, ABehavioursAgentArrivesThroughTheDoor)
{
    LoadLevel(TwoRoomsAndADoor());
    Varav::GameObject& gameObject = NewGameObjectWithTransform("Walker");
    TransformOf(gameObject).SetPosition(Vector3f(1.5f, 0, 0.5f));
    NavMeshAgent& agent = NewAgent(gameObject);
    AddScriptBehaviour(gameObject, m_World.Script("DoorWalker"));
    gameObject.Activate();
    ASSERT_TRUE(agent.IsPlaced());
    std::string trace;
    // The furthest north the walker gets while in the middle of the wall's column. Starting at 0,
    // it also fails the final check when the walker is never seen there; a straight line to the
    // target would leave it at 0.5.
    float northmost = 0;
    for (int frame = 0; frame < 300 && trace.find("arrived") == std::string::npos; ++frame)
    {
        m_World.Frame(0.05);
        trace += m_World.TakeTrace() + " ";
        const Vector3f at = TransformOf(gameObject).GetPosition();
        // A margin of 0.2 on either side of x 4 to 5 leaves out positions where the walker is
        // still turning round a door post.
        if (at.x > 4.2f && at.x < 4.8f)
            northmost = std::max(northmost, at.z);
    }
    EXPECT_NE(trace.find("start True"), std::string::npos) << trace;
    ASSERT_NE(trace.find("arrived"), std::string::npos) << trace;
    const Vector3f at = TransformOf(gameObject).GetPosition();
    EXPECT_LE(std::hypot(at.x - 7.5f, at.z - 0.5f), 0.1f + 0.05f) << at.x << " " << at.z;
    // Inside the wall's column only in the doorway.
    EXPECT_GE(northmost, 2.0f);
}
} // namespace

namespace
{
// One room of 8 x 3 cells whose straight route runs along z = 1.5.
std::vector<uint8_t> StraightRoom()
{
    const float origin[3] = {0, 0, 0};
    W::TileSet set;
    set.tileWidth = set.tileHeight = 8.0f;
    set.maxTiles = 1;
    set.maxPolys = 128;
    set.records.push_back({W::Reference(1, 128, 0, 1), W::Write(W::QuadGrid(0, 0, 8, 3, 1.0f, origin, 0.0f, 0))});
    return W::WriteTileSet(set);
}

// The crate's behaviour turns carving on in the middle of the route; the walker goes round the cut
// and arrives, and once the crate's script has destroyed the obstacle the next frame has the stored
// tile back.
TEST_F(NavigationApiTest, ACarvingCrateSendsTheWalkerRoundItAndItsTileComesBackWhenItGoes)
{
    LoadLevel(StraightRoom());
    // A reference to the slot, not a copy: carving changes what the slot holds, and each frame the
    // test reads it through this. The count and the vertices, three floats each, are copied now,
    // while the stored tile is untouched.
    const dtMeshTile& tile = *GetNavMeshManager().GetInternalNavMesh()->tileAtSlot(0);
    const int storedPolygons = tile.header->polyCount;
    const std::vector<float> storedVerts(tile.verts, tile.verts + 3 * tile.header->vertCount);

    Varav::GameObject& crate = NewGameObjectWithTransform("Crate");
    TransformOf(crate).SetPosition(Vector3f(4, 0, 1.5f));
    // The script destroys it: it is not among the objects the case deletes.
    NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(
        Object::CreateByClassID(NavMeshObstacle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    obstacle->ResetToDefaults();
    crate.AddComponentAndAwake(obstacle);
    AddScriptBehaviour(crate, m_World.Script("CarvingCrate"));
    crate.Activate();
    Varav::GameObject& walker = NewGameObjectWithTransform("Walker");
    TransformOf(walker).SetPosition(Vector3f(0.5f, 0, 1.5f));
    NewAgent(walker);
    AddScriptBehaviour(walker, m_World.Script("CrossingWalker"));
    walker.Activate();

    std::string trace;
    float aside = 0.0f;
    bool carved = false;
    for (int frame = 0; frame < 400 && trace.find("destroyed") == std::string::npos; ++frame)
    {
        m_World.Frame(0.05);
        trace += m_World.TakeTrace() + " ";
        // Kept once seen, because the stored count is back by the end of the test.
        carved = carved || tile.header->polyCount != storedPolygons;
        const Vector3f at = TransformOf(walker).GetPosition();
        // Sideways distance from the straight route while beside the crate. The closed strip ends
        // 1.0 from z 1.5, so 0.9 is asked for with a little slack; a walker going straight through
        // would stay near 0.
        if (at.x > 3.5f && at.x < 4.5f)
            aside = std::max(aside, std::fabs(at.z - 1.5f));
    }
    EXPECT_NE(trace.find("carving True"), std::string::npos) << trace;
    EXPECT_NE(trace.find("start True"), std::string::npos) << trace;
    ASSERT_NE(trace.find("destroyed"), std::string::npos) << trace;
    EXPECT_TRUE(carved);
    const Vector3f at = TransformOf(walker).GetPosition();
    EXPECT_LE(std::hypot(at.x - 7.5f, at.z - 1.5f), 0.1f + 0.05f) << at.x << " " << at.z;
    // The crate and the agent's radius close z 0.5 to 2.5 between x 3 and 5.
    EXPECT_GE(aside, 0.9f);

    // The loop ends in the very frame that traced the destruction; the tile is put back in the
    // following one.
    m_World.Frame(0.05);
    ASSERT_NE(tile.header, nullptr);
    EXPECT_EQ(tile.header->polyCount, storedPolygons);
    // An exact comparison of floats holds because the stored tile itself returns; one cut anew or
    // rebuilt could differ in count or rounding.
    EXPECT_EQ(std::vector<float>(tile.verts, tile.verts + 3 * tile.header->vertCount), storedVerts);
}
} // namespace
