// The texture, Texture2D and render texture internal calls through the real engine assembly; the
// screen reads on the pbuffer device.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Mono/RenderingBindings/LightingTestManagers.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
class TextureBindings : public ::testing::Test
{
protected:
    // Both members are already constructed when this runs, so the world exists before the device
    // is opened. A failed ASSERT here makes gtest skip the test body. Clearing the log lets the
    // tests compare exact message counts without entries from an earlier test.
    void SetUp() override
    {
        ASSERT_TRUE(m_Device.Open(32, 32));
        ScriptingLogCapture::Clear();
    }

    // The device outlives the world, whose clean-up releases shaders on it.
    PbufferGfxDevice m_Device;
    RenderingBindingsWorld m_World;
};

TEST_F(TextureBindings, Pixels32OfEachMipLevelAndTheLevelPastTheLast)
{
    // The numbers fit a 256 by 64 image: 16384 pixels at level 0, then 2 by 1 at level 7, where
    // the shorter side has stopped at one, and a single pixel at level 8. Level 9 and level -1
    // give null, not an empty array.
    EXPECT_EQ("mips 9 0:16384 7:2 8:1 9:null -1:null", m_World.Call("TextureCases", "Pixels32ByMipLevel"));
    // Two entries, one for level 9 and one for level -1. The 9 in the text is the mip count, so
    // the last level that works is 8.
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged("GetPixels32 failed: invalid miplevel, must be between 0 and 9"));
}

TEST_F(TextureBindings, SetPixels32RefusesALevelPastTheMipCount)
{
    EXPECT_EQ("0 255", m_World.Call("TextureCases", "SetPixels32ChecksLevel"));
    // As with reading, the upper number in the text is the mip count: a texture with one level
    // accepts level 0 only.
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("SetPixels32 failed: invalid miplevel, must be between 0 and 1"));
}

TEST_F(TextureBindings, AWidthAbove10000OrNegativeLeavesNoTexture)
{
    // The limit is inclusive: 10001 and -1 raise, while 10000 is accepted and reported back as the
    // width.
    EXPECT_EQ("10001 VaravEngine.VaravException:Failed to create texture because of invalid parameters. 0; "
              "-1 VaravEngine.VaravException:Failed to create texture because of invalid parameters. 0; 10000 10000",
              m_World.Call("TextureCases", "CreationLimit"));
}

TEST_F(TextureBindings, RawDataOneByteShortRaisesOneByteLongCopiesTheImage)
{
    EXPECT_EQ("short VaravEngine.VaravException:LoadRawTextureData: not enough data provided (will result in overread). long 0 150",
              m_World.Call("TextureCases", "RawData"));
}

TEST_F(TextureBindings, AnUnreadableTextureRaisesNamingItself)
{
    // The texture is built natively because the test needs to clear its readable flag directly.
    // The pixel storage is set up first, and the name is set because the expected message quotes
    // it.
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetToDefaults();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
    texture->SetName("locked");
    texture->SetIsReadable(false);
    MonoObject* wrapper = ManagedWrapperOf(texture);
    // Mono takes an object argument as the object pointer itself, so the wrapper goes in without a
    // further address-of.
    void* args[] = {wrapper};
    const std::string message = "VaravEngine.VaravException:Texture 'locked' is not readable, the texture memory can not be accessed from "
                                "scripts. You can make the texture readable in the Texture Import Settings.";
    // Three pixel calls are refused with the same text, but the format is still answered, since it
    // needs no access to the pixel memory.
    EXPECT_EQ(message + " | " + message + " | " + message + " | format RGBA32", m_World.Call("TextureCases", "Unreadable", args, 1));
    // The test created this texture itself, so it also has to destroy it.
    DestroyObjectImmediateChecked(texture, true);
    EXPECT_EQ("System.NullReferenceException: | System.NullReferenceException:", m_World.Call("TextureCases", "Destroyed"));
}

TEST_F(TextureBindings, ReadPixelsTruncatesTheSourceRectAndReadsTheClearedColour)
{
    // Opaque green gives the read a known result: 0,255,0,255 in bytes.
    m_Device.Clear(0.0f, 1.0f, 0.0f, 1.0f);
    // Truncation gives x 0, y 1, width 10 and height 20. Rounding to nearest would make the width
    // 11, so the expected 10x20 tells the two apart. The area ends at row 21 and fits the 32 by 32
    // surface.
    float rect[] = {0.9f, 1.9f, 10.99f, 20.5f};
    // Value types are passed to Mono by address, so each float needs its own pointer, unlike the
    // wrapper object in the test above.
    void* args[] = {&rect[0], &rect[1], &rect[2], &rect[3]};
    EXPECT_EQ("10x20 0,255,0,255", m_World.Call("TextureCases", "ReadScreen", args, 4));
}

TEST_F(TextureBindings, ReadPixelsIsRefusedOnceTheScreenReadFlagIsCleared)
{
    // The flag is reached through free functions and outlives the fixture, so the test first makes
    // sure that it starts out set.
    ASSERT_TRUE(IsScreenReadAllowed());
    SetScreenReadAllowed(false);
    // The result is stored so that the flag can be set again before anything is compared. Left
    // cleared, it would make later screen reads in the same process fail.
    const std::string result = m_World.Call("TextureCases", "ReadScreenRefused");
    SetScreenReadAllowed(true);
    EXPECT_EQ("System.Security.SecurityException:Reading from the screen is not allowed when you have used a downloaded texture "
              "without proper crossdomain.xml authorization",
              result);
}

TEST_F(TextureBindings, PngRoundTripAndSamplerSettings)
{
    EXPECT_EQ("True 2x2 255 255 jpg True", m_World.Call("TextureCases", "EncodeRoundTrip"));
    EXPECT_EQ("Point Clamp 3 0.5 8x4 0.125", m_World.Call("TextureCases", "Settings"));
}

// Adds nothing to the fixture; it gives the render texture tests a suite name of their own while
// they keep the same device, world and log clearing.
class RenderTextureBindings : public TextureBindings
{
};

TEST_F(RenderTextureBindings, DepthBitsMapToTheThreeDepthFormats)
{
    // Requests go up to the next depth that exists and stop at 24: 8 becomes 16, 17 becomes 24 and
    // 32 comes down to 24. Zero and negative values mean no depth. The pair 16 and 17 pins the
    // edge between the two formats.
    EXPECT_EQ("8:16 16:16 17:24 24:24 32:24 -5:0 0:0", m_World.Call("RenderTextureCases", "DepthBits"));
}

TEST_F(RenderTextureBindings, ZeroCountsAsAPowerOfTwoAndTheSetterResolvesNothing)
{
    // 640 is 512 plus 128, two set bits, so it is no power of two. Zero has no set bit and passes
    // together with 512.
    EXPECT_EQ("0x512:True 640x512:False 256x256:True ok System.NullReferenceException:", m_World.Call("RenderTextureCases", "PowerOfTwo"));
}

TEST_F(RenderTextureBindings, ClearingOneDimensionFlagMakesAPlainTexture)
{
    EXPECT_EQ("True False False False True False False", m_World.Call("RenderTextureCases", "Dimensions"));
}

TEST_F(RenderTextureBindings, NullAndDestroyedTexturesBindTheScreen)
{
    EXPECT_EQ("True True True True", m_World.Call("RenderTextureCases", "Active"));
}

TEST_F(RenderTextureBindings, ABufferOfATextureWithoutSurfacesCreatesThem)
{
    EXPECT_EQ("False True True True 0 True", m_World.Call("RenderTextureCases", "Buffers"));
}

TEST_F(RenderTextureBindings, TemporaryTexturesComeFromThePoolAndReleasingNullDoesNothing)
{
    EXPECT_EQ("ok 256x256 depth 24 True reused True own True", m_World.Call("RenderTextureCases", "Temporary"));
    // Exactly one entry, so releasing null and releasing the pooled texture do not log this
    // message.
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Attempting to release RenderTexture that were not gotten as a temp buffer"));
}

TEST_F(RenderTextureBindings, ConfigurationIsRefusedWhileSurfacesExist)
{
    EXPECT_EQ("True 32 True 64 False", m_World.Call("RenderTextureCases", "ConfigureAfterCreate"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Resizing of render texture that is loaded not supported!"));
}

TEST_F(RenderTextureBindings, ConstructorsFollowTheActiveColorSpaceUnlessReadWriteSaysOtherwise)
{
    // The constructor without a format, then with RGB565 and no readWrite, readWrite 0, 1, 2 and 5.
    // The plain one resolves to the default format, which stays linear where it is also the
    // device's high-dynamic-range default.
    const int defaultFormat = GetGfxDevice().GetDefaultRTFormat();
    const bool plainGetsSRGB = defaultFormat != GetGfxDevice().GetDefaultHDRRTFormat();
    // One row per state of the device. The expected text starts with the colour space and the
    // default format's number, followed by one sRGB flag for each of the six constructor calls.
    struct Case
    {
        bool linearDevice;
        std::string expected;
    };
    // On a gamma device no constructor yields sRGB, not even with readWrite 2. On a linear device
    // RGB565 is sRGB without a readWrite and with 0 or 2, and stays linear with 1 or 5.
    const Case cases[] = {
        {false, "Gamma " + std::to_string(defaultFormat) + ": False False False False False False"},
        {true, "Linear " + std::to_string(defaultFormat) + ": " + (plainGetsSRGB ? "True" : "False") + " True True False True False"},
    };
    LightingTestManagers managers;
    // The setting is 1 for both rows, yet the first row expects Gamma: the linear rendering query
    // below makes the difference.
    GetPlayerSettings().m_ActiveColorSpace = 1;
    for (const Case& c : cases)
    {
        // The unary plus turns the captureless lambda into a plain function pointer, so both arms
        // of the conditional are pointers. With nullptr there is no query, and the gamma row
        // applies.
        PlayerSettings::SetLinearRenderingQuery(c.linearDevice ? +[] { return true; } : nullptr);
        EXPECT_EQ(c.expected, m_World.Call("RenderTextureCases", "SRGBByConstructor")) << c.linearDevice;
    }
    // The query is static state that outlives this test, so it is removed again for the tests that
    // follow.
    PlayerSettings::SetLinearRenderingQuery(nullptr);
}
} // namespace
