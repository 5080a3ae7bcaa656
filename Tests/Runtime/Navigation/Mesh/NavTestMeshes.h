#pragma once
// Meshes for the navigation cases: tiles written by the tile writer and added to a real mesh,
// with the blocks kept alive beside it, and counts of the links the mesh made.

#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

#include <deque>
#include <vector>

namespace navtest
{
namespace W = NavMeshTileWriter;

struct TestMesh
{
    dtNavMesh* mesh = dtCreateNavMesh();
    std::deque<std::vector<uint8_t>> blocks;

    TestMesh() = default;
    TestMesh(const TestMesh&) = delete;
    TestMesh& operator=(const TestMesh&) = delete;
    ~TestMesh() { dtDestroyNavMesh(mesh); }

    NavStatus init(int capacity = 16, float tileSize = 2.0f, int maxTiles = 16, int maxPolys = 64)
    {
        NavMeshParams params = {{0, 0, 0}, tileSize, tileSize, maxTiles, maxPolys};
        return mesh->init(params, capacity);
    }
    // The block stays with the case (tile flags 0), so that a removed tile's data can be added again.
    NavStatus add(const W::Tile& tile, NavPolyRef* ref = nullptr, NavPolyRef last = 0)
    {
        blocks.push_back(W::Write(tile));
        return mesh->addTile(blocks.back().data(), int(blocks.back().size()), 0, last, ref);
    }
    const dtMeshTile* tile(int x, int y, int layer = 0) const { return mesh->findTile(x, y, layer); }
};

inline W::Tile Grid(int x, int y, int cols = 2, int rows = 2, float cell = 1.0f, float height = 0.0f)
{
    const float origin[3] = {0, 0, 0};
    return W::QuadGrid(x, y, cols, rows, cell, origin, height);
}

inline std::vector<NavLink> LinksOf(const dtMeshTile* tile, int poly)
{
    std::vector<NavLink> links;
    for (uint32_t i = tile->polys[poly].firstLink; i != kNavNullLink; i = tile->links[i].next)
        links.push_back(tile->links[i]);
    return links;
}

inline int CountLinks(const dtMeshTile* tile)
{
    int n = 0;
    for (int32_t p = 0; p < tile->header->polyCount; ++p)
        n += int(LinksOf(tile, p).size());
    return n;
}

// Links of `from` whose reference names a polygon of `into`.
inline int CountLinksInto(const dtNavMesh& mesh, const dtMeshTile* from, const dtMeshTile* into)
{
    const NavPolyRef base = mesh.tileReference(into);
    int n = 0;
    for (int32_t p = 0; p < from->header->polyCount; ++p)
        for (const NavLink& l : LinksOf(from, p))
            if ((l.ref & ~((1u << mesh.polyBits()) - 1)) == base)
                ++n;
    return n;
}
} // namespace navtest
