/*
 * Drives TexEnv with a FakeTexture and checks its scale and offset matrix, the texture ID to bind,
 * the record filled for the device and the link by which a bound texture tells its environments of
 * changes. Each test runs between InitShaderLang and CleanupShaderLang. Built-in parameters,
 * default texture IDs and GlobalPropertySheet are shared state outside the TexEnv under test, so a
 * test sets them before the call that reads them.
 */
#include "FakeTexture.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangDeviceServices.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/TexEnv.h"

#include <gtest/gtest.h>

// The cases and their helpers sit in a namespace of their own, so the names pulled in here
// reach no other file compiled in the same batch.
namespace tex_env_cases
{
using namespace ShaderLang;

namespace
{
class TexEnvTest : public ::testing::Test
{
protected:
    void SetUp() override { InitShaderLang(); }
    void TearDown() override { CleanupShaderLang(); }
};

TEST_F(TexEnvTest, ScaleAndOffsetKeepTheIdentityWithinTolerance)
{
    TexEnv env;
    // This value is a distinct float from 1, so the exact comparison below shows that SetScale
    // snaps near-identity values to 1 rather than just tolerating them.
    env.SetScale(1.0000005f, 1.0f);
    EXPECT_EQ(env.GetScaleX(), 1.0f);
    EXPECT_TRUE(env.IsMatrixIdentity());
    env.SetOffset(0.0000005f, 0.0f);
    EXPECT_EQ(env.GetOffsetX(), 0.0f);
    EXPECT_TRUE(env.IsMatrixIdentity());

    env.SetScale(2.0f, 2.0f);
    EXPECT_EQ(env.GetMatrix()[0], 2.0f);
    EXPECT_EQ(env.GetMatrix()[5], 2.0f);
    EXPECT_FALSE(env.IsMatrixIdentity());
    // The identity flag does not come back: with the scale at 1 again the matrix holds identity
    // values, yet IsMatrixIdentity stays false. Offsets behave the same way below.
    env.SetScale(1.0f, 1.0f);
    EXPECT_EQ(env.GetMatrix()[0], 1.0f);
    EXPECT_FALSE(env.IsMatrixIdentity());

    TexEnv moved;
    moved.SetOffset(0.5f, 0.0f);
    EXPECT_EQ(moved.GetMatrix()[12], 0.5f);
    moved.SetOffset(0.0f, 0.0f);
    EXPECT_EQ(moved.GetMatrix()[12], 0.0f);
    EXPECT_EQ(moved.GetMatrix()[13], 0.0f);
    EXPECT_FALSE(moved.IsMatrixIdentity());

    TexEnv component;
    component.SetScaleOffsetComponent(3, 0.25f);
    EXPECT_EQ(component.GetOffsetY(), 0.25f);
    EXPECT_EQ(component.GetMatrix()[13], 0.25f);
    EXPECT_EQ(component.GetMatrix()[0], 1.0f);
    EXPECT_FALSE(component.IsMatrixIdentity());

    const float m[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    TexEnv withMatrix(kTextureDim2D, "", "_TexMatrix", 0);
    EXPECT_NE(withMatrix.GetMatrixProperty(), -1);
    EXPECT_FALSE(withMatrix.IsMatrixIdentity());
    // A matrix set directly replaces the property link, so the property index falls back to -1.
    withMatrix.SetMatrix(m);
    EXPECT_EQ(withMatrix.GetMatrixProperty(), -1);
    EXPECT_EQ(withMatrix.GetMatrix()[7], 8.0f);
}

TEST_F(TexEnvTest, BindingChecksTheDimensionAndKeepsTheTexture)
{
    FakeTexture cube(7, kTextureDimCube, 8, 8);
    ScopedLogCapture log;
    TexEnv declared2D(kTextureDim2D, "", "", 0);
    // A dimension mismatch is only logged: the cube texture is still bound, with ID 7 and its own
    // dimension.
    declared2D.SetTexture(cube.GetTextureID(), cube.GetDimension(), &cube, nullptr);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Error assigning cubemap texture to 2D texture property: Dimensions must match"});
    EXPECT_EQ(declared2D.GetTextureID(), 7);
    EXPECT_EQ(declared2D.GetBoundDimension(), kTextureDimCube);

    log.Clear();
    TexEnv any;
    any.SetTexture(cube.GetTextureID(), cube.GetDimension(), &cube, nullptr);
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(TexEnvTest, DefaultTexturesGiveTheBindingID)
{
    BuiltinShaderParamValues& device = GetShaderBuiltinParamValues();
    device.GetWritableTextureParam(kShaderTexWhite).textureID = 41;
    TexEnv white(kTextureDim2D, "white", "", 0);
    // ID 0 means no texture, so the default named in the constructor supplies the ID to bind, 41,
    // while GetTextureID still reports 0.
    white.SetTexture(0, kTextureDim2D, nullptr, nullptr);
    EXPECT_EQ(white.GetBindingTextureID(), 41);
    EXPECT_EQ(white.GetTextureID(), 0);
    device.GetWritableTextureParam(kShaderTexWhite).textureID = 0;

    TexEnv custom(kTextureDim2D, "_CustomDefault", "", 0);
    // This default is looked up in GlobalPropertySheet: the ID is 0 while the sheet lacks the name
    // and 55 once it is set. A nonzero ID, such as 9, beats the default even with no texture
    // object.
    custom.SetTexture(0, kTextureDim2D, nullptr, nullptr);
    EXPECT_EQ(custom.GetBindingTextureID(), 0);
    FakeTexture texture(55, kTextureDim2D, 4, 4);
    GlobalPropertySheet->SetTexture(MakePropertyName("_CustomDefault"), &texture);
    custom.SetTexture(0, kTextureDim2D, nullptr, nullptr);
    EXPECT_EQ(custom.GetBindingTextureID(), 55);
    custom.SetTexture(9, kTextureDim2D, nullptr, nullptr);
    EXPECT_EQ(custom.GetBindingTextureID(), 9);
}

TEST_F(TexEnvTest, PrepareForDeviceFillsTheRecord)
{
    SetDefaultTextureIDForDimension(kTextureDimAny, 77);
    TexEnv any;
    TextureUnitRecord record;
    // With no texture bound, the default for the Any dimension is used and the record says 2D. The
    // call also writes the ID and dimension back into the TexEnv, as the two getters show.
    any.PrepareForDevice(3, -1, nullptr, record);
    EXPECT_EQ(record.textureID, 77);
    EXPECT_EQ(record.reserved, 3);
    EXPECT_EQ(record.GetDimension(), kTextureDim2D);
    EXPECT_TRUE(record.IsIdentityMatrix());
    EXPECT_EQ(any.GetBindingTextureID(), 77);
    EXPECT_EQ(any.GetBoundDimension(), kTextureDim2D);
    SetDefaultTextureIDForDimension(kTextureDimAny, 0);

    FakeTexture texture(12, kTextureDim2D, 16, 16);
    texture.SetUVScale(0.5f, 1.0f);
    texture.SetMipBias(-0.5f);
    TexEnv env(kTextureDim2D, "", "", 3);
    env.SetOffset(2.0f, 4.0f);
    env.SetTexture(12, kTextureDim2D, &texture, nullptr);
    // The texture's UV scale multiplies the offset as well as the scale: x offset 2 * 0.5 gives 1
    // in element 12, and y offset 4 * 1 stays 4.
    env.PrepareForDevice(0, -1, nullptr, record);
    EXPECT_EQ(record.textureID, 12);
    EXPECT_EQ(record.mipBias, -0.5f);
    EXPECT_EQ(record.GetTexGen(), 3);
    EXPECT_FALSE(record.IsIdentityMatrix());
    EXPECT_EQ(record.matrix[0], 0.5f);
    EXPECT_EQ(record.matrix[5], 1.0f);
    EXPECT_EQ(record.matrix[12], 1.0f);
    EXPECT_EQ(record.matrix[13], 4.0f);

    // The identity with UV scale (0.5, 1) is no longer the identity.
    TexEnv scaled(kTextureDim2D, "", "", 0);
    scaled.SetTexture(12, kTextureDim2D, &texture, nullptr);
    scaled.PrepareForDevice(0, -1, nullptr, record);
    EXPECT_EQ(record.matrix[0], 0.5f);
    EXPECT_FALSE(record.IsIdentityMatrix());

    // A matrix property comes from the sheet; missing, the identity.
    PropertySheet* sheet = VARAV_NEW(PropertySheet, kMemShader)();
    const float m[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    sheet->SetValueArray(MakePropertyName("_TexMatrix"), 16, m);
    TexEnv matrixEnv(kTextureDim2D, "", "_TexMatrix", 0);
    matrixEnv.PrepareForDevice(0, -1, sheet, record);
    EXPECT_EQ(record.matrix[5], 3.0f);
    EXPECT_EQ(record.matrix[12], 5.0f);
    EXPECT_FALSE(record.IsIdentityMatrix());
    // The sheet lacks this name, so the matrix gets identity values, but the record is not marked
    // as identity.
    any.PrepareForDevice(0, MakePropertyName("_NoSuchMatrix").index, sheet, record);
    EXPECT_EQ(record.matrix[0], 1.0f);
    EXPECT_FALSE(record.IsIdentityMatrix());
    sheet->Release();
}

TEST_F(TexEnvTest, BoundEnvironmentsHearTheirTexture)
{
    FakeTexture texture(3, kTextureDim2D, 4, 4);
    Vector4f st(0, 0, 0, 0);
    TexEnv env;
    env.SetScale(2.0f, 3.0f);
    env.SetOffset(0.5f, 0.25f);
    // st is written again when the texture changes, so it has to outlive the binding; here it is
    // declared before env and destroyed after it.
    env.SetTexture(3, kTextureDim2D, &texture, &st);
    EXPECT_EQ(texture.GetTexEnvUsers().Size(), 1u);
    // The change reaches env through the texture's user list and updates st: 2 * 0.5 = 1 and 3 * 2
    // = 6. The offsets in st stay unscaled, unlike those in the device record.
    texture.SetUVScale(0.5f, 2.0f);
    EXPECT_EQ(env.GetUVScaleX(), 0.5f);
    EXPECT_EQ(st.x, 1.0f);
    EXPECT_EQ(st.y, 6.0f);
    EXPECT_EQ(st.z, 0.5f);
    EXPECT_EQ(st.w, 0.25f);
    texture.SetMipBias(1.5f);
    EXPECT_EQ(env.GetMipBias(), 1.5f);

    {
        // A copy registers with the texture as a user of its own but does not take over the vector
        // pointer, so st keeps a single writer. Its destructor removes it from the list, bringing
        // the count back to 1.
        TexEnv copy(env);
        EXPECT_EQ(texture.GetTexEnvUsers().Size(), 2u);
        EXPECT_EQ(copy.GetScaleOffsetVector(), nullptr);
        texture.SetMipBias(2.0f);
        EXPECT_EQ(copy.GetMipBias(), 2.0f);
    }
    EXPECT_EQ(texture.GetTexEnvUsers().Size(), 1u);
    TexEnv other;
    other.SetTexture(3, kTextureDim2D, &texture, nullptr);
    EXPECT_EQ(texture.GetTexEnvUsers().Size(), 2u);
    // Assigning a bare ID ends the link to the texture object, so later changes to the texture no
    // longer reach env.
    env.AssignTexture(99, 1.0f, 1.0f);
    EXPECT_EQ(env.GetBindingTextureID(), 99);
    EXPECT_EQ(texture.GetTexEnvUsers().Size(), 1u);
    // The remaining user moved into the freed slot and still hears the texture.
    texture.SetMipBias(0.75f);
    EXPECT_EQ(other.GetMipBias(), 0.75f);
    EXPECT_EQ(env.GetMipBias(), 0.0f);
    other.SetTexture(0, kTextureDimNone, nullptr, nullptr);
    EXPECT_EQ(texture.GetTexEnvUsers().Size(), 0u);
}

TEST_F(TexEnvTest, SetFromTextureWritesTheTexelSize)
{
    FakeTexture texture(5, kTextureDim2D, 64, 32);
    TexEnv env;
    Vector4f texel(0, 0, 0, 0);
    // The texel size goes both to the caller's vector and to the built-in parameter: x is 1 /
    // width, z the width and w the height.
    env.SetFromTexture(&texture, &texel, kShaderVecWhiteTexelSize);
    EXPECT_EQ(env.GetTextureID(), 5);
    EXPECT_EQ(texel.x, 1.0f / 64);
    EXPECT_EQ(texel.w, 32.0f);
    EXPECT_EQ(GetShaderBuiltinParamValues().GetVectorParam(kShaderVecWhiteTexelSize).z, 64.0f);
    // The 9s mark the vector, so the check can show that a null texture leaves it alone.
    texel = Vector4f(9, 9, 9, 9);
    env.SetFromTexture(nullptr, &texel, -1);
    EXPECT_EQ(env.GetTextureID(), 0);
    EXPECT_EQ(env.GetBoundDimension(), kTextureDimNone);
    EXPECT_EQ(texel.x, 9.0f);
}
}
}
