// The 2D physics module seen from scripts: a real contact on Box2D reaches each side's script as a
// managed Collision2D read from that side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <mono/metadata/loader.h>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/Physics2DClassRegistration.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Scripting/Physics2DBindings.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
const bool gPhysics2DCallsAdded = [] {
    AddInternalCallRegistration(&RegisterPhysics2DBindings);
    return true;
}();

void Physics2DScriptingRegisterClasses()
{
    RegisterDefaultAndScriptingClasses();
    RegisterPhysics2DClasses();
    InstallPhysics2DScripting();
}

class Physics2DScriptingTest : public ::testing::Test
{
protected:
    Physics2DScriptingTest()
        : m_World("VARAV_PHYSICS_MANAGED_DIR", "PhysicsScripts", true, &Physics2DScriptingRegisterClasses)
    {
        m_Settings = static_cast<Physics2DSettings*>(
            Object::CreateByClassID(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->Reset();
        SetManagerAtIndex(kPhysics2DSettings, m_Settings);
        m_Settings->AwakeAfterLoad(0);
    }
    ~Physics2DScriptingTest() override
    {
        SetManagerAtIndex(kPhysics2DSettings, nullptr);
        DeleteObject(m_Settings);
    }

    template <class T>
    T& Add(Varav::GameObject& gameObject)
    {
        T* component = static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        component->ResetToDefaults();
        gameObject.AddComponentAndAwake(component);
        return *component;
    }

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
        Varav::GameObject& floor = NewLogged("Floor", 0);
        Add<BoxCollider2D>(floor).SetSize(Vector2f(10, 1));
        Varav::GameObject& crate = NewLogged("Crate", 0.99f);
        Rigidbody2D& body = Add<Rigidbody2D>(crate);
        Add<BoxCollider2D>(crate);
        body.SetVelocity(Vector2f(0, -3));
    }

    // The trace's entries in name order: the sides are reached in the order Box2D paired them.
    std::string SortedTrace()
    {
        std::string trace = m_World.TakeTrace();
        std::vector<std::string> entries;
        for (size_t start = 0;;)
        {
            const size_t end = trace.find(" | ", start);
            entries.push_back(trace.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            start = end + 3;
        }
        std::sort(entries.begin(), entries.end());
        std::string sorted;
        for (const std::string& entry : entries)
            sorted += (sorted.empty() ? "" : " | ") + entry;
        return sorted;
    }

    ScriptingTestWorld m_World;
    Physics2DSettings* m_Settings = nullptr;
};

// Each side sees the other side's body and collider, the normal pointing at itself and its own
// velocity relative to the other, whichever side Box2D made A.
TEST_F(Physics2DScriptingTest, EachSideReadsTheContactTurnedToItself)
{
    CrateOnFloor();
    GetPhysics2DManager()->StepFixed(0.02f);
    EXPECT_EQ("Crate: body null, collider Floor, object Floor, velocity (0,-3), 2 contacts, "
              "Crate>Floor normal (0,1) on the floor, Crate>Floor normal (0,1) on the floor | "
              "Floor: body Crate, collider Crate, object Crate, velocity (0,3), 2 contacts, "
              "Floor>Crate normal (0,-1) on the floor, Floor>Crate normal (0,-1) on the floor",
              SortedTrace());
}

TEST_F(Physics2DScriptingTest, WithoutThe2DModuleTheScriptGetsNull)
{
    CrateOnFloor();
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
            object.GetTransformPtr()->SetPosition(Vector3f(float(2 * i), 0, i == 2 ? 1.0f : 0.0f));
            Add<BoxCollider2D>(object).SetIsTrigger(i == 4);
            object.Activate();
        }
        Varav::GameObject& behind = NewGameObjectWithTransform("Behind");
        behind.GetTransformPtr()->SetPosition(Vector3f(4, 0, 3));
        Add<BoxCollider2D>(behind);
        behind.Activate();
    }

    std::string Call(const char* method)
    {
        MonoObject* result = CallStatic(m_World.Script("Query2DCases"), method, nullptr, 0);
        return result != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)) : std::string("null");
    }
};

TEST_F(Physics2DQueryBindings, ArraysAreExactAndTheCallersArrayTakesTheNearest)
{
    Row();
    EXPECT_EQ("RaycastHit2D[] 0 | 2 Box0 4.5 Box1 1.5 -1 | 0 | 6 10.5 True | null Collider2D[] 0 Box2", Call("Arrays"));
}

TEST_F(Physics2DQueryBindings, IgnoringPassesNullsOnAndSettingsClamp)
{
    Row();
    EXPECT_EQ("False False True | 1 1,-2 4 | False null Box4", Call("IgnoringAndSettings"));
    EXPECT_EQ(1, m_Settings->GetVelocityIterations());

    // Any non-zero byte is true, as the runtime may hand over.
    MonoClass* klass = mono_class_from_name(GetMonoManager().GetEngineImage(), "VaravEngine", "Physics2D");
    MonoMethod* setter = klass != nullptr ? mono_class_get_method_from_name(klass, "set_raycastsHitTriggers", 1) : nullptr;
    ASSERT_NE(nullptr, setter);
    auto setTriggers = reinterpret_cast<void (*)(MonoBoolean)>(const_cast<void*>(mono_lookup_internal_call(setter)));
    m_Settings->SetRaycastsHitTriggers(false);
    setTriggers(2);
    EXPECT_TRUE(m_Settings->GetRaycastsHitTriggers());
}

TEST_F(Physics2DQueryBindings, TheMouseEventsArrayGetsTheNearestInDepth)
{
    Row();
    EXPECT_EQ("1 Box2 11", Call("RayIntoThePlane"));
}
}
