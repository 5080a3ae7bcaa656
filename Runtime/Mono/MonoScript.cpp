/*
 * Keeps a script asset's class names, resolves them into a shared class record, and finds script
 * assets by name or class. Loading restores the names through Transfer; Rebuild then looks the
 * class up in the manager, and SetClass swaps in the counted record that GetClass and
 * GetScriptType read. The finders share one walk over the manager's set of instance ids, so a
 * script has to be in that set to be found.
 */
#include "Runtime/Mono/MonoScript.h"

#include <cstring>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"

namespace
{
const TransferMetaFlags kHideInEditorMetaFlag = 0x1;
const TransferMetaFlags kNotEditableMetaFlag = 0x10;

// A match ends the walk, so stale ids behind it stay until a later search passes them. The
// predicate must not change the set, because an iterator into it is live.
template <class Match>
MonoScript* FindScript(Match match)
{
    std::set<int32_t>& scripts = GetMonoManager().GetScripts();
    for (std::set<int32_t>::iterator it = scripts.begin(); it != scripts.end();)
    {
        MonoScript* script = PPtr<MonoScript>(*it);
        if (script == nullptr)
        {
            it = scripts.erase(it);
            continue;
        }
        if (match(*script))
            return script;
        ++it;
    }
    return nullptr;
}
} // namespace

template <class TransferFunction>
void MonoScript::Transfer(TransferFunction& transfer)
{
    // The text of a script asset is not stored: only the name comes before this class's fields.
    EditorExtension::Transfer(transfer);
    // Writing, reading and the type tree all run these lines, so their order is the stored order.
    // The class record is not stored; Rebuild derives it from the names.
    transfer.Transfer(m_Name, "m_Name", kHideInEditorMetaFlag);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kNotEditableMetaFlag);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kNotEditableMetaFlag);
    transfer.Transfer(m_ClassName, "m_ClassName", kNotEditableMetaFlag);
    transfer.Transfer(m_Namespace, "m_Namespace", kNotEditableMetaFlag);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kNotEditableMetaFlag);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kHideInEditorMetaFlag);
}

IMPLEMENT_OBJECT_CLASS(MonoScript)
// No table: its stored numbers are no quantities.
REGISTER_STORED_VALUES_WITHOUT_QUANTITIES(MonoScript, "its execution order sorts the scripts whatever its value; its properties hash is compared, never computed with")

void MonoScript::SerializeWrite(BinaryWriteTransfer& transfer) { Transfer(transfer); }
void MonoScript::SerializeRead(BinaryReadTransfer& transfer) { Transfer(transfer); }
// The fields added by this class are numbers, strings and a flag, so only the base has references
// to remap.
void MonoScript::SerializeRemapPPtrs(ReferenceRemapTransfer& transfer) { EditorExtension::Transfer(transfer); }
void MonoScript::SerializeTypeTree(TypeTreeTransfer& transfer)
{
    transfer.BeginField("Base", MonoScript::GetClassStringStatic(), this, 0);
    Transfer(transfer);
    transfer.EndField();
}

MonoScript::~MonoScript()
{
    if (m_ScriptCache != nullptr)
        m_ScriptCache->Release();
}

void MonoScript::AwakeAfterLoad(int awakeMode)
{
    TextAsset::AwakeAfterLoad(awakeMode);
    // Mode 4 has bit 2 clear (4 & 2 is 0) and resolves here; modes 2 and 6 keep what the threaded
    // pass resolved.
    if ((awakeMode & kDontResolveOnAwake) == 0)
        Rebuild();
}

void MonoScript::Rebuild()
{
    const std::string className = m_ClassName;
    const std::string nameSpace = m_Namespace;
    const std::string assemblyName = m_AssemblyName;
    MonoManager* manager = GetMonoManagerIfExists();
    // Without a manager the class is null, and SetClass then installs the shared record for
    // missing classes.
    MonoClass* klass =
        manager != nullptr ? manager->GetScriptClass(className.c_str(), nameSpace.c_str(), assemblyName.c_str()) : nullptr;
    SetClass(klass);
}

void MonoScript::SetClass(MonoClass* klass)
{
    if (m_ScriptCache != nullptr)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
    // A new record starts at count 1, which is the registry's reference; Retain makes it 2, and
    // the second one is this script's.
    MonoScriptCache* cache = CreateMonoScriptCache(klass, m_IsEditorScript, this);
    cache->Retain();
    m_ScriptCache = cache;
}

MonoClass* MonoScript::GetClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }

int MonoScript::GetScriptType() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized;
}

std::string MonoScript::GetFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

void MonoScript::InitFromClass(MonoClass* klass)
{
    SetText(std::string());
    m_ClassName = mono_class_get_name(klass);
    m_Namespace = mono_class_get_namespace(klass);
    m_AssemblyName = AppendExtension(mono_image_get_name(mono_class_get_image(klass)), "dll");
    m_PropertiesHash = 0;
    m_IsEditorScript = false;
    AddScript(this);
}

MonoScript* NewMonoScriptForClass(MonoClass* klass)
{
    MonoScript* script =
        static_cast<MonoScript*>(Object::CreateByClassID(MonoScript::GetClassIDStatic(), 0, kMemDefault, kCreateObjectDefault));
    script->ResetToDefaults();
    script->InitFromClass(klass);
    // The class pointer is not kept: this mode makes Rebuild look the class up again, so the names
    // must be filled in first.
    script->AwakeAfterLoad(MonoScript::kRunTimeCreatedAwakeMode);
    return script;
}

void AddScript(MonoScript* script) { GetMonoManager().GetScripts().insert(script->GetInstanceID()); }

MonoScript* FindMonoScriptByName(const char* className)
{
    return FindScript([className](MonoScript& script) { return script.GetScriptClassName() == className; });
}

// All three names must match exactly and none may be null; pass an empty string for a class
// without a namespace.
MonoScript* FindMonoScriptByNames(const char* className, const char* nameSpace, const char* assemblyName)
{
    return FindScript([=](MonoScript& script) {
        return script.GetScriptClassName() == className && script.GetNameSpace() == nameSpace &&
               script.GetAssemblyName() == assemblyName;
    });
}

MonoScript* FindMonoScriptForClass(MonoClass* klass)
{
    // Unresolved scripts also report a null class, so a null search would match the first of them.
    if (klass == nullptr)
        return nullptr;
    return FindScript([klass](MonoScript& script) { return script.GetClass() == klass; });
}
