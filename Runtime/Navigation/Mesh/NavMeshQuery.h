#pragma once
// The object through which everything asks questions of a navigation mesh: nearest polygons,
// closest points and heights, the sliced path search and the corners of a corridor. It owns the
// search state, a small node pool for local searches, a main pool and the open list. One thread
// uses a query at a time; several queries may read one mesh while it does not change.

#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavNodePool.h"

// Which polygons may be entered, and the cost per unit of distance inside each of the 32 areas.
struct dtQueryFilter
{
    float areaCost[32];
    uint32_t areaMask;

    dtQueryFilter() : areaMask(0xFFFFFFFFu)
    {
        for (float& c : areaCost)
            c = 1.0f;
    }
    // The cost per unit length of crossing the reference's polygon or link; the largest finite
    // float for a reference that names neither.
    float polygonCost(const dtNavMesh& mesh, NavPolyRef ref) const;
};

// A height source over the mesh's ground polygons (the engine's height meshes).
class dtHeightQuery
{
public:
    virtual ~dtHeightQuery() {}
    virtual NavStatus height(const dtMeshTile* tile, const NavPolygon* poly, const float* pos, float* height) const = 0;
};

class dtNavMeshQuery
{
public:
    static constexpr int kSmallPoolNodes = 64;
    static constexpr int kSmallPoolBuckets = 32;
    static constexpr uint8_t kCornerStart = 1;
    static constexpr uint8_t kCornerEnd = 2;
    static constexpr uint8_t kCornerOffMesh = 4;

    dtNavMeshQuery();
    ~dtNavMeshQuery();
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;

    NavStatus init(const dtNavMesh* mesh, int nodeCapacity);
    const dtNavMesh* mesh() const { return m_mesh; }
    void setHeightSource(const dtHeightQuery* source) { m_heightSource = source; }
    const dtHeightQuery* heightSource() const { return m_heightSource; }

    bool passesFilter(NavPolyRef ref, const dtQueryFilter& filter) const;
    uint32_t getPolyFlags(NavPolyRef ref) const;

    // Nearest polygon, closest points and heights.
    NavStatus findNearestPoly(const float* centre, const float* halfExtents, const dtQueryFilter& filter,
                              NavPolyRef* nearestRef, float* nearestPoint) const;
    NavStatus closestPointOnPolygon(NavPolyRef ref, const float* pos, float* closest) const;
    void closestPointOnGroundPolygon(const dtMeshTile* tile, const NavPolygon* poly, NavPolyRef ref, const float* pos,
                                     float* closest) const;
    NavStatus closestPointOnPolygonBoundary(NavPolyRef ref, const float* pos, float* closest) const;
    NavStatus getPolygonHeight(NavPolyRef ref, const float* pos, float* height) const;
    NavStatus polygonHeightInTile(const dtMeshTile* tile, const NavPolygon* poly, const float* pos,
                                  float* height) const;

    // The sliced path search. The filter must stay alive until the search is finished.
    NavStatus beginPathSearch(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos,
                              const dtQueryFilter* filter);
    NavStatus continuePathSearch(int maxIterations, int* iterationsDone);
    NavStatus finishPathSearch(NavPolyRef* path, int* pathCount, int capacity);
    NavStatus finishPartialPathSearch(const NavPolyRef* existing, int existingSize, NavPolyRef* path, int* pathCount,
                                      int capacity);
    NavStatus findPortal(NavPolyRef from, NavPolyRef to, float* left, float* right, uint8_t* fromType,
                         uint8_t* toType) const;

    // The straight path along a corridor: corner points with their flags and references.
    NavStatus findCorners(const float* startPos, const float* endPos, const NavPolyRef* path, int pathSize,
                          float* points, uint8_t* flags, NavPolyRef* refs, int* count, int capacity) const;

    // Walks a segment from polygon to polygon; t is 3.4028235e38 when it ends on the mesh.
    NavStatus raycast(NavPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter& filter,
                      float* t, float* hitPoint, float* hitNormal, NavPolyRef* visited, int* visitedCount,
                      int capacity) const;
    // The raycast of scene queries: hit fraction, wall normal, area mask, cost and height.
    NavStatus surfaceRaycast(NavPolyRef startRef, const float* startPos, const float* endPos,
                             const dtQueryFilter& filter, float* t, float* hitNormal, uint32_t* areaMask, float* cost,
                             float* height) const;
    NavStatus slideAlongSurface(NavPolyRef startRef, const float* startPos, const float* targetPos,
                                const dtQueryFilter& filter, float* resultPos, NavPolyRef* visited, int* visitedCount,
                                int capacity) const;
    NavStatus collectLocalPolygons(NavPolyRef startRef, const float* centre, float radius, const dtQueryFilter& filter,
                                   NavPolyRef* refs, NavPolyRef* parents, int* count, int capacity) const;
    // Wall segments (six floats each) of a polygon; with references wanted, portals too.
    NavStatus collectWallSegments(NavPolyRef ref, const dtQueryFilter& filter, float* segments,
                                  NavPolyRef* segmentRefs, int* count, int capacity) const;
    int getPolygonEdge(NavPolyRef ref, int edge, float* a, float* b) const;
    NavStatus findClosestEdge(NavPolyRef startRef, const float* pos, const dtQueryFilter& filter, uint32_t* areaMask,
                              float* normal, float* position);

    // The main pool keeps a finished search's nodes until the next search begins.
    const NavNodePool* mainPool() const { return m_nodePool; }
    NavNodePool* smallPool() const { return m_smallPool; }

private:
    // The path search's heuristic is a shade under the distance, so that it never overestimates.
    static constexpr float kPathHeuristicScale = 0.999f;

    struct SearchState
    {
        NavStatus status;
        NavNode* lastBestNode;
        float lastBestNodeCost;
        NavPolyRef startRef;
        NavPolyRef endRef;
        float startPos[3];
        float endPos[3];
        const dtQueryFilter* filter;
    };

    // The node being expanded: its reference, tile and polygon (null for a dynamic link), the cost
    // of crossing it.
    struct SearchPlace
    {
        NavPolyRef ref;
        const dtMeshTile* tile;
        const NavPolygon* poly;
        float cost;
        NavNode* node;
    };

    void clearSearch();
    // The height of a ground polygon at a point of it, as the closest-point queries take it.
    void groundHeight(const dtMeshTile* tile, const NavPolygon* poly, float* point) const;
    // polygonLink: the link is one of the current polygon's own list, not an extra link.
    void expandNeighbour(const NavLink& link, bool polygonLink, NavPolyRef parentRef, const SearchPlace& current);
    float neighbourHeuristic(NavPolyRef ref, const dtMeshTile* tile, const NavPolygon* poly, const NavNode* node);
    void improveNeighbour(NavPolyRef neighbourRef, NavNode* node, NavNode* from, float cost, float heuristic);
    bool edgePortal(const dtMeshTile* fromTile, const NavPolygon* fromPoly, NavPolyRef to, float* left,
                    float* right) const;
    static int writeChain(NavNodePool& pool, NavNode* last, NavPolyRef* path, int capacity, NavStatus& status);

    const dtNavMesh* m_mesh;
    const dtHeightQuery* m_heightSource;
    SearchState m_search;
    NavNodePool* m_smallPool;
    NavNodePool* m_nodePool;
    NavNodeQueue* m_openList;
    // Each main-pool node's heuristic, worked out the first time a call of continuePathSearch meets
    // it: valid while its stamp equals the call's (the mesh may change between calls).
    float* m_heuristics;
    uint32_t* m_heuristicStamps;
    // With the heuristic: the node's polygon and its tile as resolved then (a null polygon for a
    // dynamic link), so that expanding the node does not resolve its reference again.
    struct NodePlace
    {
        const dtMeshTile* tile;
        const NavPolygon* poly;
    };
    NodePlace* m_nodePlaces;
    uint32_t m_sliceStamp;
};

dtNavMeshQuery* dtCreateNavMeshQuery(const dtNavMesh* mesh, int nodeCapacity);
void dtDestroyNavMeshQuery(dtNavMeshQuery* query);

// Heights of a ground polygon from its tile's detail triangles, or from its own fan.
NavStatus heightFromDetailMesh(const dtMeshTile* tile, const NavPolygon* poly, const float* pos, float* height);
NavStatus heightFromPolygonFan(const dtMeshTile* tile, const NavPolygon* poly, const float* pos, float* height);
