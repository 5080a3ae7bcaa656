#include "Runtime/Mono/ManagedClassTable.h"

#include <cstring>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
enum LookupKind
{
    kUnassigned,
    kTypeReported,
    kTypeQuiet,
    kMethodReported,
    kMethodQuiet,
    kEngineClassReported,
    kSocialClassQuiet,
    kEnumClass,
    kSingleArrayClass
};

struct EntryDescription
{
    const char* nameSpace;
    const char* className;
    const char* methodName;
    LookupKind kind;
};

const char kEngine[] = "VaravEngine";
const char kSystem[] = "System";
const char kCollections[] = "System.Collections";
const char kSocial[] = "VaravEngine.SocialPlatforms.GameCenter";

#define T(c) {kEngine, c, nullptr, kTypeReported}
#define Q(c) {kEngine, c, nullptr, kTypeQuiet}
#define S(c) {kSystem, c, nullptr, kTypeReported}
#define M(c, m) {kEngine, c, m, kMethodReported}
#define SOCIAL(c) {kSocial, c, nullptr, kSocialClassQuiet}

const EntryDescription kEntries[kManagedClassTableSize] = {
    /* 0 */ T("MonoBehaviour"), T("Component"), T("ScriptableObject"), T("Vector2"), T("Vector3"),
    /* 5 */ T("Vector4"), T("Rect"), T("RectOffset"), T("Quaternion"), T("Matrix4x4"),
    /* 10 */ T("Bounds"), T("Resolution"), T("Particle"), T("Color"), T("Color32"),
    /* 15 */ Q("RaycastHit"), Q("RaycastHit2D"), Q("AnimationState"), Q("Collider"), T("Camera"),
    /* 20 */ T("RenderTexture"), T("LayerMask"), T("SerializeField"), {kSystem, "Enum", nullptr, kEnumClass},
    {kCollections, "IEnumerator", nullptr, kTypeReported},
    /* 25 */ S("Object"), S("IntPtr"), S("UInt16"), S("UInt32"), S("Int16"),
    /* 30 */ S("MulticastDelegate"), S("Byte"), S("Int32"), S("String"), S("Single"),
    /* 35 */ S("Double"), T("WaitForSeconds"), T("WaitForFixedUpdate"), T("WaitForEndOfFrame"), T("CharacterInfo"),
    /* 40 */ M("Font", "InvokeFontTextureRebuildCallback_Internal"), T("AssetBundleCreateRequest"), Q("WWW"), Q("Mesh"),
    T("Coroutine"),
    /* 45 */ Q("Collision"), Q("ContactPoint"), Q("ControllerColliderHit"), Q("Collision2D"), Q("ContactPoint2D"),
    /* 50 */ T("Event"), T("Object"), {kEngine, "HideInInspector", nullptr, kEngineClassReported},
    {kEngine, "SerializePrivateVariables", nullptr, kEngineClassReported}, T("ISerializationCallbackReceiver"),
    /* 55 */ M("ISerializationCallbackReceiver", "OnBeforeSerialize"),
    M("ISerializationCallbackReceiver", "OnAfterDeserialize"), Q("RPC"), Q("HostData"), Q("BitStream"),
    /* 60 */ Q("NetworkPlayer"), Q("NetworkViewID"), Q("NetworkMessageInfo"), T("GUIStyle"), T("TextGenerator"),
    /* 65 */ T("AnimationCurve"), T("Keyframe"), T("BoneWeight"), M("SetupCoroutine", "InvokeMember"),
    M("SetupCoroutine", "InvokeStatic"),
    /* 70 */ M("AttributeHelperEngine", "CheckIsEditorScript"), M("StackTraceUtility", "ExtractStackTrace"),
    M("StackTraceUtility", "ExtractStringFromExceptionInternal"), M("StackTraceUtility", "PostprocessStacktrace"),
    {kCollections, "IEnumerator", "MoveNext", kMethodReported},
    /* 75 */ M("Application", "CallLogCallback"), {kCollections, "IEnumerator", "get_Current", kMethodReported},
    {kSystem, "IDisposable", "Dispose", kMethodReported}, M("AttributeHelperEngine", "GetRequiredComponents"),
    M("AttributeHelperEngine", "GetParentTypeDisallowingMultipleInclusion"),
    /* 80 */ M("GUIUtility", "BeginGUI"), M("GUIUtility", "EndGUI"), M("GUI", "CallWindowDelegate"), Q("Terrain"),
    Q("DetailPrototype"),
    /* 85 */ Q("TreePrototype"), Q("TreeInstance"), Q("SplatPrototype"), T("AnimationEvent"), T("AssetBundleRequest"),
    /* 90 */ T("AsyncOperation"), T("CacheIndex"), Q("CachedFile"), T("Event"), T("ImageEffectOpaque"),
    /* 95 */ T("ImageEffectTransformsToLDR"), M("Event", "Internal_MakeMasterEventCurrent"),
    M("SendMouseEvents", "DoSendMouseEvents"), M("StackTraceUtility", "SetProjectFolder"),
    {nullptr, nullptr, nullptr, kUnassigned},
    /* 100 */ {nullptr, nullptr, nullptr, kUnassigned}, T("Gradient"), T("GradientColorKey"), T("GradientAlphaKey"),
    Q("ProceduralPropertyDescription"),
    /* 105 */ T("AnimatorStateInfo"), T("AnimatorTransitionInfo"), T("AnimationInfo"),
    {kSystem, "Single[]", nullptr, kSingleArrayClass}, T("SkeletonBone"),
    /* 110 */ T("HumanBone"), T("UIVertex"), T("UICharInfo"), T("UILineInfo"), SOCIAL("GameCenterPlatform"),
    /* 115 */ SOCIAL("GcScoreData"), SOCIAL("GcAchievementData"), SOCIAL("GcAchievementDescriptionData"),
    SOCIAL("GcUserProfileData"), Q("WebCamDevice"),
    /* 120 */ T("Display"), M("Display", "RecreateDisplayList"), M("Display", "FireDisplaysUpdated"), Q("ADBannerView"),
    Q("ADInterstitialAd"),
    /* 125 */ {kEngine, "ADBannerView", "FireBannerWasClicked", kMethodQuiet},
    {kEngine, "ADBannerView", "FireBannerWasLoaded", kMethodQuiet},
    {kEngine, "ADInterstitialAd", "FireInterstitialWasLoaded", kMethodQuiet},
};

#undef T
#undef Q
#undef S
#undef M
#undef SOCIAL

// Entry 108 is built from entry 34, which this order fills first.
const unsigned char kLookupOrder[] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,
    36,  37,  38,  39,  40,  42,  43,  44,  45,  46,  47,  48,  49,  51,  50,  22,  53,  52,  54,  55,  56,  57,
    58,  59,  60,  61,  62,  63,  64,  65,  67,  83,  84,  85,  86,  87,  88,  89,  90,  41,  91,  92,  66,  93,
    94,  95,  24,  25,  33,  32,  34,  35,  31,  26,  27,  28,  29,  30,  78,  79,  68,  69,  70,  71,  72,  73,
    74,  75,  76,  77,  80,  81,  82,  96,  97,  98,  23,  108, 101, 102, 103, 104, 105, 106, 107, 109, 110, 111,
    112, 113, 114, 116, 117, 115, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127};

static_assert(sizeof(kLookupOrder) == kManagedClassTableSize - 2, "every assigned entry is looked up once");

const char* AssemblyFor(const char* nameSpace)
{
    return std::strcmp(nameSpace, kSystem) == 0 || std::strcmp(nameSpace, kCollections) == 0 ? "mscorlib.dll"
                                                                                               : "VaravEngine.dll";
}
} // namespace

void ManagedClassTable::Clear()
{
    for (void*& entry : entries)
        entry = nullptr;
}

MonoClass* GetManagedClassOrError(MonoManager& manager, const char* assemblyName, const char* nameSpace,
                                  const char* className)
{
    MonoClass* klass = manager.GetTypeCache().FindClass(assemblyName, nameSpace, className);
    if (klass == nullptr)
    {
        std::string text = std::string("Unable to find type [") + assemblyName + "]" + nameSpace + "." + className;
        LogMessage(text, 0, "", 34, kLogModeError);
    }
    return klass;
}

ScriptingMethodRecord* GetManagedMethodOrError(MonoManager& manager, const char* assemblyName, const char* nameSpace,
                                               const char* className, const char* methodName)
{
    ScriptingMethodRecord* record =
        manager.GetMethodCache().FindMethodByNames(assemblyName, nameSpace, className, methodName, 0);
    if (record == nullptr)
    {
        std::string text = std::string("Unable to find method ") + methodName + " in [" + assemblyName + "]" +
                           nameSpace + "." + className;
        LogMessage(text, 0, "", 20, kLogModeError);
    }
    return record;
}

void LoadManagedClassTable(ManagedClassTable& table, MonoManager& manager)
{
    for (unsigned char index : kLookupOrder)
    {
        const EntryDescription& d = kEntries[index];
        const char* assembly = AssemblyFor(d.nameSpace);
        void* value = nullptr;
        switch (d.kind)
        {
        case kTypeReported:
            value = GetManagedClassOrError(manager, assembly, d.nameSpace, d.className);
            break;
        case kTypeQuiet:
            value = manager.GetTypeCache().FindClass(assembly, d.nameSpace, d.className);
            break;
        case kMethodReported:
            value = GetManagedMethodOrError(manager, assembly, d.nameSpace, d.className, d.methodName);
            break;
        case kMethodQuiet:
            value = manager.GetMethodCache().FindMethodByNames(assembly, d.nameSpace, d.className, d.methodName, 0);
            break;
        case kEngineClassReported:
            value = manager.GetVaravEngineClass(d.className, false);
            break;
        case kSocialClassQuiet:
            value = manager.FindClassInAssemblies(d.className, d.nameSpace);
            break;
        case kEnumClass:
            value = mono_get_enum_class();
            break;
        case kSingleArrayClass:
            value = table.entries[kManagedSingle] != nullptr ? mono_array_class_get(table.GetClass(kManagedSingle), 1)
                                                             : nullptr;
            break;
        case kUnassigned:
            break;
        }
        table.entries[index] = value;
    }
}
