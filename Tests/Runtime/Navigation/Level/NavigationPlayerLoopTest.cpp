// The navigation manager in the player loop: where its frame runs, what a frame of no time does,
// agents placed by the load or by themselves, and a level written to a file, loaded as the player
// loads one and run for whole frames.
#include "Runtime/Navigation/NavMeshManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Navigation/Level/NavigationLevelScope.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

using namespace navlevel;

namespace
{
// Where the loop stood each time a stage looked at the agent: the stage and the agent's x.
struct Sighting
{
    std::string stage;
    float x;
};
std::vector<Sighting>& Sightings()
{
    // Shared by the stage function and the watcher's Update, neither of which is handed a place to
    // write to.
    static std::vector<Sighting> sightings;
    return sightings;
}
// Null turns the recording off. It is set for the measured frames only and has to be null again
// before the agent is deleted.
NavMeshAgent* gWatched = nullptr;

void See(const char* stage)
{
    // The crowd handle is good only while the agent is placed. The position is read from the crowd
    // and not from the transform, so it shows when the crowd itself moved the agent.
    if (gWatched != nullptr && gWatched->IsPlaced())
        Sightings().push_back({stage, GetNavMeshManager().GetCrowd()->getAgent(gWatched->GetCrowdHandle()).position[0]});
}

void RecordMouseStep(int, int)
{
    // Takes the place of the loop's mouse stage and marks the moment at which that stage runs.
    See("mouse");
}

// A behaviour whose Update looks at the watched agent.
class UpdateWatcher : public Behaviour
{
    DECLARE_OBJECT_CLASS(UpdateWatcher, Behaviour, 241)
public:
    UpdateWatcher(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
    {
        // The node starts in no list and names its behaviour as owner, which is how a list of
        // nodes leads back to the object.
        m_Node.prev = m_Node.next = nullptr;
        m_Node.owner = this;
    }
    // The node is part of this object, so a list that still held it would point to freed memory.
    ~UpdateWatcher() override { m_Node.RemoveFromList(); }
    void Update() override { See("update"); }
    // Joins the list whose behaviours get Update in each frame.
    void AddToManagers() override { GetBehaviourManager().AddBehaviour(m_Node, 0); }
    void RemoveFromManagers() override { BaseBehaviourManager::RemoveBehaviour(m_Node); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Adds no fields of its own to those of the base.
        Super::Transfer(transfer);
    }

private:
    BehaviourListNode m_Node;
};
IMPLEMENT_OBJECT_CLASS(UpdateWatcher)
IMPLEMENT_OBJECT_SERIALIZE(UpdateWatcher)

void RegisterWatcherClasses()
{
    UpdateWatcher::RegisterClass();
    BuildSettings::RegisterClass();
}

// Sends the placed agent across the floor through the crowd itself.
void SendAcross(NavMeshAgent& agent, float x, float z)
{
    NavMeshCrowd& crowd = *GetNavMeshManager().GetCrowd();
    // Looks for a polygon within one metre of the target on each axis, so the target may lie a
    // little off the floor.
    const float target[3] = {x, 0, z}, extents[3] = {1, 1, 1};
    NavPolyRef ref = 0;
    float nearest[3];
    // A fatal assertion in a helper leaves only the helper: the test goes on, with the failure
    // recorded.
    ASSERT_FALSE(NavFailed(crowd.mainQuery()->findNearestPoly(target, extents, dtQueryFilter(), &ref, nearest)));
    // Goes to the crowd directly, so these tests do not depend on the agent component's own
    // SetDestination.
    ASSERT_TRUE(crowd.requestDestination(agent.GetCrowdHandle(), ref, nearest));
}
} // namespace

// The mouse stage and a behaviour's Update each note the agent's x in every frame. If x grows from
// the first to the second and then stays the same until the next mouse stage, the crowd's step
// must lie between them.
TEST(NavigationPlayerLoop, TheFrameRunsAfterTheMouseStepAndBeforeUpdate)
{
    // The extra classes are passed to the constructor because the class table is closed once the
    // scope stands.
    NavigationLevelScope scope(&RegisterWatcherClasses);
    BuildSettings* build = ProduceObject<BuildSettings>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(build);
    build->usesOnMouseEvents = true;
    SetManagerAtIndex(kBuildSettings, build);
    PlayerLoopStages& stages = GetPlayerLoopStages();
    // The stages are shared by the process, so the table is copied here and put back before the
    // sightings are judged.
    const PlayerLoopStages saved = stages;
    stages.sendMouseEvents = &RecordMouseStep;

    scope.NewSettings(&scope.NewNavMesh(FloorSet(8, 1)));
    NavMeshAgent& agent = scope.AddAgent(scope.NewGameObject("Walker", Vector3f(0.5f, 0, 0.5f)));
    ASSERT_TRUE(agent.IsPlaced());
    // The watcher sits on an object of its own, away from the agent it looks at.
    Varav::GameObject& watcherObject = scope.NewGameObject("Watcher");
    UpdateWatcher* watcher = ProduceObject<UpdateWatcher>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(watcher);
    watcherObject.AddComponentAndAwake(watcher);
    SendAcross(agent, 7.5f, 0.5f);
    // The first frame plans the path.
    scope.Frame(0.1);
    gWatched = &agent;
    // Cleared after the planning frame, so that the list begins with a mouse stage and the even
    // entries are the mouse ones.
    Sightings().clear();
    for (int i = 0; i < 5; ++i)
        scope.Frame(0.1);
    // Recording ends here, while the agent still exists; the frames of a later test must not look
    // at it.
    gWatched = nullptr;
    stages = saved;
    // The slot is emptied before the object it names is deleted.
    SetManagerAtIndex(kBuildSettings, nullptr);
    DeleteObject(build);

    // Five frames with two looks each. Fatal, since the loop below indexes ten entries.
    ASSERT_EQ(Sightings().size(), 10u);
    for (size_t i = 0; i < 10; i += 2)
    {
        SCOPED_TRACE(i / 2);
        EXPECT_EQ(Sightings()[i].stage, "mouse");
        EXPECT_EQ(Sightings()[i + 1].stage, "update");
        // The agent moves between the mouse step and Update, and nowhere else.
        EXPECT_GT(Sightings()[i + 1].x, Sightings()[i].x);
        // Entry i - 1 is the Update of the frame before: equal positions show that nothing moved
        // the agent after it. The first frame has none before it to compare with.
        if (i > 0)
        {
            EXPECT_EQ(Sightings()[i].x, Sightings()[i - 1].x);
        }
    }
}

TEST(NavigationPlayerLoop, AFrameOfNoTimeMovesNoAgent)
{
    NavigationLevelScope scope;
    scope.NewSettings(&scope.NewNavMesh(FloorSet(8, 1)));
    NavMeshAgent& agent = scope.AddAgent(scope.NewGameObject("Walker", Vector3f(0.5f, 0, 0.5f)));
    ASSERT_TRUE(agent.IsPlaced());
    SendAcross(agent, 7.5f, 0.5f);
    // The crowd's own record by reference, so each read below gives the agent's present position.
    const NavMeshCrowdAgent& crowdAgent = scope.Manager().GetCrowd()->getAgent(agent.GetCrowdHandle());
    // The clock still moves on by 0.1 in each frame; the scale alone makes the delta time 0.
    scope.Time().SetTimeScale(0.0f);
    for (int i = 0; i < 3; ++i)
        scope.Frame(0.1);
    ASSERT_EQ(scope.Time().GetDeltaTime(), 0.0f);
    // Compared exactly: not even a tiny step is allowed.
    EXPECT_EQ(crowdAgent.position[0], 0.5f);
    scope.Time().SetTimeScale(1.0f);
    // Two frames, as the first may be spent on planning the path.
    scope.Frame(0.1);
    scope.Frame(0.1);
    EXPECT_GT(crowdAgent.position[0], 0.5f);
}

TEST(NavigationPlayerLoop, AnAgentEnabledBeforeTheLoadIsPlacedByItAndOneEnabledAfterPlacesItself)
{
    NavigationLevelScope scope;
    NavMeshAgent& before = scope.AddAgent(scope.NewGameObject("Before", Vector3f(1.5f, 0, 1.5f)));
    EXPECT_FALSE(before.IsPlaced());
    // Registered with the manager although there is no crowd; this is how the load finds the
    // agent.
    EXPECT_EQ(before.GetManagerIndex(), 0);
    scope.NewSettings(&scope.NewNavMesh(FloorSet()));
    // Placed within the load itself, as no frame has run.
    EXPECT_TRUE(before.IsPlaced());
    NavMeshAgent& after = scope.AddAgent(scope.NewGameObject("After", Vector3f(2.5f, 0, 2.5f)));
    EXPECT_TRUE(after.IsPlaced());
    // Each agent has a place of its own in the crowd.
    EXPECT_NE(after.GetCrowdHandle(), before.GetCrowdHandle());
}

namespace
{
class NavigationLevelLoad : public ::testing::Test
{
protected:
    NavigationLevelLoad()
    {
        // The members are complete before this body runs, so the folder exists and the classes are
        // registered when the persistent manager is made.
        SetBaseDirectory(folder.Path());
        CreatePathNamePersistentManager();
    }
    ~NavigationLevelLoad() override
    {
        // Runs before the members are destroyed: the manager goes while the class registry and the
        // folder are still there.
        DestroyPersistentManager();
        ClearBaseDirectory();
    }

    // A level of the asset, its settings and an agent standing at (x, 0, z).
    void WriteLevel(const std::vector<uint8_t>& tiles, float x, float z)
    {
        // Awoken empty and given its bytes afterwards, so nothing is built from them here, and
        // damaged bytes are first read when the level is loaded.
        NavMesh& asset = scope.NewNavMesh(std::vector<uint8_t>());
        asset.SetName("Floor Mesh");
        asset.SetMeshData(tiles.data(), tiles.size());
        // Neither put in the manager table nor awoken, unlike in NewSettings: writing the level
        // must not load it.
        NavMeshSettings* settings = ProduceObject<NavMeshSettings>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(settings);
        settings->SetNavMesh(&asset);
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName("Walker");
        gameObject->SetActiveFlagRecursively(true);
        Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(transform);
        transform->ResetToDefaults();
        gameObject->AddComponentInternal(transform);
        transform->SetPosition(Vector3f(x, 0, z));
        NavMeshAgent* agent = ProduceObject<NavMeshAgent>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(agent);
        // Added without the awake that AddAgent gives, so this agent does not register with the
        // manager.
        gameObject->AddComponentInternal(agent);
        // A value to look for after the load, as a sign that the agent's fields came through the
        // file.
        agent->SetSpeed(2.0f);
        DataFolderWriter writer;
        // Each object gets a number of its own within the file.
        writer.AddObject("level0", 1, asset);
        writer.AddObject("level0", 2, *settings);
        writer.AddObject("level0", 3, *gameObject);
        writer.AddObject("level0", 4, *transform);
        writer.AddObject("level0", 5, *agent);
        ASSERT_TRUE(writer.WriteAll(folder.Path()));
        // The originals go, the transform and the agent with their game object, so whatever is
        // found after the load was read from the file.
        DeleteObject(gameObject);
        DeleteObject(settings);
        DeleteObject(&asset);
    }

    // As the player loads a level: the whole file on the loading thread, its objects integrated,
    // the file closed so they become scene objects, then awoken in their buckets.
    void LoadLevelAsThePlayerDoes()
    {
        PersistentManager& manager = GetPersistentManager();
        // The result tells of an error: false means the file was read.
        ASSERT_FALSE(manager.LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, true, nullptr));
        LoadedObjectAwakeQueue queue(kMemTempAlloc);
        manager.ExtractObjectsToIntegrate(queue);
        queue.RegisterAll();
        // The loaded objects have instance IDs of their own, so the asset and the agent are found
        // by class. The level holds one of each, which makes the match clear.
        for (int bucket = 0; bucket < LoadedObjectAwakeQueue::kBucketCount; ++bucket)
            for (size_t i = 0; i < queue.GetBucketSize(bucket); ++i)
            {
                const LoadedObjectAwakeQueue::Item& item = queue.GetItem(bucket, i);
                if (item.classID == NavMesh::kClassID)
                    assetID = item.instanceID;
                else if (item.classID == NavMeshAgent::kClassID)
                    agentID = item.instanceID;
            }
        manager.UnloadFile("level0");
        queue.AwakeForLoad();
    }

    // Gives null if the object found is of another class; the tests check for null before they use
    // it.
    NavMesh* LoadedAsset() { return dynamic_cast<NavMesh*>(Object::FindLoadedObject(assetID)); }
    NavMeshAgent* LoadedAgent() { return dynamic_cast<NavMeshAgent*>(Object::FindLoadedObject(agentID)); }

    int32_t assetID = 0;
    int32_t agentID = 0;

    // Declared before the scope and therefore destroyed after it. Both come before the
    // constructor's body and go after the destructor's.
    TemporaryFolder folder;
    NavigationLevelScope scope;
};
} // namespace

TEST_F(NavigationLevelLoad, ALoadedLevelRunsTenFramesWithTheManagerLoadedAndTheAgentPlaced)
{
    WriteLevel(FloorSet(), 1.5f, 2.5f);
    scope.ClearLog();
    // Afterwards the settings, the asset and the agent are awake, but no frame has run yet.
    LoadLevelAsThePlayerDoes();
    NavMeshAgent* agent = LoadedAgent();
    NavMesh* asset = LoadedAsset();
    ASSERT_NE(agent, nullptr);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(agent->GetSpeed(), 2.0f);
    for (int i = 0; i < 10; ++i)
        scope.Frame();
    EXPECT_NE(scope.Manager().GetNavMeshQuery(), nullptr);
    // The very mesh the asset owns, not a copy of it.
    EXPECT_EQ(scope.Manager().GetInternalNavMesh(), asset->GetInternalNavMesh());
    EXPECT_TRUE(agent->IsPlaced());
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(scope.Log().empty()) << scope.Log().front();
}

namespace
{
// One damage of the floor's stored tile set and what the line says is wrong with it.
struct TileSetDamage
{
    // Also becomes the test's name, so it has to differ from row to row.
    const char* what;
    void (*damage)(std::vector<uint8_t>& tiles);
    // A printf pattern: where it holds a %zu, the size of the set after the damage is filled in.
    const char* problem;
};

template <class T>
void PutAt(std::vector<uint8_t>& tiles, size_t at, T value)
{
    // Copied bytewise because the offset need not be aligned for T. It overwrites and does not
    // grow the vector, so the value has to fit within it.
    std::memcpy(&tiles[at], &value, sizeof value);
}

// The set's head is 40 bytes (magic, version, tile count, parameters), each record's 8 (reference,
// size) before its tile.
const TileSetDamage kTileSetDamages[] = {
    {"set magic", [](std::vector<uint8_t>& t) { t[0] ^= 0xFF; },
     "its tile set does not start with the tile set's magic number"},
    {"set version", [](std::vector<uint8_t>& t) { PutAt<int32_t>(t, 4, 2); },
     "its tile set is of version 2, where 1 is read"},
    {"tile count", [](std::vector<uint8_t>& t) { PutAt<int32_t>(t, 8, 0x7fffffff); },
     "the counts and sizes of its tiles do not fit its %zu bytes"},
    {"tile magic", [](std::vector<uint8_t>& t) { t[40 + 8] ^= 0xFF; },
     "a tile does not start with the tile's magic number"},
    {"tile version", [](std::vector<uint8_t>& t) { PutAt<int32_t>(t, 40 + 8 + 4, 7); },
     "a tile is of another version than 13"},
    {"polygon count", [](std::vector<uint8_t>& t) { t[40 + 8 + W::kPolyCountOffset] += 1; },
     "the counts and sizes of its tiles do not fit its %zu bytes"},
    // Polygon 0's first vertex index, after the header, the 12-byte vertices and its first link.
    {"vertex index",
     [](std::vector<uint8_t>& t) {
         // The tile's vertex count, stored right after its polygon count. The floor of 4 x 4 cells
         // has 5 x 5 = 25 vertices.
         int32_t vertices = 0;
         std::memcpy(&vertices, &t[40 + 8 + W::kPolyCountOffset + 4], 4);
         // 25 + 200 = 225, an index past the last vertex, 24. The offset steps over 25 x 12 bytes
         // of vertices and 4 bytes of link.
         PutAt<uint16_t>(t, 40 + 8 + W::kHeaderSize + size_t(vertices) * 12 + 4, uint16_t(vertices + 200));
     },
     "polygon 0 of tile 0 names vertex 225, where the tile has 25 vertices"},
    // The floor's one tile twice, where its maximum tile count of 1 gives references one slot.
    {"more tiles than references name",
     [](std::vector<uint8_t>& t) {
         PutAt<int32_t>(t, 8, 2);
         // Copied first, as a vector must not be given a range of its own elements to insert.
         const std::vector<uint8_t> record(t.begin() + 40, t.end());
         t.insert(t.end(), record.begin(), record.end());
     },
     "its tile set holds 2 tiles, more than the 1 its references can tell apart"},
};

// The base is a test fixture already, so only the parameter interface is added; the test below
// runs once for each row of the table.
class DamagedTileSetLoad : public NavigationLevelLoad, public ::testing::WithParamInterface<TileSetDamage>
{
};
} // namespace

TEST_P(DamagedTileSetLoad, OneLineNamesTheAssetTheFileAndTheDamageAndTheAgentsErrorsComeOnceEach)
{
    std::vector<uint8_t> tiles = FloorSet();
    // Damaged before the level is written, so the bad bytes take the same way through the file as
    // good ones.
    GetParam().damage(tiles);
    WriteLevel(tiles, 1.5f, 2.5f);
    scope.ClearLog();
    LoadLevelAsThePlayerDoes();
    // The settings and the asset's own awake both build it; the same bytes give one line.
    const std::string problem = FormatString(GetParam().problem, tiles.size());
    // The whole line is compared, with the asset's name, its file and the problem in brackets, so
    // a change to the wording must be made here too.
    EXPECT_EQ(scope.CountLog("Creating NavMesh failed: NavMesh 'Floor Mesh' in 'level0' is damaged (" + problem +
                             "); agents find no mesh in this level."),
              1)
        << (scope.Log().empty() ? std::string() : scope.Log().front());
    NavMeshAgent* agent = LoadedAgent();
    ASSERT_NE(agent, nullptr);
    EXPECT_FALSE(agent->IsPlaced());
    // The damaged set is refused as a whole: the manager gets no query, not even for the parts
    // that could be read.
    EXPECT_EQ(scope.Manager().GetNavMeshQuery(), nullptr);
    // What follows from the missing mesh is told once, however often it is met.
    agent->SetEnabled(false);
    // Enabling the agent again is a second try at placing it, which fails like the first but must
    // not repeat the error.
    agent->SetEnabled(true);
    for (int i = 0; i < 3; ++i)
    {
        // Refused in every round, while the line for it is written only once.
        EXPECT_FALSE(agent->SetDestination(Vector3f(2.5f, 0, 2.5f)));
        scope.Frame();
    }
    EXPECT_EQ(scope.CountLog("Failed to create agent because there is no valid NavMesh (the NavMeshAgent of game object 'Walker' in 'level0')"), 1);
    EXPECT_EQ(scope.CountLog("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."), 1);
    // The damage, the agent that could not be created and the refused destination: nothing else
    // may be logged, also not by the three frames.
    EXPECT_EQ(scope.Log().size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedTileSetLoad, ::testing::ValuesIn(kTileSetDamages),
                         [](const ::testing::TestParamInfo<TileSetDamage>& info) {
                             std::string name = info.param.what;
                             // Test names may hold only letters, digits and underscores, so "set
                             // magic" becomes "set_magic".
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });
