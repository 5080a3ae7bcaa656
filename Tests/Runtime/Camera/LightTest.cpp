// The light component: its stored form, its clamps, cookies and keywords, its cached colour and
// cone, the manager list it joins while enabled, and the values it hands the device.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
class LightTest : public ::testing::Test
{
protected:
    // Both kinds go through the same set-up because a Cubemap is handed on as a Texture2D. The
    // instance ID is assigned before the rest, and the keyword test later compares it with the
    // light's texture ID. If InitTexture fails, the EXPECT marks the test as failed but the
    // texture is still returned, so callers get no null from that path.
    Texture2D* NewTexture(int width, int height, bool cube = false)
    {
        Texture2D* texture = cube ? static_cast<Texture2D*>(ProduceObject<Cubemap>(kMemBaseObject, kCreateObjectDefault))
                                  : ProduceObject<Texture2D>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(texture);
        texture->ResetToDefaults();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatARGB32, 0));
        return texture;
    }
    // Compares addresses, so two lights with equal settings are still told apart. ForEach has no
    // early exit here, hence the flag that is or-ed over the whole list.
    bool InManager(Light& light)
    {
        bool found = false;
        GetLightManager().ForEach([&](Light& l) { found |= &l == &light; });
        return found;
    }

    // gtest builds a new fixture for each TEST_F, so the scope is set up before a body and torn
    // down after it. The tests that compare the manager's whole list with an exact vector depend
    // on no light surviving from an earlier test.
    CameraTestScope m_Scope;
};

TEST_F(LightTest, AttenuationFalloffAtTheRampsMarks)
{
    // The first three rows fit 1 / (1 + 25x): x = 0.5 gives 1 / 13.5 and x = 0.64 gives 1 / 17. At
    // x = 1 that formula would still give 1 / 26, so the row expecting 0 pins the cut-off at the
    // end of the range, and 1.01 checks that it stays dark beyond.
    const struct
    {
        float x, expected;
    } cases[] = {{0.0f, 1.0f}, {0.5f, 1.0f / 13.5f}, {0.64f, 1.0f / 17.0f}, {1.0f, 0.0f}, {1.01f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.expected, LightAttenuationFalloff(c.x), 1e-6f) << "x " << c.x;
}

TEST_F(LightTest, ResetGivesAPointLightWithTheThirtyDegreeCone)
{
    Light& light = MakeLight("lamp", kLightPoint);
    EXPECT_EQ(kLightPoint, light.GetType());
    EXPECT_FLOAT_EQ(10.0f, light.GetRange());
    EXPECT_FLOAT_EQ(30.0f, light.GetSpotAngle());
    // Both cone values use half the spot angle: for 30 degrees they are the cotangent of 15
    // degrees and one over its cosine.
    EXPECT_NEAR(3.7320506f, light.GetCotanHalfSpotAngle(), 1e-5f);
    EXPECT_NEAR(1.0352762f, light.GetInvCosHalfSpotAngle(), 1e-6f);
    EXPECT_EQ(0xFFFFFFFFu, light.GetCullingMask());
    EXPECT_EQ(kLightmappingAuto, light.GetLightmappingMode());
    EXPECT_EQ(-1, light.GetShadowSettings().m_Resolution);
}

TEST_F(LightTest, StoredFormIsVersionThreeInFieldOrder)
{
    Light& light = MakeLight("lamp", kLightPoint);
    TypeTree tree;
    TypeTree::CopyFrom(light, tree, 0);
    EXPECT_EQ(3, tree.m_Version);
    std::vector<std::string> names;
    for (const TypeTree* child : tree.m_Children)
        names.push_back(child->m_Name.c_str());
    // Only the last 14 names are compared, so fields stored ahead of the light's own do not
    // matter. The order is part of the stored form: moving or renaming a field here changes what
    // is written, and the version checked above goes with this layout.
    const std::vector<std::string> tail = {"m_Type",     "m_Color",   "m_Intensity", "m_Range",      "m_SpotAngle",
                                           "m_CookieSize", "m_Shadows", "m_Cookie",  "m_DrawHalo",   "m_ActuallyLightmapped",
                                           "m_Flare",    "m_RenderMode", "m_CullingMask", "m_Lightmapping"};
    // Guards the iterator arithmetic below: with fewer names than the tail, names.end() -
    // tail.size() would point before the start of the vector.
    ASSERT_GE(names.size(), tail.size());
    EXPECT_EQ(tail, std::vector<std::string>(names.end() - tail.size(), names.end()));
    // Counted from the end, 2 back is m_CullingMask and 4 back is m_Flare, so a field added at the
    // tail shifts both checks.
    EXPECT_EQ("BitField", std::string(tree.m_Children[names.size() - 2]->m_Type.c_str()));
    EXPECT_EQ("PPtr<Flare>", std::string(tree.m_Children[names.size() - 4]->m_Type.c_str()));
}

TEST_F(LightTest, SpotAngleIsClampedAndTheConeFollowsTheClampedAngle)
{
    const struct
    {
        float set, stored;
    } cases[] = {{0.0f, 1.0f}, {180.0f, 179.0f}, {90.0f, 90.0f}};
    Light& light = MakeLight("spot", kLightSpot);
    for (const auto& c : cases)
    {
        light.SetSpotAngle(c.set);
        EXPECT_FLOAT_EQ(c.stored, light.GetSpotAngle());
        // Uses the stored angle, not the one passed in. Setting 0 must give the cone of 1 degree;
        // a half angle of 0 would make the cotangent infinite, and 180 would do the same to one
        // over the cosine.
        const double half = c.stored * 0.5 * M_PI / 180.0;
        // The tolerance grows with the value. At 1 degree the cotangent is about 114.6, so the
        // slack is about 0.11; at 179 degrees it is about 0.0087 and the fixed 1e-5 makes up most
        // of the slack.
        EXPECT_NEAR(1.0 / std::tan(half), light.GetCotanHalfSpotAngle(), 1e-3 / std::tan(half) + 1e-5);
        EXPECT_NEAR(1.0 / std::cos(half), light.GetInvCosHalfSpotAngle(), 1e-3);
    }
}

TEST_F(LightTest, IntensityIsClampedToZeroToEight)
{
    Light& light = MakeLight("lamp", kLightPoint);
    const struct
    {
        float set, stored;
    } cases[] = {{9.0f, 8.0f}, {-1.0f, 0.0f}, {3.5f, 3.5f}};
    for (const auto& c : cases)
    {
        light.SetIntensity(c.set);
        EXPECT_FLOAT_EQ(c.stored, light.GetIntensity());
    }
}

// The colour is read back after the setters have run: 0.5 * 2 gives 1 in gamma space, and alpha is
// scaled by the intensity too, giving 2. In linear space the colour is converted first and
// multiplied afterwards; converting the product would give another result because the curve is not
// a straight line.
TEST_F(LightTest, FinalColourIsColourTimesIntensityConvertedOnlyInLinearSpace)
{
    Light& light = MakeLight("lamp", kLightPoint);
    light.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    light.SetIntensity(2.0f);
    const ColorRGBAf gamma = light.GetFinalColor();
    EXPECT_FLOAT_EQ(1.0f, gamma.r);
    EXPECT_FLOAT_EQ(1.0f, gamma.b);
    EXPECT_FLOAT_EQ(2.0f, gamma.a);

    SetActiveColorSpaceReader([] { return int(kLinearColorSpace); });
    // The intensity does not change, but setting it again makes the light work out its cached
    // colour under the new colour space. Switching the reader alone is not relied on to refresh
    // it.
    light.SetIntensity(2.0f);
    const ColorRGBAf linear = light.GetFinalColor();
    // The reader is global, so it is put back for the tests that follow. The linear colour was
    // copied beforehand and is not affected.
    SetActiveColorSpaceReader(nullptr);
    EXPECT_FLOAT_EQ(2.0f * GammaToLinearSpace(0.5f), linear.g);
    EXPECT_FLOAT_EQ(2.0f, linear.a) << "alpha is never converted";
}

TEST_F(LightTest, CookiesOfTheWrongKindAreDropped)
{
    const struct
    {
        const char* name;
        int type;
        int width, height;
        bool cube;
        bool kept;
        // Null means that the log must stay empty: a cookie of the wrong dimension is dropped
        // silently, while a non-square spot cookie also logs a message.
        const char* logged;
    } cases[] = {
        {"non-square spot cookie", kLightSpot, 32, 16, false, false, "Spotlight cookies must be square (width and height must be equal)"},
        {"square spot cookie", kLightSpot, 16, 16, false, true, nullptr},
        {"2D cookie on a point light", kLightPoint, 16, 16, false, false, nullptr},
        {"cube cookie on a point light", kLightPoint, 16, 16, true, true, nullptr},
        {"cube cookie on a directional light", kLightDirectionalType, 16, 16, true, false, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first case logs a message, which would make the empty-log check of the next case
        // fail if it were left in place.
        ScopeLog().clear();
        Light& light = MakeLight(c.name, c.type);
        Texture2D* cookie = NewTexture(c.width, c.height, c.cube);
        light.SetCookie(cookie);
        EXPECT_EQ(c.kept, light.GetCookie() == cookie);
        if (c.logged != nullptr)
            EXPECT_TRUE(ScopeLogged(c.logged));
        else
            EXPECT_TRUE(ScopeLog().empty());
    }
}

TEST_F(LightTest, TextureKindAndKeywordFollowTypeAndCookie)
{
    Light& light = MakeLight("sun", kLightDirectionalType);
    EXPECT_EQ(kLightTextureDirectional, light.GetTextureKind());
    EXPECT_EQ(kLightKeywordDirectional, light.GetKeywordIndex());
    EXPECT_EQ(0, light.GetLightTextureID());
    Texture2D* cookie = NewTexture(8, 8);
    light.SetCookie(cookie);
    EXPECT_EQ(kLightTextureDirectionalCookie, light.GetTextureKind());
    EXPECT_EQ(kLightKeywordDirectionalCookie, light.GetKeywordIndex());
    EXPECT_EQ(cookie->GetInstanceID(), light.GetLightTextureID());
    EXPECT_EQ("DIRECTIONAL_COOKIE", GetShaderKeywordName(light.GetKeywordIndex()));

    // A type change alone does not run the consistency check: the cookie stays until it does.
    light.SetType(kLightPoint);
    // The light is now a point light that still holds a 2D cookie. The keyword follows the current
    // type and whether a cookie is set, not whether the two fit together.
    EXPECT_EQ(kLightKeywordPointCookie, light.GetKeywordIndex());
    light.SetCookie(nullptr);
    EXPECT_EQ(kLightKeywordPoint, light.GetKeywordIndex());
    // Switched on by hand as a leftover from another light. SetLightKeyword has to turn it off as
    // well as turn its own on, or two light variants would be active at once.
    GlobalShaderKeywords.Enable(kLightKeywordSpot);
    light.SetLightKeyword();
    EXPECT_FALSE(GlobalShaderKeywords.IsEnabled(kLightKeywordSpot));
    EXPECT_TRUE(GlobalShaderKeywords.IsEnabled(kLightKeywordPoint));
    // Keywords are global state, so the point keyword must not leak into other tests.
    GlobalShaderKeywords.Reset();
}

TEST_F(LightTest, EnabledLightsAreInTheManagerInTheOrderLastAdded)
{
    Light& a = MakeLight("a", kLightPoint);
    Light& b = MakeLight("b", kLightPoint);
    EXPECT_TRUE(InManager(a));
    a.SetEnabled(false);
    EXPECT_FALSE(InManager(a));
    a.SetEnabled(true);
    std::vector<Light*> order;
    GetLightManager().ForEach([&](Light& l) { order.push_back(&l); });
    // Disabling took a out of the list and enabling it again added it at the end, so b now comes
    // first although it was made second.
    EXPECT_EQ((std::vector<Light*>{&b, &a}), order);
    // Deactivating the object removes its light as well, without SetEnabled being called on the
    // light itself.
    b.GetGameObject().Deactivate(0);
    EXPECT_FALSE(InManager(b));
}

TEST_F(LightTest, CollectLightsForObjectTakesTypeAndLayer)
{
    Light& sun = MakeLight("sun", kLightDirectionalType);
    Light& masked = MakeLight("masked", kLightDirectionalType);
    // All bits except 5 are set, so this light is of the right type but is passed over for an
    // object in layer 5. The lamp below is passed over for its type.
    masked.SetCullingMask(~(1u << 5));
    MakeLight("lamp", kLightPoint);
    std::vector<Light*> out;
    GetLightManager().CollectLightsForObject(out, kLightDirectionalType, 5);
    EXPECT_EQ((std::vector<Light*>{&sun}), out);
    out.clear();
    // The mask has bits 0 to 31, so layer 32 belongs to no light, not even to the sun with its
    // full mask.
    GetLightManager().CollectLightsForObject(out, kLightDirectionalType, 32);
    EXPECT_TRUE(out.empty());
}

TEST_F(LightTest, VertexLightRecordByType)
{
    // Looking down +x: rotated 90 degrees about y.
    const Quaternionf turn(0.0f, std::sin(float(M_PI) / 4.0f), 0.0f, std::cos(float(M_PI) / 4.0f));
    Light& sun = MakeLight("sun", kLightDirectionalType, Vector3f(1, 2, 3), turn);
    GfxVertexLight record;
    sun.FillVertexLight(record);
    EXPECT_NEAR(1.0f, record.position[0], 1e-5f);
    // This is the check that tells direction from position: the light also stands at x = 1, but
    // its z is 3 where the direction has 0. A w of 0 marks the four values as a direction, and the
    // point light below has w = 1.
    EXPECT_NEAR(0.0f, record.position[2], 1e-5f);
    EXPECT_EQ(0.0f, record.position[3]);
    EXPECT_EQ(-1.0f, record.spotAngle);
    EXPECT_EQ(0.0f, record.quadAtten);

    Light& lamp = MakeLight("lamp", kLightPoint, Vector3f(1, 2, 3));
    lamp.SetRange(5.0f);
    lamp.FillVertexLight(record);
    EXPECT_EQ(2.0f, record.position[1]);
    EXPECT_EQ(1.0f, record.position[3]);
    // Range 5 gives exactly 1, which agrees with 25 / range squared. The same record is filled a
    // second time, so the values left by the directional light must be overwritten.
    EXPECT_FLOAT_EQ(1.0f, record.quadAtten);
    EXPECT_EQ(5.0f, record.range);
}

TEST_F(LightTest, LightMatrixMapsTheRangeToTheUnitRamp)
{
    Light& lamp = MakeLight("lamp", kLightPoint, Vector3f(0, 0, 10));
    lamp.SetRange(4.0f);
    Matrix4x4f m;
    lamp.CalculateLightMatrix(lamp.GetWorldToLocalMatrix(), m);
    // The point lies 4 above the lamp, exactly at its range, so it has to land at distance 1 from
    // the origin. The lamp stands at z = 10 to show that its position is taken out before scaling.
    const Vector3f p = m.MultiplyPoint3(Vector3f(0, 4, 10));
    EXPECT_NEAR(1.0f, Magnitude(p), 1e-5f);
}

TEST_F(LightTest, ValidityDependsOnRangeAndAngleByType)
{
    Light& spot = MakeLight("spot", kLightSpot);
    // A spot needs a range above some small limit: 0.0005 is refused and 0.5 accepted. A
    // directional light has no use for a range, so 0 does not rule it out.
    spot.SetRange(0.0005f);
    EXPECT_FALSE(spot.IsValidToRender());
    spot.SetRange(0.5f);
    EXPECT_TRUE(spot.IsValidToRender());
    Light& sun = MakeLight("sun", kLightDirectionalType);
    sun.SetRange(0.0f);
    EXPECT_TRUE(sun.IsValidToRender());
}
}

// The forward path's light set-up: a spot without a cookie (and no built-in one loaded) hands the
// shaders white, not the cookie the light set up before it left behind.
TEST_F(LightTest, ASpotWithoutACookieHandsTheShadersWhiteInsteadOfTheCookieBeforeIt)
{
    InitShaderLang();
    ASSERT_NE(nullptr, GlobalPropertySheet);
    // The white texture has to exist before the second light is set up, since that is what it
    // hands over in place of a cookie.
    CreateBuiltinTextures();
    ASSERT_NE(nullptr, GetBuiltinWhiteTexture());
    Light& first = MakeLight("first", kLightSpot);
    Texture2D* cookie = NewTexture(8, 8);
    first.SetCookie(cookie);
    Light& second = MakeLight("second", kLightSpot);
    ASSERT_EQ(nullptr, second.GetCookie());
    const struct
    {
        Light* light;
        int expected;
    } cases[] = {{&first, cookie->GetTextureID()}, {&second, GetBuiltinWhiteTexture()->GetTextureID()}, {&first, cookie->GetTextureID()}};
    // The order matters. The second light runs straight after one that left its cookie in the
    // global sheet, and the first runs again to show that white is replaced in turn.
    for (const auto& c : cases)
    {
        c.light->SetShaderColorAndCookie(1.0f);
        int textureID = 0, texGen = 0;
        GlobalPropertySheet->GetTextureIDAndTexGen(MakePropertyName("_LightTexture0"), textureID, texGen);
        EXPECT_EQ(c.expected, textureID) << c.light->GetName();
    }
    // The built-in textures are shared beyond this test, and other tests may count on none being
    // loaded.
    ForgetBuiltinTextures();
}
