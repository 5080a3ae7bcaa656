#pragma once
// Levels for the crowd cases: a row of 1 m cells from the tile writer, cells flagged 2 being walls
// for filters of mask 1, with an optional stored connection over the walls.

#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Tests/Runtime/Navigation/Mesh/NavTestMeshes.h"

#include <vector>

namespace navtest
{
struct RowLevel
{
    TestMesh m;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    explicit RowLevel(int cells, std::vector<int> walls = {}, bool connection = false)
    {
        filter.areaMask = 1;
        m.init(4, float(cells));
        W::Tile tile = Grid(0, 0, cells, 1);
        for (int w : walls)
            tile.polygons[size_t(w)].flags = 2;
        if (connection && !walls.empty())
        {
            W::OffMeshConnection con;
            con.start[0] = float(walls.front()) - 0.5f, con.start[2] = 0.5f;
            con.end[0] = float(walls.back()) + 1.5f, con.end[2] = 0.5f;
            tile.offMesh.push_back(con);
        }
        m.add(tile);
        query = dtCreateNavMeshQuery(m.mesh, 512);
    }
    ~RowLevel() { dtDestroyNavMeshQuery(query); }
    NavPolyRef cell(int i) const { return m.mesh->tileReference(m.tile(0, 0)) | NavPolyRef(i); }

    // The whole search at once; empty when it fails.
    std::vector<NavPolyRef> search(NavPolyRef from, NavPolyRef to, const float* a, const float* b) const
    {
        std::vector<NavPolyRef> path(256);
        NavStatus s = query->beginPathSearch(from, to, a, b, &filter);
        while (NavInProgress(s))
            s = query->continuePathSearch(65535, nullptr);
        int n = 0;
        if (!NavSucceeded(query->finishPathSearch(path.data(), &n, 256)))
            n = 0;
        path.resize(size_t(n));
        return path;
    }
};

// Puts an active agent on the polygon nearest the point, as adding one does.
inline NavMeshCrowdAgent& Place(NavMeshCrowd& crowd, int slot, const dtNavMeshQuery& query, float x, float y, float z)
{
    const float want[3] = {x, y, z}, ext[3] = {1.0f, 2.0f, 1.0f};
    NavPolyRef ref = 0;
    float at[3] = {x, y, z};
    query.findNearestPoly(want, ext, crowd.filter(slot), &ref, at);
    NavMeshCrowdAgent& a = crowd.agent(slot);
    if (!a.corridor.path)
        a.corridor.init(query.mesh(), 256);
    a.corridor.reset(ref, at);
    navCopy(a.position, at);
    a.active = 1;
    a.state = kCrowdAgentIdle;
    return a;
}

inline std::vector<NavPolyRef> PolysOf(const NavMeshCrowdAgent& a)
{
    return {a.corridor.path, a.corridor.path + a.corridor.pathCount};
}
} // namespace navtest
