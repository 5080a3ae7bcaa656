// libFuzzer target: opens the input as a level's serialized file and loads it as the player loads a
// level (the whole file on the loading path with a reserved ID range, its objects integrated, the
// file closed, then awoken in their buckets), in an engine started as the player starts it: every
// module of the player's one list registered (Classes/PlayerModules.h, particles, animation, audio,
// 2D physics and the GUI among them) and the global managers read from a data folder the data-folder
// tool writes, with the recording device in place of the display. Then one frame of the player's
// loop runs over what woke (its fixed steps, navigation, animators, particles, skinning and the
// scene's own cameras through the player's render stage), every terrain is drawn once more through
// a terrain instance and the fuzzer's camera (heightmap patches, detail patches and trees) with every
// loaded mesh and skinned mesh renderer, the script-facing reads of each terrain data run, and the
// level is destroyed. A file whose objects do not read as stored is not woken: the player stops its
// start on one. A damaged level must be refused or mended with logged errors, never crash, leak or
// read outside its bytes; what crashes the player on a level crashes here. The scripts' runtime is
// started as the player starts it, over the scripting manager's assemblies copied from the build into
// the data folder's Managed folder as the player's data folder has them, and the loading thread is
// attached to it: script behaviours read their stored fields and wake, and the scripts run their
// frame, as in the player.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write a small level of terrain, physics,
// navigation and network classes there; the saved corpus adds the tour's and the demo's main data
// and damaged copies of the tour's that crashed the player.

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Classes/PlayerModules.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Modules/ITerrainManager.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingThreadAttachment.h"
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
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/FileReadFailures.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/Rendering/PatchStripCache.h"
#include "Runtime/Terrain/Rendering/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Fuzz/FuzzMemoryBlocks.h"
#include "Tests/Fuzz/LevelLoadFuzz.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
namespace W = NavMeshTileWriter;

int SwallowConsole(int, const char*, va_list)
{
    return 0;
}

void Quiet(const char*, const char*, LogType) {}

template <class T>
T* NewLevelObjectPtr()
{
    T* object = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(object);
    return object;
}

template <class T>
T& NewLevelObject()
{
    return *NewLevelObjectPtr<T>();
}

// A game object with a transform at the origin, active.
Varav::GameObject& MakeLevelGameObject(const char* name)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = NewLevelObjectPtr<Transform>();
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    gameObject->Activate();
    return *gameObject;
}

Transform& TransformOf(Varav::GameObject& gameObject)
{
    return *gameObject.GetTransformPtr();
}

// Adds a component and awakes it as adding one to a game object does.
template <class T>
T& AddLevelComponent(Varav::GameObject& gameObject)
{
    T* component = NewLevelObjectPtr<T>();
    component->ResetToDefaults();
    gameObject.AddComponentAndAwake(component);
    return *component;
}

Camera* gCamera = nullptr;
LevelFuzzRun gLastRun;

// The recording device compiles nothing: a shader's programs stand as supported programs of no
// kind, so that every pass the level's materials name is drawn.
GpuProgram* CreateRecordedProgram(const std::string&, CreateGpuProgramOutput&)
{
    return new GpuProgram(kGpuProgramNone);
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
    // The tour's detail grid, 4 x 4 patches of 8, a prototype of each render mode with a layer in
    // the patches under the camera, and a tree.
    DetailDatabase& details = data.GetDetailDatabase();
    details.SetDetailResolution(32, 8);
    std::vector<DetailPrototype> grasses(3);
    Texture2D* blade = Texture2D::Allocate(4, kMemTexture);
    blade->InitTexture(4, 4, kTexFormatARGB32, 0);
    for (int mode = 0; mode < 3; ++mode)
    {
        grasses[size_t(mode)].prototypeTexture = PPtr<Texture2D>(blade);
        grasses[size_t(mode)].renderMode = mode;
    }
    details.SetDetailPrototypes(grasses);
    const std::vector<int> cells(64, 2);
    for (int mode = 0; mode < 3; ++mode)
        details.SetLayers(8 + 8 * (mode % 2), 8 + 8 * (mode / 2), 8, 8, mode, cells.data());
    data.GetTreeDatabase().SetTreePrototypes(std::vector<TreePrototype>(1));
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.0f, 0.5f);
    data.GetTreeDatabase().GetInstances().push_back(tree);
    Varav::GameObject& ground = MakeLevelGameObject("ground");
    TerrainCollider& terrainCollider = AddLevelComponent<TerrainCollider>(ground);
    terrainCollider.SetTerrainData(PPtr<Object>(&data));
    Varav::GameObject& crate = MakeLevelGameObject("crate");
    TransformOf(crate).SetPosition(Vector3f(5, 3, 5));
    BoxCollider& box = AddLevelComponent<BoxCollider>(crate);
    Rigidbody& body = AddLevelComponent<Rigidbody>(crate);
    NetworkView& view = AddLevelComponent<NetworkView>(crate);
    view.SetObserved(crate.GetTransformPtr());
    view.SetStateSynchronization(NetworkView::kSyncUnreliable);
    NavMesh& mesh = NewLevelObject<NavMesh>();
    mesh.SetName("seed mesh");
    const std::vector<uint8_t> tiles = FloorTiles();
    mesh.SetMeshData(tiles.data(), tiles.size());
    NavMeshSettings& settings = NewLevelObject<NavMeshSettings>();
    settings.SetNavMesh(&mesh);
    Varav::GameObject& walker = MakeLevelGameObject("walker");
    TransformOf(walker).SetPosition(Vector3f(1, 0, 1));
    NavMeshAgent& agent = NewLevelObject<NavMeshAgent>();
    walker.AddComponentInternal(&agent);

    SerializedFileWriter writer("level0");
    int32_t pathID = 1;
    for (Object* object : std::vector<Object*>{&ground, ground.GetTransformPtr(), &terrainCollider, &crate,
                                               crate.GetTransformPtr(), &box, &body, &view, &data, &mesh, &settings, &walker,
                                               walker.GetTransformPtr(), &agent, blade})
        writer.AddObject(pathID++, *object);
    const std::vector<uint8_t> bytes = writer.Build();
    WriteBytesToFile(bytes.data(), int64_t(bytes.size()), folder + "/level.assets");
    DestroyGameObjectHierarchy(walker);
    DestroyGameObjectHierarchy(ground);
    DestroyGameObjectHierarchy(crate);
    DeleteObject(&settings);
    DeleteObject(&mesh);
    DeleteObject(&data);
    DeleteObject(blade);
}

// A camera above the middle of a 20 m terrain at the origin, looking straight down, far enough
// for any terrain's patches and within the detail distance of the details under it.
Camera& MakeFuzzCamera()
{
    Varav::GameObject& holder = MakeLevelGameObject("camera");
    Camera* camera = NewLevelObjectPtr<Camera>();
    camera->ResetToDefaults();
    holder.AddComponentInternal(camera);
    TransformOf(holder).SetPosition(Vector3f(10.0f, 30.0f, 10.0f));
    const float half = 3.1415927f / 4.0f;
    TransformOf(holder).SetRotation(Quaternionf(std::sin(half), 0.0f, 0.0f, std::cos(half)));
    camera->SetFar(5000.0f);
    camera->SetAspect(1.0f);
    return *camera;
}

template <class T>
std::vector<T*> LoadedOf(const std::vector<int32_t>& made)
{
    std::vector<T*> found;
    for (int32_t id : made)
        if (T* object = dynamic_cast<T*>(Object::FindLoadedObject(id)))
            found.push_back(object);
    return found;
}

// The reads a script makes of a terrain data, over rectangles a script may ask for: the whole map
// where it is small, else a corner of it and the far corner, with the argument rules the bindings
// apply.
void ReadAsScripts(TerrainData& data)
{
    DetailDatabase& details = data.GetDetailDatabase();
    const int detailSide = details.GetResolution();
    const int window = std::min(detailSide, 64);
    for (const int at : {0, std::max(detailSide - window, 0)})
    {
        const int count = details.GetSupportedLayers(at, at, window, window, nullptr);
        std::vector<int> layers(size_t(std::max(count, 0)));
        details.GetSupportedLayers(at, at, window, window, layers.empty() ? nullptr : layers.data());
        // The layers it names and one past them.
        layers.push_back(int(details.GetDetailPrototypes().size()));
        std::vector<int> cells(size_t(window) * size_t(window) + 1, 0);
        if (window > 0)
            for (int layer : layers)
                details.GetLayer(at, at, window, window, layer, cells.data());
    }

    Heightmap& map = data.GetHeightmap();
    const int heightWindow = std::min(std::min(map.GetWidth(), map.GetHeight()), 65);
    if (heightWindow > 0)
    {
        std::vector<float> heights(size_t(heightWindow) * size_t(heightWindow));
        map.GetHeights(0, 0, heightWindow, heightWindow, heights.data());
        map.GetHeights(map.GetWidth() - heightWindow, map.GetHeight() - heightWindow, heightWindow, heightWindow, heights.data());
        for (float u : {0.0f, 0.5f, 1.0f})
            map.GetInterpolatedHeight(u, 1.0f - u);
    }

    SplatDatabase& splats = data.GetSplatDatabase();
    const int alphaWindow = std::min(splats.GetAlphamapResolution(), 64);
    if (alphaWindow > 0 && splats.GetSplatCount() > 0)
    {
        std::vector<float> weights(size_t(alphaWindow) * size_t(alphaWindow) * size_t(splats.GetSplatCount()));
        splats.GetAlphamaps(0, 0, alphaWindow, alphaWindow, weights.data());
        const int far = splats.GetAlphamapResolution() - alphaWindow;
        splats.GetAlphamaps(far, far, alphaWindow, alphaWindow, weights.data());
    }

    const std::vector<TreeInstance> trees = data.GetTreeDatabase().GetInstances();
    const std::vector<TreePrototype> treePrototypes = data.GetTreeDatabase().GetTreePrototypes();
    (void)trees;
    (void)treePrototypes;
}

// One frame of what woke: each terrain data drawn by a terrain instance of its own at the origin
// (the cull queues its heightmap patches, detail patches and trees on the camera, whose queue is
// then drawn), and every loaded mesh and skinned mesh renderer drawn once.
void DrawOneFrame(const std::vector<int32_t>& made)
{
    std::vector<TerrainInstance*> terrains;
    for (TerrainData* data : LoadedOf<TerrainData>(made))
    {
        Varav::GameObject& holder = MakeLevelGameObject("terrain");
        TerrainInstance* terrain = new TerrainInstance(&holder);
        terrain->SetTerrainData(PPtr<TerrainData>(data));
        terrain->OnEnable();
        terrains.push_back(terrain);
    }
    VertexChannelBindings channels;
    channels.Bind(kShaderChannelVertex, 1);
    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    if (!terrains.empty())
    {
        GetCameraListManager()->SetCurrentCamera(gCamera);
        GetITerrainManager()->CullAllTerrains(gCamera->GetCullingMask());
        IntermediateRenderers& queued = gCamera->GetIntermediateRenderers();
        for (int i = 0; i < queued.GetRendererCount(); ++i)
            queued.GetSceneNodes()[i].renderer->Render(0, channels);
        queued.Clear();
        GetCameraListManager()->SetCurrentCamera(nullptr);
    }
    for (Renderer* renderer : LoadedOf<Renderer>(made))
        if (dynamic_cast<MeshRenderer*>(renderer) != nullptr || dynamic_cast<SkinnedMeshRenderer*>(renderer) != nullptr)
            renderer->Render(0, channels);
    device.EndFrame();
    for (TerrainInstance* terrain : terrains)
    {
        terrain->OnDisable();
        delete terrain;
    }
}

// The player's data folder holds a copy of the build's Managed folder; the target's holds the same.
#ifndef VARAV_LEVEL_FUZZ_MANAGED_DIR
#error "VARAV_LEVEL_FUZZ_MANAGED_DIR names the build's Managed folder"
#endif
bool CopyBuildAssemblies(const std::string& folder, const std::vector<std::string>& names)
{
    const std::filesystem::path from = VARAV_LEVEL_FUZZ_MANAGED_DIR;
    const std::filesystem::path to = std::filesystem::path(folder) / "Managed";
    std::error_code error;
    std::filesystem::create_directories(to, error);
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(from, error))
        if (entry.is_regular_file(error))
            std::filesystem::copy_file(entry.path(), to / entry.path().filename(), std::filesystem::copy_options::overwrite_existing, error);
    // Every assembly the scripting manager names but the reserved slot: a missing one would leave
    // its behaviours unread, and the target would not run what the player runs.
    for (const std::string& name : names)
        if (name != "Reserved.dll" && !std::filesystem::is_regular_file(to / name, error))
            return false;
    return true;
}

std::string gManagedFolder;

bool StartScriptsRuntime()
{
    return InitializeMonoRuntime({gManagedFolder}, gManagedFolder);
}

// The tour's director opens a server of legacy networking on the port VARAV_TOUR_PORT names: one
// the kernel gives out just now, not the fixed default another process's run may hold.
void TakeTourPort()
{
    if (std::getenv("VARAV_TOUR_PORT") != nullptr)
        return;
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        setenv("VARAV_TOUR_PORT", std::to_string(ntohs(address.sin_port)).c_str(), 1);
    close(probe);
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

// The scripts' runtime turns SIGSEGV into NullReferenceException: the signal stays the runtime's, as
// in the player.
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:allow_user_segv_handler=1:handle_sigbus=0";
}

// What the engine's start makes (its built-in textures, managers and caches, the scripts' runtime)
// lives as long as the process, as in the player, which never checks its memory at exit; what an
// input makes must go with it, and stays checked. The fuzzer's own record of the code it saw goes
// through the engine's allocator too, which the player's statics close at exit before that record
// is freed.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:LLVMFuzzerInitialize\nleak:fuzzer::TracePC::UpdateObservedPCs\n"
           // The scripts' runtime keeps its own tables (through its own allocation calls, which
           // nothing else calls) for as long as the process runs, as in the player.
           "leak:monoeg_malloc\nleak:monoeg_g_calloc\nleak:monoeg_realloc\nleak:monoeg_malloc0\n"
           // What a script's object owns natively goes when the collector finalizes the object,
           // which no collection at exit does: a curve's keys, a started coroutine's record.
           "leak:AnimationCurve_Init\nleak:MonoBehaviour::StartCoroutineFromEnumerator\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleOutputHook(&SwallowConsole);
    // The player's start: its modules, its statics, then the engine on a data folder of the tool's
    // (its global managers and a scene without scripts, whose runtime this program does not start).
    InitializePlayerModules();
    InitPlayerStatics();
    SetGfxDevice(new RecordingGfxDevice());
    GetGfxDeviceModuleHooks().createGpuProgram = &CreateRecordedProgram;
    // The player's render stage: the cameras of the scene, through the camera list.
    InstallCameraPlayerLoopStages();
    char pattern[] = "/tmp/varav-level-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        std::abort();
    const std::string folder = pattern;
    InitializeEngine();
    GetMessageRegistry().Initialize();
    // The tour's level as the player has it, its scripts, terrain and network view with it: its
    // managers start the engine, and its main data is a seed, of which the saved inputs that
    // crashed the player are damaged copies.
    const PlayerDataFolderOptions options = TourDataFolderOptions();
    const bool written = WritePlayerDataFolder(folder, options) && CopyBuildAssemblies(folder, options.assemblyNames);
    CleanupEngine();
    // The runtime starts inside the engine's start, before the scripting manager that loads the
    // assemblies is read, as the player's start has it.
    gManagedFolder = JoinPath(folder, "Managed");
    GetPlayerServices().startManagedRuntime = &StartScriptsRuntime;
    TakeTourPort();
    if (!written || !PlayerInitEngineNoGraphics(folder, folder) || !PlayerInitEngineGraphics() || !IsMonoRuntimeInitialized())
        std::abort();
    const char* seeds = std::getenv("VARAV_FUZZ_SEED_DIR");
    if (seeds != nullptr)
        std::filesystem::copy_file(folder + "/mainData", std::string(seeds) + "/tour-level.assets",
                                   std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(folder);
    // The surface the player's cameras draw into, as the display's creation gives it.
    GetCameraListManager()->SetWindowRect(Rectf(0.0f, 0.0f, 640.0f, 480.0f));
    SetLogMessageCallback(&Quiet);
    // Each run's frame moves the clock on by the tour's 1/30 s, so that it takes its fixed steps.
    if (TimeManager* time = GetTimeManagerPtr())
    {
        time->SetCaptureFramerate(30);
        time->ResetTime();
    }
    gCamera = &MakeFuzzCamera();
    if (seeds != nullptr)
        WriteSeeds(seeds);
    return 0;
}

namespace
{
LevelFuzzAfterFrame gAfterFrame = nullptr;
}

void SetLevelFuzzAfterFrame(LevelFuzzAfterFrame inspect)
{
    gAfterFrame = inspect;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gLastRun = LevelFuzzRun();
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
    // The thread is attached to the scripts' domain while it reads, as the player's loading thread
    // is: script behaviours make their managed objects and read their stored fields there.
    MonoDomain* domain = mono_domain_get();
    std::thread loading([&] {
        AttachThreadToScripting(domain);
        notOpened = manager.LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, true, nullptr);
        DetachThreadFromScripting();
    });
    loading.join();
    if (!notOpened)
    {
        LoadedObjectAwakeQueue queue(kMemTempAlloc);
        manager.ExtractObjectsToIntegrate(queue);
        queue.RegisterAll();
        manager.UnloadFile("level0");
        // The level's own script behaviours, as read, before any script adds more.
        {
            std::vector<int32_t> read;
            const std::vector<int32_t> now = LiveObjects();
            std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(read));
            for (MonoBehaviour* behaviour : LoadedOf<MonoBehaviour>(read))
            {
                ++gLastRun.scriptBehaviours;
                if (behaviour->GetInstance() != nullptr)
                    ++gLastRun.scriptBehavioursWithObject;
            }
        }
        // A file whose objects do not read as stored stops the player's start before any of them
        // runs a frame; the rest is the player's level: woken, stepped and, at the end, destroyed.
        woken = !AnyFileReadFailure();
        gLastRun.woken = woken;
        if (woken)
        {
            // The player reads its scripting manager once, from its main data as the start does here,
            // and never wakes a second: one would load the assemblies again over the running
            // scripts. A level's copy is read, its stored values held to their ranges, and goes.
            for (size_t i = 0; i < queue.GetBucketSize(0); ++i)
                if (MonoManager* copy = dynamic_cast<MonoManager*>(Object::FindLoadedObject(queue.GetItem(0, i).instanceID)))
                    if (copy != GetMonoManagerIfExists())
                        DeleteObject(copy);
            queue.SetFilePath("level0");
            queue.AwakeForLoad();
            PlayerLoop();
            std::vector<int32_t> made;
            const std::vector<int32_t> now = LiveObjects();
            std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(made));
            DrawOneFrame(made);
            for (TerrainData* terrainData : LoadedOf<TerrainData>(made))
                ReadAsScripts(*terrainData);
            if (gAfterFrame != nullptr)
                gAfterFrame(made);
        }
    }
    else
        manager.UnloadFile("level0");
    DeleteObjectsSince(before, woken);
    manager.ForgetFileObjects("level0");
    return 0;
}

const LevelFuzzRun& LastLevelFuzzRun()
{
    return gLastRun;
}
