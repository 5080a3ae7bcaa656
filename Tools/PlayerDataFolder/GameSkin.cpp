/*
 * Draws a GUI skin's background images as raw pixels, describes its styles in memory, and writes
 * images, script and skin into one resource file. AddGameSkin drives it: textures first, then the
 * script, then the skin, which SkinBytes lays out by hand from a bare MonoBehaviour and the result
 * of MakeStyles. Reserved instance IDs tie the parts together: styles name an image by such an ID,
 * and reference hooks holding a map to local IDs turn it into a stored reference. The map must be
 * complete before the hooks are built, since they keep their own copy.
 */
#include "Tools/PlayerDataFolder/GameSkin.h"

#include <map>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleTransfer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tools/PlayerDataFolder/BuiltinShaders.h"
#include "Tools/PlayerDataFolder/LocalReferenceHooks.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"
#include "Tools/PlayerDataFolder/StoredTextureBytes.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace gameskin
{
// AddGameSkin writes no font; the skin's font reference resolves to whatever object sits at this
// ID in the same file.
constexpr int32_t kBuiltinFontLocalIdentifier = 10102;

// The textures are written as stored bytes and have no objects; the skin's styles name them by
// instance IDs that only the skin's writer turns into their entries.
constexpr int32_t kFirstTextureInstanceID = 0x7F480001;
// Image IDs count up from 0x7F480001, so there is room for 254 of them before an image's ID would
// meet this one.
constexpr int32_t kFontInstanceID = 0x7F4800FF;

struct Rgba
{
    // Components run from 0 to 1, in the order in which ImagePixels stores their bytes.
    float r, g, b, a;
};

// One background image: a vertical gradient inside a one-texel edge whose corner texels are left
// transparent, and for the toggles an optional check mark in the middle.
struct SkinImage
{
    // The name is stored with the texture, but the styles find an image by its position in
    // kImages, so its spelling does not affect them.
    const char* name;
    // Size in texels. The borders and fixed sizes in MakeStyles are chosen against these numbers,
    // so a change here has to be matched there.
    int width, height;
    Rgba top, bottom, edge;
    // Draws a light square over the gradient; its inset comes from the width alone, so it is
    // centred only in a square image.
    bool check;
};

constexpr Rgba kClear{0, 0, 0, 0};

// In local-ID order.
const SkinImage kImages[kGameSkinTextureCount] = {
    {"box", 12, 12, {0.16f, 0.16f, 0.16f, 0.75f}, {0.10f, 0.10f, 0.10f, 0.75f}, {0.0f, 0.0f, 0.0f, 0.85f}, false},
    {"button active", 12, 12, {0.10f, 0.10f, 0.10f, 1.0f}, {0.20f, 0.20f, 0.20f, 1.0f}, {0.02f, 0.02f, 0.02f, 1.0f}, false},
    {"button hover", 12, 12, {0.36f, 0.36f, 0.36f, 1.0f}, {0.26f, 0.26f, 0.26f, 1.0f}, {0.05f, 0.05f, 0.05f, 1.0f}, false},
    {"button on hover", 12, 12, {0.30f, 0.40f, 0.55f, 1.0f}, {0.22f, 0.30f, 0.45f, 1.0f}, {0.05f, 0.05f, 0.10f, 1.0f}, false},
    {"button on", 12, 12, {0.24f, 0.34f, 0.50f, 1.0f}, {0.16f, 0.24f, 0.40f, 1.0f}, {0.05f, 0.05f, 0.10f, 1.0f}, false},
    {"button", 12, 12, {0.30f, 0.30f, 0.30f, 1.0f}, {0.20f, 0.20f, 0.20f, 1.0f}, {0.05f, 0.05f, 0.05f, 1.0f}, false},
    {"horizontal scrollbar thumb", 12, 12, {0.42f, 0.42f, 0.42f, 1.0f}, {0.32f, 0.32f, 0.32f, 1.0f}, {0.10f, 0.10f, 0.10f, 1.0f}, false},
    {"horizontal scrollbar", 16, 15, {0.08f, 0.08f, 0.08f, 0.8f}, {0.14f, 0.14f, 0.14f, 0.8f}, {0.0f, 0.0f, 0.0f, 0.9f}, false},
    {"horizontalslider", 8, 12, {0.06f, 0.06f, 0.06f, 0.8f}, {0.12f, 0.12f, 0.12f, 0.8f}, {0.0f, 0.0f, 0.0f, 0.9f}, false},
    {"slider thumb active", 10, 12, {0.20f, 0.20f, 0.20f, 1.0f}, {0.30f, 0.30f, 0.30f, 1.0f}, {0.02f, 0.02f, 0.02f, 1.0f}, false},
    {"slider thumb", 10, 12, {0.55f, 0.55f, 0.55f, 1.0f}, {0.42f, 0.42f, 0.42f, 1.0f}, {0.10f, 0.10f, 0.10f, 1.0f}, false},
    {"slidert humb hover", 10, 12, {0.65f, 0.65f, 0.65f, 1.0f}, {0.52f, 0.52f, 0.52f, 1.0f}, {0.10f, 0.10f, 0.10f, 1.0f}, false},
    {"toggle active", 14, 14, {0.12f, 0.12f, 0.12f, 1.0f}, {0.20f, 0.20f, 0.20f, 1.0f}, {0.02f, 0.02f, 0.02f, 1.0f}, false},
    {"toggle hover", 14, 14, {0.36f, 0.36f, 0.36f, 1.0f}, {0.26f, 0.26f, 0.26f, 1.0f}, {0.05f, 0.05f, 0.05f, 1.0f}, false},
    {"toggle on hover", 14, 14, {0.36f, 0.36f, 0.36f, 1.0f}, {0.26f, 0.26f, 0.26f, 1.0f}, {0.05f, 0.05f, 0.05f, 1.0f}, true},
    {"toggle on", 14, 14, {0.30f, 0.30f, 0.30f, 1.0f}, {0.20f, 0.20f, 0.20f, 1.0f}, {0.05f, 0.05f, 0.05f, 1.0f}, true},
    {"toggle on active", 14, 14, {0.12f, 0.12f, 0.12f, 1.0f}, {0.20f, 0.20f, 0.20f, 1.0f}, {0.02f, 0.02f, 0.02f, 1.0f}, true},
    {"toggle", 14, 14, {0.30f, 0.30f, 0.30f, 1.0f}, {0.20f, 0.20f, 0.20f, 1.0f}, {0.05f, 0.05f, 0.05f, 1.0f}, false},
    {"vertical scrollbar thumb", 12, 12, {0.42f, 0.42f, 0.42f, 1.0f}, {0.32f, 0.32f, 0.32f, 1.0f}, {0.10f, 0.10f, 0.10f, 1.0f}, false},
    {"vertical scrollbar", 15, 16, {0.08f, 0.08f, 0.08f, 0.8f}, {0.14f, 0.14f, 0.14f, 0.8f}, {0.0f, 0.0f, 0.0f, 0.9f}, false},
    {"verticalslider", 12, 8, {0.06f, 0.06f, 0.06f, 0.8f}, {0.12f, 0.12f, 0.12f, 0.8f}, {0.0f, 0.0f, 0.0f, 0.9f}, false},
    {"window on", 32, 32, {0.22f, 0.24f, 0.28f, 0.95f}, {0.14f, 0.14f, 0.16f, 0.95f}, {0.30f, 0.40f, 0.60f, 1.0f}, false},
    {"window", 32, 32, {0.18f, 0.18f, 0.18f, 0.9f}, {0.12f, 0.12f, 0.12f, 0.9f}, {0.0f, 0.0f, 0.0f, 1.0f}, false},
    {"textfield", 8, 8, {0.05f, 0.05f, 0.05f, 1.0f}, {0.09f, 0.09f, 0.09f, 1.0f}, {0.20f, 0.20f, 0.20f, 1.0f}, false},
    {"textfield on", 8, 8, {0.05f, 0.05f, 0.05f, 1.0f}, {0.09f, 0.09f, 0.09f, 1.0f}, {0.35f, 0.50f, 0.80f, 1.0f}, false},
    {"textfield hover", 8, 8, {0.08f, 0.08f, 0.08f, 1.0f}, {0.12f, 0.12f, 0.12f, 1.0f}, {0.30f, 0.30f, 0.30f, 1.0f}, false},
};

// Indexes into kImages, by role.
enum Image
{
    // The enumerators follow kImages row by row, because Texture adds their value to the first
    // instance ID. kButton is 5, the sixth row, and so ends up at local ID 11006. A new image
    // needs a row, an enumerator at the same place and a higher kGameSkinTextureCount; putting it
    // in the middle shifts the local IDs of all images after it.
    kBox,
    kButtonActive,
    kButtonHover,
    kButtonOnHover,
    kButtonOn,
    kButton,
    kHorizontalScrollbarThumb,
    kHorizontalScrollbar,
    kHorizontalSlider,
    kSliderThumbActive,
    kSliderThumb,
    kSliderThumbHover,
    kToggleActive,
    kToggleHover,
    kToggleOnHover,
    kToggleOn,
    kToggleOnActive,
    kToggle,
    kVerticalScrollbarThumb,
    kVerticalScrollbar,
    kVerticalSlider,
    kWindowOn,
    kWindow,
    kTextField,
    kTextFieldOn,
    kTextFieldHover,
};

// Clamps before converting, since casting a float outside the byte range is undefined, and adds a
// half so that the cast rounds: 0.16 gives 40.8, which is stored as 41 rather than 40.
uint8_t ToByte(float value)
{
    value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return uint8_t(value * 255.0f + 0.5f);
}

// Returns width * height * 4 bytes, RGBA, row after row from the bottom; a 12 by 12 image gives
// 576 bytes. StoredTexture2DBytes receives the same width and height, so the two must agree.
std::vector<uint8_t> ImagePixels(const SkinImage& image)
{
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(image.width) * image.height * 4);
    const Rgba mark{0.85f, 0.85f, 0.85f, 1.0f};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const bool edgeX = x == 0 || x == image.width - 1;
            const bool edgeY = y == 0 || y == image.height - 1;
            Rgba c;
            // The corner test has to come first: a corner texel also lies on both edges and would
            // otherwise take the edge colour.
            if (edgeX && edgeY)
                c = kClear;
            else if (edgeX || edgeY)
                c = image.edge;
            else
            {
                // Rows run from the bottom; the top colour is at the last row.
                const float t = image.height > 1 ? float(y) / float(image.height - 1) : 0.0f;
                // The edge rows count in the height but never get here. In a 12-row image t runs
                // from 1/11 in row 1 to 10/11 in row 10, so the pure bottom and top colours are
                // approached but not reached.
                c = Rgba{image.bottom.r + (image.top.r - image.bottom.r) * t, image.bottom.g + (image.top.g - image.bottom.g) * t,
                         image.bottom.b + (image.top.b - image.bottom.b) * t, image.bottom.a + (image.top.a - image.bottom.a) * t};
                // A square mark a third of the inside wide.
                const int inset = image.width / 3;
                // For a 14 by 14 toggle the inset is 4, so the mark covers columns and rows 4 to
                // 9, six texels each way.
                if (image.check && x >= inset && x < image.width - inset && y >= inset && y < image.height - inset)
                    c = mark;
            }
            pixels.insert(pixels.end(), {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)});
        }
    return pixels;
}

// Gives the instance ID a style stores for an image, for example 0x7F480006 for kButton. It means
// something only while hooks with AddGameSkin's map are installed.
int32_t Texture(Image image) { return kFirstTextureInstanceID + int32_t(image); }

// Takes the sides as left, right, top, bottom; the calls in MakeStyles depend on that order.
RectOffset Offset(int left, int right, int top, int bottom)
{
    RectOffset offset;
    offset.m_Left = left;
    offset.m_Right = right;
    offset.m_Top = top;
    offset.m_Bottom = bottom;
    return offset;
}

const ColorRGBAf kText(0.9f, 0.9f, 0.9f, 1.0f);
const ColorRGBAf kBrightText(1.0f, 1.0f, 1.0f, 1.0f);

// Every state's text in the skin's light colour; backgrounds set by the caller.
GUIStyle LightTextStyle()
{
    GUIStyle style;
    // Covers the focused states as well, which SetStates has no parameters for.
    for (GUIStyleState& state : style.m_States)
        state.m_TextColor = kText;
    return style;
}

// Call it after LightTextStyle, whose result replaces the whole style, and before setting the
// background of a single state, because the loop writes every state's background. Images are
// passed as Image values, or kNone.
void SetStates(GUIStyle& style, int normal, int hover, int active, int onNormal, int onHover, int onActive)
{
    const int backgrounds[] = {normal, hover, active, 0, onNormal, onHover, onActive, 0};
    // A negative entry becomes instance ID 0, which stands for no texture. The array has eight
    // entries in the order of the style states, so kGUIStyleStateCount must not exceed that.
    for (int i = 0; i < kGUIStyleStateCount; ++i)
        style.m_States[i].m_Background = backgrounds[i] < 0 ? 0 : Texture(Image(backgrounds[i]));
    // Hovered text turns white even in styles that pass kNone for the hover image, so the text
    // alone can show the hover.
    style.m_States[kGUIStyleHover].m_TextColor = kBrightText;
    style.m_States[kGUIStyleOnHover].m_TextColor = kBrightText;
}

// Negative, so that it cannot be an index into kImages.
constexpr int kNone = -1;
// Alignments count along rows of three from the upper left: second row, second column is 1 * 3 + 1
// = 4.
constexpr int kMiddleCenter = 4;
constexpr int kUpperLeft = 0;
constexpr int kUpperCenter = 1;
constexpr int kMiddleLeft = 3;

// The skin's styles in their stored order, the part styles after them.
struct SkinStyles
{
    // SkinBytes lists these members one by one in its own write order, so a style added here is
    // not stored until it is added there too, at the place where the skin class expects it.
    GUIStyle box, button, toggle, label, textField, textArea, window;
    GUIStyle horizontalSlider, horizontalSliderThumb, verticalSlider, verticalSliderThumb;
    GUIStyle horizontalScrollbar, horizontalScrollbarThumb, horizontalScrollbarLeftButton, horizontalScrollbarRightButton;
    GUIStyle verticalScrollbar, verticalScrollbarThumb, verticalScrollbarUpButton, verticalScrollbarDownButton;
    GUIStyle scrollView;
    // The only styles MakeStyles gives a name; they are stored as a counted list after the fixed
    // ones.
    std::vector<GUIStyle> custom;
};

// Builds each style from LightTextStyle, then its images, then its metrics. Styles copied from
// another one (the text area, the second scrollbar buttons, the toolbar cells) are copied after
// their source is finished, so a setting moved below the copy would be lost to them.
SkinStyles MakeStyles()
{
    SkinStyles s;
    s.box = LightTextStyle();
    SetStates(s.box, kBox, kNone, kNone, kNone, kNone, kNone);
    s.box.m_Border = Offset(6, 6, 6, 6);
    s.box.m_Margin = Offset(4, 4, 4, 4);
    s.box.m_Padding = Offset(4, 4, 4, 4);
    s.box.m_Alignment = kUpperCenter;

    s.button = LightTextStyle();
    // There is no separate image for a pressed button that is on, so the plain active image serves
    // both cases.
    SetStates(s.button, kButton, kButtonHover, kButtonActive, kButtonOn, kButtonOnHover, kButtonActive);
    s.button.m_Border = Offset(6, 6, 6, 4);
    s.button.m_Margin = Offset(4, 4, 4, 4);
    s.button.m_Padding = Offset(6, 6, 3, 3);
    // Lets the background reach one pixel below the button's own rectangle without changing its
    // layout.
    s.button.m_Overflow = Offset(0, 0, 0, 1);
    s.button.m_Alignment = kMiddleCenter;

    s.toggle = LightTextStyle();
    SetStates(s.toggle, kToggle, kToggleHover, kToggleActive, kToggleOn, kToggleOnHover, kToggleOnActive);
    // Left and top borders of 14 span the whole 14-texel image, so slicing leaves the box
    // unstretched however wide the toggle gets. The left padding of 17 then starts the label to
    // the right of it.
    s.toggle.m_Border = Offset(14, 0, 14, 0);
    s.toggle.m_Margin = Offset(4, 4, 4, 4);
    s.toggle.m_Padding = Offset(17, 0, 2, 0);
    s.toggle.m_Overflow = Offset(-1, 0, -2, 0);
    s.toggle.m_Alignment = kUpperLeft;

    s.label = LightTextStyle();
    // Without a SetStates call the label keeps its default backgrounds, and its text stays the
    // same colour under the mouse.
    s.label.m_Margin = Offset(4, 4, 4, 4);
    s.label.m_Padding = Offset(3, 3, 3, 3);
    s.label.m_WordWrap = true;

    s.textField = LightTextStyle();
    SetStates(s.textField, kTextField, kTextFieldHover, kTextField, kTextFieldOn, kTextFieldOn, kTextFieldOn);
    // Has to follow SetStates, which takes no focused image and would overwrite this one.
    s.textField.m_States[kGUIStyleFocused].m_Background = Texture(kTextFieldOn);
    s.textField.m_Border = Offset(3, 3, 3, 3);
    s.textField.m_Margin = Offset(4, 4, 4, 4);
    s.textField.m_Padding = Offset(3, 3, 3, 3);
    s.textField.m_TextClipping = kTextClippingClip;
    s.textField.m_Alignment = kUpperLeft;

    // A copy, so the area follows any change made to the field above and differs in word wrap
    // alone.
    s.textArea = s.textField;
    s.textArea.m_WordWrap = true;

    s.window = LightTextStyle();
    SetStates(s.window, kWindow, kNone, kNone, kWindowOn, kNone, kNone);
    // The top border of 18 and the bottom one of 8 leave 6 of the 32 rows to stretch, which keeps
    // the title strip at a constant height.
    s.window.m_Border = Offset(8, 8, 18, 8);
    s.window.m_Padding = Offset(8, 8, 20, 8);
    s.window.m_Overflow = Offset(4, 4, 2, 6);
    // The padding starts the contents 20 pixels down; this offset lifts the title by 18, to 2
    // pixels below the top edge.
    s.window.m_ContentOffset = Vector2f(0.0f, -18.0f);
    s.window.m_Alignment = kUpperCenter;
    s.window.m_TextClipping = kTextClippingClip;

    s.horizontalSlider = LightTextStyle();
    SetStates(s.horizontalSlider, kHorizontalSlider, kNone, kNone, kNone, kNone, kNone);
    // Of the image's 8 columns the two ends take 3 each and the middle 2 stretch along the track.
    // The height needs no border because it is fixed at the image's 12.
    s.horizontalSlider.m_Border = Offset(3, 3, 0, 0);
    s.horizontalSlider.m_Margin = Offset(4, 4, 4, 4);
    s.horizontalSlider.m_Padding = Offset(-1, -1, 0, 0);
    s.horizontalSlider.m_FixedHeight = 12.0f;
    s.horizontalSlider.m_ImagePosition = kImageOnly;

    s.horizontalSliderThumb = LightTextStyle();
    SetStates(s.horizontalSliderThumb, kSliderThumb, kSliderThumbHover, kSliderThumbActive, kNone, kNone, kNone);
    s.horizontalSliderThumb.m_Border = Offset(4, 4, 0, 0);
    s.horizontalSliderThumb.m_Padding = Offset(6, 6, 0, 0);
    // The fixed size equals the 10 by 12 thumb image, so it is drawn without scaling.
    s.horizontalSliderThumb.m_FixedWidth = 10.0f;
    s.horizontalSliderThumb.m_FixedHeight = 12.0f;
    s.horizontalSliderThumb.m_ImagePosition = kImageOnly;

    s.verticalSlider = LightTextStyle();
    SetStates(s.verticalSlider, kVerticalSlider, kNone, kNone, kNone, kNone, kNone);
    s.verticalSlider.m_Border = Offset(0, 0, 3, 3);
    s.verticalSlider.m_Margin = Offset(4, 4, 4, 4);
    s.verticalSlider.m_Padding = Offset(0, 0, -1, -1);
    s.verticalSlider.m_FixedWidth = 12.0f;
    // Vertical parts grow along the other axis: the width stays fixed and the height takes the
    // free space.
    s.verticalSlider.m_StretchWidth = false;
    s.verticalSlider.m_StretchHeight = true;
    s.verticalSlider.m_ImagePosition = kImageOnly;

    s.verticalSliderThumb = LightTextStyle();
    SetStates(s.verticalSliderThumb, kSliderThumb, kSliderThumbHover, kSliderThumbActive, kNone, kNone, kNone);
    // Uses the same 10 by 12 images as the horizontal thumb but draws them 12 wide and 10 high, so
    // the borders move to the top and bottom.
    s.verticalSliderThumb.m_Border = Offset(0, 0, 4, 4);
    s.verticalSliderThumb.m_Padding = Offset(0, 0, 6, 6);
    s.verticalSliderThumb.m_FixedWidth = 12.0f;
    s.verticalSliderThumb.m_FixedHeight = 10.0f;
    s.verticalSliderThumb.m_StretchWidth = false;
    s.verticalSliderThumb.m_ImagePosition = kImageOnly;

    s.horizontalScrollbar = LightTextStyle();
    SetStates(s.horizontalScrollbar, kHorizontalScrollbar, kNone, kNone, kNone, kNone, kNone);
    // Two borders of 7 leave 2 of the image's 16 columns to stretch; the fixed height of 15
    // matches the image.
    s.horizontalScrollbar.m_Border = Offset(7, 7, 0, 0);
    s.horizontalScrollbar.m_Margin = Offset(4, 4, 1, 4);
    s.horizontalScrollbar.m_Padding = Offset(-1, -1, 0, 0);
    s.horizontalScrollbar.m_FixedHeight = 15.0f;
    s.horizontalScrollbar.m_ImagePosition = kImageOnly;

    s.horizontalScrollbarThumb = LightTextStyle();
    SetStates(s.horizontalScrollbarThumb, kHorizontalScrollbarThumb, kNone, kNone, kNone, kNone, kNone);
    s.horizontalScrollbarThumb.m_Border = Offset(5, 5, 5, 5);
    s.horizontalScrollbarThumb.m_Padding = Offset(6, 6, 0, 0);
    // Negative overflow draws the thumb one pixel smaller on each side. At a fixed height of 13
    // that leaves 11 pixels, still enough for the two borders of 5.
    s.horizontalScrollbarThumb.m_Overflow = Offset(-1, -1, -1, -1);
    s.horizontalScrollbarThumb.m_FixedHeight = 13.0f;
    s.horizontalScrollbarThumb.m_ImagePosition = kImageOnly;

    // The scrollbars of this skin have no arrow buttons: zero-width parts the scrollbar still finds.
    s.horizontalScrollbarLeftButton = LightTextStyle();
    s.horizontalScrollbarLeftButton.m_StretchWidth = false;
    s.horizontalScrollbarLeftButton.m_ImagePosition = kImageOnly;
    s.horizontalScrollbarRightButton = s.horizontalScrollbarLeftButton;

    s.verticalScrollbar = LightTextStyle();
    SetStates(s.verticalScrollbar, kVerticalScrollbar, kNone, kNone, kNone, kNone, kNone);
    s.verticalScrollbar.m_Border = Offset(0, 0, 7, 7);
    s.verticalScrollbar.m_Margin = Offset(1, 4, 4, 4);
    s.verticalScrollbar.m_Padding = Offset(0, 0, -1, -1);
    s.verticalScrollbar.m_FixedWidth = 15.0f;
    s.verticalScrollbar.m_StretchWidth = false;
    s.verticalScrollbar.m_StretchHeight = true;
    s.verticalScrollbar.m_ImagePosition = kImageOnly;

    s.verticalScrollbarThumb = LightTextStyle();
    SetStates(s.verticalScrollbarThumb, kVerticalScrollbarThumb, kNone, kNone, kNone, kNone, kNone);
    s.verticalScrollbarThumb.m_Border = Offset(5, 5, 5, 5);
    s.verticalScrollbarThumb.m_Padding = Offset(0, 0, 6, 6);
    s.verticalScrollbarThumb.m_Overflow = Offset(-1, -1, -1, -1);
    s.verticalScrollbarThumb.m_FixedWidth = 13.0f;
    s.verticalScrollbarThumb.m_StretchWidth = false;
    s.verticalScrollbarThumb.m_StretchHeight = true;
    s.verticalScrollbarThumb.m_ImagePosition = kImageOnly;

    s.verticalScrollbarUpButton = LightTextStyle();
    s.verticalScrollbarUpButton.m_StretchWidth = false;
    s.verticalScrollbarUpButton.m_ImagePosition = kImageOnly;
    s.verticalScrollbarDownButton = s.verticalScrollbarUpButton;

    s.scrollView = LightTextStyle();
    // Draws no background of its own and only claims the free height.
    s.scrollView.m_StretchHeight = true;

    // The toolbar's cells: the button with the margins between neighbours taken away.
    const RectOffset cellMargins[] = {Offset(4, 0, 4, 4), Offset(0, 0, 4, 4), Offset(0, 4, 4, 4)};
    // The count ties cellMargins to kGameSkinToolbarCellStyles: first, inner and last cell must
    // stand at the same index in both.
    for (int i = 0; i < 3; ++i)
    {
        GUIStyle cell = s.button;
        // The toolbar looks the cells up by name, so the name copied from the button has to be
        // replaced.
        cell.m_Name = kGameSkinToolbarCellStyles[i];
        cell.m_Margin = cellMargins[i];
        s.custom.push_back(cell);
    }
    return s;
}

// Drops a console message without formatting it; AddGameSkin installs it around a single call.
int DiscardSkinConsoleOutput(int, const char*, va_list) { return 0; }

// The behaviour's head as its own stored form writes it, then the script's fields in the order the
// skin class declares them.
std::vector<uint8_t> SkinBytes(MonoBehaviour& head, const SkinStyles& styles)
{
    // The writer fills this vector through its cache, so it must outlive the writer and is
    // complete only after EndWrite.
    std::vector<uint8_t> bytes;
    BinaryWriteTransfer transfer(kTransferFileRelativeReferences);
    MemoryCacheWriter memory(bytes);
    transfer.GetCachedWriter().InitWrite(memory);
    // Writes the script reference too, so the reference hooks have to be installed by now, as they
    // must be for the font and the styles' textures below.
    head.SerializeWrite(transfer);

    int32_t font = kFontInstanceID;
    transfer.TransferPPtr(font);
    for (const GUIStyle* style :
         {&styles.box, &styles.button, &styles.toggle, &styles.label, &styles.textField, &styles.textArea, &styles.window,
          &styles.horizontalSlider, &styles.horizontalSliderThumb, &styles.verticalSlider, &styles.verticalSliderThumb,
          &styles.horizontalScrollbar, &styles.horizontalScrollbarThumb, &styles.horizontalScrollbarLeftButton,
          &styles.horizontalScrollbarRightButton, &styles.verticalScrollbar, &styles.verticalScrollbarThumb,
          &styles.verticalScrollbarUpButton, &styles.verticalScrollbarDownButton, &styles.scrollView})
        TransferWrite(*style, transfer);
    // The same cached writer the transfer uses, so raw values land directly behind the styles. The
    // list is stored as its count, here 3, followed by its elements.
    CacheBlockWriter& out = transfer.GetCachedWriter();
    out.WriteInt32(int32_t(styles.custom.size()));
    for (const GUIStyle& style : styles.custom)
        TransferWrite(style, transfer);

    // The settings: double click selects a word, triple click a line, a white cursor at the
    // platform's flash period, a light blue selection.
    const uint8_t yes = 1;
    // Each flag takes one byte and is padded on its own; writing both before a single Align would
    // shift the second flag and everything after it.
    out.Write(&yes, 1);
    transfer.Align();
    out.Write(&yes, 1);
    transfer.Align();
    // Four floats of cursor colour, one of flash speed and four of selection colour. The negative
    // speed is the value that selects the platform's period.
    const float settings[] = {1.0f, 1.0f, 1.0f, 1.0f, -1.0f, 0.5f, 0.5f, 1.0f, 1.0f};
    for (float value : settings)
        out.Write(&value, sizeof(value));
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}
} // namespace gameskin

std::vector<std::vector<uint8_t>> MakeGameSkinTextureBytes()
{
    std::vector<std::vector<uint8_t>> textures;
    // The result keeps the order of kImages, which AddGameSkin relies on when it numbers the
    // entries. The false marks the textures as not readable.
    for (const gameskin::SkinImage& image : gameskin::kImages)
        textures.push_back(StoredTexture2DBytes(image.name, image.width, image.height, kStoredTextureRGBA32, false,
                                                gameskin::ImagePixels(image)));
    return textures;
}

void AddGameSkin(std::vector<Object*>& made, DataFolderWriter& resources, const char* resourcesFileName)
{
    SerializedFileWriter& file = resources.GetFile(resourcesFileName);
    std::map<int32_t, int32_t> localIdentifiers;
    const std::vector<std::vector<uint8_t>> textures = MakeGameSkinTextureBytes();
    for (int i = 0; i < kGameSkinTextureCount; ++i)
    {
        // Image i gets local ID 11001 + i, so the 26 images take 11001 to 11026, between the skin
        // at 11000 and the script at 12001.
        file.AddObjectData(kGameSkinFirstTextureLocalIdentifier + i, kTexture2DClassID, textures[size_t(i)]);
        // Pairs the ID the styles use with the entry just written; image 25 maps 0x7F48001A to
        // 11026.
        localIdentifiers[gameskin::kFirstTextureInstanceID + i] = kGameSkinFirstTextureLocalIdentifier + i;
    }
    localIdentifiers[gameskin::kFontInstanceID] = gameskin::kBuiltinFontLocalIdentifier;

    MonoScript* script = static_cast<MonoScript*>(Object::CreateByClassID(kMonoScriptClassID, 0, kMemBaseObject, kCreateObjectDefault));
    script->ResetToDefaults();
    script->Init("GUISkin", "VaravEngine", "VaravEngine.dll");
    script->SetName("GUISkin");
    // The script is a real object handed to the writer by reference, so it is passed on to the
    // caller in `made` and not deleted here.
    made.push_back(script);
    resources.AddObject(resourcesFileName, kGUISkinScriptLocalIdentifier, *script);
    // Needed for the skin's own script reference; without it the hooks would answer 0 and the
    // stored behaviour would have no script.
    localIdentifiers[script->GetInstanceID()] = kGUISkinScriptLocalIdentifier;

    // The head only: without a runtime the behaviour builds no instance, so its own write stops
    // after its name, and the skin's fields follow from the styles made here.
    MonoBehaviour* head =
        static_cast<MonoBehaviour*>(Object::CreateByClassID(kMonoBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault));
    head->ResetToDefaults();
    // Kept just around SetScript, so that messages from the other steps are not swallowed.
    SetConsoleOutputHook(&gameskin::DiscardSkinConsoleOutput);
    head->SetScript(script->GetInstanceID());
    SetConsoleOutputHook(nullptr);
    head->SetName("GameSkin");
    std::vector<uint8_t> bytes;
    {
        // Copies the map, so entries added later would be missed. The inner scope restores the
        // previous hooks as soon as the bytes are made, before the head is deleted.
        LocalReferenceHooks references(localIdentifiers);
        bytes = gameskin::SkinBytes(*head, gameskin::MakeStyles());
    }
    // The head served only to produce its bytes, so unlike the script it does not go into `made`;
    // the file gets the skin as data.
    DeleteObject(head);
    file.AddObjectData(kGameSkinLocalIdentifier, kMonoBehaviourClassID, bytes);
}
