/*
 * Moves upright capsules through a scene by sweeping them and sliding along what they meet,
 * instead of letting the simulation push them. A manager creates each controller with a kinematic
 * actor of its own, and both manager and controllers live in memory from the caller's allocator. A
 * move runs an up, a sideways and a down pass, each a loop of sweeps that stops short of contacts
 * and turns the rest of the motion along the surface. The position is kept in double precision by
 * the controller and copied to the actor afterwards. No gravity is added: the caller puts the fall
 * into the displacement.
 */
#include "Platform/PhysicsKit/PhysicsKitController.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace PhysicsKit
{
namespace ControllerDetail
{
// How far short of a contact a pass stops, beyond the skin, so that the next sweep does not start
// touching (a sweep that starts in contact may see nothing).
const double kContactBackOff = 1e-3;
// Sliding iterations of one pass.
const int kMaxPassIterations = 8;
// How far below the fall the down pass still looks for ground: a capsule resting a back-off
// above the ground stands on it.
const double kGroundProbe = 4e-3;
// Motion shorter than this is not swept.
const double kNegligibleMotion = 1e-6;
// The room for hits of one sweep; it sizes the controller's buffer and bounds both the query and
// the loop that reads it.
const uint32_t kSweepRoom = 64;

// Double-precision vector for the controller's own arithmetic; values are narrowed to float only
// where they are handed to the scene or the callback.
struct D3
{
    double x = 0, y = 0, z = 0;
    D3() = default;
    D3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    D3 operator+(const D3& o) const { return D3(x + o.x, y + o.y, z + o.z); }
    D3 operator-(const D3& o) const { return D3(x - o.x, y - o.y, z - o.z); }
    D3 operator*(double s) const { return D3(x * s, y * s, z * s); }
    double Dot(const D3& o) const { return x * o.x + y * o.y + z * o.z; }
    double Length() const { return std::sqrt(Dot(*this)); }
};

bool IsFiniteD3(const D3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The nearest contact of a sweep. The distance is measured along the motion in world units, and
// the normal has unit length; the other fields mean nothing unless found is set.
struct PassHit
{
    bool found = false;
    double distance = 0;
    Shape* shape = nullptr;
    D3 point;
    D3 normal;
};

class KitCapsuleController;

// Owns its controllers. They are built by placement new in allocator memory, so they must end
// through releaseController or purgeControllers, never through delete.
class KitControllerManager final : public ControllerManager
{
public:
    explicit KitControllerManager(Allocator* allocator) : m_Allocator(allocator) {}
    ~KitControllerManager() override { purgeControllers(); }

    Controller* createController(Scene* scene, const CapsuleControllerDesc& desc) override;
    void releaseController(Controller& controller) override;
    uint32_t getNbControllers() const override { return uint32_t(m_Controllers.size()); }
    void purgeControllers() override;

    Allocator* GetAllocator() const { return m_Allocator; }

private:
    Allocator* m_Allocator;
    KitArray<KitCapsuleController*> m_Controllers;
};

// m_Position is the authority on where the capsule is and the actor follows it; moving the actor
// directly does not change it. m_Filtered differs from it only in height, which trails behind to
// smooth steps.
class KitCapsuleController final : public CapsuleController
{
public:
    KitCapsuleController(Scene& scene, Actor& actor, const CapsuleControllerDesc& desc)
        : m_Scene(scene), m_Actor(actor), m_Desc(desc), m_Position(desc.position), m_Filtered(desc.position),
          m_Hits(kSweepRoom)
    {
        PlaceActor();
    }
    // The actor belongs to the controller and goes back to the scene here, so the scene must
    // outlive its controllers.
    ~KitCapsuleController() override { m_Scene.releaseActor(m_Actor); }

    void move(const Vec3& displacement, uint32_t activeGroups, float minDistance, uint32_t& collisionFlags,
              float sharpness, const void* groupsMask) override;
    // A teleport: nothing is swept or reported, and the filtered position jumps along so that it
    // does not glide over from the old place.
    bool setPosition(const ExtendedVec3& position) override
    {
        if (!IsFiniteD3(D3(position.x, position.y, position.z)))
            return false;
        m_Position = m_Filtered = position;
        PlaceActor();
        return true;
    }
    const ExtendedVec3& getPosition() const override { return m_Position; }
    const ExtendedVec3& getFilteredPosition() const override { return m_Filtered; }
    ExtendedVec3 getDebugPosition() const override { return m_Position; }
    Actor* getActor() const override { return &m_Actor; }
    void setStepOffset(float offset) override { m_Desc.stepOffset = offset; }
    float getStepOffset() const override { return m_Desc.stepOffset; }
    // Switches off both sides of collision: the actor flag affects the scene's shapes, while
    // m_Collision makes move add the displacement without sweeping.
    void setCollision(bool enabled) override
    {
        m_Collision = enabled;
        if (enabled)
            m_Actor.clearActorFlag(kActorDisableCollision);
        else
            m_Actor.raiseActorFlag(kActorDisableCollision);
    }
    bool getCollision() const override { return m_Collision; }
    void reportSceneChanged() override { m_Touched.clear(); }
    void* getUserData() const override { return m_Desc.userData; }

    // The description is changed along with the shape because sweeps take their size from it.
    // Nothing is swept and the capsule is not moved. The negated comparison also refuses a NaN.
    bool setRadius(float radius) override
    {
        if (!(radius > 0) || !std::isfinite(radius))
            return false;
        m_Desc.radius = radius;
        if (CapsuleShape* capsule = OwnCapsule())
            capsule->setRadius(radius);
        return true;
    }
    float getRadius() const override { return m_Desc.radius; }
    // The centre stays where it is, so a new height moves both ends: going from 1 to 1.4 lowers
    // the bottom by 0.2.
    bool setHeight(float height) override
    {
        if (!(height > 0) || !std::isfinite(height))
            return false;
        m_Desc.height = height;
        if (CapsuleShape* capsule = OwnCapsule())
            capsule->setHeight(height);
        return true;
    }
    float getHeight() const override { return m_Desc.height; }
    float getSlopeLimit() const override { return m_Desc.slopeLimit; }
    float getSkinWidth() const override { return m_Desc.skinWidth; }

private:
    enum PassKind
    {
        kPassUp,
        kPassSide,
        kPassDown
    };

    // The capsule made by createController is the actor's first shape; null if there is no shape
    // or it is no capsule.
    CapsuleShape* OwnCapsule() const
    {
        return m_Actor.getNbShapes() > 0 ? m_Actor.getShapes()[0]->isCapsule() : nullptr;
    }
    void PlaceActor()
    {
        m_Actor.setGlobalPosition(Vec3(float(m_Position.x), float(m_Position.y), float(m_Position.z)));
    }
    // For a unit normal, y is the cosine of the slope, so a limit of 0.707 allows slopes up to
    // about 45 degrees. The second test keeps walls from counting as ground when the limit is 0.
    bool Walkable(const D3& normal) const { return normal.y >= double(m_Desc.slopeLimit) && normal.y > 0; }
    PassHit SweepNearest(const D3& centre, const D3& motion, uint32_t activeGroups) const;
    D3 Pass(D3 centre, D3 motion, PassKind kind, uint32_t activeGroups, uint32_t& flags, double& moved,
            bool& steepMet);
    D3 MovePasses(const D3& start, const D3& d, double step, uint32_t activeGroups, uint32_t& flags, bool& steepMet);
    void Report(const PassHit& hit, const D3& motion);

    Scene& m_Scene;
    Actor& m_Actor;
    CapsuleControllerDesc m_Desc;
    ExtendedVec3 m_Position;
    ExtendedVec3 m_Filtered;
    bool m_Collision = true;
    // The shapes already reported during the move in progress.
    KitArray<Shape*> m_Touched;
    // Room for one sweep's hits, kept from sweep to sweep: a move sweeps up to ten times, and a fresh
    // array of this size was cleared each time.
    mutable KitArray<SweepQueryHit> m_Hits;
};

// Asks the scene for all hits along the motion and picks the nearest usable one. It fills the
// shared buffer m_Hits, but returns a copy, so the result stays valid through later sweeps.
PassHit KitCapsuleController::SweepNearest(const D3& centre, const D3& motion, uint32_t activeGroups) const
{
    PassHit nearest;
    const double length = motion.Length();
    if (!(length > 0))
        return nearest;
    // The capsule grown by the skin: stopping where it touches leaves the skin between.
    Capsule capsule;
    // The height is the distance between the centres of the two round ends, so the whole capsule
    // stands height plus twice the radius tall.
    const double half = 0.5 * m_Desc.height;
    capsule.segment.p0 = Vec3(float(centre.x), float(centre.y - half), float(centre.z));
    capsule.segment.p1 = Vec3(float(centre.x), float(centre.y + half), float(centre.z));
    capsule.radius = m_Desc.radius + std::max(0.0f, m_Desc.skinWidth);
    SweepQueryHit* const hits = m_Hits.data();
    const uint32_t count =
        m_Scene.linearCapsuleSweepApartFrom(m_Actor, capsule, Vec3(float(motion.x), float(motion.y), float(motion.z)),
                                            kSweepStatics | kSweepDynamics | kSweepAllHits, nullptr, kSweepRoom, hits,
                                            activeGroups);
    for (uint32_t i = 0; i < count && i < kSweepRoom; ++i)
    {
        const SweepQueryHit& hit = hits[i];
        // Hits without a shape, on the controller's own actor, on triggers or without a finite
        // position do not block the way.
        if (hit.hitShape == nullptr || &hit.hitShape->getActor() == &m_Actor ||
            hit.hitShape->getFlag(kShapeTriggerEnable) || !std::isfinite(hit.t))
            continue;
        // The hit gives a fraction of the motion: 0.25 on a motion of length 2 is a distance of
        // 0.5. Negative fractions count as touching at once.
        const double distance = std::max(0.0, double(hit.t)) * length;
        if (nearest.found && distance >= nearest.distance)
            continue;
        D3 normal(hit.normal.x, hit.normal.y, hit.normal.z);
        const double n = normal.Length();
        // Without a direction there is nothing to slide along, so such a hit is ignored and a
        // farther one may be taken.
        if (!(n > 0))
            continue;
        normal = normal * (1.0 / n);
        // The normal faces the capsule: against the motion.
        if (normal.Dot(motion) > 0)
            normal = normal * -1.0;
        nearest.found = true;
        nearest.distance = distance;
        nearest.shape = hit.hitShape;
        nearest.point = D3(hit.point.x, hit.point.y, hit.point.z);
        nearest.normal = normal;
    }
    return nearest;
}

// Tells the callback about a shape once per move, however many passes meet it. The direction and
// length reported are those of the whole pass, not of the slide at that moment.
void KitCapsuleController::Report(const PassHit& hit, const D3& motion)
{
    if (std::find(m_Touched.begin(), m_Touched.end(), hit.shape) != m_Touched.end())
        return;
    // Recorded before the callback runs and even without one. A callback that calls
    // reportSceneChanged empties the list, after which the same shape can be reported again.
    m_Touched.push_back(hit.shape);
    if (m_Desc.callback == nullptr)
        return;
    ControllerShapeHit report;
    report.controller = this;
    report.shape = hit.shape;
    report.worldPos = ExtendedVec3(hit.point.x, hit.point.y, hit.point.z);
    report.worldNormal = Vec3(float(hit.normal.x), float(hit.normal.y), float(hit.normal.z));
    const double length = motion.Length();
    const D3 dir = length > 0 ? motion * (1.0 / length) : D3();
    report.dir = Vec3(float(dir.x), float(dir.y), float(dir.z));
    report.length = float(length);
    m_Desc.callback->onShapeHit(report);
}

// Sweeps, advances to just before the contact, and goes on with the motion left over along the
// surface, until the motion is used up, blocked or the iterations run out; what is left then is
// dropped. It adds the distance covered to moved and contacts to flags.
D3 KitCapsuleController::Pass(D3 centre, D3 motion, PassKind kind, uint32_t activeGroups, uint32_t& flags,
                              double& moved, bool& steepMet)
{
    const D3 passMotion = motion;
    for (int iteration = 0; iteration < kMaxPassIterations; ++iteration)
    {
        const double length = motion.Length();
        if (!(length > kNegligibleMotion))
            break;
        const D3 dir = motion * (1.0 / length);
        // Only the first sweep down looks farther than it moves; sweeps that follow a slide along
        // a steep surface go just as far as their motion.
        const double probe = kind == kPassDown && iteration == 0 ? kGroundProbe : 0.0;
        const PassHit hit = SweepNearest(centre, dir * (length + probe), activeGroups);
        if (!hit.found)
        {
            centre = centre + motion;
            moved += length;
            break;
        }
        // With 0.5 to go and a hit at 0.2, the capsule advances 0.199 and keeps 0.301 for sliding.
        // The upper bound matters for the probe: with 0.01 to go and ground at 0.013, it moves
        // only 0.01, yet the ground still counts.
        const double travel = std::min(length, std::max(0.0, hit.distance - kContactBackOff));
        centre = centre + dir * travel;
        moved += travel;
        Report(hit, passMotion);
        D3 remaining = dir * (length - travel);
        D3 normal = hit.normal;
        // A ceiling ends the rise; sliding along it would carry the capsule sideways without being
        // asked.
        if (kind == kPassUp)
        {
            flags |= kCollisionUp;
            break;
        }
        if (kind == kPassDown)
        {
            // Standing ground ends the fall at once, which keeps a capsule from creeping down a
            // walkable slope.
            if (Walkable(normal))
            {
                flags |= kCollisionDown;
                break;
            }
            // Too steep to stand on: it is met from the side, and the fall slides down along it.
            flags |= kCollisionSides;
            steepMet = true;
        }
        else
        {
            flags |= kCollisionSides;
            // Sideways, only a walkable surface may lift the capsule; anything steeper (a wall, the
            // edge of a step too high) is met as upright.
            if (!Walkable(normal))
            {
                normal.y = 0;
                const double n = normal.Length();
                // A surface facing straight down has no sideways part to slide along, so the pass
                // ends there.
                if (!(n > 0))
                    break;
                normal = normal * (1.0 / n);
            }
        }
        // Takes away the part of the motion that goes into the surface. Moving (1, 0, 0) against
        // the normal (-0.6, 0.8, 0) leaves (0.64, 0.48, 0), which climbs the slope.
        motion = remaining - normal * remaining.Dot(normal);
        // Never slide back against the pass's own motion.
        if (motion.Dot(passMotion) <= 0)
            break;
    }
    return centre;
}

// Lifts the capsule by the step, moves it sideways, then lowers it again, so that low obstacles
// pass beneath it. The order matters: the sideways sweep must run at the raised height, and the
// down pass must undo the lift.
D3 KitCapsuleController::MovePasses(const D3& start, const D3& d, double step, uint32_t activeGroups, uint32_t& flags,
                                    bool& steepMet)
{
    const D3 side(d.x, 0, d.z);
    const double rise = std::max(0.0, d.y);
    const double fall = std::max(0.0, -d.y);
    double raised = 0;
    D3 centre = Pass(start, D3(0, rise + step, 0), kPassUp, activeGroups, flags, raised, steepMet);
    // What the step lifted comes down again; a ceiling may have cut the lift short.
    const double lifted = std::max(0.0, raised - rise);
    double movedSide = 0;
    centre = Pass(centre, side, kPassSide, activeGroups, flags, movedSide, steepMet);
    double lowered = 0;
    // The caller's flag may still be set from an earlier attempt; from here on it speaks for this
    // down pass alone.
    steepMet = false;
    // With no fall and no lift the motion is zero and nothing is swept, so ground underfoot goes
    // unnoticed and the down flag stays clear.
    return Pass(centre, D3(0, -(fall + lifted), 0), kPassDown, activeGroups, flags, lowered, steepMet);
}

// Moves the capsule by the displacement as far as the scene allows, then updates the position, the
// filtered height and the actor. The flags say where it met something and are cleared first, so a
// move that is ignored reports none.
void KitCapsuleController::move(const Vec3& displacement, uint32_t activeGroups, float minDistance,
                                uint32_t& collisionFlags, float sharpness, const void* groupsMask)
{
    (void)groupsMask;
    collisionFlags = 0;
    const D3 d(displacement.x, displacement.y, displacement.z);
    if (!IsFiniteD3(d))
        return;
    const double minimum = std::max(0.0, double(minDistance));
    // A displacement shorter than the minimum is dropped, not saved up for the next call; one of
    // exactly the minimum length is carried out.
    if (d.Length() < minimum || d.Length() == 0)
        return;
    D3 centre(m_Position.x, m_Position.y, m_Position.z);
    if (!m_Collision)
        centre = centre + d;
    else
    {
        m_Touched.clear();
        const D3 side(d.x, 0, d.z);
        const bool sideways = side.Length() > kNegligibleMotion;
        // Only a sideways move needs to climb steps; lifting the capsule during a plain jump or
        // fall would test space it never enters.
        const double step = sideways ? std::max(0.0, double(m_Desc.stepOffset)) : 0.0;
        const D3 start = centre;
        bool steepMet = false;
        centre = MovePasses(start, d, step, activeGroups, collisionFlags, steepMet);
        // The second attempt starts from the same place but keeps the touched list, so shapes
        // already reported are not reported twice. Those met only in the abandoned attempt have
        // been reported all the same.
        if (step > 0 && steepMet && (collisionFlags & kCollisionDown) == 0)
        {
            // The step lifted the capsule onto an edge it cannot stand on: the move is made again at
            // its own height, where the edge is met as a wall.
            collisionFlags = 0;
            centre = MovePasses(start, d, 0.0, activeGroups, collisionFlags, steepMet);
        }
        m_Touched.clear();
    }
    // Finite inputs can still add up to an overflow; the old position is then kept.
    if (!IsFiniteD3(centre))
        return;
    m_Position = ExtendedVec3(centre.x, centre.y, centre.z);
    // The share of the height difference made up in this move: going from 1 to 2 with a sharpness
    // of 0.25 gives 1.25. At 1 the filtered height follows at once, at 0 it stays.
    const double s = std::clamp(double(sharpness), 0.0, 1.0);
    m_Filtered.x = m_Position.x;
    m_Filtered.z = m_Position.z;
    m_Filtered.y = m_Filtered.y + (m_Position.y - m_Filtered.y) * s;
    PlaceActor();
}

// Builds the actor first, then the controller around it. Each failure after that point gives the
// actor back to the scene, so null means nothing was left behind.
Controller* KitControllerManager::createController(Scene* scene, const CapsuleControllerDesc& desc)
{
    if (scene == nullptr || !desc.isValid())
        return nullptr;
    CapsuleShapeDesc shape;
    shape.radius = desc.radius;
    shape.height = desc.height;
    // Kinematic, because the controller alone decides where the body goes.
    BodyDesc body;
    body.flags |= kBodyKinematic;
    body.mass = 1;
    body.massSpaceInertia = Vec3(1, 1, 1);
    ActorDesc actorDesc;
    actorDesc.shapes.push_back(&shape);
    actorDesc.body = &body;
    actorDesc.globalPose.t = Vec3(float(desc.position.x), float(desc.position.y), float(desc.position.z));
    Actor* actor = scene->createActor(actorDesc);
    if (actor == nullptr)
        return nullptr;
    if (actor->getNbShapes() == 0)
    {
        scene->releaseActor(*actor);
        return nullptr;
    }
    void* memory = m_Allocator->malloc(sizeof(KitCapsuleController));
    if (memory == nullptr)
    {
        scene->releaseActor(*actor);
        return nullptr;
    }
    // From here on the controller owns the actor and releases it in its destructor.
    KitCapsuleController* controller = new (memory) KitCapsuleController(*scene, *actor, desc);
    m_Controllers.push_back(controller);
    return controller;
}

// Does nothing for a controller that is not in this manager's list. The destructor must be called
// by hand before the memory goes back to the allocator.
void KitControllerManager::releaseController(Controller& controller)
{
    auto found = std::find(m_Controllers.begin(), m_Controllers.end(), &controller);
    if (found == m_Controllers.end())
        return;
    KitCapsuleController* kit = *found;
    m_Controllers.erase(found);
    kit->~KitCapsuleController();
    m_Allocator->free(kit);
}

void KitControllerManager::purgeControllers()
{
    // Each release removes the last entry, so the loop ends and no other entries have to shift.
    while (!m_Controllers.empty())
        releaseController(*m_Controllers.back());
}
}

// A NaN fails the comparisons. The slope limit is compared with the y of a unit normal, hence 0 to
// 1, and upDirection must be 1 because the passes treat y as up. A negative step offset is
// accepted, as move counts it as 0.
bool CapsuleControllerDesc::isValid() const
{
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) && radius > 0 &&
           std::isfinite(radius) && height > 0 && std::isfinite(height) && skinWidth >= 0 && std::isfinite(skinWidth) &&
           std::isfinite(stepOffset) && slopeLimit >= 0 && slopeLimit <= 1 && upDirection == 1;
}

// Returns null without an allocator or when it has no memory. The manager keeps the allocator for
// its controllers, so the allocator must outlive it.
ControllerManager* CreateControllerManager(Allocator* allocator)
{
    if (allocator == nullptr)
        return nullptr;
    void* memory = allocator->malloc(sizeof(ControllerDetail::KitControllerManager));
    if (memory == nullptr)
        return nullptr;
    return new (memory) ControllerDetail::KitControllerManager(allocator);
}

void ReleaseControllerManager(ControllerManager* manager)
{
    if (manager == nullptr)
        return;
    auto* kit = static_cast<ControllerDetail::KitControllerManager*>(manager);
    // Read before the destructor runs, since the pointer is kept inside the object being
    // destroyed. The destructor releases the remaining controllers, so their scenes must still
    // exist.
    Allocator* allocator = kit->GetAllocator();
    kit->~KitControllerManager();
    allocator->free(kit);
}
}
