// The detail prototypes' geometry and atlas, and the patch meshes built from the layers, on the
// GLES2 device: quads and meshes, prototypes that cannot be built, the packed atlas (also when it
// was made on the loading thread of an asynchronous load), placement by the dither table and the
// seeded generator, the vertex cap, and the bounds of billboards.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/DetailMeshes.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Terrain/TerrainRenderingScope.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Builds textures, small meshes and detail prototypes in memory, hands them to a terrain's
// DetailDatabase, and reads back the atlas rectangles, the prototype arrays and the meshes that
// BuildMesh returns. The fixture holds the terrain data that the tests edit: uneven ground of 33 x
// 33 samples under 32 x 32 detail cells. Prototypes are set before any layer is filled, because a
// layer names its prototype by index, and patches are filled before their mesh is built. The
// caller deletes the meshes it gets from BuildMesh. The last test sends the same data through a
// file and the preload queue, so that packing happens off the main thread.
const FastPropertyName kDetailMainTex = MakePropertyName("_MainTex");

// Fills a square texture with one colour, so that a sample taken inside its atlas rectangle shows
// which texture landed there. Tests that need two sources of unequal size pass 16 for one of them.
Texture2D& SolidDetailTexture(const ColorRGBA32& color, int side = 8)
{
    Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
    texture->InitTexture(side, side, kTexFormatRGBA32, 0);
    const std::vector<ColorRGBA32> texels(size_t(side) * side, color);
    texture->SetPixels32(0, texels.data(), int(texels.size()));
    texture->UpdateImageData();
    return *texture;
}

// One triangle with uvs; colours and normals only when asked.
Mesh& DetailTriangle(bool colors, bool normals)
{
    Mesh* mesh = Mesh::ConstructInPlace(Mesh::Allocate(kMemBaseObject), kMemBaseObject);
    Object::AssignNewInstanceID(mesh);
    mesh->ResetToDefaults();
    // Vertex 1 has uv (0, 1). The atlas test relies on this when it expects that vertex on the far
    // v edge of the rectangle.
    const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0)};
    const Vector2f uvs[3] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 0)};
    mesh->SetVertices(positions, 3);
    mesh->SetUV(0, uvs, 3);
    // Leaving a channel out makes the database supply its own values, which the "bare" prototype
    // checks.
    if (colors)
    {
        const ColorRGBA32 c[3] = {ColorRGBA32(10, 20, 30, 40), ColorRGBA32(10, 20, 30, 40), ColorRGBA32(10, 20, 30, 40)};
        mesh->SetColors32(c, 3);
    }
    if (normals)
    {
        // The normal points along x, not up, so that a kept normal can be told from the default
        // (0, 1, 0).
        const Vector3f n[3] = {Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0)};
        mesh->SetNormals(n, 3);
    }
    const uint16_t indices[3] = {0, 1, 2};
    mesh->SetTriangles(indices, 3, 0, kPrimitiveTriangles, Mesh::k16BitIndices);
    return *mesh;
}

// Copies the positions out through the stride iterator, so the result can be compared or kept
// without touching the mesh again.
std::vector<Vector3f> MeshPositions(const Mesh& mesh)
{
    std::vector<Vector3f> out;
    StrideIterator<Vector3f> it = mesh.GetVertexData().GetVertexBegin();
    for (uint32_t i = 0; i < mesh.GetVertexCount(); ++i)
        out.push_back(it[i]);
    return out;
}

// The iterator carries no length, so the caller passes the vertex count of the same mesh. The
// channel has to be present in that mesh.
template <class T>
std::vector<T> ReadChannel(StrideIterator<T> it, uint32_t count)
{
    std::vector<T> out;
    for (uint32_t i = 0; i < count; ++i)
        out.push_back(it[i]);
    return out;
}

// Compares without tolerance: equal input has to give equal bits, not just close values. Both
// meshes need normals, colours and two uv sets, since the loop reads these channels directly.
bool SameDetailArrays(const Mesh& a, const Mesh& b)
{
    const VertexData& x = a.GetVertexData();
    const VertexData& y = b.GetVertexData();
    // Vertex counts are compared first, so one n can index both meshes in the loop.
    if (x.GetVertexCount() != y.GetVertexCount() || a.GetIndexBuffer() != b.GetIndexBuffer())
        return false;
    const uint32_t n = x.GetVertexCount();
    for (uint32_t i = 0; i < n; ++i)
    {
        const Vector3f p = x.GetVertexBegin()[i], q = y.GetVertexBegin()[i];
        const Vector3f m = x.GetNormalBegin()[i], o = y.GetNormalBegin()[i];
        const ColorRGBA32 c = x.GetColorBegin()[i], d = y.GetColorBegin()[i];
        const Vector2f u = x.GetUVBegin(0)[i], v = y.GetUVBegin(0)[i];
        const Vector2f s = x.GetUVBegin(1)[i], t = y.GetUVBegin(1)[i];
        if (!(p == q) || !(m == o) || c.r != d.r || c.g != d.g || c.b != d.b || c.a != d.a || !(u == v) || !(s == t))
            return false;
    }
    return true;
}

// The cell of every object of a mesh whose prototype has n vertices, from its terrain position.
std::multiset<std::pair<int, int>> DetailObjectCells(const Mesh& mesh, int n, int cellsPerSide)
{
    // A multiset keeps duplicates, so two objects in one cell differ from one object there.
    std::multiset<std::pair<int, int>> cells;
    StrideIterator<Vector2f> uv = mesh.GetVertexData().GetUVBegin(1);
    // Reads the first vertex of an object and skips the rest, which works because an object's
    // vertices share one terrain position. With 32 cells per side, uv.x = 0.27 gives 8.64 and so
    // cell 8.
    for (uint32_t i = 0; i < mesh.GetVertexCount(); i += uint32_t(n))
        cells.insert({int(std::floor(uv[i].x * float(cellsPerSide))), int(std::floor(uv[i].y * float(cellsPerSide)))});
    return cells;
}

// Adds a terrain with hills and an empty detail layout to the rendering scope of the base class.
// The tests choose their own prototypes.
class DetailMeshTest : public TerrainRenderingTest
{
protected:
    void SetUp() override
    {
        TerrainRenderingTest::SetUp();
        // A fatal failure inside the base SetUp returns from that function only, so this one has
        // to check for it before it goes on without a working device.
        if (HasFatalFailure())
            return;
        m_Data = ProduceObject<TerrainData>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Data);
        m_Data->SetName("Meadow");
        Heightmap& map = m_Data->GetHeightmap();
        map.SetResolution(33);
        // The size comes after the resolution because SetResolution keeps the scale and so changes
        // the size; in the other order x and z might not end up at 32.
        map.SetSize(Vector3f(32.0f, 8.0f, 32.0f));
        // The heights run from about 0.25 to 0.75, which is 2 to 6 units at a height of 8. On flat
        // ground a wrong height lookup could go unnoticed.
        std::vector<float> heights(33 * 33);
        for (int z = 0; z < 33; ++z)
            for (int x = 0; x < 33; ++x)
                heights[size_t(z) * 33 + x] = 0.5f + 0.25f * std::sin(float(x) * 0.3f) * std::cos(float(z) * 0.2f);
        map.SetHeights(0, 0, 33, 33, heights.data(), false);
        // 4 x 4 patches of 8 x 8 cells.
        m_Data->GetDetailDatabase().SetDetailResolution(32, 8);
    }

    DetailDatabase& Details() { return m_Data->GetDetailDatabase(); }

    // The render mode decides which mesh the prototype goes into: BuildMesh leaves it out when
    // asked for another mode. Sizes and colours keep their defaults unless a test overrides them.
    DetailPrototype Quad(Texture2D& texture, int renderMode)
    {
        DetailPrototype prototype;
        prototype.prototypeTexture = PPtr<Texture2D>(&texture);
        prototype.renderMode = renderMode;
        return prototype;
    }

    // Makes a game object with a mesh filter and a renderer, and points the prototype at it. The
    // number of materials is free, so a test can pass two and get a prototype that cannot be
    // built.
    DetailPrototype MeshPrototype(Mesh& mesh, const std::vector<Varav::Material*>& materials, const char* name)
    {
        Varav::GameObject* object = NewGameObjectWithComponents(name, "MeshFilter", "MeshRenderer", nullptr);
        static_cast<MeshFilter*>(object->FindComponentExact(MeshFilter::kClassID))->SetMesh(&mesh);
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(object->FindComponentExact(MeshRenderer::kClassID));
        // The list gets its length first, since the loop below assigns materials by slot index.
        renderer.ResizeMaterialList(int(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i)
            renderer.SetMaterial(materials[i]->GetInstanceID(), int(i));
        DetailPrototype prototype;
        prototype.prototype = PPtr<Varav::GameObject>(object);
        prototype.usePrototypeMesh = 1;
        prototype.renderMode = 1;
        return prototype;
    }

    // The texture may be null. The material then exists but has nothing to put in the atlas.
    Varav::Material* Textured(Texture2D* texture)
    {
        Varav::Material* material = Varav::Material::CreateWithShader(m_Mapper->FindShader("Diffuse"), 0);
        material->SetTexture(kDetailMainTex, texture);
        return material;
    }

    // Every cell of patch (px, py) of the prototype holds the count.
    void FillPatch(int px, int py, int prototype, int count)
    {
        // 64 is the 8 x 8 cells of one patch. SetLayers takes cell coordinates, so patch (1, 2)
        // starts at cell (8, 16).
        const std::vector<int> cells(64, count);
        Details().SetLayers(px * 8, py * 8, 8, 8, prototype, cells.data());
    }

    TerrainData* m_Data = nullptr;
};
} // namespace

// Five prototypes go in: a quad, a mesh with two materials, a mesh without colours or normals, a
// mesh without a texture, and an empty one. Those that cannot be built keep their slot, so an
// index means the same prototype in the input, the built list and the rectangles.
TEST_F(DetailMeshTest, PrototypesGetTheirGeometryAndAPlaceInTheAtlas)
{
    Texture2D& red = SolidDetailTexture(ColorRGBA32(255, 0, 0, 255));
    Texture2D& blue = SolidDetailTexture(ColorRGBA32(0, 0, 255, 255), 16);
    Mesh& bare = DetailTriangle(false, false);
    Mesh& full = DetailTriangle(true, true);
    std::vector<DetailPrototype> prototypes = {
        Quad(red, kDetailBillboard),
        MeshPrototype(full, {Textured(&red), Textured(&blue)}, "two materials"),
        MeshPrototype(bare, {Textured(&blue)}, "bare"),
        MeshPrototype(full, {Textured(nullptr)}, "coloured"),
        DetailPrototype(),
    };
    Details().SetDetailPrototypes(prototypes);
    const std::vector<DetailPrototype>& built = Details().GetDetailPrototypes();
    const std::vector<Rectf>& rects = Details().GetAtlasRects();
    ASSERT_EQ(rects.size(), 5u);

    const DetailPrototype& quad = built[0];
    ASSERT_EQ(quad.vertices.size(), 4u);
    // Two triangles that share the edge from vertex 0 to vertex 2.
    EXPECT_EQ(quad.triangles, (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    ASSERT_EQ(quad.colors.size(), 4u);
    // Vertices 0 and 3 are the bottom of the quad, 1 and 2 the top. Alpha runs from 0 at the root
    // to 255 at the tip.
    for (int j : {0, 3})
        EXPECT_EQ(quad.colors[size_t(j)].a, 0) << j;
    for (int j : {1, 2})
        EXPECT_EQ(quad.colors[size_t(j)].a, 255) << j;
    EXPECT_FALSE(rects[0].IsEmpty());
    // The quad's top right corner is its rectangle's far corner.
    EXPECT_FLOAT_EQ(quad.uvs[2].x, rects[0].x + rects[0].width);
    EXPECT_FLOAT_EQ(quad.uvs[2].y, rects[0].y + rects[0].height);

    // Slot 1 has two materials and slot 4 has neither texture nor mesh. Both end with empty arrays
    // and an exact zero rectangle, not with leftovers from a half-finished build.
    for (size_t i : {size_t(1), size_t(4)})
    {
        EXPECT_TRUE(built[i].vertices.empty()) << i;
        EXPECT_TRUE(built[i].uvs.empty()) << i;
        EXPECT_TRUE(built[i].colors.empty()) << i;
        EXPECT_TRUE(built[i].triangles.empty()) << i;
        EXPECT_EQ(rects[i], Rectf(0, 0, 0, 0)) << i;
    }

    // The source mesh had no colours or normals, so white and straight up are filled in.
    const DetailPrototype& bareBuilt = built[2];
    ASSERT_EQ(bareBuilt.vertices.size(), 3u);
    for (size_t j = 0; j < 3; ++j)
    {
        EXPECT_EQ(bareBuilt.colors[j].r, 255);
        EXPECT_EQ(bareBuilt.colors[j].a, 255);
        EXPECT_EQ(bareBuilt.normals[j], Vector3f(0, 1, 0));
    }
    // The source uv (0, 1) maps to y + 1 * height, the far edge of the rectangle.
    EXPECT_FLOAT_EQ(bareBuilt.uvs[1].y, rects[2].y + rects[2].height);
    // Without a texture the prototype still has geometry, mapped into nothing.
    ASSERT_EQ(built[3].colors.size(), 3u);
    // 20 is the green value given to the source triangle, so existing colours are kept and not
    // replaced by white.
    EXPECT_EQ(built[3].colors[0].g, 20);
    EXPECT_EQ(built[3].normals[0], Vector3f(1, 0, 0));
    EXPECT_EQ(rects[3], Rectf(0, 0, 0, 0));

    // The atlas holds each texture in its rectangle.
    Texture2D* atlas = Details().GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->GetWrapMode(), 1);
    // Samples the middle of the rectangle, where bilinear filtering stays clear of its neighbours.
    // The bounds are loose because the test asks which texture is there, not for exact texels.
    const ColorRGBAf inRed = atlas->GetPixelBilinear(0, rects[0].x + rects[0].width * 0.5f, rects[0].y + rects[0].height * 0.5f);
    const ColorRGBAf inBlue = atlas->GetPixelBilinear(0, rects[2].x + rects[2].width * 0.5f, rects[2].y + rects[2].height * 0.5f);
    EXPECT_GT(inRed.r, 0.9f);
    EXPECT_LT(inRed.b, 0.1f);
    EXPECT_GT(inBlue.b, 0.9f);
    EXPECT_LT(inBlue.r, 0.1f);
}

// A successful pack comes first, so that the second call has real rectangles to replace. Without
// it, a failed pack that left the old values in place could pass.
TEST_F(DetailMeshTest, APackThatFailsMapsTheUvsIntoNothing)
{
    Texture2D& red = SolidDetailTexture(ColorRGBA32(255, 0, 0, 255));
    Details().SetDetailPrototypes({Quad(red, kDetailBillboard)});
    ASSERT_FALSE(Details().GetAtlasRects()[0].IsEmpty());
    // A texture without pixels gives the packer no area: it packs nothing.
    Texture2D* empty = Texture2D::Allocate(4, kMemTexture);
    Details().SetDetailPrototypes({Quad(*empty, kDetailBillboard)});
    EXPECT_EQ(Details().GetAtlasRects()[0], Rectf(0, 0, 0, 0));
    // A zero rectangle turns any uv into 0 + u * 0 = 0, so the quad samples a single point.
    for (const Vector2f& uv : Details().GetDetailPrototypes()[0].uvs)
        EXPECT_EQ(uv, Vector2f(0, 0));
}

// Runs a table of counts and densities over patch (1, 2) and compares the cells that received an
// object with a set worked out from the dither table.
TEST_F(DetailMeshTest, PatchMeshesFollowTheCountsDensityAndDitherTable)
{
    Texture2D& texture = SolidDetailTexture(ColorRGBA32(255, 255, 255, 255));
    Details().SetDetailPrototypes({Quad(texture, kDetailBillboard), Quad(texture, kDetailMeshGrass)});
    const Vector3f size = m_Data->GetHeightmap().GetSize();
    // Patch (1, 2) covers cells 8 to 15 in x and 16 to 23 in y, hence the offsets in the loop
    // below.
    std::multiset<std::pair<int, int>> everyCell;
    std::multiset<std::pair<int, int>> ditherHalf;
    for (int sy = 0; sy < 8; ++sy)
        for (int sx = 0; sx < 8; ++sx)
        {
            everyCell.insert({8 + sx, 16 + sy});
            // One object per cell at density 0.5 leaves half an object, and the dither value
            // decides whether the cell gets it. The table is indexed by the position inside the
            // patch, not on the whole terrain.
            if (DetailDitherValue(sx, sy) >= 33)
                ditherHalf.insert({8 + sx, 16 + sy});
        }
    // Guards the expectation itself: exactly half of the 64 cells have to pass the threshold, or
    // the comparisons below would mean something else.
    ASSERT_EQ(ditherHalf.size(), 32u);
    const struct
    {
        int prototype;
        int mode;
        int count;
        float density;
        // Null means that BuildMesh has to return no mesh, rather than an empty one.
        const std::multiset<std::pair<int, int>>* cells;
    } cases[] = {
        {0, kDetailBillboard, 1, 1.0f, &everyCell},
        {0, kDetailBillboard, 1, 0.5f, &ditherHalf},
        {1, kDetailMeshGrass, 1, 0.5f, &ditherHalf},
        {0, kDetailBillboard, 1, 0.0f, nullptr},
        {0, kDetailBillboard, 200, 0.0f, nullptr},
        // The other mode has nothing in the patch.
        {1, kDetailBillboard, 1, 1.0f, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "prototype " << c.prototype << ", count " << c.count << ", density " << c.density);
        // Both prototypes are written for each case, so that counts left by the case before cannot
        // add objects.
        for (int prototype : {0, 1})
            FillPatch(1, 2, prototype, prototype == c.prototype ? c.count : 0);
        Mesh* mesh = Details().BuildMesh(1, 2, size, c.mode, c.density);
        if (c.cells == nullptr)
        {
            EXPECT_EQ(mesh, nullptr);
            continue;
        }
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->GetHideFlags(), 13);
        EXPECT_NE(mesh->GetInstanceID(), 0);
        // A quad brings 4 vertices and 6 indices: 256 and 384 for the full patch, 128 and 192 for
        // the dithered half.
        EXPECT_EQ(mesh->GetVertexCount(), 4u * c.cells->size());
        EXPECT_EQ(mesh->GetTotalIndexCount(), int(6 * c.cells->size()));
        EXPECT_EQ(DetailObjectCells(*mesh, 4, 32), *c.cells);
        // Tangents carry the corner offsets of billboards. Mesh grass has its corners in the
        // positions and needs none.
        EXPECT_EQ((mesh->GetAvailableChannels() & kShaderChannelMaskTangent) != 0, c.mode == kDetailBillboard);
        // The same arguments give the same arrays.
        Mesh* again = Details().BuildMesh(1, 2, size, c.mode, c.density);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(SameDetailArrays(*mesh, *again));
        DeleteObject(again);
        DeleteObject(mesh);
    }
}

// Checks the geometry of a lit quad against the heightmap, taking the root of an object from its
// second uv set.
TEST_F(DetailMeshTest, ObjectsStandOnTheGroundWithTheirPrototypesGeometry)
{
    Texture2D& texture = SolidDetailTexture(ColorRGBA32(255, 255, 255, 255));
    DetailPrototype lit = Quad(texture, kDetailMeshLit);
    // With minimum and maximum equal there is no random size left, so the test can expect exactly
    // 2 by 3.
    lit.minWidth = lit.maxWidth = 2.0f;
    lit.minHeight = lit.maxHeight = 3.0f;
    Details().SetDetailPrototypes({lit});
    FillPatch(2, 1, 0, 3);
    const Vector3f size = m_Data->GetHeightmap().GetSize();
    Mesh* mesh = Details().BuildMesh(2, 1, size, kDetailMeshLit, 1.0f);
    ASSERT_NE(mesh, nullptr);
    // 4 vertices, 3 objects per cell and 64 cells make 768.
    ASSERT_EQ(mesh->GetVertexCount(), 4u * 3u * 64u);
    const std::vector<Vector3f> positions = MeshPositions(*mesh);
    const std::vector<Vector2f> ground = ReadChannel(mesh->GetVertexData().GetUVBegin(1), mesh->GetVertexCount());
    const std::vector<ColorRGBA32> colors = ReadChannel(mesh->GetVertexData().GetColorBegin(), mesh->GetVertexCount());
    for (size_t i = 0; i < positions.size(); i += 4)
    {
        // The bottom pair sits at the root, on the heightmap, 2 apart; the top pair 3 above.
        const Vector2f uv = ground[i];
        // The same interpolation that any caller sees on the uneven ground, so just rounding may
        // separate it from the mesh.
        const float h = m_Data->GetHeightmap().GetInterpolatedHeight(uv.x, uv.y);
        const Vector3f root(uv.x * size.x, h, uv.y * size.z);
        const Vector3f middle = (positions[i] + positions[i + 3]) * 0.5f;
        EXPECT_NEAR(middle.x, root.x, 1e-4f);
        EXPECT_NEAR(middle.y, root.y, 1e-4f);
        EXPECT_NEAR(middle.z, root.z, 1e-4f);
        // Measures the distance between the two bottom corners, not their difference in x, so it
        // holds whichever way the quad faces.
        EXPECT_NEAR(Magnitude(positions[i] - positions[i + 3]), 2.0f, 1e-4f);
        EXPECT_NEAR(positions[i + 1].y - positions[i].y, 3.0f, 1e-4f);
        EXPECT_EQ(colors[i].a, 0);
        EXPECT_GT(colors[i + 1].a, 0);
        // The top vertex carries the terrain position of the root. DetailObjectCells depends on
        // this when it reads one vertex per object.
        EXPECT_EQ(ground[i + 1], uv);
    }
    DeleteObject(mesh);
}

// A patch with more objects than the cap allows still gives a mesh, cut off after a whole quad.
TEST_F(DetailMeshTest, AFullPatchStopsAtTheVertexCap)
{
    Texture2D& texture = SolidDetailTexture(ColorRGBA32(255, 255, 255, 255));
    Details().SetDetailPrototypes({Quad(texture, kDetailBillboard)});
    // 64 cells of 255 would be 16320 quads.
    FillPatch(0, 0, 0, 255);
    Mesh* mesh = Details().BuildMesh(0, 0, m_Data->GetHeightmap().GetSize(), kDetailBillboard, 1.0f);
    ASSERT_NE(mesh, nullptr);
    // The 16320 quads would need 65280 vertices. Stopping at 50000 leaves 12500 whole quads, and
    // 12500 * 6 is the 75000 indices below.
    EXPECT_EQ(mesh->GetVertexCount(), 50000u);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 75000);
    DeleteObject(mesh);
}

// Placement depends on the slot a prototype has in its patch, while the wind speed is no input to
// the mesh.
TEST_F(DetailMeshTest, SwappingSlotsMovesTheirObjectsAndWindChangesNoMesh)
{
    Texture2D& texture = SolidDetailTexture(ColorRGBA32(255, 255, 255, 255));
    DetailPrototype red = Quad(texture, kDetailMeshGrass);
    // Equal healthy and dry colours remove the variation between them, so the vertex colour tells
    // which prototype an object came from.
    red.healthyColor = red.dryColor = ColorRGBAf(1, 0, 0, 1);
    DetailPrototype blue = Quad(texture, kDetailMeshGrass);
    blue.healthyColor = blue.dryColor = ColorRGBAf(0, 0, 1, 1);
    Details().SetDetailPrototypes({red, blue});
    const Vector3f size = m_Data->GetHeightmap().GetSize();
    // Picks out the red objects by comparing red with blue instead of testing for an exact colour,
    // so shading of the vertex colour does no harm.
    auto redPositions = [&](Mesh& mesh) {
        std::vector<Vector3f> out;
        const std::vector<Vector3f> positions = MeshPositions(mesh);
        const std::vector<ColorRGBA32> colors = ReadChannel(mesh.GetVertexData().GetColorBegin(), mesh.GetVertexCount());
        for (size_t i = 0; i < positions.size(); ++i)
            if (colors[i].r > colors[i].b)
                out.push_back(positions[i]);
        return out;
    };

    // Red in slot 0, blue in slot 1.
    FillPatch(1, 1, 0, 2);
    FillPatch(1, 1, 1, 2);
    Mesh* first = Details().BuildMesh(1, 1, size, kDetailMeshGrass, 1.0f);
    ASSERT_NE(first, nullptr);
    Details().SetWavingGrassSpeed(3.0f);
    Mesh* windy = Details().BuildMesh(1, 1, size, kDetailMeshGrass, 1.0f);
    ASSERT_NE(windy, nullptr);
    // Changing the wind between two builds has to leave the arrays identical, so a new speed does
    // not call for new meshes.
    EXPECT_TRUE(SameDetailArrays(*first, *windy));

    // Emptied and filled again the other way round: blue in slot 0.
    FillPatch(1, 1, 0, 0);
    FillPatch(1, 1, 1, 0);
    FillPatch(1, 1, 1, 2);
    FillPatch(1, 1, 0, 2);
    // Confirms the setup. Emptying a layer gives up its slot, and slots are handed out again in
    // the order of filling, so prototype 1 now comes first. If the old slots had been kept, the
    // comparison below would prove nothing.
    ASSERT_EQ(Details().GetPatch(1, 1).layerIndices, (std::vector<uint8_t>{1, 0}));
    Mesh* swapped = Details().BuildMesh(1, 1, size, kDetailMeshGrass, 1.0f);
    ASSERT_NE(swapped, nullptr);
    const std::vector<Vector3f> before = redPositions(*first);
    const std::vector<Vector3f> after = redPositions(*swapped);
    ASSERT_EQ(before.size(), after.size());
    // Patch, counts and number of red vertices are the same as before; just the slot differs, and
    // the positions move with it.
    EXPECT_NE(before, after);
    DeleteObject(first);
    DeleteObject(windy);
    DeleteObject(swapped);
}

// The vertices of a billboard sit together at its root and the shader spreads them, so a box
// around the positions alone would be too small. The test rebuilds the expected box from the
// positions and the tangents.
TEST_F(DetailMeshTest, BillboardBoundsReachOverTheCornersTheShaderSpreads)
{
    Texture2D& texture = SolidDetailTexture(ColorRGBA32(255, 255, 255, 255));
    DetailPrototype grass = Quad(texture, kDetailBillboard);
    // Real ranges make the objects differ in size, so the box has to follow the largest one that
    // was placed.
    grass.minWidth = 1.0f;
    grass.maxWidth = 3.0f;
    grass.minHeight = 0.5f;
    grass.maxHeight = 4.0f;
    Details().SetDetailPrototypes({grass});
    FillPatch(3, 0, 0, 2);
    Mesh* mesh = Details().BuildMesh(3, 0, m_Data->GetHeightmap().GetSize(), kDetailBillboard, 1.0f);
    ASSERT_NE(mesh, nullptr);
    const std::vector<Vector3f> positions = MeshPositions(*mesh);
    const std::vector<Vector4f> corners = ReadChannel(mesh->GetVertexData().GetTangentBegin(), mesh->GetVertexCount());
    Vector3f low = positions[0], high = positions[0];
    float halfWidth = 0.0f, height = 0.0f;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        low = Vector3f(std::min(low.x, positions[i].x), std::min(low.y, positions[i].y), std::min(low.z, positions[i].z));
        high = Vector3f(std::max(high.x, positions[i].x), std::max(high.y, positions[i].y), std::max(high.z, positions[i].z));
        // x is signed, one side of the quad being negative, so its absolute value is the half
        // width. y is the height above the root.
        halfWidth = std::max(halfWidth, std::fabs(corners[i].x));
        height = std::max(height, corners[i].y);
        // Every vertex of a billboard is its root; the corners go to the shader.
        EXPECT_EQ(positions[i], positions[i - i % 4]);
    }
    // Above the minimum of 0.5, so the sizes really came from the range and the sums below do not
    // rest on a zero height.
    ASSERT_GT(height, 0.5f);
    // Sideways the box grows by the larger of the two on both sides: a half width of 1.5 and a
    // height of 4 give 4.
    const float e = std::max(halfWidth, height);
    const AABB& bounds = mesh->GetBounds();
    const Vector3f extent = (high - low) * 0.5f;
    EXPECT_NEAR(bounds.m_Extent.x, extent.x + e, 1e-4f);
    EXPECT_NEAR(bounds.m_Extent.y, extent.y + height * 0.5f, 1e-4f);
    EXPECT_NEAR(bounds.m_Extent.z, extent.z + e, 1e-4f);
    // Extent and centre both grow by half the height, so the bottom stays and the top rises by the
    // full height. Roots from 2 to 5 with height 4 give centre 5.5 and extent 3.5, a box from 2 to
    // 9.
    EXPECT_NEAR(bounds.m_Center.y, (high.y + low.y) * 0.5f + height * 0.5f, 1e-4f);
    DeleteObject(mesh);
}

// Saves a terrain and its two textures, loads them back asynchronously, and checks that the
// finished atlas is a registered object with the rectangles worked out during the load.
TEST_F(DetailMeshTest, AnAtlasPackedOnTheLoadingThreadIsRegisteredOnTheMainThread)
{
    TemporaryFolder folder;
    Texture2D& red = SolidDetailTexture(ColorRGBA32(255, 0, 0, 255));
    Texture2D& green = SolidDetailTexture(ColorRGBA32(0, 255, 0, 255), 16);
    Details().SetDetailPrototypes({Quad(red, kDetailBillboard), Quad(green, kDetailMeshGrass)});
    ASSERT_EQ(Details().GetPreloadTextureAtlasData().size(), 2u);
    {
        // The writer lives in its own block, so it is gone before the file is opened for loading.
        // Local ID 1 is the terrain data that is requested below.
        SerializedFileWriter writer("detail.assets");
        writer.AddObject(1, *m_Data);
        writer.AddObject(2, red);
        writer.AddObject(3, green);
        ASSERT_TRUE(writer.WriteToFile(folder / "detail.assets"));
    }
    // Ties the short name to the real file in the temporary folder, so that the ID lookup and the
    // load can use the name.
    GetPersistentManager().RemapPath("detail.assets", folder / "detail.assets");
    const int32_t id = GetPersistentManager().InstanceIDForPathAndLocalID("detail.assets", 1);
    // The source object still lives under another ID. Finding nothing here shows that a later hit
    // comes from the file.
    ASSERT_EQ(Object::FindLoadedObject(id), nullptr);

    PreloadLevelOperation* operation = CreatePreloadAssetsOperation(&id, 1);
    // The time limit turns a load that hangs into a failed assertion instead of a stuck test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!operation->IsDone() && std::chrono::steady_clock::now() < deadline)
    {
        // The main thread has to keep stepping the queue, as the operation is finished from here.
        // The short sleep gives the loading thread time to work.
        GetPreloadOperationQueue().UpdatePreloadingStep(false);
        Thread::Sleep(0.001);
    }
    ASSERT_TRUE(operation->IsDone());
    operation->Release();
    StopPreloadOperationQueueIfCreated();

    // The cast also gives null when the ID has no object, so one check covers a missing object and
    // one of the wrong type.
    TerrainData* loaded = dynamic_cast<TerrainData*>(Object::FindLoadedObject(id));
    ASSERT_NE(loaded, nullptr);
    DetailDatabase& details = loaded->GetDetailDatabase();
    Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(atlas, nullptr);
    // An ID other than 0 shows that the texture made on the loading thread was registered
    // afterwards.
    EXPECT_NE(atlas->GetInstanceID(), 0);
    EXPECT_EQ(atlas->GetHideFlags(), 13);
    // Still clean after the load, so the prototypes are not waiting for another rebuild.
    EXPECT_FALSE(details.ArePrototypesDirty());
    // The rectangles are the loading thread's, and the uvs lie in them.
    ASSERT_EQ(details.GetPreloadTextureAtlasUVLayout().size(), 2u);
    EXPECT_EQ(details.GetAtlasRects(), details.GetPreloadTextureAtlasUVLayout());
    const Rectf green2 = details.GetAtlasRects()[1];
    ASSERT_FALSE(green2.IsEmpty());
    // Vertex 2 is the top right corner of the quad, so it has to meet the far corner of the
    // rectangle.
    EXPECT_FLOAT_EQ(details.GetDetailPrototypes()[1].uvs[2].x, green2.x + green2.width);
    const ColorRGBAf inGreen = atlas->GetPixelBilinear(0, green2.x + green2.width * 0.5f, green2.y + green2.height * 0.5f);
    EXPECT_GT(inGreen.g, 0.9f);
    EXPECT_LT(inGreen.r, 0.1f);
}
