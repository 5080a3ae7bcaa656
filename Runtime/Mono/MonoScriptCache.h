#pragma once
// The shared per-class record of a script class: what kind of script it is and the methods the
// engine calls on it, resolved and checked once. Every script asset and behaviour of one class
// holds a counted reference to the same record.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingMethodRecord.h"

class Object;
class ScriptFieldCommandCache;

enum MonoScriptCacheCoreMethods
{
    kUpdate = 0,
    kLateUpdate,
    kFixedUpdate,
    kAwake,
    kStart,
    kMain,
    kRenderObject,
    kAddToManager,
    kRemoveFromManager,
    kRemoveFromManagerInternal,
    kCoroutineStart,
    kCoroutineMain,
    kRenderImageFilter,
    kDrawGizmos,
    kGUI,
    kValidateProperties,
    kSerializeNetView,
    kNetworkInstantiate,
    kOnDestroy,
    kAudioFilterRead,
    kOnDidApplyAnimationProperties,
    kMethodCount
};

enum MonoScriptType
{
    kScriptTypeMonoBehaviourDerived = 0,
    kScriptTypeScriptableObjectDerived = 1,
    kScriptTypeEditorScriptableObjectDerived = 2,
    kScriptTypeNotInitialized = -1,
    kScriptTypeNothingDerived = -2,
    kScriptTypeClassNotFound = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeScriptMissing = -7
};

struct MonoScriptCache
{
    struct NameLess
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    typedef std::map<const char*, ScriptingMethodRecord*, NameLess> MethodNameMap;

    std::atomic<int32_t> refCount{1};
    MonoClass* klass = nullptr;
    std::vector<ScriptingMethodRecord*> methods;
    MethodNameMap methodNames;
    int32_t scriptType = kScriptTypeNotInitialized;
    uint32_t keyHash = 0;
    // Two classes whose keys hash alike must not share a record; the key itself decides.
    std::string key;
    // The compiled field transfers of the class, installed once on first use; owned by the record.
    std::atomic<ScriptFieldCommandCache*> fieldCommands{nullptr};

    MonoScriptCache() = default;
    MonoScriptCache(const MonoScriptCache&) = delete;
    MonoScriptCache& operator=(const MonoScriptCache&) = delete;
    ~MonoScriptCache();

    ScriptingMethodRecord* GetMethod(int index) const
    {
        return static_cast<size_t>(index) < methods.size() ? methods[index] : nullptr;
    }

    void Retain();
    void Release();
};

const uint32_t kScriptCacheKeySeed = 0xd00dd00d;
const char* const kClassNotFoundKey = "ClassNotFound";

// "image:namespace:class".
std::string GetScriptClassKey(MonoClass* klass);
uint32_t HashScriptClassKey(const std::string& key);

// The shared record of the class (null: the record of every script whose class is missing).
// A record found in the registry comes back without a new reference; pair with Retain.
MonoScriptCache* CreateMonoScriptCache(MonoClass* klass, bool isEditorScript, Object* errorContext);

std::string GetScriptTypeErrorMessage(int scriptType, const std::string& className);
bool IsValidScriptType(int scriptType);

typedef void (*RPCMethodCallback)(const char* methodName);
void SetRPCMethodCallback(RPCMethodCallback callback);

bool ValidateSpecialMethodSignature(ScriptingMethodRecord* method, MonoClass* klass, MonoClass* const* expected,
                                    int expectedCount, Object* errorContext);

// The registry of live records. It holds one reference to each record it lists.
MonoScriptCache* FindScriptCache(uint32_t keyHash, const std::string& key);
inline MonoScriptCache* FindScriptCache(const std::string& key) { return FindScriptCache(HashScriptClassKey(key), key); }
void RegisterScriptCache(MonoScriptCache* cache);
// Drops the registry's entry when nobody else holds the record.
void ReleaseScriptCacheEntry(uint32_t keyHash, const std::string& key);
size_t GetRegisteredScriptCacheCount();
// The records point into the method cache: when the manager that owns it goes, so must they.
void ClearScriptCacheRegistry();
