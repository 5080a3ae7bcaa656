// The stored form of script behaviours: the Behaviour fields, m_Script, m_Name, then the script's
// fields, read into an instance of the stored script built before the fields are assigned.

#include "Runtime/Mono/MonoBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"
#include "Tests/Runtime/Player/ObjectBytes.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The fixture's helpers reach script fields by name through Mono's reflection calls, so a test can
// set and check an instance's state without any compiled binding for its class. GoogleTest builds
// a new fixture for each test, so each one gets its own world.
class MonoBehaviourSerializationTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test touches Mono without a
    // started runtime.
    void SetUp() override { ASSERT_TRUE(BehaviourRuntimeStarted()); }

    // The result has neither a script nor a game object, which is why its stored references come
    // out as zeros.
    static MonoBehaviour* NewBehaviour()
    {
        return static_cast<MonoBehaviour*>(
            Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    static std::vector<std::string> ChildNames(const TypeTree& tree)
    {
        std::vector<std::string> names;
        for (const TypeTree* child : tree.m_Children)
            names.emplace_back(child->m_Name.c_str());
        return names;
    }
    // Mono copies the field's raw bytes into value, so T must have the field's exact size: int32_t
    // for a C# int, MonoString* for a string. The name must exist in the instance's class, as the
    // lookup result is used unchecked.
    template <class T>
    static T Get(MonoObject* instance, const char* field)
    {
        T value{};
        mono_field_get_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), field), &value);
        return value;
    }
    // Passes the address of value, which Mono expects for value types only. A string or other
    // reference field cannot be set through this helper.
    template <class T>
    static void Set(MonoObject* instance, const char* field, T value)
    {
        mono_field_set_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), field), &value);
    }

    BehaviourWorld world;
};

TEST_F(MonoBehaviourSerializationTest, AScriptlessBehaviourStoresItsBaseFieldsScriptAndPaddedName)
{
    MonoBehaviour* behaviour = NewBehaviour();
    behaviour->SetName("Alpha");
    // Adds up to 32 bytes: 8 for m_GameObject, 4 for the flag with its padding, 8 for m_Script,
    // then 4 for the length of the name, 5 for its letters and 3 of padding.
    const Bytes expected = ByteBuilder()
                               .Int(0)
                               .Int(0) // m_GameObject
                               .Bool(true)
                               .Align() // m_Enabled
                               .Int(0)
                               .Int(0) // m_Script
                               .String("Alpha")
                               .Get();
    const Bytes written = WriteObjectBytes(*behaviour);
    EXPECT_EQ(written, expected);
    ASSERT_EQ(written.size(), 32u);
    EXPECT_EQ(std::vector<uint8_t>(written.end() - 3, written.end()), std::vector<uint8_t>(3, 0));

    MonoBehaviour* back = NewBehaviour();
    // The count of bytes read equals the whole size, so the reader also consumes the padding after
    // the name and would leave a following object aligned.
    EXPECT_EQ(ReadObjectBytes(*back, written), written.size());
    EXPECT_STREQ(back->GetName(), "Alpha");
    EXPECT_EQ(back->GetInstance(), nullptr);

    TypeTree tree;
    TypeTree::CopyFrom(*behaviour, tree, 0);
    EXPECT_EQ(std::string(tree.m_Name.c_str()), "Base");
    EXPECT_EQ(std::string(tree.m_Type.c_str()), "MonoBehaviour");
    EXPECT_EQ(ChildNames(tree), (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name"}));
    EXPECT_EQ(std::string(tree.m_Children[2]->m_Type.c_str()), "PPtr<MonoScript>");
}

TEST_F(MonoBehaviourSerializationTest, AScriptedBehaviourAddsTheScriptFieldsToItsTypeTree)
{
    // The third argument keeps the behaviour from being awoken; the script instance exists all the
    // same, and its fields can be listed.
    MonoBehaviour* behaviour = world.Spawn("Stored", true, false);
    TypeTree tree;
    TypeTree::CopyFrom(*behaviour, tree, 0);
    EXPECT_EQ(ChildNames(tree), (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Script", "m_Name", "count",
                                                          "label", "ratio"}));
}

TEST_F(MonoBehaviourSerializationTest, ReadingAnotherScriptRebuildsTheInstanceBeforeTheFieldsAreRead)
{
    MonoBehaviour* source = world.Spawn("Stored", true, false);
    // A recognisable value that is looked for in the target's new instance after the read.
    Set<int32_t>(source->GetInstance(), "count", 11);
    const Bytes bytes = WriteObjectBytes(*source);

    MonoBehaviour* target = world.Spawn("StartOnly", true, false);
    // Taken before the read, because the read replaces the target's game object reference with the
    // one in the bytes.
    Varav::GameObject* owner = target->GetGameObjectPtr();
    MonoObject* before = target->GetInstance();
    EXPECT_EQ(ReadObjectBytes(*target, bytes), bytes.size());
    // The bytes name the source's game object; the target stays on its own.
    target->SetGameObjectInternal(owner);
    MonoObject* after = target->GetInstance();
    ASSERT_NE(after, nullptr);
    // The old pointer serves only for this comparison; it is not followed after the read.
    EXPECT_NE(after, before);
    EXPECT_EQ(mono_object_get_class(after), world.Script("Stored"));
    EXPECT_EQ(Get<int32_t>(after, "count"), 11);
    // The constructor sets built to 3 and the bytes do not hold it, so this shows that the new
    // instance was constructed and not just allocated.
    EXPECT_EQ(Get<int32_t>(after, "built"), 3);

    // The same bytes again keep the instance and only read the fields.
    Set<int32_t>(after, "count", 0);
    // With count back at 0, the 11 found below can only come from this second read.
    EXPECT_EQ(ReadObjectBytes(*target, bytes), bytes.size());
    target->SetGameObjectInternal(owner);
    EXPECT_EQ(target->GetInstance(), after);
    EXPECT_EQ(Get<int32_t>(after, "count"), 11);
}

// Sends one script reference to another and records every reference it saw.
class ToOtherScript : public GenerateIDFunctor
{
public:
    ToOtherScript(int32_t from, int32_t to) : m_From(from), m_To(to) {}
    // Records the ID before mapping it, so seen holds the original references even in a pass that
    // discards the result.
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags) override
    {
        seen.push_back(instanceID);
        return instanceID == m_From ? m_To : instanceID;
    }
    std::vector<int32_t> seen;

private:
    int32_t m_From;
    int32_t m_To;
};

TEST_F(MonoBehaviourSerializationTest, ARemapRebindsTheScriptOnlyWhenItWritesBack)
{
    MonoBehaviour* behaviour = world.Spawn("Stored", true, false);
    const int32_t stored = world.ScriptAsset("Stored")->GetInstanceID();
    const int32_t other = world.ScriptAsset("StartOnly")->GetInstanceID();
    // The pass without write-back has to come first: once the script is rebound, the stored ID
    // would no longer turn up among the references.
    for (bool writeBack : {false, true})
    {
        // A new functor for each pass, so that seen holds nothing from the pass before.
        ToOtherScript functor(stored, other);
        ReferenceRemapTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        behaviour->SerializeRemapPPtrs(transfer);
        EXPECT_NE(std::find(functor.seen.begin(), functor.seen.end(), stored), functor.seen.end()) << writeBack;
        EXPECT_EQ(behaviour->GetScriptInstanceID(), writeBack ? other : stored);
        // The class is checked besides the ID, since a changed reference alone would leave the
        // behaviour running the old script's class.
        EXPECT_EQ(behaviour->GetClass(), world.Script(writeBack ? "StartOnly" : "Stored"));
    }
}

TEST_F(MonoBehaviourSerializationTest, AWrittenBehaviourReadsBackIntoAFreshInstanceOfItsScript)
{
    // Has to exist before the path lookup below, and stays until the last lookup at the end of the
    // test.
    CreatePathNamePersistentManager();
    Varav::GameObject* gameObject = world.NewGameObject("Holder");
    MonoBehaviour* behaviour = world.AddBehaviour(*gameObject, "Stored");
    MonoScript* script = world.ScriptAsset("Stored");
    MonoObject* instance = behaviour->GetInstance();
    ASSERT_NE(instance, nullptr);
    Set<int32_t>(instance, "count", 7);
    // A reference field takes the reference itself, not its address.
    mono_field_set_value(instance, mono_class_get_field_from_name(mono_object_get_class(instance), "label"),
                         NewManagedString("written"));
    // Differs from the constructor's 3, so a 99 after loading would mean that the field had been
    // stored by mistake.
    Set<int32_t>(instance, "built", 99);

    DataFolderWriter folder;
    // The numbers are local IDs within level0; the lookup below asks for 3, the behaviour. The
    // script goes in as 4, so the behaviour's reference to it has a target in the same file.
    folder.AddObject("level0", 1, *gameObject);
    folder.AddObject("level0", 2, *gameObject->GetComponentPtrAtIndex(0));
    folder.AddObject("level0", 3, *behaviour);
    folder.AddObject("level0", 4, *script);
    ASSERT_TRUE(folder.WriteAll(GetBaseDirectory()));
    // Takes the original behaviour with it, so what is read back has to be built from the file.
    DeleteObject(gameObject);

    PersistentManager& persistent = GetPersistentManager();
    MonoBehaviour* read = static_cast<MonoBehaviour*>(DerefInstanceID(persistent.InstanceIDForPathAndLocalID("level0", 3)));
    ASSERT_NE(read, nullptr);
    MonoObject* back = read->GetInstance();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, instance);
    EXPECT_EQ(mono_object_get_class(back), world.Script("Stored"));
    EXPECT_EQ(Get<int32_t>(back, "count"), 7);
    EXPECT_EQ(ConvertManagedStringToUtf8(Get<MonoString*>(back, "label")), "written");
    // The test does not set ratio, so 0.5 is what the instance had from construction.
    EXPECT_FLOAT_EQ(Get<float>(back, "ratio"), 0.5f);
    // Not stored: what the constructor set.
    EXPECT_EQ(Get<int32_t>(back, "built"), 3);
    EXPECT_NE(read->GetScriptInstanceID(), 0);
    EXPECT_EQ(read->GetScriptClassName(), "Stored");

    // By instance ID: the game object deletes its components with it.
    for (int32_t path : {1, 2, 3, 4})
        if (Object* object = Object::FindLoadedObject(persistent.InstanceIDForPathAndLocalID("level0", path)))
            if (object->GetClassID() == 1)
                DeleteObject(object);
    // Comes last because the clean-up loop still asks the manager for instance IDs.
    DestroyPersistentManager();
}
} // namespace
