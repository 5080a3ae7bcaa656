#include "Tests/Runtime/Mono/Serialization/SerializationTestEnvironment.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/IMGUI/Scripting/GUIStyleBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleScriptRecords.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Tests/Runtime/Mono/Shared/ScriptingRootDomain.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

#include <gtest/gtest.h>

#include <mono/jit/jit.h>

#include <cstring>
#include <string>

namespace
{
MonoDomain* g_Domain = nullptr;
MonoImage* g_Fixture = nullptr;
MonoImage* g_Engine = nullptr;

class RuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_Domain = StartTestRootDomain(false);
        ASSERT_NE(nullptr, g_Domain);
        MonoImage* engine = g_Engine =
            OpenTestAssemblyImage(g_Domain, FixtureDir("VARAV_BUILD_DIR") + "/Data/Managed/VaravEngine.dll");
        ASSERT_NE(nullptr, engine);
        SetManagedWrapperLayout(mono_class_from_name(engine, "VaravEngine", "Object"));
        RegisterSerializedWrapperBindings();
        RegisterGUIStyleScriptRecords();
        RegisterGUIStyleClassBindings();
        RegisterGradientBindings();
        Object::StaticInitialize();
        Varav::GameObject::RegisterClass();
        Object::InitializeClasses();
        Varav::GameObject::InitializeClass();
        g_Fixture =
            OpenTestAssemblyImage(g_Domain, FixtureDir("VARAV_SERIALIZATION_MANAGED_DIR") + "/MonoSerializationFixture.dll");
        ASSERT_NE(nullptr, g_Fixture);
    }
    void TearDown() override
    {
        EndMonoRuntime();
        Varav::GameObject::CleanupClass();
        Object::StaticDestroy();
    }
};
const auto* g_Env = ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);
}  // namespace

MonoDomain* SerializationTestDomain() { return g_Domain; }

MonoClass* SerializationFixtureClass(const char* name)
{
    return mono_class_from_name(g_Fixture, "VaravSerializationTests", name);
}

MonoClass* SerializationEngineClass(const char* name)
{
    return mono_class_from_name(g_Engine, "VaravEngine", name);
}

MonoObject* NewFixtureObject(const char* className)
{
    MonoObject* o = mono_object_new(g_Domain, SerializationFixtureClass(className));
    mono_runtime_object_init(o);
    return o;
}

unsigned char* ManagedFieldAddress(MonoObject* object, const char* field)
{
    MonoClassField* f = mono_class_get_field_from_name(mono_object_get_class(object), field);
    return reinterpret_cast<unsigned char*>(object) + mono_field_get_offset(f);
}

const ManagedClassTable& SerializationClassTable()
{
    static ManagedClassTable table;
    static ScriptingMethodRecord before;
    static ScriptingMethodRecord after;
    static bool filled = false;
    if (filled)
        return table;
    filled = true;
    std::memset(&table, 0, sizeof(table));
    struct Entry
    {
        int index;
        const char* name;
    } engine[] = {{kManagedVector2, "Vector2"}, {kManagedVector3, "Vector3"}, {5, "Vector4"},   {6, "Rect"},
                  {7, "RectOffset"},           {8, "Quaternion"},          {9, "Matrix4x4"},  {10, "Bounds"},
                  {kManagedColor, "Color"},    {14, "Color32"},            {63, "GUIStyle"},  {65, "AnimationCurve"},
                  {101, "Gradient"},           {kManagedEngineObject, "Object"}, {54, "ISerializationCallbackReceiver"},
                  {kManagedMonoBehaviour, "MonoBehaviour"}, {kManagedScriptableObject, "ScriptableObject"}};
    for (const Entry& e : engine)
        table.entries[e.index] = SerializationEngineClass(e.name);
    table.entries[kManagedSystemObject] = mono_get_object_class();
    table.entries[30] = mono_class_from_name(mono_get_corlib(), "System", "MulticastDelegate");
    table.entries[kManagedSerializeField] = SerializationFixtureClass("SerializeField");
    table.entries[kManagedSerializePrivateVariables] = SerializationFixtureClass("SerializePrivateVariables");
    MonoClass* receiver = table.GetClass(54);
    before = {mono_class_get_method_from_name(receiver, "OnBeforeSerialize", 0), true};
    after = {mono_class_get_method_from_name(receiver, "OnAfterDeserialize", 0), true};
    table.entries[55] = &before;
    table.entries[56] = &after;
    return table;
}
