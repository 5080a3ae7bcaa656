#pragma once
// The world's contact listener and contact filter. Box2D calls them inside b2World::Step; they
// only record, and the records become messages after the step (ReportCollisions). Main thread only.

#include <box2d/b2_world_callbacks.h>

class Collider2D;

class CollisionListener2D : public b2ContactListener
{
public:
    // Marks the collider's contacts with a state (0 drop them, 4 end them unless they begin again
    // in the rebuild that follows).
    void InvalidateColliderContacts(Collider2D& collider, int state);
    // Forgets the collider's contacts without any message.
    void RemoveColliderContacts(Collider2D& collider);
    // Sends the messages of the last step.
    void ReportCollisions();
};

// Decides by the colliders alone: Box2D's category, mask and group bits take no part. Static and
// kinematic bodies never touch unless a trigger is involved; disabled colliders, ignored layer
// pairs and ignored collider pairs never touch.
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};
