/*
 * Ties an engine behaviour to its managed script instance and turns engine events into calls of
 * the script's methods. Setting a script leads through RecreateManagedInstance to
 * CreateManagedInstance, which takes a script cache and points m_Methods into it; the lifecycle,
 * update, GUI, rendering and message paths then pick a method by its fixed index and invoke it.
 * Script code can destroy or disable its own behaviour, so these paths test the instance again
 * after calling into it. Awake and the start methods run at most once per behaviour, guarded by
 * m_AwakeCalled and m_StartCalled.
 */
#include "Runtime/Mono/MonoBehaviour.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Core/Modules/IIMGUI.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/IPhysics2D.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Mono/ManagedClassUtility.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviourPropertyBinding.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Serialize/StoredFileNote.h"

#include "Runtime/Core/Transfer/TypeTree.h"

IMPLEMENT_OBJECT_CLASS(MonoBehaviour)

namespace
{
// The type codes are the runtime's element type numbers as mono_type_get_type returns them; 2 to
// 13 is the run from bool to double that MatchArgument treats as primitives. The kManaged values
// are positions in the class table, 35 among its classes and 68 among its methods.
enum
{
    kStartCallMode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate |
                     DelayedCallManager::kRunStartupFrame,
    kTypeCodeFirstPrimitive = 2,
    kTypeCodeInt32 = 8,
    kTypeCodeSingle = 12,
    kTypeCodeDouble = 13,
    kTypeCodeString = 14,
    kTypeCodeValueType = 17,
    kTypeCodeClass = 18,
    kTypeCodeObject = 28,
    kManagedDouble = 35,
    kManagedSetupCoroutineInvokeMember = 68
};

const float kStartCallDelay = -10.0f;

// RunStartMethodsOnce tests its own flag, so a scheduled call that arrives after an update has
// already started the script does nothing.
void RunStartMethodsCallback(Object* target, void*)
{
    static_cast<MonoBehaviour*>(target)->RunStartMethodsOnce();
}

// Accepts any pair of user data, so that cancelling the pending start call does not depend on what
// was stored with it.
int MatchAnyCall(void*, void*) { return 1; }

// The service takes plain objects, so both classes are tested before the casts; a pair that is not
// two behaviours is left alone.
void SetScriptFromTemplateService(Object& copy, Object& source)
{
    if (copy.IsDerivedFrom(MonoBehaviour::kClassID) && source.IsDerivedFrom(MonoBehaviour::kClassID))
        static_cast<MonoBehaviour&>(copy).SetScriptFromTemplate(static_cast<MonoBehaviour&>(source));
}

ManagedClassTable& BehaviourClassTable() { return GetMonoManager().GetClassTable(); }

// Replaces the first %s as plain text instead of going through printf, so a percent sign in the
// name has no effect. A format without %s comes back unchanged.
std::string FormatWithName(const char* format, const std::string& name)
{
    std::string text(format);
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

int ManagedTypeCodeOfClass(MonoClass* klass) { return mono_type_get_type(mono_class_get_type(klass)); }

// A class missing from the table gives null, which MatchArgument reports as no match.
MonoObject* BoxValue(int tableIndex, const void* value)
{
    MonoClass* klass = BehaviourClassTable().GetClass(tableIndex);
    return klass != nullptr ? mono_value_box(mono_domain_get(), klass, const_cast<void*>(value)) : nullptr;
}

// The argument as the parameter of type code t takes it: the value data for an exact primitive,
// struct or reference match, a converted box for the number pairs that convert, null for no match.
bool MatchArgument(MonoType* parameter, MonoObject* argument, void*& passed)
{
    const int t = mono_type_get_type(parameter);
    MonoClass* argumentClass = mono_object_get_class(argument);
    const int c = ManagedTypeCodeOfClass(argumentClass);
    if (t >= kTypeCodeFirstPrimitive && t <= kTypeCodeDouble)
    {
        // An exact match covers the whole primitive range, chars and longs included; the
        // conversions further down handle just int, float and double.
        if (c == t)
        {
            passed = mono_object_unbox(argument);
            return true;
        }
        // This must come before the data is read, because the last branch below takes whatever is
        // neither float nor double for an int.
        if (c != kTypeCodeSingle && c != kTypeCodeDouble && c != kTypeCodeInt32)
            return false;
        const void* data = mono_object_unbox(argument);
        double number = 0.0;
        if (c == kTypeCodeSingle)
            number = *static_cast<const float*>(data);
        else if (c == kTypeCodeDouble)
            number = *static_cast<const double*>(data);
        else
            number = *static_cast<const int32_t*>(data);
        // Stays null for a pair without a conversion, such as an int argument for a bool
        // parameter, and that ends as no match. An int 7 for a double parameter gives a box
        // holding 7.0, and a float 2.7 for an int parameter a box holding 2.
        MonoObject* boxed = nullptr;
        if (t == kTypeCodeDouble && (c == kTypeCodeSingle || c == kTypeCodeInt32))
            boxed = BoxValue(kManagedDouble, &number);
        else if (t == kTypeCodeSingle && (c == kTypeCodeDouble || c == kTypeCodeInt32))
        {
            const float value = static_cast<float>(number);
            boxed = BoxValue(kManagedSingle, &value);
        }
        else if (t == kTypeCodeInt32 && (c == kTypeCodeDouble || c == kTypeCodeSingle))
        {
            // Truncation toward zero; a value outside the int range has no meaningful result and
            // is clamped rather than left to undefined conversion.
            const double truncated = std::trunc(number);
            // The range is tested before the cast: 3e9 gives INT32_MAX, -3e9 gives INT32_MIN and
            // -2.7 becomes -2. NaN fails both comparisons, so it reaches the isnan test and gives
            // 0.
            const int32_t value = truncated >= 2147483647.0    ? INT32_MAX
                                  : truncated <= -2147483648.0 ? INT32_MIN
                                  : std::isnan(truncated)      ? 0
                                                               : static_cast<int32_t>(truncated);
            boxed = BoxValue(kManagedInt32, &value);
        }
        if (boxed == nullptr)
            return false;
        passed = mono_object_unbox(boxed);
        return true;
    }
    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    // Reference parameters take the object itself and structs a pointer to the unboxed data, as
    // mono_runtime_invoke expects. A struct has to be of the very same class, while a class
    // parameter also takes a subclass; the false argument leaves interfaces out of that test. A
    // parameter declared as object takes anything, boxed values included.
    switch (t)
    {
    case kTypeCodeString:
        if (c != kTypeCodeString)
            return false;
        passed = argument;
        return true;
    case kTypeCodeObject:
        passed = argument;
        return true;
    case kTypeCodeValueType:
        if (argumentClass != parameterClass)
            return false;
        passed = mono_object_unbox(argument);
        return true;
    case kTypeCodeClass:
        if (argumentClass != parameterClass && !mono_class_is_subclass_of(argumentClass, parameterClass, false))
            return false;
        passed = argument;
        return true;
    // Arrays and generic types end here, and CallMethodWithArgument then hands the call to the
    // invoke-member helper.
    default:
        return false;
    }
}

// On an unattached thread this logs and returns null without writing to the exception pointer, so
// the caller has to clear that first, as CallMethodWithArgument does.
MonoObject* InvokeOnAttachedThread(MonoMethod* method, MonoObject* target, void** arguments, MonoObject** exception)
{
    if (!IsCurrentThreadAttachedToScriptingRuntime())
    {
        LogMessage("Thread is not attached to scripting runtime", 0, "", __LINE__, kUnattachedThreadLogMode);
        return nullptr;
    }
    return mono_runtime_invoke(method, target, arguments, exception);
}
} // namespace

MonoBehaviour::MonoBehaviour(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Script(0), m_ScriptCache(nullptr), m_Methods(nullptr), m_IMGUIState(nullptr),
      m_AwakeCalled(false), m_StartCalled(false), m_UseGUILayout(true), m_BeingDestroyed(false)
{
    // One static table serves all behaviours. Its callbacks cast their void pointer straight back
    // to MonoBehaviour, so the object stored in the node must be this behaviour and nothing else.
    static const GUIObjectCallbacks kGUICallbacks = {
        [](void* behaviour) { return static_cast<MonoBehaviour*>(behaviour)->GetUseGUILayout(); },
        [](void* behaviour, int useLayout, int skinMode) { return static_cast<MonoBehaviour*>(behaviour)->RunScriptGUI(useLayout, skinMode); },
        [](void* behaviour) { return static_cast<MonoBehaviour*>(behaviour)->GetOrCreateIMGUIState(); },
    };
    m_GUINode.object = this;
    m_GUINode.callbacks = &kGUICallbacks;
    // The nodes start unlinked and know their owner. AddToManagers later links those whose method
    // the script really has.
    for (BehaviourListNode* node : {&m_UpdateNode, &m_FixedUpdateNode, &m_LateUpdateNode})
    {
        node->prev = node->next = nullptr;
        node->owner = this;
    }
    m_RenderObjectNode.behaviour = this;
    m_RenderObjectNode.call = &MonoBehaviour::CallRenderObject;
}

MonoBehaviour::~MonoBehaviour()
{
    // The managed link is cut under the object-map lock, the one under which wrappers are made and
    // stored, so making a wrapper cannot interleave with dropping it. The list nodes are members
    // of this object and must leave their lists before its memory goes.
    Object::LockObjectMap();
    DropManagedInstance();
    StopAllCoroutines();
    Object::UnlockObjectMap();
    for (BehaviourListNode* node : {&m_UpdateNode, &m_FixedUpdateNode, &m_LateUpdateNode})
        node->RemoveFromList();
    m_RenderObjectNode.RemoveFromList();
    if (IIMGUI* gui = GetIIMGUI())
    {
        gui->RemoveGUIObject(m_GUINode);
        gui->DestroyObjectState(m_IMGUIState);
    }
    // Runs outside the block above so that the node is unlinked even when there is no GUI module.
    m_GUINode.Unlink();
    m_IMGUIState = nullptr;
    // The filter releases its kit unit; the audio module made it with this label.
    VARAV_DELETE(m_AudioCustomFilter, kMemAudio);
    // Records still listed here wait on something that outlives the behaviour; they no longer
    // point back at it.
    while (!m_Coroutines.IsEmpty())
    {
        // Taking the first record again and again works because RemoveFromList shortens the list;
        // without it the loop would not end.
        CoroutineRecord* record = static_cast<CoroutineRecord*>(m_Coroutines.node.next);
        record->RemoveFromList();
        record->behaviour = nullptr;
    }
}

void MonoBehaviour::InitializeClass()
{
    // The registry asks the second callback whether a message is wanted and delivers through the
    // first. Both add the message index to kFirstMessageMethod, so the registry's numbering and
    // the order of the script method slots have to agree.
    RegisterAllMessagesCallback(kClassID, &MonoBehaviour::HandleEngineMessage, &MonoBehaviour::CanHandleEngineMessage);
    RegisterAllowedFieldRename("GUISkin", "customStyles", "m_CustomStyles");
    RegisterAllowedFieldRename("MonoBehaviour", "m_EditorClassIdentifier", "m_ScriptingClassIdentifier");
    RegisterMonoBehaviourPropertyBinding();
    // Objects cloned from a template get the template's script before their data is copied.
    EngineServices services = GetEngineServices();
    // The services are read, changed in this one field and written back, which keeps what others
    // have installed.
    services.setScriptFromTemplate = &SetScriptFromTemplateService;
    SetEngineServices(services);
    // The authorization dialog is a behaviour: the GUI reaches it through its node.
    SetGUIObjectNodeResolver([](Object* object) -> GUIObjectNode* {
        // A behaviour without a managed instance answers null, since it has no GUI method to run.
        MonoBehaviour* behaviour = dynamic_cast<MonoBehaviour*>(object);
        return behaviour != nullptr && behaviour->GetInstance() != nullptr ? &behaviour->m_GUINode : nullptr;
    });
}

void MonoBehaviour::CleanupClass()
{
    UnregisterMonoBehaviourPropertyBinding();
    EngineServices services = GetEngineServices();
    // Clears the hook only while it is still this one, so a replacement installed later stays in
    // place.
    if (services.setScriptFromTemplate == &SetScriptFromTemplateService)
    {
        services.setScriptFromTemplate = nullptr;
        SetEngineServices(services);
    }
}

// ---- The script and its instance ----

MonoScript* MonoBehaviour::GetScript()
{
    if (m_Script == 0)
        return nullptr;
    Object* object = LoadObjectOnAnyThread(m_Script);
    // An id that resolves to an object of another class counts as no script, because callers use
    // the result as a MonoScript without a further test.
    return object != nullptr && object->IsDerivedFrom(MonoScript::kClassID) ? static_cast<MonoScript*>(object)
                                                                            : nullptr;
}

MonoObject* MonoBehaviour::GetInstance() const { return ToMonoObject(GetCachedScriptingObject()); }

// Stricter than GetInstance: the wrapper must also still hold a native address. Callers repeat
// this test after script code has run, as a script can destroy its own behaviour.
bool MonoBehaviour::IsInstanceAlive() const
{
    MonoObject* instance = GetInstance();
    return instance != nullptr && GetNativePointerOfManagedObject(instance) != nullptr;
}

MonoClass* MonoBehaviour::GetClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }

int MonoBehaviour::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

bool MonoBehaviour::IsScriptableObject() const
{
    const int type = GetScriptType();
    return type == kScriptTypeScriptableObjectDerived || type == kScriptTypeEditorScriptableObjectDerived;
}

ScriptingMethodRecord* MonoBehaviour::GetMethod(int index) const
{
    // A non-null m_Methods implies a script cache: it points into the cache's vector, is set after
    // the cache and is cleared before it. A null entry means that the script lacks the method, so
    // callers treat it like a bad index.
    if (m_Methods == nullptr || index < 0 || static_cast<size_t>(index) >= m_ScriptCache->methods.size())
        return nullptr;
    return m_Methods[index];
}

// Goes by the cache's name map, so it also finds methods outside the fixed slots that GetMethod
// serves.
ScriptingMethodRecord* MonoBehaviour::FindMethod(const char* name) const
{
    if (GetInstance() == nullptr || m_ScriptCache == nullptr)
        return nullptr;
    MonoScriptCache::MethodNameMap::const_iterator it = m_ScriptCache->methodNames.find(name);
    return it != m_ScriptCache->methodNames.end() ? it->second : nullptr;
}

std::string MonoBehaviour::GetScriptClassName()
{
    if (MonoScript* script = GetScript())
        return script->GetScriptClassName();
    if (MonoClass* klass = GetClass())
        return GetManagedClassName(klass);
    return std::string();
}

// The script is asked first, and the cached class stands in for a behaviour built from a class
// alone. Class Panel in namespace Game.UI gives Game.UI.Panel; without a namespace it is just
// Panel.
std::string MonoBehaviour::GetFullScriptClassName()
{
    if (MonoScript* script = GetScript())
        return script->GetFullClassName();
    if (MonoClass* klass = GetClass())
    {
        const std::string nameSpace = GetManagedClassNamespace(klass);
        return nameSpace.empty() ? std::string(GetManagedClassName(klass))
                                 : nameSpace + "." + GetManagedClassName(klass);
    }
    return std::string();
}

namespace
{
// What a behaviour's script lines add to the words: the behaviour's game object (or its own name) and
// its file, so that a level's author can find it.
std::string NamedBehaviour(const MonoBehaviour& behaviour)
{
    Varav::GameObject* gameObject = const_cast<MonoBehaviour&>(behaviour).GetGameObjectPtr();
    const std::string subject = gameObject != nullptr ? FormatString("the behaviour of game object '%s'", gameObject->GetName())
                                                      : FormatString("the behaviour '%s'", behaviour.GetName());
    return FormatString(" (%s%s)", subject.c_str(), InStoredFilePhrase(behaviour.GetInstanceID()).c_str());
}
} // namespace

void MonoBehaviour::SetScript(int32_t scriptInstanceID, MonoObject* existing)
{
    // Setting the script that is already set does not rebuild the instance; it just warns when no
    // class is behind it.
    if (scriptInstanceID == m_Script)
    {
        if (GetClass() == nullptr)
            WarningStringObject("The referenced script on this Behaviour is missing!" + NamedBehaviour(*this), GetInstanceID());
        return;
    }
    // Stored before GetScript, which loads by this id. A script that does not load passes a null
    // class on, and the old instance is dropped all the same.
    m_Script = scriptInstanceID;
    MonoScript* script = GetScript();
    RecreateManagedInstance(script != nullptr ? script->GetClass() : nullptr, existing);
}

void MonoBehaviour::RebuildManagedInstance(MonoClass* klass, MonoObject* existing)
{
    if (klass == nullptr)
    {
        WarningStringObject("The referenced script on this Behaviour is missing!" + NamedBehaviour(*this), GetInstanceID());
        return;
    }
    // A class with a usable script goes through SetScript, so that m_Script names it. In the other
    // cases the instance is built from the class directly and m_Script keeps its value; the two
    // error cases are reported first but still attempt the build.
    MonoScript* script = FindMonoScriptForClass(klass);
    if (script == nullptr)
    {
        RecreateManagedInstance(klass, existing);
        return;
    }
    const std::string className = GetManagedClassName(klass);
    if (!IsValidScriptType(script->GetScriptType()))
    {
        ErrorStringObject(FormatWithName("Instance of %s couldn't be created. The the script class needs to derive "
                                         "from ScriptableObject.",
                                         className),
                          GetInstanceID());
        RecreateManagedInstance(klass, existing);
        return;
    }
    if (script->GetClass() != nullptr)
    {
        SetScript(script->GetInstanceID(), existing);
        return;
    }
    ErrorStringObject(
        FormatWithName("Instance of %s couldn't be created. All script needs to successfully compile first!", className),
        GetInstanceID());
    RecreateManagedInstance(klass, existing);
}

// A template built from a bare class has no script id to hand over, so the copy is rebuilt from
// the same class instead.
void MonoBehaviour::SetScriptFromTemplate(MonoBehaviour& templateBehaviour)
{
    MonoScript* script = templateBehaviour.GetScript();
    if (script != nullptr)
        SetScript(script->GetInstanceID());
    else
        RebuildManagedInstance(templateBehaviour.GetClass());
}

void MonoBehaviour::RecreateManagedInstance(MonoClass* klass, MonoObject* existing)
{
    // Leaving the managers must come before the old instance is dropped, because the disable
    // method is called on that instance. Joining again afterwards picks the lists that fit the new
    // script's methods.
    const bool registered = IsAddedToManager();
    if (registered)
        RemoveFromManagers();
    CreateManagedInstance(klass, existing);
    if (registered)
        AddToManagers();
}

void MonoBehaviour::DropManagedInstance()
{
    if (ManagedObjectWrapper* instance = GetCachedScriptingObject())
    {
        // Managed code may still hold the wrapper, so its native address and id are cleared before
        // the link is given up. Otherwise a script could reach the engine object's memory after it
        // is gone.
        SetManagedWrapperNativePointer(instance, nullptr);
        SetManagedWrapperInstanceID(instance, 0);
        SetCachedScriptingObject(nullptr);
    }
    m_Methods = nullptr;
    if (m_ScriptCache != nullptr)
    {
        // The member is cleared before Release, which may end the cache's life and with it the
        // vector that m_Methods pointed into.
        MonoScriptCache* cache = m_ScriptCache;
        m_ScriptCache = nullptr;
        cache->Release();
    }
}

void MonoBehaviour::CreateManagedInstance(MonoClass* klass, MonoObject* existing)
{
    DropManagedInstance();
    MonoScript* script = GetScript();
    // The script's own class takes precedence; klass counts only when the behaviour has no script.
    MonoScriptCache* cache = CreateMonoScriptCache(script != nullptr ? script->GetClass() : klass,
                                                   script != nullptr && script->IsEditorScript(), this);
    if (cache == nullptr)
        return;
    // This reference keeps the method vector valid for m_Methods and is given back in
    // DropManagedInstance.
    cache->Retain();
    m_ScriptCache = cache;
    // An unfit type leaves m_Methods null but keeps the cache, so GetClass and GetScriptType still
    // answer while GetMethod gives null for any index.
    if (!IsValidScriptType(cache->scriptType))
    {
        WarningStringObject(GetScriptTypeErrorMessage(cache->scriptType, GetFullScriptClassName()) + NamedBehaviour(*this), GetInstanceID());
        return;
    }
    m_Methods = cache->methods.data();
    if (existing != nullptr)
    {
        // An object supplied by the caller is adopted as it is, without running its default
        // constructor here.
        AttachManagedWrapper(ToManagedWrapper(existing), this);
        return;
    }
    MonoObject* instance = NewManagedObject(cache->klass);
    if (instance == nullptr)
    {
        WarningStringObject(FormatWithName("The script behaviour '%s' could not be instantiated!", GetFullScriptClassName()),
                            GetInstanceID());
        return;
    }
    // Attached before the constructor runs, so that constructor code calling into the engine
    // already finds the native address. A constructor that throws is logged, and the instance
    // stays attached.
    AttachManagedWrapper(ToManagedWrapper(instance), this);
    MonoObject* exception = nullptr;
    InvokeDefaultConstructor(instance, &exception);
    if (exception != nullptr)
        LogManagedException(exception, GetInstanceIDOfManagedObject(instance));
}

// ---- Names ----

const char* MonoBehaviour::GetName() const
{
    // A behaviour on a game object goes by that object's name; m_Name serves those without one.
    // The getter is not const, hence the cast.
    Varav::GameObject* gameObject = const_cast<MonoBehaviour*>(this)->GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : m_Name.c_str();
}

void MonoBehaviour::SetName(const char* name)
{
    // Renames the game object itself, since GetName reads from there. Without one, a null name is
    // stored as empty text.
    if (Varav::GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
    else
        m_Name = name != nullptr ? name : "";
}

// ---- Lifecycle ----

bool MonoBehaviour::IsGameObjectActive()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

bool MonoBehaviour::IsActiveAndEnabled() { return GetEnabled() && IsGameObjectActive(); }

int MonoBehaviour::GetExecutionOrder()
{
    MonoScript* script = GetScript();
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

void MonoBehaviour::CallAwake()
{
    // Set before the call, so a script that re-enters the lifecycle from its awake method does not
    // get a second awake. A method that throws disables the behaviour, which AddToManagers tests
    // for afterwards.
    m_AwakeCalled = true;
    if (ScriptingMethodRecord* awake = GetMethod(kAwake))
        if (!CallCachedMethodChecked(awake))
            SetEnabled(false);
}

void MonoBehaviour::AwakeAfterLoad(int awakeMode)
{
    if (Varav::GameObject* gameObject = GetGameObjectPtr())
        gameObject->UpdateSupportedMessages();
    // Without an instance there is no script to call, so the base class alone handles the load.
    if (GetInstance() == nullptr)
    {
        Behaviour::AwakeAfterLoad(awakeMode);
        return;
    }
    const bool active = IsGameObjectActive();
    if ((awakeMode & kDidAnimatePropertiesAwakeMode) != 0 && active)
        if (ScriptingMethodRecord* method = GetMethod(kOnDidApplyAnimationProperties))
            CallCachedMethodChecked(method);
    // Awake is not called on this path; AddToManagers does it when the behaviour joins its
    // managers. The code below is for a disabled behaviour on an active game object and for
    // scriptable objects.
    if (GetEnabled() && active)
    {
        Behaviour::AwakeAfterLoad(awakeMode);
        return;
    }
    if (!m_AwakeCalled && (active || IsScriptableObject()))
    {
        CallAwake();
        if (!IsInstanceAlive())
            return;
        // Without a game object IsGameObjectActive answers false, and AddToManagers would skip the
        // enable method. A scriptable object therefore gets it here, directly after awake.
        if (IsScriptableObject())
        {
            if (ScriptingMethodRecord* onEnable = GetMethod(kAddToManager))
                CallCachedMethodChecked(onEnable);
            if (!IsInstanceAlive())
                return;
        }
    }
    Behaviour::AwakeAfterLoad(awakeMode);
}

namespace
{
// Asks for an existing DSP and makes none, so a behaviour whose filter has no DSP yet is left as
// it is.
void SetAudioCustomFilterBypass(AudioCustomFilterBase* filter, bool bypass)
{
    IAudio* audio = GetIAudio();
    if (filter == nullptr || audio == nullptr)
        return;
    if (AudioKit::DSP* dsp = audio->GetDSPFromCustomFilter(filter))
        audio->SetDSPBypass(dsp, bypass);
}
} // namespace

// Makes the filter on the first request, provided the script has an audio read method and its game
// object is active. Later requests reuse it even if the object has become inactive since.
// GetAudioCustomFilterDSP, in contrast, makes nothing.
AudioKit::DSP* MonoBehaviour::GetAudioCustomFilter()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioCustomFilter == nullptr && GetMethod(kAudioFilterRead) != nullptr && IsGameObjectActive())
    {
        m_AudioCustomFilter = audio->CreateAudioCustomFilter(this);
        // A new filter starts bypassed, and only adding the behaviour to its managers clears that:
        // a behaviour that is already there would never be heard.
        if (GetEnabled())
            SetAudioCustomFilterBypass(m_AudioCustomFilter, false);
    }
    return m_AudioCustomFilter != nullptr ? audio->GetOrCreateDSP(m_AudioCustomFilter) : nullptr;
}

AudioKit::DSP* MonoBehaviour::GetAudioCustomFilterDSP()
{
    IAudio* audio = GetIAudio();
    if (audio == nullptr || m_AudioCustomFilter == nullptr)
        return nullptr;
    return audio->GetDSPFromCustomFilter(m_AudioCustomFilter);
}

// The order is lists first, then awake, then the enable method, then the camera hook. A script
// that destroys or disables itself on the way ends the method there and gets no camera hook.
void MonoBehaviour::AddToManagers()
{
    SetAudioCustomFilterBypass(m_AudioCustomFilter, false);
    if (GetInstance() == nullptr)
        return;
    // Scheduled without looking at m_StartCalled, because the callback tests it. A behaviour that
    // is enabled a second time thus gets a call that does nothing.
    if (GetMethod(kCoroutineStart) != nullptr || GetMethod(kCoroutineMain) != nullptr)
        GetDelayedCallManager().ScheduleCall(&RunStartMethodsCallback, this, kStartCallDelay, nullptr, 0.0f, nullptr,
                                             kStartCallMode);
    const int order = GetExecutionOrder();
    // A behaviour joins only the lists whose method its script has, so a script without an update
    // method is not visited by that manager.
    if (GetMethod(kUpdate) != nullptr)
        GetBehaviourManager().AddBehaviour(m_UpdateNode, order);
    if (GetMethod(kFixedUpdate) != nullptr)
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, order);
    if (GetMethod(kLateUpdate) != nullptr)
        GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, order);
    if (GetMethod(kRenderObject) != nullptr)
        AddRenderObjectCallbackNode(m_RenderObjectNode);
    if (GetMethod(kGUI) != nullptr)
        if (IIMGUI* gui = GetIIMGUI())
            gui->AddGUIObject(m_GUINode);

    if (!m_AwakeCalled)
    {
        CallAwake();
        if (!IsInstanceAlive() || !GetEnabled())
            return;
    }
    // The enable method runs on every joining, unlike awake, but waits for an active game object.
    // It is looked up after awake, when the instance is known to be alive.
    if (ScriptingMethodRecord* onEnable = GetMethod(kAddToManager))
        if (IsGameObjectActive())
        {
            CallCachedMethodChecked(onEnable);
            if (!IsInstanceAlive() || !GetEnabled())
                return;
        }
    if (Varav::Component* camera = ImageFilterCamera())
        if (GetImageFilterHooks().add != nullptr)
        {
            ScriptingMethodRecord* method = GetMethod(kRenderImageFilter);
            const ManagedClassTable& table = GetMonoManager().GetClassTable();
            GetImageFilterHooks().add(*camera, *this, &OnRenderImageCallback,
                                      ManagedMethodHasAttribute(method, table.GetClass(kManagedImageEffectTransformsToLDR)),
                                      ManagedMethodHasAttribute(method, table.GetClass(kManagedImageEffectOpaque)));
        }
}

Varav::Component* MonoBehaviour::ImageFilterCamera()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // Null for a script without an image filter method too, so joining and leaving skip the hook
    // with a single test. The answer depends on the current method table, so the hook must be
    // removed while that table is still in place.
    if (GetMethod(kRenderImageFilter) == nullptr || gameObject == nullptr)
        return nullptr;
    // The camera component's class id.
    return gameObject->FindComponentDerived(20);
}

void MonoBehaviour::OnRenderImageCallback(Varav::Component& behaviour, Object* source, Object* destination)
{
    MonoBehaviour& self = static_cast<MonoBehaviour&>(behaviour);
    if (self.GetInstance() == nullptr)
        return;
    // A camera may render before the first update, so the start methods are run here as well. The
    // method is looked up after them, since they may destroy the instance.
    self.RunStartMethodsOnce();
    ScriptingMethodRecord* method = self.GetMethod(kRenderImageFilter);
    if (method == nullptr || !self.IsInstanceAlive())
        return;
    ScriptingInvocation invocation(method);
    invocation.object = self.GetInstance();
    invocation.objectInstanceIDContextForException = self.GetInstanceID();
    // A null source or destination reaches the script as null; no wrapper is requested for it.
    invocation.arguments.PushObject(source != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(source)) : nullptr);
    invocation.arguments.PushObject(destination != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(destination)) : nullptr);
    invocation.CheckAndExecute();
}

void MonoBehaviour::CallRenderObject(void* behaviour)
{
    static_cast<MonoBehaviour*>(behaviour)->CallRenderObject();
}

// Leaves all lists without asking which were joined, even when the instance is already gone. This
// comes before the script's disable methods, so those run with the behaviour out of its update
// lists.
void MonoBehaviour::RemoveFromManagers()
{
    SetAudioCustomFilterBypass(m_AudioCustomFilter, true);
    for (BehaviourListNode* node : {&m_UpdateNode, &m_FixedUpdateNode, &m_LateUpdateNode})
        BaseBehaviourManager::RemoveBehaviour(*node);
    m_RenderObjectNode.RemoveFromList();
    if (IIMGUI* gui = GetIIMGUI())
        gui->RemoveGUIObject(m_GUINode);
    else
        m_GUINode.Unlink();
    if (GetInstance() == nullptr)
        return;
    if (Varav::Component* camera = ImageFilterCamera())
        if (GetImageFilterHooks().remove != nullptr)
            GetImageFilterHooks().remove(*camera, *this, &OnRenderImageCallback);
    // A script that has not had awake gets no disable call. The first method may destroy the
    // instance, hence the second test before the internal one.
    if (IsInstanceAlive() && m_AwakeCalled)
    {
        if (ScriptingMethodRecord* onDisable = GetMethod(kRemoveFromManager))
            CallCachedMethodChecked(onDisable);
        if (IsInstanceAlive())
            if (ScriptingMethodRecord* onDisableInternal = GetMethod(kRemoveFromManagerInternal))
                CallCachedMethodChecked(onDisableInternal);
    }
    // The scheduled call has this behaviour as its target, so it is withdrawn here. The pointer
    // getter can answer null, in which case there is nothing to cancel.
    if (IsInstanceAlive() && (GetMethod(kCoroutineStart) != nullptr || GetMethod(kCoroutineMain) != nullptr))
        if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
            calls->CancelCalls(this, &RunStartMethodsCallback, &MatchAnyCall, nullptr);
}

void MonoBehaviour::Deactivate(int operation)
{
    // Operation 1 leaves the coroutines running; any other value stops them before the base class
    // deactivates.
    if (operation != 1)
        StopAllCoroutines();
    Behaviour::Deactivate(operation);
}

void MonoBehaviour::WillDestroyComponent()
{
    // The flag is set once and not cleared here. A destroy request made from the script's own
    // disable or destroy method is therefore reported instead of running those methods a second
    // time.
    if (m_BeingDestroyed)
    {
        ErrorStringObject("DestroyImmediate should not be called on the same game object when destroying a MonoBehaviour",
                          GetInstanceID());
        return;
    }
    m_BeingDestroyed = true;
    if (GetInstance() == nullptr || !m_AwakeCalled)
        return;
    // A scriptable object may have received its enable method in AwakeAfterLoad rather than from
    // the managers, so the matching disable calls are made here.
    if (IsScriptableObject())
    {
        if (ScriptingMethodRecord* onDisable = GetMethod(kRemoveFromManager))
            CallCachedMethodChecked(onDisable);
        if (IsInstanceAlive())
            if (ScriptingMethodRecord* onDisableInternal = GetMethod(kRemoveFromManagerInternal))
                CallCachedMethodChecked(onDisableInternal);
    }
    if (IsInstanceAlive())
        if (ScriptingMethodRecord* onDestroy = GetMethod(kOnDestroy))
            CallCachedMethodChecked(onDestroy);
}

// Answers whether the instance survived its disable methods. Without a script or an instance there
// is nothing to call and the answer is true; a behaviour that is not a scriptable object just
// reports whether it is alive.
bool MonoBehaviour::CallOnDisableForUnload()
{
    if (GetScript() == nullptr || GetInstance() == nullptr)
        return true;
    if (IsScriptableObject())
    {
        if (ScriptingMethodRecord* onDisable = GetMethod(kRemoveFromManager))
            CallCachedMethodChecked(onDisable);
        if (IsInstanceAlive())
            if (ScriptingMethodRecord* onDisableInternal = GetMethod(kRemoveFromManagerInternal))
                CallCachedMethodChecked(onDisableInternal);
    }
    return IsInstanceAlive();
}

// ---- Calls ----

namespace
{
const ScriptGUIBracket* gScriptGUIBracket = nullptr;
// The class table's entries of GUIUtility's BeginGUI and EndGUI.
const int kBeginGUIEntry = 80;
const int kEndGUIEntry = 81;

// Without an installed bracket the abort entry is null, which makes RunScriptGUI look up
// EndGUIFromException by name.
ScriptGUIBracket CurrentScriptGUIBracket()
{
    if (gScriptGUIBracket != nullptr)
        return *gScriptGUIBracket;
    const ManagedClassTable& table = GetMonoManager().GetClassTable();
    return ScriptGUIBracket{table.GetMethod(kBeginGUIEntry), table.GetMethod(kEndGUIEntry), nullptr};
}
}

void SetScriptGUIBracket(const ScriptGUIBracket* bracket)
{
    // Keeps the pointer and no copy, so the caller's bracket must stay alive until another one or
    // null is set.
    gScriptGUIBracket = bracket;
}

// Made on first use and handed back to the GUI module by the destructor. Without that module it
// stays null, and RunScriptGUI then refuses to run.
IMGUIObjectState* MonoBehaviour::GetOrCreateIMGUIState()
{
    if (m_IMGUIState == nullptr)
        if (IIMGUI* gui = GetIIMGUI())
            m_IMGUIState = gui->CreateObjectState();
    return m_IMGUIState;
}

// Runs the script's GUI method between a begin and an end call. An exception in begin skips the
// script's method, and an exception in either skips end and takes the abort path, so
// BeginScriptGUI is followed by just one of AbortScriptGUI and EndScriptGUI. The result tells
// whether the current event was used, not whether the script succeeded.
bool MonoBehaviour::RunScriptGUI(int useLayout, int skinMode)
{
    IIMGUI* gui = GetIIMGUI();
    if (gui == nullptr || GetInstance() == nullptr || GetMethod(kGUI) == nullptr)
        return false;
    RunStartMethodsOnce();
    ScriptingMethodRecord* onGUI = GetMethod(kGUI);
    IMGUIObjectState* state = GetOrCreateIMGUIState();
    // The start methods may have destroyed the instance, so this is tested once more before the
    // GUI state is opened.
    if (!IsInstanceAlive() || onGUI == nullptr || state == nullptr)
        return false;
    // Read before the script's GUI method runs, because that method may destroy the behaviour
    // while the id is still needed for logging.
    const int32_t instanceID = GetInstanceID();
    const ScriptGUIBracket bracket = CurrentScriptGUIBracket();

    gui->BeginScriptGUI(*state);
    MonoObject* exception = nullptr;
    if (bracket.begin != nullptr)
    {
        ScriptingInvocation begin(bracket.begin);
        begin.arguments.PushInt(skinMode);
        begin.arguments.PushInt(instanceID);
        begin.arguments.PushInt(useLayout);
        // Logging is off for these calls, since the exception is first offered to the abort
        // handler and logged further down only if that does not claim it.
        begin.logException = false;
        begin.Execute(&exception);
    }
    if (exception == nullptr)
    {
        ScriptingInvocationNoArgs call(onGUI);
        call.object = GetInstance();
        call.objectInstanceIDContextForException = instanceID;
        call.logException = false;
        call.Execute(&exception);
    }
    if (exception != nullptr)
    {
        void* arguments[] = {exception};
        MonoObject* handled = nullptr;
        if (bracket.abort != nullptr)
        {
            MonoObject* ignored = nullptr;
            handled = InvokeManagedMethod(bracket.abort->method, arguments, &ignored);
        }
        else
        {
            handled = CallMethodByClassAndNameIgnoringException("GUIUtility", "EndGUIFromException", arguments);
        }
        gui->AbortScriptGUI();
        // A true answer means that the managed side has dealt with the exception, so it is not
        // logged as an error.
        if (!UnboxedBooleanIsTrue(handled))
            LogManagedException(exception, instanceID);
    }
    else
    {
        if (bracket.end != nullptr)
        {
            ScriptingInvocation end(bracket.end);
            end.arguments.PushInt(useLayout);
            end.logException = false;
            MonoObject* endException = nullptr;
            end.Execute(&endException);
            // A failing end call is logged but does not keep EndScriptGUI from closing what
            // BeginScriptGUI opened.
            if (endException != nullptr)
                LogManagedException(endException, instanceID);
        }
        gui->EndScriptGUI();
    }
    return gui->IsCurrentEventUsed();
}

// Called from the scheduled start call and from the update, GUI and render paths, whichever comes
// first. The flag is set before any script code runs, so a start method that triggers one of these
// paths does not start the script again.
void MonoBehaviour::RunStartMethodsOnce()
{
    if (m_StartCalled)
        return;
    m_StartCalled = true;
    // The main method comes before the start method, and a script that destroys itself in the
    // first does not get the second. Either one becomes a coroutine when it is declared to return
    // IEnumerator.
    for (int index : {kCoroutineMain, kCoroutineStart})
    {
        if (!IsInstanceAlive())
            return;
        if (ScriptingMethodRecord* method = GetMethod(index))
            CallMethodAndStartCoroutine(method, nullptr);
    }
}

void MonoBehaviour::CallCachedUpdateMethod(int methodIndex)
{
    MonoObject* instance = GetInstance();
    if (instance == nullptr)
        return;
    RunStartMethodsOnce();
    ScriptingMethodRecord* method = GetMethod(methodIndex);
    // Tested after the start methods, which may have destroyed the instance or deactivated the
    // game object in this very call.
    if (method == nullptr || !IsInstanceAlive() || !IsGameObjectActive())
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.ExecuteDiscardingException();
}

bool MonoBehaviour::CallCachedMethodChecked(ScriptingMethodRecord* method)
{
    ScriptingInvocation invocation(method);
    invocation.object = GetInstance();
    invocation.objectInstanceIDContextForException = GetInstanceIDOfManagedObject(invocation.object);
    invocation.TrimArgumentsToMethod();
    invocation.CheckAndExecute();
    // False means that the method threw, which CallAwake uses to disable the behaviour.
    return invocation.exception == nullptr;
}

bool MonoBehaviour::CallMethodByNameOnScript(const char* methodName)
{
    MonoClass* klass = GetClass();
    if (klass == nullptr || GetInstance() == nullptr)
        return false;
    // Searches the class through the method cache, so it is not tied to the fixed slots, but it
    // takes only methods without parameters. The result says that a method was found and called,
    // even if it threw.
    ScriptingMethodRecord* method = GetMonoManager().GetMethodCache().FindMethod(klass, methodName, kMethodWithoutParameters);
    if (method == nullptr)
        return false;
    CallCachedMethodChecked(method);
    return true;
}

void MonoBehaviour::CallRenderObject()
{
    if (GetInstance() == nullptr)
        return;
    // As in CallCachedUpdateMethod, the start methods run first, and the instance and the game
    // object are tested after them.
    RunStartMethodsOnce();
    ScriptingMethodRecord* method = GetMethod(kRenderObject);
    if (method == nullptr || !IsInstanceAlive() || !IsGameObjectActive())
        return;
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = GetInstance();
    invocation.objectInstanceIDContextForException = GetInstanceID();
    invocation.ExecuteDiscardingException();
}

MonoObject* MonoBehaviour::CallMethodWithArgument(ScriptingMethodRecord* method, MonoObject* argument,
                                                  MonoObject** exception)
{
    *exception = nullptr;
    MonoObject* instance = GetInstance();
    // The parameter count decides the way: none calls directly, one tries MatchArgument and then
    // the invoke-member helper, and more is an error. A null result can mean a void method, a
    // reported error or an unattached thread; the exception pointer tells only of a throw.
    const int parameters = GetManagedMethodParamCount(method);
    const char* name = GetManagedMethodName(method);
    // The second text is a printf format and must hold %s for the name and then %d for the count.
    // A one-parameter method Fire called without an argument reports "Calling function Fire with
    // no parameters but the function requires 1."
    auto countError = [&](const char* second, int count) {
        std::string text = std::string("Failed to call function ") + name + " of class " + GetScriptClassName() + "\n";
        char line[512];
        std::snprintf(line, sizeof(line), second, name, count);
        ErrorStringObject(text + line, GetInstanceID());
    };
    // An argument passed to a method without parameters is dropped, not reported.
    if (parameters == 0)
        return InvokeOnAttachedThread(method->method, instance, nullptr, exception);
    if (parameters == 1 && argument == nullptr)
    {
        countError("Calling function %s with no parameters but the function requires %d.", 1);
        return nullptr;
    }
    if (parameters >= 2)
    {
        countError(argument != nullptr ? "Calling function %s with 1 parameter but the function requires %d."
                                       : "Calling function %s with no parameters but the function requires %d.",
                   parameters);
        return nullptr;
    }
    // One parameter and a non-null argument are certain from here on. MatchArgument relies on
    // that, since it reads the argument's class without a null test.
    MonoMethodSignature* signature = mono_method_signature(method->method);
    void* iterator = nullptr;
    MonoType* parameter = mono_signature_get_params(signature, &iterator);
    void* passed = nullptr;
    if (parameter != nullptr && MatchArgument(parameter, argument, passed))
    {
        void* arguments[1] = {passed};
        return InvokeOnAttachedThread(method->method, instance, arguments, exception);
    }
    ScriptingMethodRecord* invokeMember = BehaviourClassTable().GetMethod(kManagedSetupCoroutineInvokeMember);
    if (invokeMember == nullptr)
        return nullptr;
    // The helper is called without a target, so the instance travels as its first argument,
    // followed by the method's name and the unconverted argument. An int for a long parameter
    // comes this way, as MatchArgument has no conversion for that pair.
    void* arguments[3] = {instance, NewManagedString(name), argument};
    return InvokeOnAttachedThread(invokeMember->method, nullptr, arguments, exception);
}

CoroutineRecord* MonoBehaviour::CallMethodAndStartCoroutine(ScriptingMethodRecord* method, MonoObject* argument)
{
    MonoObject* exception = nullptr;
    // Fetched before the call, because the method may destroy the behaviour and clear the cached
    // wrapper, and the log below still needs an object to ask.
    MonoObject* instance = GetInstance();
    MonoObject* result = CallMethodWithArgument(method, argument, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, GetInstanceIDOfManagedObject(instance));
        return nullptr;
    }
    // The declared return class has to be IEnumerator itself. A method declared to return object
    // starts no coroutine, even if what it returns is an enumerator.
    if (result != nullptr && GetManagedMethodReturnClass(method) == BehaviourClassTable().GetClass(kManagedIEnumerator))
        return StartCoroutineFromEnumerator(result, method);
    return nullptr;
}

// ---- Engine messages ----

bool MonoBehaviour::CanHandleEngineMessage(Object* receiver, int messageIndex, MessageData&)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    return behaviour.GetInstance() != nullptr && behaviour.GetMethod(kFirstMessageMethod + messageIndex) != nullptr;
}

void MonoBehaviour::HandleEngineMessage(Object* receiver, int messageIndex, MessageData& data)
{
    MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(receiver);
    MonoObject* instance = behaviour.GetInstance();
    ScriptingMethodRecord* method = behaviour.GetMethod(kFirstMessageMethod + messageIndex);
    if (instance == nullptr || method == nullptr)
        return;
    // Being disabled does not stop messages as such: just those whose registry options carry the
    // bypass flag are dropped.
    if (!behaviour.GetEnabled() && IsMessageRegistryCreated() &&
        (GetMessageRegistry().GetMessageIdentifier(messageIndex).options & MessageIdentifier::kBypassWhenDisabled) != 0)
        return;

    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    switch (data.type)
    {
    case kMessageParameterNone:
        break;
    case kMessageParameterInt:
        invocation.arguments.PushInt(static_cast<int32_t>(data.data));
        break;
    case kMessageParameterBool:
        invocation.arguments.PushBool(data.data != 0);
        break;
    case kMessageParameterFloat:
    {
        // The float travels as its bit pattern in the low 32 bits, so it is copied and not
        // converted: 0x3F800000 gives 1.0, where a cast would give 1065353216.
        const uint32_t word = static_cast<uint32_t>(data.data);
        float value;
        std::memcpy(&value, &word, sizeof(value));
        invocation.arguments.PushFloat(value);
        break;
    }
    case kMessageParameterScriptObject:
    {
        MonoObject* object = ToMonoObject(data.scriptObject);
        // An object of the wrong class must not reach the method as if it were of the declared
        // one, so it is reported and the call given up. A null object or an unknown expected class
        // skips the test.
        MonoClass* expected = GetManagedMethodFirstParamClass(method, nullptr, GetMonoManager().GetTypeCache());
        if (object != nullptr && expected != nullptr && mono_object_get_class(object) != expected &&
            !mono_class_is_subclass_of(mono_object_get_class(object), expected, false))
        {
            std::string text = std::string(GetManagedMethodName(method)) + " couldn't be called because the expected parameter " +
                               GetManagedClassName(expected) + " doesn't match " +
                               GetManagedClassName(mono_object_get_class(object)) + ".";
            ErrorStringObject(text, behaviour.GetInstanceID());
            return;
        }
        invocation.arguments.PushObject(object);
        break;
    }
    case kMessageParameterCollision:
    {
        // The physics module makes the managed collision object; without one the script gets null.
        IPhysics* physics = GetIPhysics();
        invocation.arguments.PushObject(
            physics != nullptr ? physics->ConvertCollisionToManaged(*reinterpret_cast<CollisionRecord*>(data.data)) : nullptr);
        break;
    }
    case kMessageParameterCollision2D:
    {
        // Likewise from the 2D physics module.
        IPhysics2D* physics2D = GetIPhysics2D();
        invocation.arguments.PushObject(
            physics2D != nullptr ? physics2D->ConvertCollision2DToManaged(*reinterpret_cast<ContactRecord2D*>(data.data))
                                 : nullptr);
        break;
    }
    // The remaining types carry the address of an engine object, and the script receives its
    // wrapper, made on demand.
    default:
        invocation.arguments.PushObject(
            ToMonoObject(GetOrCreateManagedWrapper(reinterpret_cast<Object*>(data.data))));
        break;
    }
    MonoObject* exception = nullptr;
    MonoObject* result = invocation.Execute(&exception);
    // The method may have destroyed the behaviour, so a returned enumerator is started only while
    // the instance is alive.
    if (exception == nullptr && result != nullptr && behaviour.IsInstanceAlive() &&
        GetManagedMethodReturnClass(method) == BehaviourClassTable().GetClass(kManagedIEnumerator))
        behaviour.StartCoroutineFromEnumerator(result, method);
}

// Tells which engine callbacks the script has methods for, as a bit mask. Without an instance or a
// message registry the mask is 0.
uint32_t MonoBehaviour::GetSupportedMessages()
{
    if (GetInstance() == nullptr || !IsMessageRegistryCreated())
        return 0;
    // The registry numbers the engine's messages when it is made; going by their identifiers
    // spares a look-up by name of every message for every component each time a component is
    // added, which the plan's build does a few thousand times.
    auto has = [&](const MessageIdentifier& message) {
        // The test for a negative id keeps the sum from landing on a slot before
        // kFirstMessageMethod, which belongs to a method of another kind.
        return message.messageID >= 0 && GetMethod(kFirstMessageMethod + message.messageID) != nullptr;
    };
    uint32_t mask = 0;
    if (has(kOnCollisionStay))
        mask |= Varav::kSupportsCollisionStay;
    // Several messages can share a bit: a script with just the exit method sets the enter-exit
    // bit, and any of the three 2D messages sets the single 2D bit. The 3D stay message has a bit
    // of its own.
    if (has(kOnCollisionEnter) || has(kOnCollisionExit))
        mask |= Varav::kSupportsCollisionEnterExit;
    if (has(kOnWillRenderObject))
        mask |= Varav::kSupportsOnWillRenderObject;
    if (has(kOnAnimatorMove))
        mask |= Varav::kSupportsOnAnimatorMove;
    if (has(kOnAnimatorIK))
        mask |= Varav::kSupportsOnAnimatorIK;
    if (has(kOnCollisionEnter2D) || has(kOnCollisionExit2D) || has(kOnCollisionStay2D))
        mask |= Varav::kSupportsCollision2D;
    return mask;
}

// ---- Managed references ----

MonoBehaviour* ScriptingObjectToObject<MonoBehaviour>::Get(MonoObject* object)
{
    Object* native = GetEngineObjectOfManagedObject(object, MonoBehaviour::kClassID);
    // An object found by its cached native address has not been matched against the expected
    // class, so the class is tested here before the cast.
    return native != nullptr && native->IsDerivedFrom(MonoBehaviour::kClassID) ? static_cast<MonoBehaviour*>(native)
                                                                              : nullptr;
}

MonoBehaviour* ScriptingObjectToObject<MonoBehaviour>::GetOrThrow(MonoObject* object)
{
    MonoBehaviour* behaviour = Get(object);
    // A null handle, a destroyed behaviour and an object of another class all end in the same
    // managed exception.
    if (behaviour == nullptr)
        RaiseNullException(object, nullptr);
    return behaviour;
}
