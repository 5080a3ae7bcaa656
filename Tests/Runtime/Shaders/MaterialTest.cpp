/*
 * Exercises materials from creation to storage against a small shader made afresh for each test. A
 * material holds its values twice: the saved properties are what is stored and copied, and the
 * property sheet, rebuilt from them and from the shader, is what drawing reads. Many tests change
 * one side and check how the other follows, above all for linear colours and undeclared names.
 * Keywords, colour space and default materials lean on process-wide state, so some tests reset it
 * or depend on the order of their calls.
 */
#include "Tests/Runtime/Shaders/ShaderAssetFixture.h"

#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"

#include <cstring>

namespace
{
using namespace ShaderAssetTest;
using Varav::Material;

// Gives each test the shader and the names of three properties it declares. The destructor clears
// the player settings and the rendering query, which are global, whether or not the test has set
// them.
class MaterialTest : public ShaderAssetFixture
{
protected:
    MaterialTest()
    {
        shader = NewShader(ShaderText("Test/Material"));
        colorName = MakePropertyName("_Color");
        mainTex = MakePropertyName("_MainTex");
        shininess = MakePropertyName("_Shininess");
    }
    ~MaterialTest() override
    {
        PlayerSettings::SetLinearRenderingQuery(nullptr);
        SetManagerAtIndex(kPlayerSettings, nullptr);
    }

    // Linear player settings on a device that renders linearly.
    void UseLinearPlayerSettings()
    {
        // Both parts are set: the settings object asks for linear space, and the query answers
        // that the device can render it.
        PlayerSettings* settings =
            static_cast<PlayerSettings*>(Object::CreateByClassID(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->m_ActiveColorSpace = kLinearColorSpace;
        SetManagerAtIndex(kPlayerSettings, settings);
        PlayerSettings::SetLinearRenderingQuery([] { return true; });
    }

    Shader* shader;
    FastPropertyName colorName, mainTex, shininess;
};

TEST_F(MaterialTest, CreationFillsTheSheetAndTheSavedPropertiesFromTheShader)
{
    Material* material = Material::CreateWithShader(shader, 0);
    EXPECT_STREQ("Test/Material", material->GetName());
    EXPECT_EQ(shader, material->GetShader());
    ASSERT_NE(nullptr, material->GetPropertySheet());
    const VaravPropertySheet& saved = material->GetSavedProperties();
    EXPECT_EQ(1u, saved.m_Floats.count(shininess));
    EXPECT_EQ(1u, saved.m_Colors.count(colorName));
    EXPECT_EQ(0u, saved.m_Colors.count(MakePropertyName("_MainTex_ST"))) << "a texture's companions are not colours";
    ASSERT_EQ(1u, saved.m_TexEnvs.count(mainTex));
    // With nothing set, a texture's scale is 1 and its offset 0, so its coordinates pass through
    // unchanged.
    EXPECT_EQ(1.0f, saved.m_TexEnvs.at(mainTex).m_Scale.x);
    EXPECT_EQ(0.0f, saved.m_TexEnvs.at(mainTex).m_Offset.y);
    EXPECT_FLOAT_EQ(0.7f, material->GetFloat(shininess));
    EXPECT_EQ(ColorRGBAf(1, 0.5f, 0.25f, 1), material->GetColor(colorName));
    // Without a custom queue the shader's own queue is reported.
    EXPECT_EQ(shader->GetShaderLabShader()->queue, material->GetRenderQueue());
    EXPECT_EQ(1, material->GetPassCount());
}

TEST_F(MaterialTest, AbsentPropertiesReadAsTheirDefaults)
{
    Material* material = Material::CreateWithShader(shader, 0);
    const FastPropertyName absent = MakePropertyName("_NeverDeclared");
    EXPECT_EQ(0.0f, material->GetFloat(absent));
    EXPECT_EQ(ColorRGBAf(0, 0, 0, 0), material->GetColor(absent));
    EXPECT_TRUE(material->GetMatrix(shininess).IsIdentity()) << "a float is no matrix";
    EXPECT_EQ(1.0f, material->GetTextureScale(absent).x);
    EXPECT_EQ(1.0f, material->GetTextureScale(absent).y);
    // Declared but with no texture assigned: the read gives null although HasProperty is true, so
    // a null here doesn't mean the property is missing.
    EXPECT_EQ(nullptr, material->GetTexture(mainTex));
    EXPECT_FALSE(material->HasProperty(absent));
    EXPECT_TRUE(material->HasProperty(mainTex));
}

TEST_F(MaterialTest, LinearColoursAreSavedAsSetAndConvertedInTheSheet)
{
    // Has to be checked before the settings are installed on the next line.
    EXPECT_EQ(-1, GetActiveColorSpace()) << "no player settings";
    UseLinearPlayerSettings();
    ASSERT_EQ(1, GetActiveColorSpace());
    Material* material = Material::CreateWithShader(shader, 0);
    const ColorRGBAf set(0.5f, 0.25f, 1.0f, 0.5f);
    material->SetColor(colorName, set);
    // The saved side keeps the colour exactly as given, while the sheet holds red as
    // GammaToLinearSpace(0.5).
    EXPECT_EQ(set, material->GetSavedProperties().m_Colors.at(colorName));
    const Vector4f& inSheet = material->GetPropertySheet()->GetVectors().at(colorName);
    EXPECT_NEAR(GammaToLinearSpace(0.5f), inSheet.x, 1e-6f);
    EXPECT_NEAR(GammaToLinearSpace(0.25f), inSheet.y, 1e-6f);
    EXPECT_EQ(0.5f, inSheet.w) << "alpha is never converted";
    // GetColor undoes the sheet's conversion, so the colour channels come back within rounding and
    // alpha comes back exact.
    const ColorRGBAf back = material->GetColor(colorName);
    EXPECT_NEAR(set.r, back.r, 1e-4f);
    EXPECT_NEAR(set.g, back.g, 1e-4f);
    EXPECT_NEAR(set.b, back.b, 1e-4f);
    EXPECT_EQ(set.a, back.a);

    // A rebuild converts the saved colour again on its way into the sheet.
    material->RebuildPropertySheet();
    // The rebuild starts from the saved gamma value. Starting from the sheet's linear value would
    // convert twice and darken the colour with each rebuild.
    EXPECT_NEAR(GammaToLinearSpace(0.5f), material->GetPropertySheet()->GetVectors().at(colorName).x, 1e-6f);
}

TEST_F(MaterialTest, AnUndeclaredColourLivesInTheSheetUntilTheNextRebuild)
{
    Material* material = Material::CreateWithShader(shader, 0);
    const FastPropertyName extra = MakePropertyName("_ExtraTint");
    material->SetColor(extra, ColorRGBAf(1, 0, 0, 1));
    EXPECT_EQ(ColorRGBAf(1, 0, 0, 1), material->GetColor(extra));
    EXPECT_EQ(0u, material->GetSavedProperties().m_Colors.count(extra));
    // Setting the same shader again still rebuilds the sheet. The extra colour was never in the
    // saved properties, so it is lost and reads as zeros.
    material->SetShader(shader);
    EXPECT_EQ(ColorRGBAf(0, 0, 0, 0), material->GetColor(extra));
}

TEST_F(MaterialTest, InstantiatedCopyIsMadeOncePerOwnerAndCopiesKeywordsAndQueue)
{
    Material* source = Material::CreateWithShader(shader, 0);
    source->SetName("Shared");
    source->EnableKeyword("MY_KEYWORD");
    source->SetCustomRenderQueue(2500);
    source->SetFloat(shininess, 0.25f);
    // The owner can be an object of another class; what the copy remembers is its instance ID.
    Object* owner = Object::CreateByClassID(TextAsset::kClassID, 0, kMemTextAsset, kCreateObjectDefault);

    Material* copy = Material::GetInstantiated(source, owner, true);
    ASSERT_NE(source, copy);
    EXPECT_STREQ("Shared (Instance)", copy->GetName());
    EXPECT_EQ(owner->GetInstanceID(), copy->GetOwnerID());
    // Without this check, repeated calls would pile up copies and "(Instance)" suffixes.
    EXPECT_EQ(copy, Material::GetInstantiated(copy, owner, true)) << "the copy already is the owner's";
    EXPECT_EQ(std::vector<std::string>{"MY_KEYWORD"}, copy->GetShaderKeywords());
    EXPECT_EQ(source->GetKeywordMask(), copy->GetKeywordMask());
    EXPECT_EQ(2500, copy->GetRenderQueue());
    EXPECT_FLOAT_EQ(0.25f, copy->GetFloat(shininess));
    EXPECT_NE(source->GetPropertySheet(), copy->GetPropertySheet()) << "the copy owns a sheet of its own";

    // The other way to copy takes over less: the name has no suffix, the keywords are empty and
    // the custom queue is back at -1. Only the values set on the source carry over.
    Material* created = Material::CreateWithMaterial(source, 0);
    EXPECT_STREQ("Shared", created->GetName());
    EXPECT_TRUE(created->GetShaderKeywords().empty());
    EXPECT_EQ(-1, created->GetCustomRenderQueue());
    EXPECT_FLOAT_EQ(0.25f, created->GetFloat(shininess)) << "the saved properties are copied";
}

TEST_F(MaterialTest, RenderQueueZeroIsACustomQueue)
{
    Material* material = Material::CreateWithShader(shader, 0);
    // Zero counts as set, so a test for "not zero" would be wrong; a negative value such as -7
    // means none and gives the shader's queue, 2000.
    material->SetCustomRenderQueue(0);
    EXPECT_EQ(0, material->GetRenderQueue());
    material->SetCustomRenderQueue(-7);
    EXPECT_EQ(2000, material->GetRenderQueue());
}

TEST_F(MaterialTest, KeywordsKeepTheirListAndTheMaskFollowsIt)
{
    Material* material = Material::CreateWithShader(shader, 0);
    material->EnableKeyword("KW_A");
    // Enabling skips a keyword that is already listed, whereas SetShaderKeywords below keeps its
    // list as given, duplicates included.
    material->EnableKeyword("KW_A");
    EXPECT_EQ(1u, material->GetShaderKeywords().size());
    material->SetShaderKeywords({"KW_B", "KW_B", "KW_A"});
    EXPECT_EQ(3u, material->GetShaderKeywords().size());
    ShaderKeywordSet expected;
    expected.Enable(GetShaderKeywordIndex("KW_A"));
    expected.Enable(GetShaderKeywordIndex("KW_B"));
    EXPECT_EQ(expected, material->GetKeywordMask());
    // One KW_B is left in the list, so its bit has to stay. Clearing the bit along with the
    // removed entry would leave mask and list in disagreement.
    material->DisableKeyword("KW_B");
    EXPECT_EQ((std::vector<std::string>{"KW_B", "KW_A"}), material->GetShaderKeywords()) << "only the first occurrence goes";
    EXPECT_EQ(expected, material->GetKeywordMask());
}

TEST_F(MaterialTest, WithTheKeywordTableFullANewKeywordIsListedButSetsNoBit)
{
    // The work is in the condition: looking up an unknown keyword registers it, and the loop ends
    // once the last index has been handed out.
    for (int i = 0; GetShaderKeywordIndex("FILL_" + std::to_string(i)) < kMaxShaderKeywords - 1; ++i)
    {
    }
    Material* material = Material::CreateWithShader(shader, 0);
    material->EnableKeyword("ONE_TOO_MANY");
    EXPECT_EQ(std::vector<std::string>{"ONE_TOO_MANY"}, material->GetShaderKeywords());
    // The keyword stays in the list, so it is not lost from the material, but no other keyword's
    // bit is set in its place.
    EXPECT_EQ(0u, material->GetKeywordMask().GetMask());
}

TEST_F(MaterialTest, SetPassAddsTheMaterialKeywordsOnlyForThePass)
{
    Material* material = Material::CreateWithShader(shader, 0);
    material->EnableKeyword("PASS_ONLY");
    // Starts from a known global set, so the comparison after the pass shows that the material's
    // keyword was removed again.
    GlobalShaderKeywords.Reset();
    const ShaderKeywordSet before = GlobalShaderKeywords;
    EXPECT_NE(nullptr, material->SetPass(0));
    EXPECT_EQ(before, GlobalShaderKeywords);
    // Pass and subshader indices count from zero, and one out of range gives null.
    EXPECT_EQ(nullptr, material->SetPass(1)) << "no second pass";
    EXPECT_EQ(nullptr, material->SetPass(0, 3)) << "no fourth subshader";
    EXPECT_NE(nullptr, material->SetPassWithShader(0, errorShader)) << "another shader's pass with this sheet";
}

TEST_F(MaterialTest, AMaterialWithoutShaderDrawsWithTheErrorShader)
{
    Material* material = Material::Allocate(4, kMemBaseObject);
    // No shader was assigned, yet GetShader hands out the error shader, so callers get something
    // to draw with.
    EXPECT_EQ(errorShader, material->GetShader());
    EXPECT_NE(nullptr, material->GetPropertySheet());
    EXPECT_NE(nullptr, material->SetPass(0));
    EXPECT_EQ("fallback", material->GetTag("RenderType", false, "fallback")) << "tags come only from the own shader";
}

TEST_F(MaterialTest, StoredFormReadsBackShaderKeywordsQueueAndProperties)
{
    Material* material = Material::CreateWithShader(shader, 0);
    material->SetName("Stored");
    material->SetShaderKeywords({"K1", "K2"});
    material->SetCustomRenderQueue(3001);
    material->SetFloat(shininess, 0.5f);
    material->SetTextureScale(mainTex, Vector2f(2, 3));
    const std::vector<uint8_t> bytes = WriteBytes(*material);

    Material* read = static_cast<Material*>(Object::CreateByClassID(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadBytes(*read, bytes);
    // The wake follows the read, and the checks on shader, keyword mask and values are made only
    // after both.
    read->AwakeAfterLoad(0);
    EXPECT_STREQ("Stored", read->GetName());
    EXPECT_EQ(shader, read->GetShader());
    EXPECT_EQ((std::vector<std::string>{"K1", "K2"}), read->GetShaderKeywords());
    EXPECT_EQ(material->GetKeywordMask(), read->GetKeywordMask());
    EXPECT_EQ(3001, read->GetRenderQueue());
    EXPECT_FLOAT_EQ(0.5f, read->GetFloat(shininess));
    EXPECT_EQ(2.0f, read->GetTextureScale(mainTex).x);
    EXPECT_EQ(3.0f, read->GetTextureScale(mainTex).y);
    // Writing the loaded material again gives identical bytes, which also covers stored fields
    // that have no check of their own above.
    EXPECT_EQ(bytes, WriteBytes(*read));
}

TEST_F(MaterialTest, EqualRenderStateValuesGiveEqualStateHashes)
{
    // The blend factors are taken from the two float properties, so changing a property changes
    // the render state.
    Shader* blended = NewShader("Shader \"Test/Blended\" { Properties { _Src (\"S\", Float) = 5 _Dst (\"D\", Float) = 10 } "
                                "SubShader { Pass { Blend [_Src] [_Dst] Color (1,1,1,1) } } }");
    Material* a = Material::CreateWithShader(blended, 0);
    Material* b = Material::CreateWithShader(blended, 0);
    EXPECT_NE(0u, a->GetStateHash());
    EXPECT_EQ(a->GetStateHash(), b->GetStateHash());
    const FastPropertyName src = MakePropertyName("_Src");
    b->SetFloat(src, 1);
    EXPECT_NE(a->GetStateHash(), b->GetStateHash());
    // Going back to 5 restores the old hash: it depends on the current values, not on how often
    // they were set.
    b->SetFloat(src, 5);
    EXPECT_EQ(a->GetStateHash(), b->GetStateHash());
    const uint32_t before = b->GetStateHash();
    // No render state refers to this name, so setting it must leave the hash alone.
    b->SetFloat(MakePropertyName("_Unrelated"), 3);
    EXPECT_EQ(before, b->GetStateHash());
}

TEST_F(MaterialTest, DefaultDiffuseAndHiddenMaterialsAreMadeOnce)
{
    // The shader has to exist before the first request, which is expected to return a material
    // using it.
    Shader* diffuse = NewShader(ShaderText("Diffuse"));
    Material* material = GetDefaultDiffuseMaterial();
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(diffuse, material->GetShader());
    EXPECT_EQ(13, material->GetHideFlags());
    EXPECT_EQ(material, GetDefaultDiffuseMaterial());
    EXPECT_EQ(material, Material::GetInstantiated(nullptr, nullptr, true)) << "a null material stands for the default one";

    Material* hidden = GetHiddenInternalMaterial();
    EXPECT_EQ(13, hidden->GetHideFlags());
    EXPECT_EQ(hidden, GetHiddenInternalMaterial());
    // The ID is taken before the deletion, after which the pointer must not be read. IDs are
    // compared rather than addresses, because a new object may be given the same memory.
    const int32_t id = material->GetInstanceID();
    DeleteObject(material);
    Material* again = GetDefaultDiffuseMaterial();
    EXPECT_NE(nullptr, again);
    EXPECT_NE(id, again->GetInstanceID());
}

TEST_F(MaterialTest, CreateWithStringMakesAShaderFromTheText)
{
    Material* material = Material::CreateWithString(ShaderText("From/Text"), 0);
    ASSERT_NE(nullptr, material);
    // The material takes its name from the shader's name in the text, as it does when created from
    // an existing shader.
    EXPECT_STREQ("From/Text", material->GetName());
    EXPECT_TRUE(material->GetShader()->IsSupported());
    EXPECT_FLOAT_EQ(0.7f, material->GetFloat(shininess));
}
}
