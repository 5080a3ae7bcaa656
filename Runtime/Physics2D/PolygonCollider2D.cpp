/*
 * Cuts outlines into convex Box2D shapes and keeps, stores and generates the paths of a collider
 * that owns its outline. CreateFixture finds the body and its matrix, then DecomposePolygon takes
 * each path into body space through TransformPath, tessellates them together and builds the shapes
 * in one block, which is freed once the fixtures exist. Transfer and ResetFromSurroundings only
 * replace the paths, while CreatePrimitive also rebuilds the fixtures. The sprite function is
 * shared by all colliders and read when one fits itself to its surroundings.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "Platform/Tess2/Tess2.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/Physics2DTransfer.h"

IMPLEMENT_OBJECT_CLASS(PolygonColliderBase2D)
IMPLEMENT_OBJECT_SERIALIZE(PolygonColliderBase2D)
IMPLEMENT_OBJECT_CLASS(PolygonCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

const StoredFieldRange kPolygonCollider2DRanges[] = {
    StoredFinite("m_Poly.m_Paths", 0.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(PolygonCollider2D, kPolygonCollider2DRanges)

namespace polygon2d_detail
{
const float kPieceSkin = 0.01f;
// A squared distance: points within 0.005 of the last kept one are merged, so (0.003, 0) after (0,
// 0) is dropped.
const float kWeldSquared = 2.5e-5f;
const float kFarthestSquared = 1e12f;
// Serves as the tessellator's polygon size and as the stride of its element table, so both uses
// must agree. The array of validated corners in DecomposePolygon has a literal 8 that has to
// follow it.
const int kMaxPieceCorners = 8;
PolygonCollider2DSpriteFunction gSpriteOf = nullptr;
// Paths up to this many points are taken into body space on the stack.
const int kStackPathPoints = 256;

// The stored form of the outline: Transfer copies the paths through this struct, so the layout on
// disk does not depend on how Polygon2D holds them.
struct StoredPolygon
{
    std::vector<std::vector<StoredVector2f>> m_Paths;
    static const char* GetTypeString() { return "Polygon2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }
};

// Visits the node and everything below it, because the vectors sit inside two nested arrays and
// not directly under the polygon's node.
void MarkVectorNodes(TypeTree& node)
{
    if (std::strcmp(node.m_Type.c_str(), "Vector2f") == 0)
        node.m_MetaFlag |= 0x200000;
    for (TypeTree* child : node.m_Children)
        MarkVectorNodes(*child);
}

// Owns the tessellator so that every way out of the decomposition deletes it.
struct TessellatorScope
{
    TESStesselator* tess = tessNewTess(nullptr);
    ~TessellatorScope()
    {
        if (tess != nullptr)
            tessDeleteTess(tess);
    }
};

// A temporary point buffer: on the stack when small.
struct PathBuffer
{
    explicit PathBuffer(size_t count)
    {
        // 256 points still fit the local array; 257 go to the heap. The heap member is already
        // null here, since member initializers run before the constructor's body, and the
        // destructor relies on that.
        if (count > size_t(kStackPathPoints))
            heap = static_cast<Vector2f*>(VARAV_MALLOC_ALIGNED(kMemTempAlloc, count * sizeof(Vector2f), 16));
    }
    ~PathBuffer()
    {
        if (heap != nullptr)
            VARAV_FREE(kMemTempAlloc, heap);
    }
    Vector2f* Data() { return heap != nullptr ? heap : local; }

    alignas(16) Vector2f local[kStackPathPoints];
    Vector2f* heap = nullptr;
};
} // namespace polygon2d_detail

void SetPolygonCollider2DSpriteFunction(PolygonCollider2DSpriteFunction function)
{
    polygon2d_detail::gSpriteOf = function;
}

void CreatePrimitivePolygon2D(int sides, const Vector2f& scale, const Vector2f& offset, Polygon2D& polygon)
{
    // A negative count is treated as 0, which leaves the polygon with one empty path;
    // CreateFixture makes nothing of that.
    if (sides < 0)
        sides = 0;
    Polygon2D::TPath path(kMemDynamicArray);
    path.reserve(uint32_t(sides));
    const float step = 6.2831855f / float(sides);
    float angle = 0;
    for (int i = 0; i < sides; ++i)
    {
        // Sine drives x and cosine drives y, which starts at the top and turns clockwise: 4 sides
        // with scale (1, 1) and no offset give (0, 1), (1, 0), (0, -1), (-1, 0), up to rounding.
        path.push_back(Vector2f(offset.x + scale.x * std::sin(angle), offset.y + scale.y * std::cos(angle)));
        angle += step;
    }
    polygon.SetPathCount(1);
    polygon.SetPath(0, path);
}

// Base: the cutting.

PolygonColliderBase2D::PolygonColliderBase2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode)
{
}

int PolygonColliderBase2D::TransformPath(const Polygon2D::TPath& path, const Matrix4x4f& matrix, Vector2f* out)
{
    int count = 0;
    for (const Vector2f& p : path)
    {
        const Vector3f q = matrix.MultiplyPoint3(Vector3f(p.x, p.y, 0));
        // The depth counts towards the distance although the output drops it. Points already
        // written to the output are meaningless once 0 is returned.
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) ||
            q.x * q.x + q.y * q.y + q.z * q.z > polygon2d_detail::kFarthestSquared)
            return 0;
        const Vector2f point(q.x, q.y);
        // The comparison is with the last point kept, not the last one read, so a run of tiny
        // steps yields a new point as soon as it has moved more than 0.005 in total.
        if (count > 0 && SqrMagnitude(point - out[count - 1]) <= polygon2d_detail::kWeldSquared)
            continue;
        out[count++] = point;
    }
    return count;
}

b2PolygonShape* PolygonColliderBase2D::DecomposePolygon(const Polygon2D& polygon, const Matrix4x4f& matrix,
                                                        std::vector<const b2Shape*>& shapes)
{
    using namespace polygon2d_detail;
    shapes.clear();
    TessellatorScope scope;
    if (scope.tess == nullptr)
        return nullptr;
    bool added = false;
    for (int i = 0; i < polygon.GetPathCount(); ++i)
    {
        const Polygon2D::TPath& path = polygon.GetPath(i);
        if (path.size() <= 2)
            continue;
        PathBuffer buffer(path.size());
        const int count = TransformPath(path, matrix, buffer.Data());
        // The tessellator copies the points into its own mesh, so the buffer may go at the end of
        // each pass.
        tessAddContour(scope.tess, 2, buffer.Data(), int(sizeof(Vector2f)), count);
        added = true;
    }
    if (!added)
        return nullptr;
    // All contours are cut in one call so that they can act on each other: with a small square
    // inside a large one, the ring is crossed once and filled, the inside twice and left empty.
    if (!tessTesselate(scope.tess, TESS_WINDING_ODD, TESS_POLYGONS, kMaxPieceCorners, 2, nullptr))
        return nullptr;
    const int elementCount = tessGetElementCount(scope.tess);
    if (elementCount <= 0)
        return nullptr;

    // One block for every piece; Box2D copies the shapes into its fixtures.
    b2PolygonShape* storage = static_cast<b2PolygonShape*>(
        VARAV_MALLOC_ALIGNED(kMemPhysics, size_t(elementCount) * sizeof(b2PolygonShape), alignof(b2PolygonShape)));
    shapes.reserve(size_t(elementCount));
    const int* elements = tessGetElements(scope.tess);
    const float* vertices = tessGetVertices(scope.tess);
    int built = 0;
    // An element takes 8 indices, with -1 filling the unused ones: a triangle reads as three
    // indices and five times -1. The tables belong to the tessellator, which lives until the
    // function returns.
    for (int e = 0; e < elementCount; ++e)
    {
        const int* element = elements + e * kMaxPieceCorners;
        Vector2f corners[kMaxPieceCorners];
        int kept = 0;
        for (int k = 0; k < kMaxPieceCorners && element[k] != -1; ++k)
        {
            const Vector2f corner(vertices[element[k] * 2], vertices[element[k] * 2 + 1]);
            if (kept > 0 && SqrMagnitude(corner - corners[kept - 1]) <= kWeldSquared)
                continue;
            corners[kept++] = corner;
        }
        Vector2f valid[8];
        // Welding can leave a thin piece with fewer than 3 corners; such a piece is skipped, as is
        // one the validation answers with 0.
        const int validCount = kept <= 2 ? 0 : ValidPolygonPoints2D(corners, kept, valid);
        if (validCount == 0)
            continue;
        // Placed by the count of built shapes, not by the element index, so skipped pieces leave
        // no gaps. The block never moves, which keeps the addresses in shapes valid until it is
        // freed.
        b2PolygonShape* shape = new (storage + built) b2PolygonShape();
        shape->m_radius = kPieceSkin;
        b2Vec2 points[kMaxPieceCorners];
        for (int k = 0; k < validCount; ++k)
            points[k].Set(valid[k].x, valid[k].y);
        shape->Set(points, validCount);
        shapes.push_back(shape);
        ++built;
    }
    // Null tells the caller there is nothing to free, so the block has to go back here.
    if (built == 0)
    {
        FreeShapes(storage);
        return nullptr;
    }
    return storage;
}

// b2PolygonShape has a trivial body to tear down beyond its virtual destructor; the block goes
// back whole.
void PolygonColliderBase2D::FreeShapes(b2PolygonShape* storage)
{
    if (storage != nullptr)
        VARAV_FREE(kMemPhysics, storage);
}

void PolygonColliderBase2D::CreateFixture(Physics2DBody* exclude)
{
    if (!IsGameObjectActive2D())
        return;
    const Polygon2D& polygon = GetPolygonData();
    if (polygon.GetPathCount() == 0 || polygon.GetPath(0).size() < 3)
        return;
    // FindBody fills the matrix that takes the collider's points into the space of the body it
    // returns.
    Matrix4x4f matrix;
    b2Body* body = FindBody(exclude, matrix);
    if (body == nullptr)
        return;
    std::vector<const b2Shape*> shapes;
    b2PolygonShape* storage = DecomposePolygon(polygon, matrix, shapes);
    if (storage == nullptr)
        return;
    b2FixtureDef definition;
    CreateFixtures(definition, *body, shapes.data(), int(shapes.size()));
    FreeShapes(storage);
}

// The collider with its own paths.

PolygonCollider2D::PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode) : PolygonColliderBase2D(label, mode)
{
}

void PolygonCollider2D::ResetToDefaults()
{
    Collider2D::Reset();
    CreatePrimitivePolygon2D(5, Vector2f(1, 1), Vector2f(0, 0), m_Poly);
}

// Tries the sprite's outline, then a pentagon around the object's bounds, then a unit pentagon. A
// sprite that yields no path falls through to the bounds.
void PolygonCollider2D::ResetFromSurroundings()
{
    using namespace polygon2d_detail;
    if (Varav::GameObject* gameObject = GetGameObjectPtr())
    {
        if (const Sprite* sprite = gSpriteOf != nullptr ? gSpriteOf(*gameObject) : nullptr)
        {
            m_Poly.GenerateFromSprite(sprite, Vector2f(0, 0), 0.25f, 200, true);
            if (m_Poly.GetPathCount() > 0)
                return;
        }
        AABB bounds;
        if (CalculateCollider2DFitBounds(*gameObject, bounds))
        {
            // The larger extent scales both axes, so the pentagon stays regular: extents of 2 and
            // 0.5 put its top corner 2 above the centre.
            float size = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
            // Written as a negation so that a NaN size, like a zero one, becomes 1.
            if (!(size > 0))
                size = 1;
            CreatePrimitivePolygon2D(5, Vector2f(size, size), Vector2f(bounds.m_Center.x, bounds.m_Center.y), m_Poly);
            return;
        }
    }
    CreatePrimitivePolygon2D(5, Vector2f(1, 1), Vector2f(0, 0), m_Poly);
}

template <class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    using namespace polygon2d_detail;
    Super::Transfer(transfer);
    StoredPolygon stored;
    if constexpr (!TransferFunction::IsReading())
    {
        stored.m_Paths.resize(size_t(m_Poly.GetPathCount()));
        for (int i = 0; i < m_Poly.GetPathCount(); ++i)
            for (const Vector2f& p : m_Poly.GetPath(i))
                stored.m_Paths[size_t(i)].push_back(StoredVector2f{p.x, p.y});
    }
    transfer.Transfer(stored, "m_Poly");
    // Has to follow the transfer of the polygon directly, because it takes the last child added to
    // the active node.
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        MarkVectorNodes(*transfer.GetActiveNode()->m_Children.back());
    if constexpr (TransferFunction::IsReading())
    {
        m_Poly.SetPathCount(int(stored.m_Paths.size()));
        for (size_t i = 0; i < stored.m_Paths.size(); ++i)
        {
            Polygon2D::TPath& path = m_Poly.GetWritablePath(int(i));
            // The new elements hold no defined values until the loop below assigns each one.
            path.resize_uninitialized(uint32_t(stored.m_Paths[i].size()));
            for (size_t k = 0; k < stored.m_Paths[i].size(); ++k)
                path[uint32_t(k)] = Vector2f(stored.m_Paths[i][k].x, stored.m_Paths[i][k].y);
        }
    }
}

void PolygonCollider2D::CreatePrimitive(int sides, const Vector2f& scale, const Vector2f& offset)
{
    CreatePrimitivePolygon2D(sides, scale, offset, m_Poly);
    // The generator changes only the paths, so the fixtures keep the old outline until this call.
    Recreate(true, nullptr);
}
