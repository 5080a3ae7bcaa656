// The navigation module seen from scripts: the agent's internal calls registered once in their
// order and matching the engine assembly's externs, the binding layer's raises and flags, and a
// behaviour walking an agent across a jump link over whole player-loop frames.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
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

const bool gRegistered = [] {
    AddInternalCallRegistration(&RegisterNavigationBindings);
    return true;
}();

const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "navigation"}));

TEST(NavigationBindingsRegistration, TheAgentsCallsRegisterOnceInTheirOrder)
{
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
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), DeclaredInternalCalls(image, {"NavMeshAgent"}));
    std::vector<std::string> others(std::begin(kOtherCalls), std::end(kOtherCalls));
    EXPECT_EQ(std::set<std::string>(others.begin(), others.end()),
              DeclaredInternalCalls(image, {"OffMeshLinkData", "NavMesh", "OffMeshLink", "NavMeshPath", "NavMeshObstacle"}));
}

TEST(NavigationModuleRegistration, TheModulesSlotRegistersItsClassesAndItsInternalCalls)
{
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
    set.maxTiles = 2;
    set.maxPolys = 32;
    set.records.push_back({W::Reference(2, 32, 0, 1), W::Write(west)});
    set.records.push_back({W::Reference(2, 32, 1, 1), W::Write(east)});
    return W::WriteTileSet(set);
}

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
        SetManagerAtIndex(kNavMeshSettings, nullptr);
        SetManagerAtIndex(kNavMeshLayers, nullptr);
        for (Object* object : m_Made)
            DeleteObject(object);
    }

    template <class T>
    T* New()
    {
        T* object = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->ResetToDefaults();
        m_Made.insert(m_Made.begin(), object);
        return object;
    }
    void LoadLevel()
    {
        NavMesh* asset = New<NavMesh>();
        const std::vector<uint8_t> tiles = TwoTilesAndAJump();
        asset->SetMeshData(tiles.data(), tiles.size());
        asset->AwakeAfterLoad(0);
        NavMeshSettings* settings = New<NavMeshSettings>();
        settings->SetNavMesh(asset);
        SetManagerAtIndex(kNavMeshSettings, settings);
        settings->AwakeAfterLoad(0);
        ASSERT_NE(GetNavMeshManager().GetNavMeshQuery(), nullptr);
    }
    NavMeshAgent& NewAgent(Varav::GameObject& gameObject)
    {
        NavMeshAgent* agent = static_cast<NavMeshAgent*>(Object::CreateByClassID(NavMeshAgent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        agent->ResetToDefaults();
        gameObject.AddComponentAndAwake(agent);
        return *agent;
    }
    std::string MeshCase(const char* method, void** args = nullptr, int count = 0)
    {
        MonoString* text = reinterpret_cast<MonoString*>(CallStatic(m_World.Script("MeshCases"), method, args, count));
        return text != nullptr ? MonoStringToUTF8(text) : std::string("(no text)");
    }
    static std::map<std::string, const void*> Functions()
    {
        static std::map<std::string, const void*> functions;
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
    Varav::GameObject& gameObject = NewGameObjectWithTransform("Walker");
    gameObject.Activate();
    NavMeshAgent& agent = NewAgent(gameObject);
    EXPECT_EQ(Case("NullPath", agent), "NullReferenceException[(null)] NullReferenceException[(null)]");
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
    ASSERT_TRUE(agent.GetAutoBraking());
    // A false whose slot's upper byte holds what was there before.
    setAutoBraking(wrapper, 0x0100);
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
    TransformOf(gameObject).SetPosition(Vector3f(1.0f, 0, 2.0f));
    NavMeshAgent& agent = NewAgent(gameObject);
    AddScriptBehaviour(gameObject, m_World.Script("Walker"));
    gameObject.Activate();
    ASSERT_TRUE(agent.IsPlaced());
    std::string trace;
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
    QuaternionToEuler(TransformOf(gameObject).GetRotation(), euler);
    // Heading east.
    EXPECT_NEAR(euler.y, 3.14159265f / 2.0f, 0.35f);
    EXPECT_EQ(ScriptingLogCapture::EntryContaining("can only be called"), false);
}
} // namespace

namespace
{
TEST_F(NavigationScriptingTest, TheStaticQueriesWorkOnTheLevelsMeshAndWithoutOneLeaveThePathAlone)
{
    LoadLevel();
    EXPECT_EQ(MeshCase("PathAcross"), "True PathComplete True");
    // Two tiles of 16 cells: every cell its own 4 vertices and 2 triangles.
    EXPECT_EQ(MeshCase("Triangles"), "128 192 True 2 2");
    // The level's settings gone: no mesh for the queries, and the kept path keeps its status.
    SetManagerAtIndex(kNavMeshSettings, nullptr);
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
    EXPECT_EQ(lookup(obstacle->GetInstanceID()), nullptr);
    EXPECT_EQ(lookup(0), nullptr);
    EXPECT_EQ(lookup(link->GetInstanceID()), ToMonoObject(GetOrCreateManagedWrapper(link)));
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
    MonoClassField* pointer = mono_class_get_field_from_name(pathClass, "m_Ptr");
    void* record = nullptr;
    mono_field_get_value(path, pointer, &record);
    EXPECT_NE(record, nullptr);
    destroy(path);
    mono_field_get_value(path, pointer, &record);
    EXPECT_EQ(record, nullptr);
    destroy(path);
}
} // namespace
