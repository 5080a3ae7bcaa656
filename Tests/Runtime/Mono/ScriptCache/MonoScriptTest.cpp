/*
 * Checks the script asset object that ties a class name, namespace and assembly to a script cache.
 * Names are given by Init or taken from a Mono class, AwakeAfterLoad resolves them to a shared
 * cache, and the lookups find scripts by class or by name. Deleting scripts gives up their cache
 * references, and destroyed scripts fall out of the lookups. The last test pins the stored bytes
 * and reads them back into a second script.
 */
#include "Runtime/Mono/MonoScript.h"

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Tests/Runtime/Mono/ScriptCache/ScriptCacheTestSupport.h"

namespace
{
class MonoScriptTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(ScriptCacheRuntimeStarted()); }

    // A script as read from a file, resolved with the given awake mode.
    MonoScript* LoadedScript(const char* className, const char* nameSpace, const char* assembly, int awakeMode = 0)
    {
        MonoScript* script = static_cast<MonoScript*>(
            Object::CreateByClassID(MonoScript::GetClassIDStatic(), 0, kMemDefault, kCreateObjectDefault));
        // The names have to be set before the awake calls, which resolve the class from them.
        script->Init(className, nameSpace, assembly);
        script->AwakeAfterLoadThreaded();
        script->AwakeAfterLoad(awakeMode);
        AddScript(script);
        return script;
    }

    ScriptCacheWorld world;
};

TEST_F(MonoScriptTest, ScriptMadeForAClassResolvesIt)
{
    MonoClass* klass = world.Script("PlainBehaviour");
    // The names are derived from the class, and the assembly name carries its extension here,
    // unlike the one in a cache key.
    MonoScript* script = NewMonoScriptForClass(klass);
    EXPECT_EQ(script->GetScriptClassName(), "PlainBehaviour");
    EXPECT_EQ(script->GetNameSpace(), "CacheScripts");
    EXPECT_EQ(script->GetAssemblyName(), "Scripts.dll");
    EXPECT_EQ(script->GetFullClassName(), "CacheScripts.PlainBehaviour");
    EXPECT_EQ(script->GetDeclaredName(), "PlainBehaviour");
    EXPECT_EQ(script->GetClass(), klass);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeMonoBehaviourDerived);
    EXPECT_EQ(FindMonoScriptForClass(klass), script);
    EXPECT_EQ(FindMonoScriptByNames("PlainBehaviour", "CacheScripts", "Scripts.dll"), script);
    // Assembly names are compared whole: without the extension nothing matches.
    EXPECT_EQ(FindMonoScriptByNames("PlainBehaviour", "CacheScripts", "Scripts"), nullptr);
    EXPECT_EQ(FindMonoScriptForClass(nullptr), nullptr);

    MonoScript* global = NewMonoScriptForClass(mono_class_from_name(mono_class_get_image(klass), "", "GlobalScript"));
    // With an empty namespace the full name has no leading dot.
    EXPECT_EQ(global->GetFullClassName(), "GlobalScript");
}

TEST_F(MonoScriptTest, ResolvingByNames)
{
    // The System.Object row resolves to a real class that is no script, which differs from
    // missing. An unknown class and an unknown assembly both count as missing.
    struct Case
    {
        const char* className;
        const char* nameSpace;
        const char* assembly;
        int kind;
    } cases[] = {
        {"Asset", "CacheScripts", "Scripts.dll", kScriptTypeScriptableObjectDerived},
        {"Object", "System", "mscorlib.dll", kScriptTypeNothingDerived},
        {"Gone", "CacheScripts", "Scripts.dll", kScriptTypeScriptMissing},
        {"Asset", "CacheScripts", "Nowhere.dll", kScriptTypeScriptMissing},
    };
    for (const Case& c : cases)
    {
        MonoScript* script = LoadedScript(c.className, c.nameSpace, c.assembly);
        EXPECT_EQ(script->GetScriptType(), c.kind) << c.className << " " << c.assembly;
        if (c.kind == kScriptTypeScriptMissing)
        {
            // Scripts that can't be resolved still have a cache, the shared one for missing
            // classes, and not null.
            EXPECT_EQ(script->GetScriptCache(), FindScriptCache("ClassNotFound"));
        }
    }
}

TEST_F(MonoScriptTest, ScriptsOfOneClassShareTheirCacheUntilTheLastGoes)
{
    MonoScript* a = LoadedScript("PlainBehaviour", "CacheScripts", "Scripts.dll");
    MonoScript* b = LoadedScript("PlainBehaviour", "CacheScripts", "Scripts.dll");
    ASSERT_NE(a->GetScriptCache(), nullptr);
    EXPECT_EQ(a->GetScriptCache(), b->GetScriptCache());
    // Copied, because the cache that owns the string is gone by the last lookup.
    const std::string key = a->GetScriptCache()->key;
    // Resolving again keeps one reference per script.
    a->Rebuild();
    // Two scripts and the one extra count make 3. A rebuild that took a new reference without
    // dropping the old one would give 4.
    EXPECT_EQ(a->GetScriptCache()->refCount.load(), 3);
    DeleteObject(a);
    EXPECT_NE(FindScriptCache(key), nullptr);
    DeleteObject(b);
    EXPECT_EQ(FindScriptCache(key), nullptr);
}

TEST_F(MonoScriptTest, AwakeModeTwoLeavesTheScriptAsResolvedBefore)
{
    MonoScript* script = static_cast<MonoScript*>(
        Object::CreateByClassID(MonoScript::GetClassIDStatic(), 0, kMemDefault, kCreateObjectDefault));
    script->Init("PlainBehaviour", "CacheScripts", "Scripts.dll");
    // This mode leaves the cache null, so the type must be reported without one. A later awake in
    // mode 0 still resolves the script.
    script->AwakeAfterLoad(MonoScript::kDontResolveOnAwake);
    EXPECT_EQ(script->GetScriptCache(), nullptr);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeNotInitialized);
    script->AwakeAfterLoad(0);
    EXPECT_EQ(script->GetScriptType(), kScriptTypeMonoBehaviourDerived);
}

TEST_F(MonoScriptTest, LookupsTakeTheSmallestIdAndDropDestroyedScripts)
{
    // Left unresolved, as the lookups compare stored names and these classes need not exist.
    // Resolving is kept out of the silence check at the end too.
    MonoScript* one = LoadedScript("Same", "One", "Scripts.dll", MonoScript::kDontResolveOnAwake);
    MonoScript* two = LoadedScript("Same", "Two", "Scripts.dll", MonoScript::kDontResolveOnAwake);
    // Run-time ids count down, so the order of creation says nothing.
    MonoScript* smaller = one->GetInstanceID() < two->GetInstanceID() ? one : two;
    MonoScript* larger = smaller == one ? two : one;
    // The bare class name fits both scripts, so the smaller id decides; adding the namespace
    // singles out the other one.
    EXPECT_EQ(FindMonoScriptByName("Same"), smaller);
    EXPECT_EQ(FindMonoScriptByNames("Same", larger->GetNameSpace().c_str(), "Scripts.dll"), larger);

    // Read before the delete, after which the script must not be touched.
    const int32_t goneID = smaller->GetInstanceID();
    DeleteObject(smaller);
    // Deleting leaves the id in the manager's set. The lookup that next comes across it drops it,
    // so the order of these three checks matters.
    EXPECT_EQ(world.manager().GetScripts().count(goneID), 1u);
    EXPECT_EQ(FindMonoScriptByName("Same"), larger);
    EXPECT_EQ(world.manager().GetScripts().count(goneID), 0u);
    EXPECT_EQ(FindMonoScriptByName("Absent"), nullptr);
    EXPECT_TRUE(world.Silent());
}
} // namespace

namespace
{
typedef std::vector<uint8_t> Bytes;

void Append(Bytes& out, const std::string& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
// Writes the lowest byte first on any machine: 0xAABBCCDD becomes DD CC BB AA.
void AppendWord(Bytes& out, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(word >> (8 * i)));
}

TEST_F(MonoScriptTest, StoredFormSkipsTheTextAndPadsStrings)
{
    MonoScript* script = static_cast<MonoScript*>(
        Object::CreateByClassID(MonoScript::GetClassIDStatic(), 0, kMemDefault, kCreateObjectDefault));
    script->SetName("n");
    // Given a text so that its absence from the bytes, and from the copy, means something.
    script->SetScriptText("not stored");
    script->SetExecutionOrder(7);
    script->SetPropertiesHash(0xAABBCCDDu);
    script->Init("Cls", "", "A.dll");

    Bytes bytes;
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(sink);
        script->SerializeWrite(transfer);
        // Ending the write has to succeed before the bytes are compared; the block then destroys
        // the transfer and the sink.
        ASSERT_TRUE(transfer.GetCachedWriter().EndWrite());
    }
    // A string is a length word followed by its characters, padded to a multiple of four: "n"
    // takes 4 + 4 bytes, "A.dll" 4 + 8, and the empty namespace just its length word. With the
    // closing single byte the whole comes to 41 bytes.
    Bytes expected;
    AppendWord(expected, 1);
    // The length is passed explicitly, as a string made from the literal alone would stop at the
    // first zero and lose the padding.
    Append(expected, std::string("n\0\0\0", 4));
    AppendWord(expected, 7);
    AppendWord(expected, 0xAABBCCDDu);
    AppendWord(expected, 3);
    Append(expected, std::string("Cls\0", 4));
    AppendWord(expected, 0);
    AppendWord(expected, 5);
    Append(expected, std::string("A.dll\0\0\0", 8));
    expected.push_back(0);
    EXPECT_EQ(bytes, expected);

    MonoScript* copy = static_cast<MonoScript*>(
        Object::CreateByClassID(MonoScript::GetClassIDStatic(), 0, kMemDefault, kCreateObjectDefault));
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    copy->SerializeRead(transfer);
    // The reader must end exactly at the last byte, which shows that reading and writing agree on
    // the layout and its padding.
    EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size());
    EXPECT_STREQ(copy->GetName(), "n");
    EXPECT_EQ(copy->GetExecutionOrder(), 7);
    EXPECT_EQ(copy->GetPropertiesHash(), 0xAABBCCDDu);
    EXPECT_EQ(copy->GetFullClassName(), "Cls");
    EXPECT_EQ(copy->GetAssemblyName(), "A.dll");
    EXPECT_TRUE(copy->GetScriptText().empty());
}
} // namespace
