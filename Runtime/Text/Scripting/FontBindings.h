#pragma once
// The internal calls of VaravEngine.Font and VaravEngine.TextGenerator, each class's members in
// table order under their full names. The GUI module registers them at the head of the engine's
// internal calls, with the other GUI and text classes.

#include <cstdint>

#include "Runtime/Core/Math/Rect.h"

void RegisterFontBindings();
void RegisterTextGeneratorBindings();

// The managed CharacterInfo, field for field (sequential layout): the font's record without the
// word the glyph cache keeps for itself.
struct ManagedCharacterInfo
{
    int32_t index;
    Rectf uvRect;
    Rectf vertexRect;
    float width;
    int32_t size;
    int32_t style;
    uint8_t flipped;
};
static_assert(sizeof(ManagedCharacterInfo) == 52, "index, two rects, width, size, style, flag, padded");
