// The scene queries on the asset's own query: snapping within a distance, partial paths and their
// corners, raycasts along the surface and the triangle export, also after a tile was removed.
#include "Runtime/Navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Tests/Runtime/Navigation/Level/NavigationLevelScope.h"

using namespace navlevel;

namespace
{
// A row of cells of 1 m, the ones listed flagged 2: walls for a filter of mask 1.
std::vector<uint8_t> RowWithWalls(int cells, const std::vector<int>& walls)
{
    const float origin[3] = {0, 0, 0};
    // One tile, as wide as the row and a single cell deep, so a wall closes the whole row and
    // leaves no way round.
    W::Tile tile = W::QuadGrid(0, 0, cells, 1, 1.0f, origin, 0.0f, 0);
    for (int w : walls)
        tile.polygons[size_t(w)].flags = 2;
    return SetOf({tile}, float(cells), cells);
}

// 3 x 3 cells with the middle one a wall.
std::vector<uint8_t> RingAroundAWall()
{
    const float origin[3] = {0, 0, 0};
    W::Tile tile = W::QuadGrid(0, 0, 3, 3, 1.0f, origin, 0.0f, 0);
    // The route from the left middle cell to the right one has to turn round this cell, which
    // gives its path corners between the two ends.
    tile.polygons[size_t(W::QuadIndex(1, 1, 3))].flags = 2;
    return SetOf({tile}, 3.0f, 9);
}

// One regular hexagon of radius 1 round (1, 0, 1) on layer 5.
std::vector<uint8_t> Hexagon()
{
    W::Tile tile;
    for (int i = 0; i < 6; ++i)
    {
        // Corners come every 60 degrees. As the sine is subtracted from z, corner 0 is at (2, 0,
        // 1) and corner 1 at about (1.5, 0, 0.13); adding it would run the polygon the other way
        // round.
        const float a = float(i) * 3.14159265f / 3.0f;
        tile.verts.insert(tile.verts.end(), {1.0f + std::cos(a), 0.0f, 1.0f - std::sin(a)});
    }
    W::Polygon hexagon;
    hexagon.verts = {0, 1, 2, 3, 4, 5};
    hexagon.area = 5;
    tile.polygons.push_back(hexagon);
    return SetOf({tile}, 2.0f, 1);
}

dtQueryFilter MaskOne()
{
    // A polygon passes when its flags share a bit with the mask. The walls are flagged 2, and 2 &
    // 1 is 0, so they are left out.
    dtQueryFilter filter;
    filter.areaMask = 1;
    return filter;
}
} // namespace

TEST(NavMeshSceneQuery, QueriesAnswerWhatTheSurfaceHolds)
{
    const struct
    {
        const char* name;
        std::vector<uint8_t> tiles;
        // The checks get only the asset: no settings are made and no level is loaded, since the
        // asset answers from its own mesh and query.
        std::function<void(NavMesh&)> check;
    } cases[] = {
        {"a point 0.3 beyond the border and 0.3 above it is about 0.42 away", FloorSet(),
         [](NavMesh& m) {
             NavMeshHit hit;
             // The distance counts height as well: the root of 0.09 + 0.09 is about 0.424, which
             // 0.4 refuses and 0.45 accepts. Measured flat it would be 0.3 and the first call
             // would succeed.
             EXPECT_FALSE(m.SamplePosition(hit, Vector3f(4.3f, 0.3f, 2.0f), dtQueryFilter(), 0.4f));
             EXPECT_EQ(hit.hit, 0);
             // A miss writes the record too, with an infinite distance.
             EXPECT_TRUE(std::isinf(hit.distance));
             EXPECT_TRUE(m.SamplePosition(hit, Vector3f(4.3f, 0.3f, 2.0f), dtQueryFilter(), 0.45f));
             EXPECT_FLOAT_EQ(hit.position.x, 4.0f);
             EXPECT_NEAR(hit.distance, std::sqrt(0.18f), 1e-5f);
             EXPECT_EQ(hit.mask, 1u);
         }},
        {"a path into a walled-off end is partial and ends on its last polygon", RowWithWalls(6, {3}),
         [](NavMesh& m) {
             NavMeshPath path;
             const int count = m.CalculatePolygonPath(path, Vector3f(0.5f, 0, 0.5f), Vector3f(5.5f, 0, 0.5f), MaskOne());
             // Cells 0, 1 and 2 lie before the wall at cell 3. The end is moved to the point of
             // cell 2 nearest the target, on its border at x = 3.
             EXPECT_EQ(count, 3);
             EXPECT_EQ(path.status, kPathPartial);
             EXPECT_FLOAT_EQ(path.end.x, 3.0f);
             // The path keeps the mesh's change counter as it stood at the search.
             EXPECT_EQ(path.changeCounter, m.GetInternalNavMesh()->changeCounter());
         }},
        {"an unreachable start leaves the record untouched", RowWithWalls(6, {}),
         [](NavMesh& m) {
             NavMeshPath path;
             // A marker: if it still reads 7 afterwards, the failed call did not write to the
             // record. The start at x = 40 is far from the row, which ends at x = 6.
             path.status = 7;
             EXPECT_EQ(m.CalculatePolygonPath(path, Vector3f(40, 0, 0.5f), Vector3f(2.5f, 0, 0.5f), dtQueryFilter()), 0);
             EXPECT_EQ(path.status, 7);
         }},
        {"corners beyond the capacity give none", RingAroundAWall(),
         [](NavMesh& m) {
             NavMeshPath path;
             ASSERT_GT(m.CalculatePolygonPath(path, Vector3f(0.5f, 0, 1.5f), Vector3f(2.5f, 0, 1.5f), MaskOne()), 0);
             EXPECT_EQ(path.status, kPathComplete);
             Vector3f corners[8];
             const int all = m.CalculatePathCorners(corners, 8, path);
             // The start, the end and at least one turn round the wall. With room for one corner
             // less the answer is 0, not a shortened list.
             EXPECT_GE(all, 3);
             EXPECT_EQ(m.CalculatePathCorners(corners, all - 1, path), 0);
         }},
        {"an unobstructed raycast ends at the end's x and z on the surface", FloorSet(),
         [](NavMesh& m) {
             NavMeshHit hit;
             EXPECT_FALSE(m.Raycast(hit, Vector3f(0.5f, 0.2f, 0.5f), Vector3f(3.5f, 1.0f, 2.5f), dtQueryFilter()));
             EXPECT_EQ(hit.hit, 0);
             EXPECT_FLOAT_EQ(hit.position.x, 3.5f);
             EXPECT_FLOAT_EQ(hit.position.z, 2.5f);
             EXPECT_FLOAT_EQ(hit.position.y, 0.0f);
             // Measured from the given start to the point on the surface: 3 in x, 0.2 in height
             // and 2 in z, about 3.61. The end's own height of 1 does not count.
             EXPECT_NEAR(hit.distance, std::sqrt(9.0f + 0.04f + 4.0f), 1e-4f);
         }},
        {"a raycast into a wall stops at it", RowWithWalls(6, {3}),
         [](NavMesh& m) {
             NavMeshHit hit;
             EXPECT_TRUE(m.Raycast(hit, Vector3f(0.5f, 0, 0.5f), Vector3f(5.5f, 0, 0.5f), MaskOne()));
             EXPECT_EQ(hit.hit, 1);
             // Cell 3, the wall, begins at x = 3.
             EXPECT_NEAR(hit.position.x, 3.0f, 1e-4f);
         }},
        {"one hexagon is 6 vertices, 4 triangles and 4 layers", Hexagon(),
         [](NavMesh& m) {
             std::vector<Vector3f> vertices;
             std::vector<int> indices, layers;
             m.Triangulate(vertices, indices, layers);
             // The corners are shared between triangles: 6 corners make 6 - 2 = 4 triangles with 3
             // indices each, and the layer is listed once per triangle.
             EXPECT_EQ(vertices.size(), 6u);
             EXPECT_EQ(indices.size(), 12u);
             EXPECT_EQ(layers, std::vector<int>(4, 5));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavigationLevelScope scope;
        NavMesh& asset = scope.NewNavMesh(c.tiles);
        // Awaking the asset has already built its query.
        ASSERT_NE(asset.GetQuery(), nullptr);
        c.check(asset);
    }
}

// A removed tile leaves its slot empty before the tiles in use: they are still exported.
TEST(NavMeshSceneQuery, TriangulateListsTheTilesBehindAnEmptySlot)
{
    NavigationLevelScope scope;
    const float origin[3] = {0, 0, 0};
    NavMesh& asset = scope.NewNavMesh(SetOf({W::QuadGrid(0, 0, 2, 2, 1.0f, origin, 0.0f), W::QuadGrid(1, 0, 2, 2, 1.0f, origin, 0.0f)}, 2.0f, 4));
    std::vector<Vector3f> vertices;
    std::vector<int> indices, layers;
    asset.Triangulate(vertices, indices, layers);
    // Two tiles of 4 square cells, and two triangles for each cell.
    EXPECT_EQ(layers.size(), 16u);
    dtNavMesh& mesh = *asset.GetInternalNavMesh();
    ASSERT_EQ(mesh.removeTile(mesh.tileReference(mesh.tileAtSlot(0)), nullptr, nullptr), kNavSuccess);
    asset.Triangulate(vertices, indices, layers);
    // The same vectors are passed again; 8 and not 24 shows that an export replaces what they
    // held.
    ASSERT_EQ(layers.size(), 8u);
    // Tile (1, 0) begins at x = 2, so a smaller x would come from the removed tile.
    for (const Vector3f& v : vertices)
        EXPECT_GE(v.x, 2.0f);
}

TEST(NavMeshSceneQuery, WithoutAMeshEveryQueryAnswersItsFailure)
{
    NavigationLevelScope scope;
    // An asset without bytes awakes without a mesh.
    NavMesh& asset = scope.NewNavMesh(std::vector<uint8_t>());
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(asset.Raycast(hit, Vector3f(0, 0, 0), Vector3f(1, 0, 1), dtQueryFilter()));
    EXPECT_FALSE(asset.SamplePosition(hit, Vector3f(0, 0, 0), dtQueryFilter(), 1.0f));
    EXPECT_FALSE(asset.FindClosestEdge(hit, Vector3f(0, 0, 0), dtQueryFilter()));
    // The failed edge search leaves an infinite position, which cannot be taken for a point on the
    // mesh.
    EXPECT_TRUE(std::isinf(hit.position.x));
    EXPECT_EQ(asset.CalculatePolygonPath(path, Vector3f(0, 0, 0), Vector3f(1, 0, 1), dtQueryFilter()), 0);
    EXPECT_EQ(path.status, kPathInvalid);
}
