// Bodies, joints and colliders read from a stored form with one value changed: a value out of its
// range is put back to its default before anything reads it, and the component's one line names
// it, its game object and the value once it wakes; a value in range loads as it stands, silently.
// A mesh collider's mesh that is not there is told of the same way.

#include "Runtime/Serialize/StoredValueCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SpringJoint.h"
#include "Tests/Runtime/Physics/PhysicsMeshHelpers.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Player/ObjectBytes.h"

namespace
{
// Each case builds an object through its setters, writes it to bytes, overwrites one or more
// values in those bytes and reads the result into a second object of the same class. The log is
// cleared between the read and the wake, so what is counted comes from AwakeAfterLoad. The first
// test runs a table of Case rows through that one loop, checking both the log and what the woken
// object answers. The second test changes no bytes and instead deletes the mesh that the bytes
// refer to before they are read.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInfinity = std::numeric_limits<float>::infinity();

// The stored bytes with the one place that holds `from` holding `to`.
template <class T>
bool Replace(Bytes& bytes, T from, T to)
{
    // The search compares raw bytes, so T must be trivially copyable and have no padding. An
    // std::array of int32_t qualifies, which lets a run of neighbouring values serve as one
    // pattern.
    uint8_t pattern[sizeof(T)];
    std::memcpy(pattern, &from, sizeof(T));
    const auto found = std::search(bytes.begin(), bytes.end(), pattern, pattern + sizeof(T));
    // The second search starts one byte after the first match, so a repeat at any offset is seen,
    // even one straddling two fields. None or more than one gives false and leaves the bytes
    // untouched, because a change in the wrong field would test something else.
    if (found == bytes.end() || std::search(found + 1, bytes.end(), pattern, pattern + sizeof(T)) != bytes.end())
        return false;
    std::memcpy(&*found, &to, sizeof(T));
    return true;
}

// One row of the table. The members are std::function so that lambdas with captures, such as those
// that body, floats and pair return, fit beside plain ones.
struct Case
{
    const char* what;
    // Makes the component with a value of its own that the stored form holds once, and answers it
    // as written.
    std::function<Object&(Varav::GameObject&)> make;
    // False means a value was not found exactly once, and the test stops there. Two replacements
    // are joined with &&, so the second is tried only if the first succeeded.
    std::function<bool(Bytes&)> damage;
    // Reads the value back from the loaded component once it woke (a body answers from its actor).
    std::function<bool(Object&)> loaded;
    // The component's line, or empty for a value in range.
    std::string line;
};

template <class T>
T& As(Object& object)
{
    // The cast is unchecked, so a row must name the class its own make builds. The loaded object
    // matches too, since it is created from the written object's class ID.
    return static_cast<T&>(object);
}

// The shared start of a body's line. Several values out of range in one body follow it in a single
// line, separated by semicolons, not in a line each.
const std::string kBody = "The Rigidbody of game object 'Lower Crate' has stored values out of range, each put back to its default: ";
} // namespace

TEST(StoredValueCheck, AValueOutOfRangeIsPutBackWithOneLineAndOneInRangeStaysSilently)
{
    PhysicsTestScope scope;
    auto body = [](float mass, float drag, float angularDrag) {
        // Captures by value, because the returned lambda runs in the loop, long after the
        // parameters of the outer one are gone. The three numbers a row passes must differ from
        // one another, or Replace would find a value twice.
        return [=](Varav::GameObject& gameObject) -> Object& {
            Rigidbody& rigidbody = AddPhysicsComponent<Rigidbody>(gameObject);
            rigidbody.SetMass(mass);
            rigidbody.SetDrag(drag);
            rigidbody.SetAngularDrag(angularDrag);
            return rigidbody;
        };
    };
    // The float parameters also convert whole numbers such as -1 or 400. Replace called directly
    // needs both arguments of one type, hence -2.0f in the rows that do so.
    auto floats = [](float from, float to) { return [=](Bytes& b) { return Replace(b, from, to); }; };
    // Small numbers stand beside their neighbours, so that the place is found once.
    auto pair = [](int32_t first, int32_t from, int32_t to) {
        // The neighbour is written back unchanged and only marks the place: pair(0x7e, 2, 7) turns
        // the run 0x7e, 2 into 0x7e, 7.
        return [=](Bytes& b) { return Replace(b, std::array<int32_t, 2>{first, from}, std::array<int32_t, 2>{first, to}); };
    };
    // Exact comparison is meant: the value is either the stored float itself or a fixed
    // replacement. The row with a stored mass of 0 expects 1e-7 and no line, so 0 counts as in
    // range though the body does not answer 0.
    auto mass = [](float expected) { return [=](Object& o) { return As<Rigidbody>(o).GetStoredMass() == expected; }; };
    const Case cases[] = {
        {"mass nan", body(1.25f, 0.75f, 0.5f), floats(1.25f, kNaN), mass(1),
         kBody + "its mass nan, not finite and at least 0, becomes 1."},
        {"mass -1", body(1.25f, 0.75f, 0.5f), floats(1.25f, -1), mass(1), kBody + "its mass -1, not finite and at least 0, becomes 1."},
        {"mass +inf", body(1.25f, 0.75f, 0.5f), floats(1.25f, kInfinity), mass(1),
         kBody + "its mass inf, not finite and at least 0, becomes 1."},
        {"drag nan and angular drag -2", body(1.25f, 0.75f, 0.5f),
         [](Bytes& b) { return Replace(b, 0.75f, kNaN) && Replace(b, 0.5f, -2.0f); },
         [](Object& o) { return As<Rigidbody>(o).GetDrag() == 0 && As<Rigidbody>(o).GetAngularDrag() == 0.05f; },
         kBody + "its drag nan, not finite and at least 0, becomes 0; its angular drag -2, not finite and at least 0, becomes 0.05."},
        {"stray constraint bits", [](Varav::GameObject& g) -> Object& {
             Rigidbody& rigidbody = AddPhysicsComponent<Rigidbody>(g);
             // Unlike the other values, constraints lose just their stray bits. The damage stores
             // 0x80 | 0x12 | 1 = 0x93, and 0x93 & 0x7e = 0x12, so the two bits set here survive.
             // The 0 in the pattern is the collision detection mode, which is stored next and is
             // left alone here.
             rigidbody.SetConstraints(0x12);
             return rigidbody;
         },
         [](Bytes& b) { return Replace(b, std::array<int32_t, 2>{0x12, 0}, std::array<int32_t, 2>{0x80 | 0x12 | 1, 0}); }, [](Object& o) { return !As<Rigidbody>(o).IsKinematic() && As<Rigidbody>(o).GetUseGravity(); },
         kBody + "its constraints 0x93, not only the bits of 0x7e, becomes 0x12."},
        {"collision detection mode 7", [](Varav::GameObject& g) -> Object& {
             Rigidbody& rigidbody = AddPhysicsComponent<Rigidbody>(g);
             rigidbody.SetCollisionDetectionMode(Rigidbody::kContinuousDynamic);
             // Sets every allowed constraint bit, giving the mode stored after it a distinctive
             // neighbour to be found by. The constraints are in range and so must not appear in
             // the line.
             rigidbody.SetConstraints(0x7e);
             return rigidbody;
         },
         pair(0x7e, 2, 7), [](Object& o) { return As<Rigidbody>(o).GetCollisionDetectionMode() == 0; },
         kBody + "its collision detection mode 7, not from 0 to 2, becomes 0."},
        // The other side of each limit.
        {"mass 0 taken as the smallest", body(1.25f, 0.75f, 0.5f), floats(1.25f, 0), mass(1e-7f), ""},
        {"mass 1e30", body(1.25f, 0.75f, 0.5f), floats(1.25f, 1e30f), mass(1e30f), ""},
        {"drag 0 and a large angular drag", body(1.25f, 0.75f, 0.5f),
         [](Bytes& b) { return Replace(b, 0.75f, 0.0f) && Replace(b, 0.5f, 1e6f); },
         [](Object& o) { return As<Rigidbody>(o).GetDrag() == 0 && As<Rigidbody>(o).GetAngularDrag() == 1e6f; }, ""},
        {"hinge break force nan and break torque -1", [](Varav::GameObject& g) -> Object& {
             HingeJoint& joint = AddPhysicsComponent<HingeJoint>(g);
             joint.SetBreakForce(1234.5f);
             // Both break limits accept infinity, which is also their default, so unlike mass they
             // are refused only for nan or a negative value.
             joint.SetBreakTorque(678.25f);
             return joint;
         },
         [](Bytes& b) { return Replace(b, 1234.5f, kNaN) && Replace(b, 678.25f, -1.0f); },
         [](Object& o) { return std::isinf(As<HingeJoint>(o).GetBreakForce()) && std::isinf(As<HingeJoint>(o).GetBreakTorque()); },
         "The HingeJoint of game object 'Lower Crate' has stored values out of range, each put back to its default: its break force "
         "nan, not at least 0 or infinite, becomes inf; its break torque -1, not at least 0 or infinite, becomes inf."},
        {"hinge connected to its own body", [](Varav::GameObject& g) -> Object& {
             Rigidbody& body = AddPhysicsComponent<Rigidbody>(g);
             HingeJoint& joint = AddPhysicsComponent<HingeJoint>(g);
             joint.SetBreakForce(1234.5f);
             // Here the setter itself stores the bad reference, so the damage step has nothing to
             // change and answers true. The joint read back belongs to the same game object as
             // this body, which makes the body its own; the reference ends as instance ID 0, the
             // world.
             joint.SetConnectedBody(PPtr<Rigidbody>(&body));
             return joint;
         },
         [](Bytes&) { return true; }, [](Object& o) { return As<HingeJoint>(o).GetConnectedBody().GetInstanceID() == 0; },
         "The HingeJoint of game object 'Lower Crate' has stored values out of range, each put back to its default: its connected body "
         "its own, not another body, becomes none, the world."},
        {"hinge break force +inf and an anchor far away", [](Varav::GameObject& g) -> Object& {
             HingeJoint& joint = AddPhysicsComponent<HingeJoint>(g);
             joint.SetBreakForce(1234.5f);
             // An anchor has to be finite, but its size has no limit: 1e20 must come back
             // unchanged and without a line.
             joint.SetAnchor(Vector3f(0, 0, 6.5f));
             return joint;
         },
         [](Bytes& b) { return Replace(b, 1234.5f, kInfinity) && Replace(b, 6.5f, 1e20f); },
         [](Object& o) { return std::isinf(As<HingeJoint>(o).GetBreakForce()) && As<HingeJoint>(o).GetAnchor().z == 1e20f; }, ""},
        {"hinge spring -3 and anchor nan", [](Varav::GameObject& g) -> Object& {
             HingeJoint& joint = AddPhysicsComponent<HingeJoint>(g);
             JointSpring spring;
             spring.spring = 3.5f;
             joint.SetSpring(spring);
             // The line lists the anchor before the spring although the damage changes the spring
             // first, so its order does not follow the order of the replacements.
             joint.SetAnchor(Vector3f(0, 0, 6.5f));
             return joint;
         },
         [](Bytes& b) { return Replace(b, 3.5f, -3.0f) && Replace(b, 6.5f, kNaN); },
         [](Object& o) { return As<HingeJoint>(o).GetSpring().spring == 0 && As<HingeJoint>(o).GetAnchor().z == 0; },
         "The HingeJoint of game object 'Lower Crate' has stored values out of range, each put back to its default: its anchor (0, 0, "
         "nan), not finite, becomes (0, 0, 0); its spring -3, not finite and at least 0, becomes 0."},
        {"spring joint greatest distance nan", [](Varav::GameObject& g) -> Object& {
             SpringJoint& joint = AddPhysicsComponent<SpringJoint>(g);
             // Differs from the default of 0.5, so that a value put back can be told from the one
             // written.
             joint.SetMaxDistance(2.75f);
             return joint;
         },
         floats(2.75f, kNaN), [](Object& o) { return As<SpringJoint>(o).GetMaxDistance() == 0.5f; },
         "The SpringJoint of game object 'Lower Crate' has stored values out of range, each put back to its default: its greatest "
         "distance nan, not finite and at least 0, becomes 0.5."},
        {"configurable joint x motion 9", [](Varav::GameObject& g) -> Object& {
             ConfigurableJoint& joint = AddPhysicsComponent<ConfigurableJoint>(g);
             // Moves x off its default of 2 while the two values stored after it stay at 2. The
             // run 1, 2, 2 then marks the place, and only its first number becomes 9.
             joint.SetXMotion(1);
             joint.SetProjectionDistance(0.375f);
             return joint;
         },
         [](Bytes& b) {
             return Replace(b, std::array<int32_t, 3>{1, 2, 2}, std::array<int32_t, 3>{9, 2, 2}) && Replace(b, 0.375f, -0.5f);
         },
         [](Object& o) { return As<ConfigurableJoint>(o).GetXMotion() == 2 && As<ConfigurableJoint>(o).GetProjectionDistance() == 0.1f; },
         "The ConfigurableJoint of game object 'Lower Crate' has stored values out of range, each put back to its default: its x "
         "motion 9, not from 0 to 2, becomes 2; its projection distance -0.5, not finite and at least 0, becomes 0.1."},
        // Each put back to the joint's own default, which the line names (a twist of -20, a swing of
        // 40 and a secondary axis up were made 0 and no axis).
        {"character joint lower twist and first swing nan", [](Varav::GameObject& g) -> Object& {
             CharacterJoint& joint = AddPhysicsComponent<CharacterJoint>(g);
             SoftJointLimit low, swing;
             // Both limits are moved off their defaults of -20 and 40, so the check tells a
             // restored default from the written number.
             low.limit = -17.25f;
             swing.limit = 33.5f;
             joint.SetLowTwistLimit(low);
             joint.SetSwing1Limit(swing);
             return joint;
         },
         [](Bytes& b) { return Replace(b, -17.25f, kNaN) && Replace(b, 33.5f, kNaN); },
         [](Object& o) { return As<CharacterJoint>(o).GetLowTwistLimit().limit == -20 && As<CharacterJoint>(o).GetSwing1Limit().limit == 40; },
         "The CharacterJoint of game object 'Lower Crate' has stored values out of range, each put back to its default: its lower twist "
         "limit nan, not finite, becomes -20; its first swing limit nan, not finite, becomes 40."},
        {"configurable joint secondary axis nan", [](Varav::GameObject& g) -> Object& {
             ConfigurableJoint& joint = AddPhysicsComponent<ConfigurableJoint>(g);
             // One bad component puts back the whole vector: y becomes nan, and the valid z of
             // 0.375 is lost as well when the axis returns to (0, 1, 0).
             joint.SetSecondaryAxis(Vector3f(0, 0.8125f, 0.375f));
             return joint;
         },
         floats(0.8125f, kNaN), [](Object& o) { return As<ConfigurableJoint>(o).GetSecondaryAxis() == Vector3f(0, 1, 0); },
         "The ConfigurableJoint of game object 'Lower Crate' has stored values out of range, each put back to its default: its secondary "
         "axis (0, nan, 0.375), not finite, becomes (0, 1, 0)."},
        {"box centre nan", [](Varav::GameObject& g) -> Object& {
             BoxCollider& box = AddPhysicsComponent<BoxCollider>(g);
             box.SetCenter(Vector3f(0.375f, 0, 0));
             return box;
         },
         floats(0.375f, kNaN), [](Object& o) { return As<BoxCollider>(o).GetCenter().x == 0; },
         "The BoxCollider of game object 'Lower Crate' has stored values out of range, each put back to its default: its centre (nan, "
         "0, 0), not finite, becomes (0, 0, 0)."},
        {"box centre far away", [](Varav::GameObject& g) -> Object& {
             BoxCollider& box = AddPhysicsComponent<BoxCollider>(g);
             // A centre, like an anchor, is checked for being finite and not for size, so -1e9
             // stays.
             box.SetCenter(Vector3f(0.375f, 0, 0));
             return box;
         },
         floats(0.375f, -1e9f), [](Object& o) { return As<BoxCollider>(o).GetCenter().x == -1e9f; }, ""},
        {"capsule direction 3", [](Varav::GameObject& g) -> Object& {
             CapsuleCollider& capsule = AddPhysicsComponent<CapsuleCollider>(g);
             // The largest valid direction, so that changing it to 3 is the first step past the
             // range.
             capsule.SetDirection(2);
             return capsule;
         },
         [](Bytes& b) {
             const float height = 1.0f;
             int32_t height32;
             // The direction is stored straight after the height, which this row leaves at 1.
             // Taking the height's bits as an integer lets one int32_t pattern cover both the
             // float and the direction.
             std::memcpy(&height32, &height, 4);
             return Replace(b, std::array<int32_t, 2>{height32, 2}, std::array<int32_t, 2>{height32, 3});
         }, [](Object& o) { return As<CapsuleCollider>(o).GetDirection() == 1; },
         "The CapsuleCollider of game object 'Lower Crate' has stored values out of range, each put back to its default: its direction 3, "
         "not from 0 to 2, becomes 1."},
        {"controller slope limit 400", [](Varav::GameObject& g) -> Object& {
             CharacterController& controller = AddPhysicsComponent<CharacterController>(g);
             // 37.5 is just a number to search for. The later row that stores 180 shows that the
             // upper limit itself is accepted, while 400 falls back to 45.
             controller.SetSlopeLimit(37.5f);
             return controller;
         },
         floats(37.5f, 400), [](Object& o) { return As<CharacterController>(o).GetSlopeLimit() == 45; },
         "The CharacterController of game object 'Lower Crate' has stored values out of range, each put back to its default: its slope "
         "limit 400, not from 0 to 180, becomes 45."},
        // A material is an asset: its line names it.
        {"material friction nan and combine mode 7", [](Varav::GameObject&) -> Object& {
             // The game object passed in goes unused, since a material does not sit on one. The
             // loop treats it like a component all the same, because it works through Object.
             PhysicMaterial& material = *NewPhysicsObject<PhysicMaterial>();
             material.Reset();
             material.SetName("Ice");
             material.SetDynamicFriction(0.125f);
             // 3 is the last valid mode, and the 0 stored after it helps to find it. The damage
             // makes it 7, which falls back to 0 and not to the nearest valid mode.
             material.SetFrictionCombine(3);
             return material;
         },
         [](Bytes& b) { return Replace(b, 0.125f, kNaN) && Replace(b, std::array<int32_t, 2>{3, 0}, std::array<int32_t, 2>{7, 0}); },
         [](Object& o) { return As<PhysicMaterial>(o).GetDynamicFriction() == 0.4f && As<PhysicMaterial>(o).GetKitFrictionCombine() == 0; },
         "The PhysicMaterial 'Ice' has stored values out of range, each put back to its default: its dynamic friction nan, not finite "
         "and at least 0, becomes 0.4; its friction combine mode 7, not from 0 to 3, becomes 0."},
        {"material bounciness 1 and a large friction", [](Varav::GameObject&) -> Object& {
             PhysicMaterial& material = *NewPhysicsObject<PhysicMaterial>();
             material.Reset();
             material.SetName("Ice");
             material.SetDynamicFriction(0.125f);
             // Bounciness is raised to 1 and friction to 1e6; both must load as they stand, so
             // neither is cut down.
             material.SetBounciness(0.75f);
             return material;
         },
         [](Bytes& b) { return Replace(b, 0.125f, 1e6f) && Replace(b, 0.75f, 1.0f); },
         [](Object& o) { return As<PhysicMaterial>(o).GetDynamicFriction() == 1e6f && As<PhysicMaterial>(o).GetBounciness() == 1; }, ""},
        {"controller slope limit 180", [](Varav::GameObject& g) -> Object& {
             CharacterController& controller = AddPhysicsComponent<CharacterController>(g);
             controller.SetSlopeLimit(37.5f);
             return controller;
         },
         floats(37.5f, 180), [](Object& o) { return As<CharacterController>(o).GetSlopeLimit() == 180; }, ""},
    };
    // The rows share one scope, so each pass clears the log and deletes the object it read,
    // leaving neither to be counted in the next.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The name must match the one spelled out in the expected lines.
        Varav::GameObject& stored = MakePhysicsGameObject("Lower Crate");
        Object& written = c.make(stored);
        Bytes bytes = WriteObjectBytes(written);
        // An assert and not an expect: with the bytes unchanged the later checks would mean
        // nothing. It leaves the whole test, so the remaining rows do not run.
        ASSERT_TRUE(c.damage(bytes)) << "the value is not stored once";
        // Read into a component of the same class, on the same game object, as a level load does.
        Object* read = Object::CreateByClassID(written.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
        ReadObjectBytes(*read, bytes);
        // Has to come after the building and the read, so that nothing logged by them is counted
        // as the wake's line.
        scope.ClearLog();
        read->AwakeAfterLoad(0);
        // The second wake checks that the line is not repeated: the count below must still be 1.
        read->AwakeAfterLoad(0);
        if (c.line.empty())
        {
            // The message is evaluated only on failure, when the log has at least one entry, so
            // front() is valid here.
            EXPECT_TRUE(scope.Log().empty()) << scope.Log().front();
        }
        else
        {
            // Here the check can fail with an empty log, so the message tests for that before
            // calling front().
            EXPECT_EQ(1, scope.CountLog(c.line)) << (scope.Log().empty() ? std::string("no line") : scope.Log().front());
        }
        EXPECT_TRUE(c.loaded(*read)) << "what the component uses";
        // While its game object, which does not list it, is still there.
        DeleteObject(read);
    }
}

// A mesh collider whose stored mesh is not there says so once it wakes, and has no shape; one on a
// mesh that is there, or on none, says nothing.
TEST(StoredValueCheck, AMeshColliderOnAMissingMeshSaysSoOnce)
{
    PhysicsTestScope scope;
    Mesh& kept = MakeSquareMesh();
    // Used by the last row alone, since the mesh is gone once that row has run.
    Mesh& removed = MakeSquareMesh();
    const struct
    {
        const char* what;
        Mesh* mesh;
        // Also decides whether the line is expected. Having no mesh and having a missing one both
        // end without a shape, and the line is what tells them apart.
        bool destroyed;
        bool shape;
    } cases[] = {
        {"a mesh that is there", &kept, false, true},
        {"no mesh", nullptr, false, false},
        {"a mesh that is not there", &removed, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Varav::GameObject& stored = MakePhysicsGameObject("Floor Piece");
        MeshCollider& written = AddPhysicsComponent<MeshCollider>(stored);
        written.SetSharedMesh(PPtr<Mesh>(c.mesh));
        // The bytes must be written while the mesh still exists, so that they hold a real
        // reference to it. Deleting it only afterwards leaves that reference pointing at nothing
        // when the collider is read.
        const Bytes bytes = WriteObjectBytes(written);
        if (c.destroyed)
            DeleteObject(c.mesh);
        Object* read = Object::CreateByClassID(MeshCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        ReadObjectBytes(*read, bytes);
        scope.ClearLog();
        read->AwakeAfterLoad(0);
        const std::string line =
            "The MeshCollider of game object 'Floor Piece' refers to a mesh that is not there; it has no shape and nothing collides with it.";
        EXPECT_EQ(c.destroyed ? 1 : 0, scope.CountLog(line));
        // Counting the whole log as well catches any other message: the first two rows must log
        // nothing at all, and the last one exactly this line.
        EXPECT_EQ(c.destroyed ? 1u : 0u, scope.Log().size()) << (scope.Log().empty() ? std::string() : scope.Log().front());
        EXPECT_EQ(c.shape, static_cast<MeshCollider*>(read)->GetShape() != nullptr);
        DeleteObject(read);
    }
}
