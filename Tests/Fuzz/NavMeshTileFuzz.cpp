// libFuzzer target: feeds the input bytes to the navigation mesh as a tile set or as one tile (the
// first byte picks which), then walks what a loaded mesh offers: links of every polygon, box
// queries over each tile, the nearest polygon, the queries of a query object (paths and their
// corners, raycasts, sliding, local polygons, walls, the nearest wall), a reload of each record and
// the removal of every tile. Tiles arrive in asset files: a damaged one must be refused with a status, never crash or
// read outside its block.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write well-formed tiles and sets there,
// made by the tile writer.

#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
namespace W = NavMeshTileWriter;

void WriteSeed(const char* dir, const char* name, uint8_t kind, const std::vector<uint8_t>& bytes)
{
    const std::string path = std::string(dir) + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return;
    std::fputc(kind, f);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

W::Tile SeedTile(int x, int y, bool tree, bool noDetail)
{
    const float origin[3] = {0, 0, 0};
    W::Tile tile = W::QuadGrid(x, y, 2, 2, 1.0f, origin, 0.0f);
    tile.tree = tree;
    tile.noDetail = noDetail;
    W::OffMeshConnection con;
    con.start[0] = float(x * 2) + 0.5f;
    con.start[2] = float(y * 2) + 0.5f;
    con.end[0] = float(x * 2) + 1.5f;
    con.end[2] = float(y * 2) + 1.5f;
    tile.offMesh.push_back(con);
    return tile;
}

void WriteSeeds(const char* dir)
{
    W::TileSet set;
    set.tileWidth = set.tileHeight = 2.0f;
    set.maxTiles = 4;
    set.maxPolys = 8;
    for (int i = 0; i < 4; ++i)
    {
        W::TileSetRecord record;
        record.ref = W::Reference(set.maxTiles, set.maxPolys, uint32_t(i), 1);
        record.data = W::Write(SeedTile(i % 2, i / 2, i == 1, i == 2));
        set.records.push_back(record);
    }
    WriteSeed(dir, "set-2x2", 0, W::WriteTileSet(set));
    set.records[2] = W::TileSetRecord();
    WriteSeed(dir, "set-empty-record", 0, W::WriteTileSet(set));
    WriteSeed(dir, "tile-tree", 1, W::Write(SeedTile(0, 0, true, false)));
    WriteSeed(dir, "tile-fan", 1, W::Write(SeedTile(0, 0, false, true)));
    W::Tile detailed = SeedTile(0, 0, false, false);
    detailed.detail.resize(1);
    detailed.detail[0].verts = {0.5f, 0.25f, 0.5f};
    detailed.detail[0].triangles = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    WriteSeed(dir, "tile-detail", 1, W::Write(detailed));
}

class CountPolygons : public dtQueryCallback
{
public:
    void onPolygons(const dtMeshTile*, const NavPolyRef*, const NavPolygon* const*, int count) override { total += count; }
    int total = 0;
};

void Walk(dtNavMesh& mesh)
{
    for (int s = 0; s < mesh.tileCapacity(); ++s)
    {
        const dtMeshTile* tile = mesh.tileAtSlot(s);
        if (tile->header == nullptr)
            continue;
        for (int32_t i = 0; i < tile->header->polyCount; ++i)
            for (uint32_t l = tile->polys[i].firstLink; l != kNavNullLink; l = tile->links[l].next)
                mesh.isValidReference(tile->links[l].ref);
        const float centre[3] = {(tile->header->bmin[0] + tile->header->bmax[0]) * 0.5f,
                                 (tile->header->bmin[1] + tile->header->bmax[1]) * 0.5f,
                                 (tile->header->bmin[2] + tile->header->bmax[2]) * 0.5f};
        const float extents[3] = {4.0f, 4.0f, 4.0f};
        CountPolygons count;
        mesh.collectTilePolygons(tile, centre, extents, count);
        float nearest[3];
        mesh.findNearestPolyInTile(tile, centre, extents, nearest);
    }
}

// The query object's questions between the centres of two tiles' bounds.
void Ask(const dtNavMesh& mesh)
{
    dtNavMeshQuery* query = dtCreateNavMeshQuery(&mesh, 128);
    if (query == nullptr)
        return;
    const dtQueryFilter filter;
    float points[2][3];
    NavPolyRef refs[2] = {0, 0};
    int found = 0;
    for (int s = 0; s < mesh.tileCapacity() && found < 2; ++s)
    {
        const dtMeshTile* tile = mesh.tileAtSlot(s);
        if (tile->header == nullptr)
            continue;
        for (int k = 0; k < 3; ++k)
            points[found][k] = (tile->header->bmin[k] + tile->header->bmax[k]) * 0.5f;
        const float extents[3] = {2.0f, 4.0f, 2.0f};
        float nearest[3];
        query->findNearestPoly(points[found], extents, filter, &refs[found], nearest);
        if (refs[found] != 0)
            ++found;
    }
    if (found == 0)
    {
        dtDestroyNavMeshQuery(query);
        return;
    }
    if (found == 1)
    {
        refs[1] = refs[0];
        for (int k = 0; k < 3; ++k)
            points[1][k] = points[0][k] + 0.5f;
    }
    NavPolyRef path[64];
    int count = 0;
    if (!NavFailed(query->beginPathSearch(refs[0], refs[1], points[0], points[1], &filter)))
    {
        query->continuePathSearch(256, nullptr);
        query->finishPathSearch(path, &count, 64);
    }
    if (count > 0)
    {
        float corners[8 * 3];
        uint8_t flags[8];
        NavPolyRef cornerRefs[8];
        int cornerCount = 0;
        query->findCorners(points[0], points[1], path, count, corners, flags, cornerRefs, &cornerCount, 8);
    }
    float t, hit[3], normal[3], cost, height, moved[3];
    uint32_t mask;
    NavPolyRef visited[16];
    int visitedCount = 0;
    query->raycast(refs[0], points[0], points[1], filter, &t, hit, normal, visited, &visitedCount, 16);
    query->surfaceRaycast(refs[0], points[0], points[1], filter, &t, normal, &mask, &cost, &height);
    query->slideAlongSurface(refs[0], points[0], points[1], filter, moved, visited, &visitedCount, 16);
    query->collectLocalPolygons(refs[0], points[0], 3.0f, filter, visited, nullptr, &visitedCount, 16);
    float segments[32 * 6];
    NavPolyRef segmentRefs[32];
    query->collectWallSegments(refs[0], filter, segments, segmentRefs, &visitedCount, 32);
    query->findClosestEdge(refs[0], points[0], filter, &mask, normal, moved);
    dtDestroyNavMeshQuery(query);
}

void RemoveAll(dtNavMesh& mesh)
{
    for (int s = 0; s < mesh.tileCapacity(); ++s)
    {
        const dtMeshTile* tile = mesh.tileAtSlot(s);
        if (tile->header)
            mesh.removeTile(mesh.tileReference(tile), nullptr, nullptr);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* dir = std::getenv("VARAV_FUZZ_SEED_DIR"))
        WriteSeeds(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    // The reader takes 4-byte aligned blocks, as the asset loader hands them over.
    std::vector<uint32_t> aligned((size - 1 + 3) / 4 + 1);
    std::memcpy(aligned.data(), data + 1, size - 1);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(aligned.data());
    const int length = int(size - 1);

    dtNavMesh* mesh = dtCreateNavMesh();
    if (data[0] % 2 == 0)
    {
        if (!NavFailed(mesh->initFromTileSet(bytes, length)))
        {
            Walk(*mesh);
            Ask(*mesh);
            for (int n = 0; n < mesh->tileCapacity(); ++n)
                mesh->loadTileFromSet(bytes, length, n);
            Walk(*mesh);
            RemoveAll(*mesh);
        }
    }
    else
    {
        NavMeshParams params = {{0, 0, 0}, 2.0f, 2.0f, 4, 64};
        mesh->init(params, 4);
        NavPolyRef ref = 0;
        if (!NavFailed(mesh->addTile(bytes, length, 0, 0, &ref)))
        {
            Walk(*mesh);
            Ask(*mesh);
            const float a[3] = {0.5f, 0.0f, 0.5f};
            const float b[3] = {1.5f, 0.0f, 1.5f};
            const NavPolyRef link = mesh->addDynamicOffMeshLink(a, b, 7, 1, 3);
            mesh->removeDynamicOffMeshLink(link);
            mesh->removeTile(ref, nullptr, nullptr);
        }
    }
    dtDestroyNavMesh(mesh);
    return 0;
}
