// libFuzzer target: opens the input as a level's serialized file and loads it as the player loads a
// level (the whole file on the loading path with a reserved ID range, its objects integrated, the
// file closed, then awoken in their buckets), with the classes of the terrain, the physics and the
// navigation registered: terrain data with its heightmap, splat, detail and tree databases, game
// objects with their transforms, colliders (the terrain collider among them), rigid bodies, the
// navigation mesh asset with its tile set, its level settings and agents, and network views under
// a network manager that runs no session. Then two physics steps
// and a navigation frame run over what woke, and the level is destroyed. A file whose objects do
// not read as stored is not woken: the player stops its start on one. A damaged level must be
// refused or mended with logged errors, never crash, leak or read outside its bytes.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write a small level of every one of
// those classes there; the saved corpus adds the tour's and the demo's main data.

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Camera/WindZone.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/NavigationClassRegistration.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/FileReadFailures.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Fuzz/FuzzMemoryBlocks.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
namespace W = NavMeshTileWriter;

int SwallowConsole(int, const char*, va_list)
{
    return 0;
}

void Quiet(const char*, const char*, LogType) {}

void RegisterLevelClasses()
{
    TerrainData::RegisterClass();
    Texture2D::RegisterClass();
    Tree::RegisterClass();
    MeshRenderer::RegisterClass();
    WindZone::RegisterClass();
    NetworkManager::RegisterClass();
    NetworkView::RegisterClass();
    RegisterNavigationClasses();
}

void RegisterLevelMessages()
{
    TerrainCollider::InitializeClass();
    Tree::InitializeClass();
    // The navigation classes' starts: the agent's messages and the navigation manager.
    Object::CallClassInitCallbacks();
}

PhysicsTestScope* gScope = nullptr;

template <class T>
T& NewLevelObject()
{
    return *NewPhysicsObject<T>();
}

// A floor of 2 x 2 cells of 1 m as a stored tile set of one tile.
std::vector<uint8_t> FloorTiles()
{
    const float origin[3] = {0, 0, 0};
    W::Tile tile = W::QuadGrid(0, 0, 2, 2, 1.0f, origin, 0.0f);
    W::TileSet set;
    set.tileWidth = set.tileHeight = 2.0f;
    set.maxTiles = 1;
    set.maxPolys = 8;
    set.records.push_back({W::Reference(set.maxTiles, set.maxPolys, 0, 1), W::Write(tile)});
    return W::WriteTileSet(set);
}

void WriteSeeds(const std::string& folder)
{
    TerrainData& data = NewLevelObject<TerrainData>();
    data.SetName("seed data");
    data.GetHeightmap().SetResolution(33);
    data.GetHeightmap().SetSize(Vector3f(20, 2, 20));
    const float rise[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    data.GetHeightmap().SetHeights(0, 0, 2, 2, rise, false);
    Varav::GameObject& ground = MakePhysicsGameObject("ground");
    TerrainCollider& terrainCollider = AddPhysicsComponent<TerrainCollider>(ground);
    terrainCollider.SetTerrainData(PPtr<Object>(&data));
    Varav::GameObject& crate = MakePhysicsGameObject("crate");
    TransformOf(crate).SetPosition(Vector3f(5, 3, 5));
    BoxCollider& box = AddPhysicsComponent<BoxCollider>(crate);
    Rigidbody& body = AddPhysicsComponent<Rigidbody>(crate);
    NetworkView& view = AddPhysicsComponent<NetworkView>(crate);
    view.SetObserved(crate.GetTransformPtr());
    view.SetStateSynchronization(NetworkView::kSyncUnreliable);
    NavMesh& mesh = NewLevelObject<NavMesh>();
    mesh.SetName("seed mesh");
    const std::vector<uint8_t> tiles = FloorTiles();
    mesh.SetMeshData(tiles.data(), tiles.size());
    NavMeshSettings& settings = NewLevelObject<NavMeshSettings>();
    settings.SetNavMesh(&mesh);
    Varav::GameObject& walker = MakePhysicsGameObject("walker");
    TransformOf(walker).SetPosition(Vector3f(1, 0, 1));
    NavMeshAgent& agent = NewLevelObject<NavMeshAgent>();
    walker.AddComponentInternal(&agent);

    SerializedFileWriter writer("level0");
    int32_t pathID = 1;
    for (Object* object : std::vector<Object*>{&ground, ground.GetTransformPtr(), &terrainCollider, &crate,
                                               crate.GetTransformPtr(), &box, &body, &view, &data, &mesh, &settings, &walker,
                                               walker.GetTransformPtr(), &agent})
        writer.AddObject(pathID++, *object);
    const std::vector<uint8_t> bytes = writer.Build();
    WriteBytesToFile(bytes.data(), int64_t(bytes.size()), folder + "/level.assets");
    DestroyGameObjectHierarchy(walker);
    DestroyGameObjectHierarchy(ground);
    DestroyGameObjectHierarchy(crate);
    DeleteObject(&settings);
    DeleteObject(&mesh);
    DeleteObject(&data);
}

std::vector<int32_t> LiveObjects()
{
    std::vector<int32_t> ids;
    for (InstanceIDMap::iterator it = Object::GetIDToPointerMap()->begin(); it != Object::GetIDToPointerMap()->end(); ++it)
        ids.push_back(it->first);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Everything the input brought or made (the level's objects and what their awake made for them,
// alphamaps and base maps among them), so that no run leaves anything to the next. Game objects go
// first with their hierarchies, as the player's end takes them, unless the level never woke.
void DeleteObjectsSince(const std::vector<int32_t>& before, bool woken)
{
    std::vector<int32_t> made;
    const std::vector<int32_t> now = LiveObjects();
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(made));
    if (woken)
        for (int32_t id : made)
            if (Varav::GameObject* gameObject = dynamic_cast<Varav::GameObject*>(Object::FindLoadedObject(id)))
                DestroyGameObjectHierarchy(*gameObject);
    for (int32_t id : made)
        if (Object* object = Object::FindLoadedObject(id))
            DeleteObject(object);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleOutputHook(&SwallowConsole);
    SetGfxDevice(new RecordingGfxDevice());
    PhysicsTestScope::SetExtraRegistration(&RegisterLevelClasses, &RegisterLevelMessages);
    gScope = new PhysicsTestScope(TestKit::Bullet);
    SetLogMessageCallback(&Quiet);
    CreateTerrainManager();
    SetManagerAtIndex(kNavMeshLayers, NewPhysicsObject<NavMeshLayers>());
    TimeManager* time = NewPhysicsObject<TimeManager>();
    SetManagerAtIndex(kTimeManager, time);
    time->ResetTime();
    // Loaded views take their scene ids and the level's prefix from the manager as they wake; it
    // starts no session, so no input reaches a socket.
    SetManagerAtIndex(kNetworkManager, NewPhysicsObject<NetworkManager>());
    CreatePathNamePersistentManager();
    if (const char* seeds = std::getenv("VARAV_FUZZ_SEED_DIR"))
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzMemoryBlocks input;
    if (!input.Take(data, size))
        return 0;
    uint8_t** blocks = input.blocks;

    PersistentManager& manager = GetPersistentManager();
    if (!manager.LoadFileFromMemory("level0", blocks, 0, size))
        return 0;
    const std::vector<int32_t> before = LiveObjects();
    ClearFileReadFailures();
    bool woken = false;
    // On a thread of its own, as the player's loading thread reads a level: objects that the load
    // reaches through references while it runs are then read as the player reads them.
    bool notOpened = true;
    std::thread loading([&] { notOpened = manager.LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, true, nullptr); });
    loading.join();
    if (!notOpened)
    {
        LoadedObjectAwakeQueue queue(kMemTempAlloc);
        manager.ExtractObjectsToIntegrate(queue);
        queue.RegisterAll();
        manager.UnloadFile("level0");
        // A file whose objects do not read as stored stops the player's start before any of them
        // runs a frame; the rest is the player's level: woken, stepped and, at the end, destroyed.
        woken = !AnyFileReadFailure();
        if (woken)
        {
            queue.AwakeForLoad();
            gScope->Manager().StepFixed(0.02f);
            gScope->Manager().StepFixed(0.02f);
            if (NavMeshManager* navigation = GetNavMeshManagerPtr())
                navigation->Update();
        }
    }
    else
        manager.UnloadFile("level0");
    DeleteObjectsSince(before, woken);
    manager.ForgetFileObjects("level0");
    return 0;
}
