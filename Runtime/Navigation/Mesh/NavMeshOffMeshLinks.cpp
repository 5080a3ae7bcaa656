// Off-mesh link state: the run-time state of stored connections (owner, activation, cost) and the
// dynamic off-mesh links with the extra links that join them to the ground polygons.

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavMeshAlloc.h"

#include <cmath>

namespace
{
// Both pools chain their free entries and their owners' lists through the records' next field.
inline int32_t& NextOf(NavLink& link) { return reinterpret_cast<int32_t&>(link.next); }
inline int32_t& NextOf(dtDynamicOffMeshLink& link) { return link.next; }
// Turns the stored field back into a signed index, so that an end marker written as -1 through the
// overload above compares equal to -1 here.
inline int32_t NextOf(const NavLink& link) { return int32_t(link.next); }

// Chains all entries in index order, for a capacity of 4 as 0, 1, 2, 3, -1, and keeps the memory.
// Lists that still point into the pool are not touched, so the caller has to reset their heads as
// well.
template <class Record>
void PoolReset(dtLinkPool<Record>& pool)
{
    for (int32_t i = 0; i < pool.capacity; ++i)
        NextOf(pool.records[i]) = i + 1 < pool.capacity ? i + 1 : -1;
    pool.freeHead = pool.capacity > 0 ? 0 : -1;
}

// An entry index, growing the pool to twice its size (4 at first) when none is free; -1 when it cannot grow.
template <class Record>
int32_t PoolTake(dtLinkPool<Record>& pool)
{
    if (pool.freeHead == -1)
    {
        // Doubling from 4 lands exactly on 1 << 28, and stopping there keeps capacity * 2 within
        // int32_t.
        if (pool.capacity >= (1 << 28))
            return -1;
        const int32_t capacity = pool.capacity > 0 ? pool.capacity * 2 : 4;
        Record* records = static_cast<Record*>(NavRealloc(pool.records, sizeof(Record) * size_t(capacity)));
        if (records == nullptr)
            return -1;
        // Growth happens only when the free list is empty, so chaining just the new entries loses
        // nothing: going from 4 to 8 gives 4, 5, 6, 7, -1 with the head at 4.
        for (int32_t i = pool.capacity; i < capacity; ++i)
            NextOf(records[i]) = i + 1 < capacity ? i + 1 : -1;
        pool.freeHead = pool.capacity;
        pool.records = records;
        pool.capacity = capacity;
    }
    const int32_t index = pool.freeHead;
    // The taken entry still holds its old free-list index in next, which the caller must overwrite
    // when it links the entry into a list.
    pool.freeHead = NextOf(pool.records[index]);
    return index;
}

// The entry must already be out of its owner's list, or its successor must have been read, because
// next is overwritten here. The entry given back last is the first to be taken again.
template <class Record>
void PoolGive(dtLinkPool<Record>& pool, int32_t index)
{
    NextOf(pool.records[index]) = pool.freeHead;
    pool.freeHead = index;
}

// Drops from a list every extra link the predicate picks, back to the pool.
template <class Pick>
void RemoveExtraLinks(dtLinkPool<NavLink>& pool, int32_t& head, Pick pick)
{
    int32_t previous = -1;
    int32_t i = head;
    while (i != -1)
    {
        // Read before the predicate runs, since PoolGive reuses next for the free list and the
        // walk would otherwise continue among free entries.
        const int32_t next = NextOf(pool.records[i]);
        if (pick(pool.records[i]))
        {
            if (previous == -1)
                head = next;
            else
                NextOf(pool.records[previous]) = next;
            PoolGive(pool, i);
        }
        else
            previous = i;
        // After a removal previous stays where it was. With 5, 2, 7 and both 2 and 7 picked, 5 is
        // joined first to 7 and then to -1.
        i = next;
    }
}

// Pushes the entry at the front of the list whose head is passed by reference, so the link filled
// last is the first one met on a walk.
void FillExtraLink(NavLink& link, NavPolyRef ref, uint8_t edge, uint8_t side, int32_t& head, int32_t index)
{
    link.ref = ref;
    link.edge = edge;
    link.side = side;
    link.bmin = 0;
    link.bmax = 0;
    NextOf(link) = head;
    head = index;
}

} // namespace

void dtNavMesh::bumpChangeCounter()
{
    ++m_changeCounter;
    // Zero is skipped on wrap-around, so the counter is never 0 after a bump.
    if (m_changeCounter == 0)
        m_changeCounter = 1;
}

// Takes ownership of heads, which must have room for polyCount entries, and frees the array the
// slot had before. The pools keep their memory from an earlier tile but lose all their contents,
// which is why every list head is set to -1 along with them.
void dtNavMesh::prepareLinkTable(int slot, int32_t* heads, uint32_t polyCount)
{
    dtTileLinkTable& table = m_linkTables[slot];
    NavFree(table.heads);
    table.heads = heads;
    for (uint32_t i = 0; i < polyCount; ++i)
        heads[i] = -1;
    table.polyCount = polyCount;
    PoolReset(table.extraLinks);
    PoolReset(table.dynamicLinks);
    table.dynamicList = -1;
}

// Dynamic links share the polygon part of a reference with the tile's polygons and are numbered
// after them: with 50 polygons, index 53 is record 3. The outputs are written only when the result
// is true.
bool dtNavMesh::decodeDynamicLinkRef(NavPolyRef ref, uint32_t& slot, uint32_t& record) const
{
    if (ref == 0 || m_linkTables == nullptr)
        return false;
    // The salt is checked too: a link whose start tile was removed stops resolving with it.
    const dtMeshTile* tile = tileFromReference(ref);
    if (tile == nullptr)
        return false;
    const uint32_t s = uint32_t(tile - m_tiles);
    const uint32_t ip = decodePoly(ref);
    const uint32_t polyCount = uint32_t(tile->header->polyCount);
    if (ip < polyCount)
        return false;
    // The test above guarantees ip >= polyCount, so this unsigned subtraction cannot wrap.
    if (ip - polyCount >= uint32_t(m_linkTables[s].dynamicLinks.capacity))
        return false;
    slot = s;
    record = ip - polyCount;
    return true;
}

const dtDynamicOffMeshLink* dtNavMesh::findDynamicOffMeshLink(NavPolyRef ref) const
{
    uint32_t slot, record;
    if (!decodeDynamicLinkRef(ref, slot, record))
        return nullptr;
    // The pointer leads into the pool's array, which PoolTake may move when it grows, so it must
    // not be kept across a later addDynamicOffMeshLink.
    return &m_linkTables[slot].dynamicLinks.records[record];
}

// Finds the tiles of both ends, snaps each end to a polygon, takes all pool entries and only then
// joins them up. Each refusal returns 0 and leaves the lists and the change counter as they were,
// although a pool may have grown.
NavPolyRef dtNavMesh::addDynamicOffMeshLink(const float* start, const float* end, uint32_t userId, int bidirectional,
                                            uint8_t area)
{
    // The area becomes a bit of a 32-bit mask further down, so 31 is the highest that can be
    // shifted.
    if (m_tileCount == 0 || m_tiles == nullptr || area > 31)
        return 0;
    const int tx = navTileCoordinate(start[0], m_origin[0], m_tileWidth);
    const int ty = navTileCoordinate(start[2], m_origin[2], m_tileHeight);
    dtMeshTile* startTile = findTile(tx, ty, 0);
    if (startTile == nullptr)
        return 0;
    const NavTileHeader* header = startTile->header;
    const uint8_t side = classifyPointToTileSide(end, header->bmin, header->bmax);
    dtMeshTile* endTile = startTile;
    // An end outside the start tile is looked for only in the first layer 0 tile found on that
    // side, so a link spans at most the start tile and one neighbour.
    if (side != kNavInsideTile)
    {
        endTile = nullptr;
        dtMeshTile* neighbours[kNeighbourTiles];
        const int n = findNeighbourTiles(header->x, header->y, side, neighbours, kNeighbourTiles);
        for (int i = 0; i < n && endTile == nullptr; ++i)
            if (neighbours[i]->header->layer == 0)
                endTile = neighbours[i];
        if (endTile == nullptr)
            return 0;
    }
    // The start tile's radius and climb serve for both ends, even when the end lies in another
    // tile.
    const float r = header->walkableRadius;
    const float c = header->walkableClimb;
    const float ext[3] = {r, c, r};
    float startNearest[3], endNearest[3];
    const NavPolyRef startPoly = findNearestPolyInTile(startTile, start, ext, startNearest);
    const NavPolyRef endPoly = findNearestPolyInTile(endTile, end, ext, endNearest);
    if (startPoly == 0 || endPoly == 0)
        return 0;
    // The search box is square but the accepted area is round: with r = 0.5, an offset of 0.4 on
    // both ground axes fits the box, yet 0.32 > 0.25 refuses it.
    if (navDistanceSquared2D(start, startNearest) > r * r || std::fabs(start[1] - startNearest[1]) > c)
        return 0;
    if (navDistanceSquared2D(end, endNearest) > r * r || std::fabs(end[1] - endNearest[1]) > c)
        return 0;

    const int slot = int(startTile - m_tiles);
    const int endSlot = int(endTile - m_tiles);
    dtTileLinkTable& table = m_linkTables[slot];
    dtTileLinkTable& endTable = m_linkTables[endSlot];
    const uint32_t polyCount = uint32_t(header->polyCount);

    // Every record is taken before any is filled, so that a pool that cannot grow leaves no half link.
    const int32_t record = PoolTake(table.dynamicLinks);
    if (record == -1)
        return 0;
    // Only the exact value 1 makes the link two-way; any other value gives a one-way link, though
    // link.flags stores the low byte of what was passed.
    const bool both = bidirectional == 1;
    int32_t toStart = PoolTake(table.extraLinks);
    // Each take is tried only if the one before it succeeded, so a single failure runs down the
    // chain as -1 and the test below sees it in fromStart or fromEnd.
    int32_t toEnd = toStart == -1 ? -1 : PoolTake(table.extraLinks);
    int32_t fromStart = toEnd == -1 ? -1 : PoolTake(table.extraLinks);
    int32_t fromEnd = (fromStart == -1 || !both) ? -1 : PoolTake(endTable.extraLinks);
    // A record index past the polygon bits would make a reference that names another tile's polygon.
    const bool encodable = uint64_t(polyCount) + uint64_t(record) < (uint64_t(1) << m_polyBits);
    if (fromStart == -1 || (both && fromEnd == -1) || !encodable)
    {
        // Entries go back in the reverse order of taking, which puts the free lists back in the
        // order they had before the takes.
        if (fromEnd != -1)
            PoolGive(endTable.extraLinks, fromEnd);
        if (fromStart != -1)
            PoolGive(table.extraLinks, fromStart);
        if (toEnd != -1)
            PoolGive(table.extraLinks, toEnd);
        if (toStart != -1)
            PoolGive(table.extraLinks, toStart);
        PoolGive(table.dynamicLinks, record);
        return 0;
    }

    // References into the pools are formed only from here on. A take may move the records, and
    // when both ends are in one tile, endTable and table share the same pool.
    dtDynamicOffMeshLink& link = table.dynamicLinks.records[record];
    navCopy(link.start, start);
    navCopy(link.end, end);
    link.radius = r;
    link.costOverride = -1.0f;
    link.poly = 0;
    link.flags = uint8_t(bidirectional);
    link.side = side;
    link.userId = userId;
    // Must be -1 before the two FillExtraLink calls below push onto it, as the first of them
    // copies this value into its next as the end of the list.
    link.ownLinks = -1;
    navCopy(link.snappedStart, startNearest);
    navCopy(link.snappedEnd, endNearest);
    link.linkType = 0;
    link.areaMask = 1u << area;
    link.area = area;
    link.next = table.dynamicList;
    table.dynamicList = record;

    // The index is merged with OR, which works because the encodable test has kept it within the
    // polygon bits.
    const NavPolyRef ref = tileReference(startTile) | NavPolyRef(polyCount + uint32_t(record));
    // In these links edge tells which end is meant, 0 for the start and 1 for the end.
    // getOffMeshLinkEndPoints and findPortal read it to choose the point, so all four links must
    // keep to it.
    FillExtraLink(table.extraLinks.records[toStart], startPoly, 0, kNavInsideTile, link.ownLinks, toStart);
    FillExtraLink(table.extraLinks.records[toEnd], endPoly, 1, kNavInsideTile, link.ownLinks, toEnd);
    // This entry goes into the start polygon's own list and is what lets a search step from the
    // ground onto the link.
    FillExtraLink(table.extraLinks.records[fromStart], ref, 0, kNavInsideTile, table.heads[decodePoly(startPoly)],
                  fromStart);
    // Without the back link the end polygon has no entry naming this link, so a search cannot get
    // onto it from that end.
    if (both)
    {
        // For an end inside the start tile the side works out as (0xFF + 4) & 7 = 3, so removing the
        // tile on side 7 drops this back link. Kept as written: whether it should carry 0xFF is open.
        FillExtraLink(endTable.extraLinks.records[fromEnd], ref, 1, uint8_t((side + 4) & 7),
                      endTable.heads[decodePoly(endPoly)], fromEnd);
    }
    bumpChangeCounter();
    return ref;
}

// Works from the outside in: first the ground polygons' links to this one, then its own links,
// then the record. The own links are the only way to find those polygons, so they have to be
// released after them. An unknown or stale reference is ignored.
void dtNavMesh::removeDynamicOffMeshLink(NavPolyRef ref)
{
    if (tileFromReference(ref) == nullptr)
        return;
    uint32_t slot, record;
    if (!decodeDynamicLinkRef(ref, slot, record))
        return;
    dtTileLinkTable& table = m_linkTables[slot];
    // When the target polygon is in the same tile, the entries removed come from that polygon's
    // list and not from this one, so the next fields this walk follows stay intact.
    for (int32_t i = table.dynamicLinks.records[record].ownLinks; i != -1; i = NextOf(table.extraLinks.records[i]))
    {
        const NavPolyRef target = table.extraLinks.records[i].ref;
        const dtMeshTile* targetTile = tileFromReference(target);
        // The end tile may have been removed in the meantime, and its lists have gone with it.
        if (targetTile == nullptr)
            continue;
        dtTileLinkTable& targetTable = m_linkTables[targetTile - m_tiles];
        const uint32_t ip = decodePoly(target);
        if (ip >= targetTable.polyCount || targetTable.heads == nullptr)
            continue;
        RemoveExtraLinks(targetTable.extraLinks, targetTable.heads[ip],
                         [ref](const NavLink& link) { return link.ref == ref; });
    }
    dtDynamicOffMeshLink& link = table.dynamicLinks.records[record];
    for (int32_t i = link.ownLinks; i != -1;)
    {
        const int32_t next = NextOf(table.extraLinks.records[i]);
        PoolGive(table.extraLinks, i);
        i = next;
    }
    link.ownLinks = -1;

    int32_t previous = -1;
    for (int32_t i = table.dynamicList; i != -1; previous = i, i = table.dynamicLinks.records[i].next)
    {
        if (i != int32_t(record))
            continue;
        // link.next is read before PoolGive below, which overwrites it with the free-list index.
        if (previous == -1)
            table.dynamicList = link.next;
        else
            table.dynamicLinks.records[previous].next = link.next;
        PoolGive(table.dynamicLinks, i);
        break;
    }
    bumpChangeCounter();
}

// Must run while the tile's header is still set, since its coordinates lead to the neighbours. It
// drops the links that neighbours hold back into this tile, then the tile's own heads.
void dtNavMesh::clearTileDynamicLinks(int slot)
{
    const dtMeshTile& tile = m_tiles[slot];
    dtMeshTile* neighbours[kNeighbourTiles];
    for (int side = 0; side < 8; ++side)
    {
        // A link to an end tile on side 2 left a back link there with side 6. When the start tile
        // goes, the pass for side 2 looks for (2 + 4) & 7 = 6 and finds it.
        const uint8_t backSide = uint8_t((side + 4) & 7);
        const int n = findNeighbourTiles(tile.header->x, tile.header->y, side, neighbours, kNeighbourTiles);
        for (int j = 0; j < n; ++j)
        {
            dtTileLinkTable& table = m_linkTables[neighbours[j] - m_tiles];
            if (table.heads == nullptr)
                continue;
            for (uint32_t p = 0; p < table.polyCount; ++p)
                RemoveExtraLinks(table.extraLinks, table.heads[p],
                                 [backSide](const NavLink& link) { return link.side == backSide; });
        }
    }
    // The null heads and zero count make later passes over this slot skip it. The pools are not
    // touched here; prepareLinkTable chains them afresh when the slot is filled again.
    dtTileLinkTable& own = m_linkTables[slot];
    own.polyCount = 0;
    NavFree(own.heads);
    own.heads = nullptr;
    own.dynamicList = -1;
}

// Empties every slot's lists but keeps the heads arrays and pool memory, so the loaded tiles can
// take new links straight away.
void dtNavMesh::releaseDynamicLinks()
{
    if (m_linkTables == nullptr)
        return;
    for (int i = 0; i < m_maxTiles; ++i)
    {
        dtTileLinkTable& table = m_linkTables[i];
        PoolReset(table.extraLinks);
        PoolReset(table.dynamicLinks);
        table.dynamicList = -1;
        for (uint32_t p = 0; p < table.polyCount; ++p)
            table.heads[p] = -1;
    }
}

const NavOffMeshConnection* dtNavMesh::findOffMeshConnection(NavPolyRef ref, const NavPolygon** polyOut) const
{
    const dtMeshTile* tile = nullptr;
    const NavPolygon* poly = nullptr;
    if (NavFailed(resolveReference(ref, &tile, &poly)))
        return nullptr;
    if (poly->type() != kNavPolyTypeOffMesh)
        return nullptr;
    // Connections are numbered from offMeshBase: with a base of 40, polygon 43 is connection 3.
    // polyOut is written only once the index has proved to be in range.
    const int32_t index = int32_t(decodePoly(ref)) - tile->header->offMeshBase;
    if (index < 0 || index >= tile->header->offMeshConCount)
        return nullptr;
    if (polyOut)
        *polyOut = poly;
    return &tile->offMeshCons[index];
}

NavStatus dtNavMesh::setOffMeshLinkUserId(NavPolyRef ref, uint32_t userId)
{
    NavOffMeshConnection* con = const_cast<NavOffMeshConnection*>(findOffMeshConnection(ref));
    if (con == nullptr)
        return kNavFailure;
    con->userId = userId;
    return kNavSuccess;
}

NavStatus dtNavMesh::setOffMeshLinkActive(NavPolyRef ref, int active)
{
    const NavPolygon* poly = nullptr;
    if (findOffMeshConnection(ref, &poly) == nullptr)
        return kNavFailure;
    NavPolygon* writable = const_cast<NavPolygon*>(poly);
    // Activation is held in the flags that the search filter tests against its areaMask: area 5
    // gives 0x20, while 0 matches no mask and so shuts the connection out. Any value of active
    // other than 1 deactivates it.
    writable->flags = active == 1 ? (1u << writable->area()) : 0u;
    bumpChangeCounter();
    return kNavSuccess;
}

NavStatus dtNavMesh::setOffMeshLinkCostOverride(NavPolyRef ref, float cost)
{
    // Every negative cost is folded into -1, the value a new dynamic link starts with. NaN fails
    // the comparison and becomes -1 too, while 0 is kept as a real override.
    const float stored = cost >= 0.0f ? cost : -1.0f;
    if (dtDynamicOffMeshLink* link = const_cast<dtDynamicOffMeshLink*>(findDynamicOffMeshLink(ref)))
    {
        link->costOverride = stored;
        bumpChangeCounter();
        return kNavSuccess;
    }
    NavOffMeshConnection* con = const_cast<NavOffMeshConnection*>(findOffMeshConnection(ref));
    if (con == nullptr)
        return kNavFailure;
    con->costOverride = stored;
    bumpChangeCounter();
    return kNavSuccess;
}

NavStatus dtNavMesh::getOffMeshLinkUserId(NavPolyRef ref, uint32_t& userId) const
{
    if (const dtDynamicOffMeshLink* link = findDynamicOffMeshLink(ref))
    {
        userId = link->userId;
        return kNavSuccess;
    }
    const NavOffMeshConnection* con = findOffMeshConnection(ref);
    if (con == nullptr)
        return kNavFailure;
    userId = con->userId;
    return kNavSuccess;
}

// Returns 1 or 0, not a NavStatus, and each output may be null. On 0 nothing has been written.
int dtNavMesh::getOffMeshLinkData(NavPolyRef ref, uint32_t* userId, uint16_t* linkType, int* activated) const
{
    if (const dtDynamicOffMeshLink* link = findDynamicOffMeshLink(ref))
    {
        if (userId)
            *userId = link->userId;
        if (linkType)
            *linkType = link->linkType;
        // A dynamic link has no inactive state, so it reports 1 for as long as it resolves.
        if (activated)
            *activated = 1;
        return 1;
    }
    const NavPolygon* poly = nullptr;
    const NavOffMeshConnection* con = findOffMeshConnection(ref, &poly);
    if (con == nullptr)
        return 0;
    if (userId)
        *userId = con->userId;
    // An off-mesh polygon uses only verts[0] and verts[1] as end points; its link type is read
    // from slot 5.
    if (linkType)
        *linkType = poly->verts[5];
    if (activated)
        *activated = poly->flags != 0 ? 1 : 0;
    return 1;
}

int dtNavMesh::getOffMeshConnectionIndex(NavPolyRef ref) const
{
    const dtMeshTile* tile = nullptr;
    const NavPolygon* poly = nullptr;
    if (NavFailed(resolveReference(ref, &tile, &poly)) || poly->type() != kNavPolyTypeOffMesh)
        return -1;
    const int32_t index = int32_t(decodePoly(ref)) - tile->header->offMeshBase;
    if (index < 0 || index >= tile->header->offMeshConCount)
        return -1;
    return index;
}

// The reverse of getOffMeshConnectionIndex. Only the slot is checked, so the caller must pass a
// connection from 0 to below the tile's offMeshConCount.
NavPolyRef dtNavMesh::encodeLinkRef(int slot, int connection) const
{
    if (slot < 0 || slot >= m_maxTiles || m_tiles[slot].header == nullptr)
        return 0;
    const dtMeshTile& tile = m_tiles[slot];
    return encodeReference(tile.salt, uint32_t(slot), uint32_t(tile.header->offMeshBase + connection));
}

// Gives the end points in the direction of travel, where entry is the polygon the link is entered
// from: start is the end that touches entry.
NavStatus dtNavMesh::getOffMeshLinkEndPoints(NavPolyRef entry, NavPolyRef link, float* start, float* end) const
{
    uint32_t slot, record;
    if (decodeDynamicLinkRef(link, slot, record))
    {
        const dtTileLinkTable& table = m_linkTables[slot];
        const dtDynamicOffMeshLink& dynamic = table.dynamicLinks.records[record];
        for (int32_t i = dynamic.ownLinks; i != -1; i = NextOf(table.extraLinks.records[i]))
        {
            const NavLink& l = table.extraLinks.records[i];
            // The own links name the ground polygons at both ends, so the one naming entry tells
            // the side of arrival. An entry that neither names is a failure.
            if (l.ref != entry)
                continue;
            if (l.edge == 0)
            {
                // These are the points snapped to the polygons when the link was added, not the
                // ones the caller gave.
                navCopy(start, dynamic.snappedStart);
                navCopy(end, dynamic.snappedEnd);
                return kNavSuccess;
            }
            if (l.edge == 1)
            {
                navCopy(start, dynamic.snappedEnd);
                navCopy(end, dynamic.snappedStart);
                return kNavSuccess;
            }
            return kNavFailure;
        }
        return kNavFailure;
    }
    const dtMeshTile* tile = nullptr;
    const NavPolygon* poly = nullptr;
    if (NavFailed(resolveReference(link, &tile, &poly)) || poly->type() != kNavPolyTypeOffMesh)
        return kNavFailure;
    const NavLink* first = nullptr;
    for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
    {
        if (tile->links[i].edge == 0)
        {
            first = &tile->links[i];
            break;
        }
    }
    const float* v0 = &tile->verts[poly->verts[0] * 3];
    const float* v1 = &tile->verts[poly->verts[1] * 3];
    // The link with edge 0 leads to the polygon at verts[0]. Coming from there, or with no such
    // link, travel runs from v0 to v1; any other entry gets the reverse.
    if (first == nullptr || first->ref == entry)
    {
        navCopy(start, v0);
        navCopy(end, v1);
    }
    else
    {
        navCopy(start, v1);
        navCopy(end, v0);
    }
    return kNavSuccess;
}

// Tests just the step from a ground polygon to a dynamic link. Any other pair returns true without
// a look at the lists. For a one-way link, the polygon at its far end gives false unless the start
// is on that polygon too.
bool dtNavMesh::hasLinkToDynamicOffMeshLink(NavPolyRef poly, NavPolyRef link) const
{
    uint32_t slot, record;
    if (!decodeDynamicLinkRef(link, slot, record))
        return true;
    if (decodeDynamicLinkRef(poly, slot, record))
        return true;
    const dtMeshTile* tile = tileFromReference(poly);
    if (tile == nullptr)
        return false;
    for (const NavLink* l = firstExtraLink(tile, poly); l; l = nextExtraLink(tile, l))
        if (l->ref == link)
            return true;
    return false;
}

// Serves ground polygons and dynamic links alike: indexes below polyCount use heads, later ones
// the record's ownLinks. Only the polygon part of ref is read, so tile must be the tile ref
// belongs to.
const NavLink* dtNavMesh::firstExtraLink(const dtMeshTile* tile, NavPolyRef ref) const
{
    if (m_linkTables == nullptr || tile == nullptr)
        return nullptr;
    const dtTileLinkTable& table = m_linkTables[tile - m_tiles];
    const uint32_t ip = decodePoly(ref);
    int32_t head = -1;
    if (ip < table.polyCount)
        head = table.heads[ip];
    else if (ip - table.polyCount < uint32_t(table.dynamicLinks.capacity))
        head = table.dynamicLinks.records[ip - table.polyCount].ownLinks;
    if (head == -1)
        return nullptr;
    return &table.extraLinks.records[head];
}

// The stored index counts within one tile's pool, so tile must be the same one that firstExtraLink
// was given for this walk.
const NavLink* dtNavMesh::nextExtraLink(const dtMeshTile* tile, const NavLink* link) const
{
    if (m_linkTables == nullptr || tile == nullptr || link == nullptr)
        return nullptr;
    const dtTileLinkTable& table = m_linkTables[tile - m_tiles];
    const int32_t next = NextOf(*link);
    if (next == -1)
        return nullptr;
    return &table.extraLinks.records[next];
}
