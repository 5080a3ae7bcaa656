#pragma once
// The only door of the 2D module into Box2D for the calls that Box2D aborts on when it is handed
// something it cannot take: a change to the body list, a fixture list, a body's type, mass,
// transform or enabled flag while the world is inside a step; a position or angle that is not
// finite; a polygon that its hull builder would fall back on. Each refusal leaves Box2D as it was
// and answers false or null; callers treat that as "nothing built". Main thread only.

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
}
