/*
 * Walks the shader language globals through their whole life: cleaned, initialised twice, used and
 * cleaned again. Between InitShaderLang and CleanupShaderLang there is one global property sheet
 * and a default texture environment for each dimension, which property lookups fall back on. The
 * state is shared by the process, so the case starts and ends with a clean-up.
 */
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/TexEnv.h"

#include <gtest/gtest.h>

// The cases and their helpers sit in a namespace of their own, so the names pulled in here
// reach no other file compiled in the same batch.
namespace shader_lang_globals_cases
{
using namespace ShaderLang;

namespace
{
TEST(ShaderLangGlobals, InitMakesTheGlobalsOnceAndCleanupReleasesThem)
{
    CleanupShaderLang();
    EXPECT_EQ(GlobalPropertySheet, nullptr);
    InitShaderLang();
    PropertySheet* first = GlobalPropertySheet;
    ASSERT_NE(first, nullptr);
    first->SetFloat(MakePropertyName("_KeptAcrossInit"), 1.0f);
    InitShaderLang();
    // The second call keeps the existing sheet, so pointers to it and values set on it stay valid.
    EXPECT_EQ(GlobalPropertySheet, first);
    EXPECT_EQ(GlobalMaximumShaderLOD, 2147483647);
    EXPECT_TRUE(GetParserStateStack().empty());

    for (int dimension = 0; dimension <= kTextureDimAny; ++dimension)
    {
        const TexEnv* env = GetDefaultTexEnv(dimension);
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(env->GetDeclaredDimension(), dimension);
        EXPECT_EQ(env->GetBoundDimension(), dimension);
        // A default environment has no texture: ID 0 and no default name, shown by -1.
        EXPECT_EQ(env->GetTextureID(), 0);
        EXPECT_EQ(env->GetDefaultTextureName(), -1);
        EXPECT_TRUE(env->IsMatrixIdentity());
    }
    EXPECT_EQ(GetDefaultTexEnv(6), nullptr);

    // An unset 2D property resolves to the default environment of dimension 2.
    PropertySheet* sheet = VARAV_NEW(PropertySheet, kMemShader)();
    // Starts outside the expected answers, so the check below fails if the lookup leaves it unset.
    int source = -1;
    const TexEnv* unset = sheet->GetTextureValue(MakePropertyName("_Unset2D"), kTextureDim2D, &source);
    EXPECT_EQ(unset, GetDefaultTexEnv(kTextureDim2D));
    EXPECT_EQ(unset->GetTextureID(), 0);
    EXPECT_EQ(source, kPropertySourceDefault);

    // Compute buffers for drawing: the sheet's, the global sheet's, none.
    sheet->SetComputeBuffer(MakePropertyName("_Own"), 5);
    // The lookup goes from the sheet to the global sheet and then gives up with 0. An invalid name
    // also yields 0, so the reported source is what tells it from a valid name that is not set.
    GlobalPropertySheet->SetComputeBuffer(MakePropertyName("_Shared"), 6);
    EXPECT_EQ(GetComputeBufferForDrawing(sheet, MakePropertyName("_Own"), &source), 5u);
    EXPECT_EQ(source, kPropertySourceSheet);
    EXPECT_EQ(GetComputeBufferForDrawing(sheet, MakePropertyName("_Shared"), &source), 6u);
    EXPECT_EQ(source, kPropertySourceGlobal);
    EXPECT_EQ(GetComputeBufferForDrawing(sheet, MakePropertyName("_None"), &source), 0u);
    EXPECT_EQ(source, kPropertySourceDefault);
    EXPECT_EQ(GetComputeBufferForDrawing(sheet, FastPropertyName(), &source), 0u);
    EXPECT_EQ(source, kPropertySourceNoName);
    sheet->Release();

    // Leaves a parsing name and a tag behind on purpose, to show that clean-up clears these as
    // well as the sheet and the environments.
    GetParsingShaderName() = "Some/Shader";
    ShaderTagIDFromName("CleanedTag");
    CleanupShaderLang();
    EXPECT_EQ(GlobalPropertySheet, nullptr);
    EXPECT_EQ(GetDefaultTexEnv(kTextureDim2D), nullptr);
    EXPECT_EQ(GetParsingShaderName(), "");
    EXPECT_STREQ(ShaderTagNameFromID(0), "<unknown tag>");
    // A second clean-up in a row has nothing left to release and must be harmless; initialising
    // afterwards has to work again.
    CleanupShaderLang();
    InitShaderLang();
    EXPECT_NE(GlobalPropertySheet, nullptr);
    CleanupShaderLang();
}
}
}
