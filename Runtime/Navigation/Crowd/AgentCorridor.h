#pragma once
// The polygons an agent walks through, from the one it stands on to the one of its target. Moving
// the agent or its target patches the list with the polygons a short surface movement visited
// instead of searching again. The record is plain data so that agent records copy freely; the
// crowd calls init and release for the polygon storage.

#include "Runtime/Navigation/Mesh/NavMeshTypes.h"

class dtNavMesh;
class dtNavMeshQuery;
struct dtQueryFilter;

struct AgentCorridor
{
    static constexpr uint8_t kValid = 1;
    static constexpr uint8_t kPartial = 2;
    static constexpr int kMaxVisited = 16;
    static constexpr int kMaxShortcut = 32;
    static constexpr int kRefineIterations = 8;
    static constexpr int kMaxRefined = 8;

    float position[3] = {0, 0, 0};
    float target[3] = {0, 0, 0};
    const dtNavMesh* mesh = nullptr;
    NavPolyRef* path = nullptr;
    int32_t pathCount = 0;
    int32_t maxPath = 0;
    uint8_t flags = 0;
    // The mesh's change counter when the path was made; 0 forces staleness.
    uint32_t changeCounter = 0;

    bool init(const dtNavMesh* navMesh, int capacity);
    void release();
    void reset(NavPolyRef ref, const float* point);
    void collapseToTarget();
    void setPath(const float* newTarget, const dtNavMeshQuery& query, const NavPolyRef* polys, int count, bool partial);

    void moveStart(const float* point, const dtNavMeshQuery& query, const dtQueryFilter& filter);
    void moveEnd(const float* point, const dtNavMeshQuery& query, const dtQueryFilter& filter);
    NavStatus computeCorners(float* points, uint8_t* cornerFlags, NavPolyRef* refs, int* count, int capacity,
                             const dtNavMeshQuery& query) const;
    void shortcutTo(const float* point, const dtNavMeshQuery& query, const dtQueryFilter& filter);
    bool refineStart(dtNavMeshQuery& query, const dtQueryFilter& filter);
    bool crossLink(NavPolyRef link, float* linkStart, float* linkEnd, const dtNavMeshQuery& query);

    bool isValid() const { return (flags & kValid) != 0; }
    bool isPartial() const { return (flags & kPartial) != 0; }
    void setValid(bool valid) { flags = uint8_t(valid ? flags | kValid : flags & ~kValid); }
    void setPartial(bool partial) { flags = uint8_t(partial ? flags | kPartial : flags & ~kPartial); }
    bool isStale() const;
    void setStale(bool stale);
    NavPolyRef firstPoly() const { return pathCount ? path[0] : 0; }
    NavPolyRef lastPoly() const { return pathCount ? path[pathCount - 1] : 0; }

    // Each returns the new count of `path`; `visited` holds the polygons in travel order.
    static int spliceVisitedAtStart(NavPolyRef* path, int count, int capacity, const NavPolyRef* visited, int visitedCount);
    static int spliceVisitedAtEnd(NavPolyRef* path, int count, int capacity, const NavPolyRef* visited, int visitedCount);
    static int spliceShortcutAtStart(NavPolyRef* path, int count, int capacity, const NavPolyRef* visited,
                                     int visitedCount);
};
