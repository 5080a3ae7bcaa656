// Contacts, triggers and their reports in the Bullet kit's scene: touching pairs diffed against the
// last step, patches of equal normals, trigger overlaps, and what goes when a shape or actor goes.

#include "Platform/PhysicsKit/PhysicsKitBulletScene.h"

namespace PhysicsKit
{
namespace BulletKit
{
namespace
{
// The shape behind one side of a contact: a shape's own object, or a child of a body's compound.
const ShapeCore* ContactCore(const btCollisionObjectWrapper* wrap, int index)
{
    // A body is one Bullet object holding many shapes, so the contact's child index picks the
    // shape. For an object without the body tag the user pointer itself is the shape, and callers
    // must expect it to be null.
    const btCollisionObject* object = wrap->getCollisionObject();
    if (object->getUserIndex() == kBodyTag)
        return static_cast<const KitBody*>(object)->actor.SolidCoreAt(index);
    return static_cast<const ShapeCore*>(object->getUserPointer());
}
} // namespace

// Has the signature of Bullet's contact-added callback. The materials are combined per point
// because one body can carry shapes of different materials, while Bullet keeps a single friction
// and restitution per object. Without a shape on both sides the point keeps the values Bullet gave
// it.
bool ContactAdded(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                  const btCollisionObjectWrapper* wrap1, int, int index1)
{
    const ShapeCore* a = ContactCore(wrap0, index0);
    const ShapeCore* b = ContactCore(wrap1, index1);
    if (a != nullptr && b != nullptr)
        a->actor.KitScene().CombineMaterials(*a, *b, point);
    return true;
}


// Relies on a rule for user data: an object tagged kBodyTag is a KitBody, and the user pointer of
// the others is a ShapeCore or null. An object that breaks the rule would be cast to the wrong
// type here.
BulletActor* BulletScene::ActorOfObject(const btCollisionObject* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->getUserIndex() == kBodyTag)
        return &static_cast<const KitBody*>(object)->actor;
    const ShapeCore* core = static_cast<const ShapeCore*>(object->getUserPointer());
    return core != nullptr ? &core->actor : nullptr;
}

// The same lookup as ContactCore, for stored manifolds, which keep the collision objects but no
// wrappers.
const ShapeCore* BulletScene::CoreOfContact(const btCollisionObject* object, int index)
{
    if (object->getUserIndex() == kBodyTag)
        return static_cast<const KitBody*>(object)->actor.SolidCoreAt(index);
    return static_cast<const ShapeCore*>(object->getUserPointer());
}

// Every manifold with points is a touching pair of actors; pairs are diffed against the last step
// and reported as their actor groups' pair flags ask. A pair keeps the actor order of the step in
// which it started touching.
void BulletScene::GatherContacts(float elapsedTime)
{
    // Whatever the last step left undelivered is dropped here, so DeliverReports has to run
    // between two steps for its reports to arrive.
    m_PendingContacts.clear();
    m_StreamPairs.clear();
    m_StreamPatches.clear();
    m_StreamPoints.clear();
    // A step of no length reports zero forces instead of dividing by zero.
    const float inverseTime = elapsedTime > 0 ? 1.0f / elapsedTime : 0.0f;
    // The touching pairs of this step, and their manifolds grouped by pair; every list keeps its
    // memory from step to step.
    m_StepPairs.clear();
    // Entries are (index into m_StepPairs, manifold) in Bullet's order, in which the manifolds of
    // one pair may lie apart.
    m_StepManifolds.clear();
    const int manifolds = m_Dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* manifold = m_Dispatcher.getManifoldByIndexInternal(i);
        // Bullet keeps a manifold while only the bounds overlap, so an empty one is not a touch.
        // AppendManifold also counts on this check when it reads point 0.
        if (manifold->getNumContacts() == 0)
            continue;
        BulletActor* a = ActorOfObject(manifold->getBody0());
        BulletActor* b = ActorOfObject(manifold->getBody1());
        if (a == nullptr || b == nullptr || a == b)
            continue;
        const PairKeyType key = PairKey(a, b);
        auto state = m_Touching.find(key);
        const bool started = state == m_Touching.end();
        // A pair not yet in m_Touching started in this step; the actor order stored here is the
        // one later steps report.
        if (started)
            state = m_Touching.emplace(key, TouchState{a, b, 0, 0}).first;
        TouchState& touch = state->second;
        // The first manifold of a pair in this step opens its StepPair, and further ones find it
        // through stepIndex. A new entry begins with seenStep 0, so `started` is tested too and
        // the step number alone does not decide. StepPair points into m_Touching, whose entries
        // must therefore stay in place while later manifolds add more.
        if (started || touch.seenStep != m_StepNumber)
        {
            touch.seenStep = m_StepNumber;
            touch.stepIndex = m_StepPairs.size();
            m_StepPairs.push_back(StepPair{&touch, started, 0, 0});
        }
        ++m_StepPairs[touch.stepIndex].manifoldCount;
        m_StepManifolds.push_back(std::make_pair(touch.stepIndex, manifold));
    }
    // A counting sort by pair: counts become start offsets, so pairs with 2, 1 and 3 manifolds
    // start at 0, 2 and 3, with 6 places in all.
    size_t offset = 0;
    for (StepPair& pair : m_StepPairs)
    {
        pair.firstManifold = offset;
        offset += pair.manifoldCount;
    }
    m_GroupedManifolds.resize(offset);
    // The counts go back to zero to serve as write positions in the next loop, which brings them
    // up to their full values again.
    for (StepPair& pair : m_StepPairs)
        pair.manifoldCount = 0;
    for (const auto& entry : m_StepManifolds)
    {
        StepPair& pair = m_StepPairs[entry.first];
        m_GroupedManifolds[pair.firstManifold + pair.manifoldCount++] = entry.second;
    }
    for (const StepPair& pair : m_StepPairs)
    {
        // The order comes from m_Touching, not from the manifold, whose two bodies may stand the
        // other way round.
        BulletActor& first = *pair.state->first;
        BulletActor& second = *pair.state->second;
        const uint32_t flags = getActorGroupPairFlags(first.getGroup(), second.getGroup());
        // A pair at rest on both sides goes on touching without saying so.
        const bool resting = (!first.isDynamic() || first.isSleeping()) && (!second.isDynamic() || second.isSleeping());
        // Starting is reported even when both sides are at rest. After that an awake dynamic actor
        // on at least one side is needed, and a step reports either the start or the continued
        // touch, not both.
        const uint32_t events = pair.started ? (flags & kNotifyOnStartTouch) : resting ? 0 : (flags & kNotifyOnTouch);
        if (events == 0)
            continue;
        PendingContact pending{};
        pending.pair.actors[0] = &first;
        pending.pair.actors[1] = &second;
        pending.events = events;
        // Offsets rather than pointers, since the stream lists still grow and may move;
        // DeliverReports turns them into pointers.
        pending.firstShapePair = m_StreamPairs.size();
        pending.firstPatch = m_StreamPatches.size();
        pending.firstPoint = m_StreamPoints.size();
        for (size_t i = 0; i < pair.manifoldCount; ++i)
        {
            const btPersistentManifold& manifold = *m_GroupedManifolds[pair.firstManifold + i];
            // The order is checked for each manifold, because two manifolds of one pair can name
            // the actors in opposite order.
            AppendManifold(manifold, ActorOfObject(manifold.getBody0()) != &first, inverseTime, pending);
        }
        m_PendingContacts.push_back(pending);
    }
    // What was not stamped with this step's number has stopped touching. It is erased whether or
    // not the groups ask for a report, so that a later touch counts as a new start.
    for (auto it = m_Touching.begin(); it != m_Touching.end();)
    {
        if (it->second.seenStep == m_StepNumber)
        {
            ++it;
            continue;
        }
        const uint32_t flags = getActorGroupPairFlags(it->second.first->getGroup(), it->second.second->getGroup());
        if (flags & kNotifyOnEndTouch)
        {
            PendingContact pending{};
            pending.pair.actors[0] = it->second.first;
            pending.pair.actors[1] = it->second.second;
            pending.events = kNotifyOnEndTouch;
            // An end report has no shape pairs, patches or points: its counts stay zero and its
            // offsets only mark the current ends of the lists.
            pending.firstShapePair = m_StreamPairs.size();
            pending.firstPatch = m_StreamPatches.size();
            pending.firstPoint = m_StreamPoints.size();
            m_PendingContacts.push_back(pending);
        }
        it = m_Touching.erase(it);
    }
}

// One manifold is one shape pair; its points go into patches of equal normals. Normals point from
// the second actor's shape towards the first's; forces are the points' impulses over the step.
void BulletScene::AppendManifold(const btPersistentManifold& manifold, bool swapped, float inverseTime,
                                 PendingContact& pending)
{
    const int count = manifold.getNumContacts();
    // The caller passes only manifolds with points, so point 0 exists. Its two child indices stand
    // for the shapes of the whole manifold.
    const btManifoldPoint& head = manifold.getContactPoint(0);
    const ShapeCore* core0 = CoreOfContact(manifold.getBody0(), head.m_index0);
    const ShapeCore* core1 = CoreOfContact(manifold.getBody1(), head.m_index1);
    ContactStreamShapePair shapePair;
    shapePair.shapes[0] = swapped ? (core1 != nullptr ? &core1->owner : nullptr) : (core0 != nullptr ? &core0->owner : nullptr);
    shapePair.shapes[1] = swapped ? (core0 != nullptr ? &core0->owner : nullptr) : (core1 != nullptr ? &core1->owner : nullptr);
    // Bullet's normal points from its body B towards its body A. When A is the pair's second actor
    // the sign turns it round, and the friction with it.
    const btScalar sign = swapped ? -1 : 1;
    btVector3 normalForce(0, 0, 0), frictionForce(0, 0, 0);
    for (int i = 0; i < count; ++i)
    {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        const btVector3 normal = point.m_normalWorldOnB * sign;
        // Only neighbouring points share a patch: normals n, n, m, n give three patches of 2, 1
        // and 1 points. The patchCount test comes first so that a new shape pair never adds to the
        // patch the previous one left at the back.
        if (shapePair.patchCount == 0 || !(ToBt(m_StreamPatches.back().normal) == normal))
        {
            ContactStreamPatch patch;
            patch.normal = FromBt(normal);
            m_StreamPatches.push_back(patch);
            ++shapePair.patchCount;
        }
        ContactStreamPoint streamPoint;
        // Bullet keeps one point on each surface; the report gets the middle. The separation is
        // negative where the shapes overlap.
        streamPoint.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
        streamPoint.separation = point.getDistance();
        m_StreamPoints.push_back(streamPoint);
        ++m_StreamPatches.back().pointCount;
        normalForce += normal * point.m_appliedImpulse;
        frictionForce += (point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                          point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2) *
                         sign;
    }
    m_StreamPairs.push_back(shapePair);
    ++pending.pair.shapePairCount;
    // The sums run over all manifolds of the actor pair. An impulse of 0.5 in a step of 0.02 adds
    // a force of 25.
    pending.pair.sumNormalForce = FromBt(ToBt(pending.pair.sumNormalForce) + normalForce * inverseTime);
    pending.pair.sumFrictionForce = FromBt(ToBt(pending.pair.sumFrictionForce) + frictionForce * inverseTime);
}

// A trigger shape meets the solid shapes whose bounds it touches, as long as one of the two
// actors is a body; two triggers never meet.
bool BulletScene::TriggerTouches(const ShapeCore& trigger, const ShapeCore& other) const
{
    // The cheap refusals come first, since contactPairTest runs Bullet's full shape test for the
    // pair. The flags of the actors count here as well as those of the shapes.
    if (&other.actor == &trigger.actor || (other.flags & kShapeTriggerEnable) != 0 || other.shape == nullptr ||
        (!trigger.actor.isDynamic() && !other.actor.isDynamic()) || !PairAllowed(trigger, other) ||
        trigger.actor.readActorFlag(kActorDisableCollision) || other.actor.readActorFlag(kActorDisableCollision))
        return false;
    TouchCallback touch;
    const_cast<btSoftRigidDynamicsWorld&>(m_World).contactPairTest(const_cast<btCollisionObject*>(&trigger.object),
                                                                  const_cast<btCollisionObject*>(&other.object), touch);
    return touch.touching;
}

void BulletScene::GatherTriggers()
{
    m_PendingTriggers.clear();
    // A trigger meets only what a body carries, its own or the other's: without a body in the
    // scene the triggers of static actors (a GUI's touch boxes) have nothing to look for, and
    // without a trigger the shapes are not read at all.
    const bool anyBody = m_TriggerShapes != 0 &&
                         std::any_of(m_Actors.begin(), m_Actors.end(), [](const Actor* actor) { return actor->isDynamic(); });
    // Without a body this loop does nothing, but the leave loop below still runs and ends the
    // pairs of earlier steps.
    for (size_t a = 0; anyBody && a < m_Actors.size(); ++a)
    {
        Actor* actor = m_Actors[a];
        for (const ShapeCore* trigger : static_cast<BulletActor*>(actor)->Cores())
        {
            if ((trigger->flags & kShapeTriggerEnable) == 0 || trigger->shape == nullptr)
                continue;
            btVector3 min, max;
            trigger->shape->getAabb(trigger->object.getWorldTransform(), min, max);
            // VisitBox only offers candidates by their bounds; TriggerTouches decides.
            VisitBox(min, max, [&](const ShapeCore& other) {
                if (!TriggerTouches(*trigger, other))
                    return;
                // The value kept for a pair is the step in which it was last seen. A shape offered
                // twice in one step is found already stamped and is not reported again.
                auto found = m_TriggerPairs.find({trigger, &other});
                const bool entered = found == m_TriggerPairs.end();
                if (entered)
                    found = m_TriggerPairs.emplace(std::make_pair(trigger, &other), 0).first;
                else if (found->second == m_StepNumber)
                    return;
                found->second = m_StepNumber;
                const uint32_t status = entered ? kTriggerOnEnter : kTriggerOnStay;
                // The pair is recorded even when the trigger does not ask for this status, so that
                // a trigger wanting only leave reports still gets them.
                if (trigger->flags & status)
                    m_PendingTriggers.push_back(PendingTrigger{trigger, &other, status});
            });
        }
    }
    for (auto it = m_TriggerPairs.begin(); it != m_TriggerPairs.end();)
    {
        if (it->second == m_StepNumber)
        {
            ++it;
            continue;
        }
        if (it->first.first->flags & kTriggerOnLeave)
            m_PendingTriggers.push_back(PendingTrigger{it->first.first, it->first.second, kTriggerOnLeave});
        it = m_TriggerPairs.erase(it);
    }
}

// The reports of the last step, once, from lists apart from the ones a step fills.
void BulletScene::DeliverReports()
{
    m_DeliveredTriggers.swap(m_PendingTriggers);
    m_DeliveredContacts.swap(m_PendingContacts);
    m_DeliveredPairs.swap(m_StreamPairs);
    m_DeliveredPatches.swap(m_StreamPatches);
    m_DeliveredPoints.swap(m_StreamPoints);
    // The swap hands back the lists of the previous delivery, of which pairs, patches and points
    // still hold old entries; they are emptied before the next step fills them.
    m_PendingTriggers.clear();
    m_PendingContacts.clear();
    m_StreamPairs.clear();
    m_StreamPatches.clear();
    m_StreamPoints.clear();
    if (m_TriggerReport != nullptr)
        for (const PendingTrigger& trigger : m_DeliveredTriggers)
            m_TriggerReport->onTrigger(trigger.trigger->owner, trigger.other->owner, trigger.status);
    if (m_ContactReport != nullptr)
        for (PendingContact& contact : m_DeliveredContacts)
        {
            // These lists no longer grow, so pointers into them hold during the callback. The next
            // delivery reuses the memory, and a receiver that wants the data later has to copy it.
            contact.pair.shapePairs = m_DeliveredPairs.data() + contact.firstShapePair;
            contact.pair.patches = m_DeliveredPatches.data() + contact.firstPatch;
            contact.pair.points = m_DeliveredPoints.data() + contact.firstPoint;
            m_ContactReport->onContactNotify(contact.pair, contact.events);
        }
    m_DeliveredTriggers.clear();
    m_DeliveredContacts.clear();
}

// Clears the references to the shape from wheels, cloths, trigger pairs and waiting reports. It
// reads core.owner, so the shape must still exist when this runs.
void BulletScene::ForgetShapeCore(const ShapeCore& core)
{
    // A wheel standing on the shape stands on nothing from now on.
    for (size_t a = 0; m_WheelShapes != 0 && a < m_Actors.size(); ++a)
        for (uint32_t i = 0; i < m_Actors[a]->getNbShapes(); ++i)
            if (WheelShape* wheel = m_Actors[a]->getShapes()[i]->isWheel())
            {
                BulletWheelShape& kit = static_cast<BulletWheelShape&>(*wheel);
                if (kit.m_ContactShape == &core.owner)
                    kit.m_ContactShape = nullptr;
            }
    if (core.type == kShapeWheel)
        --m_WheelShapes;
    for (int i = 0; i < m_Cloths.size(); ++i)
        ForgetBulletClothShape(*m_Cloths[i], core.owner);
    // These pairs go without a leave report, since a report would have to name the shape that is
    // going.
    for (auto it = m_TriggerPairs.begin(); it != m_TriggerPairs.end();)
        it = it->first.first == &core || it->first.second == &core ? m_TriggerPairs.erase(it) : std::next(it);
    m_PendingTriggers.erase(std::remove_if(m_PendingTriggers.begin(), m_PendingTriggers.end(),
                                           [&](const PendingTrigger& t) { return t.trigger == &core || t.other == &core; }),
                            m_PendingTriggers.end());
    for (ContactStreamShapePair& pair : m_StreamPairs)
        for (int i = 0; i < 2; ++i)
            if (pair.shapes[i] == &core.owner)
            {
                // The contact report is kept with its forces and points; only the shape is
                // blanked. Bit 0 marks the first shape and bit 1 the second, so losing both gives
                // 3.
                pair.shapes[i] = nullptr;
                pair.deletedShapes |= 1u << i;
            }
}

// Touching pairs of the actor end without an end report, and its waiting contact reports are
// dropped. Their stream entries stay, so the offsets of the other reports remain right.
void BulletScene::ForgetActor(BulletActor& actor)
{
    ForgetJointActor(m_Joints, actor);
    for (auto it = m_Touching.begin(); it != m_Touching.end();)
        it = it->second.first == &actor || it->second.second == &actor ? m_Touching.erase(it) : std::next(it);
    m_PendingContacts.erase(std::remove_if(m_PendingContacts.begin(), m_PendingContacts.end(),
                                           [&](const PendingContact& c) {
                                               return c.pair.actors[0] == &actor || c.pair.actors[1] == &actor;
                                           }),
                            m_PendingContacts.end());
}

// Lets code that knows BulletScene only by its forward declaration reach the member function.
void ForgetShape(BulletScene& scene, const ShapeCore& core)
{
    scene.ForgetShapeCore(core);
}
} // namespace BulletKit
} // namespace PhysicsKit
