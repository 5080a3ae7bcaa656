#pragma once
// The component that carries a script: its managed instance is an object of a class derived from
// VaravEngine.MonoBehaviour (or VaravEngine.ScriptableObject, which the engine also represents
// with this class). It builds the instance for its script, calls the lifecycle methods in their
// fixed order (Awake, OnEnable, Start before the first update, Update, LateUpdate, FixedUpdate,
// OnDisable, OnDestroy), calls named methods with no or one argument, delivers engine messages and
// runs the coroutines started on it.
//
// "Alive" means the script instance exists and its native pointer is still set: a script call
// that destroys this behaviour clears the pointer, so every step that follows a call tests it.
// Main thread only, apart from loading the script asset and the destructor's detaching under the
// object-map lock.

#include <cstdint>
#include <string>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Behaviours/RenderObjectCallbacks.h"
#include "Runtime/Core/Modules/IIMGUI.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScriptCache.h"

class MonoScript;
class AudioCustomFilterBase;
namespace AudioKit
{
class DSP;
}
struct MessageData;
struct IMGUIObjectState;

// The managed methods around every OnGUI call: the GUI pass's begin (skin mode, instance id,
// use-layout), its end (use-layout) and the quiet end of a pass left by an exception (the
// exception; answers true when it ended the pass on purpose). Null entries are skipped; a null
// abort method goes to "GUIUtility"."EndGUIFromException" by name.
struct ScriptGUIBracket
{
    ScriptingMethodRecord* begin;
    ScriptingMethodRecord* end;
    ScriptingMethodRecord* abort;
};
// The default bracket is the class table's GUIUtility entries; tests point it elsewhere, null
// restores the default.
void SetScriptGUIBracket(const ScriptGUIBracket* bracket);

class MonoBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(MonoBehaviour, Behaviour, 114)
public:
    enum
    {
        // Method-table entry of engine message i.
        kFirstMessageMethod = kMethodCount,
        // Awake mode set after an animation wrote properties.
        kDidAnimatePropertiesAwakeMode = 16
    };

    MonoBehaviour(MemoryLabel label, ObjectCreationMode mode);
    ~MonoBehaviour() override;

    static void InitializeClass();
    static void CleanupClass();

    // Object.
    void AwakeAfterLoad(int awakeMode) override;
    const char* GetName() const override;
    void SetName(const char* name) override;
    bool HasPerInstanceLayout() const override { return true; }

    // Component.
    uint32_t GetSupportedMessages() override;
    void WillDestroyComponent() override;
    void Deactivate(int operation) override;

    // Behaviour.
    void Update() override { CallCachedUpdateMethod(kUpdate); }
    void FixedUpdate() override { CallCachedUpdateMethod(kFixedUpdate); }
    void LateUpdate() override { CallCachedUpdateMethod(kLateUpdate); }
    void AddToManagers() override;
    void RemoveFromManagers() override;

    // The script and its instance.
    void SetScript(int32_t scriptInstanceID, MonoObject* existing = nullptr);
    int32_t GetScriptInstanceID() const { return m_Script; }
    // The loaded script asset, or null.
    MonoScript* GetScript();
    void RebuildManagedInstance(MonoClass* klass, MonoObject* existing = nullptr);
    void DropManagedInstance();
    void SetScriptFromTemplate(MonoBehaviour& templateBehaviour);
    // The managed script instance, or null.
    MonoObject* GetInstance() const;
    bool IsInstanceAlive() const;
    MonoClass* GetClass() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    int GetScriptType() const;
    // Kinds 1 and 2: a scriptable object, which has no game object.
    bool IsScriptableObject() const;
    std::string GetScriptClassName();
    std::string GetFullScriptClassName();

    // The method table shared by every behaviour of the script class; entry i or null.
    ScriptingMethodRecord* const* GetMethodTable() const { return m_Methods; }
    ScriptingMethodRecord* GetMethod(int index) const;
    ScriptingMethodRecord* FindMethod(const char* name) const;

    // Calls.
    void CallCachedUpdateMethod(int methodIndex);
    void RunStartMethodsOnce();
    // Calls the method with no or one argument, matching the argument to the parameter.
    MonoObject* CallMethodWithArgument(ScriptingMethodRecord* method, MonoObject* argument, MonoObject** exception);
    // Logs an exception; an IEnumerator result becomes a coroutine of this behaviour.
    CoroutineRecord* CallMethodAndStartCoroutine(ScriptingMethodRecord* method, MonoObject* argument = nullptr);
    // A parameterless method of that name in the script class or its bases; false when there is none.
    bool CallMethodByNameOnScript(const char* methodName);
    // False when the method threw.
    bool CallCachedMethodChecked(ScriptingMethodRecord* method);
    void CallRenderObject();
    bool CallOnDisableForUnload();
    // One OnGUI call for the GUI's current event; true when the event is used afterwards.
    virtual bool RunScriptGUI(int useLayout, int skinMode);
    IMGUIObjectState* GetOrCreateIMGUIState();
    GUIObjectNode& GetGUINode() { return m_GUINode; }

    // Engine messages, through the class's catch-all handler.
    static void HandleEngineMessage(Object* receiver, int messageIndex, MessageData& data);
    static bool CanHandleEngineMessage(Object* receiver, int messageIndex, MessageData& data);

    // Coroutines.
    CoroutineRecord* StartCoroutineFromEnumerator(MonoObject* enumerator, ScriptingMethodRecord* method = nullptr);
    MonoObject* StartCoroutineManaged(MonoObject* enumerator);
    CoroutineRecord* StartCoroutineByName(const char* methodName, MonoObject* argument = nullptr);
    MonoObject* StartCoroutineByNameManaged(const char* methodName, MonoObject* argument = nullptr);
    void StopCoroutineByName(const char* methodName);
    void StopCoroutineByEnumerator(MonoObject* enumerator);
    void StopAllCoroutines();
    CoroutineListHead& GetCoroutines() { return m_Coroutines; }
    int CountCoroutines() const;

    // State.
    bool IsAwakeCalled() const { return m_AwakeCalled; }
    bool IsStartCalled() const { return m_StartCalled; }
    bool IsBeingDestroyed() const { return m_BeingDestroyed; }
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }
    bool IsActiveAndEnabled();
    bool IsGameObjectActive();

    // The script's audio filter, through the audio module. The first request of a script with
    // OnAudioFilterRead on an active game object makes the filter; the answer is its kit unit, or
    // null (no module, no such method, an inactive game object, no kit).
    AudioKit::DSP* GetAudioCustomFilter();
    // The unit of a filter the behaviour already has, or null; makes nothing.
    AudioKit::DSP* GetAudioCustomFilterDSP();
    bool HasAudioCustomFilter() const { return m_AudioCustomFilter != nullptr; }

private:
    void RecreateManagedInstance(MonoClass* klass, MonoObject* existing);
    void CreateManagedInstance(MonoClass* klass, MonoObject* existing);
    void CallAwake();
    int GetExecutionOrder();
    static void CallRenderObject(void* behaviour);
    // The image filter of a script with "OnRenderImage" on a camera's game object.
    static void OnRenderImageCallback(Varav::Component& behaviour, Object* source, Object* destination);
    // The camera of the game object when the script has "OnRenderImage", else null.
    Varav::Component* ImageFilterCamera();

    int32_t m_Script;
    std::string m_Name;
    MonoScriptCache* m_ScriptCache;
    ScriptingMethodRecord* const* m_Methods;
    CoroutineListHead m_Coroutines;
    BehaviourListNode m_UpdateNode;
    BehaviourListNode m_FixedUpdateNode;
    BehaviourListNode m_LateUpdateNode;
    // In the camera list's "OnRenderObject" list while enabled, when the script has the method.
    RenderObjectCallbackNode m_RenderObjectNode;
    // In the GUI's object list while added to the managers, when the script has OnGUI.
    GUIObjectNode m_GUINode;
    IMGUIObjectState* m_IMGUIState;
    // Made on the first chain request, owned here.
    AudioCustomFilterBase* m_AudioCustomFilter = nullptr;
    bool m_AwakeCalled;
    bool m_StartCalled;
    bool m_UseGUILayout;
    bool m_BeingDestroyed;
};

// The MonoBehaviour behind a managed script reference; raises NullReferenceException (empty
// message) for a null reference, instance ID 0 or no live object. Only inside an internal call.
template <class T>
struct ScriptingObjectToObject;

template <>
struct ScriptingObjectToObject<MonoBehaviour>
{
    VARAV_RAISES_MANAGED_EXCEPTION static MonoBehaviour* GetOrThrow(MonoObject* object);
    static MonoBehaviour* Get(MonoObject* object);
};
