#pragma once
// The stored form of a style and a rectangle offset: binary read and write in the field order
// of the style, the nodes of its type tree, and its object references (the eight backgrounds,
// then the font) for remapping.

#include <cstdint>

#include "Runtime/IMGUI/GUIStyle.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

void TransferRead(RectOffset& offset, BinaryReadTransfer& reader);
void TransferWrite(const RectOffset& offset, BinaryWriteTransfer& writer);
void TransferRead(GUIStyle& style, BinaryReadTransfer& reader);
void TransferWrite(const GUIStyle& style, BinaryWriteTransfer& writer);

// The nodes under a style's or an offset's own node.
void TransferTypeTree(const RectOffset*, TypeTreeTransfer& tree);
void TransferTypeTree(const GUIStyle*, TypeTreeTransfer& tree);

template <class Visit>
void ForEachStyleReference(GUIStyle& style, Visit visit)
{
    for (GUIStyleState& state : style.m_States)
        visit(state.m_Background);
    visit(style.m_Font);
}
