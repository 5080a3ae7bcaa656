/*
 * Creates the built-in textures on a recording device and checks their bytes, formats and filters,
 * once with reduced capabilities and once with volume textures and the 16-bit format. Textures are
 * found the way shaders find them, by the name of a built-in parameter slot, and the ID in that
 * slot leads to the recorded upload or the texture object. The capabilities have to be set before
 * the textures are created, because formats and the optional textures are chosen then. The set is
 * global and is forgotten after each test.
 */
#include "Runtime/Textures/BuiltinTextures.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/ShaderLangDeviceServices.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Runtime/Textures/TextureFixture.h"

namespace
{
class BuiltinTexturesTest : public TextureFixture
{
protected:
    // Creating the textures again does nothing while a set exists, so without forgetting it the
    // next test would keep this one's textures and formats. It has to happen before the base
    // fixture goes.
    void TearDown() override
    {
        ForgetBuiltinTextures();
        TextureFixture::TearDown();
    }
    // Searches the slots by name and returns the ID of the texture bound there. An ID of 0 means
    // the slot has no texture, as for the dither masks without volume support; -1 comes with a
    // test failure and means the name is unknown.
    static int BuiltinSlotTexture(const char* name)
    {
        for (int i = 0; i < kShaderTexCount; ++i)
            if (std::string(GetBuiltinTextureParamName(i)) == name)
                return GetShaderBuiltinParamValues().GetTextureParam(i).textureID;
        ADD_FAILURE() << name;
        return -1;
    }
    static Texture* FindUploaded(int textureID) { return Texture::FindTextureWithID(textureID); }
};
} // namespace

TEST_F(BuiltinTexturesTest, ContentsOfTheNamedTextures)
{
    GraphicsCaps caps = DefaultCaps();
    // Forces the fallback to Alpha8 that the attenuation check below expects.
    caps.supportsTextureFormat[kTexFormatLuminanceAlpha16] = false;
    UseCaps(caps);
    CreateBuiltinTextures();
    const size_t created = m_Device->uploads.size();
    CreateBuiltinTextures();
    EXPECT_EQ(created, m_Device->uploads.size()) << "a second call creates nothing";

    struct Case
    {
        const char* name;
        // The first four bytes of the upload, one per channel.
        std::vector<int> firstTexel;
    };
    const Case cases[] = {
        {"bump", {127, 127, 255, 127}}, {"white", {255, 255, 255, 255}}, {"black", {0, 0, 0, 0}},   {"lightmap", {0, 0, 0, 0}},
        {"red", {255, 0, 0, 0}},        {"gray", {127, 127, 127, 127}}, {"grey", {127, 127, 127, 127}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TextureRecordingDevice::Upload* upload = m_Device->LastUploadOf(BuiltinSlotTexture(c.name));
        ASSERT_NE(nullptr, upload);
        EXPECT_EQ(c.firstTexel, (std::vector<int>(upload->data.begin(), upload->data.begin() + 4)));
        // One colour needs no filtering, and a software rasteriser pays for it at every pixel.
        EXPECT_EQ(0, FindUploaded(BuiltinSlotTexture(c.name))->GetFilterMode()) << "not point-sampled";
    }
    EXPECT_EQ(0, FindUploaded(GetDefaultTextureIDForDimension(2))->GetFilterMode()) << "the default 2D texture";
    for (const char* varying : {"grayscaleRamp", "varav_RandomRotation16"})
        EXPECT_EQ(1, FindUploaded(BuiltinSlotTexture(varying))->GetFilterMode()) << varying << " keeps its bilinear filter";
    {
        SCOPED_TRACE("grey ramp: column 200 is (200, 200, 200, 200) in both rows");
        Texture2D* ramp = static_cast<Texture2D*>(FindUploaded(BuiltinSlotTexture("grayscaleRamp")));
        ASSERT_NE(nullptr, ramp);
        EXPECT_EQ(BuiltinSlotTexture("greyscaleRamp"), ramp->GetTextureID());
        // The ramp is 256 texels wide with 4 bytes each, so column 200 of the second row starts at
        // byte (256 + 200) x 4 = 1824.
        const uint8_t* data = ramp->GetRawImageData();
        for (int row = 0; row < 2; ++row)
            EXPECT_EQ((std::vector<int>{200, 200, 200, 200}), (std::vector<int>(data + (row * 256 + 200) * 4, data + (row * 256 + 200) * 4 + 4)));
        EXPECT_EQ(1, ramp->GetWrapMode());
    }
    {
        SCOPED_TRACE("halo: the centre is 255, the corner 0");
        Texture2D* halo = GetBuiltinHaloTexture();
        ASSERT_NE(nullptr, halo);
        EXPECT_EQ(kTexFormatAlpha8, halo->GetTextureFormat());
        // One byte per texel and 64 texels per row: row 32, column 32.
        EXPECT_EQ(255, halo->GetRawImageData()[32 * 64 + 32]);
        EXPECT_EQ(0, halo->GetRawImageData()[0]);
        EXPECT_EQ(0, halo->GetAnisoLevel());
        EXPECT_EQ(13, halo->GetHideFlags());
    }
    {
        SCOPED_TRACE("attenuation: Alpha8 without the 16-bit format, 1 at the light, 0 at the range");
        Texture2D* attenuation = GetBuiltinAttenuationTexture();
        ASSERT_NE(nullptr, attenuation);
        EXPECT_EQ(kTexFormatAlpha8, attenuation->GetTextureFormat());
        EXPECT_EQ(255, attenuation->GetRawImageData()[0]);
        EXPECT_EQ(0, attenuation->GetRawImageData()[1023]);
    }
    {
        SCOPED_TRACE("random rotation: the same first texel in every run, a rotation matrix");
        const TextureRecordingDevice::Upload* upload = m_Device->LastUploadOf(BuiltinSlotTexture("varav_RandomRotation16"));
        ASSERT_NE(nullptr, upload);
        const uint8_t* t = upload->data.data();
        EXPECT_EQ(t[0], t[3]) << "cos twice";
        // Each value v is stored as v x 0.5 + 0.5, so the bytes for -sin and sin add up to 255.
        // Rounding both separately can put the sum off by one.
        EXPECT_NEAR(255, int(t[1]) + int(t[2]), 1) << "-sin and sin";
        // First step from (0, 1, 0x6C078966, 0x714ACB3F): t = 0, w = w ^ (w >> 19).
        const uint32_t w = 0x714ACB3Fu ^ (0x714ACB3Fu >> 19);
        // The low 23 bits divided by 2^23 give a number from 0 up to but not including 1, which is
        // scaled to a full turn in radians.
        const float angle = float(w & 0x7FFFFF) * (1.0f / 8388608.0f) * 6.2831855f;
        // Maps the cosine from -1..1 to 0..1, clamps it and rounds to a byte: a cosine of 0 gives
        // 127.5 + 0.5 = 128.
        EXPECT_EQ(int(std::min(std::max(std::cos(angle) * 0.5f + 0.5f, 0.0f), 1.0f) * 255 + 0.5f), t[0]);
    }
    {
        SCOPED_TRACE("no volume textures: no default volume and no dither masks");
        EXPECT_EQ(0, GetDefaultTextureIDForDimension(3));
        EXPECT_EQ(0, BuiltinSlotTexture("_DitherMaskLOD"));
        EXPECT_NE(0, GetDefaultTextureIDForDimension(2));
        // Dimension 5 has no texture of its own here and shares the 2D default.
        EXPECT_EQ(GetDefaultTextureIDForDimension(2), GetDefaultTextureIDForDimension(5));
        EXPECT_EQ(GetDefaultTextureIDForDimension(2), DefaultTextureIDForDimension(2));
        const TextureRecordingDevice::Upload* cube = m_Device->LastUploadOf(GetDefaultTextureIDForDimension(4));
        ASSERT_NE(nullptr, cube);
        EXPECT_EQ(4, cube->dimension);
        // Six faces of one texel with 4 bytes each make 24 bytes, all mid grey.
        EXPECT_EQ(std::vector<uint8_t>(24, 128), cube->data);
    }
}

// With both capabilities present, the attenuation uses 16 bits per channel and the default volume
// and the dither masks exist.
TEST_F(BuiltinTexturesTest, VolumeDevicesGetDitherMasks)
{
    GraphicsCaps caps = DefaultCaps();
    caps.supports3DTextures = true;
    caps.supportsTextureFormat[kTexFormatLuminanceAlpha16] = true;
    UseCaps(caps);
    CreateBuiltinTextures();
    EXPECT_NE(0, GetDefaultTextureIDForDimension(3));
    Texture2D* attenuation = GetBuiltinAttenuationTexture();
    EXPECT_EQ(kTexFormatLuminanceAlpha16, attenuation->GetTextureFormat());
    uint16_t first = 0;
    // The raw data is a byte pointer, so the first 16-bit value is copied out and not read through
    // a cast. 65535 is the full value that 255 stands for in the Alpha8 case.
    std::memcpy(&first, attenuation->GetRawImageData(), 2);
    EXPECT_EQ(65535, first);
    const TextureRecordingDevice::Upload* masks = m_Device->LastUploadOf(BuiltinSlotTexture("_DitherMaskLOD"));
    ASSERT_NE(nullptr, masks);
    // 16 slices of 16 texels, one byte each.
    ASSERT_EQ(256u, masks->data.size());
    // Counts the texels of one slice that are exactly 255. The count must run from 0 in the first
    // slice to 16 in the last and never drop on the way, so that a texel count once reached is
    // kept as opacity rises.
    auto opaque = [&](int slice) {
        int n = 0;
        for (int i = 0; i < 16; ++i)
            n += masks->data[slice * 16 + i] == 255;
        return n;
    };
    EXPECT_EQ(0, opaque(0));
    EXPECT_EQ(16, opaque(15));
    for (int s = 1; s < 16; ++s)
        EXPECT_GE(opaque(s), opaque(s - 1)) << s;
    // Slice 2: the texels whose dither value is 0 or 1.
    EXPECT_EQ(255, masks->data[2 * 16 + 0]);
    EXPECT_EQ(255, masks->data[2 * 16 + 10]);
    // The counterpart: a texel with a higher dither value is still clear in this slice.
    EXPECT_EQ(0, masks->data[2 * 16 + 8]);
}
