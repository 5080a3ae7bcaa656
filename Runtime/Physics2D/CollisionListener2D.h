#pragma once
// The world's contact listener and contact filter. Box2D calls them inside b2World::Step; the
// listener keeps one record per pair of colliders, whatever the number of touching fixture
// pairs, and after the step (ReportCollisions) sends "OnCollisionEnter2D", "...Stay2D",
// "...Exit2D" or the trigger forms to both sides. Main thread only.

#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include <box2d/b2_collision.h>
#include <box2d/b2_world_callbacks.h>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Physics2D/Physics2DManager.h"

class Collider2D;
class Rigidbody2D;

// One touching pair of colliders. A and B follow Box2D's fixture order, not the key's.
struct ContactRecord2D
{
    enum State
    {
        kDiscarded = 0,
        kEntered = 1,
        kExited = 2,
        kStaying = 3,
        kExitAfterRebuild = 4
    };

    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int32_t pointCount = 0;
    int32_t touchCount = 0;
    b2WorldManifold worldManifold;
    Vector2f relativeVelocity;
    int32_t state = kDiscarded;
    uint8_t receiverIsA = 0;
    uint8_t isTrigger = 0;
    uint8_t reported = 0;
};

class CollisionListener2D : public b2ContactListener
{
public:
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // Marks the collider's records with a state (0 drop them silently, 4 end them unless they
    // begin again in the rebuild that follows) and silences its queued ones.
    void InvalidateColliderContacts(Collider2D& collider, int state);
    // Forgets the collider's records without any message.
    void RemoveColliderContacts(Collider2D& collider);
    // Sends the messages of the last step.
    void ReportCollisions();
    // Box2D forms no contact unless a body is dynamic: after each step, the triggers on kinematic
    // bodies are tested against the static and kinematic fixtures they overlap, and their pairs
    // begin and end here as Box2D's own contacts do.
    void UpdateSensorPairs(b2World& world);

    size_t GetRecordCount() const { return m_Contacts.size(); }
    const ContactRecord2D* FindRecord(Collider2D* a, Collider2D* b) const;

private:
    typedef std::pair<b2Fixture*, b2Fixture*> FixturePair2D;

    ContactRecord2D* FindRecord(b2Contact& contact);
    void BeginPair(b2Fixture& fixtureA, b2Fixture& fixtureB);
    void EndPair(b2Fixture& fixtureA, b2Fixture& fixtureB);
    // Ends (or, when quietly, only forgets) the sensor pairs of a collider's fixtures.
    void DropSensorPairs(Collider2D& collider, bool quietly);

    std::unordered_map<ColliderPair, ContactRecord2D, ColliderPairHash> m_Contacts;
    std::vector<ContactRecord2D> m_Pending;
    std::set<FixturePair2D> m_SensorPairs;
};

// Decides by the colliders alone: Box2D's category, mask and group bits take no part. Static and
// kinematic bodies never touch unless a trigger is involved; disabled colliders, ignored layer
// pairs and ignored collider pairs never touch.
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};
