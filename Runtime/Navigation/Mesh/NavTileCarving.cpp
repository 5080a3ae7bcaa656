/*
 * Cuts oriented boxes, grown by the agent's size, out of one tile and puts a rebuilt tile in its
 * place. Each box becomes a convex hull of planes, and the tile's ground polygons become a soup of
 * snapped vertices relative to the tile's centre. The hulls are applied in turn, each to the
 * result of the one before: a polygon is clipped to the hull, the ring around the clipped part is
 * triangulated, and the triangles are merged into convex pieces. Neighbours are then linked, a new
 * data block is written from the soup and the old tile, and the tiles are swapped. The mesh is not
 * modified before that swap.
 */
#include "Runtime/Navigation/Mesh/NavTileCarving.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavMeshAlloc.h"

namespace
{
// The pass's temporary arrays come from the library's hooks like everything else it allocates.
template <class T>
struct ScratchAllocator
{
    using value_type = T;
    ScratchAllocator() = default;
    template <class U>
    ScratchAllocator(const ScratchAllocator<U>&)
    {
    }
    T* allocate(size_t n)
    {
        void* p = NavAlloc(n * sizeof(T));
        // std::vector expects allocate to throw on failure; it would use a returned null as
        // storage.
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { NavFree(p); }
    template <class U>
    bool operator==(const ScratchAllocator<U>&) const
    {
        // The allocator has no state, so a buffer taken through one copy can be freed through
        // another, and swapping two Scratch vectors just exchanges their buffers.
        return true;
    }
    template <class U>
    bool operator!=(const ScratchAllocator<U>&) const
    {
        return false;
    }
};
template <class T>
using Scratch = std::vector<T, ScratchAllocator<T>>;

// A world axis counts as one of the box's when their directions are within 10 degrees.
constexpr float kAlignedAxisCosine = 0.9848077f;
// Compared with a squared length: a box axis shorter than 0.0001 gives no hull.
constexpr float kZeroAxisSquared = 1e-8f;
constexpr float kDegenerateRatio = 1e-8f;
// Clipping a hexagon by twelve planes adds at most one vertex per plane.
constexpr int kMaxClipVerts = kNavMaxPolyVerts + kNavMaxCarvePlanes + 2;
// Triangles of one subtraction: one per inner edge and at most one per outer edge.
constexpr int kMaxRingTriangles = kMaxClipVerts + kNavMaxPolyVerts;

// The y component of u x w, positive when the turn from u to w goes from +z towards +x. The
// polygons here wind that way: (0,0), (0,1), (1,1) in x-z gives 1 * 1 - 0 * 1 = 1.
float CrossXZ(const Vector3f& u, const Vector3f& w)
{
    return u.z * w.x - u.x * w.z;
}

Vector3f Snapped(const Vector3f& v)
{
    return Vector3f(SnapToCarveGrid(v.x), SnapToCarveGrid(v.y), SnapToCarveGrid(v.z));
}

// Fewer than three vertices, the wrong winding or next to no area for the polygon's size.
bool IsDegenerate(const Vector3f* v, int count)
{
    if (count < 3)
        return true;
    const Vector3f& q = v[0];
    // The fan from v[0] sums to twice the signed area, and longest is a squared distance from
    // v[0]. For a triangle whose longest side starts there, the test refuses a height of 0.0001 or
    // less: length 10 and height 0.00005 give 0.0005 squared, 2.5e-7, which is under 1e-8 * 100 =
    // 1e-6.
    float area = 0.0f;
    for (int i = 2; i < count; ++i)
        area += CrossXZ(v[i - 1] - q, v[i] - q);
    float longest = 0.0f;
    for (int i = 1; i < count; ++i)
        longest = std::max(longest, SqrMagnitude(v[i] - q));
    return area <= 0.0f || area * area <= kDegenerateRatio * longest;
}

struct Piece
{
    Vector3f v[kNavMaxPolyVerts];
    int count = 0;
};

// The part of the polygon inside every plane; 0 vertices when nothing is.
int ClipToHull(const Vector3f* polygon, int count, const NavCarvePlane* planes, int planeCount, Vector3f* out)
{
    // The polygon is clipped by one plane after another. Passes alternate between the two buffers,
    // so none writes over the vertices it reads, and the last one writes straight to out, which
    // needs room for kMaxClipVerts.
    Vector3f buffers[2][kMaxClipVerts];
    const Vector3f* in = polygon;
    int n = count;
    for (int p = 0; p < planeCount; ++p)
    {
        Vector3f* target = p + 1 == planeCount ? out : buffers[p & 1];
        const NavCarvePlane& plane = planes[p];
        int m = 0;
        for (int i = 0; i < n; ++i)
        {
            const Vector3f& a = in[i];
            const Vector3f& b = in[(i + 1) % n];
            const float da = Dot(plane.normal, a) + plane.d;
            const float db = Dot(plane.normal, b) + plane.d;
            // The inside is where the plane's value is 0 or less. A vertex exactly on the plane is
            // kept here, and the strict signs below keep it from being added again as a crossing.
            // A polygon that merely touches the hull thus yields one or two vertices instead of
            // none.
            if (da <= 0.0f && m < kMaxClipVerts)
                target[m++] = a;
            if (((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) && m < kMaxClipVerts)
                target[m++] = a + (b - a) * (da / (da - db));
        }
        if (m == 0)
            return 0;
        in = target;
        n = m;
    }
    // True only without planes, when the input is returned as it came; otherwise the last pass has
    // already filled out.
    if (in != out)
        std::copy(in, in + n, out);
    return n;
}

struct Triangle
{
    Vector3f v[3];
};

class RingTriangles
{
public:
    Triangle triangles[kMaxRingTriangles];
    int count = 0;

    // The corners taken from the inner polygon are snapped; a triangle degenerate before or after
    // is refused.
    bool Add(const Vector3f& a, bool aInner, const Vector3f& b, bool bInner, const Vector3f& c, bool cInner)
    {
        Triangle t{{a, b, c}};
        if (IsDegenerate(t.v, 3))
            return false;
        // The outer corners need no snapping: they come from the soup, whose vertices were snapped
        // on loading or when an earlier hull's triangle was added. The second test is needed
        // because snapping can flatten a thin triangle or turn it over.
        const bool inner[3] = {aInner, bInner, cInner};
        for (int k = 0; k < 3; ++k)
            if (inner[k])
                t.v[k] = Snapped(t.v[k]);
        if (IsDegenerate(t.v, 3) || count == kMaxRingTriangles)
            return false;
        triangles[count++] = t;
        return true;
    }
};

// Triangles covering the outer polygon minus the inner one (its part inside a hull).
void TriangulateRing(const Vector3f* outer, int no, const Vector3f* inner, int ni, RingTriangles& ring)
{
    // The hull meets the polygon in a single point, so the whole polygon is fanned around it. When
    // the point is a corner, the two edges that meet there give no area and Add refuses them: a
    // quad keeps two triangles of four.
    if (ni == 1)
    {
        for (int k = 0; k < no; ++k)
            ring.Add(outer[k], false, outer[(k + 1) % no], false, inner[0], true);
        return;
    }
    // s[i]: the outer vertex the inner edge ending at vertex i chose; t[i]: the one the edge starting
    // there chose.
    int s[kMaxClipVerts], t[kMaxClipVerts];
    std::fill(s, s + ni, -1);
    std::fill(t, t + ni, -1);
    for (int i = 0; i < ni; ++i)
    {
        const int previous = (i + ni - 1) % ni;
        const Vector3f& a = inner[i];
        const Vector3f& b = inner[previous];
        int best = -1;
        float bestValue = 0.0f;
        // The value is positive for an outer vertex beyond the inner edge and grows with its
        // distance from it, so the farthest one wins and the lowest index wins a tie. For an inner
        // edge from (0,0) to (0,1) in x-z, with the inside towards +x, the outer vertex (-2,0)
        // gives 2 and (3,0) gives -3. best stays -1 when the edge lies on the outer boundary,
        // where there is nothing to cover.
        for (int k = 0; k < no; ++k)
        {
            const float value = CrossXZ(b - a, outer[k] - a);
            if (value > bestValue)
            {
                bestValue = value;
                best = k;
            }
        }
        s[i] = best;
        t[previous] = best;
        if (best >= 0)
            ring.Add(a, true, b, true, outer[best], false);
    }
    // used[k] marks the outer edge from k to k + 1 as covered. An outer edge therefore gives at
    // most one triangle, which kMaxRingTriangles relies on.
    bool used[kNavMaxPolyVerts] = {};
    for (int i = 0; i < ni; ++i)
    {
        // The triangles on the two inner edges that meet at vertex i leave a gap between their
        // outer vertices s[i] and t[i]. The outer edges from s[i] forward to t[i] are fanned to
        // inner[i], up to the first refused triangle.
        if (s[i] >= 0)
        {
            int k = s[i];
            for (int step = 0; step < no && k != t[i]; ++step, k = (k + 1) % no)
            {
                if (used[k])
                    continue;
                if (!ring.Add(outer[k], false, outer[(k + 1) % no], false, inner[i], true))
                    break;
                used[k] = true;
            }
        }
        // The same gap from its other end, walking backwards. It covers what the forward walk left
        // when it stopped early, or the whole stretch when s[i] is -1. With the opposite end
        // missing, the walk ends at a refused triangle or after a full turn.
        if (t[i] >= 0)
        {
            int k = t[i];
            for (int step = 0; step < no && k != s[i]; ++step, k = (k + no - 1) % no)
            {
                const int edge = (k + no - 1) % no;
                if (used[edge])
                    continue;
                if (!ring.Add(outer[edge], false, outer[k], false, inner[i], true))
                    break;
                used[edge] = true;
            }
        }
    }
}

// A joined along A's edge i -> i+1, which is B's edge j -> j-1, when the result is small enough
// and strictly convex.
bool TryMerge(const Piece& a, const Piece& b, Piece& merged)
{
    if (a.count < 3 || b.count < 3 || a.count + b.count - 2 > kNavMaxPolyVerts)
        return false;
    for (int i = 0; i < a.count; ++i)
    {
        const Vector3f& a0 = a.v[i];
        const Vector3f& a1 = a.v[(i + 1) % a.count];
        for (int j = 0; j < b.count; ++j)
        {
            // Both polygons wind the same way, so a shared edge runs in opposite directions in the
            // two.
            if (!(b.v[j] == a0 && b.v[(j + b.count - 1) % b.count] == a1))
                continue;
            // A gives its vertices from i+1 round to i-1 and B its own from j on, without the one
            // before j, so neither end of the shared edge is doubled. PQR and PRS share RP: A
            // gives P, Q and B gives R, S, which makes PQRS.
            Piece m;
            for (int k = 0; k + 1 < a.count; ++k)
                m.v[m.count++] = a.v[(i + 1 + k) % a.count];
            for (int k = 0; k + 1 < b.count; ++k)
                m.v[m.count++] = b.v[(j + k) % b.count];
            bool convex = true;
            for (int k = 0; k < m.count && convex; ++k)
            {
                const Vector3f& p = m.v[k];
                // Three corners in a straight line give 0 and fail too. After a failure the search
                // goes on with the next shared edge.
                convex = CrossXZ(m.v[(k + 1) % m.count] - p, m.v[(k + 2) % m.count] - p) > 0.0f;
            }
            if (!convex)
                continue;
            merged = m;
            return true;
        }
    }
    return false;
}

// Triangles joined greedily: each piece in turn takes the later pieces it can, the last first.
int MergePieces(const RingTriangles& ring, Piece* pieces)
{
    int count = 0;
    for (int i = 0; i < ring.count; ++i)
    {
        Piece& p = pieces[count++];
        p.count = 3;
        std::copy(ring.triangles[i].v, ring.triangles[i].v + 3, p.v);
    }
    // Closing the gap at b moves only pieces that this a has already tried, so stepping b down
    // skips none. A piece refused once is not tried again after a has grown.
    for (int a = 0; a < count; ++a)
        for (int b = count - 1; b > a; --b)
        {
            Piece merged;
            if (!TryMerge(pieces[a], pieces[b], merged))
                continue;
            pieces[a] = merged;
            std::copy(pieces + b + 1, pieces + count, pieces + b);
            --count;
        }
    return count;
}

// A polygon while the tile is being cut. verts index Soup::verts; neis hold a neighbour's position
// in Soup::polys plus 1, with 0 for none. source is the index in the old tile's polys, from which
// area and detail are taken, and a piece cut again by a later hull keeps it. isNew marks such
// pieces.
struct SoupPolygon
{
    uint16_t neis[kNavMaxPolyVerts];
    uint16_t verts[kNavMaxPolyVerts];
    int32_t count;
    int32_t isNew;
    int32_t source;
};

struct Soup
{
    Scratch<Vector3f> verts;
    Scratch<SoupPolygon> polys;

    // Pieces must share indices for equal corners, since LinkNeighbours matches edges by index and
    // not by position. The search is linear and returns the first equal vertex.
    uint16_t AddVertex(const Vector3f& v)
    {
        for (size_t i = 0; i < verts.size(); ++i)
            if (verts[i] == v)
                return uint16_t(i);
        verts.push_back(v);
        return uint16_t(verts.size() - 1);
    }
    int Corners(const SoupPolygon& p, Vector3f* out) const
    {
        for (int i = 0; i < p.count; ++i)
            out[i] = verts[p.verts[i]];
        return p.count;
    }
};

struct Edge
{
    uint16_t low, high;
    int32_t poly;
    int32_t edge;
};

void LinkNeighbours(Soup& soup)
{
    Scratch<Edge> edges;
    for (size_t p = 0; p < soup.polys.size(); ++p)
    {
        SoupPolygon& poly = soup.polys[p];
        for (int j = 0; j < poly.count; ++j)
        {
            poly.neis[j] = 0;
            // The lower index goes first so that the two directions of an edge get the same key: 7
            // to 3 and 3 to 7 both become (3, 7). Sorting then puts them side by side.
            const uint16_t a = poly.verts[j], b = poly.verts[(j + 1) % poly.count];
            edges.push_back({std::min(a, b), std::max(a, b), int32_t(p), j});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) {
        return x.low != y.low ? x.low < y.low : x.high < y.high;
    });
    for (size_t i = 0; i + 1 < edges.size(); ++i)
    {
        const Edge& x = edges[i];
        const Edge& y = edges[i + 1];
        if (x.low != y.low || x.high != y.high || x.poly == y.poly)
            continue;
        // Stored plus 1 because 0 means no neighbour: polygons 0 and 3 get 4 and 1.
        soup.polys[size_t(x.poly)].neis[x.edge] = uint16_t(y.poly + 1);
        soup.polys[size_t(y.poly)].neis[y.edge] = uint16_t(x.poly + 1);
    }
}

// An edge with nothing beside it inside the tile that lies along a side of the tile's bounds
// becomes a portal to that side.
uint16_t SideCode(const Vector3f& a, const Vector3f& b, const NavTileHeader& h)
{
    // Both ends must be near the side, with a grid step of tolerance because snapping moves
    // vertices off it. The ends have to be in the header's coordinates, so the caller adds the
    // centre back. In a corner the first matching side wins.
    auto on = [](float u, float v, float side) {
        return std::fabs(u - side) <= kNavCarveGrid && std::fabs(v - side) <= kNavCarveGrid;
    };
    if (on(a.x, b.x, h.bmax[0]))
        return kNavExternalEdge | 0;
    if (on(a.z, b.z, h.bmax[2]))
        return kNavExternalEdge | 2;
    if (on(a.x, b.x, h.bmin[0]))
        return kNavExternalEdge | 4;
    if (on(a.z, b.z, h.bmin[2]))
        return kNavExternalEdge | 6;
    return 0;
}

size_t Align4(size_t n)
{
    // Rounds up to a multiple of four: 13 becomes 16, and 16 stays.
    return (n + 3) & ~size_t(3);
}

// The detail of one rebuilt polygon: how many vertices and triangles, and where its copy reads.
struct DetailPlan
{
    uint32_t vertCount = 0;
    uint32_t triCount = 0;
    bool fan = false;
    bool corners = false; // the source's triangles name its corners: they are copied as vertices
    const NavDetailMesh* source = nullptr;
};

DetailPlan PlanDetail(const dtMeshTile& tile, const SoupPolygon& p, bool heightMesh)
{
    DetailPlan plan;
    // Unless the tile has kNavTileNoDetail, a new piece gets a plain fan over its own corners and
    // no detail vertices. The count cannot go below 1, as polygons with fewer than three corners
    // are removed before the block is built.
    if (!heightMesh && p.isNew)
    {
        plan.fan = true;
        plan.triCount = uint32_t(p.count - 2);
        return plan;
    }
    // The plan stays empty, and the polygon gets a detail mesh with no vertices or triangles.
    if (tile.detailMeshes == nullptr || p.source >= tile.header->detailMeshCount)
        return plan;
    plan.source = &tile.detailMeshes[p.source];
    plan.vertCount = plan.source->vertCount;
    plan.triCount = plan.source->triCount;
    if (heightMesh)
    {
        // A triangle index below the source's corner count names a corner, which the rebuilt
        // polygon may no longer have. If one is named, all the source's corners are stored as
        // detail vertices ahead of its own: a quad with 3 detail vertices plans 7.
        const uint16_t sourceCount = tile.polys[p.source].vertCount;
        for (uint32_t t = 0; t < plan.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tile.detailTris[plan.source->triBase + t].verts[k] < sourceCount)
                    plan.corners = true;
        if (plan.corners)
            plan.vertCount += sourceCount;
    }
    return plan;
}

uint8_t* BuildTileBlock(const dtMeshTile& tile, const Soup& soup, const Vector3f& centre, int& blockSize)
{
    const NavTileHeader& old = *tile.header;
    const bool heightMesh = (old.flags & kNavTileNoDetail) != 0;
    const int n = int(soup.polys.size());
    const int m = int(soup.verts.size());
    const int e = old.offMeshConCount;

    // The plans are made first because their sums size the block. The copy at the end must write
    // exactly the counts planned here, or the polygons' ranges would overlap.
    Scratch<DetailPlan> plans;
    plans.reserve(size_t(n));
    int edgeCount = 0;
    uint32_t detailVerts = 0, detailTris = 0;
    for (const SoupPolygon& p : soup.polys)
    {
        edgeCount += p.count;
        plans.push_back(PlanDetail(tile, p, heightMesh));
        detailVerts += plans.back().vertCount;
        detailTris += plans.back().triCount;
    }

    NavTileHeader header = old;
    header.polyCount = n + e;
    header.vertCount = m + 2 * e;
    // One link for each ground edge and four for each off-mesh connection: 10 edges and 2
    // connections reserve 18.
    header.linkCapacity = edgeCount + 4 * e;
    header.detailMeshCount = n;
    header.detailVertCount = int32_t(detailVerts);
    header.detailTriCount = int32_t(detailTris);
    header.treeNodeCount = 0;
    header.offMeshConCount = e;
    header.offMeshBase = n;

    // The sections follow one another in this order. The offsets are not stored in the block, so a
    // reader has to derive the same ones from the header's counts.
    const size_t vertsAt = sizeof(NavTileHeader);
    const size_t polysAt = vertsAt + size_t(header.vertCount) * 12;
    const size_t linksAt = polysAt + size_t(header.polyCount) * sizeof(NavPolygon);
    const size_t detailMeshesAt = linksAt + size_t(header.linkCapacity) * sizeof(NavLink);
    const size_t detailVertsAt = detailMeshesAt + size_t(n) * sizeof(NavDetailMesh);
    const size_t detailTrisAt = detailVertsAt + size_t(detailVerts) * 12;
    const size_t offMeshAt = detailTrisAt + size_t(detailTris) * sizeof(NavDetailTriangle);
    const size_t size = Align4(offMeshAt + size_t(e) * sizeof(NavOffMeshConnection));
    uint8_t* block = static_cast<uint8_t*>(NavAlloc(size));
    if (block == nullptr)
        return nullptr;
    // The links section, the unused vertex and neighbour slots and the final padding are not
    // written later and stay zero.
    std::memset(block, 0, size);
    std::memcpy(block, &header, sizeof(header));

    float* verts = reinterpret_cast<float*>(block + vertsAt);
    for (int i = 0; i < m; ++i)
    {
        const Vector3f w = soup.verts[size_t(i)] + centre;
        verts[i * 3 + 0] = w.x;
        verts[i * 3 + 1] = w.y;
        verts[i * 3 + 2] = w.z;
    }

    NavPolygon* polys = reinterpret_cast<NavPolygon*>(block + polysAt);
    for (int i = 0; i < n; ++i)
    {
        const SoupPolygon& s = soup.polys[size_t(i)];
        const uint8_t area = tile.polys[s.source].area();
        NavPolygon& p = polys[i];
        p.firstLink = kNavNullLink;
        p.vertCount = uint8_t(s.count);
        // The flags are made anew from the area, one bit each, and not copied from the old
        // polygon: area 3 gives 8. An area of 32 or more has no bit in the 32 and gets 0.
        p.flags = area < 32 ? 1u << area : 0u;
        p.areaAndType = area;
        for (int j = 0; j < s.count; ++j)
        {
            p.verts[j] = s.verts[j];
            p.neis[j] = s.neis[j];
            if (p.neis[j] == 0)
                p.neis[j] = SideCode(soup.verts[s.verts[j]] + centre, soup.verts[s.verts[(j + 1) % s.count]] + centre,
                                     header);
        }
    }

    NavOffMeshConnection* connections = reinterpret_cast<NavOffMeshConnection*>(block + offMeshAt);
    for (int i = 0; i < e; ++i)
    {
        // Each connection keeps its polygon, placed after the ground ones, and its two end points,
        // placed after the soup's vertices: with m = 100, connection 1 uses vertices 102 and 103.
        // The points are copied unsnapped, and before p.verts is overwritten, since the old
        // indices are needed to find them.
        NavOffMeshConnection c = tile.offMeshCons[i];
        NavPolygon p = tile.polys[c.poly];
        for (int k = 0; k < 2; ++k)
            std::memcpy(&verts[(m + 2 * i + k) * 3], &tile.verts[p.verts[k] * 3], 12);
        p.firstLink = kNavNullLink;
        p.verts[0] = uint16_t(m + 2 * i);
        p.verts[1] = uint16_t(m + 2 * i + 1);
        polys[n + i] = p;
        c.poly = uint16_t(n + i);
        connections[i] = c;
    }

    NavDetailMesh* details = reinterpret_cast<NavDetailMesh*>(block + detailMeshesAt);
    float* dverts = reinterpret_cast<float*>(block + detailVertsAt);
    NavDetailTriangle* dtris = reinterpret_cast<NavDetailTriangle*>(block + detailTrisAt);
    uint32_t vertBase = 0, triBase = 0;
    for (int i = 0; i < n; ++i)
    {
        const SoupPolygon& s = soup.polys[size_t(i)];
        const DetailPlan& plan = plans[size_t(i)];
        NavDetailMesh& d = details[i];
        d.vertBase = vertBase;
        d.triBase = triBase;
        d.vertCount = uint16_t(plan.vertCount);
        d.triCount = uint16_t(plan.triCount);
        if (plan.fan)
        {
            // Bits mark triangle edges on the polygon's boundary: every middle edge, the first edge
            // of the first triangle and the closing edge of the last.
            for (uint32_t j = 0; j < plan.triCount; ++j)
            {
                // A pentagon gives (0,1,2), (0,2,3) and (0,3,4), with 5, 4 and 20 in unused.
                NavDetailTriangle& t = dtris[triBase + j];
                t.verts[0] = 0;
                t.verts[1] = uint16_t(j + 1);
                t.verts[2] = uint16_t(j + 2);
                t.unused = uint16_t(4 | (j == 0 ? 1 : 0) | (j + 1 == plan.triCount ? 16 : 0));
            }
        }
        else if (plan.source != nullptr)
        {
            const NavDetailMesh& src = *plan.source;
            const uint16_t sourceCount = tile.polys[s.source].vertCount;
            const uint32_t prefix = plan.corners ? sourceCount : 0;
            if (plan.corners)
                for (uint32_t k = 0; k < sourceCount; ++k)
                    std::memcpy(&dverts[(vertBase + k) * 3], &tile.verts[tile.polys[s.source].verts[k] * 3], 12);
            std::memcpy(&dverts[(vertBase + prefix) * 3], &tile.detailVerts[src.vertBase * 3], size_t(src.vertCount) * 12);
            for (uint32_t j = 0; j < src.triCount; ++j)
            {
                NavDetailTriangle t = tile.detailTris[src.triBase + j];
                // Without the flag, the polygon is an untouched one with the same corners, so its
                // triangles are copied as they are.
                if (heightMesh)
                {
                    // The polygon's corners changed; detail vertices keep their places after them.
                    for (int k = 0; k < 3; ++k)
                        t.verts[k] = t.verts[k] < sourceCount ? uint16_t(s.count + t.verts[k])
                                                              : uint16_t(s.count + prefix + (t.verts[k] - sourceCount));
                    // The old bits described the source's outline, not the rebuilt one.
                    t.unused = 0;
                }
                dtris[triBase + j] = t;
            }
        }
        vertBase += plan.vertCount;
        triBase += plan.triCount;
    }
    blockSize = int(size);
    return block;
}
} // namespace

float SnapToCarveGrid(float v)
{
    // Halves go up, not away from zero: 0.125 becomes step 13 and -0.125 step -12. Values that
    // round to the same step give the same float, so corners can be matched with ==.
    return std::floor(v * 100.0f + 0.5f) * kNavCarveGrid;
}

// Has to run before BuildCarveHull, which reads the bounds for its world-axis planes. The bits of
// i pick the corner's signs: 5 is +x, -y, +z.
void ComputeCarveBoxBounds(NavCarveBox& box)
{
    const Vector3f e = box.extents;
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f corner((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
        const Vector3f w = box.localToWorld.MultiplyPoint3(corner);
        box.boundsMin = i == 0 ? w : Min(box.boundsMin, w);
        box.boundsMax = i == 0 ? w : Max(box.boundsMax, w);
    }
}

int BuildCarveHull(const NavCarveBox& box, float agentRadius, float agentHeight, const Vector3f& origin,
                   NavCarvePlane planes[kNavMaxCarvePlanes])
{
    const float r = agentRadius, h = agentHeight;
    const Vector3f axes[3] = {box.localToWorld.GetAxisX(), box.localToWorld.GetAxisY(), box.localToWorld.GetAxisZ()};
    for (const Vector3f& a : axes)
        if (SqrMagnitude(a) < kZeroAxisSquared)
            return 0;
    const Vector3f position = box.localToWorld.GetPosition();
    int count = 0;
    // Through the point, moved out by how far the agent's box reaches along the normal (its
    // height only below the box: the agent stands under it with its feet lowest).
    auto add = [&](const Vector3f& normal, const Vector3f& point) {
        // The agent's box spans r to each side in x and z, and h in height. With r = 0.5 and h =
        // 2, a side facing +x moves out by 0.5, the underside by 2 and the top by 0. Subtracting
        // the origin puts the planes in the soup's coordinates.
        const float reach = r * std::fabs(normal.x) + r * std::fabs(normal.z) + (normal.y < 0.0f ? -h * normal.y : 0.0f);
        planes[count++] = {normal, -Dot(normal, point - origin) - reach};
    };
    Vector3f normals[3];
    for (int k = 0; k < 3; ++k)
    {
        normals[k] = axes[k] / Magnitude(axes[k]);
        // The offset uses the axis at its full length, so the matrix's scale counts, while the
        // normal has length 1 so that reach is a true distance.
        const Vector3f offset = axes[k] * box.extents[k];
        add(-normals[k], position - offset);
        add(normals[k], position + offset);
    }
    // Moved-out faces of a turned box meet far beyond its corners; planes on the grown world
    // bounds cut those tips off. An axis the box already faces is skipped. A box turned 45 degrees
    // about y gets pairs for x and z, 10 planes in all, and 12 is the most there can be.
    for (int w = 0; w < 3; ++w)
    {
        bool aligned = false;
        for (const Vector3f& n : normals)
            aligned = aligned || std::fabs(n[w]) > kAlignedAxisCosine;
        if (aligned)
            continue;
        const float grow = w == 1 ? 0.0f : r;
        const float growDown = w == 1 ? h : r;
        Vector3f axis(0, 0, 0);
        axis[w] = 1.0f;
        planes[count++] = {-axis, (box.boundsMin[w] - growDown) - origin[w]};
        planes[count++] = {axis, -(box.boundsMax[w] + grow) + origin[w]};
    }
    return count;
}

bool CarveNavMeshTile(dtNavMesh& mesh, int slot, const NavCarveBox* boxes, int count)
{
    if (slot < 0 || slot >= mesh.tileCapacity())
        return false;
    const dtMeshTile& tile = *mesh.tileAtSlot(slot);
    if (tile.header == nullptr)
        return false;
    const NavTileHeader& header = *tile.header;
    // Working relative to the centre keeps the coordinates small, and with them the float rounding
    // in the plane tests.
    const Vector3f centre((header.bmin[0] + header.bmax[0]) * 0.5f, (header.bmin[1] + header.bmax[1]) * 0.5f,
                          (header.bmin[2] + header.bmax[2]) * 0.5f);

    Scratch<NavCarvePlane> hulls;
    Scratch<int> hullSizes;
    for (int i = 0; i < count; ++i)
    {
        NavCarvePlane planes[kNavMaxCarvePlanes];
        // The header's searchExtent is passed as the agent's height. A box with a vanishing axis
        // returns 0 and is left out.
        const int n = BuildCarveHull(boxes[i], header.walkableRadius, header.searchExtent, centre, planes);
        if (n == 0)
            continue;
        hulls.insert(hulls.end(), planes, planes + n);
        hullSizes.push_back(n);
    }
    if (hullSizes.empty())
        return false;

    Soup soup;
    soup.verts.reserve(size_t(header.vertCount) * 2);
    // One push for each tile vertex, in order and without AddVertex, so that the indices copied
    // from the polygons below still hold even where snapping made two vertices equal.
    for (int32_t i = 0; i < header.vertCount; ++i)
        soup.verts.push_back(Snapped(Vector3f(tile.verts[i * 3], tile.verts[i * 3 + 1], tile.verts[i * 3 + 2]) - centre));
    for (int32_t i = 0; i < header.polyCount; ++i)
    {
        const NavPolygon& p = tile.polys[i];
        // Off-mesh polygons are not cut; BuildTileBlock takes them from the old tile.
        if (p.type() >= kNavPolyTypeOffMesh)
            continue;
        SoupPolygon s = {};
        s.count = p.vertCount;
        s.source = i;
        std::copy(p.verts, p.verts + p.vertCount, s.verts);
        soup.polys.push_back(s);
    }

    bool cut = false;
    size_t planeAt = 0;
    Scratch<SoupPolygon> next;
    for (int hullSize : hullSizes)
    {
        const NavCarvePlane* planes = &hulls[planeAt];
        planeAt += size_t(hullSize);
        next.clear();
        // Results go to separate lists because soup.polys is being read; AddVertex changes only
        // soup.verts, so polygon stays valid. Untouched polygons come first and the new pieces
        // after them.
        Scratch<SoupPolygon> added;
        for (const SoupPolygon& polygon : soup.polys)
        {
            Vector3f outer[kNavMaxPolyVerts];
            const int no = soup.Corners(polygon, outer);
            Vector3f inner[kMaxClipVerts];
            const int ni = ClipToHull(outer, no, planes, hullSize, inner);
            if (ni == 0)
            {
                next.push_back(polygon);
                continue;
            }
            // Set even when no piece follows: a convex polygon wholly inside the hull leaves no
            // ring and simply disappears.
            cut = true;
            RingTriangles ring;
            TriangulateRing(outer, no, inner, ni, ring);
            Piece pieces[kMaxRingTriangles];
            const int pieceCount = MergePieces(ring, pieces);
            for (int i = 0; i < pieceCount; ++i)
            {
                const Piece& piece = pieces[i];
                if (IsDegenerate(piece.v, piece.count))
                    continue;
                SoupPolygon s = {};
                s.count = piece.count;
                s.isNew = 1;
                s.source = polygon.source;
                for (int k = 0; k < piece.count; ++k)
                    s.verts[k] = soup.AddVertex(piece.v[k]);
                added.push_back(s);
            }
        }
        next.insert(next.end(), added.begin(), added.end());
        soup.polys.swap(next);
    }
    if (!cut)
        return false;

    // Snapping may have flattened an untouched polygon too.
    soup.polys.erase(std::remove_if(soup.polys.begin(), soup.polys.end(),
                                    [&soup](const SoupPolygon& p) {
                                        Vector3f corners[kNavMaxPolyVerts];
                                        return IsDegenerate(corners, soup.Corners(p, corners));
                                    }),
                     soup.polys.end());
    // Linking has to follow the removal above, since neighbours are stored as positions in
    // soup.polys.
    LinkNeighbours(soup);

    int blockSize = 0;
    // Built while the old tile is still in place, because areas, detail and off-mesh connections
    // are read from it.
    uint8_t* block = BuildTileBlock(tile, soup, centre, blockSize);
    if (block == nullptr)
        return false;
    // Taken before the removal and handed to addTile with the new block. On success the block is
    // left to the mesh; on failure it is freed here.
    const NavPolyRef reference = mesh.tileReference(&tile);
    mesh.removeTile(reference, nullptr, nullptr);
    if (NavFailed(mesh.addTile(block, blockSize, kNavTileFreeData, reference, nullptr)))
    {
        NavFree(block);
        return false;
    }
    return true;
}
