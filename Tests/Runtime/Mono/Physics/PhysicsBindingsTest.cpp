// The physics classes' internal calls driven from scripts over the real scene on Bullet: the
// scripts build their scenes, query them and answer what they saw.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include <mono/metadata/loader.h>

#include "Runtime/Camera/Scripting/RendererBindings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Particles/ParticleClassRegistration.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/Scripting/ParticleSystemBindings.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CharacterJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SpringJoint.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Runtime/Physics/Scripting/PhysicsBindingSupport.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"
#include "Runtime/Physics/Scripting/PhysicsScripting.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Runs during static initialisation, before a fixture can build its world, so the three sets of
// calls are on the list when scripts first need them. The bool gives the lambda something to
// initialise.
const bool gRegistered = [] {
    AddInternalCallRegistration(&RegisterPhysicsBindings);
    // The lightmap coordinate of a hit asks the collider's renderer for its tiling and offset.
    AddInternalCallRegistration(&RegisterRendererBindings);
    // Particle collision events name the colliders they met.
    AddInternalCallRegistration(&RegisterParticleBindings);
    return true;
}();

// Handed to ScriptingTestWorld as its callback. The native classes are registered first and the
// physics scripting is installed last, on top of them.
void RegisterClasses()
{
    RegisterPhysicsClasses();
    // Mesh colliders need meshes, which the default classes leave out.
    Mesh::RegisterClass();
    RegisterMeshRendererClasses();
    RegisterParticleClasses();
    InstallPhysicsScripting();
}

// Base of the 3D tests: a scripting world with physics, mesh and particle classes, and a
// PhysicsManager in its slot. Most tests have a script build a scene and compare its answer as one
// string; the others reach the native objects behind the wrappers or call the bound native
// functions directly.
class PhysicsBindings : public ::testing::Test
{
protected:
    PhysicsBindings() : m_World("VARAV_PHYSICS_MANAGED_DIR", "PhysicsScripts", true, &RegisterClasses)
    {
        // Made in the constructor's body, when m_World is already up and its callback has
        // registered the class this ID names.
        m_Manager = static_cast<PhysicsManager*>(
            Object::CreateByClassID(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // The slot is filled before the manager awakes, so that code running during the awake
        // already finds it there.
        SetManagerAtIndex(kPhysicsManager, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        // Drops whatever was logged while starting up, so the counts in the tests cover their own
        // messages alone.
        ScriptingLogCapture::Clear();
    }
    ~PhysicsBindings() override
    {
        // The slot is emptied before the manager is deleted. This body runs before m_World is
        // destroyed, so the manager goes while the world still stands.
        SetManagerAtIndex(kPhysicsManager, nullptr);
        DeleteObject(m_Manager);
    }

    // Runs a static script method and returns its string, or "null" for a null result. The
    // arguments follow Mono's convention: a value type is passed by address, as &x in
    // StandOnTheLedgeAt, and a managed object as the pointer itself, as the wrapper in the bounds
    // test. The log is not cleared here, so the messages of several calls in one test add up.
    std::string Call(const char* className, const char* method, void** args = nullptr, int argCount = 0)
    {
        MonoObject* result = CallStatic(m_World.Script(className), method, args, argCount);
        return result != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)) : std::string("null");
    }

    // Turns a script's wrapper into its native object. The class is checked before the cast, so a
    // wrapper of another kind, or one without an object, gives null, which the tests assert on
    // before they use the pointer.
    template <class T>
    T* Native(MonoObject* wrapper)
    {
        Object* object = GetEngineObjectOfManagedObject(wrapper, T::GetClassIDStatic());
        return object != nullptr && object->IsDerivedFrom(T::GetClassIDStatic()) ? static_cast<T*>(object) : nullptr;
    }

    // The native function the runtime bound to a method of an engine class.
    const void* BoundFunction(const char* className, const char* method, int parameterCount)
    {
        // The parameter count is the managed method's own, without the instance. A class or method
        // that is not found gives null.
        MonoClass* klass = mono_class_from_name(GetMonoManager().GetEngineImage(), "VaravEngine", className);
        MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, parameterCount) : nullptr;
        return found != nullptr ? mono_lookup_internal_call(found) : nullptr;
    }

    // A square of side 2 at y = 0 under a mesh collider, its first coordinates running from (0, 0) at
    // (-1, -1) to (1, 1) at (1, 1) in x and z; the second set, when asked for, is half the first.
    MeshCollider& Floor(bool secondSet)
    {
        Mesh* mesh = ProduceObject<Mesh>(kMemBaseObject, kCreateObjectDefault);
        // The mesh gets its ID here, before the PPtr<Mesh> that hands it to the collider is made.
        Object::AssignNewInstanceID(mesh);
        const Vector3f positions[] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
        // The coordinates run as u = (x + 1) / 2 and v = (z + 1) / 2, so a hit anywhere on the
        // square can be worked out by hand.
        const Vector2f uv[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const Vector2f halved[] = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
        // Both triangles are wound to face up. For 0, 2, 1 the edges from corner 0 are (2,0,2) and
        // (2,0,0), and their cross product is (0,4,0); 0, 3, 2 gives the same. Turning the order
        // round would make the floor face down.
        const uint32_t indices[] = {0, 2, 1, 0, 3, 2};
        mesh->SetVertices(positions, 4);
        mesh->SetUV(0, uv, 4);
        if (secondSet)
            mesh->SetUV(1, halved, 4);
        mesh->SetTriangles(indices, 6, 0, kPrimitiveTriangles, 0);
        Varav::GameObject& floor = NewGameObjectWithTransform("Floor");
        MeshCollider* collider =
            static_cast<MeshCollider*>(Object::CreateByClassID(MeshCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        collider->ResetToDefaults();
        floor.AddComponentAndAwake(collider);
        // The collider is attached first and given its mesh next; Activate comes last, so the
        // floor goes live with its shape complete.
        collider->SetSharedMesh(PPtr<Mesh>(mesh));
        floor.Activate();
        return *collider;
    }

    // The field's offset in the managed class, or -1.
    static int ManagedFieldOffset(MonoClass* klass, const char* field, bool valueType)
    {
        // The caller says whether the class is a struct. For a reference class the header stays in
        // the result, so even the first field has an offset above zero, which the check of the
        // controller hit's field order relies on.
        MonoClassField* found = klass != nullptr ? mono_class_get_field_from_name(klass, field) : nullptr;
        if (found == nullptr)
            return -1;
        // A value type's offsets count its boxed header.
        return int(mono_field_get_offset(found)) - (valueType ? int(sizeof(MonoObject)) : 0);
    }

    // Declared first, so it is constructed before the manager is made and destroyed after the
    // manager is gone.
    ScriptingTestWorld m_World;
    PhysicsManager* m_Manager = nullptr;
};

TEST_F(PhysicsBindings, TheSelectionRayHitsTheNearerTriggerOnItsLayerAndMissesOnAnother)
{
    EXPECT_EQ("True 14.5 (0,1,4.5) same True transform True far False | False True", Call("QueryCases", "SelectionRay"));
}

TEST_F(PhysicsBindings, AHitOnAChildColliderReportsTheBodysTransform)
{
    EXPECT_EQ("True Parent Child True", Call("QueryCases", "TransformPrefersTheBody"));
}
// A handle that carries only the instance id resolves to its object for the classes it derives
// from and to null for every other physics class; references take the id and nothing else.
TEST_F(PhysicsBindings, HandlesResolveOnlyAsTheClassesTheirObjectDerivesFrom)
{
    Varav::GameObject& item = NewGameObjectWithTransform("Item");
    BoxCollider* box = static_cast<BoxCollider*>(Object::CreateByClassID(BoxCollider::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    box->ResetToDefaults();
    item.AddComponentAndAwake(box);
    MonoObject* handle = ToMonoObject(NewManagedWrapperForClassID(BoxCollider::kClassID));
    SetManagedWrapperInstanceID(ToManagedWrapper(handle), box->GetInstanceID());
    for (int classID : kPhysicsScriptingClassIDs)
    {
        // A box collider is also a Collider, so these two IDs must answer the box itself; for the
        // rest of the list the answer must be null and not a wrongly typed pointer.
        const bool derives = classID == BoxCollider::kClassID || classID == Collider::kClassID;
        EXPECT_EQ(derives ? static_cast<Object*>(box) : nullptr, PhysicsObjectFromManaged(handle, classID)) << classID;
    }
    EXPECT_EQ(nullptr, PhysicsObjectFromManaged(nullptr, Collider::kClassID));
    // A wrapper that was never given an ID stands for no object: it resolves to null, and a
    // reference made from it carries ID 0.
    MonoObject* unbound = ToMonoObject(NewManagedWrapperForClassID(BoxCollider::kClassID));
    EXPECT_EQ(nullptr, PhysicsObjectFromManaged(unbound, Collider::kClassID));
    EXPECT_EQ(0, PhysicMaterialReferenceFromManaged(nullptr).GetInstanceID());
    EXPECT_EQ(0, RigidbodyReferenceFromManaged(unbound).GetInstanceID());
    // Making a reference copies the ID without looking at the class, so a box's handle passes
    // through as a Rigidbody reference. The class is checked on dereferencing, which answers null
    // in the next line.
    EXPECT_EQ(box->GetInstanceID(), RigidbodyReferenceFromManaged(handle).GetInstanceID());
    EXPECT_EQ(nullptr, DerefRigidbody(RigidbodyReferenceFromManaged(handle)));
}

// The hit records are copied whole into managed arrays: the managed struct must keep the native
// record's size and the collider's place on this platform.
TEST_F(PhysicsBindings, TheManagedHitHasTheNativeRecordsLayout)
{
    // A mismatch here would make the copied records read wrongly in scripts without raising
    // anything, so size and collider offset are both held to the native struct.
    const ManagedRaycastHitLayout& layout = GetManagedRaycastHitLayout();
    ASSERT_NE(nullptr, layout.klass);
    EXPECT_EQ(int(sizeof(RaycastHit)), layout.elementSize);
    EXPECT_EQ(int(offsetof(RaycastHit, collider)), layout.colliderOffset);

    // The wheel's records are copied as they stand, and the controller's hit is written field by field.
    MonoImage* engine = GetMonoManager().GetEngineImage();
    MonoClass* wheelHit = mono_class_from_name(engine, "VaravEngine", "WheelHit");
    MonoClass* curve = mono_class_from_name(engine, "VaravEngine", "WheelFrictionCurve");
    ASSERT_NE(nullptr, wheelHit);
    ASSERT_NE(nullptr, curve);
    // For the wheel records the total size is checked along with late fields: an earlier field
    // that grew would push those along or change the size.
    EXPECT_EQ(int(sizeof(WheelHit)), int(mono_class_value_size(wheelHit, nullptr)));
    EXPECT_EQ(int(offsetof(WheelHit, sidewaysSlip)), ManagedFieldOffset(wheelHit, "m_SidewaysSlip", true));
    EXPECT_EQ(int(offsetof(WheelHit, collider)), ManagedFieldOffset(wheelHit, "m_Collider", true));
    EXPECT_EQ(int(sizeof(WheelFrictionCurve)), int(mono_class_value_size(curve, nullptr)));
    EXPECT_EQ(int(offsetof(WheelFrictionCurve, stiffnessFactor)), ManagedFieldOffset(curve, "m_StiffnessFactor", true));
    MonoClass* controllerHit = mono_class_from_name(engine, "VaravEngine", "ControllerColliderHit");
    ASSERT_NE(nullptr, controllerHit);
    const char* order[] = {"m_Controller", "m_Collider", "m_Point", "m_Normal", "m_MoveDirection", "m_MoveLength", "m_Push"};
    // Starting from 0 also checks that the first field exists: ManagedFieldOffset answers -1 for a
    // missing one, which is not greater than 0.
    int previous = 0;
    // Only the order is compared, since this object is filled one field at a time and its absolute
    // offsets need not match a native struct.
    for (const char* field : order)
    {
        const int offset = ManagedFieldOffset(controllerHit, field, false);
        EXPECT_GT(offset, previous) << field;
        previous = offset;
    }
}

TEST_F(PhysicsBindings, DirectionsAreNormalisedAndTooShortOnesRefusedWithoutAQuery)
{
    EXPECT_EQ("True 4.5 (0,0,4.5) Box | False True 4.5 False False", Call("QueryCases", "Directions"));
}

TEST_F(PhysicsBindings, ArrayQueriesAnswerTypedArraysAndAnEmptyOneForAZeroDirection)
{
    // Arrays are named by their runtime type and length, so an empty result has to be a real
    // RaycastHit[] of length 0 and not null.
    EXPECT_EQ("RaycastHit[] 0 0 | RaycastHit[] 2 4.5 7.5 | Collider[] 1 True", Call("QueryCases", "Arrays"));
}

TEST_F(PhysicsBindings, SettingsAndLayerFiltersReadBackThePenaltyForceStaysZero)
{
    EXPECT_EQ("0 True False False (0,-2,0) 12 3", Call("QueryCases", "Settings"));
}

TEST_F(PhysicsBindings, TextureCoordinatesOfAHitWithoutColliderAndOnAMesh)
{
    // Asked before the floor exists: a hit without a collider has no mesh to read from, and its
    // coordinate is 0,0.
    EXPECT_EQ("(0.3,0.6,0.1) 0,0", Call("QueryCases", "NoColliderTexCoord"));

    Floor(false);
    // The hit lies at x = 0.5, z = -0.5, so u = (0.5 + 1) / 2 = 0.75 and v = (-0.5 + 1) / 2 =
    // 0.25.
    EXPECT_EQ("True MeshCollider 0.75,0.25", Call("QueryCases", "MeshTexCoord"));
}

TEST_F(PhysicsBindings, TheLightmapCoordinateIsTheSecondSetPlacedByTheRenderersTilingAndOffset)
{
    // The second group fits a tiling of 0.5 with an offset of (0.25, 0): 0.375 x 0.5 + 0.25 =
    // 0.4375, printed as 0.438, and 0.125 x 0.5 = 0.0625, printed as 0.063.
    Floor(true);
    // The hit at (0.5, -0.5) reads (0.75, 0.25) in the first set and half that in the second; a record
    // without a collider has no renderer to ask.
    EXPECT_EQ("0.375,0.125 0.375,0.125 | 0.375,0.125 0.438,0.063 | System.NullReferenceException", Call("HitCases", "Lightmap"));
}

TEST_F(PhysicsBindings, WithoutASecondSetTheLightmapStartsFromTheFirst)
{
    Floor(false);
    // The same tiling and offset applied to the first set: 0.75 x 0.5 + 0.25 = 0.625 and 0.25 x
    // 0.5 = 0.125.
    EXPECT_EQ("0.75,0.25 0.75,0.25 | 0.75,0.25 0.625,0.125 | System.NullReferenceException", Call("HitCases", "Lightmap"));
}

TEST_F(PhysicsBindings, AMissLeavesTheCallersRecordAndALineNeverReachesBeyondItsEnd)
{
    // The (9,9,9) and the 3 are the caller's own values; they come back untouched because a miss
    // writes nothing into the record.
    EXPECT_EQ("False True (9,9,9) 3 | False False True 4.5 Box 0", Call("HitCases", "MissesAndLines"));
}

TEST_F(PhysicsBindings, BoxExtentsAreHalfTheSizeAndAMeshColliderHasTwoNamesForItsMesh)
{
    EXPECT_EQ("(1,2,3) (2,2,2) (1,1,1)", Call("HitCases", "Extents"));
    Floor(false);
    EXPECT_EQ("True True True True True", Call("HitCases", "MeshNames"));
}

TEST_F(PhysicsBindings, AWheelOnAnInactiveObjectHoldsNoTorqueAndFindsNoGround)
{
    EXPECT_EQ("5 | 0 0 0 0 False 4", Call("HitCases", "InactiveWheel"));
}

TEST_F(PhysicsBindings, AControllerHitsFlagIsTheScriptsAndLeavesTheMoveAsItWas)
{
    EXPECT_EQ("False True 1 Ground True True True Flagged | True True (0,0,0)", Call("HitCases", "ControllerFlag"));
}

TEST_F(PhysicsBindings, AControllerHitHandlerWithTheWrongParameterIsNotCalled)
{
    // The move itself is not disturbed and still answers Below; the empty brackets show that the
    // handler did not run.
    EXPECT_EQ("Below []", Call("HitCases", "WrongParameter"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged(
                     "OnControllerColliderHit couldn't be called because the expected parameter Collision doesn't match ControllerColliderHit."));
}

TEST_F(PhysicsBindings, AControllerHitWithoutAColliderRaisesFromWhatGoesThroughIt)
{
    EXPECT_EQ("System.NullReferenceException System.NullReferenceException System.NullReferenceException True False",
              Call("HitCases", "NoCollider"));
}

TEST_F(PhysicsBindings, ANewMaterialHasTheDefaultsAndItsSecondNamesReadTheFirst)
{
    EXPECT_EQ("[] 0.4 0.4 0 Average Average | 0 | 0.25 0.75 (0,0.05,0) True (1,0,0) | [ (Instance)]", Call("BodyAndControllerCases", "NewMaterial"));
    // The material's name is empty, so the message has two spaces where the name would stand; the
    // expected text has to keep both.
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Physics material  cannot have staticFriction = -1.000000"));
}

// Rotation freezing is the three rotation bits: setting it leaves the position bits alone, and it
// reads true only while all three are set.
TEST_F(PhysicsBindings, FreezingRotationIsTheThreeRotationBits)
{
    // The rotation bits are 16, 32 and 64, together 112. 114 is 112 plus the position bit 2, so
    // the flag is true. 82 is 114 without the 32, and with one rotation bit gone it reads false.
    // 14 is 2 + 4 + 8, the position bits alone.
    EXPECT_EQ("0 False | 114 True | 82 False | 14 False", Call("BodyAndControllerCases", "Constraints"));
}

// A kinematic body takes no push and reaches the place it was moved to with the next fixed step,
// while a position written is there at once.
TEST_F(PhysicsBindings, AKinematicBodyTakesNoPushAndReachesItsMoveWithTheNextStep)
{
    m_World.Frame();
    // Push and move are only asked for in this call, and both positions still read (-10,0,0) at
    // its end. The frame that follows carries the move out, which is why the outcome is read by a
    // second call.
    EXPECT_EQ("(-10,0,0) (-10,0,0)", Call("BodyAndControllerCases", "PushAndMove"));
    m_World.Frame();
    EXPECT_EQ("(0,0,0) (0,0,10) (-10,2,0) | (-10,5,0)", Call("BodyAndControllerCases", "AfterPushAndMove"));
}

TEST_F(PhysicsBindings, AnExplosionInsideTheBoundsPushesUpAndOneAtItsRadiusPushesNothing)
{
    m_World.Frame();
    // The explosion, too, shows its effect in the frame that follows, so a second call reads the
    // result.
    EXPECT_EQ("exploded", Call("BodyAndControllerCases", "Explode"));
    m_World.Frame();
    EXPECT_EQ("True 0 0 (0,0,0)", Call("BodyAndControllerCases", "AfterExplosion"));
}

// For controller tests that play out over several frames: a script puts the controller on a ledge,
// a named step sets it going, and frames are run before its state is read.
class ControllerFrames : public PhysicsBindings
{
protected:
    void StandOnTheLedgeAt(float x)
    {
        // The script's method takes a float, a value type, so its address is passed.
        void* args[] = {&x};
        ASSERT_EQ("standing", Call("BodyAndControllerCases", "StandOnALedge", args, 1));
    }
    void Run(const char* step, int frames)
    {
        // The step is called once, ahead of the frames, and its answer is dropped; the tests read
        // the state with a separate call.
        Call("BodyAndControllerCases", step);
        for (int i = 0; i < frames; ++i)
            m_World.Frame();
    }
};

TEST_F(ControllerFrames, AMoveByNothingStaysAndHasNoVelocity)
{
    StandOnTheLedgeAt(0);
    // Ten frames of movement come first, so the zero velocity afterwards is a change the still
    // move brought about and not the state the controller began in.
    Run("JumpAtIt", 10);
    Run("StandStill", 3);
    const std::string text = Call("BodyAndControllerCases", "Controller");
    // It touches nothing either, so it is no longer grounded.
    EXPECT_EQ("(0.7,1.081,0) False None | True (0,0,0)", text);
}

TEST_F(ControllerFrames, ASimpleMoveNeverRisesWhateverUpwardSpeedItIsGiven)
{
    StandOnTheLedgeAt(-1.5f);
    // The same ten frames as in the test above, and the same 0.7 of travel: there from 0 to 0.7,
    // here from -1.5 to -0.8. The height of 1.081 is also the same in both.
    Run("JumpAtIt", 10);
    const std::string text = Call("BodyAndControllerCases", "Controller");
    // It settles on the ledge in the first frames and walks right from then on, never upward.
    EXPECT_EQ("(-0.8,1.081,0) True Below | ", text);
}

// Off the ledge it keeps the speed it walked with, whatever it asks for; on the floor the fall is
// over: when the floor goes, it falls from rest again, one frame of gravity in its first frame.
TEST_F(ControllerFrames, OffALedgeTheWalkingSpeedIsKeptAndALandingEndsTheFall)
{
    StandOnTheLedgeAt(1);
    // Long enough to walk off the ledge, fall and land, so the first reading finds the controller
    // standing on the floor with its walking speed of 3 and no vertical speed.
    Run("WalkOff", 150);
    EXPECT_EQ("3 True Below | 0 0", Call("BodyAndControllerCases", "Fall"));
    Call("BodyAndControllerCases", "DropTheFloor");
    m_World.Frame();
    // One frame of gravity from rest is 9.81 x 0.02, about 0.196. Had the earlier fall not been
    // ended by the landing, its speed would be added on top.
    EXPECT_EQ("3 True Below | 0 -0.196", Call("BodyAndControllerCases", "Fall"));
}

TEST_F(PhysicsBindings, ASwitchedOffControllerMovesNothingAndSendsNothingAndIsNeverATrigger)
{
    m_World.Frame();
    EXPECT_EQ("None (0,1.2,0) [] False", Call("BodyAndControllerCases", "Disabled"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("A Character Controller cannot be a trigger."));
}

TEST_F(PhysicsBindings, AHandlerThatSwitchesTheControllerOffEndsTheMoveAndKeepsTheLastOnesState)
{
    m_World.Frame();
    const std::string text = Call("BodyAndControllerCases", "DisabledByItsHandler");
    // Only the fixed pieces of the answer are matched, namely how it begins, the flags in its
    // middle and the single hit on the ground. The remainder is left open, and the whole text is
    // printed on a failure.
    EXPECT_EQ(0u, text.find("Below ")) << text;
    EXPECT_NE(std::string::npos, text.find(" Below True ")) << text;
    EXPECT_NE(std::string::npos, text.find(" True [hit Ground]")) << text;
}

TEST_F(PhysicsBindings, MaterialsMadeFromScriptHaveAKitMaterialAndTheirName)
{
    // The script returns the wrapper, and Native turns it into the engine's own object, so the
    // name, the kit material and the instance ID are checked on the native side.
    PhysicMaterial* material = Native<PhysicMaterial>(CallStatic(m_World.Script("MaterialCases"), "Create"));
    ASSERT_NE(nullptr, material);
    EXPECT_STREQ("Rubber", material->GetName());
    EXPECT_NE(nullptr, material->GetKitMaterial());
    EXPECT_NE(0, material->GetInstanceID());
}

TEST_F(PhysicsBindings, MaterialSettingsReadBackAndBouncinessAboveOneIsRefused)
{
    EXPECT_EQ("1 Maximum 0.25 0.5 (0,0,2) bounciness 1", Call("MaterialCases", "Settings"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Physics material Ice cannot have bounciness = 1.500000"));
}

TEST_F(PhysicsBindings, EachColliderGetsOneInstanceOfItsMaterialOrOfTheDefault)
{
    EXPECT_EQ("Wood (Instance) True True True | Default (Instance)", Call("MaterialCases", "InstancePerCollider"));
}

TEST_F(PhysicsBindings, SweepsRefuseAZeroDirection)
{
    EXPECT_EQ("True 4 Wall | False True 0", Call("BodyCases", "ZeroSweep"));
}

TEST_F(PhysicsBindings, MassAfterDensityIsTheKitsWhileTheStoredMassStays)
{
    Rigidbody* body = Native<Rigidbody>(CallStatic(m_World.Script("BodyCases"), "Dense"));
    ASSERT_NE(nullptr, body);
    // A box of 2 x 1 x 1 at density 10.
    EXPECT_FLOAT_EQ(20.0f, body->GetMass());
    // The density changes the mass of the live body, while the component keeps the 3 it was given.
    // The two getters must therefore answer differently here.
    EXPECT_FLOAT_EQ(3.0f, body->GetStoredMass());
}

TEST_F(PhysicsBindings, BodySettingsReadBackAndAFlatInertiaTensorIsRefused)
{
    // 126 is 2 + 4 + 8 + 16 + 32 + 64, the three position and the three rotation constraints
    // together.
    EXPECT_EQ("(2,3,4) True 126 Extrapolate 0.5 7", Call("BodyCases", "Settings"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Inertia tensor must be larger then zero in all coordinates."));
}

TEST_F(PhysicsBindings, OnlyTheLowByteOfABooleanArgumentCounts)
{
    MonoObject* wrapper = CallStatic(m_World.Script("BodyCases"), "Plain");
    // The bound native setter is called with a whole 32-bit word, so the test can fill the bytes
    // above the boolean, which a script cannot do.
    auto setKinematic = reinterpret_cast<void (*)(MonoObject*, uint32_t)>(const_cast<void*>(BoundFunction("Rigidbody", "set_isKinematic", 1)));
    ASSERT_NE(nullptr, setKinematic);
    void* args[] = {wrapper};
    // Words and what their low byte makes of them: 0x10000 and 0x100 are not zero but end in 00
    // and count as false, as does 0xFFFFFF00, where all the other bytes are set. 0x10001 ends in
    // 01 and is true.
    const struct
    {
        uint32_t word;
        const char* expected;
    } cases[] = {{1, "True"}, {0x10000, "False"}, {0x10001, "True"}, {0x100, "False"}, {0xFFFFFF00u, "False"}};
    for (const auto& c : cases)
    {
        setKinematic(wrapper, c.word);
        MonoObject* result = CallStatic(m_World.Script("BodyCases"), "IsKinematic", args, 1);
        // The script returns a boxed bool; unboxing gives the address of the value inside the box,
        // to be read as a MonoBoolean.
        EXPECT_EQ(std::string(c.expected), *static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0 ? "True" : "False")
            << std::hex << c.word;
    }
}

TEST_F(PhysicsBindings, ACollidersOwnRaycastHandsBackTheVeryColliderItWasCalledOn)
{
    EXPECT_EQ("True 4.5 True | False True", Call("ColliderCases", "OwnRaycast"));
}

TEST_F(PhysicsBindings, BoundsAreTheNativeOnesAndTheClosestPointDropsItsDistance)
{
    MonoObject* wrapper = CallStatic(m_World.Script("ColliderCases"), "Placed");
    BoxCollider* box = Native<BoxCollider>(wrapper);
    ASSERT_NE(nullptr, box);
    const AABB bounds = box->GetBounds();
    char expected[160];
    // The expected text is first built from the native bounds, which shows that both sides agree,
    // and afterwards the same call is compared with fixed numbers, which shows that the values are
    // the right ones.
    std::snprintf(expected, sizeof expected, "(%g,%g,%g) (%g,%g,%g) closest (4,3,0) inside (2,3,0)", bounds.m_Center.x,
                  bounds.m_Center.y, bounds.m_Center.z, bounds.m_Extent.x, bounds.m_Extent.y, bounds.m_Extent.z);
    void* args[] = {wrapper};
    EXPECT_EQ(std::string(expected), Call("ColliderCases", "Bounds", args, 1));
    // The box reaches from x = 2 - 2 = 0 to x = 2 + 2 = 4, so the closest point (4,3,0) lies on
    // its right face. A point inside is its own closest point and comes back as it is.
    EXPECT_EQ("(2,3,0) (2,1,1) closest (4,3,0) inside (2,3,0)", Call("ColliderCases", "Bounds", args, 1));
}

TEST_F(PhysicsBindings, ColliderSettingsReadBackFromTheirFields)
{
    EXPECT_EQ("2 (0,1,0) 0.25 3 2 (1,0,0) True True True 0.75 (0,-1,0) True False", Call("ColliderCases", "Settings"));
}

TEST_F(PhysicsBindings, AConstantForceStoresWhatItIsGiven)
{
    // The value -1E+030 comes back as it was written, so this setting is neither clamped nor
    // refused.
    EXPECT_EQ("True True -1E+030 (1,2,3) (0,-4,0) (5,0,0)", Call("ColliderCases", "ForceStoresAsItComes"));
}

TEST_F(PhysicsBindings, EveryMemberOnADestroyedObjectRaisesAnEmptyNullReference)
{
    const std::string raised = "System.NullReferenceException:";
    std::string expected;
    // The count is the number of members the script tries on destroyed objects; trying one more
    // there means raising it here. Nothing follows the colon because the exception's message is
    // empty.
    for (int i = 0; i < 11; ++i)
        expected += (i == 0 ? "" : " | ") + raised;
    EXPECT_EQ(expected, Call("ColliderCases", "Destroyed"));
}
TEST_F(PhysicsBindings, JointWheelAndControllerMembersOnDestroyedComponentsRaiseAnEmptyNullReference)
{
    const std::string raised = "System.NullReferenceException:";
    std::string expected;
    // As above, with the 18 members that VehicleCases tries.
    for (int i = 0; i < 18; ++i)
        expected += (i == 0 ? "" : " | ") + raised;
    EXPECT_EQ(expected, Call("VehicleCases", "Destroyed"));
}

TEST_F(PhysicsBindings, AJointsConnectedBodyIsTheScriptsBodyAndNullJoinsTheWorld)
{
    EXPECT_EQ("True Frame | True", Call("VehicleCases", "ConnectedBody"));
}

TEST_F(PhysicsBindings, HingeLimitsCrossWithAllSixValuesAndTheMotorWithItsFreeSpin)
{
    EXPECT_EQ("-30 0.25 45 0.75 | 90 3 True", Call("VehicleCases", "Limits"));
}

TEST_F(PhysicsBindings, AControllersMoveAnswersTheFlagsItKeepsAndSendsItsHitsToScripts)
{
    // The capsule lands on the ground below: grounded, one hit with the ground's face under it.
    EXPECT_EQ("Below Below True 0.5 2 | CharacterController:Walker BoxCollider:Ground (0,0,0) (0,1,0) (0,-1,0) 1",
              Call("VehicleCases", "ControllerMove"));
}

TEST_F(PhysicsBindings, AWheelInTheAirLeavesTheHitAloneAndOnTheGroundFillsItWithTheGroundsCollider)
{
    // The 7 is what the script had put into the record before asking; a wheel that touches nothing
    // leaves it there.
    EXPECT_EQ("False 7 True 20000 1 500", Call("VehicleCases", "WheelInTheAir"));
    EXPECT_EQ("placed", Call("VehicleCases", "WheelOnTheGround"));
    for (int i = 0; i < 5; ++i)
    {
        // The scene is stepped directly and not through a frame of the world. A step begun by
        // simulate is finished by fetchResults, so the two calls stay paired before the next step
        // begins.
        GetPhysicsScene()->simulate(0.02f);
        GetPhysicsScene()->fetchResults(1, true);
    }
    EXPECT_EQ("True Ground (0,0,0) (0,1,0) True True", Call("VehicleCases", "GroundHit"));
}

TEST_F(PhysicsBindings, AParticleCollisionEventAnswersTheColliderItMet)
{
    ParticleSystem* system = Native<ParticleSystem>(CallStatic(m_World.Script("ParticleCollisionCases"), "MakeWorld", nullptr, 0));
    // GetWall answers the wall of the world made in the line before, so the order of these two
    // calls matters.
    BoxCollider* wall = Native<BoxCollider>(CallStatic(m_World.Script("ParticleCollisionCases"), "GetWall", nullptr, 0));
    ASSERT_NE(nullptr, system);
    ASSERT_NE(nullptr, wall);
    CollisionEventStore& events = system->GetStore().collisionEvents;
    // The event is put into the store by hand, so the test does not depend on simulated particles
    // meeting the wall. The wall collider's ID goes into both ID places.
    events.Add(ParticleCollisionEvent{Vector3f(0, 0, 4.5f), Vector3f(0, 0, -1), Vector3f(0, 0, 2), wall->GetInstanceID(), wall->GetInstanceID()});
    events.SortByHit();
    // The script reads the event after this swap, so adding and sorting have to be finished before
    // it.
    events.Swap();
    // A game object's id names no collider, whatever the events hold.
    EXPECT_EQ("1 True BoxCollider True True True", Call("ParticleCollisionCases", "ReadCollider"));
}
} // namespace

namespace
{
// The joints' value records are copied byte for byte: each managed record keeps the native size
// and the place of the field the engine reads last.
TEST_F(PhysicsBindings, TheJointRecordsHaveTheNativeLayout)
{
    MonoImage* engine = GetMonoManager().GetEngineImage();
    // Name, native size, then the last field and its native offset. The numbers come from the
    // native structs themselves, so a change on the native side alone fails here until the managed
    // record follows.
    const struct
    {
        const char* name;
        size_t size;
        const char* field;
        size_t offset;
    } records[] = {
        {"JointMotor", sizeof(JointMotor), "m_FreeSpin", offsetof(JointMotor, freeSpin)},
        {"JointSpring", sizeof(JointSpring), "targetPosition", offsetof(JointSpring, targetPosition)},
        {"JointLimits", sizeof(JointLimits), "m_MaxHardness", offsetof(JointLimits, maxHardness)},
        {"SoftJointLimit", sizeof(SoftJointLimit), "m_Bounciness", offsetof(SoftJointLimit, bounciness)},
        {"JointDrive", sizeof(JointDrive), "m_MaximumForce", offsetof(JointDrive, maximumForce)},
    };
    for (const auto& record : records)
    {
        MonoClass* klass = mono_class_from_name(engine, "VaravEngine", record.name);
        ASSERT_NE(nullptr, klass) << record.name;
        EXPECT_EQ(int(record.size), int(mono_class_value_size(klass, nullptr))) << record.name;
        EXPECT_EQ(int(record.offset), ManagedFieldOffset(klass, record.field, true)) << record.name;
    }
}

// The motor's 12 bytes are two floats of 4, one byte for the flag and three of padding after it.
// The padding is looked at as well, so stray bytes written behind the flag would be seen.
TEST_F(PhysicsBindings, JointRecordsKeepTheirBytesAndTheirSecondNames)
{
    // Sizes | the motor's floats, its flag byte and the three after it, the flag cleared | a bounce
    // written by either name read by the other | the drive's mode as a number.
    EXPECT_EQ("12 12 24 16 16 | 90 2 1 0 0 0 0 False | 0.25 0.75 0.75 | 3 5", Call("JointCases", "Records"));
    // Hardness values no property shows come back from the hinge as they went in.
    EXPECT_EQ("-10 0.25 0.5 40 0.75 0.125", Call("JointCases", "HardnessKept"));
}

TEST_F(PhysicsBindings, ANewJointIsUnbreakableAndTheHingeShortcutIsTyped)
{
    EXPECT_EQ("True True True False (1,0,0) (0,0,0) (0,0,0) | True True True FixedJoint True",
              Call("JointCases", "NewJointAndShortcut"));
}

// Limits written min 30, max -30 read back so; the live joint gets them ordered, so a motor
// driving the door hard stops it at 30 degrees, where without the limits it turns on past.
TEST_F(PhysicsBindings, HingeLimitsReadBackAsWrittenAndHoldTheSimulatedAngle)
{
    // The door runs once with its limits and once without. The second run is the control: it shows
    // that the motor would carry the door well past 30 degrees in the same 30 frames, so that the
    // stop in the first run is the limit's doing.
    for (mono_bool useLimits : {mono_bool(1), mono_bool(0)})
    {
        void* args[] = {&useLimits};
        EXPECT_EQ("30 -30", Call("JointCases", "LimitedHinge", args, 1));
        for (int i = 0; i < 30; ++i)
            m_World.Frame();
        const float angle = std::stof(Call("JointCases", "HingeAngle"));
        if (useLimits)
        {
            // The band from 25 to 31 leaves the solver some give around the limit of 30.
            EXPECT_LE(angle, 31.0f);
            EXPECT_GE(angle, 25.0f) << "the motor drives the door to its limit";
        }
        else
        {
            EXPECT_GT(angle, 35.0f) << "the same door without limits";
        }
    }
}

TEST_F(PhysicsBindings, AHingeLimitOutOfBoundsIsLoggedOnceAndReadBackAsWritten)
{
    EXPECT_EQ("-400", Call("JointCases", "OutOfBoundsLimit"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged(
                     "Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees."));
}

TEST_F(PhysicsBindings, AHingeOnAnInactiveObjectHasNoVelocityOrAngleButKeepsItsSettings)
{
    EXPECT_EQ("0 0 90", Call("JointCases", "InactiveHinge"));
}

TEST_F(PhysicsBindings, AJointWithoutAConnectedBodyHoldsItsBodyToTheWorld)
{
    // The joint is set up here, and the heights are read only after 30 frames, time in which an
    // unheld body would fall.
    EXPECT_EQ("True", Call("JointCases", "HeldToTheWorld"));
    for (int i = 0; i < 30; ++i)
        m_World.Frame();
    EXPECT_EQ("True True", Call("JointCases", "HeightsAfterFalling"));
}

// Read back as written, handed to the kit in order.
TEST_F(PhysicsBindings, ASpringJointsDistancesGoToTheKitSmallerFirst)
{
    const std::string answer = Call("JointCases", "SpringDistances");
    // Searching backwards from position 0 tests whether the answer starts with this text. The
    // prefix is four characters long, so the instance ID that is parsed next begins at index 4;
    // asserting here keeps an unexpected answer out of the parsing.
    ASSERT_EQ(0u, answer.rfind("3 1 ", 0)) << answer;
    SpringJoint* spring = dynamic_cast<SpringJoint*>(Object::FindLoadedObject(std::stoi(answer.substr(4))));
    ASSERT_NE(nullptr, spring);
    ASSERT_NE(nullptr, spring->GetKitJoint());
    // The kit joint's own description is read back. It holds 1 and 3, while the script, which
    // wrote 3 and then 1, still reads its values in that order.
    PhysicsKit::DistanceJointDesc desc;
    SaveKitJointDesc(*spring->GetKitJoint(), desc);
    EXPECT_EQ(1.0f, desc.minDistance);
    EXPECT_EQ(3.0f, desc.maxDistance);
}

TEST_F(PhysicsBindings, ATargetRotationGivenWhileInactiveIsLostAndTheEnumerationsCrossAsNumbers)
{
    // As a quaternion this is a quarter turn about y: sin 45 and cos 45 degrees are both 0.707.
    EXPECT_EQ("(0,0.707,0,0.707)", Call("JointCases", "CharacterTargetRotation"));
    EXPECT_EQ("Free Free Limited Slerp LinearMinimumDistance Velocity 4", Call("JointCases", "ConfigurableEnums"));
}

TEST_F(PhysicsBindings, ClothSettingsClampWithTheirMessagesAndThePlainOnesReadBackAsWritten)
{
    EXPECT_EQ("1 0 0 1 | 0.25 2 3 0.5 4 0.75 (1,2,3) (0,4,0) False True False", Call("ClothCases", "Settings"));
    // One, two and one make four messages, matching the four clamped values that open the answer.
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("value must be greater than or equal to 0"));
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged("value must be smaller than or equal to 1"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("value must be greater than 0"));
}

TEST_F(PhysicsBindings, AClothWithoutAMeshSimulatesNothingAndIgnoresANullCollider)
{
    EXPECT_EQ("0 0 True ok False", Call("ClothCases", "WithoutSimulation"));
}

TEST_F(PhysicsBindings, TheSimulatedArraysHoldTheWeldedVerticesTwiceOverOnceTheClothMayTear)
{
    // The same square as the one Floor builds, with normals and without texture coordinates. It
    // has four corners, which is the number the arrays are measured against.
    Mesh* square = ProduceObject<Mesh>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(square);
    const Vector3f positions[] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    const std::vector<Vector3f> up(4, Vector3f(0, 1, 0));
    const uint32_t indices[] = {0, 2, 1, 0, 3, 2};
    square->SetVertices(positions, 4);
    square->SetNormals(up.data(), 4);
    square->SetTriangles(indices, 6, 0, kPrimitiveTriangles, 0);
    // The wrapper is a managed object, so it goes in as the pointer itself and not by address.
    void* args[] = {ManagedWrapperOf(square)};
    // Four corners give four entries; once the cloth may tear, each array holds 4 x 2 = 8.
    EXPECT_EQ("4 4 True (1,0,1) | 8 8 False", Call("ClothCases", "Simulated", args, 1));
}

TEST_F(PhysicsBindings, EveryClothMemberOnADestroyedComponentRaisesWithAnEmptyMessage)
{
    std::string expected;
    // The conversion to std::string is needed because two string literals cannot be joined with a
    // plus. Eight is the number of members the script tries.
    for (int i = 0; i < 8; ++i)
        expected += std::string(i == 0 ? "" : " | ") + "System.NullReferenceException:";
    EXPECT_EQ(expected, Call("ClothCases", "Destroyed"));
}
TEST_F(PhysicsBindings, ASkinnedClothsCoefficientsCrossAsBlocksAndOnlyAtTheRightLength)
{
    // Four vertices here mean that four coefficients are the right length; an array of another
    // length is refused and logged, once in this test.
    Mesh* square = ProduceObject<Mesh>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(square);
    const Vector3f positions[] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    const std::vector<Vector3f> up(4, Vector3f(0, 1, 0));
    const uint32_t indices[] = {0, 2, 1, 0, 3, 2};
    square->SetVertices(positions, 4);
    square->SetNormals(up.data(), 4);
    square->SetTriangles(indices, 6, 0, kPrimitiveTriangles, 0);
    Varav::GameObject& item = NewGameObjectWithTransform("Skinned");
    SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(
        Object::CreateByClassID(SkinnedMeshRenderer::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    renderer->ResetToDefaults();
    item.AddComponentAndAwake(renderer);
    // The mesh is set after the renderer has been attached with its defaults and before the object
    // goes live, so the renderer already has its vertices when the script adds to the object.
    renderer->SetSharedMesh(square);
    item.Activate();
    void* args[] = {ManagedWrapperOf(&item)};
    EXPECT_EQ("4 0.05/0/0.5/0 0.25/0/0.5/1 4 0.25/0/0.5/1 | 0.5 1 -3 7 | False True | 0 0",
              Call("ClothCases", "Skinned", args, 1));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Number of coefficients must match number of vertices!"));
}

TEST_F(PhysicsBindings, TheSkinnedClothsMembersOnADestroyedComponentRaise)
{
    std::string expected;
    // Five members are tried on the destroyed component, and each adds one entry with an empty
    // message.
    for (int i = 0; i < 5; ++i)
        expected += std::string(i == 0 ? "" : " | ") + "System.NullReferenceException:";
    EXPECT_EQ(expected, Call("ClothCases", "SkinnedDestroyed"));
}
} // namespace
