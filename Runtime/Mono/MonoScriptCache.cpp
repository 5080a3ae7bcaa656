/*
 * Builds, shares and destroys the per-class records that tell what kind of script a class is and
 * which of its methods the engine may call. CreateMonoScriptCache looks in a registry keyed by the
 * class's name key and, on a miss, classifies the class, collects its instance methods by name and
 * checks the signatures of those that match core methods or registered messages. Methods that fail
 * a check are reported and left out of the table. Holders then use Retain and Release; the
 * registry's own reference counts as one, so a record dies when the last holder lets go. One
 * recursive lock guards the registry and the counts.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include <cstdlib>
#include <mutex>

#include <mono/metadata/reflection.h>

#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Serialization/ScriptFieldCommandCache.h"

namespace
{
enum
{
    kManagedBitStream = 59,
    kManagedNetworkMessageInfo = 62,
    kAbstractTypeAttribute = 0x80,
    kScriptCacheTypeCodeBoolean = 2,
    kScriptCacheTypeCodeInt32 = 8,
    kScriptCacheTypeCodeSingle = 12
};

// Indexed by MonoScriptCacheCoreMethods, so the two must keep the same order and length. "Start"
// and "Main" appear twice because each has a plain slot (4 and 5) and a coroutine slot (10 and
// 11).
const char* const kCoreMethodNames[kMethodCount] = {
    "Update", "LateUpdate", "FixedUpdate", "Awake", "Start", "Main", "OnRenderObject",
    "OnEnable", "OnDisable", "OnDisableINTERNAL", "Start", "Main", "OnRenderImage", "OnDrawGizmos",
    "OnGUI", "OnValidate", "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead",
    "OnDidApplyAnimationProperties"};

RPCMethodCallback gRPCCallback = nullptr;

// Scripts are resolved on the loading thread as well as on the main thread; building, finding,
// retaining and releasing all go through this lock so that a class never gets two records.
std::recursive_mutex& RegistryMutex()
{
    // Recursive because locked functions call each other: Retain calls RegisterScriptCache, which
    // calls FindScriptCache, and each takes the lock. A plain mutex would deadlock there.
    static std::recursive_mutex mutex;
    return mutex;
}

// Maps a key hash to every record with that hash. Buckets are normally one long; a second entry
// appears only when two different keys hash alike.
std::map<uint32_t, std::vector<MonoScriptCache*>>& Registry()
{
    static std::map<uint32_t, std::vector<MonoScriptCache*>> registry;
    return registry;
}

int ContextID(Object* context) { return context != nullptr ? context->GetInstanceID() : 0; }

MonoClass* TableClass(int index) { return GetMonoManager().GetClassTable().GetClass(index); }

// Walks the signature to the parameter at a zero-based index. Returns null when the method has
// fewer parameters, and then leaves typeOut untouched, so callers must initialise it.
MonoClass* ParameterClass(ScriptingMethodRecord* method, int index, MonoType** typeOut)
{
    MonoMethodSignature* signature = mono_method_signature(method->method);
    void* iter = nullptr;
    int i = 0;
    while (MonoType* type = mono_signature_get_params(signature, &iter))
    {
        if (i++ == index)
        {
            if (typeOut != nullptr)
                *typeOut = type;
            return mono_class_from_mono_type(type);
        }
    }
    return nullptr;
}

// Decides whether a script method can receive a message, and logs the reason when it can't. A
// method without parameters is accepted for every message, since the argument can simply be
// dropped. With one parameter, the checks run from the exact class to the looser cases, and the
// first that fits wins.
bool ValidateMessageMethod(ScriptingMethodRecord* method, const MessageIdentifier& message, Object* context)
{
    const std::string prefix = std::string("Script error: ") + message.messageName + "\n";
    const char* const suffix = "The message will be ignored.";
    const int n = GetManagedMethodParamCount(method);
    if (n >= 2)
    {
        ErrorStringObject(prefix + "The message must have 0 or 1 parameters.\n" + suffix, ContextID(context));
        return false;
    }
    if (n == 0)
        return true;
    // Zero means the message carries no argument, so a method that asks for one is refused.
    const int expected = message.parameterClassID;
    if (expected == 0)
    {
        ErrorStringObject(prefix + "The message may not have any parameters.\n" + suffix, ContextID(context));
        return false;
    }

    MonoType* type = nullptr;
    MonoClass* parameter = ParameterClass(method, 0, &type);
    const int typeCode = type != nullptr ? mono_type_get_type(type) : 0;
    MonoManager& manager = GetMonoManager();
    if (message.scriptParameterName != nullptr)
    {
        MonoImage* engine = manager.GetAssemblyImage(0);
        MonoClass* named = engine != nullptr ? mono_class_from_name(engine, "VaravEngine", message.scriptParameterName) : nullptr;
        // The message may name a managed class in the engine image; this comparison is exact, so a
        // base class of it is left to the checks below.
        if (named != nullptr && named == parameter)
            return true;
    }
    // A parameter of type object can hold whatever argument the message carries.
    if (parameter == mono_get_object_class())
        return true;

    std::string typeName;
    bool checkNumeric = false;
    if (expected == kMessageParameterCollision2D)
    {
        if (parameter == TableClass(48))
            return true;
        typeName = "Collision2D";
        checkNumeric = true;
    }
    else if (expected == kMessageParameterCollision)
    {
        if (parameter == TableClass(kManagedCollision))
            return true;
        typeName = "Collision";
        checkNumeric = true;
    }
    else
    {
        const bool expectedRegistered = expected >= 0 && Object::FindClassInfo(expected) != nullptr;
        if (expectedRegistered && parameter != nullptr)
        {
            const int nativeID = manager.GetClassIDForManagedClass(parameter);
            // The expected class must derive from the parameter's class, not the other way round:
            // a method may take a base type of what is sent, but not a narrower one.
            if (nativeID >= 0 && Object::FindClassInfo(nativeID) != nullptr && IsDerivedFromClassID(expected, nativeID))
                return true;
        }
        if (expectedRegistered)
            typeName = Object::ClassIDToName(expected);
        else if (message.scriptParameterName != nullptr)
            typeName = message.scriptParameterName;
        // A script object message accepts a parameter of any type here, while a bool message needs
        // an exact Boolean.
        if (expected == kMessageParameterScriptObject || (typeCode == kScriptCacheTypeCodeBoolean && expected == kMessageParameterBool))
            return true;
        checkNumeric = true;
    }
    // Numbers are matched by exact type code with no widening: an int message does not fit a float
    // parameter.
    if (checkNumeric && ((typeCode == kScriptCacheTypeCodeSingle && expected == kMessageParameterFloat) ||
                         (typeCode == kScriptCacheTypeCodeInt32 && expected == kMessageParameterInt)))
        return true;
    ErrorStringObject(prefix + "This message parameter has to be of type: " + typeName + "\n" + suffix, ContextID(context));
    return false;
}

bool IsGenericClass(MonoClass* klass)
{
    // A generic definition carries its arity in its name ("Name`1"); an instantiation is typed so.
    MonoType* type = mono_class_get_type(klass);
    const char* name = mono_class_get_name(klass);
    return (name != nullptr && std::strchr(name, '`') != nullptr) ||
           (type != nullptr && mono_type_get_type(type) == MONO_TYPE_GENERICINST);
}

// Fills a fresh record. The kind is settled first, because only the valid kinds go on to get a
// method table; for the others the table stays empty and GetMethod returns null for every index.
void ClassifyAndResolve(MonoScriptCache& cache, Object* context)
{
    MonoClass* klass = cache.klass;
    if (klass == nullptr)
    {
        cache.scriptType = kScriptTypeScriptMissing;
        return;
    }
    MonoManager& manager = GetMonoManager();
    MonoClass* behaviour = TableClass(kManagedMonoBehaviour);
    MonoClass* scriptable = TableClass(kManagedScriptableObject);
    // The order matters: an abstract or generic class that also derives from MonoBehaviour must be
    // refused, so both tests come before the inheritance tests.
    if (mono_class_get_flags(klass) & kAbstractTypeAttribute)
        cache.scriptType = kScriptTypeClassIsAbstract;
    else if (IsGenericClass(klass))
        cache.scriptType = kScriptTypeClassIsGeneric;
    else if (behaviour != nullptr && mono_class_is_subclass_of(klass, behaviour, true))
        cache.scriptType = kScriptTypeMonoBehaviourDerived;
    else if (scriptable != nullptr && mono_class_is_subclass_of(klass, scriptable, true))
        cache.scriptType = kScriptTypeScriptableObjectDerived;
    else
        cache.scriptType = kScriptTypeNothingDerived;
    if (!IsValidScriptType(cache.scriptType) || cache.scriptType == kScriptTypeEditorScriptableObjectDerived)
        return;

    std::vector<ScriptingMethodRecord*> all;
    manager.GetMethodCache().GetAllMethods(klass, all, kMethodInstanceOnly);
    for (ScriptingMethodRecord* record : all)
    {
        const char* name = GetManagedMethodName(record);
        // The first record listed under a name wins, and later ones with the same name are
        // ignored. The key is a copy owned by this record and freed in its destructor.
        if (cache.methodNames.find(name) == cache.methodNames.end())
            cache.methodNames.emplace(strdup(name), record);
    }

    MessageRegistry* messages = IsMessageRegistryCreated() ? &GetMessageRegistry() : nullptr;
    const int messageCount = messages != nullptr ? messages->GetMessageCount() : 0;
    // Core methods take slots 0 to 20 and message m takes slot 21 + m, so message 3 sits in slot
    // 24. If the message registry does not exist yet, the record gets core slots only, and later
    // requests for the class are handed that same record.
    cache.methods.assign(kMethodCount + messageCount, nullptr);

    const std::string className = GetManagedClassName(klass);
    for (int slot = 0; slot < kMethodCount; ++slot)
    {
        MonoScriptCache::MethodNameMap::const_iterator found = cache.methodNames.find(kCoreMethodNames[slot]);
        if (found == cache.methodNames.end())
            continue;
        ScriptingMethodRecord* method = found->second;
        const int n = GetManagedMethodParamCount(method);
        bool valid = false;
        if (slot == kRenderImageFilter)
        {
            MonoClass* expected[] = {TableClass(kManagedRenderTexture), TableClass(kManagedRenderTexture)};
            valid = ValidateSpecialMethodSignature(method, klass, expected, 2, context);
        }
        else if (slot == kSerializeNetView)
        {
            MonoClass* expected[] = {TableClass(kManagedBitStream), TableClass(kManagedNetworkMessageInfo)};
            // This method may leave out the second parameter: with one parameter only the stream
            // is checked, and any other count is held to two.
            valid = ValidateSpecialMethodSignature(method, klass, expected, n == 1 ? 1 : 2, context);
        }
        else if (slot == kNetworkInstantiate)
        {
            MonoClass* expected[] = {TableClass(kManagedNetworkMessageInfo)};
            valid = ValidateSpecialMethodSignature(method, klass, expected, 1, context);
        }
        else if (slot == kAudioFilterRead)
        {
            MonoClass* expected[] = {TableClass(kManagedSingleArray), TableClass(kManagedInt32)};
            valid = ValidateSpecialMethodSignature(method, klass, expected, 2, context);
        }
        else if (n != 0)
        {
            ErrorStringObject("Script error (" + className + "): " + kCoreMethodNames[slot] + "() can not take parameters.",
                              ContextID(context));
        }
        else if (GetManagedMethodReturnClass(method) == TableClass(kManagedIEnumerator))
        {
            if (slot == kCoroutineStart || slot == kCoroutineMain)
                valid = true;
            else if (slot != kStart && slot != kMain)
                ErrorStringObject("Script error (" + className + "): " + kCoreMethodNames[slot] +
                                      "() can not be a coroutine.",
                                  ContextID(context));
        }
        else
            valid = true;
        if (valid)
            cache.methods[slot] = method;
    }

    for (int m = 0; m < messageCount; ++m)
    {
        const MessageIdentifier message = messages->GetMessageIdentifier(m);
        if ((message.options & MessageIdentifier::kSendToScripts) == 0 || message.messageName == nullptr)
            continue;
        MonoScriptCache::MethodNameMap::const_iterator found = cache.methodNames.find(message.messageName);
        // Validation runs only for methods the class really has, so a script is never warned about
        // messages it does not handle.
        if (found != cache.methodNames.end() && ValidateMessageMethod(found->second, message, context))
            cache.methods[kMethodCount + m] = found->second;
    }

    MonoClass* rpc = TableClass(kManagedRPC);
    if (gRPCCallback != nullptr && rpc != nullptr)
    {
        for (const auto& entry : cache.methodNames)
        {
            // Null means that the method has no custom attributes. A non-null result must be
            // freed, whether or not the attribute was found.
            MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(entry.second->method);
            if (attributes == nullptr)
                continue;
            if (mono_custom_attrs_has_attr(attributes, rpc))
                gRPCCallback(mono_method_get_name(entry.second->method));
            mono_custom_attrs_free(attributes);
        }
    }
}

// Unlists and deletes a record; the caller must hold the registry lock. Indexing the map creates a
// bucket when there is none, and the empty check below removes it again, so no empty buckets are
// left behind.
void DestroyLocked(MonoScriptCache* cache)
{
    std::vector<MonoScriptCache*>& bucket = Registry()[cache->keyHash];
    for (size_t i = 0; i < bucket.size(); ++i)
        if (bucket[i] == cache)
        {
            bucket.erase(bucket.begin() + static_cast<long>(i));
            break;
        }
    if (bucket.empty())
        Registry().erase(cache->keyHash);
    delete cache;
}

// Compares pointers, not keys, because another record with the same key may be listed in this
// one's place.
bool IsRegisteredLocked(MonoScriptCache* cache)
{
    std::map<uint32_t, std::vector<MonoScriptCache*>>::iterator it = Registry().find(cache->keyHash);
    if (it == Registry().end())
        return false;
    for (MonoScriptCache* listed : it->second)
        if (listed == cache)
            return true;
    return false;
}
} // namespace

MonoScriptCache::~MonoScriptCache()
{
    // Only the copied names are freed; the method records they map to belong to the manager's
    // method cache.
    for (auto& entry : methodNames)
        std::free(const_cast<char*>(entry.first));
    ScriptFieldCommandCache::Destroy(fieldCommands.load(std::memory_order_acquire));
}

void MonoScriptCache::Retain()
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    refCount.fetch_add(1, std::memory_order_relaxed);
    // Does nothing when a record with this key is already listed; otherwise it puts this record
    // back so that later lookups share it.
    RegisterScriptCache(this);
}

// With one holder the count is 2, so its release leaves 1, the registry's own reference, and the
// record is destroyed. With two holders the first release leaves 2 and nothing happens. The lock
// is a static object, so it outlives the record deleted under it. The caller must not use the
// record afterwards.
void MonoScriptCache::Release()
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    const int32_t left = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
    {
        if (IsRegisteredLocked(this))
            DestroyLocked(this);
        else
            delete this;
    }
    else if (left == 1 && IsRegisteredLocked(this))
    {
        // Only the registry still holds it.
        DestroyLocked(this);
    }
}

std::string GetScriptClassKey(MonoClass* klass)
{
    std::string key = GetManagedClassImageName(klass);
    key += ':';
    key += GetManagedClassNamespace(klass);
    key += ':';
    key += GetManagedClassName(klass);
    return key;
}

uint32_t HashScriptClassKey(const std::string& key)
{
    return MurmurHash2A(key.data(), static_cast<int>(key.size()), kScriptCacheKeySeed);
}

MonoScriptCache* FindScriptCache(uint32_t keyHash, const std::string& key)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    std::map<uint32_t, std::vector<MonoScriptCache*>>::iterator it = Registry().find(keyHash);
    if (it == Registry().end())
        return nullptr;
    // The hash only selects the bucket; the full key decides, so colliding classes keep separate
    // records.
    for (MonoScriptCache* cache : it->second)
        if (cache->key == key)
            return cache;
    return nullptr;
}

void RegisterScriptCache(MonoScriptCache* cache)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    if (FindScriptCache(cache->keyHash, cache->key) == nullptr)
        Registry()[cache->keyHash].push_back(cache);
}

void ReleaseScriptCacheEntry(uint32_t keyHash, const std::string& key)
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    MonoScriptCache* cache = FindScriptCache(keyHash, key);
    // A record that still has holders stays listed and goes away with the last Release instead.
    if (cache != nullptr && cache->refCount.load() <= 1)
        DestroyLocked(cache);
}

size_t GetRegisteredScriptCacheCount()
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    size_t count = 0;
    for (const auto& bucket : Registry())
        count += bucket.second.size();
    return count;
}

// Deletes every listed record whatever its count, so pointers to them that are still held are
// invalid from here on.
void ClearScriptCacheRegistry()
{
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    for (auto& bucket : Registry())
        for (MonoScriptCache* cache : bucket.second)
            delete cache;
    Registry().clear();
}

MonoScriptCache* CreateMonoScriptCache(MonoClass* klass, bool, Object* errorContext)
{
    // Real keys contain two colons, so the key for a missing class can't clash with one, and all
    // scripts with missing classes share a single record.
    const std::string key = klass != nullptr ? GetScriptClassKey(klass) : std::string(kClassNotFoundKey);
    std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
    // A found record is returned as it is, so signature errors are logged only when the class is
    // first built, against the object that asked then.
    if (MonoScriptCache* found = FindScriptCache(HashScriptClassKey(key), key))
        return found;
    MonoScriptCache* cache = new MonoScriptCache();
    cache->klass = klass;
    cache->key = key;
    cache->keyHash = HashScriptClassKey(key);
    ClassifyAndResolve(*cache, errorContext);
    // Listed at once, holding the creation reference, so that a second thread building the same
    // class before the first one retains finds this record instead of making another.
    Registry()[cache->keyHash].push_back(cache);
    return cache;
}

// Returns an empty string for the valid kinds. A missing script has no class to name, so its text
// is returned without the substitution.
std::string GetScriptTypeErrorMessage(int scriptType, const std::string& className)
{
    const char* format = nullptr;
    switch (scriptType)
    {
    case kScriptTypeNotInitialized: format = "The class named '%s' is not yet initialized!"; break;
    case kScriptTypeNothingDerived: format = "The class named '%s' is not derived from MonoBehaviour or ScriptableObject!"; break;
    case kScriptTypeClassNotFound: format = "The class named '%s' does not exist!"; break;
    case kScriptTypeClassIsAbstract: format = "The class named '%s' is abstract. The script class can't be abstract!"; break;
    case kScriptTypeClassIsInterface: format = "The class named '%s' is an interface. The script can't be an interface!"; break;
    case kScriptTypeClassIsGeneric: format = "The class named '%s' is generic. Generic MonoBehaviours are not supported!"; break;
    case kScriptTypeScriptMissing: return "The referenced script on this Behaviour is missing!";
    default: return std::string();
    }
    const std::string name = className.empty() ? std::string("Unknown") : className;
    std::string text(format);
    // Every format that gets here contains one "%s", so the search can't fail. An empty class name
    // is shown as "Unknown".
    text.replace(text.find("%s"), 2, name);
    return text;
}

// The usable kinds are 0 to 2; the negative values are reasons why a class can't be used.
bool IsValidScriptType(int scriptType) { return scriptType >= 0 && scriptType <= 2; }

void SetRPCMethodCallback(RPCMethodCallback callback) { gRPCCallback = callback; }

// Requires an exact parameter count and a compatible type at each position, and logs the first
// mismatch. The caller picks the count, so optional parameters have to be settled before the call.
bool ValidateSpecialMethodSignature(ScriptingMethodRecord* method, MonoClass* klass, MonoClass* const* expected,
                                    int expectedCount, Object* errorContext)
{
    const std::string className = klass != nullptr ? mono_class_get_name(klass) : "";
    const std::string methodName = GetManagedMethodName(method);
    if (GetManagedMethodParamCount(method) != expectedCount)
    {
        const std::string head = "Script error (" + className + "): " + methodName + ".\n";
        ErrorStringObject(head + "The function must have exactly " + std::to_string(expectedCount) +
                              " parameters.\nThe function will be ignored.",
                          ContextID(errorContext));
        return false;
    }
    MonoClass* objectClass = mono_get_object_class();
    for (int i = 0; i < expectedCount; ++i)
    {
        MonoClass* parameter = ParameterClass(method, i, nullptr);
        // A parameter may be object, the expected class or one of its bases, since each can
        // receive the value. If the expected class could not be found, only object is accepted.
        if (parameter == objectClass ||
            (expected[i] != nullptr && parameter != nullptr && mono_class_is_subclass_of(expected[i], parameter, true)))
            continue;
        std::string text = "Script error(" + className + "): " + methodName + ".\n";
        text += "The function parameters have to be of type: ";
        for (int e = 0; e < expectedCount; ++e)
        {
            if (e > 0)
                text += " and ";
            text += expected[e] != nullptr ? mono_class_get_name(expected[e]) : "";
        }
        text += ".\nThe function will be ignored.";
        ErrorStringObject(text, ContextID(errorContext));
        return false;
    }
    return true;
}
