// Carving one tile of 8 x 8 one-metre cells (64 polygons) with four boxes turned about y, as the
// carving registry does it in a frame: the tile restored from its stored set, then cut. Against
// boost::geometry::difference of the same 64 cells, in x-z, with the four hulls' outlines
// (worked out once, outside the timing), each cell taking the hulls in turn.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <vector>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavTileCarving.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

namespace
{
namespace W = NavMeshTileWriter;
namespace bg = boost::geometry;
// The second coordinate, y, holds the world's z throughout the Boost side.
typedef bg::model::d2::point_xy<double> Point;
typedef bg::model::polygon<Point> Polygon;
typedef bg::model::multi_polygon<Polygon> MultiPolygon;

constexpr int kCells = 8;
// Used both as the tile's walkable radius and in Outline, so the Boost hulls get the same margin
// as the tile is written with.
constexpr float kAgentRadius = 0.3f;

// Owns the mesh together with the stored bytes that Restore loads again, so set must stay
// unchanged while the mesh is in use. A copy would destroy the mesh twice; keep each one a plain
// local.
struct Level
{
    std::vector<uint8_t> set;
    dtNavMesh* mesh = dtCreateNavMesh();
    NavCarveBox boxes[4];

    Level()
    {
        const float origin[3] = {0, 0, 0};
        W::Tile tile = W::QuadGrid(0, 0, kCells, kCells, 1.0f, origin, 0.0f);
        tile.walkableRadius = kAgentRadius;
        W::TileSet tiles;
        tiles.tileWidth = tiles.tileHeight = float(kCells);
        tiles.maxTiles = 1;
        // More than the 64 polygons of the uncut tile, because carving splits cells into further
        // pieces. The 1 and 256 in the reference below repeat maxTiles and maxPolys, so change
        // them together.
        tiles.maxPolys = 256;
        tiles.records.push_back({W::Reference(1, 256, 0, 1), W::Write(tile)});
        set = W::WriteTileSet(tiles);
        mesh->initFromTileSet(set.data(), int(set.size()));
        // One box in each quarter of the tile. Even with extents grown by the radius to 0.9 by
        // 0.7, a box reaches about 1.14 m from its centre, while the centres are at least 3.4 m
        // apart, so the cuts neither overlap nor leave the tile.
        const Vector3f places[4] = {{2.1f, 0, 2.3f}, {5.7f, 0, 2.2f}, {2.4f, 0, 5.8f}, {5.9f, 0, 5.6f}};
        const float yaws[4] = {0.3f, 0.7f, 1.1f, 1.4f};
        for (int i = 0; i < 4; ++i)
        {
            boxes[i].localToWorld.SetTRS(places[i], EulerToQuaternion(Vector3f(0, yaws[i], 0)), Vector3f(1, 1, 1));
            boxes[i].extents = Vector3f(0.6f, 1.0f, 0.4f);
            // Comes last because the box itself is the only input: its transform and extents must
            // be set already.
            ComputeCarveBoxBounds(boxes[i]);
        }
    }
    ~Level() { dtDestroyNavMesh(mesh); }
    void Restore() { mesh->loadTileFromSet(set.data(), int(set.size()), 0); }
};

// The x-z outline of a hull at ground height: a large square clipped by the hull's upright planes.
Polygon Outline(const NavCarveBox& box)
{
    NavCarvePlane planes[kNavMaxCarvePlanes];
    const int count = BuildCarveHull(box, kAgentRadius, 1.0f, Vector3f(0, 0, 0), planes);
    // Far larger than the 8 m tile, so the hull's planes alone decide the final outline.
    std::vector<Point> ring = {{-100, -100}, {-100, 100}, {100, 100}, {100, -100}};
    for (int p = 0; p < count; ++p)
    {
        // Planes with a y component, such as top and bottom, do not bound the x-z outline. The
        // test suits boxes turned about y only, whose sides stay upright.
        if (planes[p].normal.y != 0.0f)
            continue;
        std::vector<Point> out;
        const auto side = [&](const Point& q) {
            // Signed distance at y = 0, negative or zero on the inside.
            return planes[p].normal.x * q.x() + planes[p].normal.z * q.y() + planes[p].d;
        };
        for (size_t i = 0; i < ring.size(); ++i)
        {
            const Point& a = ring[i];
            const Point& b = ring[(i + 1) % ring.size()];
            const double da = side(a), db = side(b);
            if (da <= 0)
                out.push_back(a);
            // Only strictly opposite signs add a crossing. A corner lying on the plane has already
            // been kept by the test above and would otherwise appear twice.
            if ((da < 0 && db > 0) || (da > 0 && db < 0))
            {
                // With da = -1 and db = 3, t = -1 / -4 = 0.25, a quarter of the way from a to b.
                // The signs differ, so the divisor is never zero.
                const double t = da / (da - db);
                out.push_back(Point(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t));
            }
        }
        ring.swap(out);
    }
    Polygon polygon;
    for (const Point& q : ring)
        bg::append(polygon.outer(), q);
    // Closes the ring and sets its orientation, both of which bg::difference expects.
    bg::correct(polygon);
    return polygon;
}

// Times the restore alone; taking it from BM_RestoreAndCarveTile leaves the cost of the carve.
void BM_RestoreTile(benchmark::State& state)
{
    Level level;
    for (auto _ : state)
    {
        level.Restore();
        benchmark::DoNotOptimize(level.mesh->tileAtSlot(0)->header);
    }
}
BENCHMARK(BM_RestoreTile)->Unit(benchmark::kMicrosecond);

void BM_RestoreAndCarveTile(benchmark::State& state)
{
    Level level;
    for (auto _ : state)
    {
        // Each pass must start from the uncut tile, otherwise it would cut the pieces left by the
        // previous one.
        level.Restore();
        benchmark::DoNotOptimize(CarveNavMeshTile(*level.mesh, 0, level.boxes, 4));
    }
    state.counters["polygons"] = double(level.mesh->tileAtSlot(0)->header->polyCount);
}
BENCHMARK(BM_RestoreAndCarveTile)->Unit(benchmark::kMicrosecond);

void BM_BoostDifference(benchmark::State& state)
{
    Level level;
    Polygon hulls[4];
    for (int i = 0; i < 4; ++i)
        hulls[i] = Outline(level.boxes[i]);
    std::vector<Polygon> cells;
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c)
        {
            Polygon cell;
            bg::append(cell.outer(), Point(c, r));
            bg::append(cell.outer(), Point(c, r + 1));
            bg::append(cell.outer(), Point(c + 1, r + 1));
            bg::append(cell.outer(), Point(c + 1, r));
            bg::correct(cell);
            cells.push_back(cell);
        }
    size_t pieces = 0;
    for (auto _ : state)
    {
        // Reset on each pass, so the counter reports one pass and not the sum of them all.
        pieces = 0;
        for (const Polygon& cell : cells)
        {
            MultiPolygon left;
            left.push_back(cell);
            for (const Polygon& hull : hulls)
            {
                // Each hull is taken from what the earlier hulls left. The result goes to a
                // separate object because input and output must not be the same, and a cell that
                // is fully covered ends with no pieces.
                MultiPolygon next;
                bg::difference(left, hull, next);
                left.swap(next);
            }
            pieces += left.size();
        }
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["polygons"] = double(pieces);
}
BENCHMARK(BM_BoostDifference)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
