// The Bullet kit's joints and the scene's part in them.

#include "Platform/PhysicsKit/PhysicsKitBulletScene.h"

namespace PhysicsKit
{
namespace BulletKit
{
// Joints. Each kit joint keeps its descriptor and one Bullet constraint built from it: a hinge for
// the revolute joint, a six-degree spring constraint for the D6 joint, and a constraint of our own
// for the distance joint, which Bullet lacks. Frames are kept in the actors' frames and rebuilt in
// the bodies' centre-of-mass frames before every step, so a mass frame moved since is followed.
// Springs and motors that Bullet's constraints do not have are applied as forces before the step.

btTransform FrameTransform(const Vec3& anchor, const Vec3& axis, const Vec3& normal, bool axisFirst)
{
    // Builds a right-handed orthonormal frame from vectors that need be neither unit length nor
    // perpendicular. With axisFirst false, axis (0,0,1) and normal (1,0,1) lose the part along the
    // axis, leave normal (1,0,0) and y (0,1,0), and so give the identity.
    btVector3 a = ToBt(axis), n = ToBt(normal);
    // An axis shorter than about 1e-6 has no usable direction and x stands in for it; normalizing
    // it would divide by nearly zero.
    if (a.length2() < 1e-12f)
        a = btVector3(1, 0, 0);
    a.normalize();
    n -= a * a.dot(n);
    // A zero normal, or one parallel to the axis, leaves nothing after the projection, so some
    // perpendicular direction is taken. The joint's zero angle is then arbitrary, though the axis
    // is still right.
    if (n.length2() < 1e-12f)
    {
        btVector3 other;
        btPlaneSpace1(a, n, other);
    }
    n.normalize();
    const btVector3 third = a.cross(n);
    btMatrix3x3 basis;
    if (axisFirst)
        // The axis as x, the normal as y.
        basis.setValue(a.x(), n.x(), third.x(), a.y(), n.y(), third.y(), a.z(), n.z(), third.z());
    else
    {
        // The axis as z, the normal as x.
        const btVector3 y = a.cross(n);
        basis.setValue(n.x(), y.x(), a.x(), n.y(), y.y(), a.y(), n.z(), y.z(), a.z());
    }
    return btTransform(basis, ToBt(anchor));
}

// The half of a joint that is the same for all types: its actors, frames, breaking limits and
// state, and the life of the Bullet constraint. The derived class supplies the constraint and its
// settings through the virtual functions below. m_Constraint is null unless the joint is
// simulating.
class JointCore : public KitAllocated
{
public:
    explicit JointCore(BulletScene& scene) : m_Scene(scene) {}
    virtual ~JointCore() { Detach(); }
    virtual Joint& KitJoint() = 0;

    // Calls the virtual KitJoint, so it cannot run in this class's constructor; createJoint calls
    // it once the whole object exists. It stores values only, and Attach must follow for new
    // actors or frames to reach Bullet.
    void SetCommon(const JointDesc& desc)
    {
        for (int i = 0; i < 2; ++i)
        {
            m_Actor[i] = desc.actor[i];
            m_LocalAnchor[i] = desc.localAnchor[i];
            m_LocalAxis[i] = desc.localAxis[i];
            m_LocalNormal[i] = desc.localNormal[i];
        }
        m_MaxForce = desc.maxForce;
        m_MaxTorque = desc.maxTorque;
        m_JointFlags = desc.jointFlags;
        KitJoint().userData = desc.userData;
    }
    // Writes the live values over whatever the descriptor holds. The derived classes call it after
    // copying their m_Desc, whose actors may be out of date once ForgetActor has cleared a slot.
    void GetCommon(JointDesc& desc) const
    {
        for (int i = 0; i < 2; ++i)
        {
            desc.actor[i] = m_Actor[i];
            desc.localAnchor[i] = m_LocalAnchor[i];
            desc.localAxis[i] = m_LocalAxis[i];
            desc.localNormal[i] = m_LocalNormal[i];
        }
        desc.maxForce = m_MaxForce;
        desc.maxTorque = m_MaxTorque;
        desc.jointFlags = m_JointFlags;
        desc.userData = const_cast<JointCore*>(this)->KitJoint().userData;
    }
    int State() const { return m_State; }
    // Needs no Attach: CheckBreak reads the limits afresh after every step.
    void SetBreakable(float force, float torque)
    {
        m_MaxForce = force;
        m_MaxTorque = torque;
    }
    void GetBreakable(float& force, float& torque) const
    {
        force = m_MaxForce;
        torque = m_MaxTorque;
    }

    static bool Acceptable(BulletScene& scene, const JointDesc& desc);

    // Rebuilds the Bullet constraint from the descriptor; a broken joint stays broken.
    void Attach()
    {
        // The old constraint leaves the world first in every case, so a joint that ends up broken
        // or unbound here has none.
        Detach();
        if (m_State == kJointBroken)
            return;
        btRigidBody* bodies[2] = {Body(0), Body(1)};
        if ((bodies[0] == nullptr && bodies[1] == nullptr) || (m_Actor[0] != nullptr && m_Actor[0] == m_Actor[1]))
        {
            m_State = kJointUnbound;
            return;
        }
        // An absent side is held by Bullet's shared fixed body, which stands for the world.
        // BodyFrame gives that side's frame in world coordinates to match.
        btRigidBody& a = bodies[0] != nullptr ? *bodies[0] : btTypedConstraint::getFixedBody();
        btRigidBody& b = bodies[1] != nullptr ? *bodies[1] : btTypedConstraint::getFixedBody();
        m_Constraint = MakeConstraint(a, b, BodyFrame(0), BodyFrame(1));
        // Bullet writes the step's forces and torques into m_Feedback, which CheckBreak reads. It
        // is a member, so it lives as long as the constraint that points to it.
        m_Constraint->setJointFeedback(&m_Feedback);
        m_Constraint->enableFeedback(true);
        // Bullet's second argument turns collision between the two bodies off, hence the inverted
        // flag.
        m_Scene.DynamicsWorld().addConstraint(m_Constraint.get(), (m_JointFlags & kJointCollisionEnabled) == 0);
        m_State = kJointSimulating;
        // Comes last because Configure returns at once while m_Constraint is null.
        Configure();
    }
    void Detach()
    {
        // The world keeps a bare pointer to the constraint, so it has to be removed there before
        // it is deleted.
        if (m_Constraint != nullptr)
            m_Scene.DynamicsWorld().removeConstraint(m_Constraint.get());
        m_Constraint.reset();
    }
    // The joint object itself survives, unbound and without a constraint, and stays in the scene's
    // list until it is released. The slot is cleared so that GetCommon does not hand out the gone
    // actor, and a broken joint keeps its broken state.
    void ForgetActor(Actor& actor)
    {
        bool touched = false;
        for (Actor*& slot : m_Actor)
            if (slot == &actor)
            {
                slot = nullptr;
                touched = true;
            }
        if (touched && m_State != kJointBroken)
        {
            Detach();
            m_State = kJointUnbound;
        }
    }

    void BeforeStep(float elapsedTime)
    {
        if (m_Constraint == nullptr)
            return;
        // The frames come first, because Step measures angles and anchor points through them. The
        // extra force and torque are reset so that a spring that no longer acts cannot break the
        // joint with last step's value.
        SetFrames(BodyFrame(0), BodyFrame(1));
        m_ExtraForce = 0;
        m_ExtraTorque = 0;
        Step(elapsedTime);
    }
    // The impulse that broke the joint in the step, or a negative value.
    float CheckBreak(float elapsedTime)
    {
        if (m_Constraint == nullptr)
            return -1;
        // The feedback is read on the side that has a body, with actor 0 preferred; the other side
        // may be the fixed body.
        const bool onA = Body(0) != nullptr;
        const btVector3 force = onA ? m_Feedback.m_appliedForceBodyA : m_Feedback.m_appliedForceBodyB;
        btVector3 torque = onA ? m_Feedback.m_appliedTorqueBodyA : m_Feedback.m_appliedTorqueBodyB;
        // About the anchor, not the body's centre: the joint's linear rows turn the body through
        // their lever arm, which is no torque the joint carries.
        const int side = onA ? 0 : 1;
        const btRigidBody& body = onA ? m_Constraint->getRigidBodyA() : m_Constraint->getRigidBodyB();
        const btVector3 anchor = body.getCenterOfMassTransform() * BodyFrame(side).getOrigin();
        // Bullet's torque is about the centre of mass. A force of 10 along y at an anchor 2 along
        // x appears as a torque of 20 about z; subtracting the arm's cross product leaves 0, which
        // is what the joint itself carries.
        torque -= (anchor - body.getCenterOfMassPosition()).cross(force);
        // The larger of what the constraint carried and what the kit's own spring applied counts;
        // the two are not added.
        const float forceSize = std::max(float(force.length()), m_ExtraForce);
        const float torqueSize = std::max(float(torque.length()), m_ExtraTorque);
        const bool byForce = forceSize > m_MaxForce, byTorque = torqueSize > m_MaxTorque;
        if (!byForce && !byTorque)
            return -1;
        // The constraint goes at once, but the notification waits for DeliverJointBreaks. From
        // here on Attach refuses to rebuild it.
        Detach();
        m_State = kJointBroken;
        // Force over the step as an impulse: 500 against a limit of 400 in a step of 0.02 returns
        // 10. When both limits are passed the force is the one reported.
        return (byForce ? forceSize : torqueSize) * elapsedTime;
    }

protected:
    // Called from Attach, never from the constructor, where the derived class's version could not
    // be reached yet.
    virtual std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                              const btTransform& frameB) = 0;
    virtual void SetFrames(const btTransform& frameA, const btTransform& frameB) = 0;
    // The settings the constraint takes at once.
    virtual void Configure() = 0;
    // What acts in every step.
    virtual void Step(float) {}
    // Says which column of the frame the joint axis takes: z, as Bullet's hinge turns about, or x
    // when overridden.
    virtual bool AxisFirst() const { return false; }

    // Null for an empty slot, which means the world.
    btRigidBody* Body(int i) const
    {
        return m_Actor[i] != nullptr ? static_cast<BulletActor*>(m_Actor[i])->JointBody() : nullptr;
    }
    // Actor i's frame in its body's centre-of-mass frame, or in the world.
    btTransform BodyFrame(int i) const
    {
        const btTransform frame = FrameTransform(m_LocalAnchor[i], m_LocalAxis[i], m_LocalNormal[i], AxisFirst());
        if (m_Actor[i] == nullptr)
            return frame;
        // The descriptor's frame is relative to the actor while Bullet wants it relative to the
        // centre of mass. ActorInBody is read on every call, so a moved mass frame is picked up in
        // BeforeStep.
        return static_cast<BulletActor*>(m_Actor[i])->ActorInBody() * frame;
    }
    btRigidBody& RigidA() const { return m_Constraint->getRigidBodyA(); }
    btRigidBody& RigidB() const { return m_Constraint->getRigidBodyB(); }
    btVector3 WorldPoint(int i) const
    {
        const btRigidBody& body = i == 0 ? RigidA() : RigidB();
        return body.getCenterOfMassTransform() * BodyFrame(i).getOrigin();
    }
    static void Push(btRigidBody& body, const btVector3& force, const btVector3& point)
    {
        // A body of zero inverse mass, such as the fixed body, cannot be moved and is left alone.
        // Others are woken, since a sleeping body would not respond to the force.
        if (body.getInvMass() == 0)
            return;
        body.applyForce(force, point - body.getCenterOfMassPosition());
        body.activate();
    }
    static void Turn(btRigidBody& body, const btVector3& torque)
    {
        if (body.getInvMass() == 0)
            return;
        body.applyTorque(torque);
        body.activate();
    }

    BulletScene& m_Scene;
    Actor* m_Actor[2] = {nullptr, nullptr};
    Vec3 m_LocalAnchor[2], m_LocalAxis[2], m_LocalNormal[2];
    float m_MaxForce = kLargestFloat, m_MaxTorque = kLargestFloat;
    uint32_t m_JointFlags = 0;
    int m_State = kJointUnbound;
    btJointFeedback m_Feedback;
    std::unique_ptr<btTypedConstraint> m_Constraint;
    // Forces the kit applies itself in the step, which the feedback does not see.
    float m_ExtraForce = 0, m_ExtraTorque = 0;
};

bool JointCore::Acceptable(BulletScene& scene, const JointDesc& desc)
{
    // An empty slot is allowed and means the world. A named actor has to be dynamic and belong to
    // this scene.
    for (Actor* actor : desc.actor)
        if (actor != nullptr && (&actor->getScene() != &scene || !actor->isDynamic()))
            return false;
    if (desc.actor[0] == nullptr && desc.actor[1] == nullptr)
        return false;
    // With both slots empty already refused, equality here means one actor joined to itself.
    if (desc.actor[0] == desc.actor[1])
        return false;
    // Values that are not finite would spread through the solver into the bodies' poses. Zero or
    // parallel vectors may pass, as FrameTransform replaces them.
    for (int i = 0; i < 2; ++i)
        if (!IsFiniteVector(desc.localAnchor[i]) || !IsFiniteVector(desc.localAxis[i]) ||
            !IsFiniteVector(desc.localNormal[i]))
            return false;
    return true;
}

void ForgetJointActor(KitArray<JointCore*>& joints, Actor& actor)
{
    for (JointCore* joint : joints)
        joint->ForgetActor(actor);
}

// Maps the kit's hinge onto btHingeConstraint. Limits are the constraint's own; the motor is set
// anew in every step, and the spring is a torque applied in Step.
class BulletRevoluteJoint final : public RevoluteJoint, public JointCore
{
public:
    BulletRevoluteJoint(BulletScene& scene, const RevoluteJointDesc& desc) : JointCore(scene), m_Desc(desc) {}
    Joint& KitJoint() override { return *this; }
    JointType getType() const override { return kJointRevolute; }
    int getState() const override { return State(); }
    void setBreakable(float force, float torque) override { SetBreakable(force, torque); }
    void getBreakable(float& force, float& torque) const override { GetBreakable(force, torque); }
    void saveToDesc(RevoluteJointDesc& desc) const override
    {
        // The order matters: GetCommon has to overwrite the shared part of m_Desc, which
        // setBreakable and ForgetActor do not update.
        desc = m_Desc;
        GetCommon(desc);
    }
    // Replaces everything, actors included, and rebuilds the constraint. A joint that has broken
    // takes the new values but stays broken, because Attach stops on that state.
    void loadFromDesc(const RevoluteJointDesc& desc) override
    {
        m_Desc = desc;
        SetCommon(desc);
        Attach();
    }
    void setLimits(const JointLimitPairDesc& limits) override
    {
        m_Desc.limit = limits;
        Configure();
    }
    void setMotor(const MotorDesc& motor) override
    {
        // Configure sets only the limit; the motor is read in Step and so takes effect with the
        // next one.
        m_Desc.motor = motor;
        Configure();
    }
    // Nothing to pass to Bullet: Step reads the spring from m_Desc each time.
    void setSpring(const SpringDesc& spring) override { m_Desc.spring = spring; }
    float getAngle() const override { return m_Constraint != nullptr ? Angle() : 0; }
    float getVelocity() const override { return m_Constraint != nullptr ? Velocity() : 0; }
    void setFlags(uint32_t flags) override
    {
        m_Desc.flags = flags;
        Configure();
    }
    uint32_t getFlags() const override { return m_Desc.flags; }

private:
    // The cast holds because this class's MakeConstraint is the only source of m_Constraint.
    // Callers must make sure it is not null.
    btHingeConstraint& Hinge() const { return static_cast<btHingeConstraint&>(*m_Constraint); }
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                      const btTransform& frameB) override
    {
        return std::unique_ptr<btTypedConstraint>(new btHingeConstraint(a, b, frameA, frameB));
    }
    void SetFrames(const btTransform& frameA, const btTransform& frameB) override { Hinge().setFrames(frameA, frameB); }
    // The hinge axis is the z column of the frame, as FrameTransform lays it out when the axis
    // does not come first. It is taken from body B.
    btVector3 WorldAxis() const { return RigidB().getCenterOfMassTransform().getBasis() * Hinge().getBFrame().getBasis().getColumn(2); }
    // Actor 0 against actor 1 about the axis.
    float Angle() const
    {
        const btMatrix3x3 a = RigidA().getCenterOfMassTransform().getBasis() * Hinge().getAFrame().getBasis();
        const btMatrix3x3 b = RigidB().getCenterOfMassTransform().getBasis() * Hinge().getBFrame().getBasis();
        const btVector3 normal = a.getColumn(0);
        // Actor 0's x direction measured against actor 1's x and y, which gives an angle from -pi
        // to pi. Whole turns are not counted, so the value jumps when the joint passes half a
        // turn.
        return std::atan2(normal.dot(b.getColumn(1)), normal.dot(b.getColumn(0)));
    }
    // Speed of actor 0 relative to actor 1 about the axis, positive in the direction in which
    // Angle grows.
    float Velocity() const { return (RigidA().getAngularVelocity() - RigidB().getAngularVelocity()).dot(WorldAxis()); }
    void Configure() override
    {
        if (m_Constraint == nullptr)
            return;
        if (m_Desc.flags & kRevoluteLimitEnabled)
        {
            const float pi = SIMD_PI;
            // Limits are held to the range Angle can return, so a low limit of -4 becomes -pi.
            // Bullet takes one restitution for both ends, hence the larger.
            const float low = std::max(-pi, std::min(pi, m_Desc.limit.low.value));
            const float high = std::max(-pi, std::min(pi, m_Desc.limit.high.value));
            Hinge().setLimit(low, high, 0.9f, 0.3f, std::max(m_Desc.limit.low.restitution, m_Desc.limit.high.restitution));
        }
        else
            // Beyond each other: no limit.
            Hinge().setLimit(1, -1);
    }
    void Step(float elapsedTime) override
    {
        // Repeated in each step so that the limit always matches m_Desc, whatever was changed
        // since.
        Configure();
        const MotorDesc& motor = m_Desc.motor;
        bool driving = (m_Desc.flags & kRevoluteMotorEnabled) != 0;
        if (driving && motor.freeSpin)
        {
            // A free-spinning motor only speeds the joint up: it does not brake it.
            const float velocity = Velocity();
            // With a target of 5 the motor drives at speed 3 and lets go at 6; with -5 it drives
            // at -3 and lets go at -6.
            driving = motor.velTarget >= 0 ? velocity < motor.velTarget : velocity > motor.velTarget;
        }
        // Bullet's hinge takes the largest impulse for a step, not a force, so the limit is
        // multiplied by the time: 100 over 0.02 is 2.
        Hinge().enableAngularMotor(driving, motor.velTarget, motor.maxForce * elapsedTime);
        if (m_Desc.flags & kRevoluteSpringEnabled)
        {
            const SpringDesc& spring = m_Desc.spring;
            // Spring 10, damper 1, angle 0.5 from the target and speed 0.2 give -5 - 0.2 = -5.2,
            // back towards the target. The two bodies get opposite torques, so the pair gains no
            // spin from the spring.
            const float torque = -spring.spring * (Angle() - spring.targetValue) - spring.damper * Velocity();
            const btVector3 axis = WorldAxis();
            Turn(RigidA(), axis * torque);
            Turn(RigidB(), -axis * torque);
            // The torque bypasses the constraint and so its feedback; it is recorded here so that
            // CheckBreak can still break the joint by it.
            m_ExtraTorque = std::fabs(torque);
        }
    }

    RevoluteJointDesc m_Desc;
};

// Bullet's order of the six: x, y, z, then the turns about the frame's x (twist), y (swing 1)
// and z (swing 2).
btVector3 EulerXYZ(const btQuaternion& rotation)
{
    const btMatrix3x3 m(rotation);
    // Rounding can carry the element a little past 1, for which asin gives no number, so it is
    // clamped. A quarter turn about z has m[0][1] = -1 and m[0][0] = 0, and yields angles (0, 0,
    // pi/2).
    const btScalar sy = std::max(btScalar(-1), std::min(btScalar(1), m[0][2]));
    return btVector3(std::atan2(-m[1][2], m[2][2]), std::asin(sy), std::atan2(-m[0][1], m[0][0]));
}

// Maps the kit's joint onto Bullet's six-degree spring constraint, which has limits, springs and
// motors of its own. No Step is therefore needed: each setter stores its value and runs Configure,
// and Bullet keeps the settings between steps.
class BulletD6Joint final : public D6Joint, public JointCore
{
public:
    BulletD6Joint(BulletScene& scene, const D6JointDesc& desc) : JointCore(scene), m_Desc(desc) {}
    Joint& KitJoint() override { return *this; }
    JointType getType() const override { return kJointD6; }
    int getState() const override { return State(); }
    void setBreakable(float force, float torque) override { SetBreakable(force, torque); }
    void getBreakable(float& force, float& torque) const override { GetBreakable(force, torque); }
    void saveToDesc(D6JointDesc& desc) const override
    {
        desc = m_Desc;
        GetCommon(desc);
    }
    void loadFromDesc(const D6JointDesc& desc) override
    {
        m_Desc = desc;
        SetCommon(desc);
        Attach();
    }
    void setDrivePosition(const Vec3& position) override
    {
        m_Desc.drivePosition = position;
        Configure();
    }
    void setDriveOrientation(const Quat& orientation) override
    {
        m_Desc.driveOrientation = orientation;
        Configure();
    }
    void setDriveLinearVelocity(const Vec3& velocity) override
    {
        m_Desc.driveLinearVelocity = velocity;
        Configure();
    }
    void setDriveAngularVelocity(const Vec3& velocity) override
    {
        m_Desc.driveAngularVelocity = velocity;
        Configure();
    }

private:
    btGeneric6DofSpring2Constraint& Six() const { return static_cast<btGeneric6DofSpring2Constraint&>(*m_Constraint); }
    // Bullet's constraint twists about the frame's x, so the joint axis has to be the first column
    // here.
    bool AxisFirst() const override { return true; }
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                      const btTransform& frameB) override
    {
        return std::unique_ptr<btTypedConstraint>(new btGeneric6DofSpring2Constraint(a, b, frameA, frameB));
    }
    void SetFrames(const btTransform& frameA, const btTransform& frameB) override { Six().setFrames(frameA, frameB); }
    void Limit(int index, int motion, float low, float high, float restitution)
    {
        // A range of 0 to 0 locks the axis. A lower limit above the upper, as 1 and -1, is
        // Bullet's way of leaving it free.
        if (motion == kD6MotionLocked)
            Six().setLimit(index, 0, 0);
        else if (motion == kD6MotionLimited)
            Six().setLimit(index, low, high);
        else
            Six().setLimit(index, 1, -1);
        Six().setBounce(index, restitution);
    }
    void Drive(int index, const JointDriveDesc& drive, float position, float velocity)
    {
        // The two bits are independent: a drive may hold a position by the spring, a speed by the
        // motor, or both. A part whose bit is clear is switched off explicitly, since the
        // constraint remembers earlier settings.
        const bool spring = (drive.driveType & kD6DrivePosition) != 0;
        const bool motor = (drive.driveType & kD6DriveVelocity) != 0;
        Six().enableSpring(index, spring);
        if (spring)
        {
            Six().setStiffness(index, drive.spring);
            Six().setDamping(index, drive.damping);
            Six().setEquilibriumPoint(index, position);
        }
        Six().enableMotor(index, motor);
        if (motor)
        {
            Six().setTargetVelocity(index, velocity);
            // The force limit bounds the motor only; the spring's pull is not limited by it.
            Six().setMaxMotorForce(index, drive.forceLimit);
        }
    }
    void Configure() override
    {
        if (m_Constraint == nullptr)
            return;
        const D6JointDesc& d = m_Desc;
        // One linear limit serves all three axes, the same in both directions: a value of 0.5 lets
        // each limited axis move from -0.5 to 0.5. The swings are symmetrical too, while the twist
        // has separate ends.
        const float reach = d.linearLimit.value;
        const int linear[3] = {d.xMotion, d.yMotion, d.zMotion};
        for (int i = 0; i < 3; ++i)
            Limit(i, linear[i], -reach, reach, d.linearLimit.restitution);
        Limit(3, d.twistMotion, d.twistLimit.low.value, d.twistLimit.high.value,
              std::max(d.twistLimit.low.restitution, d.twistLimit.high.restitution));
        Limit(4, d.swing1Motion, -d.swing1Limit.value, d.swing1Limit.value, d.swing1Limit.restitution);
        Limit(5, d.swing2Motion, -d.swing2Limit.value, d.swing2Limit.value, d.swing2Limit.restitution);
        const btVector3 position = ToBt(d.drivePosition), velocity = ToBt(d.driveLinearVelocity);
        Drive(0, d.xDrive, position.x(), velocity.x());
        Drive(1, d.yDrive, position.y(), velocity.y());
        Drive(2, d.zDrive, position.z(), velocity.z());
        const Quat& q = d.driveOrientation;
        // Bullet drives the three turns separately, so the target orientation is split into angles
        // in its own order, about x, y and z.
        const btVector3 angles = EulerXYZ(btQuaternion(q.x, q.y, q.z, q.w));
        const btVector3 spin = ToBt(d.driveAngularVelocity);
        const bool slerp = (d.flags & kD6SlerpDrive) != 0;
        // With the flag set, the one slerp drive serves all three turns in place of the twist and
        // swing drives.
        Drive(3, slerp ? d.slerpDrive : d.twistDrive, angles.x(), spin.x());
        Drive(4, slerp ? d.slerpDrive : d.swingDrive, angles.y(), spin.y());
        Drive(5, slerp ? d.slerpDrive : d.swingDrive, angles.z(), spin.z());
    }

    D6JointDesc m_Desc;
};

// Keeps the distance between the two anchors within its range: one row along the line between
// them, pulling when they are too far apart and pushing when too close.
class DistanceConstraint final : public btTypedConstraint
{
public:
    DistanceConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA, const btTransform& frameB)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), m_FrameA(frameA), m_FrameB(frameB)
    {
    }
    void SetFrames(const btTransform& frameA, const btTransform& frameB)
    {
        m_FrameA = frameA;
        m_FrameB = frameB;
    }
    void SetRange(bool useMin, float minDistance, bool useMax, float maxDistance)
    {
        m_UseMin = useMin;
        m_UseMax = useMax;
        m_Min = minDistance;
        m_Max = maxDistance;
    }
    // Bullet asks for the number of rows first and calls getInfo2 afterwards. Inside the range
    // there is no row, so the joint costs nothing and the bodies move freely; m_Active carries the
    // decision over to getInfo2.
    void getInfo1(btConstraintInfo1* info) override
    {
        const float length = (PointB() - PointA()).length();
        m_Active = (m_UseMax && length > m_Max) || (m_UseMin && length < m_Min);
        info->m_numConstraintRows = m_Active ? 1 : 0;
        info->nub = m_Active ? 5 : 6;
    }
    void getInfo2(btConstraintInfo2* info) override
    {
        if (!m_Active)
            return;
        const btVector3 a = PointA(), b = PointB();
        btVector3 line = b - a;
        const float length = line.length();
        // Coinciding anchors have no direction between them, so x is taken; a minimum distance can
        // then still push them apart.
        line = length > 1e-6f ? line / length : btVector3(1, 0, 0);
        const btVector3 armA = a - m_rbA.getCenterOfMassPosition(), armB = b - m_rbB.getCenterOfMassPosition();
        for (int k = 0; k < 3; ++k)
        {
            // The row measures A's speed minus B's along the line from A to B, including what each
            // body's turning adds at its anchor. A positive value means the anchors approach.
            info->m_J1linearAxis[k] = line[k];
            info->m_J1angularAxis[k] = armA.cross(line)[k];
            info->m_J2linearAxis[k] = -line[k];
            info->m_J2angularAxis[k] = -armB.cross(line)[k];
        }
        // The part of the error to correct per step, as a speed. At 60 steps a second and an erp
        // of 0.2 the factor is 12, so a length of 2.5 with a maximum of 2 asks for an approach at
        // 6.
        const float stiffness = info->fps * info->erp;
        if (m_UseMax && length > m_Max)
        {
            info->m_constraintError[0] = stiffness * (length - m_Max);
            // The sign of the allowed impulse makes the row one-sided: past the maximum it may
            // only pull the anchors together, below the minimum only push them apart.
            info->m_lowerLimit[0] = 0;
            info->m_upperLimit[0] = SIMD_INFINITY;
        }
        else
        {
            // Reached only when the length is under the minimum, since m_Active is set and the
            // maximum was not passed. The error is negative and so drives the anchors apart.
            info->m_constraintError[0] = stiffness * (length - m_Min);
            info->m_lowerLimit[0] = -SIMD_INFINITY;
            info->m_upperLimit[0] = 0;
        }
        info->cfm[0] = 0;
    }
    // The constraint has no tunable parameters; Bullet's interface requires the pair of functions.
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }
    btVector3 PointA() const { return m_rbA.getCenterOfMassTransform() * m_FrameA.getOrigin(); }
    btVector3 PointB() const { return m_rbB.getCenterOfMassTransform() * m_FrameB.getOrigin(); }

private:
    btTransform m_FrameA, m_FrameB;
    bool m_UseMin = false, m_UseMax = false, m_Active = false;
    float m_Min = 0, m_Max = 0;
};

// Has two ways of keeping the range: without the spring flag the DistanceConstraint holds it hard,
// with the flag the constraint is given no range and Step applies spring forces instead.
class BulletDistanceJoint final : public DistanceJoint, public JointCore
{
public:
    BulletDistanceJoint(BulletScene& scene, const DistanceJointDesc& desc) : JointCore(scene), m_Desc(desc) {}
    Joint& KitJoint() override { return *this; }
    JointType getType() const override { return kJointDistance; }
    int getState() const override { return State(); }
    void setBreakable(float force, float torque) override { SetBreakable(force, torque); }
    void getBreakable(float& force, float& torque) const override { GetBreakable(force, torque); }
    void saveToDesc(DistanceJointDesc& desc) const override
    {
        desc = m_Desc;
        GetCommon(desc);
    }
    void loadFromDesc(const DistanceJointDesc& desc) override
    {
        m_Desc = desc;
        SetCommon(desc);
        Attach();
    }

private:
    DistanceConstraint& Distance() const { return static_cast<DistanceConstraint&>(*m_Constraint); }
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                                                      const btTransform& frameB) override
    {
        return std::unique_ptr<btTypedConstraint>(new DistanceConstraint(a, b, frameA, frameB));
    }
    void SetFrames(const btTransform& frameA, const btTransform& frameB) override { Distance().SetFrames(frameA, frameB); }
    bool Sprung() const { return (m_Desc.flags & kDistanceSpringEnabled) != 0; }
    // With the spring the range is kept softly, by the spring alone.
    void Configure() override
    {
        if (m_Constraint == nullptr)
            return;
        const bool hard = !Sprung();
        // With the spring on, both bounds are off and the constraint contributes no row, so the
        // two ways never act together.
        Distance().SetRange(hard && (m_Desc.flags & kDistanceMinEnabled), m_Desc.minDistance,
                            hard && (m_Desc.flags & kDistanceMaxEnabled), m_Desc.maxDistance);
    }
    void Step(float) override
    {
        Configure();
        if (!Sprung())
            return;
        const btVector3 a = Distance().PointA(), b = Distance().PointB();
        btVector3 line = b - a;
        const float length = line.length();
        // Without a length there is no direction to pull along, so no force is applied.
        if (length < 1e-6f)
            return;
        line /= length;
        float stretch = 0;
        // Positive when too long, negative when too short. Inside the range it stays zero and the
        // damper rests as well.
        if ((m_Desc.flags & kDistanceMaxEnabled) && length > m_Desc.maxDistance)
            stretch = length - m_Desc.maxDistance;
        else if ((m_Desc.flags & kDistanceMinEnabled) && length < m_Desc.minDistance)
            stretch = length - m_Desc.minDistance;
        if (stretch == 0)
            return;
        const btVector3 velocityA = RigidA().getVelocityInLocalPoint(a - RigidA().getCenterOfMassPosition());
        const btVector3 velocityB = RigidB().getVelocityInLocalPoint(b - RigidB().getCenterOfMassPosition());
        const float rate = (velocityB - velocityA).dot(line);
        // Maximum 2, length 2.5, spring 100, damper 10 and anchors parting at 0.2 give 100 * 0.5 +
        // 10 * 0.2 = 52. A positive pull draws A towards B, and B gets the opposite force.
        const float pull = m_Desc.spring.spring * stretch + m_Desc.spring.damper * rate;
        Push(RigidA(), line * pull, a);
        Push(RigidB(), -line * pull, b);
        // Recorded for CheckBreak, as the constraint's feedback does not contain this force.
        m_ExtraForce = std::fabs(pull);
    }

    DistanceJointDesc m_Desc;
};

Joint* BulletScene::createJoint(const JointDesc& desc)
{
    KitMemoryScope memory(&m_Allocator);
    // The check comes first, so a refused descriptor creates nothing. Each case below casts the
    // descriptor by its type, which must therefore name the structure really passed.
    if (!JointCore::Acceptable(*this, desc))
        return nullptr;
    JointCore* core = nullptr;
    switch (desc.type)
    {
        case kJointRevolute:
            core = new BulletRevoluteJoint(*this, static_cast<const RevoluteJointDesc&>(desc));
            break;
        case kJointD6:
            core = new BulletD6Joint(*this, static_cast<const D6JointDesc&>(desc));
            break;
        case kJointDistance:
            core = new BulletDistanceJoint(*this, static_cast<const DistanceJointDesc&>(desc));
            break;
    }
    if (core == nullptr)
        return nullptr;
    // Both calls use virtual functions of the derived class and so wait until construction is
    // complete.
    core->SetCommon(desc);
    core->Attach();
    m_Joints.push_back(core);
    return &core->KitJoint();
}

// A joint class has two bases, Joint and JointCore, at different addresses. The cast has to go
// through the concrete class for the pointer to be adjusted.
JointCore* CoreOfJoint(Joint& joint)
{
    switch (joint.getType())
    {
        case kJointRevolute:
            return static_cast<BulletRevoluteJoint*>(&joint);
        case kJointD6:
            return static_cast<BulletD6Joint*>(&joint);
        case kJointDistance:
            return static_cast<BulletDistanceJoint*>(&joint);
    }
    return nullptr;
}

void BulletScene::releaseJoint(Joint& joint)
{
    KitMemoryScope memory(&m_Allocator);
    JointCore* core = CoreOfJoint(joint);
    // A joint that is not in this scene's list is left alone.
    if (std::find(m_Joints.begin(), m_Joints.end(), core) == m_Joints.end())
        return;
    ReleaseJointCore(*core);
}

void BulletScene::ReleaseJointCore(JointCore& joint)
{
    // The joint must be in the list, since the result of the search is erased unchecked. Its
    // waiting break reports go too, or DeliverJointBreaks would meet a deleted joint.
    m_Joints.erase(std::find(m_Joints.begin(), m_Joints.end(), &joint));
    m_BrokenJoints.erase(std::remove_if(m_BrokenJoints.begin(), m_BrokenJoints.end(),
                                        [&](const std::pair<JointCore*, float>& b) { return b.first == &joint; }),
                         m_BrokenJoints.end());
    delete &joint;
}


// Has to run before the world's step, so that the frames, motors and spring forces set here act in
// it.
void BulletScene::JointsBeforeStep(float elapsedTime)
{
    for (JointCore* joint : m_Joints)
        joint->BeforeStep(elapsedTime);
}

void BulletScene::JointsAfterStep(float elapsedTime)
{
    // Breaks are only collected here, because telling the user now could release joints while this
    // loop runs over the list.
    for (JointCore* joint : m_Joints)
    {
        const float impulse = joint->CheckBreak(elapsedTime);
        if (impulse >= 0)
            m_BrokenJoints.push_back({joint, impulse});
    }
}

void BulletScene::DeliverJointBreaks()
{
    KitArray<std::pair<JointCore*, float>> broken;
    // The list is taken over first: ReleaseJointCore erases from m_BrokenJoints, which would upset
    // a loop over it.
    broken.swap(m_BrokenJoints);
    for (const auto& entry : broken)
    {
        // An earlier callback may have released this joint. Only its address is compared, so a
        // deleted one is skipped without being read.
        if (std::find(m_Joints.begin(), m_Joints.end(), entry.first) == m_Joints.end())
            continue;
        // A true answer from the callback releases the joint; otherwise it stays in the scene,
        // broken. Without a receiver the reports are simply dropped.
        if (m_Notify != nullptr && m_Notify->onJointBreak(entry.second, entry.first->KitJoint()))
            ReleaseJointCore(*entry.first);
    }
}
} // namespace BulletKit
} // namespace PhysicsKit
