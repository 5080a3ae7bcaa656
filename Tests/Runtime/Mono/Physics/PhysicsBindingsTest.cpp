// The physics classes' internal calls driven from scripts over the real scene on Bullet: the
// scripts build their scenes, query them and answer what they saw.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"
#include "Runtime/Physics/Scripting/PhysicsScripting.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
const bool gRegistered = [] {
    AddInternalCallRegistration(&RegisterPhysicsBindings);
    return true;
}();

void RegisterClasses()
{
    RegisterDefaultAndScriptingClasses();
    RegisterPhysicsClasses();
    InstallPhysicsScripting();
}

class PhysicsBindings : public ::testing::Test
{
protected:
    PhysicsBindings() : m_World("VARAV_PHYSICS_MANAGED_DIR", "PhysicsScripts", true, &RegisterClasses)
    {
        m_Manager = static_cast<PhysicsManager*>(
            Object::CreateByClassID(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerAtIndex(kPhysicsManager, m_Manager);
        m_Manager->AwakeAfterLoad(0);
        ScriptingLogCapture::Clear();
    }
    ~PhysicsBindings() override
    {
        SetManagerAtIndex(kPhysicsManager, nullptr);
        DeleteObject(m_Manager);
    }

    std::string Call(const char* className, const char* method)
    {
        MonoObject* result = CallStatic(m_World.Script(className), method);
        return result != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(result)) : std::string("null");
    }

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
} // namespace
