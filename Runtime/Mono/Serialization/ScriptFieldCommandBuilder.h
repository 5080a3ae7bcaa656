#pragma once
// Compiles a script class's serialized fields into a command list for one transfer kind: field
// selection, classification by declared type, base classes first.

#include "Runtime/Mono/Serialization/ScriptFieldCommandCache.h"

struct ManagedClassTable;

struct ScriptFieldBuilder
{
    MonoClass* scriptClass;
    const ManagedClassTable* classTable;
    int depth;
    TransferKindKey key;
};

enum
{
    kScriptFieldDepthLimit = 8
};

// Whether the field of the class being listed is serialized; meta flags become 0x800.
bool ShouldSerializeScriptField(ScriptFieldCommandList& list, MonoClass* listedClass, int depth, MonoClassField* field,
                                const ManagedClassTable& table, TransferMetaFlags& metaFlags);

bool IsArrayOrListClass(MonoClass* klass);

// Serializable (class flag 0x2000), neither abstract nor an interface, not from the core library
// and from an assembly the script manager loaded.
bool IsSerializableScriptClass(MonoClass* klass);

// Appends the commands of builder.scriptClass (its bases first); isBase is set for the recursion.
void BuildScriptFieldCommands(const ScriptFieldBuilder& builder, ScriptFieldCommandList& list, bool isBase);

// A ScriptFieldCommandCache list builder; userData is the ManagedClassTable.
void BuildScriptFieldCommandsForCache(MonoClass* scriptClass, TransferKindKey key, ScriptFieldCommandList& list,
                                      void* userData);
