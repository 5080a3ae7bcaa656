// The stored form of a script behaviour: the Behaviour fields, m_Script, m_Name, then the fields
// of the script instance as its class declares them. Reading binds the script before the script
// fields are read, so they land in an instance of the stored script's class whose constructor
// has already run.

#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Serialization/ScriptFieldSerialization.h"

void MonoBehaviour::SerializeWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::Transfer(transfer);
    PPtr<MonoScript> script(m_Script);
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", 1);
    transfer.Align();
    if (MonoObject* instance = GetInstance())
        WriteScriptFields(transfer, instance, GetClass(), m_ScriptCache);
}

void MonoBehaviour::SerializeRead(BinaryReadTransfer& transfer)
{
    Behaviour::Transfer(transfer);
    PPtr<MonoScript> script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", 1);
    transfer.Align();
    SetScript(script.GetInstanceID());
    // SetScript may have made or replaced the instance.
    if (MonoObject* instance = GetInstance())
        ReadScriptFields(transfer, instance, GetClass(), m_ScriptCache);
}

void MonoBehaviour::SerializeRemapPPtrs(ReferenceRemapTransfer& transfer)
{
    Behaviour::Transfer(transfer);
    int32_t script = m_Script;
    transfer.TransferPPtr(script);
    if (transfer.IsWriteBack())
        SetScript(script);
    if (MonoObject* instance = GetInstance())
        RemapScriptFieldReferences(transfer, instance, GetClass(), m_ScriptCache);
}

void MonoBehaviour::SerializeTypeTree(TypeTreeTransfer& transfer)
{
    transfer.BeginField("Base", GetClassStringStatic(), nullptr, 0);
    Behaviour::Transfer(transfer);
    PPtr<MonoScript> script(m_Script);
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", 1);
    if (MonoObject* instance = GetInstance())
        BuildScriptFieldTypeTree(transfer, instance, GetClass(), m_ScriptCache);
    transfer.EndField();
}
