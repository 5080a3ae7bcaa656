#pragma once
// The engine's own shaders and materials as the data folder ships them: each shader file of the
// Shaders folder beside this header goes into the default-resources file at a local ID (those the
// built-in resource table names keep its IDs; the others are found by their declared name), and
// the name table of the main data lists every one of them by that name.

#include <cstdint>

struct BuiltinShaderFile
{
    // File name in the Shaders folder.
    const char* file;
    // The built-in resource name, or null for a shader found only by its declared name.
    const char* resourceName;
    int32_t localIdentifier;
    // Whether the shader's one pass runs through GPU programs (false: the fixed-function generator).
    bool hasPrograms;
};

inline constexpr BuiltinShaderFile kBuiltinShaderFiles[] = {
    {"Internal-ErrorShader.shader", "Internal-ErrorShader.shader", 17, true},
    {"Shadow-ScreenBlur.shader", "Shadow-ScreenBlur.shader", 60, true},
    {"Camera-DepthTexture.shader", "Camera-DepthTexture.shader", 61, true},
    {"Camera-DepthNormalTexture.shader", "Camera-DepthNormalTexture.shader", 62, true},
    {"Internal-PrePassLighting.shader", "Internal-PrePassLighting.shader", 63, true},
    {"Internal-PrePassCollectShadows.shader", "Internal-PrePassCollectShadows.shader", 64, true},
    {"Internal-CombineDepthNormals.shader", "Internal-CombineDepthNormals.shader", 65, true},
    {"Internal-BlitCopy.shader", "Internal-BlitCopy.shader", 66, true},
    {"Shadow-ScreenBlurRotated.shader", "Shadow-ScreenBlurRotated.shader", 67, true},
    {"Internal-Flare.shader", "Internal-Flare.shader", 102, true},
    {"Internal-Halo.shader", "Internal-Halo.shader", 105, true},
    {"Internal-GUITextureClip.shader", "Internal-GUITextureClip.shader", 9000, true},
    {"Internal-GUITextureClipText.shader", "Internal-GUITextureClipText.shader", 9001, true},
    {"Internal-GUITexture.shader", "Internal-GUITexture.shader", 9002, true},
    {"Internal-GUITextureBlit.shader", "Internal-GUITextureBlit.shader", 9003, true},
    {"Font.shader", "Font.shader", 10101, true},
    {"Sprites-Default.shader", "Sprites-Default.shader", 10753, true},
    {"Diffuse.shader", nullptr, 20000, false},
    {"Gui3d-Unlit.shader", nullptr, 20001, true},
    {"Gui3d-ClippedText.shader", nullptr, 20002, true},
    {"Gui3d-Opaque.shader", nullptr, 20003, true},
    {"DeferredBlinnPhong.shader", nullptr, 20004, true},
    {"TerrainSplat-FirstPass.shader", nullptr, 20005, true},
    {"TerrainSplat-AddPass.shader", nullptr, 20006, true},
    {"TerrainSplat-BaseMap.shader", nullptr, 20007, true},
    {"TreeBillboard.shader", nullptr, 20008, true},
    {"TreeSoftOcclusion.shader", nullptr, 20009, true},
    {"TerrainBillboardTree.shader", nullptr, 20010, true},
    {"TerrainDetail-BillboardWaving.shader", nullptr, 20011, true},
    {"TerrainDetail-Vertexlit.shader", nullptr, 20012, true},
    {"TerrainDetail-WavingGrass.shader", nullptr, 20013, true},
    {"Gui3d-Pictogram.shader", nullptr, 20014, true},
};

struct BuiltinMaterial
{
    const char* resourceName;
    int32_t localIdentifier;
    // The local ID of its shader in the same file.
    int32_t shaderLocalIdentifier;
};

inline constexpr BuiltinMaterial kBuiltinMaterials[] = {
    {"Arial.ttf", 10100, 10101},
    {"Sprites-Default.mat", 10754, 10753},
    {"Font.mat", 10104, 10101},
};

// The default spot-light cookie "Soft.psd", a Texture2D in the default-resources file.
inline constexpr int32_t kSoftSpotCookieLocalIdentifier = 10001;
inline constexpr int kTexture2DClassID = 28;

// The default-resources file in the data folder; the player maps the built-in resource path to it.
inline constexpr const char* kDefaultResourcesFileName = "varav default resources";

#ifndef VARAV_BUILTIN_SHADER_FOLDER
#error "the build names the folder of the built-in shader files"
#endif
inline constexpr const char* kBuiltinShaderFolder = VARAV_BUILTIN_SHADER_FOLDER;
