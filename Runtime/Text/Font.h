#pragma once
// The font asset every text path draws with. A static font carries a baked texture and a fixed
// table of glyph rectangles; a dynamic font (m_ConvertCase -2) carries TrueType/OpenType data and
// renders glyphs on demand into a growing Alpha8 texture (FontGlyphCache.cpp) with faces found by
// family name (FontFaces.cpp). Lookups go through two run-time structures rebuilt from
// m_CharacterRects: a 256-entry table for plain ASCII-range glyphs at the nominal size, and a list
// sorted by (index, size, style) for everything else. Main thread only.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

class Texture;
class Texture2D;
namespace Varav
{
class Material;
}
struct TextFormatChange;
typedef struct FT_FaceRec_* FT_Face;

// Style bits of glyph requests.
enum FontStyleBits
{
    kFontStyleBold = 1,
    kFontStyleItalic = 2
};

struct CharacterInfo
{
    // Character index (code after case folding, minus the start offset); -1 in a blank record.
    int32_t index = -1;
    // Height is negative when the glyph is stored top-down.
    Rectf uv;
    // Relative to the pen: x left bearing, y top edge measured upward, height negative downward.
    Rectf vert;
    // Advance in pixels before the font's kerning multiplier.
    float width = 0;
    // Not stored: the pixel size (0: the font's own), style bits and the frame of the last lookup.
    int size = 0;
    int style = 0;
    uint32_t lastUsedFrame = 0;
    // Stored transposed in the texture.
    bool flipped = false;

    DECLARE_SERIALIZE(CharacterInfo)
};

// A kerning pair as stored: the two characters and the offset in pixels at the nominal size.
struct FontKerningEntry
{
    uint16_t first = 0;
    uint16_t second = 0;
    float value = 0;

    DECLARE_SERIALIZE(pair)
};

// A rendered glyph: 8-bit coverage, top row first.
struct FontGlyphBitmap
{
    const uint8_t* pixels = nullptr;
    int width = 0;
    int rows = 0;
    int pitch = 0;
    Rectf vert;
    float advance = 0;
};

class Font : public NamedObject
{
    DECLARE_OBJECT_CLASS(Font, NamedObject, 128)
public:
    typedef std::pair<std::string, int> FaceKey;

    Font(MemoryLabel label, ObjectCreationMode mode);
    ~Font() override;

    static void RegisterCallbacks();
    // FreeType and the process-wide face tables; also run by the class's start-up callback.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Character queries; size 0 or m_FontSize is the nominal size.
    int CharacterToIndex(int code) const;
    void GetCharacterInfoForSize(int code, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const;
    bool HasCharacterForSize(int code, int size, int style);
    bool HasCharacter(int code);
    float GetCharacterAdvance(int code, int size, int style) const;
    float GetLineSpacingForSize(int size) const;
    // False when the pair has no entry.
    bool GetKerning(uint16_t left, uint16_t right, float& value) const;
    bool HasKerningValues() const { return !m_KerningValues.empty(); }
    void ResetCharacterTable();

    void SetFontNames(const std::vector<std::string>& names);
    const std::vector<std::string>& GetFontNames() const { return m_FontNames; }

    // The glyph cache.
    bool CacheFontForText(const uint16_t* text, int length, int size, int style, const std::vector<TextFormatChange>& formats);
    bool RebuildDynamicTexture();
    bool AddCharacterToTexture(int code, int size, int style);
    void GrowTexture(int largestSize);
    bool RenderGlyph(int code, int size, int style, FontGlyphBitmap& glyph);

    // Faces.
    void LoadFontDataFace();
    FT_Face FindFaceForCharacter(int style, int code);
    // The face for a key through this font, its fallback fonts and the OS font map; null for none.
    FT_Face GetFaceForKey(const FaceKey& key);
    const std::map<FaceKey, FT_Face>& GetFaceTable() const { return m_Faces; }

    bool IsDynamic() const { return m_ConvertCase == kDynamicFont; }
    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    Varav::Material* GetMaterial() const;
    void SetMaterial(Varav::Material* material);
    int GetTextureWidth() const { return m_TexWidth; }
    int GetTextureHeight() const { return m_TexHeight; }
    int GetBlockSize() const { return m_BlockSize; }

    // Fields read by text layout and set up by tests and tools.
    int m_AsciiStartOffset;
    float m_Kerning;
    float m_LineSpacing;
    int m_CharacterSpacing;
    int m_CharacterPadding;
    int m_ConvertCase;
    std::vector<CharacterInfo> m_CharacterRects;
    std::map<std::pair<uint16_t, uint16_t>, float> m_KerningValues;
    float m_PixelScale;
    std::vector<char> m_FontData;
    int m_FontSize;
    float m_Ascent;
    unsigned int m_DefaultStyle;
    std::vector<PPtr<Font>> m_FallbackFonts;
    int m_FontRenderingMode;
    // Set through SetFontNames, which rebuilds the texture; tools writing a font set it directly.
    std::vector<std::string> m_FontNames;
    // For tools writing a font beside its texture, which they write as stored bytes: the texture is
    // referred to by the instance ID that the writer maps to its place in the file.
    void SetTextureReference(int32_t instanceID) { m_Texture = PPtr<Texture>(instanceID); }

    enum { kDynamicFont = -2 };

private:
    friend struct FontGlyphCacheAccess;
    // A free corner of the block and what is known not to fit there: no rectangle at least
    // narrowWidth wide (of any height) and none at least tallWidth wide and tallHeight tall. The
    // block only fills up, so what did not fit never fits later; a covered corner refuses width 1.
    struct PackCorner
    {
        int x, y;
        int narrowWidth, tallWidth, tallHeight;
    };
    struct PackSize
    {
        int width, height;
    };
    struct PackRect
    {
        int x, y, width, height;
    };

    // The effective size (0 for the nominal one), with the static-font override check.
    bool ResolveSizeAndStyle(int& size, int& style) const;
    const CharacterInfo* FindCharacter(int index, int size, int style) const;
    CharacterInfo* FindCharacter(int index, int size, int style);
    void InsertCharacter(const CharacterInfo& info);
    void ConvertOldLayout();
    void ResetPacking();
    bool FitsAt(int x, int y, int width, int height) const;
    int FirstBlockedRow(int x, int y, int width, int height) const;
    bool CornerRefuses(PackCorner& corner, int width, int height) const;
    bool PlaceRectangle(int width, int height, int& outX, int& outY);
    bool PlaceEmptyRectangle(int width, int height, int& x, int& y);
    bool CrossesEmptyRect(int x, int y, int width, int height) const;
    void SlideLeftAndDown(int& x, int& y, int width, int height) const;
    size_t CornerIndex(int x, int y) const;
    // Where the corner is afterwards, whether it was new or already there.
    size_t InsertCorner(int x, int y);
    void SyncOccupancy();
    void MarkOccupied(const PackRect& rect);
    void UploadGlyph(Texture2D& texture, const uint8_t* pixels, int x, int y, int width, int height);
    void CloseFaces();
    void AddFace(const FaceKey& key, FT_Face face);

    PPtr<Varav::Material> m_DefaultMaterial;
    PPtr<Texture> m_Texture;

    CharacterInfo m_AsciiTable[256];
    std::vector<CharacterInfo> m_SortedCharacters;

    std::map<FaceKey, FT_Face> m_Faces;

    int m_TexWidth;
    int m_TexHeight;
    int m_BlockSize;
    int m_BlockIndex;
    std::vector<PackRect> m_PlacedRects;
    // The placed rectangles without pixels (spacing and padding 0, an empty glyph): the bitmap
    // cannot hold them, yet one still blocks any rectangle that would straddle it.
    std::vector<PackRect> m_EmptyRects;
    // The free corners in placement order (by x + y, then x), and where the next search starts:
    // just after the corner taken last, so corners added before it wait for the search to wrap.
    std::vector<PackCorner> m_FreeCorners;
    size_t m_ResumeIndex = 0;
    // Sizes that fit at no free corner of the block: a request at least as large in both
    // dimensions fails without a search. Dropped when a new corner takes one.
    std::vector<PackSize> m_Unplaceable;
    // The turned or repacked rows of the glyph being added, kept between glyphs.
    std::vector<uint8_t> m_GlyphScratch;
    // The block's pixels the placed rectangles cover, a bit each, row by row: whether a rectangle
    // fits is read from it instead of testing every placed rectangle. Drawn for m_OccupancySide;
    // redrawn from m_PlacedRects when the block size changed since.
    std::vector<uint64_t> m_Occupancy;
    int m_OccupancySide = 0;
    bool m_TextureChanged;
    bool m_OwnsTexture;
};

template <class TransferFunction>
void CharacterInfo::Transfer(TransferFunction& transfer)
{
    uint32_t storedIndex = uint32_t(index);
    transfer.Transfer(storedIndex, "index");
    index = int32_t(storedIndex);
    transfer.Transfer(uv.x, "uv.x");
    transfer.Transfer(uv.y, "uv.y");
    transfer.Transfer(uv.width, "uv.width");
    transfer.Transfer(uv.height, "uv.height");
    transfer.Transfer(vert.x, "vert.x");
    transfer.Transfer(vert.y, "vert.y");
    transfer.Transfer(vert.width, "vert.width");
    transfer.Transfer(vert.height, "vert.height");
    transfer.Transfer(width, "width");
    transfer.Transfer(flipped, "flipped");
    transfer.Align();
}

template <class TransferFunction>
void FontKerningEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(first, "first");
    transfer.Transfer(second, "second");
    transfer.Transfer(value, "value");
}

template <class TransferFunction>
void Font::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AsciiStartOffset, "m_AsciiStartOffset");
    transfer.Transfer(m_Kerning, "m_Kerning");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_CharacterSpacing, "m_CharacterSpacing");
    transfer.Transfer(m_CharacterPadding, "m_CharacterPadding");
    transfer.Transfer(m_ConvertCase, "m_ConvertCase");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    // A dynamic font's glyphs belong to this run's texture; they are never stored.
    if constexpr (TransferFunction::IsReading())
    {
        std::vector<CharacterInfo> stored;
        transfer.Transfer(stored, "m_CharacterRects");
        if (!IsDynamic())
            m_CharacterRects.swap(stored);
        else
            m_CharacterRects.clear();
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        std::vector<CharacterInfo> none;
        transfer.Transfer(IsDynamic() ? none : m_CharacterRects, "m_CharacterRects");
    }
    else
        transfer.Transfer(m_CharacterRects, "m_CharacterRects");
    transfer.Transfer(m_Texture, "m_Texture", 1);
    std::vector<FontKerningEntry> kerning;
    if constexpr (!TransferFunction::IsReading())
        for (const auto& entry : m_KerningValues)
            kerning.push_back({entry.first.first, entry.first.second, entry.second});
    transfer.Transfer(kerning, "m_KerningValues", 1);
    if constexpr (TransferFunction::IsReading())
    {
        m_KerningValues.clear();
        for (const FontKerningEntry& entry : kerning)
            m_KerningValues.emplace(std::make_pair(entry.first, entry.second), entry.value);
    }
    transfer.Transfer(m_PixelScale, "m_PixelScale", 1);
    transfer.Align();
    transfer.Transfer(m_FontData, "m_FontData", 1);
    transfer.Align();
    float fontSize = float(m_FontSize);
    transfer.Transfer(fontSize, "m_FontSize", 1);
    if constexpr (TransferFunction::IsReading())
        m_FontSize = int(fontSize);
    transfer.Transfer(m_Ascent, "m_Ascent", 1);
    transfer.Transfer(m_DefaultStyle, "m_DefaultStyle", 1);
    transfer.Transfer(m_FontNames, "m_FontNames", 1);
    transfer.Transfer(m_FallbackFonts, "m_FallbackFonts", 1);
    transfer.Align();
    transfer.Transfer(m_FontRenderingMode, "m_FontRenderingMode");
}

// The built-in "Arial.ttf" font resource, looked up once and remembered by instance ID, so that
// it is found again after an unload (loaded back from its file); null without one.
Font* GetBuiltinFont();
// Tests and tools stand a font in for the built-in one (null forgets it).
void SetBuiltinFontForTests(Font* font);

// Glyph rendering seam: when set, bitmaps come from here instead of FreeType (tests that need
// exact glyph sizes). False means the font has no such glyph.
typedef bool (*FontGlyphRenderHook)(Font& font, int code, int size, int style, FontGlyphBitmap& glyph);
void SetFontGlyphRenderHook(FontGlyphRenderHook hook);

// Called once per outermost texture rebuild with the rebuilt font; the scripting layer installs
// the call of the managed method.
typedef void (*FontTextureRebuildCallback)(Font& font);
void SetFontTextureRebuildCallback(FontTextureRebuildCallback callback);

// Whether glyphs go straight to the device as sub-rectangle uploads or into the texture's image in
// memory, uploaded whole after each request that added some. The device in use chooses
// (GraphicsCaps::updatesFontTexturesOnCpu) unless a test forces one way; following the device
// again undoes that.
void SetFontSubRectangleUploads(bool enabled);
void FollowDeviceForFontSubRectangleUploads();
bool GetFontSubRectangleUploads();

// Regenerates every live text mesh; installed by the text mesh once its class exists.
void SetRegenerateAllTextMeshesHook(void (*hook)());
void RunRegenerateAllTextMeshesHook();
