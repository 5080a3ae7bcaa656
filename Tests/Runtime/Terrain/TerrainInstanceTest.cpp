// The terrain instance and the terrain manager on the GLES2 device: settings, the per-camera
// renderers and their lifetime, the change flags, the three passes of a cull, the detail
// renderer's patch range and caches, neighbours that are destroyed, and frames drawn by cameras.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Modules/ITerrainManager.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/Rendering/DetailRenderer.h"
#include "Runtime/Terrain/Rendering/TerrainRenderer.h"
#include "Runtime/Terrain/Rendering/TreeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInstance.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Player/ManualClock.h"
#include "Tests/Runtime/Terrain/TerrainRenderingScope.h"

namespace
{
// The instances of the test's terrain objects, which their "OnTerrainChanged" reaches as the
// managed script would forward it.
std::map<int, TerrainInstance*>& InstancesByObject()
{
    // Keyed by the game object's instance ID and holding plain pointers that own nothing. TearDown
    // empties it, since the map outlives each test.
    static std::map<int, TerrainInstance*> instances;
    return instances;
}

// The message arrives at the Transform, a component that each terrain object of these tests has,
// and is traced back to the game object to find its instance. Objects without an entry are
// ignored. The message's integer carries the change flags.
void ForwardTerrainChanged(Object* receiver, int, MessageData& data)
{
    Varav::GameObject* gameObject = static_cast<Transform*>(receiver)->GetGameObjectPtr();
    auto found = InstancesByObject().find(gameObject->GetInstanceID());
    if (found != InstancesByObject().end())
        found->second->OnTerrainChanged(int(data.data));
}

Texture2D& InstanceTestTexture(const ColorRGBA32& color, bool cutOut = false)
{
    // Eight by eight texels with no further mip levels asked for, hence the 64 entries. The pixels
    // are uploaded before the texture is handed out, so it can be drawn with at once.
    Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
    texture->InitTexture(8, 8, kTexFormatRGBA32, 0);
    std::vector<ColorRGBA32> texels(64, color);
    if (cutOut)
        for (int i = 0; i < 64; ++i)
            texels[size_t(i)].a = 255;
    texture->SetPixels32(0, texels.data(), 64);
    texture->UpdateImageData();
    return *texture;
}

class TerrainInstanceTest : public TerrainRenderingTest
{
protected:
    // Builds on the rendering fixture, then adds the detail shaders, a time manager, the message
    // route to the instances and the terrain manager. Fatal assertions leave only the function
    // they stand in, so a failure in the base set-up has to be asked for before going on.
    void SetUp() override
    {
        TerrainRenderingTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* file : {"TerrainDetail-BillboardWaving.shader", "TerrainDetail-Vertexlit.shader",
                                 "TerrainDetail-WavingGrass.shader"})
            ASSERT_NE(LoadShader(file), nullptr) << file;
        TimeManager::RegisterClass();
        Object::InitializeClasses();
        m_Time = ProduceObject<TimeManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Time);
        // The time manager is placed in its slot and reset before any terrain exists, so the tests
        // can move frames on through it with NextFrame.
        SetManagerAtIndex(kTimeManager, m_Time);
        m_Time->ResetTime();
        // The callback is registered before the registry is initialized, and both happen before a
        // terrain can send its first change message.
        RegisterMessageCallback(Transform::kClassID, kOnTerrainChanged, &ForwardTerrainChanged,
                                kOnTerrainChanged.parameterClassID);
        GetMessageRegistry().Initialize();
        CreateTerrainManager();
        // The cast relies on CreateTerrainManager having just filled the slot with a
        // TerrainManager; the tests need its own methods beyond the interface.
        m_Manager = static_cast<TerrainManager*>(GetITerrainManager());
    }

    // Takes things down in reverse: the instances go while the manager and the time manager still
    // exist, then the map that points at them, then the managers, and the base fixture last.
    void TearDown() override
    {
        m_Instances.clear();
        InstancesByObject().clear();
        DestroyTerrainManager();
        SetManagerAtIndex(kTimeManager, nullptr);
        TerrainRenderingTest::TearDown();
    }

    // A flat terrain of one splat colour, size 32 x 4 x 32, with 4 x 4 detail patches of 8 cells.
    TerrainData& NewData(const ColorRGBA32& splat = ColorRGBA32(51, 153, 204, 255))
    {
        TerrainData* data = ProduceObject<TerrainData>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(data);
        data->SetName("Field");
        data->GetHeightmap().SetResolution(33);
        // 33 samples span 32 intervals, so over 32 units they stand one unit apart and sample
        // indices can be read as positions.
        data->GetHeightmap().SetSize(Vector3f(32.0f, 4.0f, 32.0f));
        SplatDatabase& splats = data->GetSplatDatabase();
        splats.SetAlphamapResolution(16);
        splats.SetBaseMapResolution(16);
        SplatPrototype layer;
        layer.texture = PPtr<Texture2D>(&InstanceTestTexture(splat));
        layer.tileSize = Vector2f(32.0f, 32.0f);
        splats.SetSplatPrototypes({layer});
        // 32 cells in patches of 8 give 4 patches a side, each 8 units wide. Patch (1, 1) thus
        // covers 8 to 16 on both axes, which is why many cameras below stand at x = z = 12.
        data->GetDetailDatabase().SetDetailResolution(32, 8);
        return *data;
    }

    // Grass in every cell of patch (px, py).
    void PlantGrass(TerrainData& data, int px, int py, int renderMode = kDetailBillboard, int count = 1)
    {
        DetailDatabase& details = data.GetDetailDatabase();
        if (details.GetDetailPrototypes().empty())
        {
            DetailPrototype grass;
            grass.prototypeTexture = PPtr<Texture2D>(&InstanceTestTexture(ColorRGBA32(255, 255, 255, 255), true));
            grass.renderMode = renderMode;
            grass.healthyColor = grass.dryColor = ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f);
            details.SetDetailPrototypes({grass});
        }
        const std::vector<int> cells(64, count);
        // Patch coordinates become cell coordinates: patch (1, 1) writes the 8 x 8 cells starting
        // at (8, 8) of layer 0, each with the same count.
        details.SetLayers(px * 8, py * 8, 8, 8, 0, cells.data());
    }

    // An enabled terrain instance on a new game object at the position.
    TerrainInstance& NewInstance(TerrainData* data, const Vector3f& position = Vector3f(0, 0, 0), bool enable = true)
    {
        Varav::GameObject* object = NewGameObjectWithComponents("terrain", "Transform", nullptr);
        object->SetActive(true);
        object->GetTransformPtr()->SetPosition(position);
        // The fixture owns the instance. The vector holds pointers, so the reference returned to a
        // test stays valid when later instances make the vector grow.
        m_Instances.emplace_back(new TerrainInstance(object));
        TerrainInstance& instance = *m_Instances.back();
        // Entered in the map before the data is set and the terrain enabled, so that a change
        // message sent from then on finds its instance.
        InstancesByObject()[object->GetInstanceID()] = &instance;
        instance.SetTerrainData(PPtr<TerrainData>(data));
        if (enable)
            instance.OnEnable();
        return instance;
    }

    // The camera has to be made current first: the terrains look up their renderers for the
    // current camera, and CullAllTerrains is handed only its mask.
    void Cull(Camera& camera)
    {
        GetCameraListManager()->SetCurrentCamera(&camera);
        m_Manager->CullAllTerrains(camera.GetCullingMask());
    }

    // The drawing tests' camera at (16, 10, 2), looking along +z and 60 degrees down: billboards need
    // an up axis the camera can see.
    Camera& MakeCameraTiltedDown()
    {
        Camera& camera = MakeCameraLookingDown(Vector3f(16.0f, 10.0f, 2.0f));
        // A quaternion takes half the angle. Half of 60 degrees is pi / 6, giving about 0.5 for x
        // and 0.866 for w, a turn about the x axis alone.
        const float half = 3.1415927f / 6.0f;
        camera.GetGameObject().GetTransformPtr()->SetRotation(Quaternionf(std::sin(half), 0.0f, 0.0f, std::cos(half)));
        return camera;
    }

    // Moves the time manager on by one update, which is what the ageing of unused camera renderers
    // is measured by.
    void NextFrame() { m_Time->Update(); }

    // The queued renderers of the camera: heightmap patches and detail draws, then emptied.
    struct Queued
    {
        // Counts the draws that use none of the detail materials. Those with the base map are
        // included here and counted a second time in baseMapPatches.
        int patches = 0;
        int details = 0;
        int baseMapPatches = 0;
    };
    // Sorts the queue by material, since a queued renderer does not say what it draws: a match
    // with a detail material of some camera entry is a detail, and the rest is taken for heightmap
    // patches. Entries are searched as they stand now, so it must run before the terrain's
    // renderers are flushed.
    Queued TakeQueued(Camera& camera, TerrainInstance& instance)
    {
        Queued q;
        IntermediateRenderers& list = camera.GetIntermediateRenderers();
        for (int i = 0; i < list.GetRendererCount(); ++i)
        {
            const int32_t material = list.GetSceneNodes()[i].renderer->GetMaterial(0);
            bool detail = false;
            for (const CameraRenderers& entry : instance.GetCameraRenderers())
                for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
                    detail = detail || entry.details->GetMaterial(mode)->GetInstanceID() == material;
            if (detail)
                ++q.details;
            else
            {
                ++q.patches;
                for (const CameraRenderers& entry : instance.GetCameraRenderers())
                    if (entry.terrain->GetBaseMapMaterial() != nullptr &&
                        entry.terrain->GetBaseMapMaterial()->GetInstanceID() == material)
                        ++q.baseMapPatches;
            }
        }
        // Tests cull several times with one camera and no frame is drawn in between, so the draws
        // would otherwise add up from one cull to the next.
        list.Clear();
        return q;
    }

    TimeManager* m_Time = nullptr;
    TerrainManager* m_Manager = nullptr;
    // Owns the instances. A test may destroy one early by erasing its entry, as the one about the
    // destroyed neighbour does.
    std::vector<std::unique_ptr<TerrainInstance>> m_Instances;
};

// Red grass: the quads' bottom pair is darker than the top.
int GrassPixels(const std::vector<uint8_t>& pixels)
{
    // Four bytes make a pixel. The limit for red is as low as 100 so that the darker bottom of a
    // quad counts too, while green and blue under 20 keep the ground and the trees out.
    int n = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        n += pixels[i] > 100 && pixels[i + 1] < 20 && pixels[i + 2] < 20;
    return n;
}

// Allows each channel to be off by 3 to absorb rounding: a green of 150 still matches 153, 149
// does not. The subtraction is done in int, so a darker pixel gives a negative difference and does
// not wrap around.
int PixelsNear(const std::vector<uint8_t>& pixels, const ColorRGBA32& color)
{
    int n = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        n += std::abs(pixels[i] - color.r) <= 3 && std::abs(pixels[i + 1] - color.g) <= 3 &&
             std::abs(pixels[i + 2] - color.b) <= 3;
    return n;
}
} // namespace

// Runs on a terrain without data and not enabled, so the values read are those the instance starts
// with, untouched by a cull or a manager.
TEST_F(TerrainInstanceTest, SettingsStartAtTheirDefaultsAndClampWhereTheyMust)
{
    TerrainInstance& terrain = NewInstance(nullptr, Vector3f(0, 0, 0), false);
    EXPECT_EQ(terrain.GetHeightmapPixelError(), 5.0f);
    EXPECT_EQ(terrain.GetHeightmapMaximumLOD(), 0);
    EXPECT_EQ(terrain.GetBasemapDistance(), 1000.0f);
    EXPECT_EQ(terrain.GetLightmapIndex(), -1);
    EXPECT_EQ(terrain.GetLightmapSize(), 1024);
    EXPECT_EQ(terrain.GetTreeDistance(), 5000.0f);
    EXPECT_EQ(terrain.GetTreeBillboardDistance(), 50.0f);
    EXPECT_EQ(terrain.GetTreeCrossFadeLength(), 5.0f);
    EXPECT_EQ(terrain.GetTreeMaximumFullLODCount(), 50);
    EXPECT_EQ(terrain.GetDetailObjectDistance(), 80.0f);
    EXPECT_EQ(terrain.GetDetailObjectDensity(), 1.0f);
    EXPECT_TRUE(terrain.GetCastShadows());
    EXPECT_TRUE(terrain.GetDrawTreesAndFoliage());
    EXPECT_EQ(terrain.GetRenderFlags(), 7);
    // The size reads back as 1024 after 512 was set: the call leaves the value as it is.
    terrain.SetLightmapSize(512);
    EXPECT_EQ(terrain.GetLightmapSize(), 1024);
    const struct
    {
        float set;
        float stored;
    } densities[] = {{1.5f, 1.0f}, {-0.5f, 0.0f}, {0.25f, 0.25f}};
    // Values outside 0 to 1 are stored as the nearer end, 1.5 as 1 and -0.5 as 0, while 0.25 is
    // kept.
    for (const auto& d : densities)
    {
        terrain.SetDetailObjectDensity(d.set);
        EXPECT_EQ(terrain.GetDetailObjectDensity(), d.stored) << d.set;
    }
}

// Counts mesh builds: the first cull builds the one planted patch, the change from 1 to 0.5 builds
// it again, and setting 0.5 a second time must leave the count at 2.
TEST_F(TerrainInstanceTest, TheSameDensityTwiceReloadsTheDetailsOnce)
{
    TerrainData& data = NewData();
    PlantGrass(data, 1, 1);
    TerrainInstance& terrain = NewInstance(&data);
    Camera& camera = MakeCameraLookingDown(Vector3f(12.0f, 20.0f, 12.0f));
    Cull(camera);
    TakeQueued(camera, terrain);
    ASSERT_EQ(terrain.GetCameraRenderers().size(), 1u);
    // Held across the density change, so the test also depends on the details being reloaded
    // inside the same renderer and not replaced by a new one.
    const DetailRenderer& details = *terrain.GetCameraRenderers()[0].details;
    ASSERT_EQ(details.GetBuiltMeshCount(), 1);
    for (int round = 0; round < 2; ++round)
    {
        terrain.SetDetailObjectDensity(0.5f);
        Cull(camera);
        TakeQueued(camera, terrain);
    }
    EXPECT_EQ(details.GetBuiltMeshCount(), 2) << "one reload for the two equal settings";
}

// The instance keeps -1 for no lightmap, and the detail renderer reports that as 255, the low byte
// of -1. The check starts and ends there, with 3 between, so an index must reach renderers that
// exist already and be taken back again.
TEST_F(TerrainInstanceTest, LightmapIndicesReachEveryRenderer)
{
    TerrainData& data = NewData();
    TerrainInstance& terrain = NewInstance(&data);
    Camera& camera = MakeCameraLookingDown(Vector3f(12.0f, 20.0f, 12.0f));
    Cull(camera);
    TakeQueued(camera, terrain);
    ASSERT_EQ(terrain.GetCameraRenderers().size(), 1u);
    EXPECT_EQ(terrain.GetCameraRenderers()[0].details->GetLightmapIndex(), 255);
    m_Manager->SetLightmapIndexOnAllTerrains(3);
    EXPECT_EQ(terrain.GetLightmapIndex(), 3);
    EXPECT_EQ(terrain.GetCameraRenderers()[0].details->GetLightmapIndex(), 3);
    terrain.SetLightmapIndex(-1);
    EXPECT_EQ(terrain.GetCameraRenderers()[0].details->GetLightmapIndex(), 255);
}

TEST_F(TerrainInstanceTest, RenderFlagsAndDistancesChooseWhatIsDrawn)
{
    TerrainData& data = NewData();
    PlantGrass(data, 1, 1);
    Camera& camera = MakeCameraLookingDown(Vector3f(12.0f, 20.0f, 12.0f));
    // The limit lies at 0.001. As a float this constant is slightly larger than the decimal, about
    // 0.00100000005, so it must still draw while 0.0009 must not. The assertion makes sure of that
    // rounding before the case relies on it.
    const float justAbove = 0.001f;
    ASSERT_GT(double(justAbove), 0.001);
    const struct
    {
        int flags;
        float detailDistance;
        bool foliage;
        float basemapDistance;
        bool patches;
        bool details;
    } cases[] = {
        {7, 80.0f, true, 1000.0f, true, true},
        // Only the heightmap: no details, and the splat passes even with the base map everywhere.
        {1, 80.0f, true, 0.0f, true, false},
        {6, 80.0f, true, 1000.0f, false, true},
        {7, 0.0009f, true, 1000.0f, true, false},
        {7, justAbove, true, 1000.0f, true, true},
        {7, 80.0f, false, 1000.0f, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", distance " << c.detailDistance << ", foliage "
                                        << c.foliage);
        // Each case has a new instance with untouched settings. It is disabled at the end of the
        // case, since the manager would otherwise cull it along with the next one and add its
        // draws to the same queue.
        TerrainInstance& terrain = NewInstance(&data);
        terrain.SetRenderFlags(c.flags);
        terrain.SetDetailObjectDistance(c.detailDistance);
        terrain.SetDrawTreesAndFoliage(c.foliage);
        terrain.SetBasemapDistance(c.basemapDistance);
        // With the camera over the grass, a detail distance above 0.001 reaches its patch.
        camera.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(12.0f, c.detailDistance > 1.0f ? 20.0f : 0.5f, 12.0f));
        Cull(camera);
        const Queued q = TakeQueued(camera, terrain);
        EXPECT_EQ(q.patches > 0, c.patches);
        EXPECT_EQ(q.details > 0, c.details);
        if (c.flags == 1)
        {
            EXPECT_EQ(q.baseMapPatches, 0);
        }
        terrain.OnDisable();
    }
}

// The frame counter of the detail renderer tells old from new: it stands at 2 after two culls,
// stays there when the transform moves, and reads 1 after the next cull because the renderer was
// made afresh at the new position.
TEST_F(TerrainInstanceTest, MovingTheTerrainRebuildsItsRenderersAtTheNextCull)
{
    TerrainData& data = NewData();
    PlantGrass(data, 1, 1);
    TerrainInstance& terrain = NewInstance(&data);
    Camera& camera = MakeCameraLookingDown(Vector3f(12.0f, 20.0f, 12.0f));
    for (int frame = 0; frame < 2; ++frame)
    {
        Cull(camera);
        TakeQueued(camera, terrain);
    }
    ASSERT_EQ(terrain.GetCameraRenderers().size(), 1u);
    EXPECT_EQ(terrain.GetCameraRenderers()[0].details->GetFrameCounter(), 2);
    terrain.GetGameObject()->GetTransformPtr()->SetPosition(Vector3f(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(terrain.GetCameraRenderers()[0].details->GetFrameCounter(), 2) << "nothing happens before the cull";
    Cull(camera);
    TakeQueued(camera, terrain);
    ASSERT_EQ(terrain.GetCameraRenderers().size(), 1u);
    EXPECT_EQ(terrain.GetCameraRenderers()[0].details->GetFrameCounter(), 1);
    EXPECT_EQ(terrain.GetRenderersPosition(), Vector3f(0.5f, 0.0f, 0.0f));
}

// The first camera draws once, before the loop. Its entry must survive while the second camera
// draws for 100 frames and be gone in frame 101, so the list holds two entries up to then and one
// afterwards.
TEST_F(TerrainInstanceTest, ACameraThatStopsDrawingKeepsItsRenderersForAHundredFrames)
{
    TerrainData& data = NewData();
    TerrainInstance& terrain = NewInstance(&data);
    Camera& first = MakeCameraLookingDown(Vector3f(12.0f, 20.0f, 12.0f));
    Camera& second = MakeCameraLookingDown(Vector3f(20.0f, 20.0f, 20.0f));
    Cull(first);
    TakeQueued(first, terrain);
    for (int frame = 1; frame <= 101; ++frame)
    {
        NextFrame();
        Cull(second);
        TakeQueued(second, terrain);
        const size_t expected = frame <= 100 ? 2u : 1u;
        ASSERT_EQ(terrain.GetCameraRenderers().size(), expected) << "frame " << frame;
    }
    // The size alone would not show which entry was dropped; the one left must belong to the
    // camera that still draws.
    EXPECT_EQ(terrain.GetCameraRenderers()[0].camera, &second);
}

TEST_F(TerrainInstanceTest, ChangesReachTheRenderersAtOnceOrAtTheNextCull)
{
    TerrainData& data = NewData();
    PlantGrass(data, 1, 1);
    TerrainInstance& terrain = NewInstance(&data);
    Camera& camera = MakeCameraLookingDown(Vector3f(12.0f, 20.0f, 12.0f));
    Cull(camera);
    TakeQueued(camera, terrain);
    ASSERT_EQ(terrain.GetCameraRenderers().size(), 1u);
    // A copy of the entry, so its renderer pointers can be compared with later ones and show
    // whether a change reloaded a renderer or replaced it. They may be used only until the full
    // rebuild at the end, which flushes the renderers.
    const CameraRenderers entry = terrain.GetCameraRenderers()[0];
    ASSERT_EQ(entry.details->GetBuiltMeshCount(), 1);
    const int rootLevel = entry.terrain->GetRootNode().level;
    // Reads the error afresh on each call, so the same expression can be compared before and after
    // a cull.
    auto rootError = [&] { return entry.terrain->GetRootNode().error; };
    const float flatError = rootError();

    // A delayed edit: the errors are reloaded at the next cull, nothing else.
    std::vector<float> bump(9, 0.9f);
    // The final argument makes this a delayed edit. Its errors are settled by ApplyDelayedPatches
    // in the data, while the renderer goes on with its own copy until the cull.
    data.GetHeightmap().SetHeights(14, 14, 3, 3, bump.data(), true);
    std::vector<int> settled;
    data.GetHeightmap().ApplyDelayedPatches(settled);
    terrain.OnTerrainChanged(kTerrainHeightsChangedDelayed);
    EXPECT_EQ(rootError(), flatError);
    // The change is recorded as pending and set back to 0 by the cull that applies it.
    EXPECT_EQ(terrain.GetPendingChanges(), 4);
    Cull(camera);
    TakeQueued(camera, terrain);
    EXPECT_EQ(terrain.GetPendingChanges(), 0);
    // The root is the single patch of the top level, hence the indices 0, 0. The next line shows
    // that the bump did alter the error, without which this comparison would prove little.
    EXPECT_EQ(rootError(), data.GetHeightmap().GetPatchError(0, 0, rootLevel));
    EXPECT_NE(rootError(), flatError);
    EXPECT_EQ(entry.details->GetBuiltMeshCount(), 1) << "errors only";

    // Heights: the details are rebuilt and the heightmap reloaded at the next cull.
    terrain.OnTerrainChanged(kTerrainHeightsChanged);
    EXPECT_EQ(entry.details->GetBuiltMeshCount(), 1);
    Cull(camera);
    TakeQueued(camera, terrain);
    EXPECT_EQ(entry.details->GetBuiltMeshCount(), 2);
    // The heightmap renderer is still the same object: it was reloaded in place, although the
    // details were built anew.
    EXPECT_EQ(terrain.GetCameraRenderers()[0].terrain, entry.terrain);

    // Details: the dirty patch's mesh goes at once (SetLayers notifies while the patch is dirty).
    PlantGrass(data, 1, 1, kDetailBillboard, 2);
    EXPECT_TRUE(entry.details->GetPatchCache(kDetailBillboard).empty());
    Cull(camera);
    TakeQueued(camera, terrain);
    EXPECT_EQ(entry.details->GetBuiltMeshCount(), 3);

    // Trees only: no detail or heightmap reload.
    terrain.OnTerrainChanged(kTerrainTreesChanged);
    Cull(camera);
    TakeQueued(camera, terrain);
    EXPECT_EQ(entry.details->GetBuiltMeshCount(), 3);

    // A full rebuild flushes at once and records nothing.
    terrain.OnTerrainChanged(kTerrainRebuildAll);
    // From here on the pointers kept in the copied entry refer to renderers that are gone, so only
    // the instance is asked.
    EXPECT_TRUE(terrain.GetCameraRenderers().empty());
    EXPECT_EQ(terrain.GetPendingChanges(), 0);
}

// Enabling puts a terrain in the list and makes it the active one; disabling takes it out and
// clears the active terrain only if it was that one.
TEST_F(TerrainInstanceTest, TheLastEnabledTerrainIsActiveUntilItIsDisabled)
{
    TerrainData& data = NewData();
    TerrainInstance& a = NewInstance(&data);
    TerrainInstance& b = NewInstance(&data);
    EXPECT_EQ(m_Manager->GetActiveTerrain(), &b);
    EXPECT_EQ(m_Manager->GetActiveTerrains(), (std::vector<TerrainInstance*>{&a, &b}));
    EXPECT_TRUE(data.HasUser(b.GetGameObject()));
    // Enabling a terrain that is enabled already makes it active once more but must not list it a
    // second time.
    a.OnEnable();
    EXPECT_EQ(m_Manager->GetActiveTerrain(), &a);
    EXPECT_EQ(m_Manager->GetActiveTerrains().size(), 2u);
    b.OnDisable();
    EXPECT_EQ(m_Manager->GetActiveTerrain(), &a);
    b.OnEnable();
    // The active terrain is disabled here, and no other takes its place: the active one is null
    // although a is still listed.
    b.OnDisable();
    EXPECT_EQ(m_Manager->GetActiveTerrain(), nullptr);
    EXPECT_EQ(m_Manager->GetActiveTerrains(), std::vector<TerrainInstance*>{&a});
    EXPECT_FALSE(data.HasUser(b.GetGameObject()));
}

TEST_F(TerrainInstanceTest, HeightsAreSampledInsideTheTerrainsRectangleOnly)
{
    TerrainData& data = NewData();
    // A ramp along x, with column i at i / 32, so a sample taken at a wrong x would show a
    // different height.
    std::vector<float> heights(33 * 33);
    for (int i = 0; i < 33 * 33; ++i)
        heights[size_t(i)] = float(i % 33) / 32.0f;
    data.GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), false);
    // With a size of 32 the terrain covers x from 100 to 132 and z from -50 to -18. Both ends
    // belong to it, so the corner (132, -18) is inside and a hundredth further is not.
    const Vector3f at(100.0f, 7.0f, -50.0f);
    const struct
    {
        Vector3f point;
        bool inside;
    } cases[] = {
        {Vector3f(100.0f, 0, -50.0f), true},
        {Vector3f(132.0f, 0, -18.0f), true},
        {Vector3f(132.01f, 0, -18.0f), false},
        {Vector3f(132.0f, 0, -17.99f), false},
        {Vector3f(99.99f, 0, -30.0f), false},
    };
    for (const auto& c : cases)
    {
        float height = -1.0f;
        EXPECT_EQ(m_Manager->SampleHeight(&data, at, c.point, height), c.inside) << c.point.x << ", " << c.point.z;
        if (c.inside)
        {
            // Turns the world point into fractions of the terrain's size: the far corner gives u =
            // v = 1. The manager's result includes the terrain's own height of 7, which is added
            // to the expected value below.
            const float u = (c.point.x - at.x) / 32.0f, v = (c.point.z - at.z) / 32.0f;
            EXPECT_FLOAT_EQ(height, 7.0f + data.GetHeightmap().GetInterpolatedHeight(u, v));
        }
    }
    float height = 0.0f;
    EXPECT_FALSE(m_Manager->SampleHeight(nullptr, at, at, height));
    // Passes an object that is not terrain data; this must be refused as null is, without an
    // attempt to read heights from it.
    EXPECT_FALSE(m_Manager->SampleHeight(data.GetSplatDatabase().GetBasemap(), at, at, height));
    EXPECT_EQ(m_Manager->GetSize(data.GetHeightmap()), Vector3f(32.0f, 4.0f, 32.0f));

    TerrainInstance& terrain = NewInstance(&data, at);
    // The point is the terrain's middle, 16 units in on both axes. Unlike the manager's sample,
    // the instance's is relative to the terrain, so the 7 of its position does not appear.
    EXPECT_FLOAT_EQ(terrain.SampleHeight(Vector3f(116.0f, 0.0f, -34.0f)), data.GetHeightmap().GetInterpolatedHeight(0.5f, 0.5f));
}

TEST_F(TerrainInstanceTest, TheDetailReachCoversThePatchesWithinTheDistance)
{
    // A patch is 1000 / 64 = 15.625 units wide, so 80 units span 5.12 patches. The reach is 7,
    // which leaves room for the partly covered patch and for where in its own patch the camera
    // stands.
    EXPECT_EQ(DetailRenderer::PatchReach(64, 80.0f, 1000.0f), 7);
    // A camera at 500 stands at patch 500 / 15.625 = 32, and 32 less and plus 7 gives 25 to 39.
    // The results are clamped to 0 to 63, and a coordinate that is not a number counts as patch 0,
    // hence 0 to 7.
    const struct
    {
        Vector3f camera;
        float distance;
        int firstX, lastX, firstZ, lastZ;
    } cases[] = {
        {Vector3f(500.0f, 0, 500.0f), 80.0f, 25, 39, 25, 39},
        {Vector3f(0.0f, 0, 0.0f), 80.0f, 0, 7, 0, 7},
        // Outside the terrain the range keeps the edge row and column nearest the camera.
        {Vector3f(-5000.0f, 0, 500.0f), 80.0f, 0, 0, 25, 39},
        {Vector3f(5000.0f, 0, 5000.0f), 80.0f, 63, 63, 63, 63},
        // A camera or terrain stored at the largest float, or a reach past any patch count, is
        // still a range of this terrain's patches.
        {Vector3f(FLT_MAX, 0, -FLT_MAX), 80.0f, 63, 63, 0, 0},
        {Vector3f(500.0f, 0, 500.0f), FLT_MAX, 0, 63, 0, 63},
        {Vector3f(NAN, 0, 500.0f), 80.0f, 0, 7, 25, 39},
    };
    for (const auto& c : cases)
    {
        int firstX, lastX, firstZ, lastZ;
        DetailRenderer::CameraPatchRange(64, c.camera, Vector3f(1000.0f, 10.0f, 1000.0f), c.distance, firstX, lastX, firstZ, lastZ);
        EXPECT_EQ(firstX, c.firstX) << c.camera.x;
        EXPECT_EQ(lastX, c.lastX) << c.camera.x;
        EXPECT_EQ(firstZ, c.firstZ) << c.camera.z;
        EXPECT_EQ(lastZ, c.lastZ) << c.camera.z;
    }
}

TEST_F(TerrainInstanceTest, TheDetailRendererBuildsEachVisitedPatchOnce)
{
    TerrainData& data = NewData();
    PlantGrass(data, 1, 1, kDetailMeshGrass);
    PlantGrass(data, 3, 3, kDetailMeshGrass);
    Camera& camera = MakeCameraLookingDown(Vector3f(12.0f, 20.0f, 12.0f));
    GetCameraListManager()->SetCurrentCamera(&camera);
    const struct
    {
        // Densities are clamped here as well: -1 acts as 0 and 2 as 1. At full density each of the
        // 64 cells with one plant gives a quad of 4 vertices, 256 per patch.
        float density;
        int vertices;
    } densities[] = {{-1.0f, 0}, {0.0f, 0}, {2.0f, 64 * 4}, {1.0f, 64 * 4}};
    for (const auto& d : densities)
    {
        // A new renderer for each density, so its cache starts empty and the counts are due to
        // this one call.
        DetailRenderer renderer(&data, Vector3f(0, 0, 0), -1);
        renderer.Render(camera, 80.0f, 0, d.density);
        const DetailRenderer::PatchCache& cache = renderer.GetPatchCache(kDetailMeshGrass);
        // Only the two planted patches have entries; the empty ones are skipped.
        ASSERT_EQ(cache.size(), 2u) << d.density;
        for (const auto& item : cache)
        {
            // A patch that was planted but yields no geometry keeps its entry and is marked as
            // empty.
            EXPECT_EQ(item.second.empty, d.vertices == 0);
            EXPECT_EQ(item.second.mesh != nullptr ? int(item.second.mesh->GetVertexCount()) : 0, d.vertices);
        }
        EXPECT_TRUE(renderer.GetPatchCache(kDetailMeshLit).empty() || renderer.GetPatchCache(kDetailMeshLit).begin()->second.empty);
        // The queue is emptied while the renderer that filled it still exists; it goes out of
        // scope at the end of this round.
        camera.GetIntermediateRenderers().Clear();
    }

    DetailRenderer renderer(&data, Vector3f(0, 0, 0), -1);
    // Play mode is process-wide state, so the earlier value is kept and put back after the draws.
    const bool wasPlaying = IsInPlayMode();
    SetIsInPlayMode(false);
    for (int draw = 0; draw < 2; ++draw)
    {
        renderer.Render(camera, 80.0f, 0, 1.0f);
        EXPECT_EQ(renderer.GetWaveTime(), 0.0f) << "the wave stands still outside play mode";
        camera.GetIntermediateRenderers().Clear();
    }
    SetIsInPlayMode(wasPlaying);
    // Both draws visit the same two patches, but the second finds them in the cache: 2 builds
    // against a frame counter of 2, where building on each visit would give 4.
    EXPECT_EQ(renderer.GetBuiltMeshCount(), 2) << "two patches, each built once";
    EXPECT_EQ(renderer.GetFrameCounter(), 2);
}

// The terrains lie side by side, a from -32 to 0 and b from 0 to 32, and the camera stands over
// their shared edge. Culling hands the neighbour on to a's renderer, so a dead one has to leave
// both the instance and that renderer.
TEST_F(TerrainInstanceTest, ADestroyedNeighbourIsUnlinkedBeforeTheNextCull)
{
    TerrainData& left = NewData();
    TerrainData& right = NewData();
    TerrainInstance& a = NewInstance(&left, Vector3f(-32.0f, 0, 0));
    TerrainInstance* b = &NewInstance(&right);
    // The third argument is the right neighbour and the first the left one, so the two calls link
    // the terrains to each other.
    a.SetNeighbors(nullptr, nullptr, b, nullptr);
    b->SetNeighbors(&a, nullptr, nullptr, nullptr);
    Camera& camera = MakeCameraLookingDown(Vector3f(0.0f, 20.0f, 16.0f));
    Cull(camera);
    TakeQueued(camera, a);
    ASSERT_EQ(a.GetCameraRenderers().size(), 1u);
    EXPECT_NE(a.GetCameraRenderers()[0].terrain->m_RightNeighbor, nullptr);

    // Disabled first and destroyed after, with the fixture's pointer erased to end its life. The
    // loop stops right after the erase because the iterator is no longer valid then. From there on
    // b must not be dereferenced.
    b->OnDisable();
    for (auto it = m_Instances.begin(); it != m_Instances.end(); ++it)
        if (it->get() == b)
        {
            m_Instances.erase(it);
            break;
        }
    EXPECT_EQ(a.GetRightNeighbor(), nullptr);
    // Under the address sanitizer a read of the freed instance would stop here.
    Cull(camera);
    const Queued q = TakeQueued(camera, a);
    EXPECT_GT(q.patches, 0);
    // The renderer keeps a link of its own, and the cull after the destruction is what must have
    // cleared it.
    EXPECT_EQ(a.GetCameraRenderers()[0].terrain->m_RightNeighbor, nullptr);
}

TEST_F(TerrainInstanceTest, ACameraDrawsTheSplatColourAndTheGrassThroughItsOwnCull)
{
    const ColorRGBA32 splat(51, 153, 204, 255);
    TerrainData& data = NewData(splat);
    PlantGrass(data, 1, 1, kDetailBillboard, 3);
    TerrainInstance& terrain = NewInstance(&data);
    Camera& camera = MakeCameraTiltedDown();
    const std::vector<uint8_t> pixels = RenderCameraFrame(camera);
    const int ground = PixelsNear(pixels, splat);
    const int grass = GrassPixels(pixels);
    EXPECT_GT(ground, 64 * 64 / 2) << "the splat colour away from the grass";
    EXPECT_GT(grass, 0) << "the grass patch";
    // Ground and grass together fill the frame of 64 x 64 = 4096 pixels, so no pixel shows the
    // background or a blend of the two.
    EXPECT_EQ(ground + grass, 64 * 64);
    EXPECT_EQ(camera.GetIntermediateRenderers().GetRendererCount(), 0) << "the frame empties the queue";

    // With the slot empty the camera culls and draws as without terrains.
    SetITerrainManager(nullptr);
    const std::vector<uint8_t> empty = RenderCameraFrame(camera);
    EXPECT_EQ(PixelsNear(empty, ColorRGBA32(0, 0, 0, 255)), 64 * 64);
    // The manager goes back into its slot before the terrain is disabled and before TearDown, both
    // of which deal with the manager again.
    SetITerrainManager(m_Manager);
    terrain.OnDisable();
}

namespace
{
// The real manager, noting for each cull what the camera holds once the terrains queued their
// draws ('p' a heightmap patch, 'd' a detail draw, in queue order) and how many tree renderers
// the camera gathered.
class NotingTerrainManager : public TerrainManager
{
public:
    // Runs the real cull first, so the queue holds the terrains' draws when it is read. Other
    // cameras are passed over. The queue is left as it is, because the frame still has to draw
    // from it.
    void CullAllTerrains(uint32_t mask) override
    {
        TerrainManager::CullAllTerrains(mask);
        Camera* camera = GetCameraListManager()->GetCurrentCamera();
        if (camera != watched)
            return;
        std::string order;
        IntermediateRenderers& list = camera->GetIntermediateRenderers();
        for (int i = 0; i < list.GetRendererCount(); ++i)
        {
            const int32_t material = list.GetSceneNodes()[i].renderer->GetMaterial(0);
            bool detail = false;
            // Tells details from patches by material, as TakeQueued does, but over the terrains
            // listed with this manager, since it knows no single instance.
            for (TerrainInstance* terrain : GetActiveTerrains())
                for (const CameraRenderers& entry : terrain->GetCameraRenderers())
                    for (int mode = 0; mode < kDetailRenderModeCount; ++mode)
                        detail = detail || entry.details->GetMaterial(mode)->GetInstanceID() == material;
            order += detail ? 'd' : 'p';
        }
        // One string is kept per cull of the watched camera, such as "ppd" for two patches
        // followed by a detail draw.
        queues.push_back(order);
    }
    // Notes the size of the list after the real manager has filled it, one number for each
    // gathering by the watched camera.
    void CollectTreeRenderers(TreeRendererLists& lists) override
    {
        TerrainManager::CollectTreeRenderers(lists);
        if (GetCameraListManager()->GetCurrentCamera() == watched)
            trees.push_back(int(lists.nodes.size()));
    }
    // The camera to take notes for. The test sets it just before the frames run, so earlier culls
    // do not enter the lists.
    Camera* watched = nullptr;
    std::vector<std::string> queues;
    std::vector<int> trees;
};
} // namespace

TEST_F(TerrainInstanceTest, ThreeFramesOfThePlayerLoopDrawTheTerrainThroughTheCamera)
{
    Shader* treeShader = nullptr;
    // The helper's own assertions end only the helper, so the wrapper is needed to stop the test
    // when a shader fails to load.
    ASSERT_NO_FATAL_FAILURE(LoadTreeShaders(treeShader));
    ASSERT_NE(LoadShader("TerrainBillboardTree.shader"), nullptr);
    ManualClock clock;
    InstallCameraPlayerLoopStages();
    NotingTerrainManager noting;
    // Put into the slot before the terrain is made, so that the terrain is listed with this
    // manager and found by its overrides. Being a local object, it must leave the slot again
    // before the test ends.
    SetITerrainManager(&noting);

    const ColorRGBA32 splat(51, 153, 204, 255);
    TerrainData& data = NewData(splat);
    PlantGrass(data, 1, 1, kDetailBillboard, 3);
    // A few green trees, one mesh box each, near the camera.
    Varav::GameObject* prefab = NewGameObjectWithComponents("Tree", "MeshFilter", "MeshRenderer", nullptr);
    Mesh* box = NewBox(Vector3f(1.0f, 3.0f, 1.0f));
    box->SetBounds(AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 1.5f, 0.5f)));
    static_cast<MeshFilter*>(prefab->FindComponentExact(MeshFilter::kClassID))->SetMesh(box);
    Varav::Material* bark = Varav::Material::CreateWithShader(treeShader, 0);
    // Pure green sets the trees apart from the red grass and the splat colour when pixels are
    // counted at the end.
    bark->SetColor(MakePropertyName("_Color"), ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    MeshRenderer& prefabRenderer = *static_cast<MeshRenderer*>(prefab->FindComponentExact(MeshRenderer::kClassID));
    prefabRenderer.ResizeMaterialList(1);
    prefabRenderer.SetMaterial(bark->GetInstanceID(), 0);
    TreePrototype prototype;
    prototype.prefab = PPtr<Varav::GameObject>(prefab);
    data.GetTreeDatabase().SetTreePrototypes({prototype});
    for (float x : {20.0f, 24.0f})
    {
        TreeInstance tree;
        // Tree positions are fractions of the terrain's size: 20 / 32 = 0.625 and 10 / 32 = 0.3125
        // stand for the point (20, 10). The trees are put straight into the data, which works
        // without a notice because no renderer exists yet.
        tree.position = Vector3f(x / 32.0f, 0.0f, 10.0f / 32.0f);
        data.GetTreeDatabase().GetInstances().push_back(tree);
    }
    TerrainInstance& terrain = NewInstance(&data);

    Camera& camera = MakeCameraTiltedDown();

    noting.watched = &camera;
    std::vector<uint8_t> pixels(64 * 64 * 4);
    // The clock moves only by these steps of 0.02 seconds. Each pass of the loop is one frame, so
    // both lists must end up with three entries.
    for (int frame = 0; frame < 3; ++frame)
    {
        clock.Advance(0.02);
        PlayerLoop();
    }
    // Taken once after the loop, so the pixel counts describe the last of the three frames.
    ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, 64, 64, pixels.data()));
    // The stages and the noting manager are taken out before the checks; an assertion that ends
    // the test early then leaves neither behind.
    ClearCameraPlayerLoopStages();
    SetITerrainManager(m_Manager);
    terrain.OnDisable();

    ASSERT_EQ(noting.queues.size(), 3u);
    for (const std::string& order : noting.queues)
    {
        // At least one patch must come before the first detail and none after it: "ppd" passes,
        // while "dp" and "pdp" fail.
        const size_t firstDetail = order.find('d');
        ASSERT_NE(firstDetail, std::string::npos) << order;
        EXPECT_GT(firstDetail, 0u) << order;
        EXPECT_EQ(order.find('p', firstDetail), std::string::npos) << "patches, then details: " << order;
    }
    ASSERT_EQ(noting.trees.size(), 3u);
    for (int trees : noting.trees)
        EXPECT_EQ(trees, 2) << "the two mesh trees, gathered after the terrain's own draws";
    int greenTrees = 0;
    // Green above 100 with red and blue below 40 leaves room for shading on the trees and still
    // shuts out the splat colour, whose blue is 204.
    for (size_t i = 0; i < pixels.size(); i += 4)
        greenTrees += pixels[i] < 40 && pixels[i + 1] > 100 && pixels[i + 2] < 40;
    EXPECT_GT(PixelsNear(pixels, splat), 64 * 64 / 2) << "the splat colour away from the grass and the trees";
    EXPECT_GT(GrassPixels(pixels), 0);
    EXPECT_GT(greenTrees, 0);
}

TEST_F(TerrainInstanceTest, TreesAreAddedReloadedAndGatheredWithinTheTreeDistance)
{
    Shader* treeShader = nullptr;
    ASSERT_NO_FATAL_FAILURE(LoadTreeShaders(treeShader));
    ASSERT_NE(LoadShader("TerrainBillboardTree.shader"), nullptr);
    TerrainData& data = NewData();
    Varav::GameObject* prefab = NewGameObjectWithComponents("Tree", "MeshFilter", "MeshRenderer", nullptr);
    Mesh* box = NewBox(Vector3f(1.0f, 3.0f, 1.0f));
    static_cast<MeshFilter*>(prefab->FindComponentExact(MeshFilter::kClassID))->SetMesh(box);
    MeshRenderer& prefabRenderer = *static_cast<MeshRenderer*>(prefab->FindComponentExact(MeshRenderer::kClassID));
    prefabRenderer.ResizeMaterialList(1);
    prefabRenderer.SetMaterial(Varav::Material::CreateWithShader(treeShader, 0)->GetInstanceID(), 0);
    TreePrototype prototype;
    prototype.prefab = PPtr<Varav::GameObject>(prefab);
    data.GetTreeDatabase().SetTreePrototypes({prototype});
    TerrainInstance& terrain = NewInstance(&data);
    Camera& camera = MakeCameraTiltedDown();
    // Follows the order of a frame: the cull brings the camera's renderers up to date, and only
    // then are the trees collected. The queue is emptied in between, as only the trees are
    // counted.
    auto gathered = [&] {
        Cull(camera);
        TakeQueued(camera, terrain);
        TreeRendererLists lists;
        m_Manager->CollectTreeRenderers(lists);
        return int(lists.nodes.size());
    };
    // Takes positions in terrain units and stores them as fractions of the 32 units.
    auto treeAt = [](float x, float z) {
        TreeInstance tree;
        tree.position = Vector3f(x / 32.0f, 0.0f, z / 32.0f);
        return tree;
    };

    EXPECT_EQ(gathered(), 0);
    ASSERT_EQ(terrain.GetCameraRenderers().size(), 1u);
    terrain.AddTreeInstance(treeAt(20.0f, 10.0f));
    EXPECT_EQ(gathered(), 1);
    TreeRenderer* trees = terrain.GetCameraRenderers()[0].trees;
    ASSERT_NE(trees, nullptr);
    // The value the tree renderer holds after it has been through a cull. It serves below as a
    // mark of that renderer.
    const float drawnDistance = trees->GetSqrTreeDistance();
    EXPECT_GT(drawnDistance, 0.0f);
    // A later tree is injected into the renderer the camera already has.
    terrain.AddTreeInstance(treeAt(12.0f, 10.0f));
    // No cull has run since the tree was added, so a renderer made anew would not yet hold the
    // drawn distance. An equal value shows that the tree went into the existing one.
    EXPECT_EQ(terrain.GetCameraRenderers()[0].trees->GetSqrTreeDistance(), drawnDistance);
    EXPECT_EQ(gathered(), 2);

    // A tree the renderer was not told of appears once a tree change was applied.
    data.GetTreeDatabase().GetInstances().push_back(treeAt(16.0f, 12.0f));
    // The tree is in the database, but the renderer works from what it was told and still gathers
    // 2. The change flag is what makes it load the third.
    EXPECT_EQ(gathered(), 2);
    terrain.OnTerrainChanged(kTerrainTreesChanged);
    EXPECT_EQ(gathered(), 3);

    // The first three cases each shut the trees off by one setting alone: a distance under 0.001,
    // foliage off, or flags 5, which lack the 2. The last one has flags 2 by itself and brings
    // back all three, so it also leaves settings under which the removal can be seen.
    const struct
    {
        float distance;
        bool foliage;
        int flags;
        int trees;
    } cases[] = {{0.0009f, true, 7, 0}, {5000.0f, false, 7, 0}, {5000.0f, true, 5, 0}, {5000.0f, true, 2, 3}};
    for (const auto& c : cases)
    {
        terrain.SetTreeDistance(c.distance);
        terrain.SetDrawTreesAndFoliage(c.foliage);
        terrain.SetRenderFlags(c.flags);
        EXPECT_EQ(gathered(), c.trees) << c.distance << " " << c.foliage << " " << c.flags;
    }
    // The spot is given in fractions, (0.5, 0.375), as is the radius. The other two trees are more
    // than 0.1 away, so the 0.01 takes in just the third one and 2 remain.
    terrain.RemoveTrees(Vector2f(16.0f / 32.0f, 12.0f / 32.0f), 0.01f, -1);
    EXPECT_EQ(gathered(), 2);
    terrain.OnDisable();
}

// Two reasons for having no renderers: the camera's mask leaves out the terrain's layer, or the
// data is gone. Between them the same camera gets its renderers, so neither empty result can come
// from the set-up.
TEST_F(TerrainInstanceTest, NoRenderersForACameraBlindToTheLayerOrForDataThatWentAway)
{
    TerrainData& data = NewData();
    TerrainInstance& terrain = NewInstance(&data);
    terrain.GetGameObject()->SetLayer(5);
    Camera& camera = MakeCameraLookingDown(Vector3f(16.0f, 20.0f, 16.0f));
    // Clears just bit 5, the terrain's layer, and leaves the others set.
    camera.SetCullingMask(~(1u << 5));
    Cull(camera);
    EXPECT_EQ(TakeQueued(camera, terrain).patches, 0);
    EXPECT_TRUE(terrain.GetCameraRenderers().empty());
    // The manager passes the terrain by; asked for its entry the terrain answers none as well.
    EXPECT_EQ(terrain.GetOrCreateCameraRenderers(), nullptr);

    camera.SetCullingMask(~0u);
    Cull(camera);
    EXPECT_GT(TakeQueued(camera, terrain).patches, 0);
    ASSERT_EQ(terrain.GetCameraRenderers().size(), 1u);

    // The terrain is still enabled and refers to the data through a PPtr, which finds nothing
    // after the deletion. The next cull must notice that, drop the camera's entry and queue no
    // patches.
    DeleteObject(&data);
    Cull(camera);
    EXPECT_EQ(TakeQueued(camera, terrain).patches, 0);
    EXPECT_TRUE(terrain.GetCameraRenderers().empty()) << "a dead terrain data flushes the renderers";
    terrain.OnDisable();
}
