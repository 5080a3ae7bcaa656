// The Bullet kit's actors: shapes, the body and its compound, mass, flags, sleep, swept detection,
// forces and the step's before and after.

#include "Platform/PhysicsKit/PhysicsKitBulletScene.h"

namespace PhysicsKit
{
namespace BulletKit
{
Scene& BulletActor::getScene() const
{
    return m_Scene;
}

// Makes the concrete shape, then enters it in m_Shapes and m_Cores at the same index. linearSweep
// relies on that pairing, so the two lists must change together.
Shape* BulletActor::createShape(const ShapeDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    Shape* shape = nullptr;
    ShapeCore* core = nullptr;
    // Core() is reached through the concrete class, so both pointers are taken here while that
    // type is still known.
    auto make = [&](auto* concrete) {
        shape = concrete;
        core = &concrete->Core();
    };
    switch (desc.type)
    {
        case kShapeBox:
            make(new BulletBoxShape(*this, static_cast<const BoxShapeDesc&>(desc)));
            break;
        case kShapeSphere:
            make(new BulletSphereShape(*this, static_cast<const SphereShapeDesc&>(desc)));
            break;
        case kShapeCapsule:
            make(new BulletCapsuleShape(*this, static_cast<const CapsuleShapeDesc&>(desc)));
            break;
        case kShapeMesh:
            make(new BulletTriangleMeshShape(*this, static_cast<const TriangleMeshShapeDesc&>(desc)));
            break;
        case kShapeConvex:
            make(new BulletConvexShape(*this, static_cast<const ConvexShapeDesc&>(desc)));
            break;
        case kShapeWheel:
            make(new BulletWheelShape(*this, static_cast<const WheelShapeDesc&>(desc)));
            break;
        case kShapeHeightField:
            // A field is solid ground: it sits on static actors only.
            if (m_Dynamic)
                return nullptr;
            make(new BulletHeightFieldShape(*this, static_cast<const HeightFieldShapeDesc&>(desc)));
            break;
        default:
            return nullptr;
    }
    m_Shapes.push_back(shape);
    m_Cores.push_back(core);
    if (desc.type == kShapeWheel)
        m_Scene.WheelShapeAdded();
    // Comes after both lists hold the shape, because the rebuild reads m_Cores.
    ShapesChanged();
    return shape;
}

// Bodies are made by BulletScene::NewBody, so they go back through the same scene rather than
// through a plain delete.
void ReleaseBody(BulletScene& scene, KitBody* body)
{
    scene.DeleteBody(body);
}

// A null desc.body makes a static actor, which has no Bullet body at all; that is why other
// methods test m_Body or m_Dynamic before they touch it.
BulletActor::BulletActor(BulletScene& scene, const ActorDesc& desc)
    : m_Scene(scene), m_Pose(desc.globalPose), m_Group(desc.group), m_Dynamic(desc.body != nullptr),
      m_Mass(desc.body != nullptr ? desc.body->mass : 0)
{
    userData = desc.userData;
    if (!m_Dynamic)
        return;
    const BodyDesc& body = *desc.body;
    m_MassLocal = body.massLocalPose;
    m_Inertia = body.massSpaceInertia;
    m_WakeCounter = body.wakeUpCounter;
    m_LinearDamping = body.linearDamping;
    m_AngularDamping = body.angularDamping;
    m_MaxAngularVelocity = body.maxAngularVelocity;
    m_SleepLinearVelocity = body.sleepLinearVelocity;
    m_SleepAngularVelocity = body.sleepAngularVelocity;
    m_CCDMotionThreshold = body.CCDMotionThreshold;
    m_SolverIterations = body.solverIterationCount;
    m_BodyFlags = body.flags;
    // A Bullet body needs some shape. This one serves until solid shapes arrive, and again
    // whenever RebuildCompound finds none.
    m_Empty.reset(new btEmptyShape());
    // No motion state is given, so poses are written to the body and read from it directly. The
    // mass of 0 is replaced by ApplyMassProperties below.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, m_Empty.get());
    m_Body = std::unique_ptr<KitBody, BodyRelease>(m_Scene.NewBody(info, *this), BodyRelease{&m_Scene});
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // The pose goes in before the mass, since ApplyMassProperties turns the inertia into world
    // axes by the body's current rotation.
    m_Body->setCenterOfMassTransform(BodyTransform());
    m_Body->setDamping(m_LinearDamping, m_AngularDamping);
    ApplyMassProperties();
    ApplySleepThresholds();
    // Bullet picks the collision filter group and hands out the world's gravity as the body is
    // added. The static and kinematic flags must be right by now, and ApplyBodyFlags follows to
    // override the gravity where it is disabled.
    AddBodyToWorld();
    ApplyBodyFlags();
    // A kinematic body takes its velocity from its moves, so the velocities in the description are
    // dropped for it.
    if (!IsKinematic())
    {
        m_Body->setLinearVelocity(ToBt(body.linearVelocity));
        m_Body->setAngularVelocity(ToBt(body.angularVelocity));
    }
}

BulletActor::~BulletActor()
{
    // With this set ShapesChanged returns early, so the body is neither rebuilt for each shape
    // that goes nor put back into the world.
    m_Releasing = true;
    RemoveBodyFromWorld();
    // The loop ends only because releaseShape takes the shape off m_Shapes.
    while (!m_Shapes.empty())
        releaseShape(*m_Shapes.back());
}

// Decides which shapes give the body its collision form and its mass. Triggers, wheels, triangle
// meshes and height fields do not count: a body with a box and a trigger sphere collides and
// weighs as the box alone.
bool BulletActor::IsSolid(const ShapeCore& core)
{
    return (core.flags & kShapeTriggerEnable) == 0 && core.shape != nullptr &&
           (core.type == kShapeBox || core.type == kShapeSphere || core.type == kShapeCapsule || core.type == kShapeConvex);
}

void BulletActor::AddBodyToWorld()
{
    // m_InWorld keeps adding and removing in pairs, so a second call in a row does nothing.
    if (m_Body == nullptr || m_InWorld)
        return;
    m_Scene.DynamicsWorld().addRigidBody(m_Body.get());
    m_InWorld = true;
}

void BulletActor::RemoveBodyFromWorld()
{
    if (m_Body == nullptr || !m_InWorld)
        return;
    m_Scene.DynamicsWorld().removeRigidBody(m_Body.get());
    m_InWorld = false;
}

void BulletActor::ShapesChanged()
{
    if (!m_Dynamic || m_Releasing)
        return;
    RebuildCompound();
}

// Re-adding the body makes the broadphase pair it up anew under the current shapes and flags.
void BulletActor::RebuildCompound()
{
    RemoveBodyFromWorld();
    // The false leaves out Bullet's bounding tree over the children.
    std::unique_ptr<btCompoundShape> compound(new btCompoundShape(false));
    // Bullet puts a body's origin at its centre of mass, so children are placed relative to the
    // mass frame. With the mass frame at (0,1,0) and no rotation, a shape at (0,3,0) becomes a
    // child at (0,2,0), and one at (0,1,0) a child at the origin.
    const btTransform toMassFrame = ToBt(m_MassLocal).inverse();
    m_SolidCores.clear();
    for (const ShapeCore* core : m_Cores)
        if (IsSolid(*core))
        {
            compound->addChildShape(toMassFrame * ToBt(core->localPose), core->shape);
            // Filled in step with the compound, so a child's index is also the index of its core
            // here.
            m_SolidCores.push_back(core);
        }
    btCollisionShape* shape = m_Empty.get();
    if (compound->getNumChildShapes() == 1 && IsIdentity(compound->getChildTransform(0)))
        // One shape centred on the centre of mass, the usual body: Bullet pairs it up directly,
        // which is cheaper than through a compound.
        shape = compound->getChildShape(0);
    else if (compound->getNumChildShapes() > 0)
        shape = compound.get();
    // The body gets its new shape before the old compound is freed by the move on the next line;
    // the other way round it would briefly point at freed memory.
    m_Body->setCollisionShape(shape);
    m_Compound = std::move(compound);
    // Worked out anew here because the skeletons come from the shapes, which may have changed.
    ApplyContinuousDetection();
    AddBodyToWorld();
}

bool BulletActor::IsIdentity(const btTransform& transform)
{
    const btScalar tolerance = 1e-6f;
    const btMatrix3x3& basis = transform.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::fabs(basis[r][c] - (r == c ? 1 : 0)) > tolerance)
                return false;
    // The length is compared squared, against 1e-12, which allows an offset of 1e-6. A shape 0.001
    // off centre gives 1e-6 squared and so stays in the compound.
    return transform.getOrigin().length2() <= tolerance * tolerance;
}

// Expects m_MassLocal to hold the new frame already. The actor's pose stays: the body's origin
// moves to the new centre and the children move the opposite way, so the shapes keep their place
// in the world. If the centre rises by 1, the body goes up by 1 and its children down by 1.
void BulletActor::MassFrameChanged()
{
    const btVector3 linear = m_Body->getLinearVelocity(), angular = m_Body->getAngularVelocity();
    m_Body->setCenterOfMassTransform(BodyTransform());
    m_Body->setLinearVelocity(linear);
    m_Body->setAngularVelocity(angular);
    RebuildCompound();
}

void BulletActor::ApplyMassProperties()
{
    if (m_Body == nullptr)
        return;
    // Bullet takes an inverse mass of 0 for a kinematic body, and marks a body of mass 0 static;
    // ours stay dynamic or kinematic whatever their mass.
    if (IsKinematic())
        m_Body->setMassProps(0, btVector3(0, 0, 0));
    else
        m_Body->setMassProps(m_Mass > 0 ? m_Mass : 0, ToBt(m_Inertia));
    // Has to follow setMassProps, which sets CF_STATIC_OBJECT itself when the mass is 0. Clearing
    // both flags first also lets a body go from kinematic back to dynamic.
    int collisionFlags = m_Body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (IsKinematic())
        collisionFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    m_Body->setCollisionFlags(collisionFlags);
    // setMassProps changes only the local inverse inertia; the solver works with the world tensor,
    // which is refreshed here.
    m_Body->updateInertiaTensor();
}

void BulletActor::ApplyBodyFlags()
{
    if (m_Body == nullptr)
        return;
    const uint32_t f = m_BodyFlags;
    // A factor of 0 takes away motion along that world axis: kBodyFrozenPosY alone gives (1, 0,
    // 1).
    m_Body->setLinearFactor(btVector3(f & kBodyFrozenPosX ? 0 : 1, f & kBodyFrozenPosY ? 0 : 1, f & kBodyFrozenPosZ ? 0 : 1));
    m_Body->setAngularFactor(btVector3(f & kBodyFrozenRotX ? 0 : 1, f & kBodyFrozenRotY ? 0 : 1, f & kBodyFrozenRotZ ? 0 : 1));
    if (f & kBodyDisableGravity)
    {
        // Both steps are needed: the flag keeps the world from handing its gravity to the body
        // again, and the zero clears the gravity the body already has.
        m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        m_Body->setFlags(m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(m_Scene.DynamicsWorld().getGravity());
    }
    if (IsKinematic())
    {
        m_Body->setLinearVelocity(btVector3(0, 0, 0));
        m_Body->setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body must not fall asleep. Bullet's setActivationState ignores requests to
        // leave this state, so the way back below has to be forced as well.
        m_Body->forceActivationState(DISABLE_DEACTIVATION);
    }
    else if (m_Body->getActivationState() == DISABLE_DEACTIVATION)
        m_Body->forceActivationState(ACTIVE_TAG);
}

void BulletActor::SetBodyFlags(uint32_t flags)
{
    if (!m_Dynamic)
        return;
    // The exclusive or leaves the bits that differ, so a change of, say, a frozen axis alone does
    // not take the body out of the world.
    const bool kinematicChanged = ((flags ^ m_BodyFlags) & kBodyKinematic) != 0;
    m_BodyFlags = flags;
    if (kinematicChanged)
    {
        // Bullet chooses the filter group when a body is added, separately for kinematic and
        // dynamic ones, so the switch happens while the body is outside.
        RemoveBodyFromWorld();
        // A target still waiting would otherwise be carried out when the body next becomes
        // kinematic.
        m_HasTarget = false;
        ApplyMassProperties();
        AddBodyToWorld();
    }
    ApplyBodyFlags();
}

void BulletActor::SetActorFlags(uint32_t flags)
{
    const bool collisionChanged = ((flags ^ m_ActorFlags) & kActorDisableCollision) != 0;
    // Stored before the body is added again, so that the pairs made then are judged by the new
    // flags. A static actor is never in the world as a body and only stores them.
    m_ActorFlags = flags;
    if (collisionChanged && m_InWorld)
    {
        RemoveBodyFromWorld();
        AddBodyToWorld();
    }
}

float BulletActor::getMaxAngularVelocity() const
{
    // A negative value means "follow the scene's parameter". Zero is a real limit: AfterStep then
    // stops all turning.
    return m_MaxAngularVelocity >= 0 ? m_MaxAngularVelocity : m_Scene.Parameter(kParamMaxAngularVelocity);
}

float BulletActor::getSleepLinearVelocity() const
{
    // The body's own threshold is a plain speed, while the parameter is a square and needs the
    // root.
    return m_SleepLinearVelocity >= 0 ? m_SleepLinearVelocity
                                      : std::sqrt(m_Scene.Parameter(kParamDefaultSleepLinVelSquared));
}

float BulletActor::getSleepAngularVelocity() const
{
    // Same rule as for the linear threshold: 0.14 squared is 0.0196 in the table and comes back as
    // 0.14.
    return m_SleepAngularVelocity >= 0 ? m_SleepAngularVelocity
                                       : std::sqrt(m_Scene.Parameter(kParamDefaultSleepAngVelSquared));
}

void BulletActor::ApplySleepThresholds()
{
    // Bullet keeps the two numbers, so a parameter changed later does not reach this body until
    // the method runs again.
    if (m_Body != nullptr)
        m_Body->setSleepingThresholds(getSleepLinearVelocity(), getSleepAngularVelocity());
}

// A shape with a skeleton asks for swept detection with a sphere as thick as its skeleton's
// thinnest side, once the body moves further than that (or its own threshold) in a step; against
// static shapes, and with kShapeDynamicDynamicCCD against the other bodies too. Bullet's own swept
// detection takes convex bodies only, and ours are compounds: the sweep is ours (AfterStep).
void BulletActor::ApplyContinuousDetection()
{
    if (m_Body == nullptr)
        return;
    // A threshold of 0 switches Bullet's own swept motion off, leaving the one in AfterStep.
    m_Body->setCcdMotionThreshold(0);
    float radius = 0;
    bool any = false;
    bool againstBodies = false;
    for (const ShapeCore* core : m_Cores)
    {
        if (core->skeleton == nullptr || core->skeleton->getVertices().empty())
            continue;
        if (core->flags & kShapeDynamicDynamicCCD)
            againstBodies = true;
        // The box starts inside out, so the first vertex sets both corners.
        btVector3 min(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), max = -min;
        for (const Vec3& v : core->skeleton->getVertices())
        {
            min.setMin(ToBt(v));
            max.setMax(ToBt(v));
        }
        const btVector3 size = max - min;
        // Half the thinnest side: a skeleton of 2 by 1 by 0.4 gives 0.2. A flat one gives 0, which
        // turns the sweep off.
        const float thinnest = 0.5f * std::min(size.x(), std::min(size.y(), size.z()));
        // With several skeletons the smallest radius wins.
        radius = any ? std::min(radius, thinnest) : thinnest;
        any = true;
    }
    // A radius of 0 is the off switch that BeforeStep and AfterStep test. The parameter is read
    // now, so a later change counts from the next rebuild.
    m_SweptRadius = any && m_Scene.Parameter(kParamContinuousCD) != 0 ? radius : 0;
    // Without a threshold of its own the body is swept once it moves further than the radius: with
    // 0.2, a step of 0.25 is checked and one of 0.15 is not.
    m_SweptThreshold = m_CCDMotionThreshold > 0 ? m_CCDMotionThreshold : radius;
    m_SweptFlags = kSweepStatics | (againstBodies ? kSweepDynamics : 0);
}

// Tells whether a shape can stop this body in a sweep. Unlike CollidesWithShape it accepts shapes
// of dynamic actors, and it rules out the body's own shapes. One allowed pair with a solid shape
// is enough.
bool BulletActor::StopsAt(const ShapeCore& other) const
{
    if ((m_ActorFlags & kActorDisableCollision) != 0 || (other.flags & kShapeTriggerEnable) != 0 || other.shape == nullptr ||
        &other.actor == this || (other.actor.m_ActorFlags & kActorDisableCollision) != 0)
        return false;
    for (const ShapeCore* core : m_SolidCores)
        if (m_Scene.PairAllowed(*core, other))
            return true;
    return false;
}

namespace
{
double Volume(const ShapeCore& core)
{
    const double pi = 3.14159265358979;
    switch (core.type)
    {
        case kShapeBox:
        {
            const Vec3 e = core.owner.isBox()->getDimensions();
            // The dimensions are half sizes, hence the 8: (0.5, 0.5, 0.5) is a cube of volume 1.
            return 8.0 * e.x * e.y * e.z;
        }
        case kShapeSphere:
        {
            const double r = core.owner.isSphere()->getRadius();
            return 4.0 / 3.0 * pi * r * r * r;
        }
        case kShapeCapsule:
        {
            const double r = core.owner.isCapsule()->getRadius(), h = core.owner.isCapsule()->getHeight();
            // The height counts only the cylinder between the two half spheres: radius 0.5 and
            // height 1 give about 0.785 + 0.524 = 1.309.
            return pi * r * r * h + 4.0 / 3.0 * pi * r * r * r;
        }
        case kShapeConvex:
        {
            const ConvexMesh& mesh = core.owner.isConvexMesh()->getConvexMesh();
            btConvexHullComputer hull;
            // Fewer than four points enclose nothing, and the check also keeps the read of vertex
            // 0 below off an empty mesh.
            if (mesh.getNbVertices() < 4)
                return 0;
            // Without shrinking the computer answers 0 whatever it found: the faces tell.
            hull.compute(&mesh.getVertices()[0].x, int(sizeof(Vec3)), int(mesh.getNbVertices()), 0, 0);
            // A closed solid has at least four faces, so points that all lie in one plane count as
            // no volume.
            if (hull.faces.size() < 4)
                return 0;
            btVector3 origin(0, 0, 0);
            for (int i = 0; i < hull.vertices.size(); ++i)
                origin += hull.vertices[i];
            // The average of the hull's vertices lies inside it, so every tetrahedron has the same
            // sign and none cancels another.
            origin /= btScalar(hull.vertices.size());
            // The hull's faces as fans of triangles, each the base of a tetrahedron to the centre.
            double volume = 0;
            for (int f = 0; f < hull.faces.size(); ++f)
            {
                const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
                const int v0 = first->getSourceVertex();
                const btVector3 a = hull.vertices[v0] - origin;
                // The fan starts at the second edge and stops at the one that returns to v0. A
                // face v0 v1 v2 v3 gives the triangles (v0, v1, v2) and (v0, v2, v3).
                for (const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace(); e->getTargetVertex() != v0;
                     e = e->getNextEdgeOfFace())
                {
                    const btVector3 b = hull.vertices[e->getSourceVertex()] - origin;
                    const btVector3 c = hull.vertices[e->getTargetVertex()] - origin;
                    volume += double(a.dot(b.cross(c))) / 6.0;
                }
            }
            // The sign depends only on which way the faces wind, so it is dropped.
            return std::fabs(volume);
        }
        default:
            return 0;
    }
}
}

// The mass goes to the solid shapes in proportion to their volumes (density × volume each when no
// total is given); centre of mass and inertia come from the compound of them.
bool BulletActor::updateMassFromShapes(float density, float totalMass)
{
    if (!m_Dynamic)
        return false;
    KitArray<const ShapeCore*> solid;
    KitArray<double> volumes;
    double totalVolume = 0;
    for (const ShapeCore* core : m_Cores)
        if (IsSolid(*core))
        {
            solid.push_back(core);
            volumes.push_back(Volume(*core));
            totalVolume += volumes.back();
        }
    // Written as !(x > 0) so that a volume that is not a number fails too. Nothing has been
    // changed yet when this returns false.
    if (solid.empty() || !(totalVolume > 0) || !(totalMass > 0 || density > 0))
        return false;
    btCompoundShape compound(false);
    btAlignedObjectArray<btScalar> masses;
    double mass = 0;
    for (size_t i = 0; i < solid.size(); ++i)
    {
        // Volumes of 1 and 3 with a total of 8 get 2 and 6; with no total and a density of 2 they
        // get the same 2 and 6.
        const double share = totalMass > 0 ? double(totalMass) * volumes[i] / totalVolume : double(density) * volumes[i];
        masses.push_back(btScalar(share));
        mass += share;
        // Children sit in the actor's frame here, not in the mass frame as in RebuildCompound,
        // because the mass frame is what is being worked out.
        compound.addChildShape(ToBt(solid[i]->localPose), solid[i]->shape);
    }
    btTransform principal;
    btVector3 inertia;
    // The transform has its origin at the centre of mass and its axes along the principal axes,
    // where three numbers describe the inertia. So m_MassLocal and m_Inertia belong together and
    // must be replaced together.
    compound.calculatePrincipalAxisTransform(&masses[0], principal, inertia);
    const Pose massLocal = FromBt(principal);
    const Vec3 massInertia = FromBt(inertia);
    // Moving a body makes its children's colliders ask again; the same answer changes nothing.
    if (float(mass) == m_Mass && std::memcmp(&massLocal, &m_MassLocal, sizeof massLocal) == 0 &&
        std::memcmp(&massInertia, &m_Inertia, sizeof massInertia) == 0)
        return true;
    // The members are set first, because the two calls below read them. The comparison above is by
    // bytes, so 0 and -0 count as different, which costs no more than a rebuild.
    m_Mass = float(mass);
    m_MassLocal = massLocal;
    m_Inertia = massInertia;
    ApplyMassProperties();
    MassFrameChanged();
    return true;
}

// Places the actor at once. A pose with a number that is not finite is ignored as a whole, before
// anything is stored.
void BulletActor::setGlobalPose(const Pose& pose)
{
    if (!IsFinitePose(pose))
        return;
    m_Pose = pose;
    if (m_Body != nullptr)
    {
        // Drops a waiting kinematic target, which would otherwise pull the body away again in the
        // next BeforeStep.
        m_HasTarget = false;
        const btVector3 linear = m_Body->getLinearVelocity(), angular = m_Body->getAngularVelocity();
        m_Body->setCenterOfMassTransform(BodyTransform());
        m_Body->setLinearVelocity(linear);
        m_Body->setAngularVelocity(angular);
        // The body moved outside a step, so its box in the broadphase is brought up to date now
        // rather than at the next step.
        if (m_InWorld)
            m_Scene.DynamicsWorld().updateSingleAabb(m_Body.get());
    }
    // Needed for static actors too, whose shapes are placed by m_Pose alone.
    UpdateShapeObjects();
}

bool BulletActor::saveBodyToDesc(BodyDesc& desc) const
{
    if (!m_Dynamic)
        return false;
    // The stored members are copied as they are, so a negative limit that means "use the
    // parameter" stays negative, where the getters would give the resolved number. For a static
    // actor the description is left untouched.
    desc.massLocalPose = m_MassLocal;
    desc.massSpaceInertia = m_Inertia;
    desc.mass = m_Mass;
    desc.linearVelocity = getLinearVelocity();
    desc.angularVelocity = getAngularVelocity();
    desc.wakeUpCounter = m_WakeCounter;
    desc.linearDamping = m_LinearDamping;
    desc.angularDamping = m_AngularDamping;
    desc.maxAngularVelocity = m_MaxAngularVelocity;
    desc.CCDMotionThreshold = m_CCDMotionThreshold;
    desc.flags = m_BodyFlags;
    desc.sleepLinearVelocity = m_SleepLinearVelocity;
    desc.sleepAngularVelocity = m_SleepAngularVelocity;
    desc.solverIterationCount = m_SolverIterations;
    return true;
}

// Smooth modes spread their push over the next step in the kit they come from; one step of Bullet
// takes it at once.
void BulletActor::ApplyForce(const btVector3& force, const btVector3* arm, int mode, bool wake)
{
    // Static and kinematic actors take no push. One component that is infinite or not a number
    // makes length2 non-finite, so the push is refused before it can spoil the body's velocity.
    if (m_Body == nullptr || IsKinematic() || !std::isfinite(force.length2()))
        return;
    switch (mode)
    {
        case kForceModeForce:
            // The arm is the offset from the centre of mass in world axes; without one the force
            // causes no turning.
            arm != nullptr ? m_Body->applyForce(force, *arm) : m_Body->applyCentralForce(force);
            break;
        case kForceModeAcceleration:
            // Multiplying by the mass cancels Bullet's division by it: an acceleration of 3 on a
            // mass of 2 is a force of 6.
            arm != nullptr ? m_Body->applyForce(force * m_Mass, *arm) : m_Body->applyCentralForce(force * m_Mass);
            break;
        case kForceModeImpulse:
        case kForceModeSmoothImpulse:
            // An impulse changes the velocity at once, whereas a force is gathered up until the
            // step.
            arm != nullptr ? m_Body->applyImpulse(force, *arm) : m_Body->applyCentralImpulse(force);
            break;
        case kForceModeVelocityChange:
        case kForceModeSmoothVelocityChange:
            arm != nullptr ? m_Body->applyImpulse(force * m_Mass, *arm) : m_Body->applyCentralImpulse(force * m_Mass);
            break;
        // An unknown mode returns here, so it does not wake the body either.
        default:
            return;
    }
    if (wake)
        m_Body->activate(true);
}

void BulletActor::ApplyTorque(const btVector3& torque, int mode, bool wake)
{
    if (m_Body == nullptr || IsKinematic() || !std::isfinite(torque.length2()))
        return;
    switch (mode)
    {
        case kForceModeForce:
            m_Body->applyTorque(torque);
            break;
        case kForceModeAcceleration:
        {
            // The inertia is known along the body's axes only. The transpose of a rotation is its
            // inverse, so it turns the vector into those axes; there each part is scaled, then the
            // result is turned back. An acceleration of 3 about an axis with inertia 2 becomes a
            // torque of 6.
            const btMatrix3x3& basis = m_Body->getWorldTransform().getBasis();
            btVector3 local = basis.transpose() * torque;
            local *= ToBt(m_Inertia);
            m_Body->applyTorque(basis * local);
            break;
        }
        case kForceModeImpulse:
        case kForceModeSmoothImpulse:
            m_Body->applyTorqueImpulse(torque);
            break;
        case kForceModeVelocityChange:
        case kForceModeSmoothVelocityChange:
            // The new velocity is set directly, with no inertia involved. setAngularVelocity does
            // not look at the angular factor, so it is applied by hand to keep frozen axes frozen.
            m_Body->setAngularVelocity(m_Body->getAngularVelocity() + torque * m_Body->getAngularFactor());
            break;
        default:
            return;
    }
    if (wake)
        m_Body->activate(true);
}

// Runs before Bullet's step, as AfterStep runs behind it: it notes where the centre of mass starts
// and moves a kinematic body to its target.
void BulletActor::BeforeStep()
{
    if (m_Body == nullptr)
        return;
    // Only the swept check looks at where the step started; the body is not read for nothing.
    if (m_SweptRadius > 0)
        m_StepStart = m_Body->getWorldTransform().getOrigin();
    if (!IsKinematic() || !m_HasTarget)
        return;
    // Bullet derives the kinematic body's velocity from where it was and where it is now.
    Pose target = m_Target;
    // A target serves one step. If none is set for the next one, the body stands still and Bullet
    // gives it a velocity of 0.
    m_HasTarget = false;
    m_Pose = target;
    m_Body->setWorldTransform(BodyTransform());
}

void BulletActor::AfterStep()
{
    // A sleeping body did not move: its shapes stay where they are.
    if (m_Body == nullptr || m_Body->getActivationState() == ISLAND_SLEEPING)
        return;
    const btScalar maximum = getMaxAngularVelocity();
    const btVector3 angular = m_Body->getAngularVelocity();
    // Scaling keeps the axis and cuts only the speed: 14 against a limit of 7 is halved.
    if (!IsKinematic() && maximum >= 0 && angular.length() > maximum)
        m_Body->setAngularVelocity(angular * (maximum / angular.length()));
    // Means something only while m_SweptRadius is above 0, since BeforeStep does not note the
    // start otherwise.
    const btVector3 motion = m_Body->getWorldTransform().getOrigin() - m_StepStart;
    if (m_SweptRadius > 0 && !IsKinematic() && motion.length() > m_SweptThreshold)
    {
        // The centre of mass goes back to where the swept sphere first touched; the contacts of
        // the next step take it from there.
        btSphereShape sphere(m_SweptRadius);
        // There is room for a single hit, and the counter must start at 0 because the sweep adds
        // to it.
        SweepQueryHit hit;
        uint32_t written = 0;
        m_Scene.SweepConvex(sphere, btTransform(btMatrix3x3::getIdentity(), m_StepStart), FromBt(motion), m_SweptFlags,
                            0xFFFFFFFFu, this, nullptr, nullptr, 1, &hit, written, this);
        // hit.t is the fraction of the motion covered before the touch.
        if (written != 0 && hit.t < 1)
        {
            btTransform clamped = m_Body->getWorldTransform();
            // With a motion of 10 and a touch at 0.3, the centre ends 3 from its start. Rotation
            // and velocity stay as the step left them.
            clamped.setOrigin(m_StepStart + motion * hit.t);
            m_Body->setWorldTransform(clamped);
            // Left alone, Bullet's interpolation transform would still hold the place beyond the
            // obstacle.
            m_Body->setInterpolationWorldTransform(clamped);
        }
    }
    // Undoes the mass frame: a body at (0,3,0) with its centre of mass at (0,1,0) and no rotation
    // puts the actor at (0,2,0). It comes after the clamp, so the shapes follow the corrected
    // place.
    m_Pose = FromBt(m_Body->getWorldTransform() * ToBt(m_MassLocal).inverse());
    UpdateShapeObjects();
}

// Judges the body against one shape of a static actor; a shape of a dynamic actor is refused here,
// as two bodies are matched by CollidesWithBody.
bool BulletActor::CollidesWithShape(const ShapeCore& other) const
{
    if ((m_ActorFlags & kActorDisableCollision) != 0 || other.actor.isDynamic() || (other.flags & kShapeTriggerEnable) != 0 ||
        other.shape == nullptr)
        return false;
    for (const ShapeCore* core : m_SolidCores)
        if (m_Scene.PairAllowed(*core, other))
            return true;
    return false;
}

bool BulletActor::CollidesWithBody(const BulletActor& other) const
{
    if ((m_ActorFlags & kActorDisableCollision) != 0 || (other.m_ActorFlags & kActorDisableCollision) != 0)
        return false;
    // One allowed pair lets the two bodies meet. A body without solid shapes has no pair and so
    // meets no other.
    for (const ShapeCore* a : m_SolidCores)
        for (const ShapeCore* b : other.m_SolidCores)
            if (m_Scene.PairAllowed(*a, *b))
                return true;
    return false;
}

// Sweeps the actor's shapes one after another from where they are now. The same counter goes
// through all the calls, so the hits of all shapes share the caller's array of nbShapes entries.
uint32_t BulletActor::linearSweep(const Vec3& motion, uint32_t flags, void* userData, uint32_t nbShapes,
                                  SweepQueryHit* shapes)
{
    uint32_t written = 0;
    for (size_t i = 0; i < m_Cores.size(); ++i)
    {
        const ShapeCore& core = *m_Cores[i];
        // The cast below holds only for Bullet's convex shapes, and these three kinds are. Others,
        // convex meshes included, take no part in the sweep.
        if (core.shape == nullptr || !(core.type == kShapeBox || core.type == kShapeSphere || core.type == kShapeCapsule))
            continue;
        // m_Shapes[i] is the public face of m_Cores[i], by the order createShape keeps.
        m_Scene.SweepConvex(*static_cast<const btConvexShape*>(core.shape), core.object.getWorldTransform(), motion,
                            flags, 0xFFFFFFFFu, this, m_Shapes[i], userData, nbShapes, shapes, written);
    }
    return written;
}
} // namespace BulletKit
} // namespace PhysicsKit
