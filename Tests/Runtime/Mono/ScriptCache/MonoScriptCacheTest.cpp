/*
 * Checks how a Mono class becomes a shared script cache: how it is classified, which method slots
 * are filled, which errors are logged, and when the cache can be found by its key.
 * CreateMonoScriptCache returns the same cache for the same class, callers retain it, and the last
 * release takes it out of the lookup. Most cases hold their reference through HeldCache, while
 * those about counting call Retain and Release themselves. The last test covers the error texts
 * and needs no runtime.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingThreadAttachment.h"
#include "Tests/Runtime/Mono/ScriptCache/ScriptCacheTestSupport.h"

namespace
{
// Holds one reference the way a script asset does.
struct HeldCache
{
    MonoScriptCache* cache;
    // Creation does not count as holding, so the reference is taken here and given back in the
    // destructor. Keep one holder per reference: a copied holder would release without having
    // retained.
    explicit HeldCache(MonoClass* klass) : cache(CreateMonoScriptCache(klass, false, nullptr)) { cache->Retain(); }
    ~HeldCache() { cache->Release(); }
    MonoScriptCache* operator->() const { return cache; }
};

class MonoScriptCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(ScriptCacheRuntimeStarted()); }
    // Built anew for every test and destroyed after the test body's locals, so held caches are
    // released while the scripting world still stands.
    ScriptCacheWorld world;
};

TEST_F(MonoScriptCacheTest, ClassifiesScriptKinds)
{
    struct Case
    {
        const char* className;
        int kind;
    } cases[] = {
        {"PlainBehaviour", kScriptTypeMonoBehaviourDerived},
        {"Asset", kScriptTypeScriptableObjectDerived},
        {"Unrelated", kScriptTypeNothingDerived},
        {"AbstractBehaviour", kScriptTypeClassIsAbstract},
        {"GenericBehaviour`1", kScriptTypeClassIsGeneric},
    };
    for (const Case& c : cases)
    {
        MonoClass* klass = world.Script(c.className);
        ASSERT_NE(klass, nullptr) << c.className;
        HeldCache held(klass);
        EXPECT_EQ(held->scriptType, c.kind) << c.className;
        // The class is kept even for kinds that can't be used as scripts, such as the abstract
        // one.
        EXPECT_EQ(held->klass, klass);
        // Kinds that are not valid get no slot table at all, so their slots must not be indexed.
        if (!IsValidScriptType(c.kind))
        {
            EXPECT_TRUE(held->methods.empty()) << c.className;
        }
    }
    // Classifying an unsuitable class is not an error in itself: nothing is logged.
    EXPECT_TRUE(world.Silent());
}

TEST_F(MonoScriptCacheTest, InstantiatedGenericBaseIsNotGenericItself)
{
    HeldCache closed(world.Script("ClosedGeneric"));
    EXPECT_EQ(closed->scriptType, kScriptTypeMonoBehaviourDerived);
    // The parent is reached through the subclass. It still counts as generic, while the class that
    // closes it is an ordinary behaviour.
    MonoClass* parent = mono_class_get_parent(world.Script("ClosedGeneric"));
    HeldCache instantiated(parent);
    EXPECT_EQ(instantiated->scriptType, kScriptTypeClassIsGeneric);
}

TEST_F(MonoScriptCacheTest, MissingClassesShareTheClassNotFoundCache)
{
    MonoScriptCache* first = CreateMonoScriptCache(nullptr, false, nullptr);
    first->Retain();
    MonoScriptCache* second = CreateMonoScriptCache(nullptr, false, nullptr);
    second->Retain();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->scriptType, kScriptTypeScriptMissing);
    EXPECT_EQ(first->key, "ClassNotFound");
    EXPECT_EQ(first->keyHash, HashScriptClassKey("ClassNotFound"));
    EXPECT_EQ(first->klass, nullptr);
    // Two holders give 3, as the count includes one beyond theirs. That one does not keep the
    // cache findable, as the lookup after both releases shows.
    EXPECT_EQ(first->refCount.load(), 3);
    second->Release();
    first->Release();
    EXPECT_EQ(FindScriptCache("ClassNotFound"), nullptr);
}

TEST_F(MonoScriptCacheTest, CoreSlotsFollowTheSignatureRules)
{
    HeldCache plain(world.Script("PlainBehaviour"));
    ASSERT_EQ(plain->methods.size(), static_cast<size_t>(kMethodCount));
    EXPECT_NE(plain->GetMethod(kUpdate), nullptr);
    EXPECT_NE(plain->GetMethod(kStart), nullptr);
    // An ordinary Start fills both slots with the same method, while a coroutine Start, below,
    // fills just the coroutine slot. Comparing the two slots tells the kinds apart.
    EXPECT_EQ(plain->GetMethod(kStart), plain->GetMethod(kCoroutineStart));
    EXPECT_NE(plain->GetMethod(kAddToManager), nullptr);
    EXPECT_EQ(plain->GetMethod(kLateUpdate), nullptr);

    // Makes the silence check below speak for CoroutineStart alone.
    world.ClearLogs();
    HeldCache coroutineStart(world.Script("CoroutineStart"));
    EXPECT_EQ(coroutineStart->GetMethod(kStart), nullptr);
    EXPECT_NE(coroutineStart->GetMethod(kCoroutineStart), nullptr);
    EXPECT_EQ(coroutineStart->GetMethod(kMain), nullptr);
    EXPECT_NE(coroutineStart->GetMethod(kCoroutineMain), nullptr);
    EXPECT_TRUE(world.Silent());

    HeldCache coroutineUpdate(world.Script("CoroutineUpdate"));
    // A rejected method empties its own slot and leaves the others: LateUpdate of the same class
    // is still there.
    EXPECT_EQ(coroutineUpdate->GetMethod(kUpdate), nullptr);
    EXPECT_NE(coroutineUpdate->GetMethod(kLateUpdate), nullptr);
    EXPECT_TRUE(world.Logged("Script error (CoroutineUpdate): Update() can not be a coroutine."));

    HeldCache withParameter(world.Script("UpdateWithParameter"));
    EXPECT_EQ(withParameter->GetMethod(kFixedUpdate), nullptr);
    EXPECT_TRUE(world.Logged("Script error (UpdateWithParameter): FixedUpdate() can not take parameters."));
}

TEST_F(MonoScriptCacheTest, MostDerivedDeclarationWins)
{
    HeldCache derived(world.Script("DerivedBehaviour"));
    ASSERT_NE(derived->GetMethod(kUpdate), nullptr);
    // The slot being filled proves little, since the base may declare Update too, so the declaring
    // class is compared.
    EXPECT_EQ(mono_method_get_class(derived->GetMethod(kUpdate)->method), world.Script("DerivedBehaviour"));
    // Inherited methods still fill their slots.
    EXPECT_NE(derived->GetMethod(kAddToManager), nullptr);
}

TEST_F(MonoScriptCacheTest, SpecialSignatureChecks)
{
    struct Case
    {
        const char* className;
        int slot;
        bool filled;
        // Null means that nothing may be logged, which is stricter than leaving the log unchecked.
        const char* message;
    } cases[] = {
        {"RenderImageOneParameter", kRenderImageFilter, false,
         "Script error (RenderImageOneParameter): OnRenderImage.\nThe function must have exactly 2 parameters.\n"
         "The function will be ignored."},
        {"RenderImageWrongType", kRenderImageFilter, false,
         "Script error(RenderImageWrongType): OnRenderImage.\nThe function parameters have to be of type: "
         "RenderTexture and RenderTexture.\nThe function will be ignored."},
        {"RenderImageBaseTypes", kRenderImageFilter, true, nullptr},
        {"AudioFilter", kAudioFilterRead, true, nullptr},
    };
    for (const Case& c : cases)
    {
        // Each class starts with an empty log, or the error of an earlier row would break the
        // silence expected of a later one.
        world.ClearLogs();
        HeldCache held(world.Script(c.className));
        EXPECT_EQ(held->GetMethod(c.slot) != nullptr, c.filled) << c.className;
        if (c.message != nullptr)
        {
            EXPECT_TRUE(world.Logged(c.message)) << c.className;
        }
        else
        {
            EXPECT_TRUE(world.Silent()) << c.className;
        }
    }
}

TEST_F(MonoScriptCacheTest, ReferencesShareAndReleaseTheCache)
{
    MonoClass* klass = world.Script("PlainBehaviour");
    // The key is the assembly name without its extension, the namespace and the class name, joined
    // by colons.
    const std::string key = GetScriptClassKey(klass);
    EXPECT_EQ(key, "Scripts:CacheScripts:PlainBehaviour");

    MonoScriptCache* a = CreateMonoScriptCache(klass, false, nullptr);
    a->Retain();
    MonoScriptCache* b = CreateMonoScriptCache(klass, false, nullptr);
    b->Retain();
    EXPECT_EQ(a, b);
    EXPECT_EQ(FindScriptCache(key), a);
    // One of two holders lets go and the cache must still be found; the second release removes it.
    a->Release();
    EXPECT_EQ(FindScriptCache(key), a);
    b->Release();
    EXPECT_EQ(FindScriptCache(key), nullptr);
}

TEST_F(MonoScriptCacheTest, GlobalNamespaceKeyHasAdjacentColons)
{
    EXPECT_EQ(GetScriptClassKey(mono_get_object_class()), "mscorlib:System:Object");
    // The empty namespace is looked up as an empty string, and it keeps its place in the key,
    // which leaves two colons side by side.
    MonoClass* global = mono_class_from_name(mono_class_get_image(world.Script("PlainBehaviour")), "", "GlobalScript");
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(GetScriptClassKey(global), "Scripts::GlobalScript");
}

TEST_F(MonoScriptCacheTest, EqualHashesDoNotShareACache)
{
    HeldCache plain(world.Script("PlainBehaviour"));
    // Another class whose key happens to hash alike.
    MonoScriptCache* other = new MonoScriptCache();
    other->key = "Other:Key:Class";
    // Copies the hash of the real cache to force a collision that real keys would seldom give.
    // Both lookup and removal then have to compare the key text as well.
    other->keyHash = plain->keyHash;
    RegisterScriptCache(other);
    EXPECT_EQ(FindScriptCache(plain->keyHash, plain->key), plain.cache);
    EXPECT_EQ(FindScriptCache(plain->keyHash, "Other:Key:Class"), other);
    // Removal by hash alone could take the PlainBehaviour entry, which the last check still
    // expects to find.
    ReleaseScriptCacheEntry(plain->keyHash, "Other:Key:Class");
    EXPECT_EQ(FindScriptCache(plain->keyHash, "Other:Key:Class"), nullptr);
    EXPECT_EQ(FindScriptCache(plain->keyHash, plain->key), plain.cache);
}

TEST_F(MonoScriptCacheTest, ThreadsBuildingTheSameClassGetOneCache)
{
    MonoClass* klass = world.Script("Asset");
    MonoDomain* domain = mono_domain_get();
    MonoScriptCache* built[4] = {};
    std::vector<std::thread> threads;
    // The loop variable is a reference to an array element, so capturing it gives every thread its
    // own slot, which outlives the iteration.
    for (MonoScriptCache*& out : built)
        threads.emplace_back([&out, klass, domain] {
            // A thread must be attached to the runtime before it touches managed classes, and it
            // is detached before it ends.
            AttachThreadToScripting(domain);
            out = CreateMonoScriptCache(klass, false, nullptr);
            out->Retain();
            DetachThreadFromScripting();
        });
    // The results are read after the joins, when no thread writes to them any more.
    for (std::thread& t : threads)
        t.join();
    for (MonoScriptCache* cache : built)
        EXPECT_EQ(cache, built[0]);
    // Four retaining threads and the one extra count make 5. A larger or smaller number would mean
    // a lost or doubled reference in the race to build.
    EXPECT_EQ(built[0]->refCount.load(), 5);
    for (MonoScriptCache* cache : built)
        cache->Release();
    EXPECT_EQ(FindScriptCache(GetScriptClassKey(klass)), nullptr);
}

TEST(ScriptTypeErrorMessage, TextsForEveryKind)
{
    // The kinds are written as numbers, so the test also pins the values behind the names. Usable
    // kinds and the unknown -8 give an empty text, and an empty class name is shown as 'Unknown'.
    struct Case
    {
        int kind;
        const char* name;
        const char* text;
    } cases[] = {
        {0, "A", ""},
        {1, "A", ""},
        {-1, "A", "The class named 'A' is not yet initialized!"},
        {-2, "A", "The class named 'A' is not derived from MonoBehaviour or ScriptableObject!"},
        {-3, "", "The class named 'Unknown' does not exist!"},
        {-4, "A", "The class named 'A' is abstract. The script class can't be abstract!"},
        {-5, "A", "The class named 'A' is an interface. The script can't be an interface!"},
        {-6, "A", "The class named 'A' is generic. Generic MonoBehaviours are not supported!"},
        {-7, "A", "The referenced script on this Behaviour is missing!"},
        {-8, "A", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetScriptTypeErrorMessage(c.kind, c.name), c.text) << c.kind;
    // The largest valid kind is 2; the values on either side of the valid range, 3 and -1, are
    // refused.
    EXPECT_TRUE(IsValidScriptType(2));
    EXPECT_FALSE(IsValidScriptType(3));
    EXPECT_FALSE(IsValidScriptType(-1));
}
} // namespace
