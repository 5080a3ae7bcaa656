/*
 * Casts batches of segments and single rays against the physics shapes and works out the texture
 * coordinate at a hit. A batch runs one overlap query for the box around the whole batch, copies
 * the found shapes' bounds and sorts them into a CandidateGrid. For each segment the grid names
 * the nearby shapes, box tests thin them out, and the closest accepted cast becomes at most one
 * result, which carries the segment's index. Single rays go through the physics manager instead.
 * InstallPhysicsRaycast has to run before the object can be reached through the IRaycast
 * interface.
 */
#include "Runtime/Physics/PhysicsRaycast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Physics/KitVectors.h"

using namespace PhysicsKit;

namespace
{
// Gives flat boxes some thickness: a segment along one axis, or a level quad, would otherwise have
// a box with zero extent.
const float kBoundsPadding = 0.00001f;
const float kShortestSegment = 0.000001f;
const uint32_t kImpactAndNormal = 6;

PhysicsRaycast* gRaycast = nullptr;

// A body is a component like the collider: the actor's user data is the Rigidbody object.
int BodyInstanceID(Collider& collider)
{
    // Without a shape, or when its actor has no user data, the collider's own ID is used for the
    // body's.
    Shape* shape = collider.GetShape();
    void* body = shape != nullptr ? shape->getActor().userData : nullptr;
    return body != nullptr ? static_cast<Object*>(body)->GetInstanceID() : collider.GetInstanceID();
}

template <class T>
T* TempArray(int count)
{
    // Raw memory: no constructors run, so elements must be written or placed with new before they
    // are read, and the caller frees it with VARAV_FREE.
    return static_cast<T*>(VARAV_MALLOC_ALIGNED(kMemTempAlloc, sizeof(T) * size_t(count), alignof(T) > 16 ? alignof(T) : 16));
}

// The candidates' boxes in cells, so that a segment is tested against the boxes near it instead of
// all of them. It only narrows: the segment's own tests still decide, in candidate order, on the
// boxes its (slightly grown) box reaches; anything odd goes back to every candidate.
class CandidateGrid
{
public:
    // Built like a counting sort: count the boxes per cell, turn the counts into offsets, then
    // fill m_Items. An early return leaves m_Built false, and Near then hands out every candidate.
    CandidateGrid(const AABB* boxes, int count) : m_Count(count)
    {
        if (count < kFewCandidates)
            return;
        Vector3f min = boxes[0].GetMin(), max = boxes[0].GetMax();
        for (int c = 0; c < count; ++c)
        {
            const Vector3f lo = boxes[c].GetMin(), hi = boxes[c].GetMax();
            if (!IsFinite(lo) || !IsFinite(hi))
                return;
            min = Min(min, lo);
            max = Max(max, hi);
        }
        // Cells about as many as the boxes, of one size along the axes the boxes spread over.
        const Vector3f size = max - min;
        const float longest = std::max(size.x, std::max(size.y, size.z));
        if (!(longest > 0) || !std::isfinite(longest))
            return;
        // 100 boxes spread over 50 x 20 x 0 give cells of 50 / 10 = 5, so 10 x 4 x 1 of them. An
        // axis without spread keeps one cell and a scale of 0, which puts every box in cell 0
        // there.
        const float cell = longest / std::ceil(std::sqrt(float(count)));
        int cells = 1;
        for (int a = 0; a < 3; ++a)
        {
            m_Cells[a] = std::clamp(int(std::ceil(size[a] / cell)), 1, kMaxCellsPerAxis);
            m_Min[a] = min[a];
            m_Scale[a] = size[a] > 0 ? float(m_Cells[a]) / size[a] : 0.0f;
            cells *= m_Cells[a];
        }
        // Counts go one place up, so the running sum leaves cell i's items between m_Start[i] and
        // m_Start[i + 1]: counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5.
        m_Start.assign(size_t(cells) + 1, 0);
        std::vector<int> first(size_t(count) * 3), last(size_t(count) * 3);
        for (int c = 0; c < count; ++c)
        {
            CellRange(boxes[c].GetMin(), boxes[c].GetMax(), &first[size_t(c) * 3], &last[size_t(c) * 3]);
            // A box over more than 64 cells is kept in one list for every query instead of being
            // copied into each cell. The fill pass below must use the same test, or it would write
            // past the counted room.
            if (CellCount(&first[size_t(c) * 3], &last[size_t(c) * 3]) > kMaxCellsPerBox)
            {
                m_Everywhere.push_back(c);
                continue;
            }
            ForEachCell(&first[size_t(c) * 3], &last[size_t(c) * 3], [&](int index) { ++m_Start[size_t(index) + 1]; });
        }
        for (size_t i = 1; i < m_Start.size(); ++i)
            m_Start[i] += m_Start[i - 1];
        m_Items.resize(size_t(m_Start.back()));
        std::vector<int> fill(m_Start.begin(), m_Start.end() - 1);
        for (int c = 0; c < count; ++c)
            if (CellCount(&first[size_t(c) * 3], &last[size_t(c) * 3]) <= kMaxCellsPerBox)
                ForEachCell(&first[size_t(c) * 3], &last[size_t(c) * 3], [&](int index) { m_Items[size_t(fill[size_t(index)]++)] = c; });
        m_Seen.assign(size_t(count), -1);
        m_Built = true;
    }

    // The candidates, in order, whose boxes may touch [min, max]: all of them when the grid cannot
    // tell.
    void Near(const Vector3f& min, const Vector3f& max, int query, std::vector<int>& out)
    {
        out.clear();
        int lo[3], hi[3];
        if (m_Built && IsFinite(min) && IsFinite(max))
        {
            // Grown by a little more than rounding, so the cell ranges cannot miss a box the
            // centre-and-extent tests take as touching.
            const Vector3f margin = (Abs(min) + Abs(max) + Vector3f(1, 1, 1)) * 1e-4f;
            // On an axis from 100 to 102 the margin is (100 + 102 + 1) * 0.0001 = 0.0203.
            CellRange(min - margin, max + margin, lo, hi);
            if (CellCount(lo, hi) <= kMaxCellsPerQuery)
            {
                out = m_Everywhere;
                for (int c : m_Everywhere)
                    m_Seen[size_t(c)] = query;
                ForEachCell(lo, hi, [&](int index) {
                    for (int k = m_Start[size_t(index)]; k < m_Start[size_t(index) + 1]; ++k)
                    {
                        const int c = m_Items[size_t(k)];
                        // A box can lie in several cells but must come out once. Stamping it with
                        // the query number spares clearing m_Seen each time, and needs a different
                        // number for every call.
                        if (m_Seen[size_t(c)] != query)
                        {
                            m_Seen[size_t(c)] = query;
                            out.push_back(c);
                        }
                    }
                });
                // Cells yield candidates out of order. Sorting restores candidate order, so of two
                // equally distant hits the same one wins as with the full list.
                std::sort(out.begin(), out.end());
                return;
            }
        }
        for (int c = 0; c < m_Count; ++c)
            out.push_back(c);
    }

private:
    static constexpr int kFewCandidates = 16;
    static constexpr int kMaxCellsPerAxis = 64;
    static constexpr int kMaxCellsPerBox = 64;
    static constexpr int kMaxCellsPerQuery = 256;

    static bool IsFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

    void CellRange(const Vector3f& min, const Vector3f& max, int* lo, int* hi) const
    {
        for (int a = 0; a < 3; ++a)
        {
            const float from = std::floor((min[a] - m_Min[a]) * m_Scale[a]);
            const float to = std::floor((max[a] - m_Min[a]) * m_Scale[a]);
            // Clamped while still a float, because converting an out-of-range float to int is
            // undefined. Whatever lies outside the grid falls into its edge cells. With minimum 0
            // and scale 0.2, 12 to 23 covers cells 2 to 4.
            lo[a] = int(std::clamp(from, 0.0f, float(m_Cells[a] - 1)));
            hi[a] = int(std::clamp(to, 0.0f, float(m_Cells[a] - 1)));
        }
    }
    static int CellCount(const int* lo, const int* hi)
    {
        return (hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
    }
    // x runs fastest: in a 10 x 4 x 1 grid, cell (3, 2, 0) has index (0 * 4 + 2) * 10 + 3 = 23.
    template <class Visit>
    void ForEachCell(const int* lo, const int* hi, Visit&& visit) const
    {
        for (int z = lo[2]; z <= hi[2]; ++z)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int x = lo[0]; x <= hi[0]; ++x)
                    visit((z * m_Cells[1] + y) * m_Cells[0] + x);
    }

    int m_Count;
    bool m_Built = false;
    int m_Cells[3] = {1, 1, 1};
    float m_Min[3] = {0, 0, 0};
    float m_Scale[3] = {0, 0, 0};
    std::vector<int> m_Start;
    std::vector<int> m_Items;
    std::vector<int> m_Everywhere;
    std::vector<int> m_Seen;
};
}

// Appends to results without clearing them and returns how many were added; a segment without a
// hit adds nothing.
int PhysicsRaycast::RaycastBatch(const dynamic_array<RaycastSegment>& segments, dynamic_array<RaycastBatchResult>& results,
                                 uint32_t layerMask, bool staticOnly)
{
    Scene* scene = GetPhysicsSDK() != nullptr ? GetPhysicsScene() : nullptr;
    if (scene == nullptr || segments.size() == 0)
        return 0;
    MinMaxAABB all = SegmentsBounds(segments);
    const Vector3f pad(kBoundsPadding, kBoundsPadding, kBoundsPadding);
    Bounds3 bounds;
    bounds.min = ToKitVector(all.m_Min - pad);
    bounds.max = ToKitVector(all.m_Max + pad);

    Shape** candidates = TempArray<Shape*>(kMaxCandidates);
    AABB* boxes = TempArray<AABB>(kMaxCandidates);
    const int count = int(scene->overlapAABBShapes(bounds, staticOnly ? kStaticShapes : kAllShapes, kMaxCandidates,
                                                   candidates, nullptr, layerMask, false));
    for (int c = 0; c < count; ++c)
    {
        Bounds3 world;
        candidates[c]->getWorldBounds(world);
        const Vector3f min = FromKit(world.min), max = FromKit(world.max);
        new (&boxes[c]) AABB((min + max) * 0.5f, (max - min) * 0.5f + pad);
    }

    CandidateGrid grid(boxes, count);
    std::vector<int> near;
    std::vector<AABB> nearBoxes;
    int found = 0;
    for (uint32_t i = 0; i < segments.size(); ++i)
    {
        const RaycastSegment& segment = segments.data()[i];
        grid.Near(Min(segment.start, segment.end) - pad, Max(segment.start, segment.end) + pad, int(i), near);
        nearBoxes.clear();
        for (int c : near)
            nearBoxes.push_back(boxes[c]);
        if (!SegmentOverlapsAnyBox(segment, nearBoxes.data(), int(nearBoxes.size())))
            continue;
        const Vector3f delta = segment.end - segment.start;
        const float length = Magnitude(delta);
        // Also skips a NaN length, for which the comparison is false.
        if (!(length > kShortestSegment))
            continue;
        PhysicsKit::Ray ray;
        ray.orig = ToKitVector(segment.start);
        const Vector3f direction = delta / length;
        ray.dir = ToKitVector(direction);
        const Vector3f half = direction * (length * 0.5f);
        // A segment from (0, 0, 0) to (4, 0, -2) has half (2, 0, -1): the box is centred there
        // with extents (2, 0, 1) plus the padding.
        const AABB rayBox(segment.start + half, Vector3f(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)) + pad);

        float best = std::numeric_limits<float>::infinity();
        RaycastInterfaceHit bestHit;
        for (int c : near)
        {
            if (!IntersectAABBAABBInclusive(rayBox, boxes[c]))
                continue;
            SemaphoreLock::AutoLock lock(m_Lock);
            PhysicsKit::RaycastHit hit;
            if (!candidates[c]->raycast(ray, length, kImpactAndNormal, hit, false))
                continue;
            const Vector3f point = FromKit(hit.worldImpact);
            // Squared distances order hits the same way without a square root; the kit was asked
            // only for impact and normal.
            const float distance2 = SqrMagnitude(point - segment.start);
            Collider* collider = static_cast<Collider*>(candidates[c]->userData);
            // A trigger or a shape of no collider never hides what lies behind it.
            if (distance2 < best && collider != nullptr && !collider->GetIsTrigger())
            {
                best = distance2;
                bestHit.point = point;
                bestHit.normal = FromKit(hit.worldNormal);
                bestHit.colliderInstanceID = collider->GetInstanceID();
                bestHit.bodyInstanceID = BodyInstanceID(*collider);
            }
        }
        if (best < std::numeric_limits<float>::infinity())
        {
            RaycastBatchResult& result = results.push_back_uninitialized();
            result.segmentIndex = int(i);
            result.hit = bestHit;
            ++found;
        }
    }
    // No return stands between the allocations and here, so segments that are skipped or miss
    // still lead to both arrays being freed.
    VARAV_FREE(kMemTempAlloc, boxes);
    VARAV_FREE(kMemTempAlloc, candidates);
    return found;
}

bool PhysicsRaycast::Raycast(const ::Ray& ray, float maxDistance, uint32_t layerMask, RaycastInterfaceHit& out)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    ::RaycastHit hit;
    // A hit on a shape without a collider counts as a miss, and out stays untouched. Unlike the
    // batch, this path does not look past triggers itself.
    if (manager == nullptr || !manager->Raycast(ray, maxDistance, hit, layerMask) || hit.collider == nullptr)
        return false;
    out.point = hit.point;
    out.normal = hit.normal;
    out.colliderInstanceID = hit.collider->GetInstanceID();
    out.bodyInstanceID = BodyInstanceID(*hit.collider);
    return true;
}

void InstallPhysicsRaycast()
{
    if (gRaycast == nullptr)
        gRaycast = new PhysicsRaycast();
    SetIRaycast(gRaycast);
}

void UninstallPhysicsRaycast()
{
    delete gRaycast;
    gRaycast = nullptr;
    SetIRaycast(nullptr);
}

Vector2f CalculateRaycastTexCoord(Collider* collider, const Vector2f& barycentric, const Vector3f& point,
                                  uint32_t triangle, int uvSet)
{
    if (collider == nullptr)
        return Vector2f(0, 0);
    if (collider->IsDerivedFrom(MeshCollider::kClassID))
    {
        Mesh* mesh = static_cast<MeshCollider*>(collider)->GetSharedMesh();
        uint32_t i0, i1, i2;
        // Larger indices would turn negative in the cast to int.
        if (mesh == nullptr || triangle > 0x7FFFFFFFu || !mesh->GetTriangle(int(triangle), i0, i1, i2))
            return Vector2f(0, 0);
        const VertexData& vertices = mesh->GetVertexData();
        StrideIterator<Vector2f> uv;
        if (uvSet == 1)
            uv = vertices.MakeBegin<Vector2f>(kShaderChannelTexCoord1, kChannelFormatFloat, 2);
        if (uv.GetPointer() == nullptr)
            uv = vertices.MakeBegin<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2);
        const uint32_t vertexCount = mesh->GetVertexCount();
        if (uv.GetPointer() == nullptr || i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
            return Vector2f(0, 0);
        const float u = barycentric.x, v = barycentric.y;
        const Vector2f a = uv[i0], b = uv[i1], c = uv[i2];
        const float w = 1.0f - u - v;
        // With (u, v) = (0.25, 0.5) w is 0.25; corners (0, 0), (1, 0) and (0, 1) then give (0.25,
        // 0.5).
        return Vector2f(w * a.x + u * b.x + v * c.x, w * a.y + u * b.y + v * c.y);
    }
    if (collider->IsDerivedFrom(TerrainCollider::kClassID))
    {
        const TerrainCollider& terrain = *static_cast<TerrainCollider*>(collider);
        const Vector3f origin = collider->GetGameObject().GetTransformPtr()->GetPosition();
        const Vector3f& r = terrain.GetReciprocalSize();
        // A terrain at x 100 that is 200 wide has r.x 0.005, so a hit at x 150 gives 0.25. Only
        // the position is subtracted; the transform's rotation and scale play no part, and height
        // is ignored.
        return Vector2f((point.x - origin.x) * r.x, (point.z - origin.z) * r.z);
    }
    return Vector2f(0, 0);
}
