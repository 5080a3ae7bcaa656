/*
 * Adapts Bullet to the kit's interfaces for materials, skeletons, meshes and shapes. Each shape
 * keeps a ShapeCore that joins a collision object, its Bullet geometry and the kit's settings, and
 * the BulletShape template forwards the common calls to it. The kinds differ in where their
 * geometry comes from: boxes, spheres and capsules build a new Bullet shape whenever a size is
 * set, mesh and convex shapes borrow the one their cooked mesh built, height fields wrap a terrain
 * over shared samples, and wheels have none. Cooked data must therefore outlive the shapes made
 * over it, which register through a count or a list of users. Apart from the wheel, a kind's
 * constructor installs its geometry and then calls UpdateResponse to carry the trigger flag to the
 * collision object.
 */
#pragma once
// The Bullet kit's materials, continuous-collision skeletons, shapes and cooked meshes.

#include "Platform/PhysicsKit/CookedMeshFormat.h"
#include "Platform/PhysicsKit/PhysicsKitBulletCommon.h"

namespace PhysicsKit
{
namespace BulletKit
{
// Holds the description whole and lets each setter overwrite one field of it. Values are stored as
// given, and no Bullet object is touched here, so whoever needs a new value has to read it through
// Desc(). The index is fixed at construction; loadFromDesc replaces everything but that.
class BulletMaterial final : public Material, public KitAllocated
{
public:
    BulletMaterial(uint16_t index, const MaterialDesc& desc) : m_Index(index), m_Desc(desc) {}
    uint16_t getMaterialIndex() override { return m_Index; }
    void loadFromDesc(const MaterialDesc& desc) override { m_Desc = desc; }
    void saveToDesc(MaterialDesc& desc) const override { desc = m_Desc; }
    void setDynamicFriction(float value) override { m_Desc.dynamicFriction = value; }
    void setStaticFriction(float value) override { m_Desc.staticFriction = value; }
    void setRestitution(float value) override { m_Desc.restitution = value; }
    void setDynamicFrictionV(float value) override { m_Desc.dynamicFrictionV = value; }
    void setStaticFrictionV(float value) override { m_Desc.staticFrictionV = value; }
    void setDirOfAnisotropy(const Vec3& direction) override { m_Desc.dirOfAnisotropy = direction; }
    void setFlags(uint32_t flags) override { m_Desc.flags = flags; }
    uint32_t getFlags() const override { return m_Desc.flags; }
    void setFrictionCombineMode(int mode) override { m_Desc.frictionCombineMode = mode; }
    void setRestitutionCombineMode(int mode) override { m_Desc.restitutionCombineMode = mode; }
    const MaterialDesc& Desc() const { return m_Desc; }

private:
    uint16_t m_Index;
    MaterialDesc m_Desc;
};

// Copies the caller's points and triangles, so the source mesh may go away once the constructor
// returns.
class BulletSkeleton final : public CCDSkeleton, public KitAllocated
{
public:
    explicit BulletSkeleton(const SimpleTriangleMesh& mesh)
    {
        const uint8_t* points = static_cast<const uint8_t*>(mesh.points);
        for (uint32_t i = 0; i < mesh.numVertices; ++i)
        {
            float v[3];
            // The stride is in bytes and may exceed the 12 bytes read: with a stride of 16, point
            // 2 starts at byte 32. Copying bytes avoids assuming that the source is aligned for
            // floats.
            std::memcpy(v, points + static_cast<size_t>(i) * mesh.pointStrideBytes, sizeof v);
            m_Vertices.emplace_back(v[0], v[1], v[2]);
        }
        const uint8_t* triangles = static_cast<const uint8_t*>(mesh.triangles);
        for (uint32_t i = 0; i < mesh.numTriangles; ++i)
        {
            uint32_t t[3];
            // Each triangle must start with three 32-bit indices, whatever else its stride spans.
            std::memcpy(t, triangles + static_cast<size_t>(i) * mesh.triangleStrideBytes, sizeof t);
            m_Triangles.insert(m_Triangles.end(), t, t + 3);
        }
    }
};

// Shared by the three shape kinds: the collision object, its Bullet shape and our settings.
class ShapeCore
{
public:
    ShapeCore(BulletActor& actor, const ShapeDesc& desc, Shape& owner);
    ~ShapeCore();
    void ReplaceBulletShape(std::unique_ptr<btCollisionShape> shape);
    // A Bullet shape that a cooked mesh owns and several shapes share.
    void UseSharedBulletShape(btCollisionShape* shared);
    // Has to follow any change of localPose, because getGlobalPose and getWorldBounds read the
    // collision object's transform and not the local pose.
    void UpdateWorldTransform();
    bool Raycast(const Ray& ray, double maxDistance, RaycastHit& hit) const;
    bool OverlapsConvex(const btConvexShape& query, const btTransform& placement) const;
    bool Passes(uint32_t shapesType, uint32_t activeGroups) const;

    BulletActor& actor;
    Shape& owner;
    ShapeType type;
    Pose localPose;
    uint32_t flags;
    uint16_t group;
    uint16_t material;
    CCDSkeleton* skeleton;
    // Where the scene lists this body shape among those whose query objects wait to move; -1 if
    // not.
    int movedSlot = -1;
    // The geometry in use, whether it is owned by this core or borrowed from a cooked mesh. It
    // stays null until a kind installs one, and getWorldBounds in the template dereferences it
    // without a test.
    btCollisionShape* shape = nullptr;
    btCollisionObject object;
    // Ownership only, for geometry made for this one shape. A shared shape must never be put here,
    // or it would be deleted under the other shapes that use it.
    std::unique_ptr<btCollisionShape> ownedShape;
};

// Keeps the scene's count of trigger shapes after the core's flags changed from `before`.
void CountTriggerChange(ShapeCore& core, uint32_t before);

// Base is the kit interface of one kind. The template answers what all kinds share; a derived
// class adds the geometry and its dimensions.
template <class Base>
class BulletShape : public Base, public KitAllocated
{
public:
    // The core receives a reference to a shape whose derived part is not built yet, so its
    // constructor may keep the reference but cannot reach the derived kind's overrides through it.
    BulletShape(BulletActor& actor, const ShapeDesc& desc) : m_Core(actor, desc, *this) { this->userData = desc.userData; }
    Actor& getActor() const override;
    ShapeType getType() const override { return m_Core.type; }
    void setGroup(uint16_t group) override { m_Core.group = group; }
    uint16_t getGroup() const override { return m_Core.group; }
    void setFlag(uint32_t flag, bool value) override
    {
        // The old flags are kept because the trigger count can only be corrected by comparing
        // before and after: setting a flag that is already set must not count twice.
        const uint32_t before = m_Core.flags;
        // The argument is a mask, so several bits can change at once. Clearing 4 from flags 5
        // leaves 1; setting 4 on flags 1 gives 5.
        m_Core.flags = value ? (m_Core.flags | flag) : (m_Core.flags & ~flag);
        CountTriggerChange(m_Core, before);
        UpdateResponse();
        NotifyShapesChanged(m_Core.actor);
    }
    // With a mask of several bits this is true as soon as one of them is set.
    bool getFlag(uint32_t flag) const override { return (m_Core.flags & flag) != 0; }
    // The comparison is bytewise, so 0 against -0 counts as a change and merely costs an extra
    // update.
    void setLocalPose(const Pose& pose) override
    {
        // A body's children push their unchanged poses whenever the body moves.
        if (std::memcmp(&pose, &m_Core.localPose, sizeof pose) == 0)
            return;
        // Stored before the update, which takes no pose as an argument.
        m_Core.localPose = pose;
        m_Core.UpdateWorldTransform();
        NotifyShapesChanged(m_Core.actor);
    }
    Pose getLocalPose() const override { return m_Core.localPose; }
    void setGlobalPose(const Pose& pose) override;
    // Read back from the collision object, not composed from the actor's pose, so it is as fresh
    // as the last update of that object.
    Pose getGlobalPose() const override { return FromBt(m_Core.object.getWorldTransform()); }
    void setMaterial(uint16_t index) override { m_Core.material = index; }
    uint16_t getMaterial() const override { return m_Core.material; }
    void getWorldBounds(Bounds3& bounds) const override
    {
        // Needs an installed Bullet shape, which is why the wheel overrides this method.
        btVector3 min, max;
        m_Core.shape->getAabb(m_Core.object.getWorldTransform(), min, max);
        bounds.min = FromBt(min);
        bounds.max = FromBt(max);
    }
    bool raycast(const Ray& ray, float maxDistance, uint32_t hintFlags, RaycastHit& hit, bool firstHit) const override
    {
        (void)hintFlags;
        (void)firstHit;
        // Both hints are dropped: the core runs the same query whatever the caller asked for.
        return m_Core.Raycast(ray, maxDistance, hit);
    }
    bool checkOverlapSphere(const Sphere& sphere) const override
    {
        // A temporary query shape on the stack, placed at the sphere's world centre. Rotation does
        // not matter to a sphere, so identity will do.
        btSphereShape query(sphere.radius);
        return m_Core.OverlapsConvex(query, btTransform(btMatrix3x3::getIdentity(), ToBt(sphere.center)));
    }
    void setCCDSkeleton(CCDSkeleton* skeleton) override
    {
        m_Core.skeleton = skeleton;
        NotifyShapesChanged(m_Core.actor);
    }
    CCDSkeleton* getCCDSkeleton() const override { return m_Core.skeleton; }
    ShapeCore& Core() { return m_Core; }

protected:
    // Mirrors the trigger flag into Bullet, where CF_NO_CONTACT_RESPONSE keeps contacts detected
    // but stops them from pushing bodies. It must run again whenever the flags change.
    void UpdateResponse()
    {
        // Starts from the current flags so that the object's other bits, such as static or
        // kinematic, survive.
        int collisionFlags = m_Core.object.getCollisionFlags();
        if (m_Core.flags & kShapeTriggerEnable)
            collisionFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        else
            collisionFlags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
        m_Core.object.setCollisionFlags(collisionFlags);
    }
    ShapeCore m_Core;
};

class BulletBoxShape final : public BulletShape<BoxShape>
{
public:
    BulletBoxShape(BulletActor& actor, const BoxShapeDesc& desc) : BulletShape(actor, desc)
    {
        // Goes through the setter so that the stored extents and the Bullet box are set together.
        setDimensions(desc.dimensions);
        UpdateResponse();
    }
    void setDimensions(const Vec3& halfExtents) override
    {
        m_Dimensions = halfExtents;
        // Bullet takes half extents too: (1, 2, 3) makes a box of 2 by 4 by 6.
        std::unique_ptr<btBoxShape> box(new btBoxShape(ToBt(halfExtents)));
        // A box is exactly its extents: no rounding margin.
        box->setMargin(0);
        m_Core.ReplaceBulletShape(std::move(box));
    }
    Vec3 getDimensions() const override { return m_Dimensions; }

private:
    Vec3 m_Dimensions;
};

class BulletSphereShape final : public BulletShape<SphereShape>
{
public:
    BulletSphereShape(BulletActor& actor, const SphereShapeDesc& desc) : BulletShape(actor, desc)
    {
        setRadius(desc.radius);
        UpdateResponse();
    }
    void setRadius(float radius) override
    {
        m_Radius = radius;
        // Bullet treats a sphere's radius as its margin, so there is no separate margin to clear
        // as there is for the box.
        m_Core.ReplaceBulletShape(std::unique_ptr<btCollisionShape>(new btSphereShape(radius)));
    }
    float getRadius() const override { return m_Radius; }

private:
    float m_Radius = 0;
};

class BulletCapsuleShape final : public BulletShape<CapsuleShape>
{
public:
    BulletCapsuleShape(BulletActor& actor, const CapsuleShapeDesc& desc) : BulletShape(actor, desc)
    {
        // Both fields are written before the single Rebuild. Calling the setters instead would
        // build the capsule twice, the first time with a height of 0.
        m_Radius = desc.radius;
        m_Height = desc.height;
        Rebuild();
        UpdateResponse();
    }
    void setRadius(float radius) override
    {
        m_Radius = radius;
        Rebuild();
    }
    float getRadius() const override { return m_Radius; }
    void setHeight(float height) override
    {
        m_Height = height;
        Rebuild();
    }
    float getHeight() const override { return m_Height; }

private:
    // Bullet's capsule lies along Y with the cylinder height between the cap centres, as ours.
    void Rebuild() { m_Core.ReplaceBulletShape(std::unique_ptr<btCollisionShape>(new btCapsuleShape(m_Radius, m_Height))); }
    float m_Radius = 0;
    // Excludes the caps: radius 0.5 and height 2 make a capsule 3 long from tip to tip.
    float m_Height = 0;
};

// A cooked triangle mesh: its points, its triangles and the BVH shape over them, shared by every
// shape made from it.
class BulletTriangleMesh final : public TriangleMesh, public KitAllocated
{
public:
    explicit BulletTriangleMesh(CookedMeshData&& data) : m_Data(std::move(data))
    {
        // Bullet keeps these pointers and copies nothing, so the vertex and index arrays must not
        // be resized or freed while the shape exists. They are taken from m_Data, after the move,
        // and not from the argument.
        btIndexedMesh part;
        // The indices lie flat, three to a triangle: 12 indices are 4 triangles.
        part.m_numTriangles = int(m_Data.triangles.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(m_Data.triangles.data());
        // Three 16-bit indices of two bytes each, packed without gaps.
        part.m_triangleIndexStride = 6;
        part.m_numVertices = int(m_Data.vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(m_Data.vertices.data());
        part.m_vertexStride = sizeof(Vec3);
        part.m_indexType = PHY_SHORT;
        part.m_vertexType = PHY_FLOAT;
        // The index type is passed again because addIndexedMesh overwrites the part's own value
        // with this argument, whose default is 32-bit integers.
        m_Array.addIndexedMesh(part, PHY_SHORT);
        // Builds the BVH at once with quantized bounds, so the part must already be in the array.
        m_Shape.reset(new btBvhTriangleMeshShape(&m_Array, true, true));
    }
    uint32_t getNbVertices() const override { return uint32_t(m_Data.vertices.size()); }
    uint32_t getNbTriangles() const override { return uint32_t(m_Data.triangles.size() / 3); }
    const Vec3* getVertices() const override { return m_Data.vertices.data(); }
    const uint16_t* getTriangles() const override { return m_Data.triangles.data(); }
    uint32_t getReferenceCount() const override { return m_References; }
    // Lent, not given: the pointer is valid only while this mesh lives.
    btCollisionShape* BulletShape() { return m_Shape.get(); }
    // Raised and lowered by the shapes made from the mesh. Reaching 0 frees nothing here.
    uint32_t m_References = 0;

private:
    // The order of these three members matters. Destruction runs backwards, so the shape goes
    // before the array it reads, and the array before the data it points into.
    CookedMeshData m_Data;
    btTriangleIndexVertexArray m_Array;
    std::unique_ptr<btBvhTriangleMeshShape> m_Shape;
};

// A cooked convex hull: one Bullet hull shape shared by every shape made from it, plus the face
// planes that ray queries use.
class BulletConvexMesh final : public ConvexMesh, public KitAllocated
{
public:
    explicit BulletConvexMesh(CookedMeshData&& data) : m_Data(std::move(data))
    {
        m_Shape.reset(new btConvexHullShape());
        // Passing false leaves the bounds alone for each point, so that they are computed once
        // after the loop instead of once per point.
        for (const Vec3& v : m_Data.vertices)
            m_Shape->addPoint(ToBt(v), false);
        m_Shape->recalcLocalAabb();
        // The hull is exactly its points: no rounding margin.
        m_Shape->setMargin(0);
        // Must come before the size test below. A flat or degenerate hull leaves the list empty
        // and the user pointer null, so readers of the pointer have to allow for null.
        FindFacePlanes();
        // Rays meet the hull through its face planes (see RaycastHull).
        if (m_FacePlanes.size() != 0)
            m_Shape->setUserPointer(&m_FacePlanes);
    }
    uint32_t getNbVertices() const override { return uint32_t(m_Data.vertices.size()); }
    const Vec3* getVertices() const override { return m_Data.vertices.data(); }
    uint32_t getReferenceCount() const override { return m_References; }
    btCollisionShape* BulletShape() { return m_Shape.get(); }
    uint32_t m_References = 0;

private:
    // The hull's faces as planes (outward normal, offset along it), none when the points span no
    // volume.
    void FindFacePlanes()
    {
        // Computes the hull afresh, since the cooked data used here supplies points but no faces.
        btConvexHullComputer hull;
        // Without shrinking the computer answers 0 whatever it found: the faces tell.
        if (m_Data.vertices.size() < 4)
            return;
        hull.compute(&m_Data.vertices[0].x, int(sizeof(Vec3)), int(m_Data.vertices.size()), 0, 0);
        // The simplest closed solid, a tetrahedron, has four faces, so fewer means that the points
        // enclose nothing.
        if (hull.faces.size() < 4)
            return;
        // The mean of the hull's corners lies inside any convex solid, which gives a reference
        // point for telling outward from inward.
        btVector3 inside(0, 0, 0);
        for (int i = 0; i < hull.vertices.size(); ++i)
            inside += hull.vertices[i];
        inside /= btScalar(hull.vertices.size());
        for (int f = 0; f < hull.faces.size(); ++f)
        {
            // Newell's normal over the face's loop, sound for faces of many points.
            const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
            btVector3 normal(0, 0, 0), centre(0, 0, 0);
            int count = 0;
            const btConvexHullComputer::Edge* e = first;
            do
            {
                const btVector3& a = hull.vertices[e->getSourceVertex()];
                const btVector3& b = hull.vertices[e->getTargetVertex()];
                // Each edge adds its share, and the sum has twice the face's area as its length.
                // For the unit square (0,0), (1,0), (1,1), (0,1) at z = 0, only the third edge
                // contributes, (1-0)*(1+1) = 2, giving the normal (0, 0, 2).
                normal += btVector3((a.y() - b.y()) * (a.z() + b.z()), (a.z() - b.z()) * (a.x() + b.x()), (a.x() - b.x()) * (a.y() + b.y()));
                centre += a;
                // Serves as the divisor for the centre and as a stop: a face cannot have more
                // corners than the hull has vertices, so the walk ends even if the edges never
                // lead back to the first.
                ++count;
                e = e->getNextEdgeOfFace();
            } while (e != first && count <= hull.vertices.size());
            // A face without area has no direction to normalize and is left out, so there may be
            // fewer planes than faces.
            if (normal.length2() <= btScalar(0))
                continue;
            normal.normalize();
            centre /= btScalar(count);
            // For a cube from 0 to 2, the face at x = 2 has centre (2, 1, 1) and normal (1, 0, 0),
            // so its offset is 2. The inside point (1, 1, 1) gives 1, which is less, and the
            // normal stands. At x = 0 the same normal gives offset 0 against 1, so it is flipped
            // to (-1, 0, 0).
            btScalar offset = normal.dot(centre);
            if (normal.dot(inside) > offset)
            {
                normal = -normal;
                offset = -offset;
            }
            // The offset keeps its positive sense: a point p is behind the face when normal.dot(p)
            // <= w. Code that expects the plane form normal.dot(p) + w = 0 would need w negated.
            m_FacePlanes.push_back(btVector4(normal.x(), normal.y(), normal.z(), offset));
        }
    }

    // The Bullet hull has its own copy of the points; these serve getVertices and the search for
    // faces.
    CookedMeshData m_Data;
    std::unique_ptr<btConvexHullShape> m_Shape;
    // The hull's user pointer holds this member's address, so the list must stay in place as long
    // as the shape is in use.
    btAlignedObjectArray<btVector4> m_FacePlanes;
};

class BulletTriangleMeshShape final : public BulletShape<TriangleMeshShape>
{
public:
    // The cast is unchecked: meshData must be non-null and a mesh made by this kit.
    BulletTriangleMeshShape(BulletActor& actor, const TriangleMeshShapeDesc& desc)
        : BulletShape(actor, desc), m_Mesh(*static_cast<BulletTriangleMesh*>(desc.meshData)), m_MeshFlags(desc.meshFlags)
    {
        ++m_Mesh.m_References;
        m_Core.UseSharedBulletShape(m_Mesh.BulletShape());
        UpdateResponse();
    }
    // Only lowers the count; the mesh is left for others to free, unlike a height field, which its
    // last user may free.
    ~BulletTriangleMeshShape() override { --m_Mesh.m_References; }
    TriangleMesh& getTriangleMesh() const override { return m_Mesh; }
    uint32_t getMeshFlags() const override { return m_MeshFlags; }

private:
    BulletTriangleMesh& m_Mesh;
    uint32_t m_MeshFlags;
};

// Works over a convex mesh as the triangle mesh shape does over its own, with the same unchecked
// cast and the same counting.
class BulletConvexShape final : public BulletShape<ConvexShape>
{
public:
    BulletConvexShape(BulletActor& actor, const ConvexShapeDesc& desc)
        : BulletShape(actor, desc), m_Mesh(*static_cast<BulletConvexMesh*>(desc.meshData)), m_MeshFlags(desc.meshFlags)
    {
        ++m_Mesh.m_References;
        m_Core.UseSharedBulletShape(m_Mesh.BulletShape());
        UpdateResponse();
    }
    ~BulletConvexShape() override { --m_Mesh.m_References; }
    ConvexMesh& getConvexMesh() const override { return m_Mesh; }
    uint32_t getMeshFlags() const override { return m_MeshFlags; }

private:
    BulletConvexMesh& m_Mesh;
    uint32_t m_MeshFlags;
};


// Declared early because the field lists its shapes while each shape refers back to its field.
class BulletHeightFieldShape;

// The samples of a height field: the words as given, row by row, and the heights alone in the
// order Bullet reads them (its x along our rows, its z along our columns). The shapes made over it
// read the heights in place.
class BulletHeightField final : public HeightField, public KitAllocated
{
public:
    bool loadFromDesc(const HeightFieldDesc& desc) override;
    bool updateRegion(uint32_t firstRow, uint32_t firstColumn, uint32_t rowCount, uint32_t columnCount, const void* samples,
                      uint32_t rowStride) override;
    uint32_t getNbRows() const override { return m_Rows; }
    uint32_t getNbColumns() const override { return m_Columns; }
    // Outside the field the answer is 0, which cannot be told apart from a stored word of 0.
    uint32_t getSample(uint32_t row, uint32_t column) const override
    {
        return row < m_Rows && column < m_Columns ? m_Words[size_t(row) * m_Columns + column] : 0;
    }
    uint32_t getReferenceCount() const override { return uint32_t(m_Users.size()); }

    // Valid only until the heights are reallocated, which is why shapes must rebuild after a new
    // load.
    const int16_t* Heights() const { return m_Heights.data(); }
    // Whether quads split on their (r, c)-(r+1, c+1) diagonal.
    bool SplitsOnMainDiagonal() const { return m_Words.empty() || (m_Words[0] & 0x00800000u) != 0; }
    // Does not look for duplicates. Each shape joins once, in its constructor, and the length of
    // the list is the reference count.
    void AddUser(BulletHeightFieldShape& shape) { m_Users.push_back(&shape); }
    // The last user of a released field frees it.
    void RemoveUser(BulletHeightFieldShape& shape);
    // Freed now when no shape uses it, else by its last user.
    void Release();

private:
    // Writes both arrays together so that they never disagree. They must already be sized, and row
    // and column must be in range, as nothing is checked here.
    void SetWord(uint32_t row, uint32_t column, uint32_t word)
    {
        // The words run row by row and the heights column by column. With 3 rows and 4 columns,
        // sample (1, 2) is word 1*4+2 = 6 but height 2*3+1 = 7.
        m_Words[size_t(row) * m_Columns + column] = word;
        // The height is the low 16 bits read as signed: 0x0001FFFF gives -1, and the upper bits
        // stay in the word alone.
        m_Heights[size_t(column) * m_Rows + row] = int16_t(word & 0xFFFFu);
    }
    uint32_t m_Rows = 0;
    uint32_t m_Columns = 0;
    // The first word also decides the diagonal for the whole field, so samples that differ in that
    // bit do not change the split.
    KitArray<uint32_t> m_Words;
    KitArray<int16_t> m_Heights;
    KitArray<BulletHeightFieldShape*> m_Users;
    bool m_Released = false;
};

// Bullet's height field is centred on its bounds; ours starts at the shape's origin, so the field
// sits in a compound at the offset of its centre.
class BulletHeightFieldShape final : public BulletShape<HeightFieldShape>
{
public:
    BulletHeightFieldShape(BulletActor& actor, const HeightFieldShapeDesc& desc)
        : BulletShape(actor, desc), m_Field(*static_cast<BulletHeightField*>(desc.heightField)), m_HeightScale(desc.heightScale),
          m_RowScale(desc.rowScale), m_ColumnScale(desc.columnScale), m_HighBits(desc.materialIndexHighBits),
          m_HoleMaterial(desc.holeMaterial)
    {
        // Joining the list before building makes this shape count as a user, so a release of the
        // field in the meantime waits for it.
        m_Field.AddUser(*this);
        Rebuild();
        UpdateResponse();
    }
    ~BulletHeightFieldShape() override;
    HeightField& getHeightField() const override { return m_Field; }
    float getHeightScale() const override { return m_HeightScale; }
    float getRowScale() const override { return m_RowScale; }
    float getColumnScale() const override { return m_ColumnScale; }
    uint16_t getMaterialIndexHighBits() const override { return m_HighBits; }
    uint16_t getHoleMaterial() const override { return m_HoleMaterial; }
    // After the field was loaded anew: its size, and so where its heights lie, may have changed.
    void Rebuild();

private:
    BulletHeightField& m_Field;
    float m_HeightScale;
    float m_RowScale;
    float m_ColumnScale;
    uint16_t m_HighBits;
    uint16_t m_HoleMaterial;
    // A Bullet compound does not own its children, so the terrain is kept here, beside the
    // compound that stands as the shape's geometry.
    std::unique_ptr<btHeightfieldTerrainShape> m_Terrain;
};


// A wheel has no Bullet shape: it takes part in no contact, query or mass, and acts only through
// the forces of its step (BulletScene::WheelsBeforeStep).
class BulletWheelShape final : public BulletShape<WheelShape>
{
public:
    // Installs no geometry, so the core's Bullet shape is not set here and the inherited methods
    // that need one must be overridden.
    BulletWheelShape(BulletActor& actor, const WheelShapeDesc& desc) : BulletShape(actor, desc), m_Desc(desc) {}
    // A cube around the wheel's centre that ignores steering and suspension travel. Radius 0.5 at
    // (0, 1, 0) gives (-0.5, 0.5, -0.5) to (0.5, 1.5, 0.5).
    void getWorldBounds(Bounds3& bounds) const override
    {
        const btVector3 centre = m_Core.object.getWorldTransform().getOrigin();
        const btVector3 r(m_Desc.radius, m_Desc.radius, m_Desc.radius);
        bounds.min = FromBt(centre - r);
        bounds.max = FromBt(centre + r);
    }
    bool checkOverlapSphere(const Sphere&) const override { return false; }
    // A value that is not finite or not above zero is ignored silently and the old radius stays.
    // The other checked setters below refuse bad input in the same way.
    void setRadius(float radius) override
    {
        if (std::isfinite(radius) && radius > 0)
            m_Desc.radius = radius;
    }
    float getRadius() const override { return m_Desc.radius; }
    // Unlike the radius, 0 is accepted here.
    void setSuspensionTravel(float travel) override
    {
        if (std::isfinite(travel) && travel >= 0)
            m_Desc.suspensionTravel = travel;
    }
    float getSuspensionTravel() const override { return m_Desc.suspensionTravel; }
    void setSuspension(const SpringDesc& spring) override { m_Desc.suspension = spring; }
    SpringDesc getSuspension() const override { return m_Desc.suspension; }
    void setLongitudalTireForceFunction(const TireFunctionDesc& curve) override { m_Desc.longitudalTireForceFunction = curve; }
    TireFunctionDesc getLongitudalTireForceFunction() const override { return m_Desc.longitudalTireForceFunction; }
    void setLateralTireForceFunction(const TireFunctionDesc& curve) override { m_Desc.lateralTireForceFunction = curve; }
    TireFunctionDesc getLateralTireForceFunction() const override { return m_Desc.lateralTireForceFunction; }
    // Zero is refused, since as an inverse it would stand for an infinitely heavy wheel.
    void setInverseWheelMass(float inverseMass) override
    {
        if (std::isfinite(inverseMass) && inverseMass > 0)
            m_Desc.inverseWheelMass = inverseMass;
    }
    float getInverseWheelMass() const override { return m_Desc.inverseWheelMass; }
    void setWheelFlags(uint32_t flags) override { m_Desc.wheelFlags = flags; }
    uint32_t getWheelFlags() const override { return m_Desc.wheelFlags; }
    // Any finite torque is taken, negative ones included.
    void setMotorTorque(float torque) override
    {
        if (std::isfinite(torque))
            m_Desc.motorTorque = torque;
    }
    float getMotorTorque() const override { return m_Desc.motorTorque; }
    void setBrakeTorque(float torque) override
    {
        if (std::isfinite(torque))
            m_Desc.brakeTorque = torque;
    }
    float getBrakeTorque() const override { return m_Desc.brakeTorque; }
    void setSteerAngle(float angle) override
    {
        if (std::isfinite(angle))
            m_Desc.steerAngle = angle;
    }
    float getSteerAngle() const override { return m_Desc.steerAngle; }
    void setAxleSpeed(float speed) override
    {
        if (std::isfinite(speed))
            m_AxleSpeed = speed;
    }
    float getAxleSpeed() const override { return m_AxleSpeed; }
    // With no contact it returns null and leaves the argument untouched, so callers must test the
    // result before reading the data.
    Shape* getContact(WheelContactData& contact) const override
    {
        if (m_ContactShape != nullptr)
            contact = m_Contact;
        return m_ContactShape;
    }

    // Public, so a direct write bypasses the checks made by the setters.
    WheelShapeDesc m_Desc;
    // Kept apart from the description because it is running state: it starts at 0 and is not part
    // of the wheel's setup.
    float m_AxleSpeed = 0;
    float m_Compression = 0;
    // Also tells whether m_Contact means anything: while this is null, the data beside it must not
    // be used.
    Shape* m_ContactShape = nullptr;
    WheelContactData m_Contact;
};

} // namespace BulletKit
} // namespace PhysicsKit
