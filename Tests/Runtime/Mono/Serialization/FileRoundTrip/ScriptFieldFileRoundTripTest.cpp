// A script behaviour holding every kind of serialized field, with references to a second behaviour
// of the same file, written by the serialized-file writer and read back through the persistent
// manager: the stored script is bound first and every field comes back.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/Scripting/GUIStyleBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleScriptRecords.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Mono/Shared/ScriptingCaseFolder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingManagerSetUp.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Global because the log hook is a plain function with no parameter for a fixture to pass itself
// in.
std::vector<std::string> gErrors;

void CollectErrors(const std::string& message, std::string&, std::string&, int, std::string&, int*, int mode, int)
{
    // A bitwise test, as mode can combine several flags: either the error or the assert bit is
    // enough to keep the message.
    if (mode & (kLogModeError | kLogModeAssert))
        gErrors.push_back(message);
}

const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "script-fields"}));

// Managers belong to the engine's own shutdown.
const int kGameManagerClassID = 9;

void DeleteAllObjects()
{
    // Game objects delete their components with them; then whatever is left. By instance ID,
    // looked up again at each deletion, as an object already deleted is no pointer to read.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The IDs are copied out before anything is deleted, because a deletion changes the map
        // and would upset the walk over it. The second pass collects again, so it sees what the
        // first one left.
        std::vector<int32_t> left;
        for (InstanceIDMap::iterator it = Object::GetIDToPointerMap()->begin(); it != Object::GetIDToPointerMap()->end(); ++it)
            left.push_back(it->first);
        for (int32_t id : left)
            if (Object* object = Object::FindLoadedObject(id))
                if ((pass == 1 || object->GetClassID() == Varav::GameObject::kClassID) && !object->IsDerivedFrom(kGameManagerClassID))
                    DeleteObject(object);
    }
}

class ScriptFieldFileRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScriptingRuntimeStarted());
        StartTestEngine();
        RegisterGUIStyleScriptRecords();
        RegisterGUIStyleClassBindings();
        m_Folder = ScriptingTestRoot() + "/data";
        MakeScriptingCaseFolder(m_Folder, RealEngineWithScripts("VARAV_SCRIPT_FIELD_FILE_MANAGED_DIR"));
        CreateScriptingManagers();
        // Creates a persistent manager only when the process has none, and remembers that, so
        // TearDown destroys it only if this fixture made it.
        if (GetPersistentManagerPtr() == nullptr)
        {
            CreatePathNamePersistentManager();
            m_OwnPersistentManager = true;
        }
        // The list is emptied and the hook installed last, so messages from the set-up above don't
        // count as errors of the test.
        gErrors.clear();
        SetLogPreprocessHook(&CollectErrors);
    }
    void TearDown() override
    {
        // The hook goes first, so that errors logged during teardown don't reach gErrors. The
        // objects are then deleted while the persistent manager and the engine are still up.
        SetLogPreprocessHook(nullptr);
        DeleteAllObjects();
        if (m_OwnPersistentManager)
            DestroyPersistentManager();
        CleanupTestEngine();
        ReleaseTestEngine();
        // With an error code, remove_all reports a failure there instead of throwing, so a folder
        // that can't be removed doesn't fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    MonoClass* Script(const char* name)
    {
        return GetMonoManager().GetScriptClass(name, "FieldFileScripts", "Scripts.dll");
    }

    MonoScript* ScriptAsset(const char* name) { return ScriptAssetFor(Script(name)); }

    Varav::GameObject& NewGameObject(const char* name) { return NewGameObjectWithTransform(name); }

    MonoBehaviour& AddBehaviour(Varav::GameObject& gameObject, const char* className)
    {
        return *AddScriptBehaviour(gameObject, Script(className));
    }

    std::string m_Folder;
    bool m_OwnPersistentManager = false;
};

// Finds a method by name with exactly one parameter. The argument must be an object: a reference
// goes into the argument array as it is, while a value type would need a pointer to its data. A
// managed exception is caught and recorded as a test failure.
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

// For fields of reference type only: the runtime copies the field's contents into a variable the
// size of one pointer.
MonoObject* Field(MonoObject* holder, const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(holder), name);
    EXPECT_NE(nullptr, field) << name;
    MonoObject* value = nullptr;
    mono_field_get_value(holder, field, &value);
    return value;
}

// Gives the native value behind a wrapper field by reference, so assigning to it changes what the
// script object holds. If there is no native value, the test is marked as failed and a static
// fallback, shared by calls with the same T, keeps the reference valid.
template <class T>
T& NativeOf(MonoObject* holder, const char* field)
{
    T* value = WrapperNativeValue<T>(Field(holder, field));
    EXPECT_NE(nullptr, value) << field;
    static T fallback;
    return value ? *value : fallback;
}

// Runs in four steps: fill a behaviour, write it with its partner to level0, delete the loaded
// objects, then read both back and compare. The managed fields are filled and checked by the
// script's own Fill and Check, the native-backed ones from here.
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
    // The third value lands in m_Top, which is the 3 expected after reading.
    NativeOf<RectOffset>(instance, "offset") = {1, 2, 3, 4};
    GUIStyle& style = NativeOf<GUIStyle>(instance, "style");
    style.m_Name = "label";
    style.m_FontSize = 12;
    style.m_Padding.m_Top = 5;
    // Holds the ID of an object in the same file, so the test can follow the reference to that
    // object's new ID after loading.
    style.m_States[0].m_Background = partner.GetInstanceID();
    MonoArray* offsets = reinterpret_cast<MonoArray*>(Field(instance, "offsets"));
    WrapperNativeValue<RectOffset>(mono_array_get(offsets, MonoObject*, 0))->m_Bottom = 8;
    // A copy by value, since the original is deleted before the comparison and a reference to it
    // would dangle.
    const Gradient written = NativeOf<Gradient>(instance, "gradient");

    DataFolderWriter folder;
    // The number is the object's local ID within level0. The reads below ask for 3 and 6, the two
    // behaviours. The game objects, transforms and script assets are written too, so that
    // references to them have a target in the file.
    folder.AddObject("level0", 1, owner);
    folder.AddObject("level0", 2, *owner.GetTransformPtr());
    folder.AddObject("level0", 3, every);
    folder.AddObject("level0", 4, other);
    folder.AddObject("level0", 5, *other.GetTransformPtr());
    folder.AddObject("level0", 6, partner);
    folder.AddObject("level0", 7, *ScriptAsset("EveryField"));
    folder.AddObject("level0", 8, *ScriptAsset("Partner"));
    ASSERT_TRUE(folder.WriteAll(m_Folder));
    // With the originals gone, the lookups below can't find them in memory and have to load from
    // the file.
    DeleteAllObjects();
    // gtest evaluates the streamed message only on failure, so gErrors[0] is not touched while the
    // list is empty.
    ASSERT_TRUE(gErrors.empty()) << gErrors[0];

    PersistentManager& persistent = GetPersistentManager();
    // The path and local ID are turned into an instance ID, and dereferencing it loads the object.
    // The cast is unchecked and relies on local ID 3 having been written from a MonoBehaviour.
    MonoBehaviour* read = static_cast<MonoBehaviour*>(DerefInstanceID(persistent.InstanceIDForPathAndLocalID("level0", 3)));
    ASSERT_NE(nullptr, read);
    MonoBehaviour* readPartner =
        static_cast<MonoBehaviour*>(DerefInstanceID(persistent.InstanceIDForPathAndLocalID("level0", 6)));
    ASSERT_NE(nullptr, readPartner);
    EXPECT_TRUE(gErrors.empty()) << gErrors[0];
    MonoObject* back = read->GetInstance();
    ASSERT_NE(nullptr, back);
    ASSERT_EQ(Script("EveryField"), mono_object_get_class(back));

    // The reloaded partner is passed in, because the references must now lead to the new object
    // and not to the deleted one.
    MonoObject* wrong = Invoke(back, "Check", readPartner->GetInstance());
    ASSERT_NE(nullptr, wrong);
    EXPECT_EQ("", ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(wrong)));

    const AnimationCurve& curve = NativeOf<AnimationCurve>(back, "curve");
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(0.5f, curve.GetKey(1).inSlope);
    // Compares byte by byte with the copy taken before writing, which works for a type that keeps
    // its whole value inside the object.
    EXPECT_EQ(0, std::memcmp(&written, &NativeOf<Gradient>(back, "gradient"), sizeof(Gradient)));
    EXPECT_EQ(3, NativeOf<RectOffset>(back, "offset").m_Top);
    const GUIStyle& readStyle = NativeOf<GUIStyle>(back, "style");
    EXPECT_EQ("label", readStyle.m_Name);
    EXPECT_EQ(12, readStyle.m_FontSize);
    // The style's texture reference is stored relative to the file and comes back as the partner's ID.
    EXPECT_EQ(readPartner->GetInstanceID(), readStyle.m_States[0].m_Background);
    MonoArray* readOffsets = reinterpret_cast<MonoArray*>(Field(back, "offsets"));
    ASSERT_EQ(1u, mono_array_length(readOffsets));
    // The array's elements are wrappers like the single fields, so the native value is fetched
    // from the element. The 8 was set the same way before writing.
    EXPECT_EQ(8, WrapperNativeValue<RectOffset>(mono_array_get(readOffsets, MonoObject*, 0))->m_Bottom);
}
}  // namespace
