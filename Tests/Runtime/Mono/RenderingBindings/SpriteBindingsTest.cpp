// Sprites, their renderer and the sliced-sprite data through the real engine assembly.
#include <gtest/gtest.h>

#include "Runtime/Mesh/Scripting/SpriteRendererBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Scripting/SpriteBindings.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"

namespace
{
// Runs before any test in this file, so the texture, sprite and sprite renderer callbacks are
// handed over before the first world is built.
const bool gSpriteBindingsRegistered = [] {
    AddInternalCallRegistration(&RegisterTextureBindings);
    AddInternalCallRegistration(&RegisterSpriteBindings);
    AddInternalCallRegistration(&RegisterSpriteRendererBindings);
    return true;
}();

class SpriteBindings : public ::testing::Test
{
protected:
    // The pivot is a fraction of the sprite's rectangle, so 0.5, 0.5 is its centre.
    MonoObject* Made(float pivotX, float pivotY)
    {
        void* args[] = {&pivotX, &pivotY};
        return m_World.CallObject("SpriteCases", "Made", args, 2);
    }
    std::string Call(const char* method, MonoObject* sprite)
    {
        // An object argument is passed as the reference itself, unlike the floats above, which are
        // passed by address.
        void* args[] = {sprite};
        return m_World.Call("SpriteCases", method, args, 1);
    }
    // Reaches the engine's sprite behind the wrapper, so that a test can read or overwrite native
    // data directly. The cast is unchecked, so the wrapper must be a sprite's.
    static Sprite& Native(MonoObject* sprite) { return *static_cast<Sprite*>(EngineObjectOf(sprite)); }

    RenderingBindingsWorld m_World;
};

TEST_F(SpriteBindings, ThePivotPlacesTheOffsetFromTheRectangleCentre)
{
    struct Case
    {
        float pivotX, pivotY, offsetX, offsetY;
    };
    // The offset is (pivot - 0.5) times the 64x32 rectangle: a pivot of 1, 0.25 gives 0.5 * 64 =
    // 32 and -0.25 * 32 = -8.
    for (const Case& c : {Case{0, 0, -32, -16}, Case{0.5f, 0.5f, 0, 0}, Case{1, 0.25f, 32, -8}})
    {
        const Vector2f& offset = Native(Made(c.pivotX, c.pivotY)).GetOffset();
        EXPECT_EQ(c.offsetX, offset.x) << c.pivotX << "," << c.pivotY;
        EXPECT_EQ(c.offsetY, offset.y) << c.pivotX << "," << c.pivotY;
    }
}

TEST_F(SpriteBindings, ASpriteReportsItsRectangleBorderAndSize)
{
    // A size of 2,1 for 64x32 pixels means 32 pixels to a unit.
    EXPECT_EQ("rect 64x32 border 4,5,6,7 min 10,12 size 2,1 texture True", Call("Shape", Made(0.5f, 0.5f)));
    EXPECT_EQ("null", m_World.Call("SpriteCases", "WithoutTexture"));
}

TEST_F(SpriteBindings, PackingQueriesAnswerOnlyWhereThePackingGivesThem)
{
    const std::string kEngine = "VaravEngine.VaravException:";
    struct Case
    {
        uint32_t settings;
        std::string expected;
    };
    // An unpacked sprite refuses the mode and rotation but answers the rectangle and offset. A
    // packed one answers the first two, and gives the other two only if its mode is rectangle.
    const Case cases[] = {
        {0, "packed False mode " + kEngine + "Sprite is not packed.  rotation " + kEngine + "Sprite is not packed.  rect ok 64 offset ok 0"},
        {kSpritePacked | kSpritePackingModeRectangle | (3u << kSpritePackingRotationShift), "packed True mode ok 1 rotation ok 3 rect ok 64 offset ok 0"},
        {kSpritePacked, "packed True mode ok 0 rotation ok 0 rect " + kEngine + "Sprite is not rectangle-packed. TextureRect is invalid.  offset " + kEngine +
                            "Sprite is not rectangle-packed. TextureRectOffset is invalid. "},
    };
    for (const Case& c : cases)
    {
        MonoObject* sprite = Made(0.5f, 0.5f);
        // Writes the packing bits straight into the native render data, so no atlas has to be
        // built. This must come before the script asks.
        Native(sprite).GetRenderDataForWriting().settingsRaw = c.settings;
        EXPECT_EQ(c.expected, Call("Packing", sprite)) << c.settings;
    }
}

TEST_F(SpriteBindings, TextureCoordinatesInsideTheBorderAndWithoutTheTexture)
{
    MonoObject* sprite = Made(0.5f, 0.5f);
    // The inner coordinates are the border 4,5,6,7 over 64x32: 4/64 = 0.0625, 5/32 = 0.15625, 1 -
    // 6/64 = 0.90625 and 1 - 7/32 = 0.78125.
    EXPECT_EQ("outer 0,0,1,1 inner 0.0625,0.15625,0.90625,0.78125 padding 0,0,0,0", Call("UVs", sprite));
    // Without the texture the border is ignored, and the inner coordinates equal the outer ones.
    EXPECT_EQ("outer 0,0,1,1 inner 0,0,1,1 padding 0,0,0,0", Call("UVsWithoutTexture", sprite));
}

TEST_F(SpriteBindings, TheRendererKeepsItsSpriteAndTheColourUnclamped)
{
    // The components 2 and -1 lie outside 0 to 1 and must come back unchanged.
    EXPECT_EQ("True 2,-1,0.5 True", Call("Renderer", Made(0.5f, 0.5f)));
    EXPECT_EQ("System.NullReferenceException:", m_World.Call("SpriteCases", "Destroyed"));
}
} // namespace
