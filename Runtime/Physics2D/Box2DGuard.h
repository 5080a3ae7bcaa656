#pragma once
// The only door of the 2D module into Box2D for the calls that Box2D aborts on when it is handed
// something it cannot take: a change to the body list, a fixture list, a body's type, mass,
// transform or enabled flag while the world is inside a step; a position or angle that is not
// finite; a polygon that its hull builder would fall back on. Each refusal leaves Box2D as it was
// and answers false or null; callers treat that as "nothing built". Main thread only.

#include <cstdint>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Runtime/Core/Math/Vector2f.h"

namespace Box2DGuard
{
bool IsFinite(const b2Vec2& v);
// True when the body's world can take structural changes now.
bool CanChange(const b2Body& body);

b2Body* CreateBody(b2World& world, const b2BodyDef& definition);
bool DestroyBody(b2World& world, b2Body* body);
// Refused as well when a child of the shape would have a box that is not finite at the body's
// transform: the broad phase cannot hold it.
b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& definition);
bool DestroyFixture(b2Body& body, b2Fixture* fixture);
bool SetTransform(b2Body& body, const b2Vec2& position, float angle);
bool SetMassData(b2Body& body, const b2MassData& mass);
bool SetType(b2Body& body, b2BodyType type);
bool SetEnabled(b2Body& body, bool enabled);
// Refused while the world steps or without both bodies.
b2Joint* CreateJoint(b2World& world, const b2JointDef& definition);
bool DestroyJoint(b2World& world, b2Joint* joint);
// The polygon only when IsValidPolygon2D accepts the points.
bool SetPolygon(b2PolygonShape& shape, const Vector2f* points, int count);

// What the scene queries' own tree follows. The structure count moves with every fixture that
// joins or leaves what the world's queries see, or whose static body is moved, each told to the
// watcher as it happens (fixtures created or destroyed, bodies destroyed, a body's type or enabled
// flag changed, a static body moved: a leaving fixture before the change, a joining one after
// it, each with the count it took). The pose count moves with every move of another body, and
// with every step (NoteWorldStepped, from whoever steps the world).
class FixtureWatcher2D
{
public:
    virtual void FixtureJoined(b2Fixture& fixture, uint64_t structureRevision) = 0;
    virtual void FixtureLeaving(b2Fixture& fixture, uint64_t structureRevision) = 0;

protected:
    ~FixtureWatcher2D() = default;
};
void SetFixtureWatcher(FixtureWatcher2D* watcher);
FixtureWatcher2D* GetFixtureWatcher();
uint64_t GetStructureRevision();
uint64_t GetPoseRevision();
void NoteWorldStepped();
}
