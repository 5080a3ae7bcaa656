// Cloths over Bullet soft bodies. A cloth is a soft body made from the cooked cloth mesh, its
// links as stretching constraints and, with bending on, the second-neighbour links as bending
// ones. Attachments pin the nodes that lie inside the shape's bounds to the shape: they follow
// it every step. Bullet cloth does not tear: no vertices are ever added, and the parent of every
// vertex is itself.

#include "Platform/PhysicsKit/PhysicsKitBulletCloth.h"

#include <BulletSoftBody/btSoftBodyHelpers.h>

#include <cmath>
#include <cstring>

namespace PhysicsKit
{
namespace
{
btVector3 ToBtVector(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

btTransform PoseToBt(const Pose& pose)
{
    const auto& m = pose.m;
    return btTransform(btMatrix3x3(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]),
                       ToBtVector(pose.t));
}

class BulletClothMesh final : public ClothMesh
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();
    explicit BulletClothMesh(const CookedClothMeshData& data) : m_Tearable(data.tearable)
    {
        for (const Vec3& v : data.vertices)
            m_Vertices.push_back(v);
        for (uint16_t i : data.triangles)
            m_Triangles.push_back(i);
    }
    uint32_t getNbVertices() const override { return uint32_t(m_Vertices.size()); }
    uint32_t getNbTriangles() const override { return uint32_t(m_Triangles.size() / 3); }
    const Vec3* getVertices() const override { return &m_Vertices[0]; }
    const uint16_t* getTriangles() const override { return &m_Triangles[0]; }
    bool isTearable() const override { return m_Tearable; }

private:
    btAlignedObjectArray<Vec3> m_Vertices;
    btAlignedObjectArray<uint16_t> m_Triangles;
    bool m_Tearable;
};

struct Anchor
{
    const Shape* shape;
    int node;
    btVector3 local;
    float inverseMass;
};

class BulletCloth final : public ClothActor
{
public:
    BT_DECLARE_ALIGNED_ALLOCATOR();
    BulletCloth(btSoftRigidDynamicsWorld& world, const ClothDesc& desc, btSoftBody* body)
        : m_World(world), m_Desc(desc), m_Body(body)
    {
        userData = desc.userData;
        const btVector3 gravity = world.getGravity();
        (void)gravity;
        ApplySettings();
        ApplyMass();
    }
    ~BulletCloth() override { delete m_Body; }

    btSoftBody& Body() { return *m_Body; }

#define BULLET_CLOTH_VALUE(Name, field)                                                                                  \
    void set##Name(float value) override                                                                                 \
    {                                                                                                                    \
        m_Desc.field = value;                                                                                            \
        ApplySettings();                                                                                                 \
    }                                                                                                                    \
    float get##Name() const override { return m_Desc.field; }
    BULLET_CLOTH_VALUE(BendingStiffness, bendingStiffness)
    BULLET_CLOTH_VALUE(StretchingStiffness, stretchingStiffness)
    BULLET_CLOTH_VALUE(DampingCoefficient, dampingCoefficient)
    BULLET_CLOTH_VALUE(Thickness, thickness)
    BULLET_CLOTH_VALUE(SelfCollisionThickness, selfCollisionThickness)
    BULLET_CLOTH_VALUE(Friction, friction)
    BULLET_CLOTH_VALUE(Pressure, pressure)
    BULLET_CLOTH_VALUE(TearFactor, tearFactor)
    BULLET_CLOTH_VALUE(CollisionResponseCoefficient, collisionResponseCoefficient)
    BULLET_CLOTH_VALUE(AttachmentResponseCoefficient, attachmentResponseCoefficient)
    BULLET_CLOTH_VALUE(AttachmentTearFactor, attachmentTearFactor)
#undef BULLET_CLOTH_VALUE
    float getDensity() const override { return m_Desc.density; }
    void setFlags(uint32_t flags) override
    {
        m_Desc.flags = flags;
        ApplySettings();
    }
    uint32_t getFlags() const override { return m_Desc.flags; }
    void setExternalAcceleration(const Vec3& acceleration) override { m_Desc.externalAcceleration = acceleration; }
    Vec3 getExternalAcceleration() const override { return m_Desc.externalAcceleration; }
    void wakeUp(float) override { m_Sleeping = false; }
    void putToSleep() override { m_Sleeping = true; }
    bool isSleeping() const override { return m_Sleeping; }
    void attachToShape(const Shape* shape, uint32_t) override
    {
        if (shape == nullptr)
            return;
        Bounds3 bounds;
        shape->getWorldBounds(bounds);
        const float margin = m_Desc.thickness;
        const btTransform inverse = PoseToBt(shape->getGlobalPose()).inverse();
        for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        {
            const btVector3& x = m_Body->m_nodes[i].m_x;
            if (x.x() < bounds.min.x - margin || x.x() > bounds.max.x + margin || x.y() < bounds.min.y - margin ||
                x.y() > bounds.max.y + margin || x.z() < bounds.min.z - margin || x.z() > bounds.max.z + margin)
                continue;
            m_Anchors.push_back(Anchor{shape, i, inverse * x, m_Body->m_nodes[i].m_im});
            m_Body->m_nodes[i].m_im = 0;
        }
    }
    void detachFromShape(const Shape* shape) override
    {
        for (int i = m_Anchors.size() - 1; i >= 0; --i)
            if (m_Anchors[i].shape == shape)
            {
                m_Body->m_nodes[m_Anchors[i].node].m_im = m_Anchors[i].inverseMass;
                m_Anchors.removeAtIndex(i);
            }
    }
    void addDirectedForceAtPos(const Vec3& position, const Vec3& force, float radius, int) override
    {
        if (!(radius > 0))
            return;
        const btVector3 p = ToBtVector(position), f = ToBtVector(force);
        for (int i = 0; i < m_Body->m_nodes.size(); ++i)
        {
            const btScalar d = (m_Body->m_nodes[i].m_x - p).length();
            if (d < radius)
                m_Body->addForce(f * (1 - d / radius), i);
        }
    }
    ClothMesh* getClothMesh() const override { return m_Desc.clothMesh; }
    uint32_t getNbParticles() const override { return uint32_t(m_Body->m_nodes.size()); }

    void BeforeStep(float dt)
    {
        for (int i = 0; i < m_Anchors.size(); ++i)
        {
            const Anchor& a = m_Anchors[i];
            btSoftBody::Node& n = m_Body->m_nodes[a.node];
            n.m_x = PoseToBt(a.shape->getGlobalPose()) * a.local;
            n.m_q = n.m_x;
            n.m_v.setZero();
        }
        if (Frozen())
        {
            m_Held.resize(m_Body->m_nodes.size());
            for (int i = 0; i < m_Body->m_nodes.size(); ++i)
                m_Held[i] = m_Body->m_nodes[i].m_x;
            return;
        }
        btVector3 acceleration = ToBtVector(m_Desc.externalAcceleration);
        if ((m_Desc.flags & kClothGravity) == 0)
            acceleration -= m_World.getWorldInfo().m_gravity;
        if (!acceleration.isZero())
            for (int i = 0; i < m_Body->m_nodes.size(); ++i)
                if (m_Body->m_nodes[i].m_im > 0)
                    m_Body->m_nodes[i].m_v += acceleration * dt;
    }
    void AfterStep()
    {
        if (!Frozen())
            return;
        for (int i = 0; i < m_Body->m_nodes.size() && i < m_Held.size(); ++i)
        {
            m_Body->m_nodes[i].m_x = m_Held[i];
            m_Body->m_nodes[i].m_v.setZero();
        }
    }
    void WriteResults() const
    {
        const MeshData& d = m_Desc.meshData;
        const uint32_t vertices = std::min<uint32_t>(uint32_t(m_Body->m_nodes.size()), d.maxVertices);
        for (uint32_t i = 0; i < vertices; ++i)
        {
            const btSoftBody::Node& n = m_Body->m_nodes[int(i)];
            const float x[3] = {float(n.m_x.x()), float(n.m_x.y()), float(n.m_x.z())};
            std::memcpy(static_cast<uint8_t*>(d.verticesPosBegin) + size_t(i) * d.verticesPosByteStride, x, 12);
            if (d.verticesNormalBegin != nullptr)
            {
                const float nn[3] = {float(n.m_n.x()), float(n.m_n.y()), float(n.m_n.z())};
                std::memcpy(static_cast<uint8_t*>(d.verticesNormalBegin) + size_t(i) * d.verticesNormalByteStride, nn, 12);
            }
            if (d.parentIndicesBegin != nullptr && i < d.maxParentIndices)
            {
                const uint16_t self = uint16_t(i);
                std::memcpy(static_cast<uint8_t*>(d.parentIndicesBegin) + size_t(i) * d.parentIndicesByteStride, &self, 2);
            }
        }
        if (d.numVerticesPtr != nullptr)
            *d.numVerticesPtr = vertices;
        if (d.numParentIndicesPtr != nullptr)
            *d.numParentIndicesPtr = std::min(vertices, d.maxParentIndices);
        uint32_t written = 0;
        for (int f = 0; f < m_Body->m_faces.size(); ++f)
            for (int k = 0; k < 3 && written < d.maxIndices; ++k, ++written)
            {
                const uint16_t index = uint16_t(m_Body->m_faces[f].m_n[k] - &m_Body->m_nodes[0]);
                std::memcpy(static_cast<uint8_t*>(d.indicesBegin) + size_t(written) * d.indicesByteStride, &index, 2);
            }
        if (d.numIndicesPtr != nullptr)
            *d.numIndicesPtr = written;
    }
    void ForgetShape(const Shape& shape) { detachFromShape(&shape); }

private:
    bool Frozen() const { return m_Sleeping || (m_Desc.flags & kClothStatic) != 0; }
    void ApplySettings()
    {
        btSoftBody::Material& material = *m_Body->m_materials[0];
        material.m_kLST = btScalar(std::min(1.0f, std::max(0.0f, m_Desc.stretchingStiffness)));
        if (m_BendingMaterial != nullptr)
            m_BendingMaterial->m_kLST = (m_Desc.flags & kClothBending) ? btScalar(m_Desc.bendingStiffness) : btScalar(0);
        btSoftBody::Config& cfg = m_Body->m_cfg;
        cfg.kDP = (m_Desc.flags & kClothDamping) ? btScalar(std::min(1.0f, m_Desc.dampingCoefficient)) : btScalar(0);
        cfg.kDF = btScalar(std::min(1.0f, std::max(0.0f, m_Desc.friction)));
        cfg.kPR = (m_Desc.flags & kClothPressure) ? btScalar(m_Desc.pressure) : btScalar(0);
        cfg.collisions = (m_Desc.flags & kClothDisableCollision) ? 0 : int(btSoftBody::fCollision::SDF_RS);
        if (m_Desc.flags & kClothSelfCollision)
            cfg.collisions |= btSoftBody::fCollision::VF_SS;
        if (m_Body->getCollisionShape() != nullptr && m_Desc.thickness > 0)
            m_Body->getCollisionShape()->setMargin(m_Desc.thickness);
    }
    void ApplyMass()
    {
        btScalar area = 0;
        for (int f = 0; f < m_Body->m_faces.size(); ++f)
        {
            const btSoftBody::Face& face = m_Body->m_faces[f];
            area += btCross(face.m_n[1]->m_x - face.m_n[0]->m_x, face.m_n[2]->m_x - face.m_n[0]->m_x).length() / 2;
        }
        const btScalar density = m_Desc.density > 0 ? btScalar(m_Desc.density) : btScalar(1);
        m_Body->setTotalMass(std::max(area * density, btScalar(1e-4)), true);
    }

public:
    btSoftBody::Material* m_BendingMaterial = nullptr;

private:
    btSoftRigidDynamicsWorld& m_World;
    ClothDesc m_Desc;
    btSoftBody* m_Body;
    bool m_Sleeping = false;
    btAlignedObjectArray<Anchor> m_Anchors;
    btAlignedObjectArray<btVector3> m_Held;
};
}

ClothActor* CreateBulletCloth(btSoftRigidDynamicsWorld& world, const ClothDesc& desc)
{
    const ClothMesh* mesh = desc.clothMesh;
    const MeshData& d = desc.meshData;
    if (mesh == nullptr || mesh->getNbVertices() == 0 || mesh->getNbTriangles() == 0 || d.verticesPosBegin == nullptr ||
        d.indicesBegin == nullptr || d.verticesPosByteStride < 12 || d.indicesByteStride < 2)
        return nullptr;
    btAlignedObjectArray<btScalar> points;
    for (uint32_t i = 0; i < mesh->getNbVertices(); ++i)
    {
        points.push_back(mesh->getVertices()[i].x);
        points.push_back(mesh->getVertices()[i].y);
        points.push_back(mesh->getVertices()[i].z);
    }
    btAlignedObjectArray<int> triangles;
    for (uint32_t i = 0; i < 3 * mesh->getNbTriangles(); ++i)
        triangles.push_back(mesh->getTriangles()[i]);
    btSoftBody* body = btSoftBodyHelpers::CreateFromTriMesh(world.getWorldInfo(), &points[0], &triangles[0],
                                                           int(mesh->getNbTriangles()), false);
    BulletCloth* cloth = new BulletCloth(world, desc, body);
    btSoftBody::Material* bending = body->appendMaterial();
    bending->m_kLST = 0;
    body->generateBendingConstraints(2, bending);
    cloth->m_BendingMaterial = bending;
    cloth->setFlags(desc.flags);
    world.addSoftBody(body, short(1 << (desc.collisionGroup & 15)), short(-1));
    return cloth;
}

void ReleaseBulletCloth(btSoftRigidDynamicsWorld& world, ClothActor& cloth)
{
    world.removeSoftBody(&static_cast<BulletCloth&>(cloth).Body());
    delete &static_cast<BulletCloth&>(cloth);
}

void BeforeBulletClothStep(ClothActor& cloth, float elapsedTime)
{
    static_cast<BulletCloth&>(cloth).BeforeStep(elapsedTime);
}

void AfterBulletClothStep(ClothActor& cloth)
{
    static_cast<BulletCloth&>(cloth).AfterStep();
}

void WriteBulletClothResults(ClothActor& cloth)
{
    static_cast<BulletCloth&>(cloth).WriteResults();
}

void ForgetBulletClothShape(ClothActor& cloth, const Shape& shape)
{
    static_cast<BulletCloth&>(cloth).ForgetShape(shape);
}

ClothMesh* CreateBulletClothMesh(const Stream& stream)
{
    CookedClothMeshData data;
    if (!ReadCookedClothMesh(stream, data))
        return nullptr;
    return new BulletClothMesh(data);
}

void ReleaseBulletClothMesh(ClothMesh& mesh)
{
    delete &static_cast<BulletClothMesh&>(mesh);
}
}
