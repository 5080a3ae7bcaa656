/*
 * Gives access to a style's states and offsets by slot, and resolves the font it uses. The default
 * font is shared by all styles and kept as an instance id, so its object is looked up on each use.
 */
#include "Runtime/IMGUI/GUIStyle.h"

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Text/Font.h"

namespace
{
int32_t gDefaultFont = 0;

// Indexed by alignment code, three per row from the top: code 5 is the right end of the middle
// row, giving (1.0, 0.5).
const float kAlignmentFactors[9][2] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.5f},
                                        {1.0f, 0.5f}, {0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}};
}  // namespace

// The two must be different objects, since the reset comes first and would wipe the values to
// copy.
void GUIStyle::CopyConstruct(GUIStyle* into, const GUIStyle& other)
{
    *into = GUIStyle();
    *into = other;
}

GUIStyleState* GUIStyle::GetState(int index)
{
    return index >= 0 && index < kGUIStyleStateCount ? &m_States[index] : nullptr;
}

RectOffset* GUIStyle::GetOffset(int index)
{
    switch (index)
    {
        case kGUIStyleBorder:
            return &m_Border;
        case kGUIStyleMargin:
            return &m_Margin;
        case kGUIStylePadding:
            return &m_Padding;
        case kGUIStyleOverflow:
            return &m_Overflow;
        default:
            return nullptr;
    }
}

Font* GUIStyle::GetCurrentFont() const
{
    if (Font* own = PPtr<Font>(m_Font).Deref())
        return own;
    if (Font* fallback = PPtr<Font>(gDefaultFont).Deref())
        return fallback;
    if (Font* builtin = GetBuiltinFont())
        return builtin;
    ErrorString("Couldn't load default font or font material!");
    return nullptr;
}

float GUIStyle::GetLineHeight() const
{
    const Font* font = GetCurrentFont();
    // Without any font the height is 0.
    return font != nullptr ? font->GetLineSpacingForSize(m_FontSize) : 0.0f;
}

void GUIStyle::SetDefaultFont(Font* font)
{
    if (font == nullptr)
        font = GetBuiltinFont();
    gDefaultFont = font != nullptr ? font->GetInstanceID() : 0;
}

int32_t GUIStyle::GetDefaultFontInstanceID() { return gDefaultFont; }

void GUIStyle::SetDefaultFontAfterGraphicsStart()
{
    // Only stores the callback; the default font does not change until the player runs it.
    GetPlayerServices().setDefaultGUIFont = [] { GUIStyle::SetDefaultFont(nullptr); };
}

Vector2f GetGUIAlignmentFactors(int alignment)
{
    if (alignment < 0 || alignment > 8)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(kAlignmentFactors[alignment][0], kAlignmentFactors[alignment][1]);
}
