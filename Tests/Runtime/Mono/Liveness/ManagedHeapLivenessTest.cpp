/*
 * Builds small managed object graphs by invoking static methods of the LivenessFixture assembly,
 * walks them with liveness passes and checks what is reported. The global environment starts the
 * runtime and loads the assembly image, which every class lookup depends on. A test then makes its
 * objects, holds them by GC handles, opens a pass with a class filter, walks from a root or from
 * the statics, and ends the pass. Matches arrive through a callback that gathers them in a Reports
 * object, to be compared with pointers read straight out of the managed arrays and fields.
 */
#include "Runtime/Mono/Liveness/ManagedHeapLiveness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Runtime/Mono/Shared/ScriptingRootDomain.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

namespace
{
// Null until OpenFixture has run, so FixtureClass must not be called from static initialisers.
MonoImage* gImage = nullptr;

void OpenFixture()
{
    const std::string path = FixtureDir("VARAV_LIVENESS_MANAGED_DIR") + "/LivenessFixture.dll";
    gImage = OpenTestAssemblyImage(mono_domain_get(), path);
    // ASSERT macros return without a value, so this must be a void function; the image goes out
    // through gImage.
    ASSERT_NE(nullptr, gImage) << path;
}

// The variable exists to make the registration run during static initialisation, before the tests
// start. GoogleTest owns the environment and deletes it.
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime(
    {.name = "liveness", .managedFolder = "Managed", .initializeMemory = false, .afterStart = &OpenFixture}));

MonoClass* FixtureClass(const char* name)
{
    MonoClass* klass = mono_class_from_name(gImage, "LivenessFixture", name);
    EXPECT_NE(nullptr, klass) << name;
    return klass;
}

// Invokes a static fixture method, with no instance. A negative argument selects the parameterless
// form, so 0 is still passed on as a real argument: Call("Graphs", "Fan", 0) looks for the
// one-parameter method.
MonoObject* Call(const char* className, const char* methodName, int argument = -1)
{
    MonoClass* klass = FixtureClass(className);
    MonoMethod* method = mono_class_get_method_from_name(klass, methodName, argument < 0 ? 0 : 1);
    EXPECT_NE(nullptr, method) << methodName;
    // Mono takes a value-type argument by address, hence the pointer to the int.
    void* args[1] = {&argument};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, argument < 0 ? nullptr : args, &exception);
    EXPECT_EQ(nullptr, exception) << methodName;
    return result;
}

// Keeps the objects a test made alive while it inspects them.
class Pinned
{
public:
    // A strong handle: the object, and whatever it references, stays alive until the destructor
    // frees the handle.
    explicit Pinned(MonoObject* object) : m_Handle(mono_gchandle_new(object, false)), m_Object(object) {}
    ~Pinned() { mono_gchandle_free(m_Handle); }
    MonoObject* get() const { return m_Object; }

private:
    uint32_t m_Handle;
    MonoObject* m_Object;
};

// Receives one pass's callbacks. It must outlive the pass, which holds its address as user data.
struct Reports
{
    // One number for each callback call, while entries joins all batches in the order they came.
    std::vector<int> batchSizes;
    std::vector<void*> entries;

    static void Collect(void** objects, int count, void* userData)
    {
        Reports& self = *static_cast<Reports*>(userData);
        self.batchSizes.push_back(count);
        self.entries.insert(self.entries.end(), objects, objects + count);
    }
    // Compares raw pointers, so an entry carrying the marked-class tag does not equal its own
    // object.
    bool Has(void* entry) const
    {
        for (void* e : entries)
            if (e == entry)
                return true;
        return false;
    }
};

// For arrays of references only. The pointers returned keep nothing alive; the caller must hold
// the array.
std::vector<MonoObject*> ArrayElements(MonoObject* array)
{
    std::vector<MonoObject*> elements;
    MonoArray* a = reinterpret_cast<MonoArray*>(array);
    for (uintptr_t i = 0; i < mono_array_length(a); ++i)
        elements.push_back(mono_array_get(a, MonoObject*, i));
    return elements;
}

// For reference fields only: Mono copies the field's bytes into value, which has room for just one
// pointer.
MonoObject* FieldOf(MonoObject* object, const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
    MonoObject* value = nullptr;
    mono_field_get_value(object, field, &value);
    return value;
}

// Clearing Statics on both sides keeps one test's objects out of another's walk from the statics.
// Dropping and GenericStatics are not covered, so the tests that fill them clear them themselves.
class LivenessTest : public testing::Test
{
protected:
    LivenessTest() { Call("Statics", "Clear"); }
    ~LivenessTest() override { Call("Statics", "Clear"); }

    MonoClass* thing = FixtureClass("Thing");
    Reports reports;
};
}

TEST_F(LivenessTest, MatchesComeInBatchesOfSixtyFourAndTheRootIsNotReported)
{
    const struct
    {
        int count;
        // The sizes expected, in order: 130 gives 64, 64 and 2. An exact 64 is not followed by an
        // empty batch, and 0 makes no callback at all.
        std::vector<int> batches;
    } cases[] = {{65, {64, 1}}, {64, {64}}, {1, {1}}, {0, {}}, {130, {64, 64, 2}}};
    for (const auto& c : cases)
    {
        Pinned root(Call("Graphs", "Fan", c.count));
        Reports r;
        LivenessPass* pass = liveness_begin(thing, 0, &Reports::Collect, &r);
        liveness_from_root(root.get(), pass);
        liveness_end(pass);
        EXPECT_EQ(c.batches, r.batchSizes) << c.count;
        EXPECT_FALSE(r.Has(root.get()));
        // Every element once, in visiting order.
        std::vector<MonoObject*> elements = ArrayElements(FieldOf(root.get(), "payload"));
        // Must stop the case on a mismatch, since the loop indexes both vectors by the same i.
        ASSERT_EQ(elements.size(), r.entries.size());
        for (size_t i = 0; i < elements.size(); ++i)
            EXPECT_EQ(static_cast<void*>(elements[i]), r.entries[i]);
    }
}

TEST_F(LivenessTest, ARootReachedAgainThroughACycleIsReportedOnceAndTheWalkEnds)
{
    Pinned root(Call("Graphs", "Chain", 3));
    LivenessPass* pass = liveness_begin(thing, 0, &Reports::Collect, &reports);
    liveness_from_root(root.get(), pass);
    liveness_end(pass);
    // t1, t2, t3 and, through t3's link, the root itself: nothing twice.
    EXPECT_EQ(4u, reports.entries.size());
    EXPECT_EQ(static_cast<void*>(FieldOf(root.get(), "next")), reports.entries[0]);
}

TEST_F(LivenessTest, AnObjectReachedFromTwoRootsIsReportedByTheFirstWalkOnly)
{
    Pinned shared(Call("Graphs", "Chain", 0));
    MonoClass* graphs = FixtureClass("Graphs");
    MonoMethod* share = mono_class_get_method_from_name(graphs, "Share", 1);
    // A reference argument is the object pointer itself, not its address as for the int in Call.
    void* args[1] = {shared.get()};
    Pinned first(mono_runtime_invoke(share, nullptr, args, nullptr));
    Pinned second(mono_runtime_invoke(share, nullptr, args, nullptr));

    // Both walks share this pass, and with it the record of visited objects. The entries are read
    // before the pass ends, so each walk must deliver its last, partly filled batch before
    // returning.
    LivenessPass* pass = liveness_begin(thing, 0, &Reports::Collect, &reports);
    liveness_from_root(first.get(), pass);
    EXPECT_EQ((std::vector<void*>{shared.get()}), reports.entries);
    reports.entries.clear();
    liveness_from_root(second.get(), pass);
    EXPECT_TRUE(reports.entries.empty());
    liveness_end(pass);
}

TEST_F(LivenessTest, StaticsLeadThroughFieldsStructsAndArraysButNotThroughPlainData)
{
    Pinned expected(Call("Statics", "Fill"));
    LivenessPass* pass = liveness_begin(thing, 0, &Reports::Collect, &reports);
    liveness_from_statics(pass);
    // Six Things and three holders of references (the Thing array, two boxes); the value-type array
    // without references is neither recorded nor scanned, nor is the string.
    EXPECT_EQ(6 + 3, liveness_recorded_count(pass));
    liveness_end(pass);
    std::vector<MonoObject*> things = ArrayElements(expected.get());
    // The filter narrows the reports, not the walk: the three holders were recorded but are not
    // Things. Order is not checked here.
    EXPECT_EQ(things.size(), reports.entries.size());
    for (MonoObject* t : things)
        EXPECT_TRUE(reports.Has(t)) << mono_class_get_name(mono_object_get_class(t));
}

// The walk keeps what it reached in arrays of its own, which the collector does not scan. While a
// pass is open, objects the scripts drop are not collected, however a collection is asked for (in
// the player by another thread's allocation), so the walk never reads a freed object; once it ends
// they are.
TEST_F(LivenessTest, WhatThePassReachedIsNotCollectedUntilItEnds)
{
    const int count = 1000;
    Call("Dropping", "Fill", count);
    LivenessPass* pass = liveness_begin(thing, 0, &Reports::Collect, &reports);
    liveness_from_statics(pass);
    // At least, because the walk covers other statics too.
    EXPECT_GE(liveness_recorded_count(pass), count);
    // The int result comes back boxed and is copied out at once, so the box needs no handle.
    const int whileOpen = *static_cast<int*>(mono_object_unbox(Call("Dropping", "DropAndCollect")));
    EXPECT_EQ(count, whileOpen);
    liveness_end(pass);
    const int afterwards = *static_cast<int*>(mono_object_unbox(Call("Dropping", "DropAndCollect")));
    // Fewer than 500 rather than none: stale pointers on a conservatively scanned stack can keep
    // some objects alive.
    EXPECT_LT(afterwards, count / 2);
    Call("Dropping", "Clear");
}

// The statics walked are those of the classes in use, closed generic forms included: an object
// held only by a shared instance of a generic class is live.
TEST_F(LivenessTest, TheStaticsOfAClosedGenericClassAreWalked)
{
    // The handle keeps the object, and so its address, valid for the comparison made after Clear.
    Pinned held(Call("GenericStatics", "Fill"));
    LivenessPass* pass = liveness_begin(thing, 0, &Reports::Collect, &reports);
    liveness_from_statics(pass);
    liveness_end(pass);
    Call("GenericStatics", "Clear");
    EXPECT_TRUE(reports.Has(held.get()));
}

TEST_F(LivenessTest, ValueTypeArrayElementsAndGenericCollectionsAreWalked)
{
    Pinned structs(Call("Graphs", "WithStructArray"));
    // 70 is more than one batch of 64, so the total also depends on the second batch arriving.
    Pinned list(Call("Graphs", "WithList", 70));
    LivenessPass* pass = liveness_begin(thing, 0, &Reports::Collect, &reports);
    liveness_from_root(structs.get(), pass);
    EXPECT_EQ(1u, reports.entries.size());
    reports.entries.clear();
    liveness_from_root(list.get(), pass);
    EXPECT_EQ(70u, reports.entries.size());
    liveness_end(pass);
}

TEST_F(LivenessTest, MarkedClassesAreReportedTaggedWhateverTheFilter)
{
    MonoClass* marked = FixtureClass("Marked");
    liveness_mark_class(marked);
    Pinned root(Call("Graphs", "WithMarked"));
    MonoObject* markedObject = FieldOf(root.get(), "other");
    LivenessPass* pass = liveness_begin(thing, 0, &Reports::Collect, &reports);
    EXPECT_EQ(kLivenessMarkedClass, liveness_filter_match(pass, markedObject));
    EXPECT_EQ(kLivenessNoMatch, liveness_filter_match(pass, root.get()));
    liveness_from_root(root.get(), pass);
    liveness_end(pass);
    ASSERT_EQ(2u, reports.entries.size());
    // The tag is the lowest address bit, free because objects are aligned: 0x1000 would be
    // reported as 0x1001. A receiver has to clear it before using the pointer. The walk still goes
    // on through the marked object, whose Thing comes next.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(markedObject) | 1u, reinterpret_cast<uintptr_t>(reports.entries[0]));
    EXPECT_EQ(static_cast<void*>(FieldOf(markedObject, "thing")), reports.entries[1]);
}

TEST_F(LivenessTest, FilterMatchesTheClassAndItsSubclassesAndNullMatchesAll)
{
    Pinned statics(Call("Statics", "Fill"));
    std::vector<MonoObject*> things = ArrayElements(statics.get());
    LivenessPass* pass = liveness_begin(thing, 0, &Reports::Collect, &reports);
    EXPECT_EQ(kLivenessMatch, liveness_filter_match(pass, things[0]));
    EXPECT_EQ(kLivenessMatch, liveness_filter_match(pass, things[2]));
    // An array of Things is not itself a Thing.
    EXPECT_EQ(kLivenessNoMatch, liveness_filter_match(pass, statics.get()));
    liveness_end(pass);

    LivenessPass* all = liveness_begin(nullptr, 0, &Reports::Collect, &reports);
    EXPECT_EQ(kLivenessMatch, liveness_filter_match(all, statics.get()));
    liveness_end(all);
}

TEST_F(LivenessTest, CapacityStartsAtAThousandObjectsOrTheExpectedCount)
{
    const struct
    {
        int expected;
        // Four times the larger of 1000 and the expected count: 999 still gives 4000, 2500 gives
        // 10000.
        int visitedCapacity;
    } cases[] = {{0, 4000}, {999, 4000}, {2500, 10000}};
    for (const auto& c : cases)
    {
        LivenessPass* pass = liveness_begin(thing, c.expected, &Reports::Collect, &reports);
        EXPECT_EQ(c.visitedCapacity, liveness_visited_capacity(pass)) << c.expected;
        liveness_end(pass);
    }
}

TEST(LivenessClassQueries, InterfaceAndAbstractBitsAndTheHostName)
{
    // Interfaces carry the abstract flag in metadata as well, so IShape answers true to both.
    const struct
    {
        const char* name;
        bool isInterface;
        bool isAbstract;
    } cases[] = {{"IShape", true, true}, {"AbstractShape", false, true}, {"Thing", false, false}, {"Kind", false, false}};
    for (const auto& c : cases)
    {
        MonoClass* klass = FixtureClass(c.name);
        EXPECT_EQ(c.isInterface, class_is_interface(klass)) << c.name;
        EXPECT_EQ(c.isAbstract, class_is_abstract(klass)) << c.name;
    }
    // Mono allocates this copy; the caller frees it with mono_free.
    char* host = mono_string_to_utf8(embedding_host_name());
    EXPECT_STREQ("mono", host);
    mono_free(host);

    // Just a recognisable non-null value, compared and not dereferenced here; the hook is put back
    // to null afterwards.
    set_embedding_hook(reinterpret_cast<void*>(0x40));
    EXPECT_EQ(reinterpret_cast<void*>(0x40), get_embedding_hook());
    set_embedding_hook(nullptr);
}
