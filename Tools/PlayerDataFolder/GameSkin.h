#pragma once
// The built-in game skin of the immediate-mode GUI in the default-resources file: the skin
// behaviour "GameSkin/GameSkin.guiskin" of the "GUISkin" script, with every built-in style, the
// part styles the toolbar looks up, the built-in font, and small nine-slice background textures
// drawn here in code.

#include <cstdint>
#include <string>
#include <vector>

class Object;
class DataFolderWriter;

inline constexpr int32_t kGameSkinLocalIdentifier = 11000;
inline constexpr int32_t kGameSkinFirstTextureLocalIdentifier = 11001;
inline constexpr int kGameSkinTextureCount = 26;
inline constexpr int32_t kGUISkinScriptLocalIdentifier = 12001;

// The names the toolbar finds its first, inner and last cells by: the button style's name and a
// suffix of the toolbar's.
inline constexpr const char* kGameSkinToolbarCellStyles[] = {"buttonleft", "buttonmid", "buttonright"};

// The skin's background textures as stored bytes, in local-ID order from 11001: RGBA32, rows from
// the bottom, opaque inside a one-texel transparent margin where the image is a frame.
std::vector<std::vector<uint8_t>> MakeGameSkinTextureBytes();

// Adds the textures, the skin's script and the skin to the file; the skin's font is the built-in
// font at its local ID in the same file. The script object made goes into `made`. Needs the
// scripting classes registered.
void AddGameSkin(std::vector<Object*>& made, DataFolderWriter& resources, const char* resourcesFileName);
