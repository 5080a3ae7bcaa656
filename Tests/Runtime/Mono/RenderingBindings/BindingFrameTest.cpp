// The conversions every rendering binding shares, and the pbuffer device the drawing cases use.
#include <gtest/gtest.h>

#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

namespace
{
// Checks the small conversions between managed and native values directly, then the step from
// managed wrappers to native objects in a live world, and last the pbuffer device itself. The bool
// and colour cases call plain functions and need no world. The wrapper cases get a fresh world
// each from their fixture, and destroy the native object while still holding its wrapper to see
// what remains reachable.
const auto* gRuntime = ::testing::AddGlobalTestEnvironment(
    new ScriptingTestRuntime({.name = "rendering-bindings", .afterStart = &RegisterRenderingBindingsForTests}));

// The runtime passes a bool as the low byte of its slot; the bytes above it are undefined.
TEST(BindingFrame, ABoolArgumentIsTrueOnlyWhenItsLowByteIsNotZero)
{
    struct Case
    {
        uint32_t value;
        bool expected;
    };
    // The pairs differ above the low byte: 0x100 has a low byte of 0 and must be false although
    // the whole value is not zero, while 0xFFFFFF01 is true because of its last byte.
    const Case cases[] = {{0u, false}, {1u, true}, {0x80u, true}, {0x100u, false}, {0x8000u, false}, {0xFFFFFF00u, false}, {0xFFFFFF01u, true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, BoolFromManaged(c.value)) << std::hex << c.value;
}

TEST(BindingFrame, ColourChannelsClampScaleAndRoundToBytes)
{
    // One channel for each rule: 1.5 clamps to 255, -0.2 clamps to 0, 0.5 * 255 = 127.5 rounds up
    // to 128, and 0.25 * 255 = 63.75 rounds to 64. Plain truncation would give 127 and 63.
    const ColorRGBA32 bytes = ColorToColor32(ColorRGBAf(1.5f, -0.2f, 0.5f, 0.25f));
    EXPECT_EQ(255, bytes.r);
    EXPECT_EQ(0, bytes.g);
    EXPECT_EQ(128, bytes.b);
    EXPECT_EQ(64, bytes.a);
    // The way back divides by 255, so 128 becomes 0.50196 and not the 0.5 it started from.
    EXPECT_NEAR(0.50196f, Color32ToColor(bytes).b, 1e-5f);
}

class BindingFrameWorld : public ::testing::Test
{
protected:
    RenderingBindingsWorld m_World;
};

TEST_F(BindingFrameWorld, AWrapperResolvesToItsObjectOnlyWhileTheObjectLives)
{
    Varav::GameObject& gameObject = NewGameObjectWithTransform("frame");
    MonoObject* wrapper = ManagedWrapperOf(&gameObject);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(wrapper, ManagedWrapperOf(PPtr<Varav::GameObject>(&gameObject)));
    EXPECT_EQ(&gameObject, ResolveManagedObjectWrapper<Varav::GameObject>(wrapper));
    // The id is saved now because gameObject must not be touched once it has been destroyed below.
    const int32_t id = gameObject.GetInstanceID();
    EXPECT_EQ(id, ScriptingObjectToPPtr<Varav::GameObject>(wrapper).GetInstanceID());

    DestroyObjectImmediateChecked(&gameObject, true);
    EXPECT_EQ(nullptr, ResolveManagedObjectWrapper<Varav::GameObject>(wrapper));
    // Recording a reference never looks it up.
    EXPECT_EQ(id, ScriptingObjectToPPtr<Varav::GameObject>(wrapper).GetInstanceID());
    EXPECT_EQ(nullptr, ResolveManagedObjectWrapper<Varav::GameObject>(nullptr));
    EXPECT_EQ(0, ScriptingObjectToPPtr<Varav::GameObject>(nullptr).GetInstanceID());
}

TEST_F(BindingFrameWorld, AWrapperWithoutItsNativeAddressResolvesOnlyToItsOwnClass)
{
    Varav::GameObject& gameObject = NewGameObjectWithTransform("frame");
    MonoObject* wrapper = ManagedWrapperOf(&gameObject);
    ASSERT_NE(nullptr, wrapper);
    // With the address cleared but the object still alive, the wrapper has to be resolved another
    // way. That way must check the class as well: asking for a Material gives null, not a
    // GameObject under the wrong type.
    SetManagedWrapperNativePointer(ToManagedWrapper(wrapper), nullptr);
    EXPECT_EQ(nullptr, ResolveManagedObjectWrapper<Varav::Material>(wrapper));
    EXPECT_EQ(&gameObject, ResolveManagedObjectWrapper<Varav::GameObject>(wrapper));
    DestroyObjectImmediateChecked(&gameObject, true);
}

TEST(PbufferDevice, EachCaseDrawsIntoAPbufferOfItsOwnSize)
{
    struct Case
    {
        int width, height;
        float color[4];
    };
    // One wide and one tall size, so swapped width and height would show. The channels are all 0
    // or 1, which makes the product with 255 exact, and both alphas are 1, hence the fixed 255 in
    // the expected pixel.
    const Case cases[] = {{24, 12, {1, 0, 0, 1}}, {8, 40, {0, 1, 0, 1}}};
    for (const Case& c : cases)
    {
        PbufferGfxDevice device;
        ASSERT_TRUE(device.Open(c.width, c.height));
        device.Clear(c.color[0], c.color[1], c.color[2], c.color[3]);
        const std::array<int, 4> expected = {int(c.color[0] * 255), int(c.color[1] * 255), int(c.color[2] * 255), 255};
        EXPECT_EQ(expected, device.Pixel(0, 0));
        // The corner opposite to (0, 0), which is (23, 11) in the first case and (7, 39) in the
        // second, shows that the clear reached the full size.
        EXPECT_EQ(expected, device.Pixel(c.width - 1, c.height - 1));
    }
}
} // namespace
