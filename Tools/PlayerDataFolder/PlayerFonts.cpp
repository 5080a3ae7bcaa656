#include "Tools/PlayerDataFolder/PlayerFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Player/WholeFileWrite.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Tools/PlayerDataFolder/StoredTextureBytes.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// The device's file names and the distribution's files that stand in for them, best first.
struct FontFileSource
{
    const char* deviceName;
    const char* candidates[2];
};

const FontFileSource kFontFiles[] = {
    {"Arial.ttf", {"liberation2/LiberationSans-Regular.ttf", "dejavu/DejaVuSans.ttf"}},
    {"ArialBold.ttf", {"liberation2/LiberationSans-Bold.ttf", "dejavu/DejaVuSans-Bold.ttf"}},
    {"ArialItalic.ttf", {"liberation2/LiberationSans-Italic.ttf", "dejavu/DejaVuSans-Oblique.ttf"}},
    {"ArialBoldItalic.ttf", {"liberation2/LiberationSans-BoldItalic.ttf", "dejavu/DejaVuSans-BoldOblique.ttf"}},
    {"TimesNewRoman.ttf", {"liberation2/LiberationSerif-Regular.ttf", "dejavu/DejaVuSerif.ttf"}},
    {"TimesNewRomanBold.ttf", {"liberation2/LiberationSerif-Bold.ttf", "dejavu/DejaVuSerif-Bold.ttf"}},
    {"TimesNewRomanItalic.ttf", {"liberation2/LiberationSerif-Italic.ttf", "dejavu/DejaVuSerif-Italic.ttf"}},
    {"TimesNewRomanBoldItalic.ttf", {"liberation2/LiberationSerif-BoldItalic.ttf", "dejavu/DejaVuSerif-BoldItalic.ttf"}},
    {"CourierNew.ttf", {"liberation2/LiberationMono-Regular.ttf", "dejavu/DejaVuSansMono.ttf"}},
    {"CourierNewBold.ttf", {"liberation2/LiberationMono-Bold.ttf", "dejavu/DejaVuSansMono-Bold.ttf"}},
    {"CourierNewItalic.ttf", {"liberation2/LiberationMono-Italic.ttf", "dejavu/DejaVuSansMono-Oblique.ttf"}},
    {"CourierNewBoldItalic.ttf", {"liberation2/LiberationMono-BoldItalic.ttf", "dejavu/DejaVuSansMono-BoldOblique.ttf"}},
    {"Verdana.ttf", {"dejavu/DejaVuSans.ttf", nullptr}},
    {"VerdanaBold.ttf", {"dejavu/DejaVuSans-Bold.ttf", nullptr}},
};

std::string& SystemFontFolder()
{
    static std::string folder = "/usr/share/fonts/truetype";
    return folder;
}

constexpr int32_t kArialFontLocalID = 10102;
constexpr int32_t kArialFontTextureLocalID = 10103;
constexpr int kFontTextureClassID = 28;
// The instance ID by which the font refers to its texture while the file is written; the texture
// is no object of this program, only bytes in the file.
constexpr int32_t kArialFontTextureInstanceID = 0x7F460001;

// The font's empty start texture: Alpha8 of the size a dynamic font starts with, readable, so a
// font that draws its glyphs into the pixels rather than onto the device keeps them.
std::vector<uint8_t> EmptyFontTextureBytes(const std::string& name, int width, int height)
{
    return StoredTexture2DBytes(name, width, height, kStoredTextureAlpha8, true, std::vector<uint8_t>(size_t(width) * size_t(height), 0));
}

std::vector<char> ReadWhole(const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in)
        return {};
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FindSource(const FontFileSource& file)
{
    for (const char* candidate : file.candidates)
        if (candidate != nullptr)
        {
            const std::string path = SystemFontFolder() + "/" + candidate;
            std::error_code error;
            if (std::filesystem::is_regular_file(path, error) && std::ifstream(path.c_str()).good())
                return path;
        }
    return std::string();
}

// The font's nominal size and the face's ascent and line height at that size, in pixels.
bool MeasureFace(const std::vector<char>& data, int size, float& ascent, float& lineSpacing)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    bool ok = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()), FT_Long(data.size()), 0, &face) == 0;
    if (ok)
    {
        const float scale = float(size) / float(face->units_per_EM);
        ascent = std::floor(float(face->ascender) * scale + 0.5f);
        lineSpacing = std::floor(float(face->height) * scale + 0.5f);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return ok;
}
} // namespace

void SetSystemFontFolder(const std::string& folder)
{
    SystemFontFolder() = folder;
}

std::string MissingSystemFont()
{
    for (const FontFileSource& file : kFontFiles)
    {
        if (!FindSource(file).empty())
            continue;
        std::string looked;
        for (const char* candidate : file.candidates)
            if (candidate != nullptr)
                looked += (looked.empty() ? "" : " or ") + SystemFontFolder() + "/" + candidate;
        return std::string("cannot read the font ") + file.deviceName + " (" + looked + ")";
    }
    return std::string();
}

bool CopyOSFontFiles(const std::string& dataFolder, std::string& failure)
{
    const std::string folder = dataFolder + "/Fonts";
    std::error_code error;
    // A link in the folder's place (an older build's, or one made by hand) would send the copies
    // out of the data folder.
    if (std::filesystem::is_symlink(folder, error))
        std::filesystem::remove(folder, error);
    if (!CreateDirectoryRecursive(folder) && !IsDirectoryCreated(folder))
    {
        if (failure.empty())
            failure = folder + ": cannot make the folder";
        return false;
    }
    bool copied = true;
    for (const FontFileSource& file : kFontFiles)
    {
        const std::string source = FindSource(file);
        if (source.empty())
        {
            copied = false;
            continue;
        }
        // Removed first: copying onto a link would write into the file it points at.
        const std::string target = folder + "/" + file.deviceName;
        std::filesystem::remove(target, error);
        const std::vector<char> bytes = ReadWhole(source);
        std::string why;
        if (bytes.empty())
            why = "cannot read " + source;
        else if (WriteWholeFile(target, bytes.data(), bytes.size(), why))
            continue;
        if (failure.empty())
            failure = target + ": not written (" + why + ")";
        copied = false;
    }
    return copied;
}

bool AddBuiltinFont(std::vector<Object*>& made, DataFolderWriter& resources, const char* resourcesFileName)
{
    const std::string source = FindSource(kFontFiles[0]);
    if (source.empty())
        return false;
    std::vector<char> data = ReadWhole(source);
    const int size = 16;
    float ascent = 0, lineSpacing = 0;
    if (data.empty() || !MeasureFace(data, size, ascent, lineSpacing))
        return false;

    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    made.push_back(font);
    font->ResetToDefaults();
    font->SetName("Arial");
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = size;
    font->m_Ascent = ascent;
    font->m_LineSpacing = lineSpacing;
    font->m_FontData.swap(data);
    // Set directly: the font is not awoken here, and a rebuild would need a device.
    font->m_FontNames = {"Arial"};
    for (Object* object : made)
        if (object->IsDerivedFrom(Varav::Material::kClassID) && std::string(object->GetName()) == "Arial.ttf")
            font->SetMaterial(static_cast<Varav::Material*>(object));
    // Its glyph texture is written too, empty: the font fills it when it awakes in the player, and
    // the built-in resource table names it for scripts and text that ask for it.
    SerializedFileWriter& file = resources.GetFile(resourcesFileName);
    file.AddObjectData(kArialFontTextureLocalID, kFontTextureClassID, EmptyFontTextureBytes(font->GetName(), 256, 256));
    file.MapReference(kArialFontTextureInstanceID, resourcesFileName, kArialFontTextureLocalID);
    font->SetTextureReference(kArialFontTextureInstanceID);
    resources.AddObject(resourcesFileName, kArialFontLocalID, *font);
    return true;
}
