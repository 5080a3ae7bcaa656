// The render settings: the fog values they publish, the ambient colour they hand the device, the
// consistency clamps of stored values, and the built-in spot cookie.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
// Keeps the four floats of the latest SetAmbient call. The array starts at zero, so a call that
// never arrives fails the checks instead of reading stray memory.
class AmbientRecordingDevice : public RecordingGfxDevice
{
public:
    void SetAmbient(const float ambient[4]) override
    {
        for (int i = 0; i < 4; ++i)
            last[i] = ambient[i];
    }
    float last[4] = {};
};

class RenderSettingsTest : public ::testing::Test
{
protected:
    // The object gets its instance ID before the reset. Values a test leaves alone afterwards are
    // therefore the defaults.
    RenderSettings& NewSettings()
    {
        RenderSettings* settings = ProduceObject<RenderSettings>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(settings);
        settings->ResetToDefaults();
        return *settings;
    }
    Vector4f Vec(int index) { return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(index); }

    CameraTestScope m_Scope;
};

TEST_F(RenderSettingsTest, FogOffPublishesFarDistancesAndNoDensityButKeepsTheColour)
{
    RenderSettings& settings = NewSettings();
    settings.SetFogColor(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f));
    settings.SetFogStartDistance(5.0f);
    settings.SetFogEndDistance(50.0f);
    // One settings object serves all three cases, in this order. Start 5 and end 50 are set once
    // beforehand, so finding them in the linear case shows that publishing 10000 and 20000 did not
    // overwrite the stored distances. The test sets no density: 0.01 comes from the defaults.
    const struct
    {
        const char* name;
        bool fog;
        int mode;
        float start, end, density;
    } cases[] = {{"fog off", false, 3, 10000.0f, 20000.0f, 0.0f},
                 {"fog on with mode 0", true, 0, 10000.0f, 20000.0f, 0.0f},
                 {"linear fog", true, 1, 5.0f, 50.0f, 0.01f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The values are read only after both setters, since the result depends on the pair: fog
        // on with mode 0 publishes the same as fog off.
        settings.SetFogMode(c.mode);
        settings.SetFog(c.fog);
        EXPECT_EQ(Vector4f(c.start, c.start, c.start, c.start), Vec(kShaderVecFogStart));
        EXPECT_EQ(Vector4f(c.end, c.end, c.end, c.end), Vec(kShaderVecFogEnd));
        EXPECT_FLOAT_EQ(c.density, Vec(kShaderVecFogDensity).w);
        EXPECT_FLOAT_EQ(0.3f, Vec(kShaderVecFogColor).z);
    }
}

TEST_F(RenderSettingsTest, StoredDensityAndHaloStrengthAreClampedButScriptValuesAreNot)
{
    RenderSettings& settings = NewSettings();
    settings.SetFogDensity(2.0f);
    settings.SetHaloStrength(-1.0f);
    EXPECT_EQ(2.0f, settings.GetFogDensity());
    // The getter returns 2 unchanged just before this call, which then brings the density down to
    // 1 and the halo strength up from -1 to 0.
    settings.CheckConsistency();
    EXPECT_EQ(1.0f, settings.GetFogDensity());
    EXPECT_EQ(0.0f, settings.GetHaloStrength());
}

TEST_F(RenderSettingsTest, SetupAmbientHalvesAllFourChannels)
{
    RenderSettings& settings = NewSettings();
    settings.SetAmbientLight(ColorRGBAf(0.4f, 0.6f, 0.8f, 1.0f));
    // The device lives on the stack, so the saved one has to be back in place before the test
    // ends.
    AmbientRecordingDevice device;
    GfxDevice* saved = GetGfxDeviceUnchecked();
    SetGfxDevice(&device);
    settings.SetupAmbient();
    SetGfxDevice(saved);
    EXPECT_FLOAT_EQ(0.2f, device.last[0]);
    EXPECT_FLOAT_EQ(0.3f, device.last[1]);
    EXPECT_FLOAT_EQ(0.4f, device.last[2]);
    EXPECT_FLOAT_EQ(0.5f, device.last[3]);
}

TEST_F(RenderSettingsTest, WithoutAnyCookieSpotLightsGetNoTexture)
{
    RenderSettings& settings = NewSettings();
    // No built-in resources are loaded here: "Soft.psd" is not found.
    EXPECT_EQ(nullptr, settings.GetSpotCookie());
}

TEST_F(RenderSettingsTest, FogDensityFactorGrowsWithDistanceOnlyWithFog)
{
    RenderSettings& settings = NewSettings();
    settings.SetFogDensity(0.1f);
    EXPECT_EQ(0.0f, settings.GetFogDensityFactor(10.0f));
    settings.SetFog(true);
    // The exponent is density times distance, 0.1 * 10 = 1, which gives about 0.632. With fog off
    // the same density gave 0.
    EXPECT_NEAR(1.0f - std::exp(-1.0f), settings.GetFogDensityFactor(10.0f), 1e-6f);
}

TEST(RenderSettingsDataTest, SpotLightsTakeTheSoftCookieOfTheDefaultResources)
{
    // The data folder the build writes beside the player.
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(nullptr, build);
    const std::string data = std::string(build) + "/Data";
    CameraTestScope scope(kScopeShaders);
    // The base directory and the remapped path must both be set before the cookie is asked for, or
    // the resource file would not be found.
    SetBaseDirectory(data.c_str());
    GetPersistentManager().RemapPath("library/varav default resources", data + "/varav default resources");
    Texture2D* cookie = RenderSettings::GetSpotCookieOfCurrent();
    ASSERT_NE(nullptr, cookie);
    EXPECT_EQ(32, cookie->GetDataWidth());
    EXPECT_EQ(32, cookie->GetDataHeight());
    // The test assigns no cookie to this light, so the texture ID it reports is that of the
    // settings' cookie.
    Light& spot = MakeLight("spot", kLightSpot);
    EXPECT_EQ(cookie->GetInstanceID(), spot.GetLightTextureID());
    EXPECT_EQ(kLightTextureSpot, spot.GetTextureKind());
    ClearBaseDirectory();
}
}
