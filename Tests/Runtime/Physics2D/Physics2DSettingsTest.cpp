/*
 * Checks the 2D physics settings, the material's value ranges and the module's start and shutdown.
 * Settings are changed through setters or loaded from hand-built bytes, then compared in up to
 * three places: the getters, the solver values and the Box2D world. Log output is part of the
 * contract, so several tests clear the scope's log before the call they examine. Most tests run
 * inside a Physics2DTestScope; the module test does without one and performs the start-up sequence
 * itself.
 */
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/Physics2DClassRegistration.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Tests/Runtime/Physics2D/Physics2DTestScope.h"
#include "Tests/Runtime/Player/ObjectBytes.h"

namespace
{
// Both texts are compared with the log in full, so rewording a message in the settings code means
// changing it here too.
const char* const kIgnoreLayerMessage = "Failed IgnoreLayerCollision : layer numbers must be between 0 and 31";
const char* const kGetIgnoreLayerMessage = "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31";

TEST(Physics2DSettings, DefaultsAreTheStockWorldAndSolver)
{
    Physics2DTestScope scope;
    const Physics2DSettings& settings = scope.Settings();
    EXPECT_EQ(Vector2f(0, -9.81f), settings.GetGravity());
    EXPECT_EQ(8, settings.GetVelocityIterations());
    EXPECT_EQ(3, settings.GetPositionIterations());
    // The two arrays are matched by index, so a new tunable needs an entry at the same place in
    // both, and the loop's bound of 10 must grow with them.
    const float tunables[] = {settings.GetVelocityThreshold(),       settings.GetMaxLinearCorrection(),
                              settings.GetMaxAngularCorrection(),    settings.GetMaxTranslationSpeed(),
                              settings.GetMaxRotationSpeed(),        settings.GetBaumgarteScale(),
                              settings.GetBaumgarteTimeOfImpactScale(), settings.GetTimeToSleep(),
                              settings.GetLinearSleepTolerance(),    settings.GetAngularSleepTolerance()};
    const float expected[] = {1, 0.2f, 8, 100, 360, 0.2f, 0.75f, 0.5f, 0.01f, 2};
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(expected[i], tunables[i]) << "tunable " << i;
    EXPECT_TRUE(settings.GetRaycastsHitTriggers());
    ASSERT_EQ(32u, settings.GetLayerCollisionMatrix().size());
    for (uint32_t row : settings.GetLayerCollisionMatrix())
        EXPECT_EQ(0xFFFFFFFFu, row);
    // The getter alone would not show that the default was applied, so the world's own gravity is
    // read as well.
    const b2Vec2 gravity = GetPhysics2DWorld()->GetGravity();
    EXPECT_FLOAT_EQ(-9.81f, gravity.y);
}

TEST(Physics2DSettings, IgnoreLayerCollisionKeepsTheMatrixSymmetric)
{
    Physics2DTestScope scope;
    Physics2DSettings& settings = scope.Settings();
    // A set bit means that two layers collide. Ignoring 3 and 5 clears bit 5 in row 3, leaving
    // 0xFFFFFFDF, and bit 3 in row 5, leaving 0xFFFFFFF7.
    settings.IgnoreLayerCollision(3, 5, true);
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 5), settings.GetLayerCollisionMatrix()[3]);
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 3), settings.GetLayerCollisionMatrix()[5]);
    EXPECT_TRUE(settings.GetIgnoreLayerCollision(5, 3));
    EXPECT_TRUE(settings.GetIgnoreLayerCollision(3, 5));
    EXPECT_FALSE(settings.GetIgnoreLayerCollision(3, 4));
    // The arguments are swapped on purpose: undoing the pair in the other order must restore both
    // rows.
    settings.IgnoreLayerCollision(5, 3, false);
    EXPECT_EQ(0xFFFFFFFFu, settings.GetLayerCollisionMatrix()[3]);
    EXPECT_EQ(0xFFFFFFFFu, settings.GetLayerCollisionMatrix()[5]);
    EXPECT_TRUE(scope.Log().empty());
}

TEST(Physics2DSettings, InvalidLayersAreReportedAndChangeNothing)
{
    Physics2DTestScope scope;
    Physics2DSettings& settings = scope.Settings();
    // This is a copy, not a reference, so it keeps the old rows for the comparison after the loop.
    const std::vector<uint32_t> before = settings.GetLayerCollisionMatrix();
    // Each pair puts one argument just outside 0 to 31 and leaves the other valid, so both ends of
    // the range are tried for both parameters.
    const int invalid[][2] = {{32, 0}, {-1, 0}, {0, 32}, {0, -1}};
    for (const auto& pair : invalid)
    {
        scope.ClearLog();
        settings.IgnoreLayerCollision(pair[0], pair[1], true);
        ASSERT_EQ(1u, scope.Log().size()) << pair[0] << ", " << pair[1];
        EXPECT_EQ(kIgnoreLayerMessage, scope.Log()[0]);
    }
    EXPECT_EQ(before, settings.GetLayerCollisionMatrix());
    scope.ClearLog();
    // An invalid query answers false, the same as for layers that collide, and only the log tells
    // the two apart.
    EXPECT_FALSE(settings.GetIgnoreLayerCollision(0, 40));
    ASSERT_EQ(1u, scope.Log().size());
    EXPECT_EQ(kGetIgnoreLayerMessage, scope.Log()[0]);
}

TEST(Physics2DSettings, SettersClamp)
{
    Physics2DTestScope scope;
    Physics2DSettings& settings = scope.Settings();
    for (int value : {0, -5})
    {
        settings.SetVelocityIterations(value);
        settings.SetPositionIterations(value);
        EXPECT_EQ(1, settings.GetVelocityIterations());
        EXPECT_EQ(1, settings.GetPositionIterations());
    }
    settings.SetMaxAngularCorrection(0);
    EXPECT_FLOAT_EQ(0.0001f, settings.GetMaxAngularCorrection());
    // The setting is in degrees and the solver value in radians, so the lower limit of 0.0001
    // becomes about 1.745e-6. The tolerance has to be far smaller than that for the check to mean
    // anything.
    EXPECT_NEAR(0.0001f * 0.01745329f, GetPhysics2DSolverValues().maxAngularCorrection, 1e-12f);
    settings.SetTimeToSleep(5e6f);
    EXPECT_FLOAT_EQ(1e6f, settings.GetTimeToSleep());
    settings.SetMaxRotationSpeed(90);
    EXPECT_NEAR(90 * 0.01745329f, GetPhysics2DSolverValues().maxRotation, 1e-6f);
    // The square is stored beside the speed and must follow it: 90 degrees is 1.5708 radians, and
    // its square is about 2.467.
    EXPECT_NEAR(std::pow(90 * 0.01745329f, 2.0f), GetPhysics2DSolverValues().maxRotationSquared, 1e-5f);
    // The setters above may log that a value has no effect, but clamping itself must not add a
    // message of its own.
    for (const std::string& line : scope.Log())
        EXPECT_NE(std::string::npos, line.find(" has no effect")) << line;
}

// Box2D 2.4.1 compiles these in: each setter stores and clamps, and its first change logs that the
// simulation does not follow it; the velocity threshold reaches Box2D and logs nothing.
TEST(Physics2DSettings, EachCompiledInTunableSaysOnceThatItHasNoEffect)
{
    Physics2DTestScope scope;
    Physics2DSettings& settings = scope.Settings();
    // Pointers to member functions let one loop drive all nine setters. The name must match the
    // one in the log text, because the expected message is built from it.
    const struct
    {
        void (Physics2DSettings::*set)(float);
        const char* name;
    } tunables[] = {
        {&Physics2DSettings::SetMaxLinearCorrection, "maxLinearCorrection"},
        {&Physics2DSettings::SetMaxAngularCorrection, "maxAngularCorrection"},
        {&Physics2DSettings::SetMaxTranslationSpeed, "maxTranslationSpeed"},
        {&Physics2DSettings::SetMaxRotationSpeed, "maxRotationSpeed"},
        {&Physics2DSettings::SetBaumgarteScale, "baumgarteScale"},
        {&Physics2DSettings::SetBaumgarteTimeOfImpactScale, "baumgarteTimeOfImpactScale"},
        {&Physics2DSettings::SetTimeToSleep, "timeToSleep"},
        {&Physics2DSettings::SetLinearSleepTolerance, "linearSleepTolerance"},
        {&Physics2DSettings::SetAngularSleepTolerance, "angularSleepTolerance"},
    };
    for (const auto& t : tunables)
    {
        // Two different values are set so that at least one is a change: timeToSleep already
        // defaults to 0.5, so its first call changes nothing and the second does. One line is
        // expected either way. SettersClamp uses three of these setters too, so the once-only
        // state must not outlive a scope when the tests share a process.
        scope.ClearLog();
        (settings.*t.set)(0.5f);
        (settings.*t.set)(0.25f);
        ASSERT_EQ(1u, scope.Log().size()) << t.name;
        EXPECT_EQ(std::string("Physics2DSettings.") + t.name +
                      " has no effect: the 2D physics engine holds it as a compile-time constant.",
                  scope.Log()[0]);
    }
    scope.ClearLog();
    settings.SetVelocityThreshold(2.0f);
    EXPECT_TRUE(scope.Log().empty());
    EXPECT_FLOAT_EQ(2.0f, GetPhysics2DSolverValues().velocityThreshold);
}

TEST(Physics2DSettings, ConsistencyClampsStoredValues)
{
    Physics2DTestScope scope;
    Physics2DSettings& settings = *NewObject2D<Physics2DSettings>();
    ByteBuilder b;
    // The bytes follow the stored field order, starting with the gravity (1, -2). The integers
    // after it are all below 1, so both iteration counts have to be raised to 1.
    b.Float(1).Float(-2).Int(0).Int(0).Int(0).Int(-3);
    // Even positions get -1 and odd ones 2e6, which tries both limits. The velocity threshold at
    // position 0 ends at 0.0001, and the angular sleep tolerance at position 9 ends at 1e6.
    for (int i = 0; i < 10; ++i)
        b.Float(i % 2 == 0 ? -1.0f : 2e6f);
    // The flag takes a single byte, so the stream is aligned before the row count. The 32 rows of
    // -1 have every bit set and describe a matrix where everything collides.
    b.Bool(false).Align().Int(32);
    for (int i = 0; i < 32; ++i)
        b.Int(-1);
    ReadObjectBytes(settings, b.Get());
    // Loading is followed by an explicit CheckConsistency, and the clamped values are expected
    // after that call. Gravity has no limits and comes through unchanged.
    settings.CheckConsistency();
    EXPECT_EQ(1, settings.GetVelocityIterations());
    EXPECT_EQ(1, settings.GetPositionIterations());
    EXPECT_FLOAT_EQ(0.0001f, settings.GetVelocityThreshold());
    EXPECT_FLOAT_EQ(1e6f, settings.GetMaxLinearCorrection());
    EXPECT_FLOAT_EQ(1e6f, settings.GetAngularSleepTolerance());
    EXPECT_EQ(Vector2f(1, -2), settings.GetGravity());
    EXPECT_FALSE(settings.GetRaycastsHitTriggers());
}

TEST(Physics2DSettings, AStoredMatrixOfFewerRowsIsPaddedWithCollideAll)
{
    Physics2DTestScope scope;
    Physics2DSettings& settings = scope.Settings();
    // Values away from the defaults are needed here, since a copy that read nothing would
    // otherwise compare equal.
    settings.IgnoreLayerCollision(1, 2, true);
    settings.SetGravity(Vector2f(0.5f, -3));
    Bytes bytes = WriteObjectBytes(settings);
    Physics2DSettings& copy = *NewObject2D<Physics2DSettings>();
    // The read must consume the whole buffer; a shorter count would mean that writer and reader
    // disagree on the layout.
    ASSERT_EQ(bytes.size(), ReadObjectBytes(copy, bytes));
    EXPECT_EQ(settings.GetLayerCollisionMatrix(), copy.GetLayerCollisionMatrix());
    EXPECT_EQ(Vector2f(0.5f, -3), copy.GetGravity());

    // The same bytes with a matrix of 4 rows.
    bytes.resize(bytes.size() - 32 * 4 - 4);
    // The matrix is stored last, so cutting 32 * 4 + 4 = 132 bytes removes its rows and their
    // count. The new tail adds a count of 4 and four rows, 20 bytes in all.
    ByteBuilder tail;
    tail.Int(4);
    for (int i = 0; i < 4; ++i)
        tail.Int(int32_t(0x0000FFFFu));
    const Bytes rows = tail.Get();
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    Physics2DSettings& short4 = *NewObject2D<Physics2DSettings>();
    ASSERT_EQ(bytes.size(), ReadObjectBytes(short4, bytes));
    ASSERT_EQ(32u, short4.GetLayerCollisionMatrix().size());
    EXPECT_EQ(0x0000FFFFu, short4.GetLayerCollisionMatrix()[3]);
    EXPECT_EQ(0xFFFFFFFFu, short4.GetLayerCollisionMatrix()[4]) << "a missing row collides with all";
    EXPECT_FALSE(short4.GetIgnoreLayerCollision(31, 31));
    // Row 3 was read as 0x0000FFFF, whose bits 16 to 31 are clear, so layer 20 is ignored. This
    // shows that padding leaves the stored rows alone.
    EXPECT_TRUE(short4.GetIgnoreLayerCollision(3, 20));
}

// Dynamic bodies laid on the world directly: one resting with gravity, one that gravity does not
// move, one static.
struct SleepingBodies2D
{
    // The Box2D world owns the three bodies, so these pointers are valid only as long as that
    // world exists.
    b2Body* moved;
    b2Body* unmoved;
    b2Body* still;
};

SleepingBodies2D MakeSleepingBodies2D()
{
    b2World& world = *GetPhysics2DWorld();
    b2BodyDef dynamic;
    dynamic.type = b2_dynamicBody;
    // The bodies start asleep, so one found awake later must have been woken by the change of
    // gravity.
    dynamic.awake = false;
    SleepingBodies2D bodies;
    bodies.moved = world.CreateBody(&dynamic);
    // CreateBody copies what it needs from the definition, so reusing it with a new scale does not
    // affect the body made before.
    dynamic.gravityScale = 0;
    bodies.unmoved = world.CreateBody(&dynamic);
    // A default definition describes a static body, so no type is set.
    b2BodyDef fixed;
    bodies.still = world.CreateBody(&fixed);
    return bodies;
}

TEST(Physics2DSettings, NewGravityWakesTheBodiesItMoves)
{
    Physics2DTestScope scope;
    const SleepingBodies2D bodies = MakeSleepingBodies2D();
    // Going from -9.81 to zero is a real change and does reach the world, but it must wake nobody.
    // The later step to -1 then finds the first body still asleep.
    scope.Settings().SetGravity(Vector2f(0, 0));
    EXPECT_FALSE(bodies.moved->IsAwake()) << "a zero gravity moves nothing";
    EXPECT_EQ(0.0f, GetPhysics2DWorld()->GetGravity().y);
    scope.Settings().SetGravity(Vector2f(0, -1));
    EXPECT_TRUE(bodies.moved->IsAwake());
    EXPECT_FALSE(bodies.unmoved->IsAwake()) << "gravity scale 0";
    EXPECT_FALSE(bodies.still->IsAwake());
    EXPECT_FLOAT_EQ(-1.0f, GetPhysics2DWorld()->GetGravity().y);
}

TEST(PhysicsMaterial2D, ValuesAreKeptInRange)
{
    Physics2DTestScope scope;
    PhysicsMaterial2D& material = *NewObject2D<PhysicsMaterial2D>();
    EXPECT_FLOAT_EQ(0.4f, material.GetFriction());
    EXPECT_EQ(0.0f, material.GetBounciness());
    const struct
    {
        // Friction is held within 0 to 100000 and bounciness within 0 to 1. The first two rows
        // cross opposite limits in the two values, and the last one checks that values in range
        // are left as they are.
        float friction, bounciness, keptFriction, keptBounciness;
    } cases[] = {{-1, 1.5f, 0, 1}, {2e5f, -0.5f, 100000, 0}, {3, 0.25f, 3, 0.25f}};
    for (const auto& c : cases)
    {
        material.SetFriction(c.friction);
        material.SetBounciness(c.bounciness);
        EXPECT_EQ(c.keptFriction, material.GetFriction());
        EXPECT_EQ(c.keptBounciness, material.GetBounciness());
    }
    ByteBuilder b;
    b.Int(0).Float(-4).Float(7);
    PhysicsMaterial2D& stored = *NewObject2D<PhysicsMaterial2D>();
    ReadObjectBytes(stored, b.Get());
    // Stored values bypass the setters, so CheckConsistency has to apply the same limits: friction
    // -4 becomes 0 and bounciness 7 becomes 1.
    stored.CheckConsistency();
    EXPECT_EQ(0.0f, stored.GetFriction());
    EXPECT_EQ(1.0f, stored.GetBounciness());
}

TEST(Physics2DModule, ClassStartUpCreatesTheWorldAndCleanUpReleasesIt)
{
    // The order matters: classes are registered before they are initialised, and the message
    // registry is created before the class callbacks run and initialised after them.
    Object::StaticInitialize();
    RegisterPhysics2DClasses();
    Object::InitializeClasses();
    const std::pair<int, const char*> classes[] = {{19, "Physics2DSettings"}, {50, "Rigidbody2D"}, {53, "Collider2D"},
                                                   {58, "CircleCollider2D"},  {60, "PolygonCollider2D"},
                                                   {61, "BoxCollider2D"},     {62, "PhysicsMaterial2D"},
                                                   {68, "EdgeCollider2D"},    {69, "PolygonColliderBase2D"}};
    for (const auto& c : classes)
        EXPECT_EQ(c.second, Object::ClassIDToName(c.first));
    CreateMessageRegistry();
    Object::CallClassInitCallbacks();
    GetMessageRegistry().Initialize();
    ASSERT_NE(nullptr, GetPhysics2DWorld());
    ASSERT_NE(nullptr, GetPhysics2DGroundBody());
    EXPECT_EQ(b2_staticBody, GetPhysics2DGroundBody()->GetType());
    // The ground body carries no user data, so code that turns a body's pointer back into a
    // component must allow for 0.
    EXPECT_EQ(0u, GetPhysics2DGroundBody()->GetUserData().pointer);
    // The cast makes both sides the same interface pointer, since a base class may sit at a
    // different address within the manager.
    EXPECT_EQ(static_cast<IPhysics2D*>(GetPhysics2DManager()), GetIPhysics2D());
    EXPECT_NE(nullptr, GetModuleHookTable().slots[kPhysics2DFixedUpdate]);
    EXPECT_NE(nullptr, GetModuleHookTable().slots[kPhysics2DInterpolate]);
    // The list holds the four concrete shapes; the base classes 53 and 69 registered above are not
    // in it.
    EXPECT_EQ((std::vector<int>{58, 60, 61, 68}), GetPhysics2DManager()->GetColliderClassIDs());
    EXPECT_TRUE(GetMessageRegistry().HasMessageCallback(61, kOnTransformChanged.messageID));
    // Cleanup must leave null behind in all the global accessors, so that later callers can tell
    // that the module is gone.
    Object::CallClassCleanupCallbacks();
    EXPECT_EQ(nullptr, GetPhysics2DWorld());
    EXPECT_EQ(nullptr, GetPhysics2DManager());
    EXPECT_EQ(nullptr, GetIPhysics2D());
    // The hooks stay in the table and find no world.
    GetModuleHookTable().slots[kPhysics2DFixedUpdate]();
    // The object system is torn down last, after the hook has been called without a world, and
    // leaves the process ready for tests that start it again.
    Object::StaticDestroy();
}
}
