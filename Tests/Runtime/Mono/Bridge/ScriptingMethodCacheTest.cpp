/*
 * Checks that the method and type caches answer repeated lookups, misses included, without
 * searching again, and that the method cache gives back the records it was handed. A factory that
 * tracks live records and a provider that counts searches sit beneath the caches. The table steps
 * compare a search counter before and after one lookup. They run in order against a single cache,
 * so the cost expected of a row depends on the rows above it.
 */
#include <gtest/gtest.h>

#include <set>

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingMethodCache.h"
#include "Runtime/Mono/ScriptingTypeCache.h"
#include "Tests/Runtime/Mono/Bridge/BridgeTestSupport.h"

namespace
{
// Keeps the set of records handed out and not yet released, so both a leak and a double release
// become visible. The real work stays with the base factory.
class CountingFactory : public ScriptingMethodFactory_Mono
{
public:
    ScriptingMethodRecord* Produce(MonoMethod* method) override
    {
        ScriptingMethodRecord* record = ScriptingMethodFactory_Mono::Produce(method);
        // A search that finds nothing yields null, which must not count as a live record.
        if (record != nullptr)
            live.insert(record);
        return record;
    }
    void Release(ScriptingMethodRecord* record) override
    {
        if (record != nullptr)
        {
            // Erasing a pointer that is not in the set returns 0. The check runs before the base
            // class gets the record, while the pointer is still good.
            EXPECT_EQ(1u, live.erase(record)) << "released twice or never made";
            ++released;
        }
        ScriptingMethodFactory_Mono::Release(record);
    }
    std::set<ScriptingMethodRecord*> live;
    int released = 0;
};

// Forwards class searches to the manager and counts them. Handles here are the classes themselves,
// so converting one returns it unchanged and releasing one has nothing to do.
class CountingProvider : public IScriptingTypeProvider
{
public:
    explicit CountingProvider(MonoManager& manager) : m_Manager(manager) {}
    MonoClass* FindClass(const char* assembly, const char* nameSpace, const char* name) override
    {
        ++searches;
        return m_Manager.FindClass(assembly, nameSpace, name);
    }
    MonoClass* ClassFromHandle(MonoClass* handle) override { return handle; }
    void ReleaseClassHandle(MonoClass*) override {}
    int searches = 0;

private:
    MonoManager& m_Manager;
};

// Names the class that declares the method, which tells an inherited method from an own one. The
// text for null lets a miss be compared as a string like any other answer.
const char* OwnerName(ScriptingMethodRecord* record)
{
    return record != nullptr ? mono_class_get_name(mono_method_get_class(record->method)) : "(none)";
}
} // namespace

TEST(ScriptingMethodCache, SearchesRememberAnswersPerFilter)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    MonoClass* derived = ScriptClass(*manager, "DerivedThing");
    MonoClass* base = ScriptClass(*manager, "BaseThing");
    ASSERT_NE(nullptr, derived);
    ASSERT_NE(nullptr, base);

    // Declared outside the block so that it outlives the cache, whose destructor still releases
    // records into it.
    CountingFactory factory;
    {
        ScriptingTypeCache types(manager);
        ScriptingMethodCache cache(&factory, &types);
        struct Step
        {
            MonoClass* klass;
            const char* name;
            int flags;
            const char* owner;   // class declaring the answer, "(none)" for no method
            int factorySearches; // searches that reached the factory during this step
        };
        // The costs follow the chain DerivedThing, BaseThing, System.Object: a method found in the
        // first costs 1 search, in the second 2, and a full miss 3. A miss limited to the class
        // itself costs 1. Asking for instance-only and static-only together leaves no method that
        // could pass, yet the chain is still walked. A null class costs nothing.
        const Step steps[] = {
            // Inherited methods are found through the base class and cached under both; every miss walks
            // the chain up to System.Object.
            {derived, "Inherited", 0, "BaseThing", 2},
            {derived, "Inherited", 0, "BaseThing", 0},
            {base, "Inherited", 0, "BaseThing", 0},
            {derived, "Inherited", kMethodThisClassOnly, "(none)", 1},
            // A miss under one filter is remembered for that filter only.
            {derived, "InstanceOnly", kMethodStaticOnly, "(none)", 3},
            {derived, "InstanceOnly", kMethodStaticOnly, "(none)", 0},
            {derived, "InstanceOnly", kMethodInstanceOnly, "BaseThing", 2},
            {derived, "StaticOnly", kMethodInstanceOnly, "(none)", 3},
            {derived, "StaticOnly", kMethodStaticOnly, "BaseThing", 2},
            {derived, "StaticOnly", kMethodInstanceOnly | kMethodStaticOnly, "(none)", 3},
            {derived, "WithParameter", kMethodWithoutParameters, "(none)", 3},
            {derived, "WithParameter", 0, "BaseThing", 2},
            // A cached method that does not pass a later filter sends that search to the runtime.
            {derived, "Own", 0, "DerivedThing", 1},
            {derived, "Own", kMethodStaticOnly, "(none)", 3},
            {derived, "Own", kMethodStaticOnly, "(none)", 0},
            {derived, "Nope", 0, "(none)", 3},
            {derived, "Nope", 0, "(none)", 0},
            {nullptr, "Own", 0, "(none)", 0},
        };
        int step = 0;
        for (const Step& s : steps)
        {
            SCOPED_TRACE(std::string("step ") + std::to_string(step++) + " " + s.name);
            const int before = cache.GetFactorySearchCount();
            ScriptingMethodRecord* record = cache.FindMethod(s.klass, s.name, s.flags);
            EXPECT_STREQ(s.owner, OwnerName(record));
            EXPECT_EQ(s.factorySearches, cache.GetFactorySearchCount() - before);
            if (record != nullptr)
            {
                EXPECT_STREQ(s.name, mono_method_get_name(record->method));
            }
        }

        // Looking up by names must reach the same method as looking up by class; a class name that
        // does not exist gives null.
        EXPECT_STREQ("DerivedThing",
                     OwnerName(cache.FindMethodByNames("Scripts.dll", "Scripts", "DerivedThing", "Own", 0)));
        EXPECT_EQ(nullptr, cache.FindMethodByNames("Scripts.dll", "Scripts", "NoClass", "Own", 0));

        std::vector<ScriptingMethodRecord*> own;
        cache.GetAllMethods(derived, own, kMethodThisClassOnly);
        std::vector<ScriptingMethodRecord*> all;
        cache.GetAllMethods(derived, all, 0);
        // Strictly greater, because the unfiltered list also holds inherited methods. It also
        // keeps all[i] in range in the loop below.
        ASSERT_GT(all.size(), own.size());
        for (size_t i = 0; i < own.size(); ++i)
            EXPECT_EQ(own[i], all[i]) << "a class's own methods come first";
        std::vector<ScriptingMethodRecord*> statics;
        cache.GetAllMethods(derived, statics, kMethodStaticOnly);
        for (ScriptingMethodRecord* record : statics)
            EXPECT_FALSE(record->instance);
        // A method has one record: asking by its MonoMethod returns the very pointer that the
        // listing gave.
        EXPECT_EQ(cache.GetMethodRecord(own[0]->method), own[0]);

        // Taken before Clear, which empties the live set. The released count runs from the start
        // of the test, so equality also shows that nothing was released earlier.
        const size_t made = factory.live.size();
        cache.Clear();
        EXPECT_EQ(static_cast<int>(made), factory.released);
        EXPECT_TRUE(factory.live.empty());
        // The cache stays usable after Clear. This lookup makes a fresh record, which gives the
        // destructor something to release at the end of the block.
        EXPECT_STREQ("DerivedThing", OwnerName(cache.FindMethod(derived, "Own", 0)));
    }
    EXPECT_TRUE(factory.live.empty()) << "the cache releases its records when destroyed";
}

TEST(ScriptingTypeCache, RemembersClassesAndMissesByAssemblyAndFullName)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    CountingProvider provider(*manager);
    ScriptingTypeCache cache(&provider);

    struct Step
    {
        const char* assembly;
        const char* nameSpace;
        const char* name;
        bool found;
        int providerSearches;
    };
    // The key is the assembly together with the full class name, so a new assembly costs a search
    // even when the class is already known. Misses are remembered too: the second search for a
    // missing class costs 0.
    const Step steps[] = {
        {"Scripts.dll", "Scripts", "BaseThing", true, 1},
        {"Scripts.dll", "Scripts", "BaseThing", true, 0},
        {"Other.dll", "Scripts", "BaseThing", true, 1}, // same class under a second key
        {"Scripts.dll", "Scripts", "Missing", false, 1},
        {"Scripts.dll", "Scripts", "Missing", false, 0},
        {"mscorlib.dll", "", "Missing", false, 1},
        {"mscorlib.dll", "", "Missing", false, 0},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(std::string(s.assembly) + " " + s.name);
        const int before = provider.searches;
        EXPECT_EQ(s.found, cache.FindClass(s.assembly, s.nameSpace, s.name) != nullptr);
        EXPECT_EQ(s.providerSearches, provider.searches - before);
    }
    EXPECT_EQ(cache.FindClass("Scripts.dll", "Scripts", "BaseThing"),
              cache.FindClass("Other.dll", "Scripts", "BaseThing"));
    // The seven rows use four different keys, and the two misses take an entry each.
    EXPECT_EQ(4u, cache.GetNameEntryCount());

    MonoClass* base = cache.FindClass("Scripts.dll", "Scripts", "BaseThing");
    // Goes from the class to its System.Type object, which must resolve back to the same class. A
    // null type gives null.
    MonoReflectionType* type = mono_type_get_object(mono_domain_get(), mono_class_get_type(base));
    EXPECT_EQ(base, GetManagedClassOfType(type, cache));
    EXPECT_EQ(nullptr, GetManagedClassOfType(nullptr, cache));

    cache.Clear();
    EXPECT_EQ(0u, cache.GetNameEntryCount());
    const int before = provider.searches;
    // This miss was remembered before Clear; costing a search again shows that misses are dropped
    // along with found classes.
    cache.FindClass("Scripts.dll", "Scripts", "Missing");
    EXPECT_EQ(1, provider.searches - before);
}
