#pragma once
// The argument blocks the managed Graphics class fills and passes by reference, read in place.
// The mesh blocks hold no references: 44 and 80 bytes. The texture block holds two object
// references, which are pointer-sized; its offsets are those the runtime lays the managed
// structure out with (texture at 16, colour at 56, material at 64, 72 bytes on x86_64).

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/MonoIncludes.h"

struct ScriptingDrawMeshTRArguments
{
    int32_t layer;
    int32_t submeshIndex;
    Quaternionf rotation;
    Vector3f position;
    int32_t castShadows;
    int32_t receiveShadows;
};
static_assert(sizeof(ScriptingDrawMeshTRArguments) == 44, "the managed block is 44 bytes");

struct ScriptingDrawMeshMatrixArguments
{
    int32_t layer;
    int32_t submeshIndex;
    Matrix4x4f matrix;
    int32_t castShadows;
    int32_t receiveShadows;
};
static_assert(sizeof(ScriptingDrawMeshMatrixArguments) == 80, "the managed block is 80 bytes");

struct ScriptingDrawTextureArguments
{
    Rectf screenRect;
    MonoObject* texture;
    Rectf sourceRect;
    int32_t leftBorder;
    int32_t rightBorder;
    int32_t topBorder;
    int32_t bottomBorder;
    ColorRGBA32 color;
    MonoObject* material;
};
