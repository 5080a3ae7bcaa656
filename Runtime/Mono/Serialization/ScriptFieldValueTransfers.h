#pragma once
// Binary read and write of script fields holding plain values, strings and the engine's built-in
// value types. Bytes move straight between the stream and the managed object's memory.

#include "Runtime/Mono/Serialization/ScriptFieldCommand.h"

class Matrix4x4f;

enum ScriptFieldValueKind
{
    kScriptFieldUInt8,
    kScriptFieldInt32,
    kScriptFieldFloat,
    kScriptFieldDouble,
    kScriptFieldString,
    kScriptFieldVector2,
    kScriptFieldVector3,
    kScriptFieldVector4,
    kScriptFieldRect,
    kScriptFieldQuaternion,
    kScriptFieldMatrix4x4,
    kScriptFieldBounds,
    kScriptFieldColor,
    kScriptFieldColor32,
    kScriptFieldLayerMask,
    kScriptFieldValueKindCount
};

ScriptFieldOperation GetScriptFieldValueReadOperation(ScriptFieldValueKind kind);
ScriptFieldOperation GetScriptFieldValueWriteOperation(ScriptFieldValueKind kind);

// The stream holds a matrix row by row; memory holds it column by column.
void Matrix4x4TransferRead(float* columnMajor, BinaryReadTransfer& reader);
void Matrix4x4TransferWrite(const float* columnMajor, BinaryWriteTransfer& writer);
