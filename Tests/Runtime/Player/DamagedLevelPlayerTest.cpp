// The player program on a small level of its own, one stored value damaged at a time: the data-folder
// tool writes the managers and a navigation floor with an agent, the serialized-file writer adds a
// terrain with its collider, a box and a humanoid clip to the same main data. Each damage gives its
// one line naming the object or asset and the file; the player runs its frames and exits 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Serialize/Primitives.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/Mono/ScriptingClassRegistration.h"
#include "Runtime/Navigation/NavigationClassRegistration.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Core/Shared/ScopedEngineClassRecords.h"
#include "Tests/Runtime/Player/PlayerRuns.h"
#include "Tools/AnimationDataWriter/AnimatorClipWriter.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace damaged_level_player
{
using namespace player_runs;

// The tool's main data read back into a writer of the same file: its objects as stored bytes under
// their path IDs, its externals in their order (so that their file IDs hold). The layout the tool
// writes: version 9, little-endian, no type trees, short IDs.
int32_t CopyInto(const Bytes& file, SerializedFileWriter& writer)
{
    const Table table = ReadTable(file);
    writer.Options().engineVersion = table.engineVersion;
    writer.Options().buildTarget = table.buildTarget;
    int32_t highest = 0;
    for (const TableEntry& entry : table.entries)
    {
        Bytes bytes(file.begin() + long(entry.offset), file.begin() + long(entry.offset + entry.size));
        // Without the shader classes the tool writes the graphics settings without their list of
        // always-included shaders, which the player reads: an empty list stands in.
        if (entry.classID == kGraphicsSettingsClassID && bytes.empty())
            bytes.assign(4, 0);
        writer.AddObjectData(entry.pathID, entry.classID, bytes, entry.typeID, entry.destroyed);
        highest = std::max(highest, entry.pathID);
    }
    for (const std::string& external : table.externals)
        writer.AddExternal(external);
    return highest;
}

StoredObject Find(const Bytes& file, const SerializedFileLayout& layout, int32_t pathID)
{
    for (uint32_t entry : layout.entryOffsets)
        if (Get<int32_t>(file, entry) == pathID)
            return StoredObject{layout.dataOffset + Get<uint32_t>(file, entry + 4), Get<uint32_t>(file, entry + 8)};
    ADD_FAILURE() << "no object " << pathID;
    return StoredObject();
}

struct Level
{
    Bytes mainData;
    StoredObject terrainData, box, floor, clip;
    // Two crates with bodies, one above the other, falling onto the ground.
    StoredObject lowerBody, upperBody;
    // On the watched level: a skinned figure that skins while no camera draws it, its mesh, and a
    // mesh without skin beside it.
    StoredObject figureRenderer, figureMesh, floorPiece;
    // The ground's and the crate's transforms.
    StoredObject groundTransform, crateTransform;
    int32_t figureMeshPathID = 0, plainMeshPathID = 0;
};

template <class T>
T& Make(std::vector<Object*>& made)
{
    T* object = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->ResetToDefaults();
    made.push_back(object);
    return *object;
}

Varav::GameObject& MakeGameObject(const char* name, const Vector3f& position, std::vector<Object*>& made)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform = static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    transform->SetPosition(position);
    made.push_back(gameObject);
    return *gameObject;
}

// The stored clip's stop time, 1.25 s after a start of 0.
const float kClipStop = 1.25f;

// What is written here of the terrain and animation modules: their data classes, whose modules'
// own entries come with their scripting.
void RegisterStoredClasses()
{
    RegisterClassCallbacks(TerrainData::kClassID, &TerrainData::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(Motion::kClassID, &Motion::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(AnimationClip::kClassID, &AnimationClip::RegisterClassWithFieldRenames, nullptr, nullptr, nullptr);
}

// The tour's detail grid, 4 x 4 patches of 8 cells, with one prototype (render mode 2) whose layer
// fills patch 0 with 3s, and one tree of the one tree prototype.
void PlantDetailsAndATree(TerrainData& data)
{
    DetailDatabase& details = data.GetDetailDatabase();
    details.SetDetailResolution(32, 8);
    details.SetDetailPrototypes(std::vector<DetailPrototype>(1));
    const std::vector<int> cells(64, 3);
    details.SetLayers(0, 0, 8, 8, 0, cells.data());
    data.GetTreeDatabase().SetTreePrototypes(std::vector<TreePrototype>(1));
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.0f, 0.5f);
    data.GetTreeDatabase().GetInstances().push_back(tree);
}

// Two unit crates with boxes and bodies over the ground at x = z = 4, the lower one's centre 1 m up
// and the upper one's 3 m: the lower comes to rest on the ground at 0.5 and the upper on it at 1.5.
// The lower one's body weighs 1.25.
std::vector<Object*> MakeCrates(std::vector<Object*>& made)
{
    std::vector<Object*> stored;
    for (auto [name, y] : {std::pair<const char*, float>{"Lower Crate", 1.0f}, {"Upper Crate", 3.0f}})
    {
        Varav::GameObject& crate = MakeGameObject(name, Vector3f(4, y, 4), made);
        BoxCollider& box = Make<BoxCollider>(made);
        crate.AddComponentInternal(&box);
        Rigidbody& body = Make<Rigidbody>(made);
        crate.AddComponentInternal(&body);
        if (y == 1.0f)
            body.SetMass(1.25f);
        crate.SetActiveFlagRecursively(true);
        stored.insert(stored.end(), {&crate, crate.GetTransformPtr(), &box, &body});
    }
    return stored;
}

// The figure's bone weights: 0.625 and 0.375 to its one bone, at every vertex.
const BoneInfluence kFigureInfluence = {{0.625f, 0.375f, 0, 0}, {0, 0, 0, 0}};

// Where the data-folder tool writes the sprites material ("Sprites-Default.mat") in the default
// resources.
const int32_t kSpritesMaterialLocalIdentifier = 10754;

// A triangle mesh of that name, skinned to one bone with an identity bind pose when asked.
Mesh& MakeTriangle(const char* name, bool skinned, std::vector<Object*>& made)
{
    Mesh& mesh = Make<Mesh>(made);
    mesh.SetName(name);
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh.SetVertices(positions, 3);
    mesh.SetSubMeshCount(1);
    const uint32_t indices[3] = {0, 1, 2};
    EXPECT_TRUE(mesh.SetTriangles(indices, 3, 0, kPrimitiveTriangles, 0));
    if (skinned)
    {
        const Matrix4x4f pose = Matrix4x4f::identity;
        mesh.SetBindposes(&pose, 1);
        const BoneInfluence skin[3] = {kFigureInfluence, kFigureInfluence, kFigureInfluence};
        EXPECT_TRUE(mesh.SetBoneWeights(skin, 3));
    }
    return mesh;
}

// The figure's game object, its transform (its one bone) and its renderer, then its mesh and the
// plain one, and a game object whose mesh collider is the plain mesh, with its transform. It is drawn (and so skinned) with the default resources' sprites material, which
// `writer` refers to there through a stand-in, which is not written.
std::vector<Object*> MakeFigure(std::vector<Object*>& made, SerializedFileWriter& writer, Object*& standIn)
{
    Mesh& figureMesh = MakeTriangle("Figure Mesh", true, made);
    Mesh& plainMesh = MakeTriangle("Plain Mesh", false, made);
    Varav::GameObject& figure = MakeGameObject("Figure", Vector3f(0, 0, 3), made);
    SkinnedMeshRenderer& renderer = Make<SkinnedMeshRenderer>(made);
    figure.AddComponentInternal(&renderer);
    renderer.SetSharedMesh(&figureMesh);
    renderer.SetBones(SkinnedMeshRenderer::BoneArray{PPtr<Transform>(figure.GetTransformPtr())});
    Varav::Material* sprites = Varav::Material::CreateWithShader(nullptr, 0);
    standIn = sprites;
    writer.MapReference(sprites->GetInstanceID(), "Library/varav default resources", kSpritesMaterialLocalIdentifier);
    renderer.ResizeMaterialList(1);
    renderer.SetMaterial(sprites->GetInstanceID(), 0);
    figure.SetActiveFlagRecursively(true);
    Varav::GameObject& floorPiece = MakeGameObject("Floor Piece", Vector3f(-4, 0, -4), made);
    MeshCollider& collider = Make<MeshCollider>(made);
    floorPiece.AddComponentInternal(&collider);
    collider.SetSharedMesh(PPtr<Mesh>(&plainMesh));
    floorPiece.SetActiveFlagRecursively(true);
    return {&figure, figure.GetTransformPtr(), &renderer, &figureMesh, &plainMesh, &floorPiece, floorPiece.GetTransformPtr(), &collider};
}

// Where the crates stand once they came to rest, as the level's watching script logs them; NaN
// for one it did not log.
float RestingHeight(const std::string& output, const std::string& name)
{
    const std::string tag = "BodyRest " + name + " ";
    const size_t at = output.find(tag);
    return at == std::string::npos ? std::numeric_limits<float>::quiet_NaN() : std::strtof(output.c_str() + at + tag.size(), nullptr);
}

// With the classes of the level's modules for this engine start only, as the player program knows
// them all. A watched level also has the scripting classes and a script that logs where the crates
// came to rest, from the player tests' own assembly.
Level WriteLevel(const std::string& folder, bool watched = false)
{
    Level level;
    ScopedEngineClassRecords records;
    InstallPlayerClassRecords();
    if (watched)
    {
        InstallScriptingClassRecords();
        // What draws, as a rendering level of the player's program tests has it.
        InstallCameraModuleClassRecords();
        InstallMeshClassRecords();
        InstallMeshRendererServices();
        InstallShaderClassRecords();
        InstallMaterialPropertyBlockReader();
        InstallTextClassRecords();
    }
    SetBuiltinEngineModule(kNavigationEngineModule, EngineModule{&RegisterNavigationClasses, nullptr});
    SetBuiltinEngineModule(kPhysicsEngineModule, EngineModule{&RegisterPhysicsClasses, nullptr});
    SetBuiltinEngineModule(kTerrainEngineModule, EngineModule{&RegisterStoredClasses, nullptr});
    Object::StaticInitialize();
    InitializeEngine();
    GetMessageRegistry().Initialize();
    PlayerDataFolderOptions options;
    options.demoScriptClass.clear();
    options.animatedCubeName.clear();
    if (watched)
    {
        options.demoScriptClass = "BodyRestLog";
        options.demoSceneScriptClass.clear();
    }
    const bool written = WritePlayerDataFolder(folder, options);
    EXPECT_TRUE(written);
    if (watched && std::getenv("VARAV_BUILD_DIR") != nullptr)
    {
        const std::string build = std::getenv("VARAV_BUILD_DIR");
        const std::filesystem::path managed = std::filesystem::path(folder) / "Managed";
        std::filesystem::create_directories(managed);
        std::filesystem::copy_file(build + "/Data/Managed/VaravEngine.dll", managed / "VaravEngine.dll");
        std::filesystem::copy_file(build + "/Tests/LastFrameManaged/Scripts.dll", managed / "Scripts.dll");
    }

    SerializedFileWriter writer("mainData");
    int32_t pathID = written ? CopyInto(FileBytes(folder + "/mainData"), writer) + 1 : 1;
    std::vector<Object*> made;
    TerrainData& data = Make<TerrainData>(made);
    data.SetName("Ground Data");
    data.GetHeightmap().SetResolution(33);
    data.GetHeightmap().SetSize(Vector3f(20, 2, 20));
    PlantDetailsAndATree(data);
    Varav::GameObject& ground = MakeGameObject("Ground", Vector3f(-10, 0, -10), made);
    TerrainCollider& terrainCollider = Make<TerrainCollider>(made);
    ground.AddComponentInternal(&terrainCollider);
    terrainCollider.SetTerrainData(PPtr<Object>(&data));
    Varav::GameObject& crate = MakeGameObject("Crate", Vector3f(0, 3, 0), made);
    BoxCollider& box = Make<BoxCollider>(made);
    crate.AddComponentInternal(&box);
    ground.SetActiveFlagRecursively(true);
    crate.SetActiveFlagRecursively(true);
    AnimationClip& clip = Make<AnimationClip>(made);
    clip.SetName("Stride");
    animation_data::AnimatorClipLayout curves;
    curves.denseCurves = 2;
    curves.denseSamples = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    curves.sampleRate = 2.0f;
    curves.stopTime = kClipStop;
    EXPECT_TRUE(animation_data::MakeAnimatorClip(clip, curves));
    clip.SetAnimationType(AnimationClip::kHumanoid);

    // The collider before the data it reads, so that it may wake first.
    const int32_t groundPathID = pathID;
    for (Object* object : std::vector<Object*>{&ground, ground.GetTransformPtr(), &terrainCollider, &crate, crate.GetTransformPtr(), &box,
                                               &data, &clip})
        writer.AddObject(pathID++, *object);
    const int32_t cratesPathID = pathID;
    const std::vector<Object*> crates = MakeCrates(made);
    for (Object* object : crates)
        writer.AddObject(pathID++, *object);
    const int32_t figurePathID = pathID;
    Object* standIn = nullptr;
    const std::vector<Object*> figure = watched ? MakeFigure(made, writer, standIn) : std::vector<Object*>();
    for (Object* object : figure)
        writer.AddObject(pathID++, *object);
    SerializedFileLayout layout;
    level.mainData = writer.Build(&layout);
    if (watched)
    {
        level.figureRenderer = Find(level.mainData, layout, figurePathID + 2);
        level.figureMeshPathID = figurePathID + 3;
        level.plainMeshPathID = figurePathID + 4;
        level.figureMesh = Find(level.mainData, layout, level.figureMeshPathID);
        level.floorPiece = Find(level.mainData, layout, figurePathID + 7);
    }
    level.terrainData = Find(level.mainData, layout, groundPathID + 6);
    level.box = Find(level.mainData, layout, groundPathID + 5);
    level.clip = Find(level.mainData, layout, groundPathID + 7);
    level.groundTransform = Find(level.mainData, layout, groundPathID + 1);
    level.crateTransform = Find(level.mainData, layout, groundPathID + 4);
    level.lowerBody = Find(level.mainData, layout, cratesPathID + 3);
    level.upperBody = Find(level.mainData, layout, cratesPathID + 7);
    // The tool's floor: the one navigation mesh of the file, named as the tool names it.
    const char kFloorName[] = "Floor NavMesh";
    for (uint32_t entry : layout.entryOffsets)
    {
        const StoredObject object{layout.dataOffset + Get<uint32_t>(level.mainData, entry + 4), Get<uint32_t>(level.mainData, entry + 8)};
        if (object.size > 24 && Get<int32_t>(level.mainData, object.offset) == int32_t(sizeof kFloorName - 1) &&
            std::memcmp(&level.mainData[object.offset + 4], kFloorName, sizeof kFloorName - 1) == 0)
            level.floor = object;
    }
    EXPECT_NE(level.floor.size, 0u) << "no floor mesh";

    DeleteObject(&ground);
    DeleteObject(&crate);
    DeleteObject(&data);
    DeleteObject(&clip);
    // Each crate's game object takes its transform, box and body with it.
    DeleteObject(crates[4]);
    DeleteObject(crates[0]);
    if (watched)
    {
        DeleteObject(figure[0]);
        DeleteObject(figure[3]);
        DeleteObject(figure[4]);
        DeleteObject(figure[5]);
        DeleteObject(standIn);
    }
    if (watched)
    {
        // The mesh module's services outlive the engine; the program's other cases stand in
        // renderers of their own.
        SetUnusedAssetFastPath(MeshRenderer::kClassID, nullptr);
        SetUnusedAssetFastPath(MeshFilter::kClassID, nullptr);
        ClearPrimitiveServices();
    }
    CleanupEngine();
    Object::StaticDestroy();
    for (BuiltinEngineModule slot : {kNavigationEngineModule, kPhysicsEngineModule, kTerrainEngineModule})
        SetBuiltinEngineModule(slot, EngineModule{nullptr, nullptr});
    return level;
}

// The heightmap's stored form ends with width, height, levels and the scale; the box's with its
// size and centre.
size_t HeightmapTail(const StoredObject& data) { return data.offset + data.size - 24; }

// A transform's stored scale follows its game object, rotation and position.
size_t TransformScale(const StoredObject& transform) { return transform.offset + 8 + 16 + 12; }

// A body's stored form ends with mass, drag, angular drag, three flags and their padding, the
// constraints and the collision detection mode.
size_t BodyTail(const StoredObject& body) { return body.offset + body.size - 24; }

size_t FirstSample(const Bytes& file, const StoredObject& data)
{
    const int32_t count = 33 * 33;
    return FindIn(file, data, &count, 4) + 4;
}

// The stored detail prototype's render mode and mesh flag are followed by the patch count and the
// samples a patch.
size_t DetailGrid(const Bytes& file, const StoredObject& data)
{
    const int32_t modeFlagAndGrid[4] = {2, 0, 4, 8};
    return FindIn(file, data, modeFlagAndGrid, 16) + 8;
}

// Patch 0's one layer slot: its index count 1, the index byte with its padding, the 64 counts.
size_t FirstDetailSlot(const Bytes& file, const StoredObject& data)
{
    const int32_t slot[3] = {1, 0, 64};
    return FindIn(file, data, slot, 12) + 4;
}

// The tree's white colours, then its prototype index 0.
size_t TreeIndex(const Bytes& file, const StoredObject& data)
{
    const int32_t coloursAndIndex[3] = {-1, -1, 0};
    return FindIn(file, data, coloursAndIndex, 12) + 8;
}

// The tile set follows the mesh's name (a length and its letters, aligned to 4) and its byte count.
size_t TileSet(const Bytes& file, const StoredObject& mesh)
{
    const uint32_t nameLength = Get<uint32_t>(file, mesh.offset);
    return mesh.offset + 4 + ((nameLength + 3) & ~3u) + 4;
}

size_t StopTime(const Bytes& file, const StoredObject& clip)
{
    const float startAndStop[2] = {0.0f, kClipStop};
    return FindIn(file, clip, startAndStop, 8) + 4;
}

// The dense clip's frame and curve counts, its frame rate and first frame's time come before its
// sample count and samples (0, 0.1, ...).
size_t DenseSampleCount(const Bytes& file, const StoredObject& clip)
{
    const struct
    {
        int32_t count = 6;
        float first[2] = {0.0f, 0.1f};
    } samples;
    return FindIn(file, clip, &samples, sizeof samples);
}

// A path of the resource catalogue the tool writes, for the GUI toolkit's assets.
const char kCataloguePath[] = "gui3d/colorwheel";

size_t CataloguePath(const Bytes& file)
{
    const auto found = std::search(file.begin(), file.end(), kCataloguePath, kCataloguePath + sizeof kCataloguePath - 1);
    EXPECT_NE(found, file.end()) << "no catalogue path";
    return size_t(found - file.begin());
}

// Standard output and error together, where the engine's lines go. A player that does not end on
// the time limit's terminate is killed ten seconds later, so that a hung run fails its case with
// its output rather than holding the whole program to its time limit.
PlayerRun RunPlayer(const std::string& dataFolder, const std::string& appData, int frames = 5)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    if (build == nullptr)
        return PlayerRun();
    return RunLogged("timeout -k 10 120 " + std::string(build) + "/varav-player -datafolder " + dataFolder + " -appdataroot " + appData +
                         " -frames " + std::to_string(frames) + " -nopacing -captureframerate 30 -batchmode",
                     appData + "/player.log");
}

// The stored object of a game object of that name's first component (its transform): the
// objects of a file as CopyInto reads them.
StoredObject FirstComponentOf(const Bytes& file, const std::string& name)
{
    const Table table = ReadTable(file);
    int32_t wanted = 0;
    for (const TableEntry& object : table.entries)
        // A game object's components come first (class, file and path of each), its name last.
        if (object.classID == Varav::GameObject::kClassID && object.size > name.size() + 16 &&
            std::search(file.begin() + long(object.offset), file.begin() + long(object.offset + object.size), name.begin(), name.end()) !=
                file.begin() + long(object.offset + object.size) &&
            Get<int32_t>(file, object.offset) > 0)
            wanted = Get<int32_t>(file, object.offset + 12);
    for (const TableEntry& object : table.entries)
        if (wanted != 0 && object.pathID == wanted)
            return object;
    ADD_FAILURE() << "no game object " << name;
    return StoredObject();
}
} // namespace damaged_level_player

// The tour's own humanoid walker, its hips' stored scale no number: reset as it is read with its
// one line, so that nothing of it reaches the tour's figures (its head stood NaN up and on screen
// at 0 0, with six kit errors naming nothing).
TEST(DamagedLevelPlayer, TheTourWalkersHipsWithANaNScaleAreResetAndTheTourRunsAsItDoes)
{
    using namespace damaged_level_player;
    const char* build = std::getenv("VARAV_BUILD_DIR");
    if (build == nullptr)
        GTEST_SKIP() << "no build folder";
    TemporaryFolder data, appData;
    CopyTourData(build, data.Path());
    Bytes file = FileBytes(data / "mainData");
    const StoredObject hips = FirstComponentOf(file, "Walker Hips");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(1.0f, Get<float>(file, TransformScale(hips)));
    Put(file, TransformScale(hips), std::numeric_limits<float>::quiet_NaN());
    WriteFile(data / "mainData", file);
    const PlayerRun run = RunTourPlayer(build, data.Path(), appData.Path(), 300, "VARAV_TOUR_POSITIONS=1 ");
    const std::string& output = run.output;
    ASSERT_NE(-1, run.status) << output;
    EXPECT_EQ(0, run.status) << output;
    EXPECT_EQ(1u, Count(output, "The Transform of game object 'Walker Hips' in 'mainData' has stored values it cannot use, each put back "
                                "to its default: its scale (nan, 1, 1), not finite, becomes (1, 1, 1).")) << output;
    EXPECT_EQ(0u, Count(output, "Invalid parameter because it was infinity or nan.")) << output;
    EXPECT_EQ(0u, CountWord(output, "NaN")) << output;
    EXPECT_EQ(1u, Count(output, "Tour: the walker's animator stands idle at its goal, its head ")) << output;
    EXPECT_EQ(0u, Count(output, "Tour: on screen walker-head 0 0 ")) << output;
    EXPECT_NE(0u, Count(output, "Tour: on screen walker-head ")) << output;
}

TEST(DamagedLevelPlayer, EachDamageGivesItsLineAndThePlayerRunsItsFramesAndExitsZero)
{
    using namespace damaged_level_player;
    TemporaryFolder data, appData, watchedData;
    const Level level = WriteLevel(data.Path());
    ASSERT_FALSE(HasFailure());
    // The rows that watch where the crates come to rest run on a level with the logging script.
    const Level watched = WriteLevel(watchedData.Path(), true);
    ASSERT_FALSE(HasFailure());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string reset = "Terrain data 'Ground Data' in 'mainData' has a damaged heightmap (";
    const std::string details = "Terrain data 'Ground Data' in 'mainData' has a damaged detail database (";
    const std::string detailsReset = "); its details are reset to empty.";
    const std::string noMesh = "Creating NavMesh failed: NavMesh 'Floor NavMesh' in 'mainData' is damaged (";
    const std::string clipCounts = "The animation clip 'Stride' in 'mainData' has counts its stored arrays cannot back (";
    const std::string noMuscleClip = "); it is left without its muscle clip and moves nothing";
    const std::string clipDropped = "The animation clip 'Stride' in 'mainData' does not read as stored (a stored count or length runs past its ";
    const StoredObject terrain = level.terrainData, box = level.box, floor = level.floor, clip = level.clip;
    const size_t lowerBody = BodyTail(watched.lowerBody);
    const std::string lowerCrate = "The Rigidbody of game object 'Lower Crate' in 'mainData' has stored values out of range, each put "
                                   "back to its default: ";
    const struct
    {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::string line;
        // On the watched level, for long enough that the crates fall and rest where they should.
        bool watched = false;
    } cases[] = {
        {"intact", [](Bytes&) {}, ""},
        {"heightmap width 100000", [&](Bytes& f) { Put<int32_t>(f, HeightmapTail(terrain), 100000); },
         reset + "100000 x 33 samples, 1 levels, 1089 samples stored); it is reset to 33 x 33 zeros."},
        {"heightmap width -1", [&](Bytes& f) { Put<int32_t>(f, HeightmapTail(terrain), -1); },
         reset + "-1 x 33 samples, 1 levels, 1089 samples stored); it is reset to 33 x 33 zeros."},
        {"heightmap scale y NaN", [&](Bytes& f) { Put(f, HeightmapTail(terrain) + 16, nan); },
         reset + "scale (0.625, nan, 0.625), where the spacing must be finite and above 0 and the height range finite "
                 "and not negative); it is reset to 33 x 33 zeros."},
        {"box size NaN", [&](Bytes& f) { Put(f, box.offset + box.size - 24, nan); },
         "The BoxCollider of game object 'Crate' in 'mainData' has illegal parameters (its size (nan, 1, 1) is not "
         "finite and at least 0); it has no shape and nothing collides with it."},
        {"height samples out of range",
         [&](Bytes& f) {
             Put<int16_t>(f, FirstSample(f, terrain), -5);
             Put<int16_t>(f, FirstSample(f, terrain) + 2, 32767);
         },
         "Terrain data 'Ground Data' in 'mainData' has 2 height samples outside 0..32766; they are clamped into that range."},
        {"tile set magic", [&](Bytes& f) { f[TileSet(f, floor)] ^= 0xFF; },
         noMesh + "its tile set does not start with the tile set's magic number); agents find no mesh in this level."},
        {"tile count 0x7fffffff", [&](Bytes& f) { Put<int32_t>(f, TileSet(f, floor) + 8, 0x7fffffff); },
         noMesh + "the counts and sizes of its tiles do not fit its " +
             std::to_string(Get<uint32_t>(level.mainData, TileSet(level.mainData, floor) - 4)) +
             " bytes); agents find no mesh in this level."},
        // One flipped bit makes a letter a capital, which no lookup by path finds.
        {"catalogue path bit 5", [](Bytes& f) { f[CataloguePath(f) + 6] ^= 0x20; },
         "The resource catalogue in 'mainData' holds 1 path(s) with capital letters, which no lookup finds "
         "('gui3d/Colorwheel' first)."},
        {"clip stop time 3.4e38", [&](Bytes& f) { Put(f, StopTime(f, clip), 3.4e38f); },
         "The animation clip 'Stride' in 'mainData' has 1 time(s) or value(s) it cannot play, the first a stop time of "
         "3.4e+38; it is left without its muscle clip and moves nothing"},
        // A clip whose counts lie refused the whole level as corrupted.
        {"clip frame count 4", [&](Bytes& f) { Put<int32_t>(f, DenseSampleCount(f, clip) - 16, 4); },
         clipCounts + "a dense clip of 4 frames of 2 curves with 6 samples, where each frame holds a sample of each curve" + noMuscleClip},
        {"clip curve count 3", [&](Bytes& f) { Put<int32_t>(f, DenseSampleCount(f, clip) - 12, 3); },
         clipCounts + "a dense clip of 3 frames of 3 curves with 6 samples, where each frame holds a sample of each curve" + noMuscleClip},
        {"clip frame count -1", [&](Bytes& f) { Put<int32_t>(f, DenseSampleCount(f, clip) - 16, -1); },
         clipCounts + "a dense clip of -1 frames of 2 curves with 6 samples, where a frame count is not negative" + noMuscleClip},
        {"clip sample count 5", [&](Bytes& f) { Put<int32_t>(f, DenseSampleCount(f, clip), 5); }, clipDropped + std::to_string(clip.size) + " bytes); it is left empty and moves nothing"},
        {"clip sample count 7", [&](Bytes& f) { Put<int32_t>(f, DenseSampleCount(f, clip), 7); }, clipDropped + std::to_string(clip.size) + " bytes); it is left empty and moves nothing"},
        {"clip sample count 10^9", [&](Bytes& f) { Put<int32_t>(f, DenseSampleCount(f, clip), 1000000000); }, clipDropped + std::to_string(clip.size) + " bytes); it is left empty and moves nothing"},
        {"detail samples a patch 10^9", [&](Bytes& f) { Put<int32_t>(f, DetailGrid(f, terrain) + 4, 1000000000); },
         details + "1000000000 samples a patch, where a patch has 8 to 1000" + detailsReset},
        {"detail patch count 5", [&](Bytes& f) { Put<int32_t>(f, DetailGrid(f, terrain), 5); },
         details + "a patch count of 5 with 16 patches stored, where 5 x 5 are" + detailsReset},
        {"detail patch count 0", [&](Bytes& f) { Put<int32_t>(f, DetailGrid(f, terrain), 0); },
         details + "a patch count of 0 with 16 patches stored, where 0 x 0 are" + detailsReset},
        {"detail layer of prototype 200", [&](Bytes& f) { f[FirstDetailSlot(f, terrain)] = 200; },
         details + "patch 0 has a layer of prototype 200, where there are 1 prototypes" + detailsReset},
        {"detail render mode 99", [&](Bytes& f) { Put<int32_t>(f, DetailGrid(f, terrain) - 8, 99); },
         details + "prototype 0 has render mode 99, where it is 0 to 2" + detailsReset},
        {"detail samples a patch 9", [&](Bytes& f) { Put<int32_t>(f, DetailGrid(f, terrain) + 4, 9); },
         details + "patch 0 has 1 layers and 64 counts stored, where a layer has 9 x 9" + detailsReset},
        {"detail samples a patch 16", [&](Bytes& f) { Put<int32_t>(f, DetailGrid(f, terrain) + 4, 16); },
         details + "patch 0 has 1 layers and 64 counts stored, where a layer has 16 x 16" + detailsReset},
        {"tree of prototype 1", [&](Bytes& f) { Put<int32_t>(f, TreeIndex(f, terrain), 1); },
         "Terrain data 'Ground Data' in 'mainData' has 1 tree instance(s) of prototypes it does not have (the first of "
         "prototype 1, where there are 1 prototypes); they are dropped."},
        // A body's mass that is no number or below 0 left it hanging where it was, holding the upper
        // crate up at 2.0; an infinite one or a drag that is no number sent it out of the world.
        {"crates intact", [](Bytes&) {}, "", true},
        {"lower crate's mass NaN", [&](Bytes& f) { Put(f, lowerBody, nan); },
         lowerCrate + "its mass nan, not finite and at least 0, becomes 1.", true},
        {"lower crate's mass -1", [&](Bytes& f) { Put(f, lowerBody, -1.0f); },
         lowerCrate + "its mass -1, not finite and at least 0, becomes 1.", true},
        {"lower crate's mass +inf", [&](Bytes& f) { Put(f, lowerBody, std::numeric_limits<float>::infinity()); },
         lowerCrate + "its mass inf, not finite and at least 0, becomes 1.", true},
        {"lower crate's drag NaN", [&](Bytes& f) { Put(f, lowerBody + 4, nan); },
         lowerCrate + "its drag nan, not finite and at least 0, becomes 0.", true},
        // A mesh without skin, or one weighted to a bone it does not have, was told of at every
        // frame without a name.
        {"figure's mesh without skin", [&](Bytes& f) {
             const int32_t reference[2] = {0, watched.figureMeshPathID};
             Put<int32_t>(f, FindIn(f, watched.figureRenderer, reference, 8) + 4, watched.plainMeshPathID);
         },
         "SkinnedMeshRenderer requires a mesh with skinning or blendshape information: the SkinnedMeshRenderer of game object "
         "'Figure' in 'mainData' draws mesh 'Plain Mesh', and it has neither bone weights nor blend shapes; nothing is drawn.",
         true},
        {"figure's bone index 5", [&](Bytes& f) {
             Put<int32_t>(f, FindIn(f, watched.figureMesh, &kFigureInfluence, sizeof kFigureInfluence) + 16, 5);
         },
         "Bone influences do not match bones: the SkinnedMeshRenderer of game object 'Figure' in 'mainData' draws mesh 'Figure Mesh', "
         "and its vertices are weighted to bone 5, past its 1 bind pose(s); it is not skinned.",
         true},
        // A stored scale that is no number reached the terrain's and the camera's figures; a mesh
        // collider on a mesh that is not there had no shape and no word.
        {"ground's scale x NaN", [&](Bytes& f) { Put(f, TransformScale(level.groundTransform), nan); },
         "The Transform of game object 'Ground' in 'mainData' has stored values it cannot use, each put back to its default: its scale "
         "(nan, 1, 1), not finite, becomes (1, 1, 1)."},
        {"main camera's scale y -inf", [&](Bytes& f) { Put(f, TransformScale(FirstComponentOf(f, "Main Camera")) + 4, -std::numeric_limits<float>::infinity()); },
         "The Transform of game object 'Main Camera' in 'mainData' has stored values it cannot use, each put back to its default: its "
         "scale (1, -inf, 1), not finite, becomes (1, 1, 1).",
         true},
        {"crate's mirroring scale", [&](Bytes& f) { Put(f, TransformScale(level.crateTransform), -1.0f); }, ""},
        {"floor piece's mesh not there", [&](Bytes& f) {
             const int32_t reference[2] = {0, watched.plainMeshPathID};
             Put<int32_t>(f, FindIn(f, watched.floorPiece, reference, 8) + 4, 99999);
         },
         "The MeshCollider of game object 'Floor Piece' in 'mainData' refers to a mesh that is not there; it has no shape and nothing "
         "collides with it.",
         true},
        {"lower crate's mass 0.5 and drag 3", [&](Bytes& f) {
             Put(f, lowerBody, 0.5f);
             Put(f, lowerBody + 4, 3.0f);
         }, "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = (c.watched ? watched : level).mainData;
        c.damage(bytes);
        const TemporaryFolder& folder = c.watched ? watchedData : data;
        WriteFile(folder / "mainData", bytes);
        const int frames = c.watched ? 60 : 5;
        const PlayerRun run = RunPlayer(folder.Path(), appData.Path(), frames);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Count(run.output, "Ran " + std::to_string(frames) + " frames"), 1u) << run.output;
        if (c.watched)
        {
            // Unit crates: the lower on the ground, the upper on the lower.
            EXPECT_NEAR(RestingHeight(run.output, "Lower Crate"), 0.5f, 0.05f) << run.output;
            EXPECT_NEAR(RestingHeight(run.output, "Upper Crate"), 1.5f, 0.05f) << run.output;
        }
        EXPECT_EQ(Count(run.output, "is corrupted"), 0u) << run.output;
        if (!c.line.empty())
        {
            EXPECT_EQ(Count(run.output, c.line), 1u) << run.output;
        }
        // No other line of the kinds a damage gives, but the agent's one follow-up error on a
        // floor without its mesh.
        const bool noFloor = c.line.find("Creating NavMesh failed") != std::string::npos;
        EXPECT_EQ(Count(run.output, "Failed to create agent because there is no valid NavMesh"), noFloor ? 1u : 0u) << run.output;
        for (const char* kind : {"a damaged heightmap", "illegal parameters", "height samples outside", "Creating NavMesh failed",
                                 "cannot play", "resource catalogue", "damaged detail database", "tree instance(s)",
                                 "stored values out of range", "SkinnedMeshRenderer requires", "Bone influences",
                                 "stored values it cannot use", "refers to a mesh", "stored arrays cannot back",
                                 "does not read as stored"})
            if (c.line.find(kind) == std::string::npos)
            {
                EXPECT_EQ(Count(run.output, kind), 0u) << kind << "\n" << run.output;
            }
    }
}
