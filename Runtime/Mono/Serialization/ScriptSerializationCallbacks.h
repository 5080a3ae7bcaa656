#pragma once
// OnBeforeSerialize and OnAfterDeserialize of script classes that implement
// ISerializationCallbackReceiver, as commands of the field lists: the before-command opens a
// class's commands and the after-command closes them.

#include "Runtime/Mono/Serialization/ScriptFieldCommandCache.h"

struct ManagedClassTable;

// The class's override of the interface method (table entry 55 or 56); null when the class is a
// value type, does not implement the interface, or has no such method.
MonoMethod* ResolveSerializationCallback(MonoClass* klass, const ManagedClassTable& table, bool before);

// The callback command of a list of the key; false (nothing added) without a method.
bool AddSerializationCallbackCommand(ScriptFieldCommandList& list, MonoClass* klass, const ManagedClassTable& table,
                                     TransferKindKey key, bool before);
