#include "Tests/Runtime/Mono/Objects/ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Tests/Runtime/Mono/Shared/ScriptCase.h"
#include "Tests/Runtime/Mono/Shared/ScriptingCaseFolder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingManagerSetUp.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

// Engine classes the rules and the shortcut properties name; none of them exists in this player.
#define OBJECTS_STAND_IN(TYPE, PARENT, ID, DECLARE)                               \
    class TYPE : public PARENT                                                    \
    {                                                                             \
        DECLARE(TYPE, PARENT, ID)                                                 \
    public:                                                                       \
        TYPE(MemoryLabel label, ObjectCreationMode mode) : PARENT(label, mode) {} \
    };                                                                            \
    IMPLEMENT_OBJECT_CLASS(TYPE)                                                  \
    IMPLEMENT_OBJECT_SERIALIZE(TYPE)

// The number is the class id, which must be unique among the registered classes. A parent has to
// stand above its children, since C++ needs the complete base class. The abstract variant is for
// bases that are not created themselves.
OBJECTS_STAND_IN(Rigidbody, Varav::Component, 54, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(Joint, Varav::Component, 57, DECLARE_ABSTRACT_OBJECT_CLASS)
OBJECTS_STAND_IN(HingeJoint, Joint, 59, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(Collider, Varav::Component, 56, DECLARE_ABSTRACT_OBJECT_CLASS)
OBJECTS_STAND_IN(BoxCollider, Collider, 65, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(Renderer, Varav::Component, 25, DECLARE_ABSTRACT_OBJECT_CLASS)
OBJECTS_STAND_IN(MeshRenderer, Renderer, 23, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(SphereCollider, Collider, 135, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(CapsuleCollider, Collider, 136, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(MeshCollider, Collider, 64, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(MeshFilter, Varav::Component, 33, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(Camera, Varav::Component, 20, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(DerivedCamera, Camera, 201, DECLARE_OBJECT_CLASS)
// An asset whose name the scripts' API gives to a class that is no engine object (the navigation
// queries): its wrapper is its base's.
OBJECTS_STAND_IN(NavMesh, NamedObject, 194, DECLARE_OBJECT_CLASS)

namespace
{
void RegisterClasses()
{
    for (auto registration : {&Rigidbody::RegisterClass, &HingeJoint::RegisterClass, &BoxCollider::RegisterClass,
                              &MeshRenderer::RegisterClass, &Camera::RegisterClass, &DerivedCamera::RegisterClass,
                              &SphereCollider::RegisterClass, &CapsuleCollider::RegisterClass, &MeshCollider::RegisterClass,
                              &MeshFilter::RegisterClass, &NavMesh::RegisterClass})
        registration();
}

// What the managed cases ask of the host.
mono_bool Native_LoggedContaining(MonoString* text)
{
    return ScriptingLogCapture::EntryContaining(ManagedStringToEngineString(text));
}

void Native_ClearLog() { ScriptingLogCapture::Clear(); }

void Native_RunDelayedCalls() { GetDelayedCallManager().Update(3); }

int Native_CountLiveGameObjects()
{
    // The vector is there because the search wants somewhere to put the ids. The answer is the
    // count that the search returns.
    std::vector<int32_t> ids;
    return Object::FindAllDerivedObjects(Varav::GameObject::GetClassIDStatic(), &ids, false);
}

// Mono binds these by name alone, so each string must match the managed namespace, class and
// method. It does not compare signatures, so a changed parameter has to be changed on both sides.
void RegisterHostCalls()
{
    mono_add_internal_call("ObjectsScripts.Native::LoggedContaining", reinterpret_cast<const void*>(&Native_LoggedContaining));
    mono_add_internal_call("ObjectsScripts.Native::ClearLog", reinterpret_cast<const void*>(&Native_ClearLog));
    mono_add_internal_call("ObjectsScripts.Native::RunDelayedCalls", reinterpret_cast<const void*>(&Native_RunDelayedCalls));
    mono_add_internal_call("ObjectsScripts.Native::CountLiveGameObjects",
                           reinterpret_cast<const void*>(&Native_CountLiveGameObjects));
}

// The host calls are registered in afterStart because they need a running runtime. They stay in
// place for the whole process while worlds come and go.
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(
    new ScriptingTestRuntime({.name = "objects", .afterStart = &RegisterHostCalls}));
} // namespace

bool ObjectsRuntimeStarted() { return ScriptingRuntimeStarted(); }

ObjectsWorld::ObjectsWorld()
{
    StartTestEngine(&RegisterClasses);
    // The tag manager must exist before its names can be reset. The reset gives each world the
    // built-in tags, whatever an earlier case left behind.
    TagManager::StaticInitialize();
    TagManager::ResetToBuiltinNames();
    InitializeComponentRules();
    InstallComponentScriptHooks();
    // The folder with the engine assembly and the scripts has to be in place before the managers
    // that use it are created. Each world asks for a new one.
    MakeScriptingCaseFolder(NextScriptingCaseFolder(), RealEngineWithScripts("VARAV_OBJECTS_MANAGED_DIR"));
    CreateScriptingManagers();
    // Capture starts last, so the log a case searches is not filled with messages from the set-up.
    ScriptingLogCapture::Start(false);
}

ObjectsWorld::~ObjectsWorld()
{
    // Capture stops first, which keeps tear-down messages out of it. The engine then ends in two
    // steps, with the component rules, script hooks and tags removed in between.
    ScriptingLogCapture::Stop();
    CleanupTestEngine();
    CleanupComponentRules();
    UninstallComponentScriptHooks();
    TagManager::StaticDestroy();
    ReleaseTestEngine();
}

std::string ObjectsWorld::RunCase(const char* name)
{
    // A null argument stands for a case that takes none.
    return RunCaseWith(name, nullptr);
}

std::string ObjectsWorld::RunCaseWith(const char* name, MonoObject* argument)
{
    MonoClass* cases = ScriptClass("Cases");
    // The missing class has to give a text of its own, because an empty string would count as a
    // pass.
    if (cases == nullptr)
        return "no class ObjectsScripts.Cases";
    return RunStaticCase(cases, name, argument);
}

bool ObjectsWorld::LoggedContaining(const std::string& text) const
{
    return ScriptingLogCapture::EntryContaining(text);
}

MonoClass* ObjectsWorld::ScriptClass(const char* name) const
{
    // Answers null when the class is not found, which RunCaseWith turns into a failure text. Other
    // callers must check it themselves.
    return GetMonoManager().GetScriptClass(name, "ObjectsScripts", "Scripts.dll");
}

MonoClass* ObjectsWorld::EngineClass(const char* name) const
{
    return GetMonoManager().GetVaravEngineClass(name, true);
}
