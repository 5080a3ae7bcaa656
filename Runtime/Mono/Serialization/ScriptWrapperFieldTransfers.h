#pragma once
// Binary read and write of script fields holding the engine's wrapper classes AnimationCurve,
// Gradient, RectOffset and GUIStyle, alone or in arrays and lists. The bytes are those of the
// native value the wrapper points to.

#include "Runtime/Mono/Serialization/ScriptArrayFieldTransfers.h"
#include "Runtime/Mono/Serialization/ScriptWrapperValues.h"

// Reading gives a null field a new wrapper object; writing a null field writes the default value
// and leaves the field null.
ScriptFieldOperation GetScriptWrapperFieldReadOperation(ScriptWrapperKind kind);
ScriptFieldOperation GetScriptWrapperFieldWriteOperation(ScriptWrapperKind kind);

// Element operations of the array driver: null slots are written as default values and get new
// wrapper objects when read.
ScriptArrayElementOperation GetScriptWrapperElementReadOperation(ScriptWrapperKind kind);
ScriptArrayElementOperation GetScriptWrapperElementWriteOperation(ScriptWrapperKind kind);

// The wrapper object in a slot, created with its constructor and stored when the slot is null.
MonoObject* EnsureScriptWrapperInSlot(uint8_t* slot, MonoClass* wrapperClass);
MonoObject* EnsureScriptWrapperInArray(MonoArray* array, int32_t index, MonoClass* wrapperClass);
