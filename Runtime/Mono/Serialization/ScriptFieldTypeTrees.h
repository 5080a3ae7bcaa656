#pragma once
// Type-tree nodes of script fields: the names and type names under which script data is stored.
// Each operation opens one field's node under the active node of the TypeTreeTransfer, adds its
// children and closes it.

#include "Runtime/Mono/Serialization/ScriptFieldCommand.h"
#include "Runtime/Mono/Serialization/ScriptFieldValueTransfers.h"
#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"

#include <string>

class TypeTreeTransfer;

ScriptFieldOperation GetScriptFieldValueTypeTreeOperation(ScriptFieldValueKind kind);
ScriptFieldOperation GetScriptArrayFieldTypeTreeOperation(ScriptFieldValueKind elementKind);
void ScriptReferenceFieldTypeTree(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);
void ScriptReferenceArrayFieldTypeTree(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);
ScriptFieldOperation GetScriptWrapperFieldTypeTreeOperation(ScriptWrapperKind kind);
ScriptFieldOperation GetScriptWrapperArrayFieldTypeTreeOperation(ScriptWrapperKind elementKind);

// The node of the field's class with the nodes of its nested commands under it.
void ScriptNestedFieldTypeTree(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);
// The element class's node → "Array" → "data" : "Generic Mono", one element described without an instance.
void ScriptNestedArrayFieldTypeTree(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);

// "PPtr<$" + the plain class name + ">".
std::string ScriptReferenceTypeName(MonoClass* klass);
