// The Bullet kit's shapes: their collision objects and settings, exact rays against boxes, round
// shapes and hulls, overlaps, and the checks of shape descriptions.

#include "Platform/PhysicsKit/PhysicsKitBulletScene.h"

namespace PhysicsKit
{
namespace BulletKit
{
ShapeCore::ShapeCore(BulletActor& a, const ShapeDesc& desc, Shape& o)
    : actor(a), owner(o), type(desc.type), localPose(desc.localPose), flags(desc.shapeFlags), group(desc.group),
      material(desc.materialIndex), skeleton(desc.ccdSkeleton)
{
    object.setUserPointer(this);
    object.setCollisionFlags(object.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK |
                             (a.isDynamic() ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    if (flags & kShapeTriggerEnable)
        actor.KitScene().TriggerShapesChanged(1);
}

ShapeCore::~ShapeCore()
{
    if (flags & kShapeTriggerEnable)
        actor.KitScene().TriggerShapesChanged(-1);
    actor.KitScene().ForgetMovedShape(*this);
    if (shape != nullptr)
        actor.KitScene().ShapeWorld(actor).removeCollisionObject(&object);
}

void CountTriggerChange(ShapeCore& core, uint32_t before)
{
    const bool was = (before & kShapeTriggerEnable) != 0, is = (core.flags & kShapeTriggerEnable) != 0;
    if (was != is)
        core.actor.KitScene().TriggerShapesChanged(is ? 1 : -1);
}

void ShapeCore::ReplaceBulletShape(std::unique_ptr<btCollisionShape> replacement)
{
    UseSharedBulletShape(replacement.get());
    ownedShape = std::move(replacement);
}

void ShapeCore::UseSharedBulletShape(btCollisionShape* replacement)
{
    btCollisionWorld& world = actor.KitScene().ShapeWorld(actor);
    if (shape != nullptr)
        world.removeCollisionObject(&object);
    shape = replacement;
    object.setCollisionShape(shape);
    UpdateWorldTransform();
    world.addCollisionObject(&object);
    object.forceActivationState(ISLAND_SLEEPING);
    // A body's compound takes the new shape before the old one goes.
    NotifyShapesChanged(actor);
}

void ShapeCore::UpdateWorldTransform()
{
    object.setWorldTransform(ToBt(actor.getGlobalPose()) * ToBt(localPose));
    if (shape == nullptr || object.getBroadphaseHandle() == nullptr)
        return;
    if (actor.isDynamic())
        actor.KitScene().QueryObjectMoved(*this);
    else
        actor.KitScene().ShapeWorld(actor).updateSingleAabb(&object);
}

bool ShapeCore::Passes(uint32_t shapesType, uint32_t activeGroups) const
{
    const uint32_t kind = actor.isDynamic() ? kDynamicShapes : kStaticShapes;
    return (shapesType & kind) != 0 && group < 32 && ((activeGroups >> group) & 1u) != 0;
}

// Keeps the closest hit and the triangle it lies on.
struct ClosestTriangleRayCallback : btCollisionWorld::ClosestRayResultCallback
{
    ClosestTriangleRayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    int triangle = -1;
};

// The ray's origin (relative to the shape's centre) and direction in the shape's own axes, the
// columns of its basis; the origin in doubles, for rays from far off.
void RayInShapeAxes(const btMatrix3x3& basis, const double origin[3], const btVector3& direction, double o[3], double d[3])
{
    for (int i = 0; i < 3; ++i)
    {
        const btVector3 axis = basis.getColumn(i);
        o[i] = double(axis.x()) * origin[0] + double(axis.y()) * origin[1] + double(axis.z()) * origin[2];
        d[i] = double(axis.dot(direction));
    }
}

// A ray against a box from outside it, exactly, in the box's own axes: Bullet's convex cast
// reports hits several thousandths of a unit beside a box and off its faces, most of all on the
// flat boxes of zero depth that GUI items are. The origin is relative to the box's centre. A ray
// that starts inside the box is left to Bullet (the answer is kNotDecided).
enum class BoxRayAnswer
{
    kMissed,
    kHit,
    kNotDecided
};

BoxRayAnswer RaycastBox(const btBoxShape& box, const btMatrix3x3& basis, const double origin[3], const btVector3& direction,
                        double maxDistance, double& distance, btVector3& normal)
{
    const btVector3 half = box.getHalfExtentsWithMargin();
    double o[3], d[3];
    RayInShapeAxes(basis, origin, direction, o, d);
    double enter = -std::numeric_limits<double>::infinity(), leave = std::numeric_limits<double>::infinity();
    int enterAxis = -1;
    bool inside = true;
    for (int i = 0; i < 3; ++i)
    {
        const double h = double(half[i]);
        if (o[i] < -h || o[i] > h)
            inside = false;
        if (std::fabs(d[i]) < 1e-12)
        {
            if (o[i] < -h || o[i] > h)
                return BoxRayAnswer::kMissed;
            continue;
        }
        double a = (-h - o[i]) / d[i], b = (h - o[i]) / d[i];
        if (a > b)
            std::swap(a, b);
        if (a > enter)
        {
            enter = a;
            enterAxis = i;
        }
        leave = std::min(leave, b);
    }
    if (inside)
        return BoxRayAnswer::kNotDecided;
    if (enterAxis < 0 || enter > leave || enter < 0 || enter > maxDistance)
        return BoxRayAnswer::kMissed;
    distance = enter;
    normal = basis.getColumn(enterAxis) * btScalar(d[enterAxis] > 0 ? -1 : 1);
    return BoxRayAnswer::kHit;
}

// A ray against a sphere around the origin (the point at the given offset along the capsule's
// axis, for a capsule's end), exactly: the nearer root of |o + t d|^2 = r^2.
bool RaySphereEntry(const double o[3], const double d[3], double radius, double& t)
{
    const double b = o[0] * d[0] + o[1] * d[1] + o[2] * d[2];
    const double c = o[0] * o[0] + o[1] * o[1] + o[2] * o[2] - radius * radius;
    const double discriminant = b * b - c;
    if (discriminant < 0)
        return false;
    t = -b - std::sqrt(discriminant);
    return true;
}

// A ray against a sphere or a capsule (Bullet's, along its y axis) from outside it, exactly, as
// the boxes are met: Bullet's convex cast reports hits up to a hundredth of a unit beside round
// shapes too. The origin is relative to the shape's centre; a ray that starts inside is left to
// Bullet (kNotDecided).
BoxRayAnswer RaycastRound(const btCollisionShape& shape, const btMatrix3x3& basis, const double origin[3], const btVector3& direction,
                          double maxDistance, double& distance, btVector3& normal)
{
    double radius = 0, half = 0;
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        radius = double(static_cast<const btSphereShape&>(shape).getRadius());
    else
    {
        const btCapsuleShape& capsule = static_cast<const btCapsuleShape&>(shape);
        if (capsule.getUpAxis() != 1)
            return BoxRayAnswer::kNotDecided;
        radius = double(capsule.getRadius());
        half = double(capsule.getHalfHeight());
    }
    // In the shape's own axes, with y along the capsule.
    double o[3], d[3];
    RayInShapeAxes(basis, origin, direction, o, d);
    // The point of the axis segment nearest the origin decides whether the ray starts inside.
    const double nearest = std::clamp(o[1], -half, half);
    if (o[0] * o[0] + (o[1] - nearest) * (o[1] - nearest) + o[2] * o[2] <= radius * radius)
        return BoxRayAnswer::kNotDecided;
    double best = std::numeric_limits<double>::infinity();
    double at[3] = {0, 0, 0}; // where the normal starts: the axis point under the hit
    // The side of the cylinder between the two ends.
    const double a = d[0] * d[0] + d[2] * d[2];
    if (half > 0 && a > 1e-24)
    {
        const double b = o[0] * d[0] + o[2] * d[2];
        const double c = o[0] * o[0] + o[2] * o[2] - radius * radius;
        const double discriminant = b * b - a * c;
        if (discriminant >= 0)
        {
            const double t = (-b - std::sqrt(discriminant)) / a;
            const double y = o[1] + t * d[1];
            if (t >= 0 && y >= -half && y <= half)
            {
                best = t;
                at[1] = y;
            }
        }
    }
    // The end spheres (the one sphere of a sphere).
    for (const double end : {-half, half})
    {
        const double shifted[3] = {o[0], o[1] - end, o[2]};
        double t = 0;
        if (RaySphereEntry(shifted, d, radius, t) && t >= 0 && t < best)
        {
            best = t;
            at[1] = end;
        }
        if (half == 0)
            break;
    }
    if (!(best <= maxDistance))
        return BoxRayAnswer::kMissed;
    distance = best;
    const double local[3] = {o[0] + best * d[0] - at[0], o[1] + best * d[1] - at[1], o[2] + best * d[2] - at[2]};
    normal = (basis.getColumn(0) * btScalar(local[0]) + basis.getColumn(1) * btScalar(local[1]) + basis.getColumn(2) * btScalar(local[2])) /
             btScalar(radius);
    return BoxRayAnswer::kHit;
}

// A ray against a convex hull from outside it, exactly, through the hull's face planes (in the
// shape's own axes): Bullet's convex cast reports hits up to a hundredth of a unit beside a flat
// face. The origin is relative to the shape's centre; a ray that starts inside is left to Bullet.
BoxRayAnswer RaycastHull(const btAlignedObjectArray<btVector4>& planes, const btMatrix3x3& basis, const double origin[3],
                         const btVector3& direction, double maxDistance, double& distance, btVector3& normal)
{
    double o[3], d[3];
    RayInShapeAxes(basis, origin, direction, o, d);
    double enter = -std::numeric_limits<double>::infinity(), leave = std::numeric_limits<double>::infinity();
    int entering = -1;
    bool inside = true;
    for (int p = 0; p < planes.size(); ++p)
    {
        const btVector4& plane = planes[p];
        const double n[3] = {double(plane.x()), double(plane.y()), double(plane.z())};
        // Distance of the origin inside the plane, and how fast the ray leaves through it.
        const double gap = double(plane.w()) - (n[0] * o[0] + n[1] * o[1] + n[2] * o[2]);
        const double rate = n[0] * d[0] + n[1] * d[1] + n[2] * d[2];
        inside = inside && gap >= 0;
        if (std::fabs(rate) < 1e-15)
        {
            if (gap < 0)
                return BoxRayAnswer::kMissed;
            continue;
        }
        const double t = gap / rate;
        if (rate < 0)
        {
            if (t > enter)
            {
                enter = t;
                entering = p;
            }
        }
        else
            leave = std::min(leave, t);
    }
    if (inside)
        return BoxRayAnswer::kNotDecided;
    if (entering < 0 || enter > leave || enter < 0 || !(enter <= maxDistance))
        return BoxRayAnswer::kMissed;
    distance = enter;
    const btVector4& plane = planes[entering];
    normal = basis.getColumn(0) * plane.x() + basis.getColumn(1) * plane.y() + basis.getColumn(2) * plane.z();
    return BoxRayAnswer::kHit;
}

// The ray is cast in coordinates relative to the object's origin and only across the object's
// bounds, so that a far object, or a ray of the largest float, keeps the precision of a near one.
bool ShapeCore::Raycast(const Ray& ray, double maxDistance, RaycastHit& hit) const
{
    if (shape == nullptr || !(maxDistance > 0))
        return false;
    btVector3 direction = ToBt(ray.dir);
    const btScalar length2 = direction.length2();
    if (!(length2 > 0) || !std::isfinite(length2))
        return false;
    direction /= std::sqrt(length2);
    const btTransform& world = object.getWorldTransform();
    const btVector3& centre = world.getOrigin();
    const btTransform relative(world.getBasis(), btVector3(0, 0, 0));
    btVector3 boundsMin, boundsMax;
    shape->getAabb(relative, boundsMin, boundsMax);
    double origin[3] = {double(ray.orig.x) - centre.x(), double(ray.orig.y) - centre.y(), double(ray.orig.z) - centre.z()};
    const int shapeType = shape->getShapeType();
    const auto* hullPlanes =
        shapeType == CONVEX_HULL_SHAPE_PROXYTYPE ? static_cast<const btAlignedObjectArray<btVector4>*>(shape->getUserPointer()) : nullptr;
    if (shapeType == BOX_SHAPE_PROXYTYPE || shapeType == SPHERE_SHAPE_PROXYTYPE || shapeType == CAPSULE_SHAPE_PROXYTYPE || hullPlanes != nullptr)
    {
        double distance = 0;
        btVector3 normal;
        const BoxRayAnswer answer =
            shapeType == BOX_SHAPE_PROXYTYPE
                ? RaycastBox(*static_cast<const btBoxShape*>(shape), world.getBasis(), origin, direction, maxDistance, distance, normal)
            : hullPlanes != nullptr ? RaycastHull(*hullPlanes, world.getBasis(), origin, direction, maxDistance, distance, normal)
                                    : RaycastRound(*shape, world.getBasis(), origin, direction, maxDistance, distance, normal);
        if (answer == BoxRayAnswer::kMissed)
            return false;
        if (answer == BoxRayAnswer::kHit)
        {
            hit.shape = &owner;
            hit.worldImpact = Vec3(float(double(ray.orig.x) + double(direction.x()) * distance),
                                   float(double(ray.orig.y) + double(direction.y()) * distance),
                                   float(double(ray.orig.z) + double(direction.z()) * distance));
            hit.worldNormal = FromBt(normal);
            hit.distance = float(distance);
            hit.faceID = 0;
            hit.u = hit.v = 0;
            return true;
        }
    }
    // Bullet's convex cast misses from a start too close to the surface: the cast begins half the
    // shape's size before its bounds.
    const btVector3 size = boundsMax - boundsMin;
    const double pad = 0.1 + 0.5 * double(std::max(size.x(), std::max(size.y(), size.z())));
    double enter = 0, leave = maxDistance;
    for (int i = 0; i < 3; ++i)
    {
        const double low = double(boundsMin[i]) - pad, high = double(boundsMax[i]) + pad;
        const double d = direction[i];
        if (std::fabs(d) < 1e-12)
        {
            if (origin[i] < low || origin[i] > high)
                return false;
            continue;
        }
        double a = (low - origin[i]) / d, b = (high - origin[i]) / d;
        if (a > b)
            std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave)
            return false;
    }
    const btVector3 from(btScalar(origin[0] + direction.x() * enter), btScalar(origin[1] + direction.y() * enter),
                         btScalar(origin[2] + direction.z() * enter));
    const btVector3 to(btScalar(origin[0] + direction.x() * leave), btScalar(origin[1] + direction.y() * leave),
                       btScalar(origin[2] + direction.z() * leave));
    if (from == to)
        return false;
    ClosestTriangleRayCallback result(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from), btTransform(btMatrix3x3::getIdentity(), to),
                                    const_cast<btCollisionObject*>(&object), shape, relative, result);
    if (!result.hasHit())
        return false;
    const btVector3 local = result.m_hitPointWorld;
    hit.shape = &owner;
    hit.worldImpact = Vec3(float(double(local.x()) + centre.x()), float(double(local.y()) + centre.y()),
                           float(double(local.z()) + centre.z()));
    hit.worldNormal = FromBt(result.m_hitNormalWorld.normalized());
    hit.distance = float(enter + double(result.m_closestHitFraction) * (leave - enter));
    hit.faceID = 0;
    hit.u = hit.v = 0;
    TriangleMeshShape* meshShape = owner.isTriangleMesh();
    if (meshShape != nullptr && result.triangle >= 0 &&
        uint32_t(result.triangle) < meshShape->getTriangleMesh().getNbTriangles())
    {
        const TriangleMesh& mesh = meshShape->getTriangleMesh();
        const uint16_t* t = mesh.getTriangles() + 3 * result.triangle;
        const btVector3 a = relative * ToBt(mesh.getVertices()[t[0]]);
        const btVector3 b = relative * ToBt(mesh.getVertices()[t[1]]);
        const btVector3 c = relative * ToBt(mesh.getVertices()[t[2]]);
        const btVector3 e0 = b - a, e1 = c - a, e2 = local - a;
        const double d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = e2.dot(e0), d21 = e2.dot(e1);
        const double denominator = d00 * d11 - d01 * d01;
        hit.faceID = uint32_t(result.triangle);
        if (denominator != 0)
        {
            hit.u = float((d11 * d20 - d01 * d21) / denominator);
            hit.v = float((d00 * d21 - d01 * d20) / denominator);
        }
    }
    return true;
}

bool BulletHeightField::loadFromDesc(const HeightFieldDesc& desc)
{
    if (!desc.isValid())
        return false;
    m_Rows = desc.nbRows;
    m_Columns = desc.nbColumns;
    const size_t count = size_t(m_Rows) * m_Columns;
    m_Words.assign(count, 0);
    m_Heights.assign(count, 0);
    const uint8_t* bytes = static_cast<const uint8_t*>(desc.samples);
    for (uint32_t r = 0; r < m_Rows; ++r)
        for (uint32_t c = 0; c < m_Columns; ++c)
        {
            uint32_t word;
            std::memcpy(&word, bytes + (size_t(r) * m_Columns + c) * desc.sampleStride, sizeof word);
            SetWord(r, c, word);
        }
    // The heights may have moved in memory and the field may have another size.
    for (BulletHeightFieldShape* shape : m_Users)
        shape->Rebuild();
    return true;
}

bool BulletHeightField::updateRegion(uint32_t firstRow, uint32_t firstColumn, uint32_t rowCount, uint32_t columnCount,
                                     const void* samples, uint32_t rowStride)
{
    if (samples == nullptr || uint64_t(firstRow) + rowCount > m_Rows || uint64_t(firstColumn) + columnCount > m_Columns ||
        (rowCount > 1 && rowStride < 4 * uint64_t(columnCount)))
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(samples);
    for (uint32_t r = 0; r < rowCount; ++r)
        for (uint32_t c = 0; c < columnCount; ++c)
        {
            uint32_t word;
            std::memcpy(&word, bytes + size_t(r) * rowStride + size_t(c) * 4, sizeof word);
            SetWord(firstRow + r, firstColumn + c, word);
        }
    // The shapes read the heights in place; their bounds cover every height a sample can hold.
    return true;
}

void BulletHeightField::RemoveUser(BulletHeightFieldShape& shape)
{
    auto found = std::find(m_Users.begin(), m_Users.end(), &shape);
    if (found != m_Users.end())
        m_Users.erase(found);
    if (m_Released && m_Users.empty())
        delete this;
}

void BulletHeightField::Release()
{
    m_Released = true;
    if (m_Users.empty())
        delete this;
}

BulletHeightFieldShape::~BulletHeightFieldShape()
{
    // The collision object leaves the world before the Bullet shapes it points at go.
    if (m_Core.shape != nullptr)
        m_Core.actor.KitScene().ShapeWorld(m_Core.actor).removeCollisionObject(&m_Core.object);
    m_Core.shape = nullptr;
    m_Core.ownedShape.reset();
    m_Terrain.reset();
    m_Field.RemoveUser(*this);
}

void BulletHeightFieldShape::Rebuild()
{
    const int rows = int(m_Field.getNbRows()), columns = int(m_Field.getNbColumns());
    // The bounds hold every height a 16-bit sample can reach, so that edits in place stay inside.
    const btScalar low = btScalar(-32768) * m_HeightScale, high = btScalar(32767) * m_HeightScale;
    const btScalar minHeight = std::min(low, high), maxHeight = std::max(low, high);
    std::unique_ptr<btHeightfieldTerrainShape> terrain(new btHeightfieldTerrainShape(
        rows, columns, m_Field.Heights(), m_HeightScale, minHeight, maxHeight, 1, PHY_SHORT, m_Field.SplitsOnMainDiagonal()));
    terrain->setLocalScaling(btVector3(m_RowScale, 1, m_ColumnScale));
    std::unique_ptr<btCompoundShape> placed(new btCompoundShape(false, 1));
    const btVector3 centre(btScalar(0.5) * btScalar(rows - 1) * m_RowScale, btScalar(0.5) * (minHeight + maxHeight),
                           btScalar(0.5) * btScalar(columns - 1) * m_ColumnScale);
    placed->addChildShape(btTransform(btMatrix3x3::getIdentity(), centre), terrain.get());
    m_Core.ReplaceBulletShape(std::move(placed));
    // The old field shape goes only once the compound that held it is gone.
    m_Terrain = std::move(terrain);
}

bool ShapeCore::OverlapsConvex(const btConvexShape& query, const btTransform& placement) const
{
    if (shape == nullptr)
        return false;
    btCollisionObject probe;
    probe.setCollisionShape(const_cast<btConvexShape*>(&query));
    probe.setWorldTransform(placement);
    TouchCallback touch;
    actor.KitScene().ShapeWorld(actor).contactPairTest(&probe, const_cast<btCollisionObject*>(&object), touch);
    return touch.touching;
}
} // namespace BulletKit
} // namespace PhysicsKit

namespace PhysicsKit
{
bool ShapeDesc::isValid() const
{
    if (!BulletKit::IsFinitePose(localPose))
        return false;
    const Pose& p = localPose;
    // The rotation must be orthonormal within a loose tolerance.
    for (int r = 0; r < 3; ++r)
    {
        const float length = p.m[r][0] * p.m[r][0] + p.m[r][1] * p.m[r][1] + p.m[r][2] * p.m[r][2];
        if (std::fabs(length - 1.0f) > 1e-3f)
            return false;
    }
    return true;
}

bool BoxShapeDesc::isValid() const
{
    return BulletKit::IsFinite(dimensions.x) && BulletKit::IsFinite(dimensions.y) && BulletKit::IsFinite(dimensions.z) && dimensions.x >= 0 &&
           dimensions.y >= 0 && dimensions.z >= 0 && ShapeDesc::isValid();
}

bool SphereShapeDesc::isValid() const
{
    return BulletKit::IsFinite(radius) && radius >= 0 && ShapeDesc::isValid();
}

bool TriangleMeshShapeDesc::isValid() const
{
    return meshData != nullptr && ShapeDesc::isValid();
}

bool ConvexShapeDesc::isValid() const
{
    return meshData != nullptr && ShapeDesc::isValid();
}

bool HeightFieldDesc::isValid() const
{
    return nbRows >= 2 && nbColumns >= 2 && format == kHeightFieldS16TM && sampleStride >= 4 && samples != nullptr &&
           uint64_t(nbRows) * nbColumns <= (uint64_t(1) << 28);
}

bool HeightFieldShapeDesc::isValid() const
{
    using BulletKit::IsFinite;
    return heightField != nullptr && heightField->getNbRows() >= 2 && heightField->getNbColumns() >= 2 &&
           IsFinite(heightScale) && IsFinite(rowScale) && IsFinite(columnScale) && heightScale >= 0 && rowScale > 0 &&
           columnScale > 0 && ShapeDesc::isValid();
}

bool CapsuleShapeDesc::isValid() const
{
    return BulletKit::IsFinite(radius) && BulletKit::IsFinite(height) && radius >= 0 && height >= 0 && ShapeDesc::isValid();
}
} // namespace PhysicsKit
