/*
 * Adapts Bullet to the kit's Actor interface: an actor keeps its own pose, mass frame, flags and
 * settings, and pushes them into a Bullet body where it has one. Setters store the value first and
 * then call an Apply or Changed helper, so the actor's fields, not the body, are what most getters
 * read; velocities and sleep state are read from the body. Calls that need a body return quietly
 * or answer zero on a static actor. The shape templates at the end are defined here because they
 * need the complete actor type.
 */
#pragma once
// The Bullet kit's actors: a static one is its shapes' collision objects alone, a dynamic one
// simulates as one rigid body over them.

#include "Platform/PhysicsKit/PhysicsKitBulletShapes.h"

namespace PhysicsKit
{
namespace BulletKit
{
// Marks the collision object of a dynamic actor's rigid body, so that it is never taken for a
// shape's.
const int kBodyTag = 0x4b42;

class BulletActor;

// The back reference leads from a Bullet body to its actor. Bullet hands out plain collision
// objects, so the tag in the user index must be checked before one is cast to KitBody. The
// reference cannot be reseated, so the body must not outlive its actor.
struct KitBody : btRigidBody
{
    KitBody(const btRigidBodyConstructionInfo& info, BulletActor& a) : btRigidBody(info), actor(a) { setUserIndex(kBodyTag); }
    BulletActor& actor;
};

// A body goes back to the scene's slots it came from (BulletScene::NewBody).
void ReleaseBody(BulletScene& scene, KitBody* body);
// Deleter for the actor's body pointer. It needs the scene because the body is returned to the
// scene instead of being deleted. A unique_ptr does not call its deleter on a null pointer, so a
// null scene does no harm while there is no body, but a real scene must be in place once there is
// one.
struct BodyRelease
{
    BulletScene* scene;
    void operator()(KitBody* body) const { ReleaseBody(*scene, body); }
};

// A dynamic actor simulates as one Bullet rigid body whose compound shape holds its solid
// primitive and convex shapes, placed relative to the centre of mass; the body's origin is the
// centre of mass. The shapes' own collision objects follow the body after every step and serve
// the queries only, from the scene's world of query objects.
class BulletActor final : public Actor, public KitAllocated
{
public:
    BulletActor(BulletScene& scene, const ActorDesc& desc);
    ~BulletActor() override;
    Scene& getScene() const override;
    Shape* createShape(const ShapeDesc& desc) override;
    void releaseShape(Shape& shape) override
    {
        auto found = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
        // A shape of another actor is left untouched and is not deleted.
        if (found == m_Shapes.end())
            return;
        // m_Shapes and m_Cores run in parallel, so the position of the shape finds its core. The
        // scene has to forget the core while it still exists.
        ForgetShape(m_Scene, *m_Cores[size_t(found - m_Shapes.begin())]);
        // The cores go first: the index is computed from found, which erasing from m_Shapes
        // invalidates.
        m_Cores.erase(m_Cores.begin() + (found - m_Shapes.begin()));
        m_Shapes.erase(found);
        // The compound lets go of the Bullet shape before it goes.
        ShapesChanged();
        delete &shape;
    }
    uint32_t getNbShapes() const override { return static_cast<uint32_t>(m_Shapes.size()); }
    Shape* const* getShapes() const override { return m_Shapes.data(); }
    void setGroup(uint16_t group) override { m_Group = group; }
    uint16_t getGroup() const override { return m_Group; }
    bool isDynamic() const override { return m_Dynamic; }
    void wakeUp(float wakeCounterValue) override
    {
        m_WakeCounter = wakeCounterValue;
        // The counter is kept for every actor, but only a body that is not kinematic is activated.
        // Passing true forces the activation.
        if (m_Body != nullptr && !IsKinematic())
            m_Body->activate(true);
    }
    bool updateMassFromShapes(float density, float totalMass) override;
    float getMass() const override { return m_Mass; }
    void setGlobalPose(const Pose& pose) override;
    Pose getGlobalPose() const override { return m_Pose; }
    void setGlobalPosition(const Vec3& position) override
    {
        Pose pose = m_Pose;
        pose.t = position;
        setGlobalPose(pose);
    }
    void setGlobalOrientationQuat(const Quat& rotation) override
    {
        // Bullet turns the quaternion into the matrix that Pose stores. The translation that comes
        // out is zero, so the current position is put back before the pose is set.
        Pose pose = FromBt(btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w)));
        pose.t = m_Pose.t;
        setGlobalPose(pose);
    }

    bool saveBodyToDesc(BodyDesc& desc) const override;
    void setGlobalOrientation(const Mat33& rotation) override
    {
        Pose pose = m_Pose;
        std::memcpy(pose.m, rotation.m, sizeof pose.m);
        setGlobalPose(pose);
    }
    Vec3 getGlobalPosition() const override { return m_Pose.t; }
    // The quaternion is derived from the stored matrix, so its sign can differ from the one that
    // was set: (0, 0, 0, -1) and (0, 0, 0, 1) are the same rotation, and the identity matrix reads
    // back as the second.
    Quat getGlobalOrientationQuat() const override
    {
        btQuaternion q;
        ToBt(m_Pose).getBasis().getRotation(q);
        return Quat(q.x(), q.y(), q.z(), q.w());
    }
    void moveGlobalPose(const Pose& pose) override
    {
        // A static actor or a pose that is not finite changes nothing, and a target set earlier
        // stays pending.
        if (!m_Dynamic || !IsFinitePose(pose))
            return;
        m_Target = pose;
        m_HasTarget = true;
    }
    void moveGlobalPosition(const Vec3& position) override
    {
        // Starting from a pending target lets separate moves add up: a move to (5, 0, 0) followed
        // by a new orientation gives one target with both, where starting from m_Pose would lose
        // the position.
        Pose pose = m_HasTarget ? m_Target : m_Pose;
        pose.t = position;
        moveGlobalPose(pose);
    }
    void moveGlobalOrientation(const Mat33& rotation) override
    {
        Pose pose = m_HasTarget ? m_Target : m_Pose;
        std::memcpy(pose.m, rotation.m, sizeof pose.m);
        moveGlobalPose(pose);
    }
    void moveGlobalOrientationQuat(const Quat& rotation) override
    {
        Mat33 m = FromBt(btMatrix3x3(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w)));
        moveGlobalOrientation(m);
    }
    // Raising and clearing both compute the whole new set of bits and pass it to one setter:
    // raising 2 on 1 passes 3, and clearing 1 from that passes 2.
    void raiseBodyFlag(uint32_t flags) override { SetBodyFlags(m_BodyFlags | flags); }
    void clearBodyFlag(uint32_t flags) override { SetBodyFlags(m_BodyFlags & ~flags); }
    // All the asked bits must be set: asking for 3 when only 1 is set answers false. A static
    // actor answers false whatever its bits are.
    bool readBodyFlag(uint32_t flags) const override { return m_Dynamic && (m_BodyFlags & flags) == flags; }
    void raiseActorFlag(uint32_t flags) override { SetActorFlags(m_ActorFlags | flags); }
    void clearActorFlag(uint32_t flags) override { SetActorFlags(m_ActorFlags & ~flags); }
    bool readActorFlag(uint32_t flags) const override { return (m_ActorFlags & flags) == flags; }
    void setMass(float mass) override
    {
        if (!m_Dynamic)
            return;
        m_Mass = mass;
        ApplyMassProperties();
    }
    void setCMassOffsetLocalPosition(const Vec3& position) override
    {
        if (!m_Dynamic || !IsFiniteVector(position))
            return;
        // The body's origin is the centre of mass, so moving that centre also moves the body
        // relative to the actor. MassFrameChanged has to follow each write to m_MassLocal.
        m_MassLocal.t = position;
        MassFrameChanged();
    }
    void setCMassOffsetLocalOrientation(const Mat33& rotation) override
    {
        if (!m_Dynamic)
            return;
        std::memcpy(m_MassLocal.m, rotation.m, sizeof m_MassLocal.m);
        MassFrameChanged();
    }
    void setMassSpaceInertiaTensor(const Vec3& inertia) override
    {
        if (!m_Dynamic || !IsFiniteVector(inertia))
            return;
        m_Inertia = inertia;
        ApplyMassProperties();
    }
    Vec3 getCMassLocalPosition() const override { return m_MassLocal.t; }
    Mat33 getCMassLocalOrientation() const override
    {
        Mat33 rotation;
        std::memcpy(rotation.m, m_MassLocal.m, sizeof rotation.m);
        return rotation;
    }
    Vec3 getCMassGlobalPosition() const override { return FromBt(ToBt(m_Pose) * ToBt(m_MassLocal.t)); }
    Vec3 getMassSpaceInertiaTensor() const override { return m_Inertia; }
    void setLinearDamping(float damping) override
    {
        m_LinearDamping = damping;
        // Bullet takes both dampings in one call, so the unchanged one is passed along from its
        // field.
        if (m_Body != nullptr)
            m_Body->setDamping(m_LinearDamping, m_AngularDamping);
    }
    float getLinearDamping() const override { return m_LinearDamping; }
    void setAngularDamping(float damping) override
    {
        m_AngularDamping = damping;
        if (m_Body != nullptr)
            m_Body->setDamping(m_LinearDamping, m_AngularDamping);
    }
    float getAngularDamping() const override { return m_AngularDamping; }
    void setLinearVelocity(const Vec3& velocity) override
    {
        if (m_Body == nullptr || IsKinematic() || !IsFiniteVector(velocity))
            return;
        m_Body->setLinearVelocity(ToBt(velocity));
        // Bullet does not wake a body when its velocity is set, so a sleeping one would stay where
        // it is without this.
        m_Body->activate();
    }
    Vec3 getLinearVelocity() const override { return m_Body != nullptr ? FromBt(m_Body->getLinearVelocity()) : Vec3(); }
    void setAngularVelocity(const Vec3& velocity) override
    {
        if (m_Body == nullptr || IsKinematic() || !IsFiniteVector(velocity))
            return;
        m_Body->setAngularVelocity(ToBt(velocity));
        m_Body->activate();
    }
    Vec3 getAngularVelocity() const override { return m_Body != nullptr ? FromBt(m_Body->getAngularVelocity()) : Vec3(); }
    void setMaxAngularVelocity(float maximum) override { m_MaxAngularVelocity = maximum; }
    float getMaxAngularVelocity() const override;
    void setSolverIterationCount(uint32_t count) override { m_SolverIterations = count; }
    uint32_t getSolverIterationCount() const override { return m_SolverIterations; }
    void setSleepLinearVelocity(float threshold) override
    {
        m_SleepLinearVelocity = threshold;
        ApplySleepThresholds();
    }
    float getSleepLinearVelocity() const override;
    void setSleepAngularVelocity(float threshold) override
    {
        m_SleepAngularVelocity = threshold;
        ApplySleepThresholds();
    }
    float getSleepAngularVelocity() const override;
    void setCCDMotionThreshold(float threshold) override
    {
        m_CCDMotionThreshold = threshold;
        ApplyContinuousDetection();
    }
    float getCCDMotionThreshold() const override { return m_CCDMotionThreshold; }
    // A body that Bullet merely wants to deactivate still counts as awake, and so does an actor
    // without a body.
    bool isSleeping() const override { return m_Body != nullptr && m_Body->getActivationState() == ISLAND_SLEEPING; }
    void putToSleep() override
    {
        if (m_Body == nullptr || IsKinematic())
            return;
        // The velocities are cleared first, so that the body does not resume its old motion when
        // it is woken.
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
        m_Body->setActivationState(ISLAND_SLEEPING);
    }
    void addForce(const Vec3& force, int mode, bool wake) override { ApplyForce(ToBt(force), nullptr, mode, wake); }
    void addLocalForce(const Vec3& force, int mode, bool wake) override
    {
        // Only the rotation of the pose is applied, since a force is a direction and must not pick
        // up the actor's position.
        ApplyForce(ToBt(m_Pose).getBasis() * ToBt(force), nullptr, mode, wake);
    }
    void addTorque(const Vec3& torque, int mode, bool wake) override { ApplyTorque(ToBt(torque), mode, wake); }
    void addLocalTorque(const Vec3& torque, int mode, bool wake) override
    {
        ApplyTorque(ToBt(m_Pose).getBasis() * ToBt(torque), mode, wake);
    }
    void addForceAtPos(const Vec3& force, const Vec3& position, int mode, bool wake) override
    {
        // The arm runs in world space from the centre of mass, not from the actor's origin,
        // because the body turns about its centre of mass.
        const btVector3 arm = ToBt(position) - ToBt(getCMassGlobalPosition());
        ApplyForce(ToBt(force), &arm, mode, wake);
    }
    Vec3 getPointVelocity(const Vec3& worldPoint) const override
    {
        if (m_Body == nullptr)
            return Vec3();
        const btVector3 arm = ToBt(worldPoint) - ToBt(getCMassGlobalPosition());
        // Linear velocity plus the spin's share at the arm. With linear (1, 0, 0), angular (0, 0,
        // 2) and arm (3, 0, 0), the cross product is (0, 6, 0) and the point moves at (1, 6, 0).
        return FromBt(m_Body->getLinearVelocity() + m_Body->getAngularVelocity().cross(arm));
    }
    Vec3 getLocalPointVelocity(const Vec3& localPoint) const override
    {
        return getPointVelocity(FromBt(ToBt(m_Pose) * ToBt(localPoint)));
    }
    uint32_t linearSweep(const Vec3& motion, uint32_t flags, void* userData, uint32_t nbShapes,
                         SweepQueryHit* shapes) override;

    BulletScene& KitScene() const { return m_Scene; }
    // What a joint holds on to: the body (null on a static actor) and the actor's frame in it.
    btRigidBody* JointBody() const { return m_Body.get(); }
    // With a body, the actor's frame is the inverse of the mass frame: an unrotated centre of mass
    // at (0, 1, 0) puts the actor at (0, -1, 0) in the body. Without one, the frame is the actor's
    // world pose.
    btTransform ActorInBody() const { return m_Body != nullptr ? ToBt(m_MassLocal).inverse() : ToBt(m_Pose); }
    const KitArray<ShapeCore*>& Cores() const { return m_Cores; }
    // The shape behind a child of the body's compound.
    const ShapeCore* SolidCoreAt(int index) const
    {
        // A lone solid shape answers for any index, even -1. Otherwise the index must be in range:
        // with three solid shapes 0 to 2 find a core, and anything else gives null, as does an
        // actor with no solid shape.
        if (m_SolidCores.size() == 1)
            return m_SolidCores[0];
        return index >= 0 && size_t(index) < m_SolidCores.size() ? m_SolidCores[size_t(index)] : nullptr;
    }
    bool CollidesWithShape(const ShapeCore& other) const;
    // Whether a swept body stops at the shape.
    bool StopsAt(const ShapeCore& other) const;
    bool CollidesWithBody(const BulletActor& other) const;
    void ShapesChanged();
    void BeforeStep();
    void AfterStep();

private:
    bool IsKinematic() const { return (m_BodyFlags & kBodyKinematic) != 0; }
    static bool IsSolid(const ShapeCore& core);
    static bool IsIdentity(const btTransform& transform);
    // Where the body belongs for the current pose: an unrotated actor at (10, 0, 0) with its
    // centre of mass at (0, 1, 0) has its body at (10, 1, 0).
    btTransform BodyTransform() const { return ToBt(m_Pose) * ToBt(m_MassLocal); }
    void AddBodyToWorld();
    void RemoveBodyFromWorld();
    void RebuildCompound();
    void MassFrameChanged();
    void ApplyMassProperties();
    void ApplyBodyFlags();
    void ApplySleepThresholds();
    void ApplyContinuousDetection();
    void SetBodyFlags(uint32_t flags);
    void SetActorFlags(uint32_t flags);
    void ApplyForce(const btVector3& force, const btVector3* arm, int mode, bool wake);
    void ApplyTorque(const btVector3& torque, int mode, bool wake);
    void UpdateShapeObjects()
    {
        for (ShapeCore* core : m_Cores)
            core->UpdateWorldTransform();
    }

    // Held by reference and needed up to the release of the body, so the scene must outlive the
    // actor.
    BulletScene& m_Scene;
    Pose m_Pose;
    uint16_t m_Group;
    bool m_Dynamic;
    float m_Mass;
    // What every step reads or writes of every body, together: a scene of thousands of bodies
    // walks them all twice a step, and each cache line more is a line more per body.
    uint32_t m_BodyFlags = 0;
    float m_MaxAngularVelocity = -1;
    float m_SweptRadius = 0;
    float m_SweptThreshold = 0;
    bool m_HasTarget = false;
    btVector3 m_StepStart{0, 0, 0};
    Pose m_MassLocal;
    // Same order and length as m_Shapes; an entry added to or removed from one must be matched in
    // the other.
    KitArray<ShapeCore*> m_Cores;
    std::unique_ptr<btEmptyShape> m_Empty;
    std::unique_ptr<btCompoundShape> m_Compound;
    // Declared after the shapes it may point to. Members are destroyed in reverse order, so the
    // body goes before m_Compound and m_Empty.
    std::unique_ptr<KitBody, BodyRelease> m_Body{nullptr, BodyRelease{nullptr}};
    float m_WakeCounter = 0;
    KitArray<Shape*> m_Shapes;
    // The cores in the order of the compound's children, not owned here. A core that is released
    // must leave this list before its shape is deleted.
    KitArray<const ShapeCore*> m_SolidCores;
    uint32_t m_ActorFlags = 0;
    Vec3 m_Inertia{1, 1, 1};
    float m_LinearDamping = 0;
    float m_AngularDamping = 0.05f;
    float m_SleepLinearVelocity = -1;
    float m_SleepAngularVelocity = -1;
    float m_CCDMotionThreshold = 0;
    uint32_t m_SolverIterations = 4;
    // Meaningful only while m_HasTarget is set.
    Pose m_Target;
    bool m_Releasing = false;
    bool m_InWorld = false;
    uint32_t m_SweptFlags = 0;
};

// Lets code that knows BulletActor only by its forward declaration report a change of shapes.
inline void NotifyShapesChanged(BulletActor& actor)
{
    actor.ShapesChanged();
}

// The shapes' members that need their actor whole.
template <class Base>
Actor& BulletShape<Base>::getActor() const
{
    return m_Core.actor;
}

template <class Base>
void BulletShape<Base>::setGlobalPose(const Pose& pose)
{
    // The world pose is converted into the actor's frame: for an unrotated actor at (10, 0, 0), a
    // shape wanted at (12, 1, 0) gets the local position (2, 1, 0).
    setLocalPose(FromBt(ToBt(m_Core.actor.getGlobalPose()).inverse() * ToBt(pose)));
}
} // namespace BulletKit
} // namespace PhysicsKit
