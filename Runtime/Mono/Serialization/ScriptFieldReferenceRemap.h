#pragma once
// The reference visit of script fields: every object reference a script can hold (reference
// fields, the textures and font of styles, inside nested classes and arrays) goes through the
// visit's functor, and with write-back the functor's answer becomes the field's value.

#include "Runtime/Mono/Serialization/ScriptArrayFieldTransfers.h"

void RemapScriptReferenceField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);
void RemapScriptGUIStyleField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);
void RemapScriptNestedField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);

// The array driver of the visit; a null array becomes an empty one only when the visit writes back.
void RemapScriptArrayField(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context);

void RemapScriptReferenceElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                                  ScriptArrayPair& pair);
void RemapScriptGUIStyleElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                                 ScriptArrayPair& pair);
void RemapScriptNestedElements(const ScriptFieldCommandData& data, ScriptFieldInstanceContext& context,
                               ScriptArrayPair& pair);
