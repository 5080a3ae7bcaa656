#pragma once
// Fields holding serializable classes or structs, alone or in arrays and lists. A nested class has
// no framing of its own: its commands follow the field's command in the list and run on the
// nested instance, so the nested fields' bytes stand where the field stands.

#include "Runtime/Mono/Serialization/ScriptArrayFieldTransfers.h"
#include "Runtime/Mono/Serialization/ScriptFieldCommandCache.h"

// The context the nested commands of a class or struct field run in. A struct is transferred in
// place; a null class field first gets a new default instance. Without an instance a class
// field is described on a fresh instance that is stored nowhere.
ScriptFieldInstanceContext NestedFieldContext(const ScriptFieldCommandData& data, const ScriptFieldInstanceContext& context);

// The context of element i of an array of nested classes or structs; a null class element is
// replaced by a new default instance stored into the array.
ScriptFieldInstanceContext NestedElementContext(MonoArray* array, int32_t index, MonoClass* elementClass,
                                                const ScriptFieldInstanceContext& context);

// The next count commands of the running list as a list of their own; the running list moves past them.
ScriptFieldCommandCursor TakeNestedCommands(ScriptFieldInstanceContext& context, int count);

// Runs a sub-list from its first command on the given context.
void RunNestedCommands(const ScriptFieldCommandCursor& commands, ScriptFieldInstanceContext& context);

// Read and write alike: the field's nested commands run on the nested instance.
void TransferScriptNestedField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);

// Element operations of the array driver for arrays and lists of nested classes or structs.
void ReadScriptNestedElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                              ScriptArrayPair& pair);
void WriteScriptNestedElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                               ScriptArrayPair& pair);
