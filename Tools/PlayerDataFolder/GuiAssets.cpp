/*
 * Fills the resource file with a GUI toolkit's materials and two generated textures, and enters
 * them, with an existing font and its material, in the resource catalogue. AddGuiAssets looks up
 * what it depends on, makes the materials, then writes the textures as bytes. Entries are made
 * through Catalogue, which links a resource name to an instance ID and that ID to a place in the
 * resource file. The objects live in that file while the references to them are written in the
 * main data, so both links are needed.
 */
#include "Tools/PlayerDataFolder/GuiAssets.h"

#include <cmath>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Misc/ResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Tools/PlayerDataFolder/StoredTextureBytes.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Local IDs in the default-resources file: the toolkit's shaders, then its own entries.
constexpr int32_t kUnlitShaderID = 20001;
constexpr int32_t kClippedTextShaderID = 20002;
constexpr int32_t kQuadMaterialID = 20101;
constexpr int32_t kDefaultMaterialID = 20102;
constexpr int32_t kSpareMaterialID = 20103;
constexpr int32_t kTextMaterialID = 20104;
constexpr int32_t kColorWheelID = 20105;
constexpr int32_t kLightThemeID = 20106;
// The font and its material are not written here; these IDs must match the places where they are
// stored.
constexpr int32_t kBuiltinFontID = 10102;
constexpr int32_t kBuiltinFontMaterialID = 10100;
constexpr int kGuiTexture2DClassID = 28;

// The textures are written as stored bytes (making a texture needs a graphics device), so they have
// no object; the catalogue names them by instance IDs that only this writer maps to their entries.
constexpr int32_t kColorWheelInstanceID = 0x7F470001;
constexpr int32_t kLightThemeInstanceID = 0x7F470002;

constexpr int kColorWheelSize = 128;
constexpr int kLightThemeSize = 64;

// A square RGBA32 texture's stored bytes.
std::vector<uint8_t> TextureBytes(const std::string& name, int size, bool readable, const std::vector<uint8_t>& pixels)
{
    return StoredTexture2DBytes(name, size, size, kStoredTextureRGBA32, readable, pixels);
}

// A pale background that darkens slightly towards the bottom.
std::vector<uint8_t> LightThemePixels(int size)
{
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Integer division steps the grey from 230 in the bottom row to 255 in the top one: at
            // size 64, row 32 gives 230 + 800 / 63 = 242. The size must be at least 2, as the
            // divisor is size - 1.
            const uint8_t v = uint8_t(230 + (25 * y) / (size - 1));
            // Blue runs 5 ahead of the other channels; from 250 on it is set to 255, so it cannot
            // wrap round.
            pixels.insert(pixels.end(), {v, v, uint8_t(v < 250 ? v + 5 : 255), 255});
        }
    return pixels;
}

// Expects s and v from 0 to 1 and h from 0 to 1 inclusive. The hue picks one of six sectors, in
// which one channel is at c, one at x and one at zero; m then lifts all three so that the largest
// equals v. With h = 0.5 and s = v = 1, hh is 3 and x is 1, which gives cyan.
void HsvToRgb(float h, float s, float v, float& r, float& g, float& b)
{
    const float c = v * s;
    const float hh = h * 6.0f;
    const float x = c * (1.0f - std::fabs(std::fmod(hh, 2.0f) - 1.0f));
    r = g = b = 0.0f;
    // The modulo folds h = 1 back into sector 0, so both ends of the range are red.
    switch (int(hh) % 6)
    {
        case 0: r = c; g = x; break;
        case 1: r = x; g = c; break;
        case 2: g = c; b = x; break;
        case 3: g = x; b = c; break;
        case 4: r = x; b = c; break;
        default: r = c; b = x; break;
    }
    const float m = v - c;
    r += m;
    g += m;
    b += m;
}

uint8_t Byte(float value)
{
    value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return uint8_t(value * 255.0f + 0.5f);
}

// Takes an instance ID instead of an object, so that the textures, which have no object, can be
// entered too.
void Catalogue(ResourceManager& catalogue, SerializedFileWriter& mainData, const char* referencePath, const char* path,
               int32_t instanceID, int32_t localID)
{
    mainData.MapReference(instanceID, referencePath, localID);
    catalogue.AddResource(path, instanceID);
}
} // namespace

std::vector<uint8_t> MakeColorWheelPixels(int size)
{
    std::vector<uint8_t> pixels;
    pixels.reserve(size_t(size) * size * 4);
    const float pi = 3.14159265358979f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Samples texel centres: at size 128 the columns run from -0.996 to 0.996, symmetric
            // about the middle.
            const float dx = (float(x) + 0.5f) / float(size) * 2.0f - 1.0f;
            const float dy = (float(y) + 0.5f) / float(size) * 2.0f - 1.0f;
            const float radius = std::sqrt(dx * dx + dy * dy);
            // Leaving here also keeps the saturation passed to HsvToRgb at 1 or below.
            if (radius > 1.0f)
            {
                pixels.insert(pixels.end(), {0, 0, 0, 0});
                continue;
            }
            // atan2 gives -0.5 to 0.5 of a turn; the lower half is moved up, so straight down
            // becomes 0.75 instead of -0.25.
            float hue = std::atan2(dy, dx) / (2.0f * pi);
            if (hue < 0.0f)
                hue += 1.0f;
            float r, g, b;
            HsvToRgb(hue, radius, 1.0f, r, g, b);
            pixels.insert(pixels.end(), {Byte(r), Byte(g), Byte(b), 255});
        }
    return pixels;
}

void AddGuiAssets(std::vector<Object*>& made, const std::map<int32_t, Shader*>& shaders, DataFolderWriter& resources, const char* resourcesFileName,
                  SerializedFileWriter& mainData, const char* resourcesReferencePath, ResourceManager& catalogue)
{
    auto shader = [&shaders](int32_t localID) {
        auto found = shaders.find(localID);
        return found != shaders.end() ? found->second : nullptr;
    };
    Shader* unlit = shader(kUnlitShaderID);
    Shader* clippedText = shader(kClippedTextShaderID);
    Object* font = nullptr;
    Object* fontMaterial = nullptr;
    for (Object* object : made)
    {
        const std::string name = object->GetName();
        // The font is recognised by class alone, and the last one in `made` wins; a material also
        // needs the font's name, since others may be in the list.
        if (object->IsDerivedFrom(Font::kClassID))
            font = object;
        else if (object->IsDerivedFrom(Varav::Material::kClassID) && name == "Arial.ttf")
            fontMaterial = object;
    }
    struct MaterialEntry
    {
        const char* path;
        Shader* shader;
        int32_t localID;
    };
    const MaterialEntry materials[] = {
        {kGuiQuadMaterialPath, unlit, kQuadMaterialID},
        {kGuiDefaultMaterialPath, unlit, kDefaultMaterialID},
        {kGuiSpareMaterialPath, unlit, kSpareMaterialID},
        {kGuiTextMaterialPath, clippedText, kTextMaterialID},
    };
    for (const MaterialEntry& entry : materials)
    {
        // A missing shader drops just its own entries; the remaining materials keep their fixed
        // local IDs.
        if (entry.shader == nullptr)
            continue;
        Varav::Material* material = Varav::Material::CreateWithShader(entry.shader, 0);
        made.push_back(material);
        material->SetName(entry.path);
        resources.AddObject(resourcesFileName, entry.localID, *material);
        Catalogue(catalogue, mainData, resourcesReferencePath, entry.path, material->GetInstanceID(), entry.localID);
    }
    // Both entries use one path, but each has its own instance ID and local ID.
    if (font != nullptr)
        Catalogue(catalogue, mainData, resourcesReferencePath, kGuiFontPath, font->GetInstanceID(), kBuiltinFontID);
    if (fontMaterial != nullptr)
        Catalogue(catalogue, mainData, resourcesReferencePath, kGuiFontPath, fontMaterial->GetInstanceID(), kBuiltinFontMaterialID);

    SerializedFileWriter& file = resources.GetFile(resourcesFileName);
    // The textures depend on nothing in `made` or `shaders`, so they are written in every case.
    // The wheel is stored as readable, the theme background is not.
    file.AddObjectData(kColorWheelID, kGuiTexture2DClassID,
                       TextureBytes("ColorWheel", kColorWheelSize, true, MakeColorWheelPixels(kColorWheelSize)));
    Catalogue(catalogue, mainData, resourcesReferencePath, kGuiColorWheelPath, kColorWheelInstanceID, kColorWheelID);
    file.AddObjectData(kLightThemeID, kGuiTexture2DClassID, TextureBytes("LightTheme", kLightThemeSize, false, LightThemePixels(kLightThemeSize)));
    Catalogue(catalogue, mainData, resourcesReferencePath, kGuiLightThemePath, kLightThemeInstanceID, kLightThemeID);
}
