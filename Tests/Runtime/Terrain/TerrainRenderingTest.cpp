// The splat materials and the patch quadtree on the GLES2 device: pass materials per four layers,
// level choice, neighbour levels across terrains, edge masks, buffer recycling, queued renderers,
// and pixels of a whole frame drawn by a camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/Rendering/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/Rendering/SplatMaterials.h"
#include "Runtime/Terrain/Rendering/TerrainRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Terrain/TerrainRenderingScope.h"

namespace
{
// The resolution goes first because changing it keeps the spacing of the samples and so changes
// the size: 65 samples over 64 units become 129 over 128. Set last, the size is the one asked for.
TerrainData& NewTerrain(int resolution, const Vector3f& size)
{
    TerrainData* data = ProduceObject<TerrainData>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(data);
    data->GetHeightmap().SetResolution(resolution);
    data->GetHeightmap().SetSize(size);
    return *data;
}

// Rolling hills: every coarse patch has an error.
void MakeHills(TerrainData& data)
{
    // Heights are fractions of the terrain's height, stored row by row along x. They stay within
    // 0.5 - 0.3 = 0.2 and 0.5 + 0.3 = 0.8, so none is clamped. The last argument, false, applies
    // them at once instead of leaving the patches delayed.
    Heightmap& map = data.GetHeightmap();
    const int n = map.GetWidth();
    std::vector<float> heights(size_t(n) * n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            heights[size_t(z) * n + x] = 0.5f + 0.3f * std::sin(x * 0.4f) * std::cos(z * 0.3f);
    map.SetHeights(0, 0, n, n, heights.data(), false);
}

// A texture of one colour gives the same result wherever it is sampled, so tiling and filtering
// cannot change the pixels a test expects. The 64 texels fill the 8 x 8 top level.
Texture2D& SolidTexture(const ColorRGBA32& color)
{
    Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
    texture->InitTexture(8, 8, kTexFormatRGBA32, Texture2D::kInitMipMaps);
    const std::vector<ColorRGBA32> texels(64, color);
    texture->SetPixels32(0, texels.data(), 64);
    texture->UpdateImageData();
    return *texture;
}

// The layers all share one texture. A test that must tell one layer from another replaces that
// entry afterwards.
std::vector<SplatPrototype> Layers(int count, Texture2D* texture)
{
    SplatPrototype layer;
    layer.texture = PPtr<Texture2D>(texture);
    return std::vector<SplatPrototype>(size_t(count), layer);
}

// The pointers lead into the renderer's own node array and show its present state: a later
// CalculateLod or EnforceNeighbourLevels can change what they point to, and the list has to be
// taken again after it.
std::vector<const QuadTreeNode*> Drawn(TerrainRenderer& renderer)
{
    std::vector<const QuadTreeNode*> drawn;
    for (const QuadTreeNode& node : renderer.GetNodes())
        if (node.state == kNodeDrawn)
            drawn.push_back(&node);
    return drawn;
}

// Every point of the terrain lies in exactly one drawn patch.
void ExpectDrawnPatchesTile(TerrainRenderer& renderer)
{
    // A patch of level n covers 16 << n cells a side. With 3 levels the side is 128, and the root
    // alone gives 128 x 128 = 16384, as do its four children of 64 x 64 = 4096 each.
    const int side = 16 << renderer.GetLevels();
    int area = 0;
    for (const QuadTreeNode* node : Drawn(renderer))
        area += (16 << node->level) * (16 << node->level);
    EXPECT_EQ(area, side * side);
}

// No drawn patch has a same-level neighbour covered by a patch more than one level coarser.
void ExpectNeighboursWithinOneLevel(TerrainRenderer& renderer)
{
    // The order is -x, +x, +z, -z, the same as the bits of the edge mask. SetNeighbors takes its
    // terrains in another order: left, top (+z), right, bottom.
    static const int kDirections[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    for (const QuadTreeNode* node : Drawn(renderer))
        for (const int* d : kDirections)
        {
            TerrainRenderer* owner = nullptr;
            // Coordinates past the edge lead into the neighbouring terrain, and owner receives the
            // renderer that holds the node found. A node neither drawn nor split is covered by a
            // coarser patch above it; a null one lies outside the terrains, and there is nothing
            // to compare.
            QuadTreeNode* neighbour = renderer.FindNode(node->x + d[0], node->z + d[1], node->level, &owner);
            if (neighbour == nullptr || neighbour->state != kNodeNotDrawn)
                continue;
            // The node's coordinates count within its own terrain, so the parent is looked up
            // through owner. Halving them and going up one level gives the parent: (5, 2) at level
            // 0 lies in (2, 1) at level 1. If that parent is not drawn, the covering patch is at
            // least two levels coarser.
            QuadTreeNode* parent = owner->FindNode(neighbour->x / 2, neighbour->z / 2, neighbour->level + 1);
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->state, kNodeDrawn) << "patch (" << node->x << ", " << node->z << ", " << node->level
                                                 << ") beside one covered two levels up";
        }
}

// The loops stay separate because terrains look at each other: all of them choose their levels
// before any evens them out against its neighbours, and the levels are settled on all sides before
// the first patch is queued. One loop doing all three steps would compare against levels left from
// the previous call.
void RunPasses(std::vector<TerrainRenderer*> renderers, Camera& camera, int maximumLod, float pixelError,
               float basemapDistance, Varav::Material* templateMaterial = nullptr)
{
    for (TerrainRenderer* r : renderers)
        r->CalculateLod(camera, maximumLod, pixelError, basemapDistance);
    for (TerrainRenderer* r : renderers)
        r->EnforceNeighbourLevels();
    for (TerrainRenderer* r : renderers)
        r->Render(&camera, 0, false, templateMaterial);
}

// Runs every queued patch renderer's draw (uploads included), then empties the camera's list.
void DrawQueued(Camera& camera)
{
    // Stands in for the camera's frame where a test looks at buffers and flags, not pixels.
    // Drawing creates or refills the vertex buffers and clears the rebuild flags. The list is
    // emptied after the loop, since clearing it gives the patch renderers back to their pool.
    IntermediateRenderers& queued = camera.GetIntermediateRenderers();
    VertexChannelBindings channels;
    channels.Bind(kShaderChannelVertex, 1);
    for (int i = 0; i < queued.GetRendererCount(); ++i)
        queued.GetSceneNodes()[i].renderer->Render(0, channels);
    queued.Clear();
}

const FastPropertyName kControl = MakePropertyName("_Control");
const FastPropertyName kSplat0 = MakePropertyName("_Splat0");
const FastPropertyName kSplat3 = MakePropertyName("_Splat3");
const FastPropertyName kMainTex = MakePropertyName("_MainTex");
} // namespace

// Layers fill the passes in order, four to a pass: 0 to 3, 4 to 7, then 8 alone. The ninth layer
// has its own texture and tile size, so that its place in the third pass can be recognised.
TEST_F(TerrainRenderingTest, NineLayersGiveThreePassesOfFourLayersEach)
{
    TerrainData& data = NewTerrain(33, Vector3f(1000.0f, 10.0f, 1000.0f));
    Texture2D& texture = SolidTexture(ColorRGBA32(10, 20, 30, 255));
    Texture2D& last = SolidTexture(ColorRGBA32(1, 2, 3, 255));
    std::vector<SplatPrototype> layers = Layers(9, &texture);
    layers[8].texture = PPtr<Texture2D>(&last);
    layers[8].tileSize = Vector2f(15.0f, 15.0f);
    data.GetSplatDatabase().SetSplatPrototypes(layers);

    SplatMaterials materials{PPtr<TerrainData>(&data)};
    int passes = 0;
    Varav::Material** pass = materials.GetMaterials(nullptr, passes);
    ASSERT_EQ(passes, 3);
    EXPECT_STREQ(materials.GetFirstPassShader()->GetName(), "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass");
    EXPECT_STREQ(materials.GetAddPassShader()->GetName(), "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass");
    EXPECT_STREQ(materials.GetBaseMapShader()->GetName(), "Diffuse");
    for (int p = 0; p < 3; ++p)
    {
        // Each pass reads its own control texture, which holds the weights of its four layers.
        EXPECT_EQ(pass[p]->GetTexture(kControl), data.GetSplatDatabase().GetAlphamapTexture(p)) << p;
        EXPECT_EQ(pass[p]->GetHideFlags(), 13);
    }
    EXPECT_EQ(pass[0]->GetShader(), materials.GetFirstPassShader());
    EXPECT_EQ(pass[2]->GetShader(), materials.GetAddPassShader());
    // The shaders' queue is "Geometry" (2000); each pass draws one later.
    EXPECT_EQ(pass[0]->GetRenderQueue(), 2000);
    EXPECT_EQ(pass[1]->GetRenderQueue(), 2001);
    EXPECT_EQ(pass[2]->GetRenderQueue(), 2002);
    // Layer 8 is slot 0 of pass 2, as 8 = 2 x 4 + 0. The next check finds layer 7 in slot 3 of
    // pass 1.
    EXPECT_EQ(pass[2]->GetTexture(kSplat0), &last);
    EXPECT_EQ(pass[1]->GetTexture(kSplat3), &texture);
    EXPECT_EQ(pass[0]->GetTexture(kMainTex), data.GetSplatDatabase().GetBasemap());
    // 1000 / 15 in single precision.
    EXPECT_EQ(pass[2]->GetTextureScale(kSplat0), Vector2f(66.666664f, 66.666664f));
    EXPECT_EQ(pass[2]->GetTextureOffset(kSplat0), Vector2f(0.0f, 0.0f));
    // The same call again reuses the materials.
    const int first = pass[0]->GetInstanceID();
    // The array from the first call is read again below: an unchanged instance ID means the
    // material was kept and not made anew.
    materials.GetMaterials(nullptr, passes);
    EXPECT_EQ(pass[0]->GetInstanceID(), first);
}

// Six layers need two passes with the terrain shaders. The test goes from no template to a splat
// template and then to a plain one, and checks at each step which materials and shaders are in
// use.
TEST_F(TerrainRenderingTest, TemplatesChooseTheShadersAndReplaceTheMaterials)
{
    TerrainData& data = NewTerrain(33, Vector3f(32.0f, 10.0f, 32.0f));
    Texture2D& texture = SolidTexture(ColorRGBA32(10, 20, 30, 255));
    data.GetSplatDatabase().SetSplatPrototypes(Layers(6, &texture));
    SplatMaterials materials{PPtr<TerrainData>(&data)};
    int passes = 0;
    // The ID is kept instead of the pointer because the change of template destroys this material.
    // Looking the ID up afterwards is valid, while reading through the old pointer would not be.
    const int oldPass = materials.GetMaterials(nullptr, passes)[0]->GetInstanceID();
    ASSERT_EQ(passes, 2);

    // A template of the first-pass shader brings its dependencies: the base map gets its own shader.
    Varav::Material* splatTemplate = Varav::Material::CreateWithShader(materials.GetFirstPassShader(), 0);
    Varav::Material** pass = materials.GetMaterials(splatTemplate, passes);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(Object::FindLoadedObject(oldPass), nullptr) << "a new template destroys the old materials";
    EXPECT_STREQ(materials.GetBaseMapShader()->GetName(), "Hidden/TerrainEngine/Splatmap/Lightmap-BaseMap");
    Varav::Material* base = materials.GetSplatBaseMaterial(splatTemplate);
    EXPECT_EQ(base->GetTexture(kMainTex), data.GetSplatDatabase().GetBasemap());
    EXPECT_EQ(materials.GetSplatBaseMaterial(splatTemplate), base) << "kept while it has its base map";
    EXPECT_NE(pass[0], nullptr);

    // A shader without "SplatCount" "4" makes one pass of the template and the base map.
    Shader* diffuse = m_Mapper->FindShader("Diffuse");
    Varav::Material* plain = Varav::Material::CreateWithShader(diffuse, 0);
    pass = materials.GetMaterials(plain, passes);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(pass[0]->GetShader(), diffuse);
    EXPECT_EQ(pass[0]->GetTexture(kMainTex), data.GetSplatDatabase().GetBasemap());
    // The streamed message is evaluated only when the check fails, so an empty log is not indexed.
    EXPECT_TRUE(ScopeLog().empty()) << ScopeLog()[0];
}

TEST_F(TerrainRenderingTest, WithoutTheTerrainShadersDiffuseIsUsedWithOneError)
{
    // A table of "Diffuse" alone.
    SetManagerAtIndex(kScriptMapper, nullptr);
    ScriptMapper* bare = ProduceObject<ScriptMapper>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(bare);
    SetManagerAtIndex(kScriptMapper, bare);
    // LoadShader lists its shaders through m_Mapper, so the member must follow the new table;
    // otherwise "Diffuse" would be added to the old one, where the lookup no longer goes.
    m_Mapper = bare;
    Shader* diffuse = LoadShader("Diffuse.shader");
    TerrainData& data = NewTerrain(33, Vector3f(32.0f, 10.0f, 32.0f));
    SplatMaterials materials{PPtr<TerrainData>(&data)};
    // Emptied after the setup, so that what is counted below comes from GetMaterials.
    ScopeLog().clear();
    int passes = 0;
    Varav::Material** pass = materials.GetMaterials(nullptr, passes);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(pass[0]->GetShader(), diffuse);
    EXPECT_EQ(materials.GetAddPassShader(), diffuse);
    // Counts the lines equal to this exact message, so other lines in the log do not disturb the
    // result.
    const auto errors = [] {
        int n = 0;
        for (const std::string& line : ScopeLog())
            n += line == "Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings. "
                         "(the splat layers of Terrain data '')";
        return n;
    };
    EXPECT_EQ(errors(), 1);
    // Loaded once: the next call reports nothing.
    materials.GetMaterials(nullptr, passes);
    EXPECT_EQ(errors(), 1);
}

// 130 layers would need 33 passes, the last one half full. The limit of 32 passes x 4 layers
// leaves the first 128. The second call of GetMaterials shows that the error is reported once, not
// once a frame.
TEST_F(TerrainRenderingTest, MoreThan128LayersDrawThirtyTwoPassesWithOneError)
{
    TerrainData& data = NewTerrain(33, Vector3f(32.0f, 10.0f, 32.0f));
    data.GetSplatDatabase().SetAlphamapResolution(16);
    data.GetSplatDatabase().SetBaseMapResolution(16);
    Texture2D& texture = SolidTexture(ColorRGBA32(10, 20, 30, 255));
    data.GetSplatDatabase().SetSplatPrototypes(Layers(130, &texture));
    SplatMaterials materials{PPtr<TerrainData>(&data)};
    ScopeLog().clear();
    int passes = 0;
    materials.GetMaterials(nullptr, passes);
    materials.GetMaterials(nullptr, passes);
    EXPECT_EQ(passes, 32);
    ASSERT_EQ(ScopeLog().size(), 1u);
    EXPECT_EQ(ScopeLog()[0], "Terrain has 130 splat layers; only the first 128 are drawn.");
}

// 129 samples are 128 cells, or 8 patches of 16 cells a side. The tree therefore has levels 0 to
// 3, with the root at level 3.
TEST_F(TerrainRenderingTest, LevelsFollowTheMaximumLodThePixelErrorAndTheCamera)
{
    TerrainData& hills = NewTerrain(129, Vector3f(128.0f, 20.0f, 128.0f));
    MakeHills(hills);
    TerrainRenderer renderer(&hills);
    Camera& camera = MakeCameraLookingDown(Vector3f(10.0f, 30.0f, 10.0f));

    renderer.CalculateLod(camera, 3, 5.0f, 1000.0f);
    EXPECT_EQ(Drawn(renderer), std::vector<const QuadTreeNode*>{&renderer.GetRootNode()}) << "maximum LOD = levels";
    // A maximum LOD above the root's level is brought down to it: 7 becomes 3, and the root is
    // still drawn.
    renderer.CalculateLod(camera, 7, 5.0f, 1000.0f);
    EXPECT_EQ(renderer.GetFinestLevel(), 3);
    EXPECT_EQ(Drawn(renderer).size(), 1u);

    // A pixel error of 0 splits every patch down to the finest level allowed.
    for (int finest : {-4, 0, 1})
    {
        renderer.CalculateLod(camera, finest, 0.0f, 1000.0f);
        EXPECT_EQ(renderer.GetFinestLevel(), std::max(finest, 0));
        const std::vector<const QuadTreeNode*> drawn = Drawn(renderer);
        // Each level further down makes four times as many patches: finest level 0 gives 4 x 4 x 4
        // = 64 and level 1 gives 16. A finest level of -4 counts as 0.
        EXPECT_EQ(drawn.size(), size_t(1) << (2 * (3 - std::max(finest, 0)))) << finest;
        for (const QuadTreeNode* node : drawn)
            EXPECT_EQ(node->level, std::max(finest, 0));
    }
    // A reasonable pixel error draws fine patches near the camera and coarse ones far away.
    renderer.CalculateLod(camera, 0, 5.0f, 1000.0f);
    ExpectDrawnPatchesTile(renderer);
    std::set<int> levels;
    for (const QuadTreeNode* node : Drawn(renderer))
        levels.insert(node->level);
    EXPECT_GT(levels.size(), 1u);

    // On a flat map only the patches whose box holds the camera split.
    TerrainData& flat = NewTerrain(129, Vector3f(128.0f, 20.0f, 128.0f));
    TerrainRenderer flatRenderer(&flat);
    Camera& onGround = MakeCameraLookingDown(Vector3f(10.0f, 0.0f, 10.0f));
    flatRenderer.CalculateLod(onGround, 0, 5.0f, 1000.0f);
    for (const QuadTreeNode& node : flatRenderer.GetNodes())
    {
        // A flat map's boxes lie at height 0, and so does the camera, which is why a box can hold
        // it.
        const bool holdsCamera = node.worldBounds.Contains(Vector3f(10.0f, 0.0f, 10.0f));
        if (node.state == kNodeNotDrawn)
            continue;
        // Nodes under a drawn patch were skipped above, so this sees just drawn and split ones. A
        // level 0 node cannot split, even with the camera inside it.
        EXPECT_EQ(node.state == kNodeSplit, holdsCamera && node.level > 0) << node.x << " " << node.z << " " << node.level;
    }
    // The root splits into four, of which one splits again, at level 2 and then at level 1. That
    // leaves 3 drawn patches of level 2, 3 of level 1 and 4 of level 0, ten in all.
    EXPECT_EQ(Drawn(flatRenderer).size(), 3u + 3u + 4u);
}

// The same view is queued twice, first with the base map starting beyond any distance and then
// from distance 0. The levels do not depend on that distance, so the number of drawn patches is
// the same both times.
TEST_F(TerrainRenderingTest, TheBasemapDistanceChoosesSplatPassesOrTheBaseMap)
{
    TerrainData& data = NewTerrain(65, Vector3f(64.0f, 10.0f, 64.0f));
    MakeHills(data);
    data.GetSplatDatabase().SetAlphamapResolution(16);
    data.GetSplatDatabase().SetBaseMapResolution(16);
    Texture2D& texture = SolidTexture(ColorRGBA32(10, 20, 30, 255));
    data.GetSplatDatabase().SetSplatPrototypes(Layers(6, &texture));
    TerrainRenderer renderer(&data, Vector3f(5.0f, 0.0f, 0.0f), 3);
    Camera& camera = MakeCameraLookingDown(Vector3f(20.0f, 20.0f, 20.0f));

    RunPasses({&renderer}, camera, 0, 5.0f, FLT_MAX);
    const size_t drawn = Drawn(renderer).size();
    ASSERT_GT(drawn, 1u);
    IntermediateRenderers& queued = camera.GetIntermediateRenderers();
    ASSERT_EQ(renderer.GetPassCount(), 2);
    // A near patch queues one renderer for each splat pass: six layers make two passes, hence two
    // entries a patch.
    ASSERT_EQ(size_t(queued.GetRendererCount()), drawn * 2);
    EXPECT_EQ(GetQuadTreeNodeRendererCount(), int(drawn * 2));
    for (int i = 0; i < queued.GetRendererCount(); ++i)
    {
        BaseRenderer* r = queued.GetSceneNodes()[i].renderer;
        // A patch's passes follow one another in the queue: entries 0 and 1 are passes 0 and 1 of
        // the first patch, entries 2 and 3 those of the second. The index modulo 2 is therefore
        // the pass.
        EXPECT_EQ(r->GetMaterial(0), renderer.GetPassMaterial(i % 2)->GetInstanceID()) << i;
        const QuadTreeNodeRenderer* patch = static_cast<QuadTreeNodeRenderer*>(r);
        EXPECT_EQ(patch->GetTerrainRenderer(), &renderer);
        EXPECT_EQ(patch->GetNode()->state, kNodeDrawn);
    }
    queued.Clear();
    EXPECT_EQ(GetQuadTreeNodeRendererCount(), 0) << "the blocks go back to the pool";

    // At distance 0 each patch counts as far and is queued once, with the base map material.
    RunPasses({&renderer}, camera, 0, 5.0f, 0.0f);
    ASSERT_EQ(size_t(queued.GetRendererCount()), drawn);
    for (int i = 0; i < queued.GetRendererCount(); ++i)
        EXPECT_EQ(queued.GetSceneNodes()[i].renderer->GetMaterial(0), renderer.GetBaseMapMaterial()->GetInstanceID());
    queued.Clear();
}

// Heights set with delay leave the errors of the patches they touch unknown, held as infinity.
// Such a patch is drawn at the finest level and refilled each frame until ApplyDelayedPatches,
// after which it behaves like the others again.
TEST_F(TerrainRenderingTest, DelayedPatchesDrawFinestAndRebuildTheirVerticesUntilApplied)
{
    TerrainData& data = NewTerrain(65, Vector3f(64.0f, 10.0f, 64.0f));
    TerrainRenderer renderer(&data);
    Camera& camera = MakeCameraLookingDown(Vector3f(32.0f, 500.0f, 32.0f));
    RunPasses({&renderer}, camera, 0, 5.0f, 1000.0f);
    EXPECT_EQ(Drawn(renderer).size(), 1u) << "flat and far: the root alone";
    // Draws the root once, so that its vertices exist before the heights change.
    DrawQueued(camera);

    const float bump = 0.5f;
    // Sample (40, 40) lies in level 0 patch (2, 2), which spans samples 32 to 48 on both axes. The
    // patch is looked up by those coordinates below.
    data.GetHeightmap().SetHeights(40, 40, 1, 1, &bump, true);
    // The renderer keeps its own copy of the errors in its nodes, so the change in the heightmap
    // has to be fetched.
    renderer.ReloadErrors();
    for (int frame = 0; frame < 2; ++frame)
    {
        RunPasses({&renderer}, camera, 0, 5.0f, 1000.0f);
        // Patches whose error is not known yet are split down to the finest level.
        for (const QuadTreeNode* node : Drawn(renderer))
        {
            if (std::isinf(node->error))
            {
                EXPECT_EQ(node->level, 0);
            }
        }
        QuadTreeNode* touched = renderer.FindNode(2, 2, 0);
        ASSERT_NE(touched, nullptr);
        EXPECT_EQ(touched->state, kNodeDrawn) << frame;
        // The draw at the end of the first frame clears this flag. Finding it set again in the
        // second shows that the patch is marked anew each frame while its error is unknown.
        EXPECT_TRUE(touched->flags & kNodeRebuildVertices) << frame;
        DrawQueued(camera);
        EXPECT_FALSE(touched->flags & kNodeRebuildVertices);
        // 16 cells a side have 17 samples, and 17 x 17 = 289.
        EXPECT_EQ(touched->draw.vertexCount, 289u);
    }
    std::vector<int> applied;
    data.GetHeightmap().ApplyDelayedPatches(applied);
    // Both errors and bounds are fetched again: the errors decide the splitting and the bounds the
    // distance to the camera, and the raised sample changes both.
    renderer.ReloadErrors();
    renderer.ReloadBounds();
    RunPasses({&renderer}, camera, 0, 5.0f, 1000.0f);
    DrawQueued(camera);
    // This frame may still fill vertices. The next one is compared with it, because a patch that
    // enters the view needs its vertices built and would carry the flag rightly.
    const std::vector<const QuadTreeNode*> settled = Drawn(renderer);
    RunPasses({&renderer}, camera, 0, 5.0f, 1000.0f);
    // Patches drawn in both frames keep their vertices once the errors are known.
    for (const QuadTreeNode* node : Drawn(renderer))
        if (std::find(settled.begin(), settled.end(), node) != settled.end())
        {
            EXPECT_FALSE(node->flags & kNodeRebuildVertices) << node->x << " " << node->z << " " << node->level;
        }
    DrawQueued(camera);
}

// Two terrains side by side, linked in both directions, are levelled together. The camera stands 2
// units from their shared edge, so the left one is fine exactly where the right one may be
// coarser.
TEST_F(TerrainRenderingTest, NeighbourLevelsDifferByOneAtMostWithinAndAcrossTerrains)
{
    TerrainData& left = NewTerrain(129, Vector3f(128.0f, 40.0f, 128.0f));
    TerrainData& right = NewTerrain(129, Vector3f(128.0f, 40.0f, 128.0f));
    MakeHills(left);
    MakeHills(right);
    TerrainRenderer a(&left, Vector3f(0.0f, 0.0f, 0.0f));
    TerrainRenderer b(&right, Vector3f(128.0f, 0.0f, 0.0f));
    a.SetNeighbors(nullptr, nullptr, &b, nullptr);
    b.SetNeighbors(&a, nullptr, nullptr, nullptr);
    // Low over the left terrain's corner beside the right one: fine there, coarse far off.
    Camera& camera = MakeCameraLookingDown(Vector3f(126.0f, 25.0f, 2.0f));
    for (TerrainRenderer* r : {&a, &b})
        r->CalculateLod(camera, 0, 8.0f, 1000.0f);
    // The sum of the levels the right terrain chose by itself. Zero would mean it was already at
    // the finest level everywhere, and then the check for splitting below would prove nothing.
    int before = 0;
    for (const QuadTreeNode* node : Drawn(b))
        before += node->level;
    for (TerrainRenderer* r : {&a, &b})
        r->EnforceNeighbourLevels();
    for (TerrainRenderer* r : {&a, &b})
    {
        ExpectNeighboursWithinOneLevel(*r);
        ExpectDrawnPatchesTile(*r);
    }
    EXPECT_GT(Drawn(b).size(), 1u) << "the right terrain split for its finer neighbour";
    EXPECT_NE(before, 0);

    // The diagonal neighbour of a corner patch is reached through two terrains.
    TerrainData& corner = NewTerrain(129, Vector3f(128.0f, 40.0f, 128.0f));
    TerrainRenderer c(&corner, Vector3f(128.0f, 0.0f, 128.0f));
    b.SetNeighbors(&a, &c, nullptr, nullptr);
    TerrainRenderer* owner = nullptr;
    // A side has 8 level 0 patches, numbered 0 to 7, so (8, 8) lies one past the edge on both
    // axes. The first terrain has no link to the third; the search goes right to the second and
    // from there up to the third, whose patch (0, 0) it finds.
    EXPECT_EQ(a.FindNode(8, 8, 0, &owner), &c.GetNodes()[0]);
    EXPECT_EQ(owner, &c);
    EXPECT_EQ(a.FindNode(-1, 0, 0), nullptr) << "no left neighbour";
    EXPECT_EQ(a.FindNode(0, 0, 4), nullptr) << "above the levels";
}

// The states are written by hand, without CalculateLod, so that each case of the mask stands
// alone. A set bit means the edge needs no stitching on that side; a clear one means a coarser
// patch lies there.
TEST_F(TerrainRenderingTest, EdgeMasksStitchOnlyCoarserNeighbours)
{
    TerrainData& data = NewTerrain(129, Vector3f(128.0f, 10.0f, 128.0f));
    TerrainRenderer renderer(&data);
    for (QuadTreeNode& node : renderer.GetNodes())
        node.state = kNodeNotDrawn;
    // Level-1 patch (1, 1) drawn among neighbours all covered by coarser patches.
    QuadTreeNode* patch = renderer.FindNode(1, 1, 1);
    patch->state = kNodeDrawn;
    // All four neighbours are marked not drawn, which means covered from above, so no bit is set.
    EXPECT_EQ(renderer.CalculateEdgeMask(*patch), 0);
    // Neighbours drawn at its level or split, or outside every terrain.
    for (QuadTreeNode& node : renderer.GetNodes())
        if (node.level == 1)
            node.state = kNodeDrawn;
    // A split neighbour is covered by finer patches. They do the stitching on their side, so this
    // edge stays whole.
    renderer.FindNode(2, 1, 1)->state = kNodeSplit;
    EXPECT_EQ(renderer.CalculateEdgeMask(*patch), 15);
    // Patch (0, 0) has no neighbour at -x and -z, and the edge of the terrain counts as nothing to
    // stitch: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(renderer.CalculateEdgeMask(*renderer.FindNode(0, 0, 1)), 15);
    // One coarser neighbour, on the +z side (direction 2): its bit alone is clear.
    renderer.FindNode(1, 2, 1)->state = kNodeNotDrawn;
    // Direction 2 has the bit 1 << 2 = 4, which leaves 15 - 4 = 11.
    EXPECT_EQ(renderer.CalculateEdgeMask(*patch), 15 & ~4);
}

// Follows the vertex buffers through their life: made for the patches near the camera, given back
// when those are no longer drawn, taken up again, and destroyed by UnloadVertexBuffers.
TEST_F(TerrainRenderingTest, BuffersPassFromPatchesThatLeaveToPatchesThatEnter)
{
    TerrainData& data = NewTerrain(65, Vector3f(64.0f, 20.0f, 64.0f));
    MakeHills(data);
    TerrainRenderer renderer(&data);
    Camera& camera = MakeCameraLookingDown(Vector3f(8.0f, 10.0f, 8.0f));
    RunPasses({&renderer}, camera, 0, 2.0f, 1000.0f);
    DrawQueued(camera);
    std::set<VBO*> made;
    for (const QuadTreeNode* node : Drawn(renderer))
    {
        ASSERT_NE(node->vertexBuffer, nullptr);
        made.insert(node->vertexBuffer);
    }
    // The set drops duplicates, so equal sizes mean that no two patches share a buffer.
    EXPECT_EQ(made.size(), Drawn(renderer).size());
    EXPECT_TRUE(renderer.GetFreeVertexBuffers().empty());

    // From far away the root alone is drawn: every buffer comes back, and the root takes the one
    // given back last.
    camera.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(32.0f, 5000.0f, 32.0f));
    RunPasses({&renderer}, camera, 0, 2.0f, 1000.0f);
    ASSERT_EQ(Drawn(renderer).size(), 1u);
    // A copy, taken before the draw below removes a buffer from the renderer's list. Its last
    // entry is the one the root must receive.
    const std::vector<VBO*> freed = renderer.GetFreeVertexBuffers();
    EXPECT_EQ(freed.size(), made.size());
    DrawQueued(camera);
    EXPECT_EQ(renderer.GetRootNode().vertexBuffer, freed.back());
    EXPECT_EQ(renderer.GetFreeVertexBuffers().size(), made.size() - 1);
    EXPECT_TRUE(made.count(renderer.GetRootNode().vertexBuffer));

    renderer.UnloadVertexBuffers();
    EXPECT_TRUE(renderer.GetFreeVertexBuffers().empty());
    for (const QuadTreeNode& node : renderer.GetNodes())
    {
        EXPECT_EQ(node.vertexBuffer, nullptr);
        // With its buffer gone, a node has to fill both vertices and indices before it can be
        // drawn again, so both flags must be set.
        EXPECT_EQ(node.flags & (kNodeRebuildVertices | kNodeRebuildIndices), kNodeRebuildVertices | kNodeRebuildIndices);
    }

    // A new resolution: the tree is rebuilt from the heightmap, the drawn patch's buffer kept for reuse.
    RunPasses({&renderer}, camera, 0, 2.0f, 1000.0f);
    DrawQueued(camera);
    // Changes the heightmap alone. The renderer keeps its old tree of 2 levels until ReloadAll.
    data.GetHeightmap().SetResolution(129);
    renderer.ReloadAll();
    EXPECT_EQ(renderer.GetLevels(), 3);
    // 64 + 16 + 4 + 1 nodes for levels 0 to 3.
    EXPECT_EQ(renderer.GetNodes().size(), 85u);
    // The camera is still far above, so the root was the one patch drawn and the one buffer in
    // use.
    EXPECT_EQ(renderer.GetFreeVertexBuffers().size(), 1u);
    for (const QuadTreeNode& node : renderer.GetNodes())
    {
        EXPECT_EQ(node.state, kNodeNotDrawn);
        EXPECT_EQ(node.lastState, kNodeNotDrawn);
    }
    EXPECT_EQ(renderer.GetRootNode().level, 3);
    EXPECT_EQ(renderer.GetRootNode().worldBounds.GetMax().x, 128.0f) << "the scale is kept: 128 spacings of 1";
}

namespace
{
// Counts the pixels of which any colour channel is more than 3 steps off, which leaves room for
// rounding on the device. Alpha is not compared. The bytes are widened to int before the
// subtraction, so a negative difference is not lost.
void ExpectFrameOf(const std::vector<uint8_t>& pixels, const ColorRGBA32& color, const char* what)
{
    int off = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        off += std::abs(pixels[i] - color.r) > 3 || std::abs(pixels[i + 1] - color.g) > 3 ||
               std::abs(pixels[i + 2] - color.b) > 3;
    EXPECT_EQ(off, 0) << what << ": first pixel " << int(pixels[0]) << " " << int(pixels[1]) << " " << int(pixels[2]);
}
} // namespace

TEST_F(TerrainRenderingTest, AFlatTerrainDrawsItsLayerColourThroughSplatPassesAndBaseMap)
{
    TerrainData& data = NewTerrain(33, Vector3f(32.0f, 1.0f, 32.0f));
    data.GetSplatDatabase().SetAlphamapResolution(16);
    data.GetSplatDatabase().SetBaseMapResolution(16);
    const ColorRGBA32 colour(51, 153, 204, 255);
    Texture2D& texture = SolidTexture(colour);
    std::vector<SplatPrototype> layers = Layers(1, &texture);
    // One tile covers the whole terrain of 32 units.
    layers[0].tileSize = Vector2f(32.0f, 32.0f);
    data.GetSplatDatabase().SetSplatPrototypes(layers);
    // The first-pass shader as the template: its dependencies draw the far patches unlit.
    Varav::Material* splatTemplate = Varav::Material::CreateWithShader(m_Mapper->FindShader("Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass"), 0);

    TerrainRenderer renderer(&data);
    // From 10 units up, a field of view of 60 degrees sees 10 x tan(30) = 5.77 units to each side,
    // so x and z run from about 10.2 to 21.8. That lies inside the terrain, and the black
    // background shows in no pixel.
    Camera& camera = MakeCameraLookingDown(Vector3f(16.0f, 10.0f, 16.0f));
    // The patches must be queued before the frame, since RenderCameraFrame draws what the camera's
    // list holds.
    RunPasses({&renderer}, camera, 0, 5.0f, FLT_MAX, splatTemplate);
    ASSERT_GT(camera.GetIntermediateRenderers().GetRendererCount(), 0);
    ExpectFrameOf(RenderCameraFrame(camera), colour, "near, splat passes");
    EXPECT_EQ(camera.GetIntermediateRenderers().GetRendererCount(), 0) << "the frame empties the queue";

    // Queued anew because the first frame emptied the list. The base map loses a little of each
    // channel: 255 x 51 >> 8 = 50, 255 x 153 >> 8 = 152 and 255 x 204 >> 8 = 203.
    RunPasses({&renderer}, camera, 0, 5.0f, 0.0f, splatTemplate);
    // The base map holds (255 x c) >> 8.
    ExpectFrameOf(RenderCameraFrame(camera), ColorRGBA32(50, 152, 203, 0), "far, base map");
}
