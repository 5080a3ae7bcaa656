// FreeType faces of dynamic fonts: the one library of the process, each font's table of open faces,
// the face made from a font's embedded data, and the map from (family, style) to the font files of
// the operating system. Most system files are known by name, so building the map opens only the
// files the known table does not describe.

#include "Runtime/Text/FontFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "Platform/Fonts/OSFonts.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Text/Font.h"

namespace
{
// One known system font file, described as FreeType would describe its first face, so that
// BuildOSFontMap can register it unopened.
struct KnownFontFile
{
    const char* key;
    const char* family;
    const char* styleName;
    // FreeType's numbering, in which the 2 of ArialBold means bold; StyleFromFreeTypeFlags turns
    // it into FontStyleBits.
    int styleFlags;
    int faceFlags;
};

// The device's system font files, by file name without extension.
const KnownFontFile kKnownFontFiles[] = {
    {"AppleColorEmoji", "Apple Color Emoji", "Regular", 0, 25},
    {"AppleGothic", "AppleGothic", "Regular", 0, 89},
    {"Arial", "Arial", "Regular", 0, 89},
    {"ArialBold", "Arial", "Bold", 2, 89},
    {"ArialBoldItalic", "Arial", "Bold Italic", 3, 89},
    {"ArialHB", "Arial Hebrew", "Regular", 0, 25},
    {"ArialHBBold", "Arial Hebrew", "Bold", 2, 25},
    {"ArialItalic", "Arial", "Italic", 1, 89},
    {"ArialRoundedMTBold", "Arial Rounded MT Bold", "Regular", 0, 89},
    {"BanglaSangamMN", "Bangla Sangam MN", "Regular", 0, 25},
    {"CourierNew", "Courier New", "Regular", 0, 29},
    {"CourierNewBold", "Courier New", "Bold", 2, 29},
    {"CourierNewBoldItalic", "Courier New", "Bold Italic", 3, 29},
    {"CourierNewItalic", "Courier New", "Italic", 1, 29},
    {"DB_LCD_Temp-Black", "DB LCD Temp", "Black", 0, 25},
    {"DevanagariSangamMN", "Devanagari Sangam MN", "Regular", 0, 25},
    {"Fallback", ".PhoneFallback", "Regular", 0, 25},
    {"GeezaPro", "Geeza Pro", "Regular", 0, 25},
    {"GeezaProBold", "Geeza Pro", "Bold", 0, 25},
    {"Georgia", "Georgia", "Regular", 0, 89},
    {"GeorgiaBold", "Georgia", "Bold", 2, 89},
    {"GeorgiaBoldItalic", "Georgia", "Bold Italic", 3, 89},
    {"GeorgiaItalic", "Georgia", "Italic", 1, 89},
    {"GujaratiSangamMN", "Gujarati Sangam MN", "Regular", 0, 25},
    {"GurmukhiMN", "Gurmukhi MN", "Regular", 0, 25},
    {"HKGPW3UI", "HKGPW3UI", "Regular", 0, 57},
    {"HiraginoKakuGothicProNW3", "Hiragino Kaku Gothic ProN", "W3", 0, 57},
    {"HiraginoKakuGothicProNW6", "Hiragino Kaku Gothic ProN", "W6", 2, 57},
    {"Kailasa", "Kailasa", "Regular", 0, 25},
    {"KannadaSangamMN", "Kannada Sangam MN", "Regular", 0, 25},
    {"LastResort", "LastResort", "Regular", 0, 25},
    {"LockClock", "LockClock", "Regular", 0, 25},
    {"MalayalamSangamMN", "Malayalam Sangam MN", "Regular", 0, 25},
    {"OriyaSangamMN", "Oriya Sangam MN", "Regular", 0, 25},
    {"PhoneKeyCaps", "PhoneKeyCaps", "Regular", 0, 25},
    {"PhoneKeyCapsTwo", "PhoneKeyCapsTwo", "Regular", 0, 25},
    {"PhonepadTwo", "PhonepadTwo", "Regular", 0, 25},
    {"STHeiti-Light", "Heiti TC", "Light", 0, 27},
    {"STHeiti-Medium", "Heiti TC", "Medium", 2, 27},
    {"SinhalaSangamMN", "Sinhala Sangam MN", "Regular", 0, 25},
    {"TamilSangamMN", "Tamil Sangam MN", "Regular", 0, 25},
    {"TeluguSangamMN", "Telugu Sangam MN", "Regular", 0, 25},
    {"Thonburi", "Thonburi", "Regular", 0, 25},
    {"ThonburiBold", "Thonburi", "Bold", 2, 25},
    {"TimesNewRoman", "Times New Roman", "Regular", 0, 89},
    {"TimesNewRomanBold", "Times New Roman", "Bold", 2, 89},
    {"TimesNewRomanBoldItalic", "Times New Roman", "Bold Italic", 3, 89},
    {"TimesNewRomanItalic", "Times New Roman", "Italic", 1, 89},
    {"TrebuchetMS", "Trebuchet MS", "Regular", 0, 89},
    {"TrebuchetMSBold", "Trebuchet MS", "Bold", 2, 89},
    {"TrebuchetMSBoldItalic", "Trebuchet MS", "Bold Italic", 3, 89},
    {"TrebuchetMSItalic", "Trebuchet MS", "Italic", 1, 89},
    {"Verdana", "Verdana", "Regular", 0, 89},
    {"VerdanaBold", "Verdana", "Bold", 2, 89},
    {"VerdanaBoldItalic", "Verdana", "Bold Italic", 3, 89},
    {"VerdanaItalic", "Verdana", "Italic", 1, 89},
    {"Zapfino", "Zapfino", "Regular", 0, 25},
    {"_H_AmericanTypewriter", "American Typewriter", "Regular", 0, 25},
    {"_H_Baskerville", "Baskerville", "Regular", 0, 25},
    {"_H_ChalkboardSE", "Chalkboard SE", "Regular", 0, 25},
    {"_H_Cochin", "Cochin", "Regular", 0, 25},
    {"_H_Courier", "Courier", "Regular", 0, 29},
    {"_H_Futura", "Futura", "Medium", 0, 25},
    {"_H_Helvetica", "Helvetica", "Regular", 0, 25},
    {"_H_HelveticaNeue", "Helvetica Neue", "Regular", 0, 25},
    {"_H_HelveticaNeueExtras", "Helvetica Neue", "Light", 0, 25},
    {"_H_MarkerFeltThin", "Marker Felt", "Thin", 0, 25},
    {"_H_MarkerFeltWide", "Marker Felt", "Wide", 2, 25},
    {"_H_Noteworthy", "Noteworthy", "Light", 0, 25},
    {"_H_Palatino", "Palatino", "Regular", 0, 25},
    {"_H_SnellRoundhand", "Snell Roundhand", "Regular", 0, 25},
    {"_H__PO_Bodoni-Ornaments", "Bodoni Ornaments", "Regular", 0, 25},
    {"_H__PO_Bodoni72-Book-SmallCaps", "Bodoni 72 Smallcaps", "Book", 0, 25},
    {"_H__PO_Bodoni72-OldStyle", "Bodoni 72 Oldstyle", "Book", 0, 25},
    {"_H__PO_Bodoni72", "Bodoni 72", "Book", 0, 25},
    {"_H__PO_BradleyHand-Bold", "Bradley Hand", "Bold", 2, 25},
    {"_H__PO_Didot", "Didot", "Regular", 0, 25},
    {"_H__PO_GillSans", "Gill Sans", "Regular", 0, 25},
    {"_H__PO_HoeflerText", "Hoefler Text", "Regular", 0, 25},
    {"_H__PO_Optima", "Optima", "Regular", 0, 25},
    {"_H__PO_PartyLET", "Party LET", "Plain", 0, 25},
    {"_H__PO_ZapfDingbats", "Zapf Dingbats", "Regular", 0, 25},
    {"_PO_AcademyEngraved", "Academy Engraved LET", "Plain", 0, 25},
    {"_PO_Chalkduster", "Chalkduster", "Regular", 0, 25},
    {"_PO_Copperplate", "Copperplate", "Regular", 0, 25},
    {"_PO_HiraginoMinchoProNW3", "Hiragino Mincho ProN", "W3", 0, 57},
    {"_PO_HiraginoMinchoProNW6", "Hiragino Mincho ProN", "W6", 2, 57},
    {"_PO_Papyrus", "Papyrus", "Regular", 0, 25},
    {"AcademyEngraved", "Academy Engraved LET", "Plain", 0, 25},
    {"Chalkduster", "Chalkduster", "Regular", 0, 25},
    {"Copperplate", "Copperplate", "Regular", 0, 25},
    {"EuphemiaCAS", "Euphemia UCAS", "Regular", 0, 25},
    {"HiraginoMinchoProNW3", "Hiragino Mincho ProN", "W3", 0, 57},
    {"HiraginoMinchoProNW6", "Hiragino Mincho ProN", "W6", 2, 57},
    {"Papyrus", "Papyrus", "Regular", 0, 25},
    {"STFangsongCore", "STFangsong", "Regular", 0, 27},
    {"STKaitiCore", "STKaiti", "Regular", 0, 27},
    {"STSongCore", "STSong", "Regular", 0, 27},
    {"_H_Bodoni-Ornaments", "Bodoni Ornaments", "Regular", 0, 25},
    {"_H_Bodoni72-Book-SmallCaps", "Bodoni 72 Smallcaps", "Book", 0, 25},
    {"_H_Bodoni72-OldStyle", "Bodoni 72 Oldstyle", "Book", 0, 25},
    {"_H_Bodoni72", "Bodoni 72", "Book", 0, 25},
    {"_H_BradleyHand-Bold", "Bradley Hand", "Bold", 2, 25},
    {"_H_Didot", "Didot", "Regular", 0, 25},
    {"_H_GillSans", "Gill Sans", "Regular", 0, 25},
    {"_H_HoeflerText", "Hoefler Text", "Regular", 0, 25},
    {"_H_Marion", "Marion", "Regular", 0, 25},
    {"_H_Optima", "Optima", "Regular", 0, 25},
    {"_H_PartyLET", "Party LET", "Plain", 0, 25},
    {"_H_ZapfDingbats", "Zapf Dingbats", "Regular", 0, 25},
    {"AppleColorEmoji@2x", "Apple Color Emoji", "Regular", 0, 25},
    {"AppleSDGothicNeoBold", "Apple SD Gothic Neo", "Bold", 2, 25},
    {"AppleSDGothicNeoMedium", "Apple SD Gothic Neo", "Medium", 0, 25},
    {"Symbol", "Symbol", "Regular", 0, 25},
    {"_H_Avenir", "Avenir", "Book", 0, 31},
    {"_H_AvenirNext", "Avenir Next", "Regular", 0, 31},
    {"_H_AvenirNextCondensed", "Avenir Next Condensed", "Regular", 0, 31},
};
static_assert(sizeof(kKnownFontFiles) / sizeof(kKnownFontFiles[0]) == 117, "one row per system font file");

// Families tried in this order once the font's own names are exhausted; the first one that has the
// character wins. They are looked up as written, without splitting off style words, so an entry
// has to match a family name exactly.
const char* const kFallbackNames[] = {"Arial",     "Arial Unicode MS", "Microsoft Sans Serif", "Microsoft YaHei",
                                      "Gulim",     "MS Gothic",        "Hiragino Kaku Gothic ProN", "Heiti TC",
                                      "AppleGothic", ".LastResort",    "LastResort"};

struct OSFontFile
{
    std::string path;
    int faceIndex;
};

// Process-wide state shared by the fonts. library doubles as the ready flag: LookUpOSFont,
// LoadFontDataFace and CloseFaces test it before they go to FreeType, so they do nothing before
// InitializeClass or after CleanupClass.
struct FontFaceGlobals
{
    FT_Library library = nullptr;
    // FreeType allocates through this record for as long as the library lives, so it is freed
    // after the library.
    FT_Memory memory = nullptr;
    FT_Bitmap conversion;
    bool conversionInUse = false;
    std::map<std::string, const KnownFontFile*>* known = nullptr;
    std::vector<std::string>* fallbacks = nullptr;
    std::map<Font::FaceKey, OSFontFile>* osFonts = nullptr;
    int osFaceOpens = 0;
};

FontFaceGlobals g;

void* FontAlloc(FT_Memory, long size)
{
    // A huge glyph must fail inside FreeType with an error, never end the process.
    return VARAV_MALLOC_ALIGNED_NULL(kMemFont, size_t(size), 16);
}

void FontFree(FT_Memory, void* block)
{
    VARAV_FREE(kMemFont, block);
}

void* FontRealloc(FT_Memory, long, long newSize, void* block)
{
    return LabelledRealloc(block, size_t(newSize), 16, kMemFont, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
}

// The two numberings are mirrored: FreeType's 2 (bold) becomes 1, its 1 (italic) becomes 2, and 3
// stays 3. Comparing raw flags with FontStyleBits would mix up bold and italic.
int StyleFromFreeTypeFlags(long flags)
{
    return ((flags & FT_STYLE_FLAG_BOLD) ? kFontStyleBold : 0) | ((flags & FT_STYLE_FLAG_ITALIC) ? kFontStyleItalic : 0);
}

// Indexed by FontStyleBits, so 1 is Bold and 2 is Italic. AddOSFace uses the name to tell a
// family's main cut from other cuts with the same style bits.
const char* CanonicalStyleName(int style)
{
    static const char* const names[] = {"Regular", "Bold", "Italic", "Bold Italic"};
    return names[style & 3];
}

// Looks at what follows the last dot, in lower case: ARIAL.TTF passes, font.ttf.bak does not. True
// guarantees a dot, which BuildOSFontMap counts on when it cuts the stem.
bool HasFontExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == "ttf" || extension == "ttc" || extension == "otf" || extension == "dfont";
}

// Settles which file stands for a (family, style) key when several claim it: the first stays
// unless a later one carries the canonical style name. The two Helvetica Neue rows both have style
// 0. Regular displaces Light, and a Light found after Regular changes nothing, so the listing
// order does not matter there.
void AddOSFace(const Font::FaceKey& key, const OSFontFile& file, const std::string& styleName)
{
    auto found = g.osFonts->find(key);
    if (found == g.osFonts->end())
    {
        g.osFonts->emplace(key, file);
        return;
    }
    if ((found->second.path != file.path || found->second.faceIndex != file.faceIndex) && styleName == CanonicalStyleName(key.second))
        found->second = file;
}

// Needs g.library and g.known, so LookUpOSFont calls it only once the library exists. Files
// outside the known table are opened just to read their names and flags, then closed;
// GetFaceForKey opens the chosen file anew when a font needs it.
void BuildOSFontMap()
{
    g.osFonts = new std::map<Font::FaceKey, OSFontFile>();
    for (const std::string& folder : GetOSFontFolders())
        for (const std::string& name : ListOSFontFolder(folder))
        {
            if (!HasFontExtension(name))
                continue;
            const std::string path = folder + "/" + name;
            const std::string stem = name.substr(0, name.rfind('.'));
            auto known = g.known->find(stem);
            if (known != g.known->end())
            {
                const KnownFontFile& row = *known->second;
                // A known file registers face 0 only and is not opened here.
                if (row.faceFlags & FT_FACE_FLAG_SCALABLE)
                    AddOSFace(Font::FaceKey(row.family, StyleFromFreeTypeFlags(row.styleFlags)), {path, 0}, row.styleName);
                continue;
            }
            // The number of faces is unknown before the first open, so count starts at 1 and is
            // then taken from the face: a collection of three is opened at 0, sets count to 3, and
            // goes on with 1 and 2. A failed open ends the file but keeps the faces already added.
            for (long index = 0, count = 1; index < count; ++index)
            {
                FT_Face face = nullptr;
                ++g.osFaceOpens;
                if (FT_New_Face(g.library, path.c_str(), index, &face) != 0)
                    break;
                count = face->num_faces;
                // The names belong to the face and go with FT_Done_Face, so they are copied out
                // first, null ones as empty strings.
                const std::string family = face->family_name != nullptr ? face->family_name : "";
                const std::string styleName = face->style_name != nullptr ? face->style_name : "";
                const long styleFlags = face->style_flags;
                const long faceFlags = face->face_flags;
                FT_Done_Face(face);
                if (face == nullptr || family.empty() || (faceFlags & FT_FACE_FLAG_SCALABLE) == 0)
                    continue;
                AddOSFace(Font::FaceKey(family, StyleFromFreeTypeFlags(styleFlags)), {path, int(index)}, styleName);
            }
        }
}
} // namespace

FT_Library GetFontLibrary()
{
    return g.library;
}

FT_Bitmap& GetFontConversionBitmap()
{
    return g.conversion;
}

int GetOSFontMapFaceOpenCount()
{
    return g.osFaceOpens;
}

// Builds the map on the first call, so the folder scan is put off until some font needs a system
// face. On false, path and faceIndex are left as they were. Family and style must match exactly;
// trying the plain cut instead is up to FaceWithCharacter.
bool LookUpOSFont(const Font::FaceKey& key, std::string& path, int& faceIndex)
{
    if (g.library == nullptr)
        return false;
    if (g.osFonts == nullptr)
        BuildOSFontMap();
    auto found = g.osFonts->find(key);
    if (found == g.osFonts->end())
        return false;
    path = found->second.path;
    faceIndex = found->second.faceIndex;
    return true;
}

// The next lookup builds the map again from the folders. Faces that fonts have already opened stay
// in their own tables.
void ForgetOSFontMap()
{
    delete g.osFonts;
    g.osFonts = nullptr;
    g.osFaceOpens = 0;
}

void Font::InitializeClass()
{
    if (g.library != nullptr)
        return;
    g.known = new std::map<std::string, const KnownFontFile*>();
    for (const KnownFontFile& row : kKnownFontFiles)
        g.known->emplace(row.key, &row);
    g.fallbacks = new std::vector<std::string>(std::begin(kFallbackNames), std::end(kFallbackNames));
    FT_Bitmap_Init(&g.conversion);
    g.memory = static_cast<FT_Memory>(VARAV_MALLOC_ALIGNED_NULL(kMemFont, sizeof(*g.memory), 16));
    if (g.memory == nullptr)
    {
        ErrorString("FT_Init_FreeType: cannot allocate memory manager");
        ErrorString("Could not initialize FreeType");
        return;
    }
    g.memory->user = nullptr;
    g.memory->alloc = &FontAlloc;
    g.memory->free = &FontFree;
    g.memory->realloc = &FontRealloc;
    if (FT_New_Library(g.memory, &g.library) != 0)
    {
        g.library = nullptr;
        VARAV_FREE(kMemFont, g.memory);
        g.memory = nullptr;
        ErrorString("Could not initialize FreeType");
        return;
    }
    // FT_New_Library makes a bare library without font drivers; until the default modules are
    // added no font file can be opened.
    FT_Add_Default_Modules(g.library);
}

void Font::CleanupClass()
{
    if (g.library != nullptr)
    {
        // Order matters: the bitmap needs the library to free its pixels, and the library needs
        // the memory record to free everything else. FT_Done_Library also closes the faces still
        // open, which is why CloseFaces leaves out FT_Done_Face when the library is gone.
        FT_Bitmap_Done(g.library, &g.conversion);
        FT_Done_Library(g.library);
        g.library = nullptr;
    }
    if (g.memory != nullptr)
    {
        VARAV_FREE(kMemFont, g.memory);
        g.memory = nullptr;
    }
    ForgetOSFontMap();
    delete g.known;
    g.known = nullptr;
    delete g.fallbacks;
    g.fallbacks = nullptr;
}

// Takes ownership of the face. Loading the font again can hit the same key, so the old face is
// closed before the new one takes its place; handing in the same pointer twice leaves it open.
void Font::AddFace(const FaceKey& key, FT_Face face)
{
    auto found = m_Faces.find(key);
    if (found != m_Faces.end())
    {
        if (found->second != nullptr && found->second != face)
            FT_Done_Face(found->second);
        found->second = face;
        return;
    }
    m_Faces.emplace(key, face);
}

void Font::CloseFaces()
{
    if (g.library != nullptr)
        for (auto& entry : m_Faces)
            if (entry.second != nullptr)
                FT_Done_Face(entry.second);
    m_Faces.clear();
}

void Font::LoadFontDataFace()
{
    if (m_FontData.empty() || g.library == nullptr)
        return;
    // FreeType reads these bytes in place and makes no copy, so a face made here stays usable only
    // as long as m_FontData keeps its buffer.
    const FT_Byte* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(g.library, bytes, FT_Long(m_FontData.size()), 0, &face) != 0)
    {
        ErrorString("Failed to load font from memory");
        return;
    }
    const std::string family = face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
    // Puts the embedded family first, so FindFaceForCharacter tries it before the listed ones:
    // {Arial} with an embedded Foo becomes {Foo, Arial}. The test on the front entry keeps
    // repeated loads from adding it again.
    if (m_FontNames.empty() || m_FontNames.front() != family)
        m_FontNames.insert(m_FontNames.begin(), family);
    const int style = StyleFromFreeTypeFlags(face->style_flags);
    AddFace(FaceKey(family, style), face);
    // Plain requests of the family find a face that has only a styled cut.
    if (style != 0)
    {
        // A second face over the same bytes, not one pointer under two keys: CloseFaces calls
        // FT_Done_Face for each entry and would close a shared one twice.
        FT_Face plain = nullptr;
        if (FT_New_Memory_Face(g.library, bytes, FT_Long(m_FontData.size()), 0, &plain) == 0)
            AddFace(FaceKey(family, 0), plain);
    }
}

// A null entry in the font's own table is an answer too and ends the search. The returned face
// stays owned by the table that holds it, so the caller must not close it.
FT_Face Font::GetFaceForKey(const FaceKey& key)
{
    auto own = m_Faces.find(key);
    if (own != m_Faces.end())
        return own->second;
    for (const PPtr<Font>& fallback : m_FallbackFonts)
        if (Font* font = fallback)
        {
            // Reads the fallback's table directly instead of calling its GetFaceForKey: only faces
            // it already holds count, and fonts that name each other as fallbacks cannot recurse.
            auto found = font->m_Faces.find(key);
            if (found != font->m_Faces.end())
                return found->second;
        }
    std::string path;
    int faceIndex = 0;
    if (!LookUpOSFont(key, path, faceIndex))
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(g.library, path.c_str(), faceIndex, &face) != 0)
        face = nullptr;
    // A file that fails to open is remembered as none and not tried again.
    m_Faces.emplace(key, face);
    return face;
}

namespace
{
// Glyph index 0 means the face lacks the character, so having the family is not enough. A styled
// request falls back to the plain cut of the same family before the caller moves on to another
// family, so the face returned may lack the style asked for.
FT_Face FaceWithCharacter(Font& font, const Font::FaceKey& key, int code)
{
    FT_Face face = font.GetFaceForKey(key);
    if (face != nullptr && FT_Get_Char_Index(face, FT_ULong(code)) != 0)
        return face;
    if (key.second != 0)
    {
        FT_Face plain = font.GetFaceForKey(Font::FaceKey(key.first, 0));
        if (plain != nullptr && FT_Get_Char_Index(plain, FT_ULong(code)) != 0)
            return plain;
    }
    return nullptr;
}

bool RemovePart(std::string& name, const char* part)
{
    const size_t at = name.find(part);
    if (at == std::string::npos)
        return false;
    name.erase(at, std::strlen(part));
    return true;
}
} // namespace

// Each name is tried as written and then with its style words split off before the next name gets
// a turn, so the order of the list outweighs an exact style match further down. Null means that
// neither the names nor the fallback families have the character.
FT_Face FindFaceForCharacterWithNames(Font& font, const std::vector<std::string>& names, int style, int code)
{
    if (g.library == nullptr)
        return nullptr;
    for (const std::string& written : names)
    {
        // The written form comes first because a family can carry a style word in its own name,
        // such as Arial Rounded MT Bold, which the known table lists with style 0.
        if (FT_Face face = FaceWithCharacter(font, Font::FaceKey(written, style), code))
            return face;
        std::string name = written;
        int split = style;
        if (RemovePart(name, " Bold"))
            split |= kFontStyleBold;
        if (RemovePart(name, " Italic"))
            split |= kFontStyleItalic;
        // Arial Bold Italic with style 0 becomes Arial with style 3, the key the known table gives
        // that cut. A name without style words would only repeat the search just made, so it is
        // skipped.
        if (name != written || split != style)
            if (FT_Face face = FaceWithCharacter(font, Font::FaceKey(name, split), code))
                return face;
    }
    if (g.fallbacks != nullptr)
        for (const std::string& name : *g.fallbacks)
            if (FT_Face face = FaceWithCharacter(font, Font::FaceKey(name, style), code))
                return face;
    return nullptr;
}

FT_Face Font::FindFaceForCharacter(int style, int code)
{
    return FindFaceForCharacterWithNames(*this, m_FontNames, style, code);
}

// Reports what the face itself is, which can be less than the style requested because of the plain
// cut FaceWithCharacter may return. The face must not be null.
int GetFontFaceStyle(FT_Face face)
{
    return StyleFromFreeTypeFlags(face->style_flags);
}
