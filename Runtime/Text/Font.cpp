/*
 * Resolves a character, size and style to glyph metrics, prepares a font after loading, and holds
 * process-wide pieces shared by text drawing, such as the built-in font and the text mesh hook. A
 * query normalises size and style first, then maps the code to an index, then reads the table or
 * the sorted list. Both are filled with copies of records, so an edit to m_CharacterRects shows in
 * lookups only after ResetCharacterTable. AwakeAfterLoad fixes the order in which old layouts,
 * tables, faces, texture and material are brought up.
 */
#include "Runtime/Text/Font.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/TextFormatChange.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"

IMPLEMENT_OBJECT_CLASS(Font)
IMPLEMENT_OBJECT_SERIALIZE(Font)

// The font's own size is the size its text asks for with 0: past the largest size the markup takes
// it rasterised glyphs the cache cannot hold (and a stored float past an int's range made no
// size at all). Padding and spacing widen every glyph's cell, up to the cache's largest texture.
// The case conversion is dynamic (-2), none (-1 and 0), upper (1) or lower (2).
const StoredFieldRange kFontRanges[] = {
    StoredFinite("m_Kerning", 1.0),
    StoredFinite("m_LineSpacing", 0.1),
    StoredWhole("m_CharacterSpacing", 0, 4096, 1),
    StoredWhole("m_CharacterPadding", 0, 4096, 0),
    StoredWhole("m_ConvertCase", Font::kDynamicFont, 2, 0),
    StoredFinite("m_CharacterRects", 0.0),
    StoredFinite("m_KerningValues.value", 0.0),
    StoredFinite("m_PixelScale", 0.1),
    StoredFromTo("m_FontSize", 0.0, TextFormatChange::kMaxSize, 0.0),
    StoredFinite("m_Ascent", 0.0),
    StoredWhole("m_DefaultStyle", 0, kFontStyleBold | kFontStyleItalic, 0),
    StoredChoice("m_FontRenderingMode", 4, 0),
};
REGISTER_STORED_FIELD_RANGES(Font, kFontRanges)

namespace
{
const char* const kOverrideError = "Font size and style overrides are only supported for dynamic fonts.";

// By instance ID: the font resource may be unloaded and loaded again from its file, at another
// address, between two texts.
PPtr<Font> gBuiltinFont;
// The table had no such font; asked again only after a test forgets its stand-in.
bool gBuiltinFontMissing = false;
void (*gRegenerateAllTextMeshes)() = nullptr;
RichTextFormatParser gRichTextParser = nullptr;

// Strict order by index, then size, then style, so (65, 0, 1) comes before (65, 20, 0). Both
// binary searches over m_SortedCharacters rely on it: a changed comparison needs the list rebuilt
// as well.
bool KeyLess(const CharacterInfo& a, int index, int size, int style)
{
    if (a.index != index)
        return a.index < index;
    if (a.size != size)
        return a.size < size;
    return a.style < style;
}

void InitializeFontClass()
{
    Font::InitializeClass();
    InstallTextLayoutCacheStages();
}

void CleanupFontClass()
{
    ClearTextLayoutCache();
    Font::CleanupClass();
}
} // namespace

void Font::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &Font::RegisterClass, &InitializeFontClass, nullptr, &CleanupFontClass);
}

Font::Font(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_AsciiStartOffset(0), m_Kerning(1.0f), m_LineSpacing(0.1f), m_CharacterSpacing(1), m_CharacterPadding(0),
      m_ConvertCase(0), m_PixelScale(0.1f), m_FontSize(0), m_Ascent(0), m_DefaultStyle(0), m_FontRenderingMode(0), m_TexWidth(256),
      m_TexHeight(256), m_BlockSize(1), m_BlockIndex(0), m_TextureChanged(false), m_OwnsTexture(false)
{
    ResetPacking();
}

Font::~Font()
{
    // Must happen in the destructor body: faces opened from m_FontData read its bytes in place,
    // and the members are destroyed once the body ends.
    CloseFaces();
    if (m_OwnsTexture)
        if (Texture* texture = GetTexture())
            DeleteObject(texture);
}

void Font::ResetToDefaults()
{
    NamedObject::ResetToDefaults();
    m_Kerning = 1.0f;
    m_LineSpacing = 0.1f;
    m_AsciiStartOffset = 0;
    m_ConvertCase = 0;
}

Texture* Font::GetTexture() const
{
    return m_Texture;
}

void Font::SetTexture(Texture* texture)
{
    m_Texture = texture;
}

Varav::Material* Font::GetMaterial() const
{
    return m_DefaultMaterial;
}

void Font::SetMaterial(Varav::Material* material)
{
    m_DefaultMaterial = material;
}

int Font::CharacterToIndex(int code) const
{
    // Case conversion comes before the offset: with conversion 1 and an offset of 32, 'a' (97)
    // becomes 65 and then index 33. A dynamic font (-2) matches neither branch, so just the offset
    // is subtracted.
    if (m_ConvertCase == 1)
    {
        if (uint8_t(code - 'a') < 26)
            code = int(int8_t(uint8_t(code - 'a' + 'A')));
    }
    else if (m_ConvertCase == 2)
    {
        if (uint8_t(code - 'A') < 26)
            code = int(int8_t(uint8_t(code - 'A' + 'a')));
    }
    return code - m_AsciiStartOffset;
}

// Folds the nominal size to 0, so with m_FontSize 16 the requests 16 and 0 share one glyph record.
// On a static font, size 20 logs the error and becomes size 0, style 0; the queries below ignore
// the false result and go on with the corrected values.
bool Font::ResolveSizeAndStyle(int& size, int& style) const
{
    if (size == m_FontSize)
        size = 0;
    if (!IsDynamic() && (size != 0 || style != 0))
    {
        ErrorString(kOverrideError);
        size = 0;
        style = 0;
        return false;
    }
    return true;
}

const CharacterInfo* Font::FindCharacter(int index, int size, int style) const
{
    // A nominal request in this range yields a slot even when the font lacks the character, so a
    // non-null result does not prove that the glyph exists.
    if (index >= 0 && index < 256 && size == 0 && style == 0)
        return &m_AsciiTable[index];
    auto found = std::lower_bound(m_SortedCharacters.begin(), m_SortedCharacters.end(), 0,
                                  [&](const CharacterInfo& a, int) { return KeyLess(a, index, size, style); });
    // lower_bound gives the first record not below the key, which may be another glyph, so all
    // three parts are compared. The pointer leads into the vector and may dangle after the next
    // insertion.
    if (found != m_SortedCharacters.end() && found->index == index && found->size == size && found->style == style)
        return &*found;
    return nullptr;
}

CharacterInfo* Font::FindCharacter(int index, int size, int style)
{
    return const_cast<CharacterInfo*>(static_cast<const Font*>(this)->FindCharacter(index, size, style));
}

void Font::GetCharacterInfoForSize(int code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const
{
    ResolveSizeAndStyle(size, style);
    const CharacterInfo* info = FindCharacter(CharacterToIndex(code), size, style);
    if (info == nullptr)
    {
        vert = Rectf();
        uv = Rectf();
        flipped = false;
        return;
    }
    vert = info->vert;
    uv = info->uv;
    flipped = info->flipped;
}

bool Font::HasCharacterForSize(int code, int size, int style)
{
    ResolveSizeAndStyle(size, style);
    const int index = CharacterToIndex(code);
    CharacterInfo* info = FindCharacter(index, size, style);
    if (info == nullptr)
        return false;
    // A blank ASCII slot has width 0: the table holds every index, present or not.
    if (index >= 0 && index < 256 && size == 0 && style == 0 && info->width == 0)
        return false;
    info->lastUsedFrame = GetGlobalFrameCounter();
    return true;
}

bool Font::HasCharacter(int code)
{
    // For a dynamic font the answer rests on the code alone: no face is asked, and codes below 32
    // are refused.
    if (IsDynamic())
        return code >= 32;
    return HasCharacterForSize(code, 0, 0);
}

float Font::GetCharacterAdvance(int code, int size, int style) const
{
    ResolveSizeAndStyle(size, style);
    const CharacterInfo* info = FindCharacter(CharacterToIndex(code), size, style);
    return info != nullptr ? m_Kerning * info->width : 0.0f;
}

float Font::GetLineSpacingForSize(int size) const
{
    // m_LineSpacing belongs to the nominal size and scales linearly: 18 at m_FontSize 16 gives 36
    // at size 32. Size 0 means nominal, and an m_FontSize of 0 would divide by zero, so both
    // return the stored value.
    if (size != 0 && m_FontSize != 0)
        return m_LineSpacing * float(size) / float(m_FontSize);
    return m_LineSpacing;
}

// The pair is ordered, so (A, V) and (V, A) are separate entries. On false, value keeps what the
// caller put there.
bool Font::GetKerning(uint16_t left, uint16_t right, float& value) const
{
    auto found = m_KerningValues.find(std::make_pair(left, right));
    if (found == m_KerningValues.end())
        return false;
    value = found->second;
    return true;
}

// Repeated keys end differently in the two structures: a later record overwrites a table slot,
// while the sorted list keeps the record it got first.
void Font::InsertCharacter(const CharacterInfo& info)
{
    if (info.index >= 0 && info.index < 256 && info.size == 0 && info.style == 0)
    {
        m_AsciiTable[info.index] = info;
        return;
    }
    auto at = std::lower_bound(m_SortedCharacters.begin(), m_SortedCharacters.end(), 0,
                               [&](const CharacterInfo& a, int) { return KeyLess(a, info.index, info.size, info.style); });
    if (at != m_SortedCharacters.end() && at->index == info.index && at->size == info.size && at->style == info.style)
        return;
    m_SortedCharacters.insert(at, info);
}

void Font::ResetCharacterTable()
{
    for (CharacterInfo& blank : m_AsciiTable)
        blank = CharacterInfo();
    m_SortedCharacters.clear();
    for (size_t i = 0; i < m_CharacterRects.size(); ++i)
    {
        CharacterInfo& info = m_CharacterRects[i];
        // A record without an index takes its position, so the fourth one becomes index 3. The
        // number is written back to m_CharacterRects, not just to the copy.
        if (info.index == -1)
            info.index = int32_t(i);
        InsertCharacter(info);
    }
}

// Turns the advances and line spacing of a font stored with a negative m_PixelScale into pixels.
// With m_PixelScale -1 and a texture 256 wide the scale is 1/256, so an advance of 0.5 becomes 128
// and a line spacing of 0.1 becomes 25.6.
void Font::ConvertOldLayout()
{
    Texture* texture = GetTexture();
    if (texture == nullptr)
        if (Varav::Material* material = GetMaterial())
        {
            FastPropertyName name;
            name.index = name.FromString("_MainTex");
            Object* mainTexture = material->GetTexture(name);
            if (mainTexture != nullptr && mainTexture->IsDerivedFrom(Texture::kClassID))
                texture = static_cast<Texture*>(mainTexture);
        }
    // Without a texture of known width the scale is 1 and advances stay as stored. Either way the
    // new m_PixelScale is positive, so a second AwakeAfterLoad does not convert again.
    const float scale = texture != nullptr && texture->GetDataWidth() != 0 ? -m_PixelScale / float(texture->GetDataWidth()) : 1.0f;
    m_PixelScale = scale;
    for (CharacterInfo& info : m_CharacterRects)
    {
        info.vert = Rectf(0, 0, 1.0f / scale, -1.0f / scale);
        info.width /= scale;
    }
    m_LineSpacing /= scale;
}

void Font::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    // Has to precede ResetCharacterTable, which copies the records: in the other order lookups
    // would serve the unconverted ones.
    if (m_PixelScale < 0)
        ConvertOldLayout();
    ResetCharacterTable();
    if (IsDynamic())
    {
        if (m_FontNames.empty())
        {
            ErrorString("Font does not contain font names!");
            m_FontNames.push_back("Arial");
        }
        LoadFontDataFace();
        // Fonts written without a texture (the built-in one, fonts made by scripts) get a
        // run-time one that lives and dies with the font.
        if (GetTexture() == nullptr)
            if (Texture2D* texture = Texture2D::Allocate(4, kMemFont))
            {
                texture->SetHideFlags(13);
                texture->SetName(GetName());
                m_Texture = texture;
                m_OwnsTexture = true;
            }
        RebuildDynamicTexture();
        // The font's own material is what text renderers take their glyphs from; written
        // without a texture, it would draw every text empty. Set once the texture has its size:
        // a material takes no texture without one.
        if (GetTexture() != nullptr)
            if (Varav::Material* material = GetMaterial())
            {
                FastPropertyName mainTexture;
                mainTexture.index = mainTexture.FromString("_MainTex");
                if (material->GetTexture(mainTexture) == nullptr)
                    material->SetTexture(mainTexture, m_Texture);
            }
    }
    if ((awakeMode & 1) == 0)
        RunRegenerateAllTextMeshesHook();
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    if (!IsDynamic())
    {
        ErrorString("Font.names can only be set for dynamic fonts.");
        return;
    }
    if (names == m_FontNames)
        return;
    m_FontNames = names;
    RebuildDynamicTexture();
}

Font* GetBuiltinFont()
{
    if (Font* font = gBuiltinFont.Deref())
        return font;
    if (gBuiltinFontMissing)
        return nullptr;
    // Asked before the built-in resource table is filled (the GUI's default font is set as graphics
    // start, the table just after), there is nothing to find yet: that is not the answer to keep.
    if (GetBuiltinResourceTable().FindEntry(Font::kClassID, "Arial.ttf") == nullptr)
        return nullptr;
    Object* resource = GetBuiltinResourceTable().GetResource(Font::kClassID, "Arial.ttf");
    // A resource that fails to load or is of another class is remembered as missing, so later
    // calls skip the lookup until SetBuiltinFontForTests runs.
    if (resource == nullptr || !resource->IsDerivedFrom(Font::kClassID))
    {
        gBuiltinFontMissing = true;
        return nullptr;
    }
    gBuiltinFont = PPtr<Font>(static_cast<Font*>(resource));
    return static_cast<Font*>(resource);
}

void SetBuiltinFontForTests(Font* font)
{
    gBuiltinFont = PPtr<Font>(font);
    // Cleared along with the reference; otherwise one failed lookup would keep GetBuiltinFont at
    // null after a font has become available.
    gBuiltinFontMissing = false;
}

void SetRegenerateAllTextMeshesHook(void (*hook)())
{
    gRegenerateAllTextMeshes = hook;
}

void RunRegenerateAllTextMeshesHook()
{
    if (gRegenerateAllTextMeshes != nullptr)
        gRegenerateAllTextMeshes();
}

void SetRichTextFormatParser(RichTextFormatParser parser)
{
    gRichTextParser = parser;
}

RichTextFormatParser GetRichTextFormatParser()
{
    return gRichTextParser;
}

// Tracks nested markup: an opening change pushes an edited copy of the current state, a closing
// one pops a single level whatever it closes. Opening bold and then a size gives three states; one
// close returns to bold at the old size. The stack must hold a base state on entry, since back()
// of an empty vector is undefined.
void ApplyTextFormatChange(std::vector<TextFormatState>& stack, const TextFormatChange& change)
{
    if (change.flags & TextFormatChange::kClosing)
    {
        if (stack.size() > 1)
            stack.pop_back();
        return;
    }
    TextFormatState next = stack.back();
    // The flags go into style unshifted, so kBold and kItalic have to share the values of the
    // style bits. They add to the enclosing style, while colour, size and material replace theirs.
    next.style |= change.flags & (TextFormatChange::kBold | TextFormatChange::kItalic);
    if (change.flags & TextFormatChange::kColor)
        next.color = change.color;
    if (change.flags & TextFormatChange::kSize)
        next.size = change.size;
    if (change.flags & (TextFormatChange::kMaterial | TextFormatChange::kImage))
        next.material = change.material;
    stack.push_back(next);
}
