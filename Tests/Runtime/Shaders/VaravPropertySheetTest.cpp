/*
 * Checks how VaravPropertySheet reads, writes and merges its maps of textures, floats and colours,
 * and how the colour space functions convert a component. The Append helpers build a byte stream
 * by hand, in the order textures, floats, colours, with an entry count before each map's entries;
 * ReadBytes and WriteBytes then run the sheet against it. The last test passes values between a
 * saved sheet and a runtime ShaderLang::PropertySheet in both directions.
 */
#include "Tests/Runtime/Mesh/TransferBytes.h"

#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/VaravPropertySheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{
void AppendInt(std::vector<uint8_t>& bytes, int32_t value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + 4);
}
void AppendFloat(std::vector<uint8_t>& bytes, float value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + 4);
}
// A name is its length, its characters and zero bytes up to a multiple of four: "_Twice" takes 4 +
// 6 + 2 = 12 bytes. The padding is reckoned from the start of the buffer, which works because the
// other helpers add four bytes at a time.
void AppendName(std::vector<uint8_t>& bytes, const std::string& name)
{
    AppendInt(bytes, int32_t(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

struct GammaCase
{
    float input;
    float toLinear;
    float toGamma;
};

TEST(ColorSpaceConversion, ComponentsFollowTheSrgbCurveAndItsExtensions)
{
    // Both expected values start from the same input; toGamma does not undo toLinear. Above 1 the
    // curve is a plain power, 2^2.4 = 5.27803 and 2^(1/2.4) = 1.33484. Below 0 the linear segment
    // goes on towards linear space, while the way back clamps to 0.
    const GammaCase cases[] = {
        {0.5f, 0.21404f, 0.73536f},
        {2.0f, 5.27803f, 1.33484f},
        {-0.1f, -0.1f / 12.92f, 0.0f},
        {0.0f, 0.0f, 0.0f},
        {0.04045f, 0.04045f / 12.92f, 0.2225f},
        {0.002f, 0.002f / 12.92f, 0.002f * 12.92f},
        {1.0f, 1.0f, 1.0f},
    };
    for (const GammaCase& c : cases)
    {
        EXPECT_NEAR(c.toLinear, GammaToLinearSpace(c.input), 1e-4f) << c.input;
        EXPECT_NEAR(c.toGamma, LinearToGammaSpace(c.input), 1e-3f) << c.input;
    }
    // The allowed error grows with values above 1, to 0.0008 at 4.
    for (float v : {0.01f, 0.2f, 0.5f, 0.9f, 1.0f, 1.5f, 4.0f})
        EXPECT_NEAR(v, LinearToGammaSpace(GammaToLinearSpace(v)), 2e-4f * std::fmax(1.0f, v)) << v;
}

class VaravPropertySheetTest : public ::testing::Test
{
protected:
    VaravPropertySheetTest() { InitShaderLang(); }
    ~VaravPropertySheetTest() override { CleanupShaderLang(); }
};

TEST_F(VaravPropertySheetTest, ReadingKeepsTheFirstOfTwoEntriesOfOneName)
{
    std::vector<uint8_t> bytes;
    // No textures, then two floats, and further down one colour.
    AppendInt(bytes, 0);
    AppendInt(bytes, 2);
    AppendName(bytes, "_Twice");
    AppendFloat(bytes, 1.0f);
    AppendName(bytes, "_Twice");
    AppendFloat(bytes, 2.0f);
    AppendInt(bytes, 1);
    AppendName(bytes, "_Tint");
    for (float f : {0.1f, 0.2f, 0.3f, 0.4f})
        AppendFloat(bytes, f);
    VaravPropertySheet sheet;
    sheet.m_Floats[MakePropertyName("_Stale")] = 9.0f;
    ReadBytes(sheet, bytes);
    ASSERT_EQ(1u, sheet.m_Floats.size()) << "reading clears the maps first";
    EXPECT_EQ(1.0f, sheet.m_Floats.at(MakePropertyName("_Twice")));
    EXPECT_EQ(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), sheet.m_Colors.at(MakePropertyName("_Tint")));
}

TEST_F(VaravPropertySheetTest, EntriesAreStoredInTheOrderTheirNamesWereInterned)
{
    // b is interned before a, and the floats are then inserted the other way round, so the
    // expected bytes show that the sheet goes by interning order. Swapping these two lines would
    // reverse it.
    const FastPropertyName b = MakePropertyName("_OrderInternedFirstB");
    const FastPropertyName a = MakePropertyName("_OrderInternedSecondA");
    VaravPropertySheet sheet;
    sheet.m_Floats[a] = 1.0f;
    sheet.m_Floats[b] = 2.0f;
    VaravTexEnv env;
    env.m_Scale = Vector2f(2, 3);
    env.m_Offset = Vector2f(0.5f, 0.25f);
    sheet.m_TexEnvs[a] = env;

    std::vector<uint8_t> expected;
    AppendInt(expected, 1);
    AppendName(expected, "_OrderInternedSecondA");
    // A texture entry has two ints between its name and its scale; they are zero for this env,
    // which sets nothing but scale and offset.
    AppendInt(expected, 0);
    AppendInt(expected, 0);
    for (float f : {2.0f, 3.0f, 0.5f, 0.25f})
        AppendFloat(expected, f);
    AppendInt(expected, 2);
    AppendName(expected, "_OrderInternedFirstB");
    AppendFloat(expected, 2.0f);
    AppendName(expected, "_OrderInternedSecondA");
    AppendFloat(expected, 1.0f);
    AppendInt(expected, 0);
    EXPECT_EQ(expected, WriteBytes(sheet));

    VaravPropertySheet read;
    ReadBytes(read, expected);
    EXPECT_EQ(2.0f, read.m_TexEnvs.at(a).m_Scale.x);
    EXPECT_EQ(0.25f, read.m_TexEnvs.at(a).m_Offset.y);
}

TEST_F(VaravPropertySheetTest, TypeTreeNamesTheMapsAndTheirPairs)
{
    TypeTree root;
    TypeTreeTransfer layout(0, root, nullptr, 0);
    VaravPropertySheet sheet;
    layout.Transfer(sheet, "m_SavedProperties");
    EXPECT_EQ("VaravPropertySheet", root.m_Type);
    // The loop below indexes three children, so a wrong count has to stop the test here.
    ASSERT_EQ(3u, root.m_Children.size());
    const char* const names[] = {"m_TexEnvs", "m_Floats", "m_Colors"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(names[i], root.m_Children[i]->m_Name);
        EXPECT_EQ("map", root.m_Children[i]->m_Type);
    }
}

TEST_F(VaravPropertySheetTest, ShaderDefaultsFillTheGapsAndSavedValuesOverrideOnlyDeclaredProperties)
{
    ShaderLang::PropertySheet defaults;
    const FastPropertyName tex = MakePropertyName("_GapTex");
    const FastPropertyName tint = MakePropertyName("_GapTint");
    const FastPropertyName level = MakePropertyName("_GapLevel");
    defaults.AddTexEnv(tex, 2, "white", "", 0);
    defaults.AddColorProperty(tint);
    defaults.SetVector(tint, Vector4f(1, 1, 1, 1));
    defaults.SetFloat(level, 0.5f);

    VaravPropertySheet saved;
    saved.m_Floats[level] = 0.75f;
    const FastPropertyName undeclared = MakePropertyName("_GapUndeclared");
    saved.m_Floats[undeclared] = 3.0f;
    // Missing entries are taken from the shader's defaults and true means something was added,
    // which is why the repeated call further down returns false.
    EXPECT_TRUE(saved.AddNewShaderProperties(defaults));
    EXPECT_EQ(0.75f, saved.m_Floats.at(level)) << "an existing entry stays";
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), saved.m_Colors.at(tint));
    EXPECT_EQ(1u, saved.m_Colors.size()) << "the texture's companion vectors are not colours";
    ASSERT_EQ(1u, saved.m_TexEnvs.count(tex));
    EXPECT_EQ(1.0f, saved.m_TexEnvs.at(tex).m_Scale.y);
    EXPECT_EQ(0.0f, saved.m_TexEnvs.at(tex).m_Offset.x);
    EXPECT_FALSE(saved.AddNewShaderProperties(defaults)) << "nothing left to add";

    saved.m_TexEnvs[tex].m_Scale = Vector2f(4, 5);
    ShaderLang::PropertySheet runtime(defaults);
    // runtime starts as a copy of the defaults, so it holds just the declared properties. Saved
    // values replace theirs, 0.5 becoming 0.75, and the undeclared one is left out instead of
    // being added.
    saved.AssignDefinedPropertiesTo(runtime);
    EXPECT_EQ(0.75f, runtime.GetFloats().at(level));
    EXPECT_EQ(0u, runtime.GetFloats().count(undeclared));
    EXPECT_EQ(4.0f, runtime.FindTexEnv(tex)->GetScaleX());

    VaravPropertySheet other;
    other.m_Floats[level] = 0.1f;
    other.m_Floats[MakePropertyName("_GapOther")] = 0.2f;
    // No declaration is asked for here: a property missing from saved is copied over, 0.2, while
    // the existing 0.75 is kept over the other sheet's 0.1.
    saved.AddMissingFrom(other);
    EXPECT_EQ(0.75f, saved.m_Floats.at(level));
    EXPECT_EQ(0.2f, saved.m_Floats.at(MakePropertyName("_GapOther")));
}
}
