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

namespace
{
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

Rigidbody2D* AttachedRigidbody2D(Collider2D* collider)
{
    return collider != nullptr ? dynamic_cast<Rigidbody2D*>(collider->GetAttachedRigidbody()) : nullptr;
}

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
    Collider2D* a = ColliderOfFixture2D(*contact->GetFixtureA());
    Collider2D* b = ColliderOfFixture2D(*contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    ContactRecord2D& record = m_Contacts[ColliderPair(a, b)];
    if (record.state == ContactRecord2D::kEntered || record.state == ContactRecord2D::kStaying)
    {
        ++record.touchCount;
        return;
    }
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
    record.isTrigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    record.pointCount = 0;
    record.relativeVelocity = Vector2f(0, 0);
}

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
    record->relativeVelocity = Vector2f((vB.x - wB * (p.y - cB.y)) - (vA.x - wA * (p.y - cA.y)),
                                        (vB.y + wB * (p.x - cB.x)) - (vA.y + wA * (p.x - cA.x)));
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    Collider2D* a = ColliderOfFixture2D(*contact->GetFixtureA());
    Collider2D* b = ColliderOfFixture2D(*contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    auto it = m_Contacts.find(ColliderPair(a, b));
    if (it == m_Contacts.end())
        return;
    ContactRecord2D& record = it->second;
    // A discarded record stays discarded; its colliders may already be on their way out.
    if (--record.touchCount > 0 || record.state == ContactRecord2D::kDiscarded)
        return;
    if (IsLive2D(record.colliderA) && IsLive2D(record.colliderB))
    {
        if (record.state == ContactRecord2D::kDiscarded || record.state == ContactRecord2D::kExitAfterRebuild)
            return;
        if (!record.reported)
            m_Contacts.erase(it);
        else
            record.state = ContactRecord2D::kExited;
    }
    else
        record.state = ContactRecord2D::kDiscarded;
}

void CollisionListener2D::InvalidateColliderContacts(Collider2D& collider, int state)
{
    for (auto& entry : m_Contacts)
        if (entry.first.first == &collider || entry.first.second == &collider)
            entry.second.state = state;
    for (ContactRecord2D& record : m_Pending)
        if (record.colliderA == &collider || record.colliderB == &collider)
            record.state = ContactRecord2D::kDiscarded;
}

void CollisionListener2D::RemoveColliderContacts(Collider2D& collider)
{
    for (auto it = m_Contacts.begin(); it != m_Contacts.end();)
        if (it->first.first == &collider || it->first.second == &collider)
            it = m_Contacts.erase(it);
        else
            ++it;
    for (ContactRecord2D& record : m_Pending)
        if (record.colliderA == &collider || record.colliderB == &collider)
            record.state = ContactRecord2D::kDiscarded;
}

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
            record.state = ContactRecord2D::kExited;
            m_Pending.push_back(record);
            it = m_Contacts.erase(it);
            continue;
        }
        record.reported = 1;
        const bool bothAsleep = record.rigidbodyA != nullptr && record.rigidbodyB != nullptr &&
                                record.rigidbodyA->IsSleeping() && record.rigidbodyB->IsSleeping();
        if (!(record.state == ContactRecord2D::kStaying && bothAsleep))
            m_Pending.push_back(record);
        record.state = ContactRecord2D::kStaying;
        ++it;
    }

    // Handlers may disable or rebuild colliders: every send reads the queued record anew.
    for (size_t i = 0; i < m_Pending.size(); ++i)
    {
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
            if (m_Pending[i].state == ContactRecord2D::kDiscarded)
                break;
            MessageData data;
            if (trigger)
                data = MessageData(Collider2D::kClassID, reinterpret_cast<intptr_t>(arguments[r]));
            else
            {
                m_Pending[i].receiverIsA = r < sideACount ? 1 : 0;
                data = MessageData(kMessageParameterCollision2D, reinterpret_cast<intptr_t>(&m_Pending[i]));
            }
            receivers[r]->SendMessageAny(*message, data);
        }
    }
    std::vector<ContactRecord2D>().swap(m_Pending);
}

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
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
    if (settings != nullptr && objectA != nullptr && objectB != nullptr &&
        settings->GetIgnoreLayerCollision(int(objectA->GetLayer()), int(objectB->GetLayer())))
        return false;
    const Physics2DManager* manager = GetPhysics2DManager();
    return manager == nullptr || !manager->GetIgnoreCollision(a, b);
}
