/*
 * Box2D reports touching fixtures, while game objects hear about colliders, so begins and ends are
 * folded into one record per collider pair that counts its touching fixture pairs. BeginPair and
 * EndPair move a record through its states, PreSolve adds contact data, and ReportCollisions
 * queues copies and sends the messages. UpdateSensorPairs feeds overlaps that Box2D does not pair
 * into the same two methods, so it must run before ReportCollisions to be in that report.
 * m_SensorPairs holds bare fixture pointers: a collider's pairs must be dropped before its
 * fixtures are destroyed.
 */
#include "Runtime/Physics2D/CollisionListener2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageIdentifier.h"
#include <box2d/b2_contact.h>
#include <box2d/b2_world.h>

namespace
{
// Null for a fixture whose user data is 0; the callers then ignore the pair.
Collider2D* ColliderOfFixture2D(b2Fixture& fixture)
{
    return reinterpret_cast<Collider2D*>(fixture.GetUserData().pointer);
}
}

namespace
{
bool IsLive2D(Collider2D* collider)
{
    Varav::GameObject* gameObject = collider != nullptr ? collider->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr && gameObject->IsActive() && collider->GetEnabled();
}

// Null both for a collider with no body above it and for one whose body is of another class than
// Rigidbody2D.
Rigidbody2D* AttachedRigidbody2D(Collider2D* collider)
{
    return collider != nullptr ? dynamic_cast<Rigidbody2D*>(collider->GetAttachedRigidbody()) : nullptr;
}

// A side without a rigid body takes its velocity from the ground body. The result can still be
// null, which PreSolve tests.
b2Body* BodyForVelocity2D(Rigidbody2D* rigidbody)
{
    b2Body* body = rigidbody != nullptr ? rigidbody->GetBox2DBody() : nullptr;
    return body != nullptr ? body : GetPhysics2DGroundBody();
}

// Whether the collider's messages already reach the rigid body's game object.
bool SharesGameObject2D(Rigidbody2D* rigidbody, Collider2D* collider)
{
    return rigidbody != nullptr && rigidbody->GetGameObjectPtr() == collider->GetGameObjectPtr();
}
}

// Looks up without adding: the indexing that BeginPair uses would create an empty record here.
ContactRecord2D* CollisionListener2D::FindRecord(b2Contact& contact)
{
    Collider2D* a = ColliderOfFixture2D(*contact.GetFixtureA());
    Collider2D* b = ColliderOfFixture2D(*contact.GetFixtureB());
    if (a == nullptr || b == nullptr)
        return nullptr;
    auto it = m_Contacts.find(ColliderPair(a, b));
    return it != m_Contacts.end() ? &it->second : nullptr;
}

const ContactRecord2D* CollisionListener2D::FindRecord(Collider2D* a, Collider2D* b) const
{
    auto it = m_Contacts.find(ColliderPair(a, b));
    return it != m_Contacts.end() ? &it->second : nullptr;
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    BeginPair(*contact->GetFixtureA(), *contact->GetFixtureB());
}

// The first touching fixture pair sets up the record, and later ones only raise its count. A box
// resting on two segments of an edge collider has touchCount 2, and the pair ends only after both
// have ended.
void CollisionListener2D::BeginPair(b2Fixture& fixtureA, b2Fixture& fixtureB)
{
    Collider2D* a = ColliderOfFixture2D(fixtureA);
    Collider2D* b = ColliderOfFixture2D(fixtureB);
    if (a == nullptr || b == nullptr)
        return;
    ContactRecord2D& record = m_Contacts[ColliderPair(a, b)];
    if (record.state == ContactRecord2D::kEntered || record.state == ContactRecord2D::kStaying)
    {
        ++record.touchCount;
        return;
    }
    // The old fixtures were dropped for a rebuild and the new ones touch again before the exit was
    // reported. The record goes on as staying and keeps its reported flag, so the rebuild itself
    // causes neither an exit nor a second enter.
    const bool exitPending = record.state == ContactRecord2D::kExitAfterRebuild;
    record.rigidbodyA = AttachedRigidbody2D(a);
    record.rigidbodyB = AttachedRigidbody2D(b);
    if (!exitPending)
        record.reported = 0;
    record.touchCount = 1;
    record.colliderA = a;
    record.colliderB = b;
    record.receiverIsA = 0;
    record.state = exitPending ? ContactRecord2D::kStaying : ContactRecord2D::kEntered;
    // One sensor is enough to make the whole pair a trigger pair.
    record.isTrigger = fixtureA.IsSensor() || fixtureB.IsSensor();
    // Box2D does not call PreSolve for sensors, so trigger records keep these zeros.
    record.pointCount = 0;
    record.relativeVelocity = Vector2f(0, 0);
}

// Fills in the points and velocity that collision handlers read. Several fixture pairs can share
// one record, and the last one to come through here overwrites the others. The unnamed parameter
// is the previous manifold; the current one is read from the contact.
void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    ContactRecord2D* record = FindRecord(*contact);
    if (record == nullptr || record->state == ContactRecord2D::kDiscarded || record->state == ContactRecord2D::kExited)
        return;
    const b2Manifold& manifold = *contact->GetManifold();
    record->pointCount = manifold.pointCount;
    const b2Fixture& fixtureA = *contact->GetFixtureA();
    const b2Fixture& fixtureB = *contact->GetFixtureB();
    record->worldManifold.Initialize(&manifold, fixtureA.GetBody()->GetTransform(), fixtureA.GetShape()->m_radius,
                                     fixtureB.GetBody()->GetTransform(), fixtureB.GetShape()->m_radius);
    const b2Body* bodyA = BodyForVelocity2D(record->rigidbodyA);
    const b2Body* bodyB = BodyForVelocity2D(record->rigidbodyB);
    if (bodyA == nullptr || bodyB == nullptr)
        return;
    const b2Vec2 p = record->worldManifold.points[0];
    const b2Vec2 cA = bodyA->GetWorldCenter(), cB = bodyB->GetWorldCenter();
    const b2Vec2 vA = bodyA->GetLinearVelocity(), vB = bodyB->GetLinearVelocity();
    const float wA = bodyA->GetAngularVelocity(), wB = bodyB->GetAngularVelocity();
    // The velocity of B minus that of A at the first contact point, each being the linear velocity
    // plus the spin's share, (-w * ry, w * rx), with r running from the body's centre of mass to
    // the point. With A at rest, B moving at (1, 0) with spin 2 and the point 0.5 below B's
    // centre, the result is (1 + 1, 0) = (2, 0).
    record->relativeVelocity = Vector2f((vB.x - wB * (p.y - cB.y)) - (vA.x - wA * (p.y - cA.y)),
                                        (vB.y + wB * (p.x - cB.x)) - (vA.y + wA * (p.x - cA.x)));
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    EndPair(*contact->GetFixtureA(), *contact->GetFixtureB());
}

void CollisionListener2D::EndPair(b2Fixture& fixtureA, b2Fixture& fixtureB)
{
    Collider2D* a = ColliderOfFixture2D(fixtureA);
    Collider2D* b = ColliderOfFixture2D(fixtureB);
    if (a == nullptr || b == nullptr)
        return;
    auto it = m_Contacts.find(ColliderPair(a, b));
    if (it == m_Contacts.end())
        return;
    ContactRecord2D& record = it->second;
    // A discarded record stays discarded; its colliders may already be on their way out.
    if (--record.touchCount > 0 || record.state == ContactRecord2D::kDiscarded)
        return;
    // An exit is only kept for two live colliders; otherwise the record is discarded and the next
    // report removes it without a message.
    if (IsLive2D(record.colliderA) && IsLive2D(record.colliderB))
    {
        if (record.state == ContactRecord2D::kDiscarded || record.state == ContactRecord2D::kExitAfterRebuild)
            return;
        // A pair that starts and stops touching between two reports was never announced, so its
        // record goes without any message. A reported one stays until the next report sends its
        // exit.
        if (!record.reported)
            m_Contacts.erase(it);
        else
            record.state = ContactRecord2D::kExited;
    }
    else
        record.state = ContactRecord2D::kDiscarded;
}

// To be called while the collider's fixtures still exist. The caller picks the state: with
// kExitAfterRebuild the pair survives if the new fixtures touch again, and otherwise exits at the
// next report.
void CollisionListener2D::InvalidateColliderContacts(Collider2D& collider, int state)
{
    for (auto& entry : m_Contacts)
        if (entry.first.first == &collider || entry.first.second == &collider)
            entry.second.state = state;
    // Queued copies are discarded whatever the state, which also stops a delivery that is under
    // way.
    for (ContactRecord2D& record : m_Pending)
        if (record.colliderA == &collider || record.colliderB == &collider)
            record.state = ContactRecord2D::kDiscarded;
    // The fixtures go next, and Box2D ends its own contacts then: the sensor pairs end now.
    DropSensorPairs(collider, false);
}

// With quietly set the pairs vanish without EndPair, for a caller that erases the records itself.
// The user data of both fixtures is read here, so neither may have been destroyed yet.
void CollisionListener2D::DropSensorPairs(Collider2D& collider, bool quietly)
{
    for (auto it = m_SensorPairs.begin(); it != m_SensorPairs.end();)
    {
        if (ColliderOfFixture2D(*it->first) != &collider && ColliderOfFixture2D(*it->second) != &collider)
        {
            ++it;
            continue;
        }
        // Copied because the erase below destroys the element, and EndPair still needs both
        // pointers.
        const FixturePair2D pair = *it;
        it = m_SensorPairs.erase(it);
        if (!quietly)
            EndPair(*pair.first, *pair.second);
    }
}

namespace
{
// The fixtures whose boxes overlap a kinematic body's fixture and that Box2D would never pair
// with it.
struct SensorCandidates2D : b2QueryCallback
{
    b2Fixture* own = nullptr;
    std::vector<b2Fixture*> found;
    bool ReportFixture(b2Fixture* fixture) override
    {
        // Box2D makes contacts only where at least one body is dynamic, so dynamic bodies are left
        // to it; taking them here too would count their touches twice.
        if (fixture->GetBody() != own->GetBody() && fixture->GetBody()->GetType() != b2_dynamicBody &&
            (fixture->IsSensor() || own->IsSensor()))
            found.push_back(fixture);
        // True lets the query go on; false would end it at the first fixture.
        return true;
    }
};

// The query compares boxes only, so the real shapes are tested here, every child of one against
// every child of the other.
bool FixturesOverlap2D(b2Fixture& a, b2Fixture& b)
{
    for (int32 i = 0; i < a.GetShape()->GetChildCount(); ++i)
        for (int32 j = 0; j < b.GetShape()->GetChildCount(); ++j)
            if (b2TestOverlap(a.GetShape(), i, b.GetShape(), j, a.GetBody()->GetTransform(), b.GetBody()->GetTransform()))
                return true;
    return false;
}
}

// Collects all sensor overlaps of kinematic bodies afresh and compares them with the last set:
// pairs that are gone end, new ones begin, and the rest cause no call. Static bodies are found
// only as the other side, so two static bodies never make a pair.
void CollisionListener2D::UpdateSensorPairs(b2World& world)
{
    std::set<FixturePair2D> now;
    ContactFilter2D filter;
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        // A disabled body has no broad-phase proxies, and GetAABB below needs one for each child.
        if (body->GetType() != b2_kinematicBody || !body->IsEnabled())
            continue;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            SensorCandidates2D candidates;
            candidates.own = fixture;
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
                world.QueryAABB(&candidates, fixture->GetAABB(child));
            for (b2Fixture* other : candidates.found)
            {
                // Two kinematic bodies find each other, once from each side. Ordering the pointers
                // makes both finds the same pair, which the set then holds once.
                const FixturePair2D pair = fixture < other ? FixturePair2D(fixture, other) : FixturePair2D(other, fixture);
                if (filter.ShouldCollide(pair.first, pair.second) && FixturesOverlap2D(*pair.first, *pair.second))
                    now.insert(pair);
            }
        }
    }
    for (const FixturePair2D& pair : m_SensorPairs)
        if (now.count(pair) == 0)
            EndPair(*pair.first, *pair.second);
    for (const FixturePair2D& pair : now)
        if (m_SensorPairs.count(pair) == 0)
            BeginPair(*pair.first, *pair.second);
    m_SensorPairs.swap(now);
}

// Forgets the collider without any exit message, in contrast to InvalidateColliderContacts, which
// leaves the records for a later report.
void CollisionListener2D::RemoveColliderContacts(Collider2D& collider)
{
    DropSensorPairs(collider, true);
    for (auto it = m_Contacts.begin(); it != m_Contacts.end();)
        if (it->first.first == &collider || it->first.second == &collider)
            it = m_Contacts.erase(it);
        else
            ++it;
    // Marked, not erased: a handler may be the caller, and the sending loop walks this queue by
    // index while the handler holds a pointer into it.
    for (ContactRecord2D& record : m_Pending)
        if (record.colliderA == &collider || record.colliderB == &collider)
            record.state = ContactRecord2D::kDiscarded;
}

// Works in two passes. The first goes through m_Contacts and only queues copies; the second sends.
// Handlers can therefore add or erase contacts without upsetting the walk over the map.
void CollisionListener2D::ReportCollisions()
{
    for (auto it = m_Contacts.begin(); it != m_Contacts.end();)
    {
        ContactRecord2D& record = it->second;
        if (record.state == ContactRecord2D::kDiscarded)
        {
            it = m_Contacts.erase(it);
            continue;
        }
        if (record.state == ContactRecord2D::kExited || record.state == ContactRecord2D::kExitAfterRebuild)
        {
            // No new fixture has touched since the rebuild, so the pending exit becomes a real
            // one.
            record.state = ContactRecord2D::kExited;
            m_Pending.push_back(record);
            it = m_Contacts.erase(it);
            continue;
        }
        record.reported = 1;
        // Stays pause only while both sides have a rigid body and both sleep. An enter is queued
        // even then.
        const bool bothAsleep = record.rigidbodyA != nullptr && record.rigidbodyB != nullptr &&
                                record.rigidbodyA->IsSleeping() && record.rigidbodyB->IsSleeping();
        if (!(record.state == ContactRecord2D::kStaying && bothAsleep))
            m_Pending.push_back(record);
        // Has to follow the push: the queued copy keeps kEntered for its message, while the stored
        // record moves on to staying.
        record.state = ContactRecord2D::kStaying;
        ++it;
    }

    // Handlers may disable or rebuild colliders: every send reads the queued record anew.
    for (size_t i = 0; i < m_Pending.size(); ++i)
    {
        // Reads the state at the time of sending. A record discarded by an earlier handler gives
        // null and is skipped.
        const auto messageOf = [this, i]() -> const MessageIdentifier* {
            const ContactRecord2D& record = m_Pending[i];
            switch (record.state)
            {
            case ContactRecord2D::kEntered: return record.isTrigger ? &kOnTriggerEnter2D : &kOnCollisionEnter2D;
            case ContactRecord2D::kStaying: return record.isTrigger ? &kOnTriggerStay2D : &kOnCollisionStay2D;
            case ContactRecord2D::kExited: return record.isTrigger ? &kOnTriggerExit2D : &kOnCollisionExit2D;
            default: return nullptr;
            }
        };
        const MessageIdentifier* message = messageOf();
        if (message == nullptr)
            continue;
        const bool trigger = m_Pending[i].isTrigger != 0;
        Varav::Component* receivers[4];
        Collider2D* arguments[4];
        const ContactRecord2D snapshot = m_Pending[i];
        int count = 0;
        // Adds the rigid body and, if it sits on another game object, the collider as well, so a
        // side has at most two receivers and the arrays hold four. A collider on a child of its
        // body's object against a plain wall gives three: body, child, wall.
        const auto addSide = [&](Rigidbody2D* rigidbody, Collider2D* collider, Collider2D* other) {
            if (rigidbody != nullptr)
            {
                receivers[count] = rigidbody;
                arguments[count++] = other;
            }
            if (!SharesGameObject2D(rigidbody, collider))
            {
                receivers[count] = collider;
                arguments[count++] = other;
            }
        };
        addSide(snapshot.rigidbodyA, snapshot.colliderA, snapshot.colliderB);
        const int sideACount = count;
        addSide(snapshot.rigidbodyB, snapshot.colliderB, snapshot.colliderA);
        for (int r = 0; r < count; ++r)
        {
            // A handler that has just run may have disabled or rebuilt one of the colliders; the
            // remaining receivers then get nothing.
            if (m_Pending[i].state == ContactRecord2D::kDiscarded)
                break;
            MessageData data;
            if (trigger)
                data = MessageData(Collider2D::kClassID, reinterpret_cast<intptr_t>(arguments[r]));
            else
            {
                // Collision handlers get a pointer to the queue entry, and this flag tells which
                // side is being addressed, so it is set before each send. The pointer is good only
                // during the send, and nothing may append to m_Pending meanwhile, since growth
                // would move the entry.
                m_Pending[i].receiverIsA = r < sideACount ? 1 : 0;
                data = MessageData(kMessageParameterCollision2D, reinterpret_cast<intptr_t>(&m_Pending[i]));
            }
            receivers[r]->SendMessageAny(*message, data);
        }
    }
    // Swapping with an empty vector gives the memory back, which clear would keep.
    std::vector<ContactRecord2D>().swap(m_Pending);
}

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    // Two bodies that are not dynamic may pair only if a sensor is involved; this lets the pairs
    // of UpdateSensorPairs through.
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody && fixtureB->GetBody()->GetType() != b2_dynamicBody &&
        !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    Collider2D* a = ColliderOfFixture2D(*fixtureA);
    Collider2D* b = ColliderOfFixture2D(*fixtureB);
    // A fixture without a collider was left behind by a collider that could not remove it.
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;
    Varav::GameObject* objectA = a->GetGameObjectPtr();
    Varav::GameObject* objectB = b->GetGameObjectPtr();
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    // Without settings or without a game object on either side, the layer test is passed over and
    // the pair may still collide.
    if (settings != nullptr && objectA != nullptr && objectB != nullptr &&
        settings->GetIgnoreLayerCollision(int(objectA->GetLayer()), int(objectB->GetLayer())))
        return false;
    const Physics2DManager* manager = GetPhysics2DManager();
    // Pairs are ignored per collider, so the answer holds for all fixtures of the two.
    return manager == nullptr || !manager->GetIgnoreCollision(a, b);
}
