// Tree prototypes crossing to scripts and back, inside the embedded runtime over the build's
// engine assembly: the prefab as its game object's wrapper, and whatever is no live game object
// coming back as no prefab.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/Scripting/TreePrototypeConversion.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Tests/Runtime/Mono/Shared/ScriptingCaseFolder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingManagerSetUp.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

namespace
{
// The variable exists only so that the call runs during static initialization, before any test
// starts. GoogleTest takes ownership of the environment and deletes it, so nothing here may free
// it.
const auto* gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "terrain", .initializeMemory = false}));

// Each test gets an engine and a scripting manager of its own, while the runtime itself is started
// once by the global environment. The helpers reach the managed fields by name through m_Class, so
// they work only after SetUp has found the class.
class TreePrototypeConversionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScriptingRuntimeStarted());
        StartTestEngine();
        MakeScriptingCaseFolder(NextScriptingCaseFolder(), RealEngineWithScripts("VARAV_ENGINE_MANAGED_DIR"));
        CreateScriptingManagerOnly();
        m_Class = GetManagedTreePrototypeClass();
        ASSERT_NE(m_Class, nullptr) << "the engine assembly has VaravEngine.TreePrototype";
        // Reached only when both assertions above have passed, because a failed ASSERT returns
        // from SetUp at once.
        m_Started = true;
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the flag decides
        // whether the engine is taken down.
        if (!m_Started)
            return;
        CleanupTestEngine();
        ReleaseTestEngine();
    }

    // Allocation alone leaves the fields zeroed; the managed constructor runs in
    // mono_runtime_object_init, and the two fields are written after it so that it can't overwrite
    // them. Mono takes a reference field's value as the object pointer itself but a value type's
    // by address, hence prefab beside &bend.
    MonoObject* NewManaged(MonoObject* prefab, float bend)
    {
        MonoObject* managed = mono_object_new(mono_domain_get(), m_Class);
        mono_runtime_object_init(managed);
        mono_field_set_value(managed, mono_class_get_field_from_name(m_Class, "m_Prefab"), prefab);
        mono_field_set_value(managed, mono_class_get_field_from_name(m_Class, "m_BendFactor"), &bend);
        return managed;
    }

    MonoObject* PrefabOf(MonoObject* managed)
    {
        MonoObject* prefab = nullptr;
        mono_field_get_value(managed, mono_class_get_field_from_name(m_Class, "m_Prefab"), &prefab);
        return prefab;
    }

    float BendOf(MonoObject* managed)
    {
        float bend = 0.0f;
        mono_field_get_value(managed, mono_class_get_field_from_name(m_Class, "m_BendFactor"), &bend);
        return bend;
    }

    // Asking twice for the same object has to give the same wrapper, since the tests compare the
    // returned pointers and not the contents.
    static MonoObject* Wrapper(Object* object) { return ToMonoObject(GetOrCreateManagedWrapper(object)); }

    MonoClass* m_Class = nullptr;
    bool m_Started = false;
};

TEST_F(TreePrototypeConversionTest, APrefabGoesOutAsItsGameObjectsWrapper)
{
    Varav::GameObject& tree = NewGameObjectWithTransform("Birch");
    TreePrototype prototype;
    prototype.prefab = &tree;
    prototype.bendFactor = 0.25f;
    // Null and 1.0 both differ from what is expected below, so the checks pass only if the
    // conversion writes both fields.
    MonoObject* managed = NewManaged(nullptr, 1.0f);
    TreePrototypeToManaged(prototype, managed);
    EXPECT_EQ(PrefabOf(managed), Wrapper(&tree));
    EXPECT_EQ(BendOf(managed), 0.25f);

    // A prefab that no longer resolves goes out as null.
    const int destroyed = tree.GetInstanceID();
    // The reference to the tree dangles after this call, which is why its ID was read first.
    DestroyGameObjectHierarchy(tree);
    prototype.prefab = PPtr<Varav::GameObject>(destroyed);
    // The same managed object is used again and still holds Birch's wrapper, so a null afterwards
    // shows that the old reference was overwritten and not merely left unset.
    TreePrototypeToManaged(prototype, managed);
    EXPECT_EQ(PrefabOf(managed), nullptr);
}

TEST_F(TreePrototypeConversionTest, OnlyALiveGameObjectComesBackAsThePrefab)
{
    Varav::GameObject& live = NewGameObjectWithTransform("Oak");
    Varav::GameObject& doomed = NewGameObjectWithTransform("Elm");
    // The wrapper has to be made while the native object still exists; it then outlives it, as a
    // script's reference to a destroyed object would.
    MonoObject* doomedWrapper = Wrapper(&doomed);
    DestroyGameObjectHierarchy(doomed);
    // A live engine object of the wrong type. Mono's raw field setter does not check the type, so
    // the wrapper can be stored in a field that C# code could not assign it to.
    Varav::Material* material = Varav::Material::CreateWithShader(nullptr, 0);
    struct Case
    {
        const char* what;
        MonoObject* prefab;
        int expected;
    } cases[] = {
        {"a live game object", Wrapper(&live), live.GetInstanceID()},
        {"null", nullptr, 0},
        {"a destroyed game object", doomedWrapper, 0},
        {"an object that is no game object", Wrapper(material), 0},
    };
    for (const Case& c : cases)
    {
        TreePrototype prototype;
        // A nonzero ID set beforehand separates a prefab that was cleared from one that was never
        // touched: the last three cases must turn 12345 into 0.
        prototype.prefab = PPtr<Varav::GameObject>(12345);
        TreePrototypeFromManaged(NewManaged(c.prefab, 0.5f), prototype);
        EXPECT_EQ(prototype.prefab.GetInstanceID(), c.expected) << c.what;
        // The bend factor must cross in every case, including those where the prefab is dropped.
        EXPECT_EQ(prototype.bendFactor, 0.5f) << c.what;
    }
}

TEST_F(TreePrototypeConversionTest, ListsCrossElementByElement)
{
    Varav::GameObject& pine = NewGameObjectWithTransform("Pine");
    std::vector<TreePrototype> natives(2);
    natives[0].prefab = &pine;
    natives[0].bendFactor = 2.0f;
    // The second element has no prefab and a bend factor of 0, which differs from the default of 1
    // checked after the way back.
    natives[1].bendFactor = 0.0f;

    MonoArray* managed = TreePrototypesToManaged(natives);
    ASSERT_NE(managed, nullptr);
    ASSERT_EQ(mono_array_length(managed), 2u);
    MonoObject* first = mono_array_get(managed, MonoObject*, 0);
    MonoObject* second = mono_array_get(managed, MonoObject*, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second) << "each element is an object of its own";
    EXPECT_EQ(PrefabOf(first), Wrapper(&pine));
    EXPECT_EQ(PrefabOf(second), nullptr);

    // Whatever the list held before is replaced; a null element stays a default prototype.
    mono_array_setref(managed, 1, nullptr);
    // Five elements against a managed array of two, so the conversion has to shrink the list and
    // not just fill or extend it.
    std::vector<TreePrototype> back(5);
    TreePrototypesFromManaged(managed, back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].prefab.GetInstanceID(), pine.GetInstanceID());
    EXPECT_EQ(back[0].bendFactor, 2.0f);
    EXPECT_EQ(back[1].prefab.GetInstanceID(), 0);
    // The default 1.0 and not the 0.0 sent out earlier, because the element that carried it was
    // replaced by null.
    EXPECT_EQ(back[1].bendFactor, 1.0f);

    // A null array counts as an empty list: the two elements from the previous call must go.
    TreePrototypesFromManaged(nullptr, back);
    EXPECT_TRUE(back.empty());
}
TEST_F(TreePrototypeConversionTest, TheManagedTreeInstanceLiesAsTheEnginesDoes)
{
    // The class table is addressed by number, and the name check below makes sure that entry 86 is
    // the struct under test.
    MonoClass* klass = GetMonoManager().GetClassTable().GetClass(86);
    ASSERT_NE(klass, nullptr);
    EXPECT_STREQ(mono_class_get_name(klass), "TreeInstance");
    uint32_t alignment = 0;
    // The value size leaves out the object header, so it compares directly with sizeof, unlike the
    // field offsets below. Equal size and offsets mean that the same bytes read as the same fields
    // on both sides.
    EXPECT_EQ(mono_class_value_size(klass, &alignment), int(sizeof(TreeInstance)));
    // The pairs are written out because some names differ: m_PrototypeIndex lies over index, and
    // m_TemporaryDistance over cameraDistanceSqr. A field moved on one side alone fails here under
    // its managed name.
    struct Field
    {
        const char* name;
        size_t offset;
    } fields[] = {
        {"m_Position", offsetof(TreeInstance, position)},       {"m_WidthScale", offsetof(TreeInstance, widthScale)},
        {"m_HeightScale", offsetof(TreeInstance, heightScale)}, {"m_Color", offsetof(TreeInstance, color)},
        {"m_LightmapColor", offsetof(TreeInstance, lightmapColor)}, {"m_PrototypeIndex", offsetof(TreeInstance, index)},
        {"m_TemporaryDistance", offsetof(TreeInstance, cameraDistanceSqr)},
    };
    for (const Field& f : fields)
    {
        MonoClassField* field = mono_class_get_field_from_name(klass, f.name);
        // Fatal, because the offset of a null field can't be asked for.
        ASSERT_NE(field, nullptr) << f.name;
        // A value type's offsets count from the boxed object's header.
        EXPECT_EQ(size_t(mono_field_get_offset(field)) - sizeof(MonoObject), f.offset) << f.name;
    }
}
} // namespace
