// The stored form of a script behaviour: the Behaviour fields, m_Script, m_Name, then the fields
// of the script instance as its class declares them. Reading binds the script before the script
// fields are read, so they land in an instance of the stored script's class whose constructor
// has already run.

#include "Runtime/Mono/MonoBehaviour.h"

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Serialization/ScriptFieldCommandBuilder.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Field lists are compiled for the one transfer and dropped after it; the bytes are those the
// class's cached lists produce.
void RunScriptFieldList(TransferKindKey key, void* transfer, MonoObject* instance, MonoClass* klass)
{
    if (instance == nullptr || klass == nullptr)
        return;
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return;
    ScriptFieldCommandList list;
    const ScriptFieldBuilder builder = {klass, &manager->GetClassTable(), 0, key};
    BuildScriptFieldCommands(builder, list, false);
    ScriptFieldInstanceContext context = {1, reinterpret_cast<uint8_t*>(instance), nullptr, transfer};
    RunScriptFieldCommands(list, context);
}
} // namespace

void MonoBehaviour::SerializeWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::Transfer(transfer);
    PPtr<MonoScript> script(m_Script);
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", 1);
    transfer.Align();
    RunScriptFieldList(kBinaryWriteKey, &transfer, GetInstance(), GetClass());
}

void MonoBehaviour::SerializeRead(BinaryReadTransfer& transfer)
{
    Behaviour::Transfer(transfer);
    PPtr<MonoScript> script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", 1);
    transfer.Align();
    SetScript(script.GetInstanceID());
    RunScriptFieldList(kBinaryReadKey, &transfer, GetInstance(), GetClass());
}

void MonoBehaviour::SerializeRemapPPtrs(ReferenceRemapTransfer& transfer)
{
    Behaviour::Transfer(transfer);
    int32_t script = m_Script;
    transfer.TransferPPtr(script);
    if (transfer.IsWriteBack())
        SetScript(script);
    RunScriptFieldList(kRemapKey, &transfer, GetInstance(), GetClass());
}

void MonoBehaviour::SerializeTypeTree(TypeTreeTransfer& transfer)
{
    transfer.BeginField("Base", GetClassStringStatic(), nullptr, 0);
    Behaviour::Transfer(transfer);
    PPtr<MonoScript> script(m_Script);
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", 1);
    RunScriptFieldList(kTypeTreeKey, &transfer, GetInstance(), GetClass());
    transfer.EndField();
}
