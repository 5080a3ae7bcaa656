#pragma once
// The native values behind the engine's managed wrapper classes RectOffset and GUIStyle, as script
// fields carry them, and the stream forms of all four wrapper values (curve, gradient, offset,
// style). A wrapper object keeps the address of its native value in its first field.

#include <cstdint>
#include <string>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Vector2f.h"

#include <mono/metadata/object.h>

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

struct NativeRectOffset
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

struct NativeGUIStyleState
{
    // Instance ID of the background texture.
    int32_t background = 0;
    ColorRGBAf textColor;
};

// Member order is the style's own; the stream has an order of its own (see the transfers).
struct NativeGUIStyle
{
    enum
    {
        kStateCount = 8
    };

    std::string name;
    NativeGUIStyleState states[kStateCount];
    NativeRectOffset border;
    NativeRectOffset margin;
    NativeRectOffset padding;
    NativeRectOffset overflow;
    // Instance ID of the font.
    int32_t font = 0;
    int32_t alignment = 0;
    uint8_t wordWrap = 0;
    uint8_t richText = 0;
    int32_t textClipping = 0;
    int32_t imagePosition = 0;
    Vector2f contentOffset = Vector2f(0.0f, 0.0f);
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    uint8_t stretchWidth = 0;
    uint8_t stretchHeight = 0;
};

enum ScriptWrapperKind
{
    kScriptWrapperAnimationCurve,
    kScriptWrapperGradient,
    kScriptWrapperRectOffset,
    kScriptWrapperGUIStyle,
    kScriptWrapperKindCount
};

// The native value a wrapper object points to; null for a null wrapper or one without a value.
template <class T>
inline T* WrapperNativeValue(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    T* value;
    __builtin_memcpy(&value, reinterpret_cast<uint8_t*>(wrapper) + sizeof(MonoObject), sizeof(value));
    return value;
}

// Creates a wrapper object of the class and runs its constructor, which makes the native value.
MonoObject* NewScriptWrapperObject(MonoClass* wrapperClass);

void TransferRead(AnimationCurve& curve, BinaryReadTransfer& reader);
void TransferWrite(const AnimationCurve& curve, BinaryWriteTransfer& writer);
void TransferRead(Gradient& gradient, BinaryReadTransfer& reader);
void TransferWrite(const Gradient& gradient, BinaryWriteTransfer& writer);
void TransferRead(NativeRectOffset& offset, BinaryReadTransfer& reader);
void TransferWrite(const NativeRectOffset& offset, BinaryWriteTransfer& writer);
void TransferRead(NativeGUIStyle& style, BinaryReadTransfer& reader);
void TransferWrite(const NativeGUIStyle& style, BinaryWriteTransfer& writer);

// The nodes under a wrapper field's own node.
void TransferTypeTree(const AnimationCurve*, TypeTreeTransfer& tree);
void TransferTypeTree(const Gradient*, TypeTreeTransfer& tree);
void TransferTypeTree(const NativeRectOffset*, TypeTreeTransfer& tree);
void TransferTypeTree(const NativeGUIStyle*, TypeTreeTransfer& tree);

// The nine object references of a style in visiting order: the eight backgrounds, then the font.
template <class Visit>
void ForEachStyleReference(NativeGUIStyle& style, Visit visit)
{
    for (NativeGUIStyleState& state : style.states)
        visit(state.background);
    visit(style.font);
}
