// The 2D physics module seen from scripts: a real contact on Box2D reaches each side's script as a
// managed Collision2D read from that side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Physics2D/Collider2DShapes.h"
#include "Runtime/Physics2D/Physics2DClassRegistration.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/Scripting/Physics2DBindings.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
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
}
