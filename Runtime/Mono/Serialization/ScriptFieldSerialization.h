#pragma once
// Entry points of script-field serialization for the native object that carries a script: each
// runs the script class's cached command list of its transfer kind on the managed instance.

#include "Runtime/Mono/Serialization/ScriptFieldCommandCache.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class ReferenceRemapTransfer;
class TypeTreeTransfer;
struct ManagedClassTable;
struct MonoScriptCache;

// The class table the lists are built against: the script manager's, or the one set here when
// there is no script manager (tools and tests). Null restores the script manager's.
void SetScriptFieldClassTable(const ManagedClassTable* table);
const ManagedClassTable* GetScriptFieldClassTable();

// The record's list for the key, building and installing the record's cache on first use; null
// without a record, without a class table, or for a key that is not one of the four.
const ScriptFieldCommandList* GetScriptFieldCommandList(MonoScriptCache* cache, TransferKindKey key);

// Without a record the list is built for scriptClass, run once and dropped.
void WriteScriptFields(BinaryWriteTransfer& transfer, MonoObject* instance, MonoClass* scriptClass, MonoScriptCache* cache);
void ReadScriptFields(BinaryReadTransfer& transfer, MonoObject* instance, MonoClass* scriptClass, MonoScriptCache* cache);
void RemapScriptFieldReferences(ReferenceRemapTransfer& transfer, MonoObject* instance, MonoClass* scriptClass,
                                MonoScriptCache* cache);
void BuildScriptFieldTypeTree(TypeTreeTransfer& transfer, MonoObject* instance, MonoClass* scriptClass,
                              MonoScriptCache* cache);
