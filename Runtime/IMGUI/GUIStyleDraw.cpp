// How a style draws and measures content with the global GUI state: the state it picks, the
// nine-slice background, the image and text placed inside the padding, clipping through the clip
// texture matrix, and the cursor and selection of text fields.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/LegacyEffects/GUITexture.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// Multiplies channel by channel, alpha included, so tints can be chained and white leaves the
// other color as it was.
ColorRGBAf Mul(const ColorRGBAf& a, const ColorRGBAf& b) { return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

// An ID of 0 stands for no texture and is answered here without a lookup.
Texture* Resolve(int32_t instanceID) { return instanceID == 0 ? nullptr : DerefTextureByID(instanceID); }

// A state that sets only a text color does not count. GetStyleState passes over every state
// without a background that resolves, except the normal state, which is its last resort.
bool Usable(const GUIStyleState& state) { return Resolve(state.m_Background) != nullptr; }

// Offsets larger than the rect give a negative size: a width of 10 with 6 on each side becomes -2.
// The scaling code that takes the result has to cope with that.
Rectf Shrink(const Rectf& r, const RectOffset& o)
{
    return Rectf(r.x + float(o.m_Left), r.y + float(o.m_Top), r.width - float(o.m_Left + o.m_Right), r.height - float(o.m_Top + o.m_Bottom));
}

std::u16string Text(const GUIContent& content)
{
    const uint16_t* units = content.text.GetUnits();
    return std::u16string(reinterpret_cast<const char16_t*>(units), content.text.GetLength());
}

// The clip shaders fade whatever lies outside this rect (local coordinates of the top region).
void SetClipRect(const Rectf& visible)
{
    if (!IsGfxDevicePresent())
        return;
    // An empty side takes an infinite scale in place of a division by zero.
    const float infinity = std::numeric_limits<float>::infinity();
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 0) = visible.width <= 0.0f ? infinity : 0.875f / visible.width;
    m.Get(1, 1) = visible.height <= 0.0f ? infinity : 0.875f / visible.height;
    // Scale and shift together map the near edge of the rect to 0.0625 and the far edge to 0.9375.
    // With x = 100 and width = 200 the scale is 0.004375 and the shift -0.375, so 100 gives 0.0625
    // and 300 gives 0.9375. The shift reads the scale set just above, so the scale has to be
    // written first.
    m.Get(0, 3) = 0.0625f - m.Get(0, 0) * visible.x;
    m.Get(1, 3) = 0.0625f - m.Get(1, 1) * visible.y;
    // This row makes the third output 1 whatever z comes in.
    m.Get(2, 2) = 0.0f;
    m.Get(2, 3) = 1.0f;
    GetGfxDevice().GetBuiltinParamValues().SetMatrixParam(kShaderMatGUIClipTextureMatrix, m);
}

// Places the text by replacing the view matrix with a plain translation to the anchor offset of
// textRect, then renders the layout once for each material pass. Both device matrices are put back
// at the end, because later GUI drawing shares the device.
void DrawTextLayout(TextMeshGenerator& layout, const Rectf& textRect, Font* font)
{
    if (!IsGfxDevicePresent() || font == nullptr)
        return;
    Varav::Material* material = GetGUITextMaterial();
    if (material == nullptr)
        return;
    // The text color was already handed over when the layout was built, so the shared material
    // stays white and does not tint a second time.
    material->SetColor(MakePropertyName("_Color"), ColorRGBAf(1, 1, 1, 1));
    Object* texture = font->GetTexture();
    // A font without a texture of its own falls back to the main texture of its material; if that
    // is missing too, null is set.
    if (texture == nullptr && font->GetMaterial() != nullptr)
        texture = font->GetMaterial()->GetTexture(MakePropertyName("_MainTex"));
    material->SetTexture(MakePropertyName("_MainTex"), texture);
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView(device.GetViewMatrix());
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    const Vector2f offset = CalculateTextAnchorOffset(layout, textRect);
    Matrix4x4f view;
    view.SetTranslate(Vector3f(offset.x, offset.y, 0.0f));
    device.SetViewMatrix(view.GetPtr());
    const int passes = material->GetPassCount();
    // A pass for which SetPass returns no channels is skipped and the remaining ones still run.
    for (int i = 0; i < passes; ++i)
        if (const VertexChannelBindings* channels = material->SetPass(i))
            layout.RenderWithMaterial(*channels);
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}

// Fills a rect with one color through the clip material, so it is subject to the rect last given
// to SetClipRect. The cursor, the selection and the composition underline are made of these.
void DrawWhite(const Rectf& rect, const ColorRGBAf& color)
{
    if (!IsGfxDevicePresent())
        return;
    DrawGUITextureSimple(rect, GetBuiltinWhiteTexture(), ColorRGBA32(color), GetGUIClipMaterial());
}

// Rounds to whole pixels with halves going up: 33 at a scale of 0.5 is 16.5 and becomes 17.
float ScaledSize(float size, float scale) { return std::floor(size * scale + 0.5f); }
} // namespace

Rectf GUIStyle::GetRoundedRect(const Rectf& rect) const
{
    const float width = m_FixedWidth != 0.0f ? m_FixedWidth : rect.width;
    const float height = m_FixedHeight != 0.0f ? m_FixedHeight : rect.height;
    const float x0 = std::floor(rect.x + 0.5f), y0 = std::floor(rect.y + 0.5f);
    const float x1 = std::floor(rect.x + width + 0.5f), y1 = std::floor(rect.y + height + 0.5f);
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

// Picks the state by rising priority: hover, then keyboard focus, then active, each one only if
// its background resolves. The result refers into m_States and lives as long as the style does.
const GUIStyleState& GUIStyle::GetStyleState(bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const GUIState& s = GetIMGUIState();
    // The offsets for hover, focused and active are added to the base of either group, so the "on"
    // states must keep the same order as the others.
    const int base = on ? kGUIStyleOnNormal : kGUIStyleNormal;
    const GUIStyleState& hover = m_States[base + kGUIStyleHover];
    const GUIStyleState& focused = m_States[base + kGUIStyleFocused];
    const GUIStyleState& active = m_States[base + kGUIStyleActive];
    const GUIStyleState* candidate = nullptr;
    if (isHover && Usable(hover))
        candidate = &hover;
    // Focus overrides hover. Without a usable focused state the hover look is taken, even if the
    // pointer is elsewhere.
    if (hasKeyboardFocus)
    {
        if (Usable(focused))
            candidate = &focused;
        else if (Usable(hover))
            candidate = &hover;
    }
    // Active needs the pointer over the control as well; a pressed control the pointer has left
    // shows its focused or normal look.
    if (isHover && isActive && Usable(active))
        candidate = &active;
    const GUIStyleState& normal = m_States[kGUIStyleNormal];
    if (!on)
    {
        if (s.enabled == 0)
            candidate = &normal;
        return candidate != nullptr && Usable(*candidate) ? *candidate : normal;
    }
    // An "on" control that is disabled or has no usable candidate falls back to the "on" normal
    // state and then to the plain normal one, never to the plain hover or active states.
    if (candidate == nullptr || !Usable(*candidate) || s.enabled == 0)
    {
        const GUIStyleState& onNormal = m_States[kGUIStyleOnNormal];
        return Usable(onNormal) ? onNormal : normal;
    }
    return *candidate;
}

// Fetches the text layout from the shared cache for drawing, measuring and cursor lookup. The
// pointer leads to a cache entry, so callers must not delete it, and they must handle null, which
// comes back for empty text, for a missing font and for image-only styles with word wrap.
TextMeshGenerator* GUIStyle::GetTextLayout(const Rectf& contentRect, const GUIContent& content, const ColorRGBAf& color) const
{
    if (content.text.IsEmpty())
        return nullptr;
    // Zero is also what is passed when word wrap is off, so a contentRect of zero width asks for
    // unwrapped text.
    float wrapWidth = 0.0f;
    if (m_WordWrap)
    {
        if (m_ImagePosition == kImageOnly)
            return nullptr;
        wrapWidth = contentRect.width;
        // Text beside an image wraps in what the scaled image leaves over. In a content rect of
        // 200 by 50, an image of 100 by 100 is scaled by 0.5, so the text wraps at 200 - 50 = 150.
        if (m_ImagePosition == kImageLeft)
            if (Texture* image = Resolve(content.image))
            {
                const float iw = float(image->GetDataWidth()), ih = float(image->GetDataHeight());
                float scale = std::min(1.0f, std::min(contentRect.width / iw, contentRect.height / ih));
                // A content rect made negative by its padding would give a negative scale and
                // widen the wrap width; it counts as an image of no size.
                if (!(scale >= 0.0f))
                    scale = 0.0f;
                wrapWidth -= ScaledSize(iw, scale);
            }
    }
    Font* font = GetCurrentFont();
    if (font == nullptr)
        return nullptr;
    return &GetCachedTextLayout(Text(content), font, m_Alignment, 3, wrapWidth, 16.0f, 1.0f, m_RichText, true, ColorRGBA32(color), m_FontSize,
                                m_FontStyle);
}

// Scales the image down to fit next to the text, sizes the combined block, aligns that block
// inside c and then places image and text within it. The returned size is that of the block and
// may exceed c, which is how DrawContent learns that it has to clip.
Vector2f CalcGUIContentRects(const Rectf& c, Vector2f imageSize, Vector2f textSize, int position, int alignment, Vector2f offset,
                             Rectf* imageRect, Rectf* textRect)
{
    const float iw = imageSize.x, ih = imageSize.y, tw = textSize.x, th = textSize.y;
    // Limits a scale to the range 0 to 1, so images shrink but never grow. The comparison is also
    // false for NaN, which then becomes 0.
    auto scaleFor = [](float q) { return q >= 0.0f ? std::min(1.0f, q) : 0.0f; };
    float s = 1.0f;
    switch (position)
    {
    case kImageLeft:
        // The text keeps its full size and the image gets the rest. Without an image these
        // divisions yield infinity or NaN, which does no harm because the scale is applied only
        // when iw is above zero.
        s = scaleFor(std::min((c.width - tw) / iw, c.height / ih));
        break;
    case kImageAbove:
        s = scaleFor(std::min(c.width / iw, (c.height - th) / ih));
        break;
    case kImageOnly:
        // Nothing bounds this scale from below. A negative c gives a negative image width, which
        // put drops later.
        s = std::min(1.0f, std::min(c.width / iw, c.height / ih));
        break;
    default:
        break;
    }
    float siw = iw, sih = ih;
    if (iw > 0.0f)
    {
        // Both sides use the same scale and are rounded separately: 64 by 32 at 0.75 becomes 48 by
        // 24.
        siw = ScaledSize(iw, s);
        sih = ScaledSize(ih, s);
    }
    float cw = tw, ch = th;
    switch (position)
    {
    case kImageLeft:
        cw = tw + siw;
        ch = std::max(sih, th);
        break;
    case kImageAbove:
        cw = std::max(siw, tw);
        ch = th + sih;
        break;
    case kImageOnly:
        cw = siw;
        ch = sih;
        break;
    default:
        break;
    }
    const Vector2f f = GetGUIAlignmentFactors(alignment);
    // The alignment factor decides how the free space is shared. With a factor of 0.5, a block of
    // 40 in a width of 100 starts 30 in. For a block larger than c the free space is negative, so
    // the block sticks out on the sides the factor implies.
    const float x0 = std::floor(c.x + f.x * (c.width - cw) + offset.x + 0.5f);
    const float y0 = std::floor(c.y + f.y * (c.height - ch) + offset.y + 0.5f);
    // An output stays untouched when its pointer is null or the rect has no positive width.
    // Callers start with empty rects and take a width of zero to mean there is nothing to draw.
    auto put = [](Rectf* into, const Rectf& r) {
        if (into != nullptr && r.width > 0.0f)
            *into = r;
    };
    switch (position)
    {
    case kImageLeft:
        put(imageRect, Rectf(x0, y0 + (ch - sih) / 2.0f, siw, sih));
        // One pixel separates the image from the text; cw does not include it. Without an image
        // the text starts at the edge of the block.
        put(textRect, Rectf(siw > 0.0f ? x0 + siw + 1.0f : x0, y0 + (ch - th) / 2.0f, tw, th));
        break;
    case kImageAbove:
        // Image and text are each centered within the block here, whatever the alignment, which
        // moves only the block as a whole. A 48 wide image in an 80 wide block starts 16 in.
        put(imageRect, Rectf(std::floor(x0 + (cw - siw) / 2.0f + 0.5f), y0, siw, sih));
        put(textRect, Rectf(std::floor(x0 + (cw - tw) / 2.0f + 0.5f), y0 + sih, tw, th));
        break;
    case kImageOnly:
        put(imageRect, Rectf(std::floor(x0 + (cw - siw) / 2.0f + 0.5f), y0, siw, sih));
        break;
    default:
        put(textRect, Rectf(x0, y0, tw, th));
        break;
    }
    return Vector2f(cw, ch);
}

namespace
{
// Draws the nine-slice background, grown outward by the overflow. The overflow affects neither the
// content rect nor any measured size.
void DrawBackground(const GUIStyle& style, const Rectf& r, const GUIStyleState& state)
{
    GUIState& s = GetIMGUIState();
    // This comes before the early return because later steps count on it even without a
    // background: DrawWithTextSelection draws under this clip rect when the style does not clip,
    // and DrawContent can leave early without setting one.
    SetClipRect(GUIClip::GetVisibleRect(s.clipState));
    Texture* background = Resolve(state.m_Background);
    if (background == nullptr || !IsGfxDevicePresent())
        return;
    ColorRGBAf color = Mul(s.color, s.backgroundColor);
    if (s.enabled == 0)
        color.a *= 0.5f;
    const RectOffset& o = style.m_Overflow;
    const Rectf grown(r.x - float(o.m_Left), r.y - float(o.m_Top), r.width + float(o.m_Left + o.m_Right), r.height + float(o.m_Top + o.m_Bottom));
    const RectOffset& b = style.m_Border;
    DrawGUITextureBordered(grown, background, b.m_Left, b.m_Right, b.m_Top, b.m_Bottom, ColorRGBA32(color), GetGUIClipMaterial());
}

// Draws text first and image second, clipping to the padded rect only when the content is too big
// for it and the style asks for clipping.
void DrawContent(const GUIStyle& style, const Rectf& r, const GUIContent& content, const GUIStyleState& state)
{
    GUIState& s = GetIMGUIState();
    ColorRGBAf imageColor = Mul(s.color, s.contentColor);
    ColorRGBAf textColor = Mul(imageColor, state.m_TextColor);
    if (s.enabled == 0)
    {
        // A disabled GUI draws at half alpha. MeasureColor repeats the same steps for the text, so
        // the two have to change together.
        imageColor.a *= 0.5f;
        textColor.a *= 0.5f;
    }
    const Rectf c = Shrink(r, style.m_Padding);
    TextMeshGenerator* layout = nullptr;
    Vector2f textSize;
    // The image-only test is needed here because GetTextLayout rejects such styles only when word
    // wrap is on.
    if (style.m_ImagePosition != kImageOnly && !content.text.IsEmpty())
        if ((layout = style.GetTextLayout(c, content, textColor)) != nullptr)
            textSize = Vector2f(layout->GetExtents().width, layout->GetExtents().height);
    Texture* image = style.m_ImagePosition != kTextOnly ? Resolve(content.image) : nullptr;
    const Vector2f imageSize = image ? Vector2f(float(image->GetDataWidth()), float(image->GetDataHeight())) : Vector2f();

    Rectf imageRect, textRect;
    const Vector2f size =
        CalcGUIContentRects(c, imageSize, textSize, style.m_ImagePosition, style.m_Alignment, style.m_ContentOffset, &imageRect, &textRect);
    const Rectf visible = GUIClip::GetVisibleRect(s.clipState);
    bool restore = false;
    // Content that fits needs no tighter clip. The test uses the block size after scaling, so an
    // image that was shrunk to fit does not cause clipping.
    if (style.m_TextClipping == kTextClippingOverflow || (size.x <= c.width && size.y <= c.height))
        SetClipRect(visible);
    else
    {
        // The clip rect moves with the content offset, and with the clip offset on top, then is
        // cut down to what the enclosing clips let through.
        Rectf clip(c.x + style.m_ContentOffset.x + style.m_ClipOffset.x, c.y + style.m_ContentOffset.y + style.m_ClipOffset.y, c.width, c.height);
        RectfIntersect(clip, visible);
        // Nothing would be visible. Leaving here needs no restore, since the wider clip rect is
        // still in force.
        if (clip.width == 0.0f || clip.height == 0.0f)
            return;
        SetClipRect(clip);
        restore = true;
    }
    if (textRect.width != 0.0f && layout != nullptr)
        DrawTextLayout(*layout, textRect, style.GetCurrentFont());
    // A non-zero width implies that image is not null, because a missing image enters the layout
    // with size zero.
    if (imageRect.width != 0.0f && IsGfxDevicePresent())
        DrawGUITextureSimple(imageRect, image, ColorRGBA32(imageColor), GetGUIClipMaterial());
    if (restore)
        SetClipRect(visible);
}

// Builds the color that DrawContent would use for the normal state. Measuring and drawing in that
// state then ask the cache for a layout with the same color.
ColorRGBAf MeasureColor(const GUIStyle& style)
{
    const GUIState& s = GetIMGUIState();
    ColorRGBAf color = Mul(Mul(s.color, s.contentColor), style.m_States[kGUIStyleNormal].m_TextColor);
    if (s.enabled == 0)
        color.a *= 0.5f;
    return color;
}
} // namespace

void GUIStyle::Draw(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    const Rectf r = GetRoundedRect(rect);
    const GUIState& s = GetIMGUIState();
    const Rectf visible = GUIClip::GetVisibleRect(s.clipState);
    // Skips rects wholly above or below the visible area, such as the rows of a long scrolled
    // list. The horizontal position is not tested, and a rect that just touches the edge is still
    // drawn.
    if (r.GetYMax() < visible.y || r.y > visible.GetYMax())
        return;
    // The window code clears hoverAllowed while it handles parts of the GUI that lie beneath
    // another window, which keeps covered controls from lighting up.
    const GUIStyleState& state = GetStyleState(isHover && s.eternal->hoverAllowed, isActive, on, hasKeyboardFocus);
    DrawBackground(*this, r, state);
    DrawContent(*this, r, content, state);
}

// Works out the four state flags from the event, the hot control and the keyboard control, then
// draws and reports the tooltip.
void GUIStyle::DrawWithControlID(const Rectf& r, const GUIContent& content, int id, bool on) const
{
    GUIState& s = GetIMGUIState();
    const Vector2f p = s.currentEvent != nullptr ? s.currentEvent->mousePosition : Vector2f();
    const int hot = s.eternal->hotControl;
    const bool over = r.Contains(p.x, p.y);
    bool hover = false, tooltipShown = false;
    if (over && s.clipState.clipEnabled != 0)
    {
        s.mouseUsed = 1;
        // While another control is hot this one does not light up, though its tooltip may still
        // show.
        hover = hot == id || hot == 0;
        tooltipShown = true;
    }
    const bool hasKeyboardFocus = s.enabled != 0 && id == s.keyboardControl && s.showKeyboardControl != 0;
    const bool isActive = id == hot && over && s.enabled != 0;
    Draw(r, content, hover, isActive, on, hasKeyboardFocus);
    if (!content.tooltip.IsEmpty())
    {
        // The hot control keeps its tooltip even after the pointer has been dragged off it.
        if (tooltipShown || isActive || id == hot)
            s.SetMouseTooltip(content.tooltip);
        if (hasKeyboardFocus)
            s.SetKeyTooltip(content.tooltip);
    }
}

// Draws in layers: background, then selection or cursor, then the content on top so that the text
// stays readable. Selection and cursor appear only with keyboard focus in an enabled GUI. first
// and last may come in either order.
void GUIStyle::DrawWithTextSelection(const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on, bool hasKeyboardFocus,
                                     bool drawSelectionAsComposition, int first, int last, const ColorRGBAf& cursorColor,
                                     const ColorRGBAf& selectionColor) const
{
    GUIState& s = GetIMGUIState();
    const Rectf r = GetRoundedRect(rect);
    const GUIStyleState& state = GetStyleState(isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(*this, r, state);
    if (hasKeyboardFocus && s.enabled != 0)
    {
        Font* font = GetCurrentFont();
        const float lineHeight = font != nullptr ? font->GetLineSpacingForSize(m_FontSize) : 0.0f;
        const Rectf visible = GUIClip::GetVisibleRect(s.clipState);
        Rectf c = Shrink(r, m_Padding);
        const bool clip = m_TextClipping == kTextClippingClip;
        if (clip)
        {
            RectfIntersect(c, visible);
            c.x += m_ContentOffset.x + m_ClipOffset.x;
            c.y += m_ContentOffset.y + m_ClipOffset.y;
            SetClipRect(c);
        }
        if (drawSelectionAsComposition)
        {
            ColorRGBAf color = Mul(Mul(state.m_TextColor, s.color), s.contentColor);
            const float thickness = std::max(1.0f, lineHeight * 0.03f);
            Vector2f p1 = GetCursorPixelPosition(r, content, std::min(first, last));
            const Vector2f p2 = GetCursorPixelPosition(r, content, std::max(first, last));
            // GetCursorPixelPosition adds the clip offset, so each use of its result for drawing
            // takes it off again.
            p1 = p1 - m_ClipOffset;
            const Vector2f q2 = p2 - m_ClipOffset;
            const float below = lineHeight * 0.95f - thickness;
            const float step = std::ceil(lineHeight);
            // Underlines each full line up to the right edge; the last line follows after the
            // loop. With a line height of 16, a start at y = 10 and an end at y = 42, the loop
            // draws at 10 and 26 and leaves 42. The test on step prevents an endless loop when
            // there is no font and the line height is 0.
            while (step > 0.0f && p1.y < q2.y)
            {
                DrawWhite(Rectf(p1.x, p1.y + below, c.x + c.width - p1.x + 1.0f, thickness), color);
                p1 = Vector2f(c.x, p1.y + step);
            }
            DrawWhite(Rectf(p1.x, p1.y + below, q2.x - p1.x + 1.0f, thickness), color);
            // Collapsing the range makes the code below draw a plain cursor at the end of the
            // composition instead of a selection.
            first = last;
        }
        if (first == last)
        {
            const Vector2f p = GetCursorPixelPosition(r, content, first);
            float x = p.x - m_ClipOffset.x;
            // A cursor behind the last character can land exactly on the right edge, just outside
            // the rect; one pixel to the left keeps it inside.
            if (first == int(content.text.GetLength()) && x >= r.x + r.width)
                x -= 1.0f;
            DrawWhite(Rectf(x, p.y - m_ClipOffset.y, 1.0f, lineHeight), Mul(cursorColor, s.color));
        }
        else
        {
            const ColorRGBAf color = Mul(selectionColor, s.color);
            const Vector2f p1 = GetCursorPixelPosition(r, content, std::min(first, last)) - m_ClipOffset;
            const Vector2f p2 = GetCursorPixelPosition(r, content, std::max(first, last)) - m_ClipOffset;
            if (p1.y == p2.y)
                DrawWhite(Rectf(p1.x, p1.y, p2.x - p1.x + 1.0f, lineHeight), color);
            else
            {
                // A selection over several lines takes up to three pieces: the rest of the first
                // line, the block of full lines and the start of the last line. With a line height
                // of 16, p1.y = 0 and p2.y = 48, the middle block starts at 16 and is 32 high; for
                // two adjacent lines its height is 0.
                DrawWhite(Rectf(p1.x, p1.y, c.x + c.width - p1.x, lineHeight), color);
                DrawWhite(Rectf(c.x, p1.y + lineHeight, c.width, p2.y - p1.y - lineHeight), color);
                // A selection that ends right at the start of a line has nothing to mark there.
                if (p2.x != c.x)
                    DrawWhite(Rectf(c.x, p2.y, p2.x - c.x + 1.0f, lineHeight), color);
            }
        }
        if (clip)
            SetClipRect(visible);
    }
    DrawContent(*this, r, content, state);
}

// Draws only the cursor line. It neither checks focus nor sets a clip rect, so the caller decides
// when to call it and the current clip applies.
void GUIStyle::DrawCursor(const Rectf& rect, const GUIContent& content, int index, const ColorRGBAf& cursorColor) const
{
    const GUIState& s = GetIMGUIState();
    if (s.enabled == 0)
        return;
    Font* font = GetCurrentFont();
    const float lineHeight = font != nullptr ? font->GetLineSpacingForSize(m_FontSize) : 0.0f;
    const Vector2f p = GetCursorPixelPosition(rect, content, index);
    DrawWhite(Rectf(p.x - m_ClipOffset.x, p.y - m_ClipOffset.y, 1.0f, lineHeight), Mul(cursorColor, s.color));
}

// Includes both the content offset and the clip offset. GetCursorStringIndex undoes the same two,
// so a change here has to be made there as well.
Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int index) const
{
    const Rectf c = Shrink(rect, m_Padding);
    TextMeshGenerator* layout = GetTextLayout(c, content, MeasureColor(*this));
    if (layout == nullptr)
        return Vector2f(0, 0);
    return layout->GetCursorPosition(c, index) + m_ContentOffset + m_ClipOffset;
}

// Takes the point back into layout space before the lookup. With no text or no font the index is
// 0.
int GUIStyle::GetCursorStringIndex(const Rectf& rect, const GUIContent& content, const Vector2f& point) const
{
    const Rectf c = Shrink(rect, m_Padding);
    TextMeshGenerator* layout = GetTextLayout(c, content, MeasureColor(*this));
    if (layout == nullptr)
        return 0;
    return layout->GetCursorIndexAtPosition(c, point - m_ContentOffset - m_ClipOffset);
}

// Counts UTF-16 units from the start until the next one would pass the width left after padding.
// With advances of 8 and a width of 30 less 10 of padding, the sums are 8, 16 and 24, so the
// result is 2. A result of -1 means that some character has no advance, which callers must tell
// apart from a count.
int GUIStyle::GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width) const
{
    Font* font = GetCurrentFont();
    if (font == nullptr)
        return 0;
    const int length = int(text.GetLength());
    // The font is asked to prepare the characters before their advances are read in the loop.
    font->CacheFontForText(text.GetUnits(), length, m_FontSize, m_FontStyle, std::vector<TextFormatChange>());
    const float room = width - float(m_Padding.m_Left + m_Padding.m_Right);
    float sum = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        const float advance = font->GetCharacterAdvance(text.GetUnits()[i], m_FontSize, m_FontStyle);
        if (advance == 0.0f)
            return -1;
        sum += advance;
        if (sum > room)
            return i;
    }
    return length;
}

// Gives the natural size, with text unwrapped and the image unscaled. A fixed side replaces the
// computed one outright, padding included.
Vector2f GUIStyle::CalcSize(const GUIContent& content) const
{
    if (m_FixedWidth != 0.0f && m_FixedHeight != 0.0f)
        return Vector2f(m_FixedWidth, m_FixedHeight);
    float tw = 0.0f, th = 0.0f, iw = 0.0f, ih = 0.0f;
    bool hasText = false, hasImage = false;
    if (!content.text.IsEmpty() && m_ImagePosition != kImageOnly)
        if (TextMeshGenerator* layout = GetTextLayout(Rectf(), content, MeasureColor(*this)))
        {
            tw = layout->GetExtents().width;
            th = layout->GetExtents().height;
            hasText = true;
        }
    if (m_ImagePosition != kTextOnly)
        if (Texture* image = Resolve(content.image))
        {
            iw = float(image->GetDataWidth());
            ih = float(image->GetDataHeight());
            hasImage = true;
        }
    float w, h;
    switch (m_ImagePosition)
    {
    case kImageLeft:
        w = tw + iw;
        h = std::max(th, ih);
        break;
    case kImageAbove:
        w = std::max(tw, iw);
        h = th + ih;
        break;
    case kImageOnly:
        w = iw;
        h = ih;
        break;
    default:
        w = tw;
        h = th;
        break;
    }
    // Empty content still takes up one line, so an empty text field does not collapse to its
    // padding.
    if (m_ImagePosition != kImageOnly && !hasText && !hasImage)
        h = GetLineHeight();
    return Vector2f(m_FixedWidth != 0.0f ? m_FixedWidth : w + float(m_Padding.m_Left + m_Padding.m_Right),
                    m_FixedHeight != 0.0f ? m_FixedHeight : h + float(m_Padding.m_Top + m_Padding.m_Bottom));
}

// Finds the height for a given width, which matters when the text wraps. Text of 32 below an image
// of 64 with 4 of padding at top and bottom gives 104.
float GUIStyle::CalcHeight(const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    float ih = 0.0f, th = 0.0f;
    if (Texture* image = Resolve(content.image))
        ih = float(image->GetDataHeight());
    // The height of 1000 plays a part only in scaling an image at the left, which in turn sets the
    // wrap width.
    if (TextMeshGenerator* layout = GetTextLayout(Rectf(0, 0, width, 1000), content, MeasureColor(*this)))
        th = layout->GetExtents().height;
    float h;
    switch (m_ImagePosition)
    {
    case kImageLeft:
        h = std::max(th, ih);
        break;
    case kImageAbove:
        h = th + ih;
        break;
    case kImageOnly:
        h = ih;
        break;
    default:
        h = th;
        break;
    }
    return h + float(m_Padding.m_Top + m_Padding.m_Bottom);
}

// Both pointers are written on every path and must not be null. A fixed width is reported as both
// values without padding.
void GUIStyle::CalcMinMaxWidth(const GUIContent& content, float* minWidth, float* maxWidth) const
{
    if (m_FixedWidth != 0.0f)
    {
        *minWidth = *maxWidth = m_FixedWidth;
        return;
    }
    float max = 0.0f;
    if (!content.text.IsEmpty())
        if (Font* font = GetCurrentFont())
        {
            const bool own = m_Font != 0;
            max = GetCachedTextLayout(Text(content), font, m_Alignment, 3, 0.0f, 16.0f, 1.0f, m_RichText, true, ColorRGBA32(255, 255, 255, 255),
                                      own ? m_FontSize : 0, own ? m_FontStyle : 0)
                      .GetExtents()
                      .width;
        }
    // Wrapping text can be squeezed to 32, or to its own width if that is less: 100 gives a
    // minimum of 32, and 20 stays 20. Unwrapped text cannot shrink at all.
    float min = m_WordWrap ? std::min(max, 32.0f) : max;
    if (Texture* image = Resolve(content.image))
    {
        const float iw = float(image->GetDataWidth());
        switch (m_ImagePosition)
        {
        case kImageOnly:
            min = max = iw;
            break;
        case kImageAbove:
            min = std::max(min, iw);
            max = std::max(max, iw);
            break;
        case kImageLeft:
            // The image adds to both limits. Wrapping text of 100 beside an image of 16, with 8 of
            // padding in total, ends at 56 and 124.
            min += iw;
            max += iw;
            break;
        default:
            break;
        }
    }
    const float padding = float(m_Padding.m_Left + m_Padding.m_Right);
    *minWidth = min + padding;
    *maxWidth = max + padding;
}
