/*
 * Runs references-only command lists over managed objects and checks which instance IDs are
 * reported and what ends up in the fields. Visit builds the list for a fixture class and runs it
 * with a remap transfer that asks a recording functor about each reference. The functor notes the
 * ID and flags and answers with a mapped ID. With write-back on, the object belonging to the
 * answered ID is stored; with it off, the visit just collects. Native objects must stay alive
 * during a visit, because IDs are turned back into their wrappers.
 */
#include "Runtime/Mono/Serialization/ScriptFieldReferenceRemap.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/Serialization/ScriptWrapperFieldTransfers.h"
#include "Tests/Runtime/Mono/Serialization/ScriptFieldTestLists.h"
#include "Tests/Runtime/Mono/Serialization/SerializationTestEnvironment.h"

#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>

#include <map>
#include <utility>
#include <vector>

namespace
{
// Pairs a native object with a managed wrapper, so that a reference field can hold something with
// a real instance ID. The native part is a GameObject whatever wrapper class is asked for. It is
// deleted with this struct, so keep the struct in scope as long as its ID or wrapper is being
// tested.
struct EngineObject
{
    Varav::GameObject* native;
    MonoObject* wrapper;

    explicit EngineObject(const char* wrapperClass)
    {
        native = Varav::GameObject::Allocate(0);
        wrapper = NewFixtureObject(wrapperClass);
        AttachManagedWrapper(ToManagedWrapper(wrapper), native);
    }
    ~EngineObject() { DeleteObject(native); }
    int32_t id() const { return native->GetInstanceID(); }
};

// Records every visited reference; answers the mapped ID, or the ID itself.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    std::vector<std::pair<int32_t, TransferMetaFlags>> calls;
    std::map<int32_t, int32_t> mapping;

    // Records the incoming ID before mapping it, so the calls show what the fields held. The
    // lookup uses find, which leaves the map unchanged for unknown IDs.
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags flags) override
    {
        calls.emplace_back(id, flags);
        auto it = mapping.find(id);
        return it != mapping.end() ? it->second : id;
    }

    std::vector<int32_t> ids() const
    {
        std::vector<int32_t> out;
        for (const auto& c : calls)
            out.push_back(c.first);
        return out;
    }
};

// Runs the class's remap list over one instance; writeBack decides whether the functor's answers
// reach the fields.
void Visit(const char* className, MonoObject* instance, RecordingFunctor& functor, bool writeBack)
{
    const ScriptFieldCommandList list = BuildFixtureList(className, kRemapKey);
    ReferenceRemapTransfer transfer(0, writeBack);
    transfer.SetGenerateIDFunctor(&functor);
    ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(instance), nullptr, &transfer};
    RunScriptFieldCommands(list, context);
    // The 0x800 bit must be gone after the run, or the flags of one field would leak into whatever
    // is transferred next.
    EXPECT_EQ(0u, transfer.GetCurrentMetaFlags() & 0x800u) << "meta flags popped";
}

MonoArray* EnemyArray(std::initializer_list<MonoObject*> elements)
{
    MonoArray* array = mono_array_new(SerializationTestDomain(), SerializationFixtureClass("Enemy"), elements.size());
    int i = 0;
    // Stored through Mono's macro, which tells the garbage collector about the reference; null
    // elements are allowed.
    for (MonoObject* e : elements)
        mono_array_setref(array, i++, e);
    return array;
}

// The single field gives a's ID, the array gives a's ID and then 0 for its null element, and the
// null list gives nothing: {a, a, 0}.
TEST(ScriptFieldReferenceRemap, ACollectingVisitReportsEveryReferenceWithTheScriptFieldFlag)
{
    EngineObject a("Enemy");
    MonoObject* holder = NewFixtureObject("ReferenceHolder");
    SetFieldObject(holder, "target", a.wrapper);
    SetFieldObject(holder, "targets", reinterpret_cast<MonoObject*>(EnemyArray({a.wrapper, nullptr})));
    RecordingFunctor functor;
    Visit("ReferenceHolder", holder, functor, false);
    // The null list has no elements to visit.
    EXPECT_EQ((std::vector<int32_t>{a.id(), a.id(), 0}), functor.ids());
    for (const auto& c : functor.calls)
        EXPECT_EQ(0x800u, c.second & 0x800u);
    // Collecting must not create the missing list.
    EXPECT_EQ(nullptr, FieldObject(holder, "targetList"));

    // A null field is visited with ID 0.
    RecordingFunctor empty;
    // With all fields null, "target" alone is reported, as 0; the null array and list add no calls
    // and the array stays null.
    MonoObject* none = NewFixtureObject("ReferenceHolder");
    Visit("ReferenceHolder", none, empty, false);
    EXPECT_EQ((std::vector<int32_t>{0}), empty.ids());
    EXPECT_EQ(nullptr, FieldObject(none, "targets"));
}

// With a mapped to b, "target" becomes b's wrapper and the array {null, a} becomes {null, b}. The
// null element is reported as 0, answered with 0 and stays null.
TEST(ScriptFieldReferenceRemap, WriteBackStoresTheObjectsOfTheAnsweredIDs)
{
    EngineObject a("Enemy");
    EngineObject b("Enemy");
    MonoObject* holder = NewFixtureObject("ReferenceHolder");
    SetFieldObject(holder, "target", a.wrapper);
    SetFieldObject(holder, "targets", reinterpret_cast<MonoObject*>(EnemyArray({nullptr, a.wrapper})));
    RecordingFunctor functor;
    functor.mapping[a.id()] = b.id();
    Visit("ReferenceHolder", holder, functor, true);
    EXPECT_EQ(b.wrapper, FieldObject(holder, "target"));
    // Fetched from the holder again, so the check holds whether the array was changed in place or
    // replaced.
    MonoArray* targets = reinterpret_cast<MonoArray*>(FieldObject(holder, "targets"));
    EXPECT_EQ(nullptr, mono_array_get(targets, MonoObject*, 0));
    EXPECT_EQ(b.wrapper, mono_array_get(targets, MonoObject*, 1));
    // With write-back a null list becomes an empty one.
    MonoObject* list = FieldObject(holder, "targetList");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0, FieldInt(list, "_size"));

    // Without write-back the answer is ignored, and the field keeps what the registry gives for its ID.
    RecordingFunctor collecting;
    // This mapping would turn b back into a if the answer were stored, so finding b's wrapper
    // afterwards proves that it was not.
    collecting.mapping[b.id()] = a.id();
    Visit("ReferenceHolder", holder, collecting, false);
    EXPECT_EQ(b.wrapper, FieldObject(holder, "target"));
}

// Fixes the visiting order inside a style, and shows that write-back changes the native style
// behind the wrapper.
TEST(ScriptFieldReferenceRemap, AStyleVisitsItsEightBackgroundsThenItsFont)
{
    MonoObject* holder = NewFixtureObject("StyleHolder");
    MonoObject* style = NewScriptWrapperObject(SerializationEngineClass("GUIStyle"));
    GUIStyle& s = *WrapperNativeValue<GUIStyle>(style);
    // Gives the eight states the backgrounds 100, 102 and so on up to 114, so each recorded ID
    // tells which state it came from.
    for (int i = 0; i < kGUIStyleStateCount; ++i)
        s.m_States[i].m_Background = 100 + 2 * i;
    s.m_Font = 200;
    SetFieldObject(holder, "style", style);
    // The only slot is left null on purpose, to see how a missing style is visited.
    MonoArray* styles = mono_array_new(SerializationTestDomain(), SerializationEngineClass("GUIStyle"), 1);
    SetFieldObject(holder, "styles", reinterpret_cast<MonoObject*>(styles));

    RecordingFunctor functor;
    functor.mapping[200] = 300;
    // State 0 changes from 100 to 102. State 1 already holds 102, which has no mapping and so is
    // answered unchanged.
    functor.mapping[100] = 102;
    Visit("StyleHolder", holder, functor, true);
    // The field's style, then the null array slot as a default style (all zeros).
    EXPECT_EQ((std::vector<int32_t>{100, 102, 104, 106, 108, 110, 112, 114, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0}), functor.ids());
    EXPECT_EQ(300, s.m_Font);
    EXPECT_EQ(102, s.m_States[0].m_Background);
    // Write-back has filled the null slot with a style object.
    EXPECT_NE(nullptr, mono_array_get(styles, MonoObject*, 0));
}

// The reference inside the nested object is remapped from a to b, and the check reads the original
// item, so the nested object must be updated in place.
TEST(ScriptFieldReferenceRemap, NestedClassesAndStructsPassOnTheirReferences)
{
    EngineObject a("Enemy");
    EngineObject b("Enemy");
    MonoObject* holder = NewFixtureObject("NestedHolder");
    MonoObject* item = NewFixtureObject("Item");
    SetFieldObject(item, "target", a.wrapper);
    SetFieldObject(holder, "item", item);
    RecordingFunctor functor;
    functor.mapping[a.id()] = b.id();
    Visit("NestedHolder", holder, functor, true);
    // item.target, then the inline carrier's target; the null arrays have no elements.
    EXPECT_EQ((std::vector<int32_t>{a.id(), 0}), functor.ids());
    EXPECT_EQ(b.wrapper, FieldObject(item, "target"));
}
}  // namespace
