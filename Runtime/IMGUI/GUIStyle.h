#pragma once
// How one kind of control looks: a background and text colour per interaction state, four
// rectangle offsets, the font and text settings, where the image goes and the fixed sizes. Skins
// hold many styles; a managed GUIStyle or RectOffset owns or borrows one of these records, and
// script fields of those types are stored in the field order below.

#include <cstdint>
#include <string>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2f.h"

class Font;
class TextMeshGenerator;
struct GUIContent;
class UTF16String;

struct GUIStyleState
{
    // Instance id of the background texture, 0 for none.
    int32_t m_Background = 0;
    ColorRGBAf m_TextColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
};

struct RectOffset
{
    int32_t m_Left = 0;
    int32_t m_Right = 0;
    int32_t m_Top = 0;
    int32_t m_Bottom = 0;
};

enum GUIStyleStateIndex
{
    kGUIStyleNormal,
    kGUIStyleHover,
    kGUIStyleActive,
    kGUIStyleFocused,
    kGUIStyleOnNormal,
    kGUIStyleOnHover,
    kGUIStyleOnActive,
    kGUIStyleOnFocused,
    kGUIStyleStateCount
};

enum GUIStyleOffsetIndex
{
    kGUIStyleBorder,
    kGUIStyleMargin,
    kGUIStylePadding,
    kGUIStyleOverflow,
    kGUIStyleOffsetCount
};

enum GUIImagePosition
{
    kImageLeft,
    kImageAbove,
    kImageOnly,
    kTextOnly
};

enum GUITextClipping
{
    kTextClippingOverflow,
    kTextClippingClip
};

struct GUIStyle
{
    GUIStyle() = default;
    GUIStyle(const GUIStyle& other) = default;
    GUIStyle& operator=(const GUIStyle& other) = default;

    // Resets into to the defaults, then gives it every field of other, name and clip offset included.
    static void CopyConstruct(GUIStyle* into, const GUIStyle& other);

    // The state by slot 0 normal .. 7 focused-on; null for a slot outside that range.
    GUIStyleState* GetState(int index);
    // The offset by slot 0 border, 1 margin, 2 padding, 3 overflow; null outside that range.
    RectOffset* GetOffset(int index);

    // The style's own font when it is alive, else the default font, else the built-in one; null
    // (with an error) when none of them exists.
    Font* GetCurrentFont() const;
    float GetLineHeight() const;

    // With a font, that font becomes every style's default; with null, the built-in font (or none).
    static void SetDefaultFont(Font* font);
    static int32_t GetDefaultFontInstanceID();
    // Has the player set the built-in font as the default once graphics initialisation succeeded.
    static void SetDefaultFontAfterGraphicsStart();

    // Drawing and measuring, with the global GUI state's colours, enabled flag and visible rect.
    // A state without a background that resolves is never chosen, except normal.
    const GUIStyleState& GetStyleState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    // Draws nothing for a rect wholly above or below the visible rect.
    void Draw(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    void DrawWithControlID(const Rectf& rect, const GUIContent& content, int controlID, bool on) const;
    void DrawWithTextSelection(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
                               bool drawSelectionAsComposition, int firstSelected, int lastSelected, const ColorRGBAf& cursorColor,
                               const ColorRGBAf& selectionColor) const;
    void DrawCursor(const Rectf& rect, const GUIContent& content, int index, const ColorRGBAf& cursorColor) const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int index) const;
    int GetCursorStringIndex(const Rectf& rect, const GUIContent& content, const Vector2f& point) const;
    // -1 when a glyph has no advance.
    int GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width) const;
    Vector2f CalcSize(const GUIContent& content) const;
    float CalcHeight(const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIContent& content, float* minWidth, float* maxWidth) const;

    // The fixed sizes applied and the corners snapped to whole pixels.
    Rectf GetRoundedRect(const Rectf& rect) const;
    // The layout of the content's text for a content rect, or null without text or font.
    TextMeshGenerator* GetTextLayout(const Rectf& contentRect, const GUIContent& content, const ColorRGBAf& color) const;

    std::string m_Name;
    GUIStyleState m_States[kGUIStyleStateCount];
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    // Instance id of the font, 0 for the default font.
    int32_t m_Font = 0;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    int32_t m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int32_t m_TextClipping = kTextClippingOverflow;
    int32_t m_ImagePosition = kImageLeft;
    Vector2f m_ContentOffset = Vector2f(0.0f, 0.0f);
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;
    // The scroll of text inside a text field; never stored.
    Vector2f m_ClipOffset = Vector2f(0.0f, 0.0f);
};

// How far into the free space content goes for an alignment code: x across, y down (0 .. 1).
// Codes outside 0 .. 8 place at the top left.
Vector2f GetGUIAlignmentFactors(int alignment);

// Where the image and the text go inside a content rect; a rect is written only when its width is
// positive. Answers the content's size.
Vector2f CalcGUIContentRects(const Rectf& contentRect, Vector2f imageSize, Vector2f textSize, int imagePosition, int alignment,
                             Vector2f offset, Rectf* imageRect, Rectf* textRect);
