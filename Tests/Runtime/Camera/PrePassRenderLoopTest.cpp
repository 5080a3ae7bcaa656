// The deferred path's decisions: which layers get a stencil bit, which bits a light skips,
// the class the base pass writes for an object, and how each light is drawn into the light buffer.
#include <gtest/gtest.h>

#include "Runtime/Camera/CameraRenderLoop.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/PrePassRenderLoop.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
// Turns layer numbers into a mask, so {3, 5} gives 8 | 32 = 40. Layers must be 0 to 31, as a
// larger shift of a 32-bit value is undefined.
uint32_t Layers(std::initializer_list<int> layers)
{
    uint32_t mask = 0;
    for (int l : layers)
        mask |= 1u << l;
    return mask;
}

TEST(PrePassStencil, TheFirstFourExcludedLayersGetBitsThreeToZeroAndTheFifthNone)
{
    LightLayerStencilMap map;
    // Bits are handed out from 3 downwards in rising layer order, so layer 12 finds none left.
    // BitOfLayer answers -1 both for it and for a layer that was not excluded at all.
    BuildLightLayerStencilMap(map, Layers({3, 5, 8, 9, 12}));
    EXPECT_EQ(3, map.BitOfLayer(3));
    EXPECT_EQ(2, map.BitOfLayer(5));
    EXPECT_EQ(1, map.BitOfLayer(8));
    EXPECT_EQ(0, map.BitOfLayer(9));
    EXPECT_EQ(-1, map.BitOfLayer(12));
    EXPECT_EQ(-1, map.BitOfLayer(0));
    EXPECT_EQ(5, map.words[33]) << "the fifth still counts";
    EXPECT_EQ(int32_t(Layers({3, 5, 8, 9, 12})), map.words[0]);

    // A light that does not light layer 12 cannot skip it: there is no bit for it.
    EXPECT_EQ(0, PrePassLightLayerBits(map, ~Layers({12})));
    // The light leaves out layers 5, 9 and 12. They map to bit 2, bit 0 and no bit, so the result
    // is 4 | 1 = 5.
    EXPECT_EQ(1 << 2 | 1 << 0, PrePassLightLayerBits(map, ~Layers({5, 9, 12})));
    EXPECT_EQ(0, PrePassLightLayerBits(map, ~0u));
}

TEST(PrePassStencil, TheExcludedLayersAreThoseSomeLightWithAMaskDoesNotLight)
{
    CameraTestScope scope;
    EXPECT_EQ(0u, PrePassExcludedLayers(GetLightManager())) << "no light";
    Light& a = MakeLight("a", kLightPoint);
    Light& b = MakeLight("b", kLightPoint);
    Light& none = MakeLight("none", kLightPoint);
    a.SetCullingMask(~Layers({3, 5}));
    b.SetCullingMask(~Layers({8}));
    // A mask of 0 lights no layer at all. Counting it would exclude all 32 layers and use up the
    // four bits, so such a light is left out of the union of {3, 5} and {8}.
    none.SetCullingMask(0);
    EXPECT_EQ(Layers({3, 5, 8}), PrePassExcludedLayers(GetLightManager()));
}

TEST(PrePassStencil, TheBaseClassTellsLightmappedOrProbeLitFromLitAndAddsRangeAndLayer)
{
    LightLayerStencilMap map;
    BuildLightLayerStencilMap(map, Layers({3, 5, 8, 9, 12}));
    // The value is a sum of flags: 128 for each object, 64 when it is neither lightmapped nor
    // probe lit, 32 when it is beyond the shadow range, and the layer's bit in the low four.
    // Lightmapped, out of range and in layer 9 makes 128 + 32 + 1 = 161. Layer 12 has no bit and
    // adds nothing.
    const struct
    {
        bool lightmapped, probeLit, inRange;
        int layer;
        int value;
    } cases[] = {
        {true, false, true, 0, 128},  {false, true, true, 0, 128},  {false, false, true, 0, 192},
        {false, false, false, 0, 224}, {true, false, false, 0, 160}, {false, false, true, 3, 192 | 8},
        {true, true, false, 9, 128 | 32 | 1}, {false, false, true, 12, 192},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lightmapped << c.probeLit << c.inRange << " layer " << c.layer);
        const int value = PrePassBaseStencilValue(c.lightmapped, c.probeLit, c.inRange, c.layer, map);
        EXPECT_EQ(c.value, value);
        EXPECT_EQ(0, value & kPrePassStencilLightVolume);
    }
    const GfxStencilState state = PrePassBaseStencilState();
    EXPECT_EQ(1, state.stencilEnable);
    // 0xEF is every bit but 0x10, the one the light volumes use for their mark, so the base pass
    // leaves it alone.
    EXPECT_EQ(0xEF, state.writeMask);
    EXPECT_EQ(kFuncAlways, state.stencilFuncFront);
    EXPECT_EQ(kStencilOpReplace, state.stencilPassOpFront);
    EXPECT_EQ(kStencilOpReplace, state.stencilPassOpBack);
    // A hidden pixel keeps the class of the nearer object already drawn there.
    EXPECT_EQ(kStencilOpKeep, state.stencilZFailOpFront);
}

TEST(PrePassStencil, AnObjectIsBeyondTheShadowsOnlyWhenAllOfItsBoundsAre)
{
    const Matrix4x4f view = Matrix4x4f::identity;
    // With an identity view the depth extent stays 2, so the near side lies 2 before the given
    // distance: 11.5 - 2 = 9.5 is within 10, while 12.5 - 2 = 10.5 is not.
    const Vector3f extents(1, 1, 2);
    EXPECT_TRUE(PrePassInShadowRange(10.0f, 5.0f, view, extents));
    EXPECT_TRUE(PrePassInShadowRange(10.0f, 11.5f, view, extents)) << "its near side is within";
    EXPECT_FALSE(PrePassInShadowRange(10.0f, 12.5f, view, extents));
}

TEST(PrePassStencil, EntriesSortByLayerOrderQueueLightmapLargerStaticBatchMaterialThenNearFirst)
{
    // Each step makes the key just tested equal again, so that the next one decides. The last step
    // differs in the lightmap index while a is still the nearer entry, which shows that the
    // lightmap outranks distance.
    RenderQueueEntry a = {}, b = {};
    a.queueIndex = b.queueIndex = 2000;
    a.staticBatchIndex = 9, b.staticBatchIndex = 3;
    EXPECT_TRUE(PrePassEntryLess()(a, b));
    b.staticBatchIndex = 9;
    a.material = 5, b.material = 7;
    EXPECT_TRUE(PrePassEntryLess()(a, b));
    b.material = 5;
    a.distance = -1.0f, b.distance = -4.0f;
    EXPECT_TRUE(PrePassEntryLess()(a, b)) << "larger distance keys are nearer";
    b.lightmapIndex = 0, a.lightmapIndex = 1;
    EXPECT_TRUE(PrePassEntryLess()(b, a));
}
}

namespace
{
ActiveLight Active(int type, bool near, bool far, float height = 0.1f)
{
    // The empty braces zero the fields that are not set below, so the choices under test depend
    // only on the arguments.
    ActiveLight a{};
    a.lightType = type;
    a.intersectsNear = near;
    a.intersectsFar = far;
    a.screenRect = Rectf(0, 0, 0.1f, height);
    return a;
}

// A directional light, or a point light asked for as a quad, gives 0 and a spot gives 1. Other
// point lights get 2 or 3 by their height on screen, and 0.25 itself still counts as the smaller
// size.
TEST(PrePassLights, EachLightIsDrawnWithTheVolumeOfItsKindAndSize)
{
    const struct
    {
        int type;
        bool asQuad;
        float height;
        int geometry;
    } cases[] = {
        {kLightDirectionalType, false, 1.0f, 0}, {kLightPoint, true, 0.1f, 0}, {kLightSpot, false, 0.5f, 1},
        {kLightPoint, false, 0.25f, 2},          {kLightPoint, false, 0.26f, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " height " << c.height);
        EXPECT_EQ(c.geometry, ChoosePrePassLightGeometry(Active(c.type, false, false, c.height), c.asQuad));
    }
}

TEST(PrePassLights, TheLightBufferStartsBlackInTheDevicesHDRFormatElseWhiteInEightBits)
{
    CameraTestScope scope;
    EXPECT_EQ(GetGfxDevice().GetDefaultHDRRTFormat(), PrePassLightBufferFormat(true));
    EXPECT_EQ(int(kRTFormatARGB32), PrePassLightBufferFormat(false));
    const ColorRGBAf hdr = PrePassLightBufferStart(true), ldr = PrePassLightBufferStart(false);
    EXPECT_EQ(0.0f, hdr.r + hdr.g + hdr.b + hdr.a);
    EXPECT_EQ(4.0f, ldr.r + ldr.g + ldr.b + ldr.a);
}

// With the near plane inside the volume its front faces may be cut away, so the back faces are
// drawn and pass where the scene lies in front of them. Nothing is marked, so the stencil is only
// read: any pixel carrying the base pass's 128 is accepted.
TEST(PrePassLights, AVolumeHoldingTheNearPlaneDrawsItsFarSideWithoutMarking)
{
    const ActiveLight inside = Active(kLightPoint, true, false);
    EXPECT_FALSE(PrePassLightNeedsMarking(inside, 0));
    const PrePassLightStates states = PrePassLightPassStates(inside, 0, 0, 0, 0, false);
    EXPECT_EQ(kCullFront, states.raster.cullMode);
    EXPECT_EQ(kFuncGreater, states.depth.depthFunc);
    EXPECT_EQ(0, states.depth.depthWrite);
    EXPECT_EQ(0, states.stencil.writeMask);
    EXPECT_EQ(0x80, states.stencil.readMask);
    EXPECT_EQ(128, states.stencilRef);
}

TEST(PrePassLights, AVolumeInFrontOfTheCameraIsMarkedAndItsPassClearsTheMark)
{
    // Marking is for a volume that cuts neither the near nor the far plane, of a light that is
    // neither directional nor lightmapped. The checks below change one of these conditions at a
    // time.
    const ActiveLight ahead = Active(kLightSpot, false, false);
    ASSERT_TRUE(PrePassLightNeedsMarking(ahead, 0));
    EXPECT_FALSE(PrePassLightNeedsMarking(ahead, 1)) << "lightmapped";
    EXPECT_FALSE(PrePassLightNeedsMarking(Active(kLightDirectionalType, false, false), 0));
    EXPECT_FALSE(PrePassLightNeedsMarking(Active(kLightPoint, false, true), 0));
    const PrePassLightStates states = PrePassLightPassStates(ahead, 0, 0x4, 0, 0, true);
    EXPECT_EQ(kCullBack, states.raster.cullMode);
    EXPECT_EQ(kFuncLEqual, states.depth.depthFunc);
    // Bit 0x4 is read but is absent from the reference, 128 + 16 = 144. An object whose layer
    // holds that bit therefore does not match, and the light skips it.
    EXPECT_EQ(0x80 | 0x10 | 0x4, states.stencil.readMask);
    EXPECT_EQ(128 | 0x10, states.stencilRef);
    EXPECT_EQ(0x10, states.stencil.writeMask);
    // Zero is written only through the 0x10 write mask. The mark is gone before the next light
    // needs it, while the object's class and layer bits stay.
    EXPECT_EQ(kStencilOpZero, states.stencil.stencilPassOpFront);
}

TEST(PrePassLights, ALightmappedLightLightsUnlitPixelsFirstAndInRangeLightmappedOnesSecond)
{
    const ActiveLight sun = Active(kLightDirectionalType, false, false);
    // Under the mask 0xC0 the base values 192 and 224 both become 192, so pixels without baked
    // light match at any distance.
    const PrePassLightStates first = PrePassLightPassStates(sun, 2, 0, 0, 64, false);
    EXPECT_EQ(0xC0, first.stencil.readMask);
    EXPECT_EQ(128 | 64, first.stencilRef);
    // The second pass also reads 0x20. A lightmapped pixel in range has 128 and matches; one out
    // of range has 160 and does not.
    const PrePassLightStates second = PrePassLightPassStates(sun, 2, 0, 1, 0, false);
    EXPECT_EQ(0xC0 | 0x20, second.stencil.readMask) << "only within the shadow distance";
    EXPECT_EQ(128, second.stencilRef);
}
}
