#pragma once
// Binary read and write of script fields that hold engine objects, alone or in arrays and lists.
// In the stream a reference is two 32-bit words: file and path ID with file-relative references,
// else the instance ID and a zero.

#include "Runtime/Mono/Serialization/ScriptArrayFieldTransfers.h"

// The managed wrapper of the object, or null when there is none or it is not of the expected
// class. With the loading-thread flag the object is looked up, or read, without the main thread.
MonoObject* InstanceIDToManagedObject(int32_t instanceID, MonoClass* expectedClass, bool onLoadingThread);

void ReadScriptReferenceField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);
void WriteScriptReferenceField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);

// Element operations for the array driver.
void ReadScriptReferenceElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                                 ScriptArrayPair& pair);
void WriteScriptReferenceElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                                  ScriptArrayPair& pair);
