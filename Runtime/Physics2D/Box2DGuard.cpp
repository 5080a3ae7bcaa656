/*
 * Checks arguments and the world lock, hands the change to Box2D and counts it for whoever follows
 * the fixtures. A change to fixtures that already exist runs in one order: leaving notes while
 * they are intact, the Box2D call, then joining notes if they survive it. Refusals come before the
 * first note, so a refused call moves no counter and tells the watcher nothing. The counters and
 * the watcher pointer are shared by all worlds.
 */
#include "Runtime/Physics2D/Box2DGuard.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Physics2D/Collider2D.h"

namespace
{
uint64_t gStructureRevision2D = 1;
uint64_t gPoseRevision2D = 1;
Box2DGuard::FixtureWatcher2D* gFixtureWatcher2D = nullptr;

void NoteJoined2D(b2Fixture& fixture)
{
    // Counted before the watcher is told, so the number it gets equals GetStructureRevision()
    // during the callback. From a count of 5, a body with two fixtures reports 6 and 7.
    ++gStructureRevision2D;
    if (gFixtureWatcher2D != nullptr)
        gFixtureWatcher2D->FixtureJoined(fixture, gStructureRevision2D);
}

void NoteLeaving2D(b2Fixture& fixture)
{
    ++gStructureRevision2D;
    if (gFixtureWatcher2D != nullptr)
        gFixtureWatcher2D->FixtureLeaving(fixture, gStructureRevision2D);
}

void NoteBodyLeaving2D(b2Body& body)
{
    // GetNext() is read after the callback, so a watcher must not destroy the fixture it is told
    // about.
    for (b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        NoteLeaving2D(*fixture);
}

void NoteBodyJoined2D(b2Body& body)
{
    for (b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        NoteJoined2D(*fixture);
}
}

namespace Box2DGuard
{
// The watcher is not owned: whoever sets it must set null before it dies. Fixtures that already
// exist are not reported to it.
void SetFixtureWatcher(FixtureWatcher2D* watcher)
{
    gFixtureWatcher2D = watcher;
}

FixtureWatcher2D* GetFixtureWatcher()
{
    return gFixtureWatcher2D;
}

uint64_t GetStructureRevision()
{
    return gStructureRevision2D;
}

uint64_t GetPoseRevision()
{
    return gPoseRevision2D;
}

void NoteWorldStepped()
{
    ++gPoseRevision2D;
}

bool IsFinite(const b2Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool CanChange(const b2Body& body)
{
    const b2World* world = body.GetWorld();
    return world != nullptr && !world->IsLocked();
}

b2Joint* CreateJoint(b2World& world, const b2JointDef& definition)
{
    if (world.IsLocked() || definition.bodyA == nullptr || definition.bodyB == nullptr)
        return nullptr;
    return world.CreateJoint(&definition);
}

bool DestroyJoint(b2World& world, b2Joint* joint)
{
    if (world.IsLocked() || joint == nullptr)
        return false;
    world.DestroyJoint(joint);
    return true;
}

b2Body* CreateBody(b2World& world, const b2BodyDef& definition)
{
    if (world.IsLocked() || !IsFinite(definition.position) || !std::isfinite(definition.angle) ||
        !IsFinite(definition.linearVelocity) || !std::isfinite(definition.angularVelocity))
        return nullptr;
    return world.CreateBody(&definition);
}

bool DestroyBody(b2World& world, b2Body* body)
{
    if (body == nullptr || world.IsLocked())
        return false;
    // Box2D frees the body's fixtures with it, so this is the last moment the watcher can be
    // handed them.
    NoteBodyLeaving2D(*body);
    world.DestroyBody(body);
    return true;
}

b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& definition)
{
    // The density test is a negated comparison so that NaN is refused too.
    if (definition.shape == nullptr || !CanChange(body) || !(definition.density >= 0))
        return nullptr;
    const b2Transform& transform = body.GetTransform();
    for (int32 child = 0; child < definition.shape->GetChildCount(); ++child)
    {
        b2AABB box;
        definition.shape->ComputeAABB(&box, transform, child);
        if (!box.IsValid())
            return nullptr;
    }
    b2Fixture* fixture = body.CreateFixture(&definition);
    NoteJoined2D(*fixture);
    return fixture;
}

bool DestroyFixture(b2Body& body, b2Fixture* fixture)
{
    if (fixture == nullptr || !CanChange(body) || fixture->GetBody() != &body)
        return false;
    NoteLeaving2D(*fixture);
    body.DestroyFixture(fixture);
    return true;
}

bool SetTransform(b2Body& body, const b2Vec2& position, float angle)
{
    if (!CanChange(body) || !IsFinite(position) || !std::isfinite(angle))
        return false;
    // Moving a static body with two fixtures adds four to the structure count and nothing to the
    // pose count; a body of another type adds one to the pose count.
    const bool moved = body.GetType() == b2_staticBody;
    if (moved)
        NoteBodyLeaving2D(body);
    body.SetTransform(position, angle);
    if (moved)
        NoteBodyJoined2D(body);
    else
        ++gPoseRevision2D;
    return true;
}

bool SetMassData(b2Body& body, const b2MassData& mass)
{
    if (!CanChange(body) || !std::isfinite(mass.mass) || !std::isfinite(mass.I) || !IsFinite(mass.center))
        return false;
    // Box2D takes the inertia about the centre of mass: it must stay positive once the centre's
    // share is taken out (Box2D counts a mass of 0 or less as 1).
    const float effectiveMass = mass.mass > 0 ? mass.mass : 1.0f;
    // With mass 2 and centre (1, 0), an inertia of 3 leaves 1 and passes, while 2 leaves 0 and is
    // refused. An inertia of 0 skips the test.
    if (body.GetType() == b2_dynamicBody && mass.I > 0 && !body.IsFixedRotation() &&
        !(mass.I - effectiveMass * b2Dot(mass.center, mass.center) > 0))
        return false;
    body.SetMassData(&mass);
    return true;
}

bool SetType(b2Body& body, b2BodyType type)
{
    if (!CanChange(body))
        return false;
    // The notes go out even when the body already has this type.
    NoteBodyLeaving2D(body);
    body.SetType(type);
    NoteBodyJoined2D(body);
    return true;
}

bool SetEnabled(b2Body& body, bool enabled)
{
    if (!CanChange(body))
        return false;
    NoteBodyLeaving2D(body);
    body.SetEnabled(enabled);
    NoteBodyJoined2D(body);
    return true;
}

bool SetPolygon(b2PolygonShape& shape, const Vector2f* points, int count)
{
    Vector2f kept[8];
    // Near-duplicates are dropped from kept, so the count handed to Box2D may be lower than the
    // caller's. On refusal the shape is untouched.
    const int valid = ValidPolygonPoints2D(points, count, kept);
    if (valid == 0)
        return false;
    b2Vec2 vertices[b2_maxPolygonVertices];
    for (int i = 0; i < valid; ++i)
        vertices[i].Set(kept[i].x, kept[i].y);
    shape.Set(vertices, valid);
    return true;
}
}
