// A script behaviour holding every kind of serialized field, with references to a second behaviour
// of the same file, written by the serialized-file writer and read back through the persistent
// manager: the stored script is bound first and every field comes back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
std::string gRoot;
bool gStarted = false;
std::vector<std::string> gErrors;

void CollectErrors(const std::string& message, std::string&, std::string&, int, std::string&, int*, int mode, int)
{
    if (mode & (kLogModeError | kLogModeAssert))
        gErrors.push_back(message);
}

int Quiet(int, const char*, va_list) { return 0; }

std::string ManagedDir(const char* variable)
{
    const char* dir = std::getenv(variable);
    return dir != nullptr ? dir : ".";
}

void RegisterClasses()
{
    RegisterDefaultEngineClasses();
    RegisterClassCallbacks(TextAsset::GetClassIDStatic(), &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MonoScript::GetClassIDStatic(), &MonoScript::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MonoManager::GetClassIDStatic(), &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MonoBehaviour::GetClassIDStatic(), &MonoBehaviour::RegisterClass,
                           &MonoBehaviour::InitializeClass, nullptr, &MonoBehaviour::CleanupClass);
}

const bool gMemoryReady = [] {
    Thread::SetCurrentThreadAsMain();
    InitializeMemory();
    return true;
}();

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/varav-script-fields-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        gRoot = pattern;
        const std::string search = gRoot + "/Data/Managed";
        std::filesystem::create_directories(search);
        SetConsoleOutputHook(&Quiet);
        gStarted = InitializeMonoRuntime({search}, search);
        SetConsoleOutputHook(nullptr);
    }
    void TearDown() override
    {
        CleanupMonoRuntime();
        std::error_code ignored;
        std::filesystem::remove_all(gRoot, ignored);
    }
};

const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);

// Managers belong to the engine's own shutdown.
const int kGameManagerClassID = 9;

void DeleteAllObjects()
{
    // Game objects delete their components with them; then whatever is left.
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<Object*> left;
        for (InstanceIDMap::iterator it = Object::GetIDToPointerMap()->begin(); it != Object::GetIDToPointerMap()->end(); ++it)
            left.push_back(it->second);
        for (Object* object : left)
            if (pass == 1 || object->GetClassID() == Varav::GameObject::kClassID)
                if (Object::FindLoadedObject(object->GetInstanceID()) == object && !object->IsDerivedFrom(kGameManagerClassID))
                    DeleteObject(object);
    }
}

class ScriptFieldFileRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gStarted);
        Object::StaticInitialize();
        SetRegisterEngineClassesHook(&RegisterClasses);
        InitializeEngine();
        GetMessageRegistry().Initialize();
        Object::ResetRuntimeInstanceIDCounterForTests();
        m_Folder = gRoot + "/data";
        std::filesystem::create_directories(m_Folder + "/Managed");
        SetBaseDirectory(m_Folder);
        std::filesystem::copy_file(ManagedDir("VARAV_ENGINE_MANAGED_DIR") + "/VaravEngine.dll",
                                   m_Folder + "/Managed/VaravEngine.dll");
        std::filesystem::copy_file(ManagedDir("VARAV_SCRIPT_FIELD_FILE_MANAGED_DIR") + "/Assembly-CSharp.dll",
                                   m_Folder + "/Managed/Assembly-CSharp.dll");
        SetManagerAtIndex(kTimeManager, CreateManagerFromCode(TimeManager::GetClassIDStatic()));
        SetManagerAtIndex(kDelayedCallManagerSlot, CreateManagerFromCode(DelayedCallManager::GetClassIDStatic()));
        MonoManager* manager =
            static_cast<MonoManager*>(Object::CreateByClassID(MonoManager::kClassID, 0, kMemManager, kCreateObjectDefault));
        manager->GetAssemblyNames() = {"VaravEngine.dll", "VaravEngine-firstpass.dll", "Assembly-CSharp.dll"};
        SetManagerAtIndex(kMonoManager, manager);
        SetConsoleOutputHook(&Quiet);
        manager->ReloadAssemblies();
        SetConsoleOutputHook(nullptr);
        if (GetPersistentManagerPtr() == nullptr)
        {
            CreatePathNamePersistentManager();
            m_OwnPersistentManager = true;
        }
        gErrors.clear();
        SetLogPreprocessHook(&CollectErrors);
    }
    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        DeleteAllObjects();
        if (m_OwnPersistentManager)
            DestroyPersistentManager();
        SetConsoleOutputHook(&Quiet);
        CleanupEngine();
        SetConsoleOutputHook(nullptr);
        ClearScriptCacheRegistry();
        SetRegisterEngineClassesHook(nullptr);
        Object::StaticDestroy();
        ClearBaseDirectory();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    MonoClass* Script(const char* name)
    {
        return GetMonoManager().GetScriptClass(name, "FieldFileScripts", "Assembly-CSharp.dll");
    }

    MonoScript* ScriptAsset(const char* name)
    {
        MonoClass* klass = Script(name);
        if (klass == nullptr)
            return nullptr;
        MonoScript* existing = FindMonoScriptForClass(klass);
        return existing ? existing : NewMonoScriptForClass(klass);
    }

    Varav::GameObject& NewGameObject(const char* name)
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName(name);
        Transform* transform =
            static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        transform->ResetToDefaults();
        gameObject->AddComponentInternal(transform);
        return *gameObject;
    }

    MonoBehaviour& AddBehaviour(Varav::GameObject& gameObject, const char* className)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(behaviour);
        behaviour->SetScript(ScriptAsset(className)->GetInstanceID());
        return *behaviour;
    }

    std::string m_Folder;
    bool m_OwnPersistentManager = false;
};

MonoObject* Invoke(MonoObject* target, const char* method, MonoObject* argument)
{
    MonoMethod* m = mono_class_get_method_from_name(mono_object_get_class(target), method, 1);
    EXPECT_NE(nullptr, m) << method;
    void* arguments[] = {argument};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(m, target, arguments, &exception);
    EXPECT_EQ(nullptr, exception) << method;
    return result;
}

MonoObject* Field(MonoObject* holder, const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(holder), name);
    EXPECT_NE(nullptr, field) << name;
    MonoObject* value = nullptr;
    mono_field_get_value(holder, field, &value);
    return value;
}

template <class T>
T& NativeOf(MonoObject* holder, const char* field)
{
    T* value = WrapperNativeValue<T>(Field(holder, field));
    EXPECT_NE(nullptr, value) << field;
    static T fallback;
    return value ? *value : fallback;
}

TEST_F(ScriptFieldFileRoundTrip, EveryFieldKindComesBackFromTheFile)
{
    Varav::GameObject& owner = NewGameObject("Owner");
    MonoBehaviour& every = AddBehaviour(owner, "EveryField");
    Varav::GameObject& other = NewGameObject("Other");
    MonoBehaviour& partner = AddBehaviour(other, "Partner");
    ASSERT_NE(nullptr, every.GetInstance());
    ASSERT_NE(nullptr, partner.GetInstance());
    Invoke(every.GetInstance(), "Fill", partner.GetInstance());

    MonoObject* instance = every.GetInstance();
    const Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 2.0f, 0.5f, 0.5f)};
    NativeOf<AnimationCurve>(instance, "curve").Assign(keys, keys + 2);
    const Gradient::ColorKey colors[] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    const Gradient::AlphaKey alphas[] = {{1.0f, 0.0f}, {0.5f, 1.0f}};
    NativeOf<Gradient>(instance, "gradient").SetKeys(colors, 2, alphas, 2);
    NativeOf<NativeRectOffset>(instance, "offset") = {1, 2, 3, 4};
    NativeGUIStyle& style = NativeOf<NativeGUIStyle>(instance, "style");
    style.name = "label";
    style.fontSize = 12;
    style.states[0].background = partner.GetInstanceID();
    MonoArray* offsets = reinterpret_cast<MonoArray*>(Field(instance, "offsets"));
    WrapperNativeValue<NativeRectOffset>(mono_array_get(offsets, MonoObject*, 0))->bottom = 8;
    const Gradient written = NativeOf<Gradient>(instance, "gradient");

    DataFolderWriter folder;
    folder.AddObject("level0", 1, owner);
    folder.AddObject("level0", 2, *owner.GetTransformPtr());
    folder.AddObject("level0", 3, every);
    folder.AddObject("level0", 4, other);
    folder.AddObject("level0", 5, *other.GetTransformPtr());
    folder.AddObject("level0", 6, partner);
    folder.AddObject("level0", 7, *ScriptAsset("EveryField"));
    folder.AddObject("level0", 8, *ScriptAsset("Partner"));
    ASSERT_TRUE(folder.WriteAll(m_Folder));
    DeleteAllObjects();
    ASSERT_TRUE(gErrors.empty()) << gErrors[0];

    PersistentManager& persistent = GetPersistentManager();
    MonoBehaviour* read = static_cast<MonoBehaviour*>(DerefInstanceID(persistent.InstanceIDForPathAndLocalID("level0", 3)));
    ASSERT_NE(nullptr, read);
    MonoBehaviour* readPartner =
        static_cast<MonoBehaviour*>(DerefInstanceID(persistent.InstanceIDForPathAndLocalID("level0", 6)));
    ASSERT_NE(nullptr, readPartner);
    EXPECT_TRUE(gErrors.empty()) << gErrors[0];
    MonoObject* back = read->GetInstance();
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(Script("EveryField"), mono_object_get_class(back));

    MonoObject* wrong = Invoke(back, "Check", readPartner->GetInstance());
    ASSERT_NE(nullptr, wrong);
    EXPECT_EQ("", ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(wrong)));

    const AnimationCurve& curve = NativeOf<AnimationCurve>(back, "curve");
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(0.5f, curve.GetKey(1).inSlope);
    EXPECT_EQ(0, std::memcmp(&written, &NativeOf<Gradient>(back, "gradient"), sizeof(Gradient)));
    EXPECT_EQ(3, NativeOf<NativeRectOffset>(back, "offset").top);
    const NativeGUIStyle& readStyle = NativeOf<NativeGUIStyle>(back, "style");
    EXPECT_EQ("label", readStyle.name);
    EXPECT_EQ(12, readStyle.fontSize);
    // The style's texture reference is stored relative to the file and comes back as the partner's ID.
    EXPECT_EQ(readPartner->GetInstanceID(), readStyle.states[0].background);
    MonoArray* readOffsets = reinterpret_cast<MonoArray*>(Field(back, "offsets"));
    ASSERT_EQ(1u, mono_array_length(readOffsets));
    EXPECT_EQ(8, WrapperNativeValue<NativeRectOffset>(mono_array_get(readOffsets, MonoObject*, 0))->bottom);
}
}  // namespace
