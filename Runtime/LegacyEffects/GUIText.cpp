/*
 * Places a laid-out block of text on the screen, either to draw it or to report the rectangle it
 * covers. Both paths settle the font and material in GetFontAndMaterial, take the mesh and its
 * anchor offset from GetTextBlock, and read the transform's position as a fraction of the
 * viewport. Drawing measures against the camera rect it is given and the reported rectangle
 * against the window, so a change to the placement arithmetic of one has to be repeated in the
 * other. Two file-wide flags keep the outcome of the built-in font check for all GUIText objects.
 */
#include "Runtime/LegacyEffects/GUIText.h"

#include <cctype>
#include <cmath>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextFormatChange.h"
#include "Runtime/Text/TextFormatter.h"
#include "Runtime/Text/TextLayoutCache.h"

IMPLEMENT_OBJECT_CLASS(GUIText)
IMPLEMENT_OBJECT_SERIALIZE(GUIText)

// A font size past the largest the text's own markup takes (eight glyphs of it fill a row of the
// glyph cache's largest texture) rasterised glyphs the cache cannot hold, a gigabyte for one
// value; 0 is the font's own size.
const StoredFieldRange kGUITextRanges[] = {
    StoredWhole("m_Anchor", kUpperLeft, kLowerRight, kUpperLeft),
    StoredWhole("m_Alignment", kTextAlignLeft, kTextAlignAuto, kTextAlignLeft),
    StoredWhole("m_FontSize", 0, TextFormatChange::kMaxSize, 0),
    StoredWhole("m_FontStyle", 0, kFontStyleBold | kFontStyleItalic, 0),
    StoredFinite("m_PixelOffset", 0.0, 1e6),
    StoredFinite("m_LineSpacing", 1.0, 1e6),
    StoredFinite("m_TabSize", 4.0, 1e6),
};
// The table names its fields by the strings Transfer uses, so a field renamed there has to be
// renamed here too.
REGISTER_STORED_FIELD_RANGES(GUIText, kGUITextRanges)

namespace
{
// The first time the built-in font is needed its load is checked once, with a message for each
// way it can fail; later calls take whatever that load gave.
bool gBuiltinFontChecked = false;
bool gBuiltinFontUsable = false;

bool LoadBuiltinFontOnce()
{
    if (gBuiltinFontChecked)
        return gBuiltinFontUsable;
    // Set before the load is tried, so a failure is logged once and not again on each draw.
    gBuiltinFontChecked = true;
    Font* font = GetBuiltinFont();
    if (font == nullptr)
    {
        LogString("Couldn't load default font!");
        return false;
    }
    if (font->GetMaterial() == nullptr)
    {
        LogString("Couldn't load default font material!");
        return false;
    }
    gBuiltinFontUsable = true;
    return true;
}

bool HasGraphicCharacter(const std::string& text)
{
    // Blanks and control characters do not count, so text of spaces and newlines alone is never
    // drawn. The sign test keeps isgraph to the ASCII range.
    for (char c : text)
        if (static_cast<signed char>(c) >= 0 && std::isgraph(static_cast<unsigned char>(c)))
            return true;
    return false;
}

float Round(float v)
{
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
    return std::floor(v + 0.5f);
}

// Without a game object or transform the text stands at the origin with scale 1, so callers need
// no check of their own. lossyScale may be null when only the position is wanted.
Vector3f WorldPosition(GUIText& text, Vector3f* lossyScale)
{
    Varav::GameObject* gameObject = text.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
    {
        if (lossyScale != nullptr)
            *lossyScale = Vector3f(1, 1, 1);
        return Vector3f(0, 0, 0);
    }
    if (lossyScale != nullptr)
        *lossyScale = transform->GetLossyScale();
    return transform->GetPosition();
}

Rectf WindowRect()
{
    const CameraListManager* list = GetCameraListManager();
    return list != nullptr ? list->GetWindowRect() : Rectf();
}
} // namespace

void ResetGUITextBuiltinFontCheck()
{
    gBuiltinFontChecked = false;
    // Both flags go together: a stale true here would let a second call report a usable font after
    // a failed new check.
    gBuiltinFontUsable = false;
}

// Alignment, anchor, line spacing and tab size get no value here; ResetToDefaults or Transfer has
// to fill them before the text is laid out.
GUIText::GUIText(MemoryLabel label, ObjectCreationMode mode)
    : GUIElement(label, mode), m_PixelCorrect(true), m_RichText(true), m_PixelOffset(0, 0), m_FontSize(0), m_FontStyle(0),
      m_Color(255, 255, 255, 255)
{
}

GUIText::~GUIText() {}

// Text, font, material, size, style, colour and the rich text flag are not touched and keep their
// values.
void GUIText::ResetToDefaults()
{
    GUIElement::ResetToDefaults();
    m_Alignment = 0;
    m_Anchor = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
    m_PixelCorrect = true;
    m_PixelOffset = Vector2f(0, 0);
}

void GUIText::GetFontAndMaterial(Font*& font, Varav::Material*& material)
{
    font = m_Font;
    material = m_Material;
    // The font's own material is preferred to the built-in one, and the built-in font is looked at
    // only if something is still missing.
    if (font != nullptr && material == nullptr)
        material = font->GetMaterial();
    if (font != nullptr && material != nullptr)
        return;
    if (!LoadBuiltinFontOnce())
    {
        // A font or material of the object's own is dropped as well, since half a pair cannot be
        // drawn.
        font = nullptr;
        material = nullptr;
        return;
    }
    Font* builtin = GetBuiltinFont();
    // Only the missing half is filled in: an object with a material but no font draws the built-in
    // font with its own material.
    if (font == nullptr)
        font = builtin;
    if (material == nullptr)
        material = builtin->GetMaterial();
}

Font* GUIText::GetFont()
{
    Font* font = m_Font;
    return font != nullptr ? font : GetBuiltinFont();
}

Varav::Material* GUIText::GetMaterial()
{
    Font* font;
    Varav::Material* material;
    GetFontAndMaterial(font, material);
    return material;
}

TextMeshGenerator& GUIText::GetTextBlock(Font* font, Vector2f& anchorOffset)
{
    // Everything that shapes the mesh is passed on each call, which is why the setters only store
    // their value.
    TextMeshGenerator& block = GetCachedTextLayout(TextToUTF16(m_Text), font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing,
                                                   m_RichText, m_PixelCorrect, m_Color, m_FontSize, m_FontStyle);
    const Rectf& extents = block.GetExtents();
    anchorOffset = CalculateTextAnchorOffset(block, Rectf(0.0f, 0.0f, -extents.width, 2.0f * extents.height));
    return block;
}

void GUIText::RenderGUIElement(const Rectf& cameraRect)
{
    if (!HasGraphicCharacter(m_Text))
        return;
    Font* font;
    Varav::Material* material;
    GetFontAndMaterial(font, material);
    if (font == nullptr || material == nullptr)
        return;
    Vector2f offset;
    TextMeshGenerator& block = GetTextBlock(font, offset);
    const float width = block.GetExtents().width;

    GfxDevice& device = GetGfxDevice();
    DeviceMatricesState saved;
    // The mesh origin moves right by half the width for alignment 1 and by the full width for 2.
    // Pixel-correct text rounds the half, so a width of 101 moves it by 51 and not by 50.5.
    if (m_Alignment == 1)
        offset.x += m_PixelCorrect ? Round(width * 0.5f) : width * 0.5f;
    else if (m_Alignment == 2)
        offset.x += width;

    Vector3f scale;
    const Vector3f position = WorldPosition(*this, &scale);
    Matrix4x4f view;
    if (m_PixelCorrect)
    {
        LoadPixelMatrixForRect(Rectf(0.0f, 0.0f, cameraRect.width, cameraRect.height), device, true, false);
        // The sum is rounded, not its parts: a width of 801 at position 0.5 with no offset gives
        // 400.5, drawn at 401.
        const float px = Round(cameraRect.width * position.x + m_PixelOffset.x);
        const float py = Round(cameraRect.height * position.y + m_PixelOffset.y);
        view.SetTranslate(Vector3f(px, py, 0.0f));
        // The mesh's y runs opposite to the screen's, so it is mirrored here; the offset after it
        // is negated to come out upwards again.
        view.Scale(Vector3f(1.0f, -1.0f, 1.0f));
        view.Translate(Vector3f(offset.x, -offset.y, 0.0f));
    }
    else
    {
        Matrix4x4f projection;
        projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 100.0f);
        device.LoadProjectionMatrix(projection.GetPtr());
        // The unit is the whole viewport: with scale 1 and m_PixelScale 0.1, sx is 0.005 and a
        // block 100 wide covers half the width. sy is negative for a positive scale, which mirrors
        // y.
        const float sx = scale.x * font->m_PixelScale * 0.05f;
        const float sy = scale.y * font->m_PixelScale * -0.05f;
        const float x = position.x + sx * offset.x;
        const float y = position.y - sy * offset.y;
        view.SetTranslate(Vector3f(x, y, 0.0f));
        view.Scale(Vector3f(sx, sy, 1.0f));
    }
    device.SetViewMatrix(view.GetPtr());
    const int passes = material->GetPassCount();
    for (int i = 0; i < passes; ++i)
        if (const VertexChannelBindings* channels = material->SetPass(i))
            block.RenderWithMaterial(*channels);
}

Rectf GUIText::GetScreenRect(const Rectf&)
{
    // Only empty text has no rectangle; text of spaces still gets one, though RenderGUIElement
    // draws nothing for it.
    if (m_Text.empty())
        return Rectf(0, 0, 0, 0);
    Font* font;
    Varav::Material* material;
    GetFontAndMaterial(font, material);
    if (font == nullptr)
        return Rectf(0, 0, 0, 0);
    Vector2f offset;
    TextMeshGenerator& block = GetTextBlock(font, offset);
    const float w = block.GetExtents().width, h = block.GetExtents().height;
    const Rectf window = WindowRect();
    Vector3f scale;
    const Vector3f position = WorldPosition(*this, &scale);
    Rectf r;
    if (m_PixelCorrect)
    {
        const float px = Round(window.width * position.x + m_PixelOffset.x);
        const float py = Round(window.height * position.y + m_PixelOffset.y);
        r = Rectf(px + offset.x, py + offset.y, w, -h);
    }
    else
    {
        const float sx = scale.x * font->m_PixelScale * 0.05f;
        const float sy = scale.y * font->m_PixelScale * -0.05f;
        r = Rectf((position.x + offset.x * sx) * window.width, (position.y - offset.y * sy) * window.height, w * sx * window.width,
                  h * sy * window.height);
    }
    // The block hangs down from its start, so its height is normally negative: y 300 with height
    // -20 becomes y 280 with height 20. A negative scale.y gives a positive height, which is left
    // alone.
    if (r.height < 0.0f)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}
