#pragma once
// The managed classes and methods that native code needs, found by name once after every assembly
// load and read by index afterwards. An entry is a class, a method record (whose first field is
// the method) or null when the lookup failed.

#include "Runtime/Mono/ScriptingMethodRecord.h"

class MonoManager;

// The entries that the bridge itself reads; other code names entries by the same indices.
enum ManagedClassTableIndex
{
    kManagedMonoBehaviour = 0,
    kManagedComponent = 1,
    kManagedScriptableObject = 2,
    kManagedVector2 = 3,
    kManagedVector3 = 4,
    kManagedVector4 = 5,
    kManagedRect = 6,
    kManagedMatrix4x4 = 9,
    kManagedBounds = 10,
    kManagedResolution = 11,
    kManagedColor = 13,
    kManagedColor32 = 14,
    kManagedRenderTexture = 20,
    kManagedSerializeField = 22,
    kManagedEnum = 23,
    kManagedIEnumerator = 24,
    kManagedSystemObject = 25,
    kManagedByte = 31,
    kManagedInt32 = 32,
    kManagedString = 33,
    kManagedSingle = 34,
    kManagedCollision = 45,
    kManagedEvent = 50,
    kManagedEngineObject = 51,
    kManagedBoneWeight = 67,
    kManagedSerializePrivateVariables = 53,
    kManagedRPC = 57,
    kManagedExtractStackTrace = 71,
    kManagedExtractStringFromExceptionInternal = 72,
    kManagedPostprocessStacktrace = 73,
    kManagedCallLogCallback = 75,
    kManagedAnimationEvent = 88,
    kManagedEventAgain = 93,
    // Attributes of an "OnRenderImage" method; null while the engine assembly has none.
    kManagedImageEffectOpaque = 94,
    kManagedImageEffectTransformsToLDR = 95,
    kManagedDoSendMouseEvents = 97,
    kManagedSetProjectFolder = 98,
    kManagedAnimatorStateInfo = 105,
    kManagedAnimatorTransitionInfo = 106,
    kManagedAnimationInfo = 107,
    kManagedSingleArray = 108,
    kManagedClassTableSize = 128
};

struct ManagedClassTable
{
    void* entries[kManagedClassTableSize];

    MonoClass* GetClass(int index) const { return static_cast<MonoClass*>(entries[index]); }
    ScriptingMethodRecord* GetMethod(int index) const { return static_cast<ScriptingMethodRecord*>(entries[index]); }
    void Clear();
};

void LoadManagedClassTable(ManagedClassTable& table, MonoManager& manager);
MonoClass* GetManagedClassOrError(MonoManager& manager, const char* assemblyName, const char* nameSpace,
                                  const char* className);
ScriptingMethodRecord* GetManagedMethodOrError(MonoManager& manager, const char* assemblyName, const char* nameSpace,
                                               const char* className, const char* methodName);
