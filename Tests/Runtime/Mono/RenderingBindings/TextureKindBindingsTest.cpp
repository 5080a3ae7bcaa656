// The cube map, volume texture and sparse texture calls through the real engine assembly: whole
// levels and faces, readability, creation refusals that leave nothing behind, and the refused
// sparse textures of the OpenGL ES devices.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Textures/Scripting/TextureBindings.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
class TextureKindBindings : public ::testing::Test
{
protected:
    // The world makes the program's pbuffer device current; nothing here reads pixels.
    void SetUp() override { ScriptingLogCapture::Clear(); }

    // Fixes the script class, so the tests name only the method.
    std::string Call(const char* method) { return m_World.Call("TextureKindCases", method); }

    RenderingBindingsWorld m_World;
};

TEST_F(TextureKindBindings, AWholeCubeFaceIsTheSizeShiftedByTheLevelsLowBits)
{
    // The side is 64 shifted right by the level's low bits and never less than one. Level 2 gives
    // 16 by 16, which is 256 pixels; 259 is 256 plus 3, so it gives 8 by 8, which is 64; -1 has
    // all low bits set and ends at a single pixel.
    EXPECT_EQ("RGBA32 64x64 0:4096 2:256 6:1 -1:1 259:64", Call("CubeFaceLengths"));
    // -1 asks for level 255, and 259 for level 259 with the size of level 3.
    EXPECT_EQ(2, ScriptingLogCapture::CountLogged("Invalid mip level"));
}

// A colour byte comes back divided by 255: 205 reads as 0.804 and 128 as 0.502. The grey value
// beside each written colour shows that a write to one face did not reach the other.
TEST_F(TextureKindBindings, CubeFacesKeepTheirOwnPixels)
{
    // New textures are filled with the grey of 205.
    EXPECT_EQ("1,0.502,0,1 0.804,0.804,0.804,0.804 | 4 0,0,1,1 0.804,0.804,0.804,0.804", Call("CubeFacesKeepTheirOwnPixels"));
}

TEST_F(TextureKindBindings, ColourResultsOfTwoDimensionalTexturesCrossBackWhole)
{
    EXPECT_EQ("1,1,1,1 0.5,0.5,0.5,1 0,0,0,1", Call("Texture2DColourResults"));
}

TEST_F(TextureKindBindings, ACubeMadeUnreadableRefusesItsPixelCalls)
{
    const std::string refused = "VaravEngine.VaravException:Texture 'sky' is not readable, the texture memory can not be accessed from "
                                "scripts. You can make the texture readable in the Texture Import Settings.";
    // The three pixel calls raise, while the format can still be asked for, as with the
    // two-dimensional texture.
    EXPECT_EQ(refused + " | " + refused + " | " + refused + " | RGBA32", Call("CubeNoLongerReadable"));
}

TEST_F(TextureKindBindings, SmoothEdgesWithoutAWidthSmoothsOneTexel)
{
    EXPECT_EQ("True False True", Call("CubeSmoothEdgesDefaultsToOneTexel"));
}

TEST_F(TextureKindBindings, RefusedCreationsRaiseAndLeaveNoTexture)
{
    // The first two refusals share one general text; the sparse texture has its own. The calls
    // raise instead of returning a half-made object.
    EXPECT_EQ("VaravEngine.VaravException:Failed to create texture because of invalid parameters. 0 | "
              "VaravEngine.VaravException:Failed to create texture because of invalid parameters. 0 | "
              "VaravEngine.VaravException:Failed to create sparse texture because of invalid parameters. 0",
              Call("CreationRefusals"));
    // The exceptions speak only of invalid parameters. These two log entries carry the actual
    // reasons, for the volume and for the sparse texture.
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Texture3D has non-power of two size"));
    EXPECT_EQ(1, ScriptingLogCapture::CountLogged("Sparse textures are not supported"));
}

TEST_F(TextureKindBindings, VolumeLevelsHalveEverySideAndANullArrayWritesNothing)
{
    // Each side halves on its own and stops at one: 8x4x2 holds 64 pixels, then 4x2x1 holds 8,
    // 2x1x1 holds 2 and 1x1x1 holds 1.
    EXPECT_EQ("RGBA32 8x4x2 0:64 1:8 2:2 3:1 | 0,1,0,1 0.804,0.804,0.804,0.804", Call("VolumeLevels"));
    // Levels 0 to 3 all exist in this volume, so none of the reads may log an invalid level.
    EXPECT_EQ(0, ScriptingLogCapture::CountLogged("Invalid mip level"));
}

TEST_F(TextureKindBindings, SizeSettersThrowAndDestroyedTexturesRaiseTheEmptyNullReference)
{
    EXPECT_EQ("System.Exception System.Exception 4 2", Call("SizeSetters"));
    EXPECT_EQ("System.NullReferenceException: System.NullReferenceException:", Call("Destroyed"));
}

// A plain TEST, because the first half only records names and needs no running world; one is
// constructed further down for the second half.
TEST(TextureKindBindingsRegistration, EachCallOnceInMemberOrderAndEveryExternRegistered)
{
    // A vector keeps order and duplicates, so a call registered twice or in another place makes
    // the comparison fail.
    const std::vector<std::string> expected = {
        "VaravEngine.Cubemap::INTERNAL_CALL_SetPixel",   "VaravEngine.Cubemap::GetPixel",
        "VaravEngine.Cubemap::GetPixels",                "VaravEngine.Cubemap::SetPixels",
        "VaravEngine.Cubemap::Apply",                    "VaravEngine.Cubemap::get_format",
        "VaravEngine.Cubemap::Internal_Create",          "VaravEngine.Cubemap::SmoothEdges",
        "VaravEngine.Texture3D::get_depth",              "VaravEngine.Texture3D::GetPixels",
        "VaravEngine.Texture3D::SetPixels",              "VaravEngine.Texture3D::Apply",
        "VaravEngine.Texture3D::get_format",             "VaravEngine.Texture3D::Internal_Create",
        "VaravEngine.SparseTexture::get_tileWidth",      "VaravEngine.SparseTexture::get_tileHeight",
        "VaravEngine.SparseTexture::get_isCreated",      "VaravEngine.SparseTexture::Internal_Create",
        "VaravEngine.SparseTexture::UpdateTile",         "VaravEngine.SparseTexture::UpdateTileRaw",
        "VaravEngine.SparseTexture::UnloadTile",
    };
    std::vector<std::string> observed;
    // The registration function may record names of other classes too, so only these three
    // prefixes are kept. Comparing the position with 0 asks for a match at the very start, and the
    // colons in the prefix keep out classes whose names merely begin the same way.
    for (const std::string& name : RecordRegisteredNames(&RegisterTextureBindings))
        if (name.find("VaravEngine.Cubemap::") == 0 || name.find("VaravEngine.Texture3D::") == 0 ||
            name.find("VaravEngine.SparseTexture::") == 0)
            observed.push_back(name);
    EXPECT_EQ(expected, observed);

    // The world comes before the engine image is asked for, since the declared externs are read
    // from that loaded assembly.
    RenderingBindingsWorld world;
    const std::set<std::string> externs = DeclaredInternalCalls(GetMonoManager().GetEngineImage(), {"Cubemap", "Texture3D", "SparseTexture"});
    // Order no longer matters here, so both sides are sets. The test fails in both directions: for
    // an extern that nobody registered and for a registered name that the assembly does not
    // declare.
    EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()), externs);
}
} // namespace
