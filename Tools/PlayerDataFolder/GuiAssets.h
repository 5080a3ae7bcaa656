#pragma once
// The GUI toolkit's assets in the data folder: its materials over the toolkit's built-in shaders,
// the built-in font and its material, the light theme's background texture and the colour
// picker's wheel, each catalogued by the resource name the toolkit loads it by.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Object;
class DataFolderWriter;
class SerializedFileWriter;
class ResourceManager;
class Shader;

// The resource names, lower case as the catalogue looks them up.
inline constexpr const char* kGuiQuadMaterialPath = "gui3d/quad";
inline constexpr const char* kGuiDefaultMaterialPath = "gui3d/default";
inline constexpr const char* kGuiSpareMaterialPath = "gui3d/spare";
inline constexpr const char* kGuiTextMaterialPath = "gui3d/text";
// The font and its material share the path: the font folder and the font's file name.
inline constexpr const char* kGuiFontPath = "gui3d/fonts/arial.ttf";
inline constexpr const char* kGuiColorWheelPath = "gui3d/colorwheel";
inline constexpr const char* kGuiLightThemePath = "gui3d/lighttheme";

// The colour wheel: hue around the centre, saturation growing outwards, full value; transparent
// outside the disc. RGBA, rows from the bottom, `size` x `size`.
std::vector<uint8_t> MakeColorWheelPixels(int size);

// Adds the assets to the default-resources file and catalogues them in the resource manager of the
// main data. The materials need the toolkit's shaders among those written (by local ID), the font
// entries the built-in font and its material among `made`; entries whose object is missing are
// left out. Materials made go into `made`.
void AddGuiAssets(std::vector<Object*>& made, const std::map<int32_t, Shader*>& shaders, DataFolderWriter& resources, const char* resourcesFileName,
                  SerializedFileWriter& mainData, const char* resourcesReferencePath, ResourceManager& catalogue);
