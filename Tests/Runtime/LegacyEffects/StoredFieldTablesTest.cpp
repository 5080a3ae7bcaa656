// The stored-field tables of the drawn classes, each held to its class from both sides: the values
// the class itself takes (its enums' ends, its clamps' ends as a float holds them, its defaults)
// read unchanged with no fault, and each damaged value is put back to the class's own default with
// its words. The tables of base classes reach the derived ones (a texture's filter mode on a 2D
// texture).
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/LegacyEffects/Flare.h"
#include "Runtime/LegacyEffects/GUIText.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Runtime/Core/Transfer/StoredFieldCases.h"
#include "Tests/Runtime/LegacyEffects/LegacyEffectsTestScope.h"

namespace
{
using stored_field_cases::Case;
using stored_field_cases::ReadCase;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

class StoredFieldTables : public testing::Test
{
protected:
    StoredFieldTables() : m_Scope(0) {}
    LegacyEffectsTestScope m_Scope;
};

TEST_F(StoredFieldTables, TheClassesOwnValuesPassAndDamagedOnesTakeTheDefault)
{
    const int gui = GUIText::kClassID, mesh = TextMesh::kClassID;
    const Case cases[] = {
        // Text: font sizes up to the largest the markup takes; 0 is the font's own size.
        {gui, {"m_FontSize"}, true, 0, 0, ""},
        {gui, {"m_FontSize"}, true, 512, 512, ""},
        {gui, {"m_FontSize"}, true, 513, 0, "its font size 513, not from 0 to 512, becomes 0"},
        {gui, {"m_FontSize"}, true, 45000, 0, "its font size 45000"},
        {gui, {"m_FontSize"}, true, -1, 0, "its font size -1"},
        {gui, {"m_FontStyle"}, true, 3, 3, ""},
        {gui, {"m_FontStyle"}, true, 4, 0, "its font style 4, not from 0 to 3, becomes 0"},
        {gui, {"m_Anchor"}, true, 8, 8, ""},
        {gui, {"m_Anchor"}, true, 9, 0, "its anchor 9, not from 0 to 8, becomes 0"},
        {gui, {"m_Alignment"}, true, 3, 3, ""},
        {gui, {"m_Alignment"}, true, -1, 0, "its alignment -1"},
        {mesh, {"m_FontSize"}, true, 512, 512, ""},
        {mesh, {"m_FontSize"}, true, 45000, 0, "its font size 45000, not from 0 to 512, becomes 0"},
        {mesh, {"m_Anchor"}, true, 0, 0, ""},
        {mesh, {"m_Anchor"}, true, 100, 0, "its anchor 100"},
        {Font::kClassID, {"m_FontSize"}, false, 512, 512, ""},
        {Font::kClassID, {"m_FontSize"}, false, 1e9, 0, "its font size 1e+09, not from 0 to 512, becomes 0"},
        {Font::kClassID, {"m_ConvertCase"}, true, Font::kDynamicFont, Font::kDynamicFont, ""},
        {Font::kClassID, {"m_ConvertCase"}, true, 2, 2, ""},
        {Font::kClassID, {"m_ConvertCase"}, true, 3, 0, "its convert case 3"},
        {Font::kClassID, {"m_CharacterPadding"}, true, 4097, 0, "its character padding 4097"},
        {Font::kClassID, {"m_LineSpacing"}, false, kNaN, 0.1f, "its line spacing nan, not finite, becomes 0.1"},
        // A material's texture scales and offsets take any finite value; its colours and floats are
        // checked against the shader's defaults as they are read.
        {Varav::Material::kClassID, {"m_SavedProperties", "m_TexEnvs", "Array", "data", "second", "m_Scale", "x"}, false, -3, -3, ""},
        {Varav::Material::kClassID, {"m_SavedProperties", "m_TexEnvs", "Array", "data", "second", "m_Scale", "y"}, false, kNaN, 1,
         "its texture scale y nan, not finite, becomes 1"},
        {Varav::Material::kClassID, {"m_CustomRenderQueue"}, true, -1, -1, ""},
        {Varav::Material::kClassID, {"m_CustomRenderQueue"}, true, 90000, 90000, ""},
        // Render settings: the consistency step's clamps are the ends.
        {RenderSettings::kClassID, {"m_FogDensity"}, false, 1, 1, ""},
        {RenderSettings::kClassID, {"m_FogDensity"}, false, kNaN, 0.01f, "its fog density nan, not from 0 to 1, becomes 0.01"},
        {RenderSettings::kClassID, {"m_FogMode"}, true, 1, 1, ""},
        {RenderSettings::kClassID, {"m_FogMode"}, true, 4, 3, "its fog mode 4, not from 0 to 3, becomes 3"},
        {RenderSettings::kClassID, {"m_AmbientLight", "r"}, false, 4, 4, ""},
        {RenderSettings::kClassID, {"m_AmbientLight", "b"}, false, kNaN, 0.2f, "its ambient light b nan"},
        // Lights: the type's four kinds, a spot angle strictly between 0 and 180, the shadow map's
        // resolution from the quality level's (-1) to very high.
        {Light::kClassID, {"m_Type"}, true, kLightArea, kLightArea, ""},
        {Light::kClassID, {"m_Type"}, true, 99, kLightPoint, "its type 99, not from 0 to 3, becomes 2"},
        {Light::kClassID, {"m_SpotAngle"}, false, 179.5, 179.5, ""},
        {Light::kClassID, {"m_SpotAngle"}, false, 180, 30, "its spot angle 180, not above 0 and below 180, becomes 30"},
        {Light::kClassID, {"m_Range"}, false, 0, 0, ""},
        {Light::kClassID, {"m_Range"}, false, -1, 10, "its range -1, not finite and at least 0, becomes 10"},
        {Light::kClassID, {"m_Color", "g"}, false, 3, 3, ""},
        {Light::kClassID, {"m_Color", "g"}, false, kNaN, 1, "its colour g nan, not finite, becomes 1"},
        {Light::kClassID, {"m_Shadows", "m_Resolution"}, true, -1, -1, ""},
        {Light::kClassID, {"m_Shadows", "m_Resolution"}, true, 4, -1, "its shadow resolution 4, not from -1 to 3, becomes -1"},
        {Light::kClassID, {"m_Shadows", "m_Strength"}, false, 1, 1, ""},
        {Light::kClassID, {"m_Shadows", "m_Strength"}, false, 1.5, 1, "its shadow strength 1.5"},
        {LightmapSettings::kClassID, {"m_LightmapsMode"}, true, 2, 2, ""},
        {LightmapSettings::kClassID, {"m_LightmapsMode"}, true, 3, 1, "its lightmaps mode 3, not from 0 to 2, becomes 1"},
        {LightProbes::kClassID, {"bakedCoefficients", "Array", "data", "sh[26]"}, false, kNaN, 0, "its baked coefficients sh[26] nan"},
        {Flare::kClassID, {"m_TextureLayout"}, true, 5, 5, ""},
        {Flare::kClassID, {"m_TextureLayout"}, true, 6, 0, "its texture layout 6, not from 0 to 5, becomes 0"},
        // Textures: the base's sampling settings reach every kind; wrap modes default by kind.
        {Texture2D::kClassID, {"m_TextureSettings", "m_FilterMode"}, true, 2, 2, ""},
        {Texture2D::kClassID, {"m_TextureSettings", "m_FilterMode"}, true, 3, 1, "its texture settings filter mode 3"},
        {Texture2D::kClassID, {"m_TextureSettings", "m_Aniso"}, true, -1, -1, ""},
        {Texture2D::kClassID, {"m_TextureSettings", "m_WrapMode"}, true, 2, 0, "its texture settings wrap mode 2, not from 0 to 1, becomes 0"},
        {Cubemap::kClassID, {"m_TextureSettings", "m_FilterMode"}, true, -1, 1, "filter mode -1"},
        {RenderTexture::kClassID, {"m_TextureSettings", "m_WrapMode"}, true, 2, 1, "wrap mode 2, not from 0 to 1, becomes 1"},
        {RenderTexture::kClassID, {"m_Width"}, true, 1 << 15, 1 << 15, ""},
        {RenderTexture::kClassID, {"m_Width"}, true, (1 << 15) + 1, 256, "its width 32769"},
        {RenderTexture::kClassID, {"m_Height"}, true, 0, 256, "its height 0"},
        {RenderTexture::kClassID, {"m_AntiAliasing"}, true, 8, 8, ""},
        {RenderTexture::kClassID, {"m_AntiAliasing"}, true, 0, 1, "its anti aliasing 0"},
        {RenderTexture::kClassID, {"m_ColorFormat"}, true, kRenderTextureFormatCount - 1, kRenderTextureFormatCount - 1, ""},
        {RenderTexture::kClassID, {"m_ColorFormat"}, true, kRenderTextureFormatCount, 0, "its color format 21"},
        {Texture3D::kClassID, {"m_Depth"}, true, 1024, 1024, ""},
        {Texture3D::kClassID, {"m_Depth"}, true, 1025, 0, "its depth 1025"},
        // A sprite's pixels to units divides every corner: 0 is no scale.
        {Sprite::kClassID, {"m_PixelsToUnits"}, false, 1e-3f, 1e-3f, ""},
        {Sprite::kClassID, {"m_PixelsToUnits"}, false, 0, 100, "its pixels to units 0, not finite and above 0, becomes 100"},
        {Sprite::kClassID, {"m_Rect", "width"}, false, kNaN, 0, "its rect width nan"},
    };
    stored_field_cases::ExpectCases(cases);
}

// What a table puts back is what a new object of the class holds.
TEST_F(StoredFieldTables, WhatIsPutBackIsTheClassesOwnDefault)
{
    GUIText& text = MakeComponentObject<GUIText>("label", Vector3f(0, 0, 0), 0, false);
    TextMesh& mesh = MakeComponentObject<TextMesh>("sign", Vector3f(0, 0, 0), 0, false);
    // The scope's teardown destroys every object with an instance ID.
    RenderSettings* settings = ProduceObject<RenderSettings>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(settings);
    settings->ResetToDefaults();
    Sprite* sprite = ProduceObject<Sprite>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(sprite);
    Flare* flare = ProduceObject<Flare>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(flare);
    flare->ResetToDefaults();
    const struct
    {
        Case c;
        double fresh;
    } cases[] = {
        {{GUIText::kClassID, {"m_FontSize"}, true, 45000, 0, ""}, double(text.GetFontSize())},
        {{GUIText::kClassID, {"m_FontStyle"}, true, 9, 0, ""}, double(text.GetFontStyle())},
        {{GUIText::kClassID, {"m_Anchor"}, true, 9, 0, ""}, double(text.GetAnchor())},
        {{TextMesh::kClassID, {"m_FontSize"}, true, 45000, 0, ""}, double(mesh.GetFontSize())},
        {{TextMesh::kClassID, {"m_Anchor"}, true, 9, 0, ""}, double(mesh.GetAnchor())},
        {{RenderSettings::kClassID, {"m_FogDensity"}, false, kNaN, 0, ""}, double(settings->GetFogDensity())},
        {{RenderSettings::kClassID, {"m_FogMode"}, true, 9, 0, ""}, double(settings->GetFogMode())},
        {{Sprite::kClassID, {"m_PixelsToUnits"}, false, kNaN, 0, ""}, double(sprite->GetPixelsToUnits())},
        {{Flare::kClassID, {"m_TextureLayout"}, true, 9, 0, ""}, double(flare->GetTextureLayout())},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(Object::ClassIDToName(entry.c.classID) + " " + entry.c.path.back());
        double left = 0;
        EXPECT_NE(ReadCase(entry.c, left), "");
        EXPECT_EQ(left, entry.fresh);
    }
}
} // namespace
