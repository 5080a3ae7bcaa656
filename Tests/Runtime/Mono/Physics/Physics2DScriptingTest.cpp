// The 2D physics module seen from scripts: a real contact on Box2D reaches each side's script as a
// managed Collision2D read from that side.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/profiler.h>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/Physics2DClassRegistration.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Scripting/Physics2DBindings.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

// Mono declares this struct but leaves its definition to the embedder, and hands the pointer back
// to the callbacks. The counter is atomic because a managed allocation can happen on any thread;
// being in static storage, it starts at zero.
struct _MonoProfiler
{
    std::atomic<long> allocations;
};

namespace
{
// Every managed allocation of the process is counted; the runtime allows that only when asked
// before it starts, so the profiler is made while the program loads.
_MonoProfiler gProfiler;

// Called by the runtime for an allocated object, so it must not allocate managed memory itself; it
// does no more than count.
void CountAllocation(MonoProfiler* profiler, MonoObject*) { profiler->allocations.fetch_add(1); }

// The initialiser runs before main, which is what puts it ahead of the runtime's start. gProfiler
// is defined above it in the same file and so is ready first. The answer is kept because a refused
// request would leave the count at zero, and the allocation test would then pass without having
// measured anything; that test asserts this flag first.
const bool gAllocationsCounted = [] {
    MonoProfilerHandle handle = mono_profiler_create(&gProfiler);
    const bool enabled = mono_profiler_enable_allocations() != 0;
    mono_profiler_set_gc_allocation_callback(handle, &CountAllocation);
    return enabled;
}();

// Also done during static initialisation, so the calls are on the list before a test builds its
// world. The bool exists to give the lambda something to initialise.
const bool gPhysics2DCallsAdded = [] {
    AddInternalCallRegistration(&RegisterPhysics2DBindings);
    return true;
}();

// Handed to ScriptingTestWorld as a callback by the fixture and again by the registration test at
// the end, so both work with the same set of native classes.
void Physics2DScriptingRegisterClasses()
{
    RegisterPhysics2DClasses();
    InstallPhysics2DScripting();
}

// Base of the 2D tests: a scripting world with the 2D classes in it, a settings object in the
// manager slot, and helpers that build small scenes and read back what the scripts traced. Both
// the world and the settings are made anew for each test, so a setting changed by one test does
// not reach the next.
class Physics2DScriptingTest : public ::testing::Test
{
protected:
    Physics2DScriptingTest()
        : m_World("VARAV_PHYSICS_MANAGED_DIR", "PhysicsScripts", true, &Physics2DScriptingRegisterClasses)
    {
        // Created in the constructor's body and not as a member initialiser, because creation by
        // class ID needs the classes that the world's callback registers.
        m_Settings = static_cast<Physics2DSettings*>(
            Object::CreateByClassID(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        // The slot is filled before AwakeAfterLoad, so whatever asks for the 2D settings during
        // the awake finds this object, already reset to its defaults.
        SetManagerAtIndex(kPhysics2DSettings, m_Settings);
        m_Settings->AwakeAfterLoad(0);
    }
    ~Physics2DScriptingTest() override
    {
        // Emptied before the object is deleted, so the slot does not point at freed memory while
        // the world is torn down.
        SetManagerAtIndex(kPhysics2DSettings, nullptr);
        DeleteObject(m_Settings);
    }

    // Creates a component by its class ID, gives it its defaults and attaches it. The defaults
    // come first because attaching also wakes the component. It serves active and inactive objects
    // alike: CrateOnFloor adds to objects that are already active, Row to ones it activates
    // afterwards.
    template <class T>
    T& Add(Varav::GameObject& gameObject)
    {
        T* component = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->ResetToDefaults();
        gameObject.AddComponentAndAwake(component);
        return *component;
    }

    // Makes an object at height y whose Collision2DLog script writes the entries that SortedTrace
    // reads. The object is active on return, so the colliders and bodies the caller adds join a
    // live object.
    Varav::GameObject& NewLogged(const char* name, float y)
    {
        Varav::GameObject& gameObject = NewGameObjectWithTransform(name);
        gameObject.GetTransformPtr()->SetPosition(Vector3f(0, y, 0));
        AddScriptBehaviour(gameObject, m_World.Script("Collision2DLog"));
        gameObject.Activate();
        return gameObject;
    }

    // A crate moving down at 3 units a second just touches a floor without a body; the first step
    // finds the contact before it solves, so the crate's velocity is the one set here.
    void CrateOnFloor()
    {
        // The floor is 1 high around y = 0, so its top is at 0.5; the crate is a unit box at 0.99,
        // so its bottom is at 0.49. They overlap by 0.01 from the start, which is why a single
        // step is enough to get a contact.
        Varav::GameObject& floor = NewLogged("Floor", 0);
        Add<BoxCollider2D>(floor).SetSize(Vector2f(10, 1));
        Varav::GameObject& crate = NewLogged("Crate", 0.99f);
        Rigidbody2D& body = Add<Rigidbody2D>(crate);
        Add<BoxCollider2D>(crate);
        // The expected traces rest on this number: the floor has no body and counts as still, so
        // the crate reads (0,-3) - (0,0) and the floor reads (0,0) - (0,-3) = (0,3).
        body.SetVelocity(Vector2f(0, -3));
    }

    // The trace's entries in name order: the sides are reached in the order Box2D paired them.
    std::string SortedTrace()
    {
        // Splits the trace at its separators, sorts the pieces and joins them again: "Floor: null
        // | Crate: null" becomes "Crate: null | Floor: null". An entry must not contain the
        // separator itself, or its halves would be sorted apart; inside an entry the scripts
        // therefore use commas.
        std::string trace = m_World.TakeTrace();
        std::vector<std::string> entries;
        for (size_t start = 0;;)
        {
            const size_t end = trace.find(" | ", start);
            // When no further separator is found, the rest of the string is the last entry. A
            // trace without a separator gives one entry and comes back unchanged.
            entries.push_back(trace.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            // Steps over the three characters of the separator.
            start = end + 3;
        }
        std::sort(entries.begin(), entries.end());
        std::string sorted;
        for (const std::string& entry : entries)
            sorted += (sorted.empty() ? "" : " | ") + entry;
        return sorted;
    }

    // Constructed before the constructor's body makes the settings and destroyed after the
    // destructor's body has deleted them, so the settings live entirely inside the world's
    // lifetime.
    ScriptingTestWorld m_World;
    Physics2DSettings* m_Settings = nullptr;
};

// Each side sees the other side's body and collider, the normal pointing at itself and its own
// velocity relative to the other, whichever side Box2D made A; a partner without a body is reached
// through its collider, and the objects' 2D shortcuts answer the typed components.
TEST_F(Physics2DScriptingTest, EachSideReadsTheContactTurnedToItself)
{
    CrateOnFloor();
    GetPhysics2DManager()->StepFixed(0.02f);
    // The floor's missing body puts the null first among the crate's shortcuts and third among its
    // own. The normals are exact opposites, (0,1) for the crate and (0,-1) for the floor, as each
    // side reads the normal pointing at itself.
    EXPECT_EQ("Crate: body null, collider Floor, object Floor, velocity (0,-3), 2 contacts, transform Floor, "
              "shortcuts null/Floor/Crate/Crate True, "
              "Crate>Floor normal (0,1) on the floor, Crate>Floor normal (0,1) on the floor | "
              "Floor: body Crate, collider Crate, object Crate, velocity (0,3), 2 contacts, transform Crate, "
              "shortcuts Crate/Crate/null/Floor True, "
              "Floor>Crate normal (0,-1) on the floor, Floor>Crate normal (0,-1) on the floor",
              SortedTrace());
}

TEST_F(Physics2DScriptingTest, WithoutThe2DModuleTheScriptGetsNull)
{
    CrateOnFloor();
    // The module pointer is shared by the whole process, so it is remembered and put back right
    // after the step. The step itself goes through the manager and still finds the contact: both
    // scripts are called, but with null in place of the collision.
    IPhysics2D* module = GetIPhysics2D();
    SetIPhysics2D(nullptr);
    GetPhysics2DManager()->StepFixed(0.02f);
    SetIPhysics2D(module);
    EXPECT_EQ("Crate: null | Floor: null", SortedTrace());
}

// Scripts query the 2D world through VaravEngine.Physics2D; hits and colliders come back as
// wrappers, arrays at their exact length.
class Physics2DQueryBindings : public Physics2DScriptingTest
{
protected:
    // Five unit boxes at x = 0, 2, ..., 8 named Box0 to Box4, the last one a trigger, and a second
    // box at x = 4 behind the first (z = 3).
    void Row()
    {
        for (int i = 0; i < 5; ++i)
        {
            const std::string name = "Box" + std::to_string(i);
            Varav::GameObject& object = NewGameObjectWithTransform(name.c_str());
            // Box2 is placed at z = 1 and Behind at z = 3, both at x = 4. In the plane they cover
            // the same spot, so what tells them apart is depth, and the tests that ask for the
            // nearest depend on it.
            object.GetTransformPtr()->SetPosition(Vector3f(float(2 * i), 0, i == 2 ? 1.0f : 0.0f));
            // Set while the object is still inactive, so Box4 enters the world as a trigger from
            // the start.
            Add<BoxCollider2D>(object).SetIsTrigger(i == 4);
            object.Activate();
        }
        Varav::GameObject& behind = NewGameObjectWithTransform("Behind");
        behind.GetTransformPtr()->SetPosition(Vector3f(4, 0, 3));
        Add<BoxCollider2D>(behind);
        behind.Activate();
    }

    // Runs a parameterless static method of Query2DCases. The result is cast to a string without a
    // check, so the method must return one; a null result becomes the text "null" and shows up as
    // a failed comparison instead of a crash.
    std::string Call(const char* method)
    {
        MonoObject* result = CallStatic(m_World.Script("Query2DCases"), method, nullptr, 0);
        return result != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)) : std::string("null");
    }
};

TEST_F(Physics2DQueryBindings, ArraysAreExactAndTheCallersArrayTakesTheNearest)
{
    Row();
    // A query with nothing to report answers an empty array of the proper element type, seen here
    // as RaycastHit2D[] 0 and Collider2D[] 0.
    EXPECT_EQ("RaycastHit2D[] 0 | 2 Box0 4.5 Box1 1.5 -1 | 0 | 6 10.5 True | null Collider2D[] 0 Box2", Call("Arrays"));
}

TEST_F(Physics2DQueryBindings, IgnoringPassesNullsOnAndSettingsClamp)
{
    Row();
    EXPECT_EQ("False False True | 1 1,-2 4 | False null Box4", Call("IgnoringAndSettings"));
    // Read from the native object, so the clamped value is what the engine stored and not merely
    // what the script's getter reported.
    EXPECT_EQ(1, m_Settings->GetVelocityIterations());

    // Any non-zero byte is true, as the runtime may hand over.
    MonoClass* klass = mono_class_from_name(GetMonoManager().GetEngineImage(), "VaravEngine", "Physics2D");
    // The setter is an internal call, so looking it up gives the native function itself. Calling
    // that directly skips the managed side, where a bool could not be written as 2.
    MonoMethod* setter = klass != nullptr ? mono_class_get_method_from_name(klass, "set_raycastsHitTriggers", 1) : nullptr;
    ASSERT_NE(nullptr, setter);
    auto setTriggers = reinterpret_cast<void (*)(MonoBoolean)>(const_cast<void*>(mono_lookup_internal_call(setter)));
    // Cleared first, so the true read afterwards can come only from the call with 2.
    m_Settings->SetRaycastsHitTriggers(false);
    setTriggers(2);
    EXPECT_TRUE(m_Settings->GetRaycastsHitTriggers());
}

TEST_F(Physics2DQueryBindings, TheMouseEventsArrayGetsTheNearestInDepth)
{
    Row();
    // Box2 at z = 1 is answered, and not Behind, which covers the same spot at z = 3.
    EXPECT_EQ("1 Box2 11", Call("RayIntoThePlane"));
}

// Scripts reach the 2D bodies, colliders, materials and joints through their classes' calls.
class Physics2DObjectBindings : public Physics2DScriptingTest
{
protected:
    // Runs a parameterless static method of Binding2DCases. The captured log is cleared first, so
    // a CountLogged after it counts the messages of this one call; a test that calls twice has to
    // count in between.
    std::string Call(const char* method)
    {
        ScriptingLogCapture::Clear();
        MonoObject* result = CallStatic(m_World.Script("Binding2DCases"), method, nullptr, 0);
        return result != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)) : std::string("null");
    }

    // An internal call as the runtime registered it, to hand it words a script cannot write.
    template <class Function>
    Function* InternalCall(const char* className, const char* method, int parameters)
    {
        // The parameter count is that of the managed method, without the instance: set_isKinematic
        // is looked up with 1 although the native function takes the wrapper and the value. A
        // missing class or method gives null, which callers assert on. The cast is unchecked, so
        // Function has to match the native signature.
        MonoClass* klass = mono_class_from_name(GetMonoManager().GetEngineImage(), "VaravEngine", className);
        MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, parameters) : nullptr;
        return found != nullptr ? reinterpret_cast<Function*>(const_cast<void*>(mono_lookup_internal_call(found))) : nullptr;
    }
};

TEST_F(Physics2DObjectBindings, PathIndicesRaiseOrLogAndEveryPathChangeRebuilds)
{
    EXPECT_EQ("ArgumentException 'Path 3 does not exist.' | "
              "ArgumentException 'Path -1 does not exist; negative path index is invalid.' | "
              "ArgumentException 'Path -2 does not exist; negative path index is invalid.' | "
              "1 5 | 0: 0 | 1 3: (0,0) (1,0) (0,1) 1 | 3 | 3 3 0",
              Call("PolygonPaths"));
    // Bad indices take two routes: some raise and appear as exceptions in the answer above, while
    // this one and the refused point arrays are seen in the log alone.
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Failed setting path. Index is out of bounds."));
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged("Invalid points assigned to 2D polygon collider."));
}

TEST_F(Physics2DObjectBindings, PrimitivesCheckTheirSidesAndScaleFirst)
{
    // Corners start at the top and go clockwise. With 3 sides they lie 120 degrees apart on the
    // unit circle, so the second is (sin 120, cos 120) = (0.866,-0.5). The 4-sided one is centred
    // at (1,1) with scale (2,1): top (1,1+1), right (1+2,1), bottom (1,1-1), left (1-2,1).
    EXPECT_EQ("4 4 | 3: (0,1) (0.866,-0.5) (-0.866,-0.5) 1 | 4: (1,2) (3,1) (1,0) (-1,1)", Call("Primitives"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Cannot create a 2D polygon primitive collider with less than two sides."));
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged(
                     "Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero."));

    // The checks come before the collider is resolved: a null one only logs.
    auto create = InternalCall<void(MonoObject*, int, const Vector2f*, const Vector2f*)>("PolygonCollider2D",
                                                                                        "INTERNAL_CALL_CreatePrimitive", 4);
    ASSERT_NE(nullptr, create);
    const Vector2f one(1, 1), zero(0, 0);
    // The script run above has already logged this same message once; without the clearing the
    // count below would be 2.
    ScriptingLogCapture::Clear();
    create(nullptr, 2, &one, &zero);
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Cannot create a 2D polygon primitive collider with less than two sides."));
}

TEST_F(Physics2DObjectBindings, EdgePointsCrossAsCopiesAndShortArraysAreRefused)
{
    EXPECT_EQ("3 2 3: (0,0) (1,0) (1,1) (0,0) | 2: (-0.5,0) (0.5,0) 1 | (0,5) (1,0) 1 0 True False (1,2.5) True",
              Call("EdgesAndShapes"));
    // Refused point arrays raise nothing, so they are counted here and leave no exception in the
    // answer.
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged("Invalid points assigned to 2D edge collider."));
}

TEST_F(Physics2DObjectBindings, BodiesClampConvertAndSleepAndMaterialsAreMadeByScripts)
{
    EXPECT_EQ("1 0 1000000 True | (1,0) (2,4) (0,1) True | True False (0,0) True | Rubber 0.4 0 0 1 True True | "
              "NullReferenceException ''",
              Call("BodiesAndMaterials"));

    // A managed bool arrives as the low byte of its slot; the bytes above it are undefined.
    Varav::GameObject& object = NewGameObjectWithTransform("Kinematic");
    object.Activate();
    Rigidbody2D& body = Add<Rigidbody2D>(object);
    // The second parameter is declared as a full 32-bit word and not as a MonoBoolean, so that the
    // test also decides what the upper bytes hold.
    auto setKinematic = InternalCall<void(MonoObject*, uint32_t)>("Rigidbody2D", "set_isKinematic", 1);
    ASSERT_NE(nullptr, setKinematic);
    MonoObject* wrapper = ToMonoObject(GetOrCreateManagedWrapper(&body));
    // The low byte decides: 0x10001 ends in 01 and is true, 0x10000 ends in 00 and is false
    // although the word is not zero; 0xFF01 and 0xFF00 repeat this with the neighbouring byte
    // filled. As the expected value flips from one call to the next, a call that changed nothing
    // would be noticed.
    setKinematic(wrapper, 0x10001);
    EXPECT_TRUE(body.GetIsKinematic());
    setKinematic(wrapper, 0x10000);
    EXPECT_FALSE(body.GetIsKinematic());
    setKinematic(wrapper, 0xFF01);
    EXPECT_TRUE(body.GetIsKinematic());
    setKinematic(wrapper, 0xFF00);
    EXPECT_FALSE(body.GetIsKinematic());
}

TEST_F(Physics2DObjectBindings, HitsAreTrueOnlyWithALiveColliderAndSortDeadOnesLast)
{
    // In the last group Hit3 is absent from the names, and the two dashes, hits without a live
    // collider, stand behind all the live ones.
    EXPECT_EQ("False True True | 6 True Hit0 True Hit1 0.5 (1,2) | False True Hit0 Hit1 Hit2 Hit4 Hit5 - -", Call("Records"));
}

TEST_F(Physics2DObjectBindings, AMovedBodyLandsOnItsTargetInOneStepAndGetsItsVelocityBack)
{
    EXPECT_EQ("(3,0)", Call("BeginMove")) << "while the move is pending the velocity reads the one it restores";
    // The move is asked for in one script call and read in another, because it takes this step
    // between them to carry it out.
    GetPhysics2DManager()->StepFixed(0.02f);
    EXPECT_EQ("(1,1) (3,0)", Call("AfterMove"));
}

// The records the engine writes into managed memory keep the native layout on this platform.
TEST_F(Physics2DObjectBindings, TheManagedRecordsHaveTheNativeLayout)
{
    MonoImage* engine = GetMonoManager().GetEngineImage();
    // Both lambdas answer -1 for a class or field that is not found, so a renamed one fails as a
    // wrong number and the remaining checks still run.
    auto size = [&](const char* name) {
        MonoClass* klass = mono_class_from_name(engine, "VaravEngine", name);
        return klass != nullptr ? int(mono_class_value_size(klass, nullptr)) : -1;
    };
    auto offset = [&](const char* name, const char* field) {
        MonoClass* klass = mono_class_from_name(engine, "VaravEngine", name);
        MonoClassField* found = klass != nullptr ? mono_class_get_field_from_name(klass, field) : nullptr;
        // Mono counts the boxed object's header in the offsets of a struct's fields. Taking it off
        // gives the place within the bare record: with a 16-byte header, a first field reported at
        // 16 comes out as 0.
        return found != nullptr ? int(mono_field_get_offset(found)) - int(sizeof(MonoObject)) : -1;
    };
    EXPECT_EQ(int(sizeof(RaycastHit2D)), size("RaycastHit2D"));
    // The line above compares the two sides with each other; the literal also catches both of them
    // changing together.
    EXPECT_EQ(40, size("RaycastHit2D"));
    EXPECT_EQ(int(offsetof(RaycastHit2D, collider)), offset("RaycastHit2D", "m_Collider"));
    // Sixteen bytes of plain data are followed by two references of 8 bytes: 16 + 8 + 8 = 32.
    // These numbers hold where pointers are 8 bytes wide.
    EXPECT_EQ(32, size("ContactPoint2D"));
    EXPECT_EQ(16, offset("ContactPoint2D", "m_Collider"));
    EXPECT_EQ(24, offset("ContactPoint2D", "m_OwnCollider"));
    // In each row the last field's offset plus its 4 bytes gives the record's size, as in 8 + 4 =
    // 12 for the suspension, so nothing may follow the last field. Checking size and last offset
    // together catches a field that was added, dropped or widened before it.
    const struct
    {
        const char* name;
        int bytes;
        const char* last;
        int lastOffset;
    } records[] = {
        {"JointMotor2D", 8, "m_MaximumMotorForce", 4},
        {"JointAngleLimits2D", 8, "m_UpperAngle", 4},
        {"JointTranslationLimits2D", 8, "m_UpperTranslation", 4},
        {"JointSuspension2D", 12, "m_Angle", 8},
    };
    for (const auto& r : records)
    {
        EXPECT_EQ(r.bytes, size(r.name)) << r.name;
        EXPECT_EQ(r.lastOffset, offset(r.name, r.last)) << r.name;
    }
}

TEST_F(Physics2DObjectBindings, JointSettingsCrossAsRecordsAndADestroyedJointRaises)
{
    // The two exceptions at the end, both with an empty message, come from the destroyed joint.
    EXPECT_EQ("(1,1) False 10000 359 | True -1000000 0 True EqualLimits (0,0) 0 0 | "
              "2000000 True 0.7 2 90 True Tyre | 1000000 2 True | 0.005 1 0 1000000 True True | "
              "NullReferenceException '' NullReferenceException ''",
              Call("Joints"));
}


// The managed query forms, filters and drag helper over the real world.
class Physics2DManagedApi : public Physics2DObjectBindings
{
};

// A miss is an all-zero record; with no distance given the fraction is the distance itself, with
// one it is the share of it; a ray starting inside reports that collider first, facing back.
TEST_F(Physics2DManagedApi, RaycastRecordsMissesFractionsAndStartsInside)
{
    // The wall's face is 3 units away. Without a distance the last number is that 3; 0.3 is its
    // share of a distance of 10. The ray that starts inside reports its own starting point,
    // fraction 0 and a normal against its direction.
    EXPECT_EQ("null (0,0) (0,0) (0,0) 0 | "
              "Wall (3,0) (3,0) (-1,0) 3 | "
              "Wall (3,0) (3,0) (-1,0) 0.3 | "
              "Wall (3.5,0.25) (3.5,0.25) (-1,0) 0 | "
              "null (0,0) (0,0) (0,0) 0",
              Call("QueriesOnTheScene"));
}

// A layer out of range logs and changes no pair; ignoring a collider against itself is no pair.
TEST_F(Physics2DManagedApi, FiltersRefuseOutOfRangeLayersAndTheSameColliderTwice)
{
    EXPECT_EQ("False False False False True | False False True False", Call("Filters"));
    // A layer out of range is refused with a message and no exception, so the refusal is counted
    // here.
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Failed IgnoreLayerCollision : layer numbers must be between 0 and 31"));
}

// Each call first gives back the bodies the previous one switched; an already kinematic body is
// left alone both ways, a child's body goes with its root's and an inactive child's stays.
TEST_F(Physics2DManagedApi, DragSwitchesOnlyDynamicBodiesAndTheNextCallRestoresThem)
{
    // Five bodies per group, K for kinematic and d for dynamic, one group per state looked at. The
    // third body is K throughout: it was kinematic already, so nothing gives it back. The first
    // two are switched in the first group and dynamic again in the second; the fourth is switched
    // in the second and restored in the third.
    EXPECT_EQ("KKKdd ddKKd ddKdd ddKdd", Call("Drag"));
}

// The managed forwarder hands back zeros for a joint that has no Box2D joint.
TEST_F(Physics2DManagedApi, AJointOnAnInactiveObjectReportsZeroReactions)
{
    EXPECT_EQ("(0,0) 0 0", Call("InactiveJoint"));
}

// A reused results array is all a NonAlloc cast needs: a thousand of them allocate nothing.
TEST_F(Physics2DManagedApi, AThousandNonAllocRaycastsIntoOneArrayAllocateNothing)
{
    ASSERT_TRUE(gAllocationsCounted);
    // Objects, rays and the results array are set up here, outside the measured stretch.
    ASSERT_EQ("4 Ray0", Call("PrepareRays"));
    MonoClass* cases = m_World.Script("Binding2DCases");
    // The counter covers the whole process, so nothing else that allocates managed memory may be
    // placed between this reading and the one after the casts.
    const long before = gProfiler.allocations.load();
    // This call answers nothing, as a returned string would itself be an allocation. The tally is
    // fetched by RaysCast once the count has been compared.
    EXPECT_EQ(nullptr, CallStatic(cases, "CastRays", nullptr, 0));
    EXPECT_EQ(0, gProfiler.allocations.load() - before);
    // A thousand casts with four hits each give 4000.
    EXPECT_EQ("4000 Ray0 Ray3", Call("RaysCast"));
}

// The names RegisterPhysics2DObjectBindings is expected to register. The test below compares them
// as a vector, so the order counts: a new call has to be entered at the position at which it is
// registered, and a call registered twice fails the comparison.
const char* const kBodyColliderMaterialCalls2D[] = {
    "VaravEngine.Rigidbody2D::INTERNAL_get_position",
    "VaravEngine.Rigidbody2D::INTERNAL_set_position",
    "VaravEngine.Rigidbody2D::get_rotation",
    "VaravEngine.Rigidbody2D::set_rotation",
    "VaravEngine.Rigidbody2D::INTERNAL_CALL_MovePosition",
    "VaravEngine.Rigidbody2D::INTERNAL_CALL_MoveRotation",
    "VaravEngine.Rigidbody2D::INTERNAL_get_velocity",
    "VaravEngine.Rigidbody2D::INTERNAL_set_velocity",
    "VaravEngine.Rigidbody2D::get_angularVelocity",
    "VaravEngine.Rigidbody2D::set_angularVelocity",
    "VaravEngine.Rigidbody2D::get_mass",
    "VaravEngine.Rigidbody2D::set_mass",
    "VaravEngine.Rigidbody2D::INTERNAL_get_centerOfMass",
    "VaravEngine.Rigidbody2D::INTERNAL_set_centerOfMass",
    "VaravEngine.Rigidbody2D::INTERNAL_get_worldCenterOfMass",
    "VaravEngine.Rigidbody2D::get_inertia",
    "VaravEngine.Rigidbody2D::set_inertia",
    "VaravEngine.Rigidbody2D::get_drag",
    "VaravEngine.Rigidbody2D::set_drag",
    "VaravEngine.Rigidbody2D::get_angularDrag",
    "VaravEngine.Rigidbody2D::set_angularDrag",
    "VaravEngine.Rigidbody2D::get_gravityScale",
    "VaravEngine.Rigidbody2D::set_gravityScale",
    "VaravEngine.Rigidbody2D::get_isKinematic",
    "VaravEngine.Rigidbody2D::set_isKinematic",
    "VaravEngine.Rigidbody2D::get_fixedAngle",
    "VaravEngine.Rigidbody2D::set_fixedAngle",
    "VaravEngine.Rigidbody2D::IsSleeping",
    "VaravEngine.Rigidbody2D::IsAwake",
    "VaravEngine.Rigidbody2D::Sleep",
    "VaravEngine.Rigidbody2D::WakeUp",
    "VaravEngine.Rigidbody2D::get_simulated",
    "VaravEngine.Rigidbody2D::set_simulated",
    "VaravEngine.Rigidbody2D::get_interpolation",
    "VaravEngine.Rigidbody2D::set_interpolation",
    "VaravEngine.Rigidbody2D::get_sleepMode",
    "VaravEngine.Rigidbody2D::set_sleepMode",
    "VaravEngine.Rigidbody2D::get_collisionDetectionMode",
    "VaravEngine.Rigidbody2D::set_collisionDetectionMode",
    "VaravEngine.Rigidbody2D::INTERNAL_CALL_AddForce",
    "VaravEngine.Rigidbody2D::INTERNAL_CALL_AddRelativeForce",
    "VaravEngine.Rigidbody2D::INTERNAL_CALL_AddForceAtPosition",
    "VaravEngine.Rigidbody2D::AddTorque",
    "VaravEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPoint",
    "VaravEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePoint",
    "VaravEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetVector",
    "VaravEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativeVector",
    "VaravEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetPointVelocity",
    "VaravEngine.Rigidbody2D::INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_GetRelativePointVelocity",
    "VaravEngine.Collider2D::get_isTrigger",
    "VaravEngine.Collider2D::set_isTrigger",
    "VaravEngine.Collider2D::get_attachedRigidbody",
    "VaravEngine.Collider2D::get_shapeCount",
    "VaravEngine.Collider2D::INTERNAL_get_bounds",
    "VaravEngine.Collider2D::INTERNAL_CALL_OverlapPoint",
    "VaravEngine.Collider2D::get_sharedMaterial",
    "VaravEngine.Collider2D::set_sharedMaterial",
    "VaravEngine.CircleCollider2D::INTERNAL_get_center",
    "VaravEngine.CircleCollider2D::INTERNAL_set_center",
    "VaravEngine.CircleCollider2D::get_radius",
    "VaravEngine.CircleCollider2D::set_radius",
    "VaravEngine.BoxCollider2D::INTERNAL_get_center",
    "VaravEngine.BoxCollider2D::INTERNAL_set_center",
    "VaravEngine.BoxCollider2D::INTERNAL_get_size",
    "VaravEngine.BoxCollider2D::INTERNAL_set_size",
    "VaravEngine.EdgeCollider2D::Reset",
    "VaravEngine.EdgeCollider2D::get_edgeCount",
    "VaravEngine.EdgeCollider2D::get_pointCount",
    "VaravEngine.EdgeCollider2D::get_points",
    "VaravEngine.EdgeCollider2D::set_points",
    "VaravEngine.PolygonCollider2D::get_points",
    "VaravEngine.PolygonCollider2D::set_points",
    "VaravEngine.PolygonCollider2D::GetPath",
    "VaravEngine.PolygonCollider2D::SetPath",
    "VaravEngine.PolygonCollider2D::get_pathCount",
    "VaravEngine.PolygonCollider2D::set_pathCount",
    "VaravEngine.PolygonCollider2D::GetTotalPointCount",
    "VaravEngine.PolygonCollider2D::INTERNAL_CALL_CreatePrimitive",
    "VaravEngine.PhysicsMaterial2D::Internal_Create",
    "VaravEngine.PhysicsMaterial2D::get_bounciness",
    "VaravEngine.PhysicsMaterial2D::set_bounciness",
    "VaravEngine.PhysicsMaterial2D::get_friction",
    "VaravEngine.PhysicsMaterial2D::set_friction",
};

// The same for RegisterJoint2DBindings. Both lists together must also equal the internal calls
// declared by the classes named in the test, so a call for a class not named there needs the class
// added to that list too.
const char* const kJointCalls2D[] = {
    "VaravEngine.Joint2D::get_connectedBody",
    "VaravEngine.Joint2D::set_connectedBody",
    "VaravEngine.Joint2D::get_collideConnected",
    "VaravEngine.Joint2D::set_collideConnected",
    "VaravEngine.AnchoredJoint2D::INTERNAL_get_anchor",
    "VaravEngine.AnchoredJoint2D::INTERNAL_set_anchor",
    "VaravEngine.AnchoredJoint2D::INTERNAL_get_connectedAnchor",
    "VaravEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor",
    "VaravEngine.SpringJoint2D::get_distance",
    "VaravEngine.SpringJoint2D::set_distance",
    "VaravEngine.SpringJoint2D::get_dampingRatio",
    "VaravEngine.SpringJoint2D::set_dampingRatio",
    "VaravEngine.SpringJoint2D::get_frequency",
    "VaravEngine.SpringJoint2D::set_frequency",
    "VaravEngine.SpringJoint2D::SpringJoint2D_CUSTOM_INTERNAL_GetReactionForce",
    "VaravEngine.SpringJoint2D::INTERNAL_CALL_GetReactionTorque",
    "VaravEngine.DistanceJoint2D::get_distance",
    "VaravEngine.DistanceJoint2D::set_distance",
    "VaravEngine.DistanceJoint2D::get_maxDistanceOnly",
    "VaravEngine.DistanceJoint2D::set_maxDistanceOnly",
    "VaravEngine.DistanceJoint2D::DistanceJoint2D_CUSTOM_INTERNAL_GetReactionForce",
    "VaravEngine.DistanceJoint2D::INTERNAL_CALL_GetReactionTorque",
    "VaravEngine.HingeJoint2D::get_useMotor",
    "VaravEngine.HingeJoint2D::set_useMotor",
    "VaravEngine.HingeJoint2D::get_useLimits",
    "VaravEngine.HingeJoint2D::set_useLimits",
    "VaravEngine.HingeJoint2D::INTERNAL_get_motor",
    "VaravEngine.HingeJoint2D::INTERNAL_set_motor",
    "VaravEngine.HingeJoint2D::INTERNAL_get_limits",
    "VaravEngine.HingeJoint2D::INTERNAL_set_limits",
    "VaravEngine.HingeJoint2D::get_limitState",
    "VaravEngine.HingeJoint2D::get_referenceAngle",
    "VaravEngine.HingeJoint2D::get_jointAngle",
    "VaravEngine.HingeJoint2D::get_jointSpeed",
    "VaravEngine.HingeJoint2D::HingeJoint2D_CUSTOM_INTERNAL_GetReactionForce",
    "VaravEngine.HingeJoint2D::INTERNAL_CALL_GetReactionTorque",
    "VaravEngine.HingeJoint2D::INTERNAL_CALL_GetMotorTorque",
    "VaravEngine.SliderJoint2D::get_angle",
    "VaravEngine.SliderJoint2D::set_angle",
    "VaravEngine.SliderJoint2D::get_useMotor",
    "VaravEngine.SliderJoint2D::set_useMotor",
    "VaravEngine.SliderJoint2D::get_useLimits",
    "VaravEngine.SliderJoint2D::set_useLimits",
    "VaravEngine.SliderJoint2D::INTERNAL_get_motor",
    "VaravEngine.SliderJoint2D::INTERNAL_set_motor",
    "VaravEngine.SliderJoint2D::INTERNAL_get_limits",
    "VaravEngine.SliderJoint2D::INTERNAL_set_limits",
    "VaravEngine.SliderJoint2D::get_limitState",
    "VaravEngine.SliderJoint2D::get_referenceAngle",
    "VaravEngine.SliderJoint2D::get_jointTranslation",
    "VaravEngine.SliderJoint2D::get_jointSpeed",
    "VaravEngine.SliderJoint2D::INTERNAL_CALL_GetMotorForce",
    "VaravEngine.WheelJoint2D::INTERNAL_get_suspension",
    "VaravEngine.WheelJoint2D::INTERNAL_set_suspension",
    "VaravEngine.WheelJoint2D::get_useMotor",
    "VaravEngine.WheelJoint2D::set_useMotor",
    "VaravEngine.WheelJoint2D::INTERNAL_get_motor",
    "VaravEngine.WheelJoint2D::INTERNAL_set_motor",
    "VaravEngine.WheelJoint2D::get_jointTranslation",
    "VaravEngine.WheelJoint2D::get_jointSpeed",
    "VaravEngine.WheelJoint2D::INTERNAL_CALL_GetMotorTorque",
};

// Checks the lists from two directions: first against what the registration functions add, then
// against what the managed classes declare. The first finds a wrong order or a duplicate, the
// second a call that one side has and the other lacks.
TEST(Physics2DBindingsRegistration, EveryCallIsRegisteredOnceInOrderAndIsTheClassesExtern)
{
    EXPECT_EQ(std::vector<std::string>(std::begin(kBodyColliderMaterialCalls2D), std::end(kBodyColliderMaterialCalls2D)),
              RecordRegisteredNames(&RegisterPhysics2DObjectBindings));
    EXPECT_EQ(std::vector<std::string>(std::begin(kJointCalls2D), std::end(kJointCalls2D)),
              RecordRegisteredNames(&RegisterJoint2DBindings));

    // Built after the two recordings; it is needed for the engine image from which the declared
    // calls are read.
    ScriptingTestWorld world("VARAV_PHYSICS_MANAGED_DIR", "PhysicsScripts", false, &Physics2DScriptingRegisterClasses);
    // Sets drop order and repeats, which the vector comparisons above have already settled; from
    // here on only membership counts.
    std::set<std::string> expected(std::begin(kBodyColliderMaterialCalls2D), std::end(kBodyColliderMaterialCalls2D));
    expected.insert(std::begin(kJointCalls2D), std::end(kJointCalls2D));
    const std::vector<const char*> classes = {"Rigidbody2D",     "Collider2D",      "CircleCollider2D", "BoxCollider2D",
                                              "EdgeCollider2D",  "PolygonCollider2D", "PhysicsMaterial2D", "Joint2D",
                                              "AnchoredJoint2D", "SpringJoint2D",   "DistanceJoint2D",  "HingeJoint2D",
                                              "SliderJoint2D",   "WheelJoint2D"};
    EXPECT_EQ(expected, DeclaredInternalCalls(GetMonoManager().GetEngineImage(), classes));
}
}
