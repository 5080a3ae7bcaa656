// Scripts compiled against the engine assembly calling the rendering classes' internal calls:
// meshes, mesh filters, renderers, text meshes, materials, shaders and property blocks, with what
// they log and raise.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Shaders/LastSetPass.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

namespace
{
// The managed cases report an exception as its type, a colon and its message, so this is a null
// reference with an empty message. Calls that give a message of their own, such as "GetRef", are
// written out in the tests.
const char kEmptyNullReference[] = "System.NullReferenceException:";

// GoogleTest builds a new fixture object for each test, so every test has its own world,
// constructed before its body and destroyed after it.
class RenderingBindingsTest : public ::testing::Test
{
protected:
    // True only for exactly one match: a message that never came and one logged twice both fail.
    // The check therefore belongs after the managed call that logs.
    bool Logged(const std::string& message) { return ScriptingLogCapture::CountLogged(message) == 1; }

    RenderingBindingsWorld m_World;
};

TEST_F(RenderingBindingsTest, ADestroyedObjectRaisesAsThisAndIsNullAsAnOptionalArgument)
{
    EXPECT_EQ(std::string(kEmptyNullReference) + " | True", m_World.Call("MeshCases", "Destroyed"));
}

TEST_F(RenderingBindingsTest, RecordsOfAnObjectArrayNeedEveryElement)
{
    // The exception ends in the text "(null)" here, unlike the empty message of
    // kEmptyNullReference, so the constant cannot be used.
    EXPECT_EQ("73 0 System.NullReferenceException:(null)", m_World.Call("FrameProbe", "Records"));
}

TEST_F(RenderingBindingsTest, AMeshBuiltFromScriptsHasItsSubmeshesAndChannels)
{
    // One submesh of the six indices; no normals is an empty array; setting triangles on three
    // submeshes leaves one.
    EXPECT_EQ("1 6 0,1,2,0,2,3 normals 0 3->1 0,1,2", m_World.Call("MeshCases", "QuadGeometry"));
    // The middle channel shows the conversion from a byte to a float: 128 / 255 = 0.50196, and the
    // same colour reads back as the byte 128.
    EXPECT_EQ("1 0 0.50196 1 RGBA(255, 0, 128, 255)", m_World.Call("MeshCases", "ColourBytesReadAsFloats"));
    // A null array removes the channel; a bad submesh index logs and answers triangles.
    EXPECT_EQ("4 0 0 0", m_World.Call("MeshCases", "NullArrays"));
    EXPECT_TRUE(Logged("Failed getting topology. Submesh index is out of bounds."));
    EXPECT_EQ("0 -1 System.ArgumentException:Blend shape data index out of range. System.ArgumentException:Blend shape data index out of "
              "range.",
              m_World.Call("MeshCases", "BlendShapes"));
}

TEST_F(RenderingBindingsTest, AnUnreadableMeshRefusesItsDataButNotItsCounts)
{
    // The mesh is built by a script while it is still readable and locked natively afterwards. The
    // same wrapper then goes back into managed code, so the script meets a mesh that has data but
    // refuses to hand it over.
    MonoObject* wrapper = m_World.CallObject("MeshCases", "Quad");
    Mesh* mesh = ResolveManagedObjectWrapper<Mesh>(wrapper);
    // Fatal, as the pointer is dereferenced on the next line.
    ASSERT_NE(nullptr, mesh);
    mesh->SetName("locked");
    mesh->SetIsReadable(false);
    // An object argument is passed as the MonoObject pointer itself, following Mono's convention
    // for reference types.
    void* args[] = {wrapper};
    // The vertices are refused; the count, bounds, bone weights and a strip still go through.
    EXPECT_EQ("0 4 1 0 1:4 0", m_World.Call("MeshCases", "UnreadableMesh", args, 1));
    EXPECT_TRUE(Logged("Not allowed to access vertices on mesh 'locked'"));
    EXPECT_TRUE(Logged("Not allowed to call GetTriangles() on mesh 'locked'"));
}

TEST_F(RenderingBindingsTest, AFilterCopiesAMeshItSharesOnceAndShowsTheCopy)
{
    // The copied mesh is named with a plain " Instance" suffix, whereas the copied material in the
    // renderer test below has "(Instance)" in parentheses.
    EXPECT_EQ("quad Instance True True True 4", m_World.Call("MeshCases", "SharedMeshIsCopiedOnce"));
}

TEST_F(RenderingBindingsTest, ASkinnedRendererKeepsBonesByIdAndItsBoundsAsSet)
{
    // A null bone stays a null entry; a null array and a null root clear; BakeMesh needs a mesh.
    EXPECT_EQ("2 True True 0 True True 2 3 0 True System.NullReferenceException:", m_World.Call("SkinnedCases", "BonesAndBounds"));
}

TEST_F(RenderingBindingsTest, RenderersKeepSixteenBitOrdersMaterialInstancesAndBlocks)
{
    // A sixteen-bit signed value wraps: 40000 comes back as 40000 - 65536 = -25536.
    EXPECT_EQ("-25536", m_World.Call("RendererCases", "SortingOrderIsSixteenBits"));
    EXPECT_EQ("shared (Instance) True True True 1", m_World.Call("RendererCases", "MaterialInstanceIsMadeOnce"));
    EXPECT_EQ("True 3 True True True System.NullReferenceException:material array is null",
              m_World.Call("RendererCases", "MaterialArrays"));
    EXPECT_EQ("0.5 0 System.NullReferenceException:dest property block is null", m_World.Call("RendererCases", "PropertyBlocks"));
}

TEST_F(RenderingBindingsTest, RenderBeforeAnySetPassLogsAndLeavesTheMatrices)
{
    // A translation that is not the identity, so that a Render call that resets or replaces the
    // world matrix would be noticed.
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1, 2, 3));
    GetGfxDevice().SetWorldMatrix(world.GetPtr());
    // The case ends with "ok": the refusal is reported through the log and not as an exception.
    EXPECT_EQ("ok", m_World.Call("RendererCases", "RenderBeforeAnySetPass"));
    EXPECT_TRUE(Logged("Render requires material.SetPass before!"));
    // An exact byte comparison of the sixteen floats is right here, because the matrix should not
    // have been touched, let alone recomputed.
    EXPECT_EQ(0, std::memcmp(world.GetPtr(), GetGfxDevice().GetWorldMatrix(), sizeof(float) * 16));
}

TEST_F(RenderingBindingsTest, TextMeshesStoreColourBytesAndSixteenBitAlignments)
{
    Varav::GameObject& holder = NewGameObjectWithTransform("label");
    TextMesh* text = static_cast<TextMesh*>(Object::CreateByClassID(TextMesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Defaults are set before the component is attached, and the holder is activated only once it
    // is complete.
    text->ResetToDefaults();
    holder.AddComponentInternal(text);
    holder.Activate();
    void* args[] = {ManagedWrapperOf(&holder)};
    // The channels are read back from bytes: 128 / 255 = 0.50196 and 64 / 255 = 0.25098. The
    // native check below confirms the stored bytes themselves.
    EXPECT_EQ("1 0.50196 0 0.25098 1 4", m_World.Call("RendererCases", "TextColourAndAlignment", args, 1));
    EXPECT_EQ(ColorRGBA32(255, 128, 0, 64), text->GetColor());
    EXPECT_EQ(1, text->GetAlignment());

    // Without a font of its own the text mesh answers the built-in one.
    Font* builtin = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
    SetBuiltinFontForTests(builtin);
    // Instance IDs are compared as text, which proves it is the very same font object and not just
    // an equal one.
    EXPECT_EQ(std::to_string(builtin->GetInstanceID()), m_World.Call("RendererCases", "TextFont", args, 1));
    // The override is global and is taken back as soon as it has been used, so later tests do not
    // see this font.
    SetBuiltinFontForTests(nullptr);

    // Taken as a starting value because the steps above may already have caused regenerations.
    // Setting the same text a second time must not add another, hence exactly one more.
    const int before = text->GetRegenerationCount();
    EXPECT_EQ("Lamp", m_World.Call("RendererCases", "SameTextTwice", args, 1));
    EXPECT_EQ(before + 1, text->GetRegenerationCount());
}

TEST_F(RenderingBindingsTest, SetPassChecksItsIndexBothWaysAndRecordsOnlyAnAppliedPass)
{
    // The material has two passes, so 0 and 1 are the valid indices. The refused ones, 2 and -1,
    // lie directly beside that range at either end.
    MonoObject* material = m_World.CallObject("MaterialCases", "Two");
    void* args[] = {material};
    EXPECT_EQ("2 False False", m_World.Call("MaterialCases", "SetPassOutOfRange", args, 1));
    EXPECT_TRUE(Logged("Trying to access pass 2, but material 'pair' subshader (0) has only 2 valid passes."));
    EXPECT_TRUE(Logged("Trying to access pass -1, but material 'pair' subshader (0) has only 2 valid passes."));
    // A refused SetPass must leave no record behind, because Renderer drawing relies on the record
    // to tell whether a pass has been set.
    EXPECT_EQ(nullptr, LastSetPassChannels());
    EXPECT_EQ(0, LastSetPassShader.GetInstanceID());

    EXPECT_EQ("True", m_World.Call("MaterialCases", "SetPassInRange", args, 1));
    ASSERT_NE(nullptr, LastSetPassChannels());
    Varav::Material* native = ResolveManagedObjectWrapper<Varav::Material>(material);
    // The record names the shader the material refers to, compared by instance ID.
    EXPECT_EQ(native->GetShaderReference().GetInstanceID(), LastSetPassShader.GetInstanceID());
    // Recompiling frees the programs the recorded bindings came from.
    Shader::RecompileAllShaders();
    EXPECT_EQ(nullptr, LastSetPassChannels());
    EXPECT_EQ(0, LastSetPassShader.GetInstanceID());
}

TEST_F(RenderingBindingsTest, MaterialsFallBackClampAndCopyFromScripts)
{
    MonoObject* material = m_World.CallObject("MaterialCases", "Two");
    void* args[] = {material};
    // A material without a shader draws with, and answers, the error shader.
    ASSERT_NE(nullptr, m_World.ErrorShader());
    EXPECT_EQ(std::to_string(m_World.ErrorShader()->GetInstanceID()), m_World.Call("MaterialCases", "NullShaderGivesTheErrorShader", args, 1));
    // The same answer from the native side, so the fallback lies in the material itself and not
    // only in the managed getter.
    EXPECT_EQ(m_World.ErrorShader(), ResolveManagedObjectWrapper<Varav::Material>(material)->GetShader());
    EXPECT_EQ("4 2 2.5 System.NullReferenceException:", m_World.Call("MaterialCases", "LerpClamps"));
    // The case still returns its value, so copying from null is logged and does not raise.
    EXPECT_EQ("3", m_World.Call("MaterialCases", "CopyFromNull"));
    EXPECT_TRUE(Logged("Trying to copy properties from null material."));
    EXPECT_EQ("0.25 0.5 1 0.5 | 0 101 | 0.5 0.25 1 | KEY_A,KEY_B True False", m_World.Call("MaterialCases", "Properties"));
}

TEST_F(RenderingBindingsTest, ShadersAreFoundByLegacyNamesAndGlobalsStayUnconverted)
{
    Shader* decal = m_World.NewListedShader("Shader \"Decal\" { SubShader { Pass { Color (1,1,1,1) } } }");
    EXPECT_EQ(std::to_string(decal->GetInstanceID()), m_World.Call("MaterialCases", "FindDecal"));

    // Switches the whole process to linear colour so that a conversion would be visible; the
    // reader is removed again further down, before the texture environment checks.
    SetActiveColorSpaceReader([] { return int(kLinearColorSpace); });
    // The case returns the index of the property it set, which is turned back into a property name
    // for the native lookup.
    const int name = std::stoi(m_World.Call("MaterialCases", "SetGlobalColor"));
    const Vector4f* stored = GlobalPropertySheet->GetVectorValue(FastPropertyName(name), nullptr);
    ASSERT_NE(nullptr, stored);
    // Stored as given. Had it been converted from sRGB to linear, 0.5 would have become about
    // 0.21404, the value the property block shows below.
    EXPECT_FLOAT_EQ(0.5f, stored->x);
    EXPECT_FLOAT_EQ(0.125f, stored->z);
    // Blocks store colours linear in a linear project; alpha never converts.
    EXPECT_EQ("0.21404 0.5", m_World.Call("BlockCases", "ColourInLinearSpace"));
    SetActiveColorSpaceReader(nullptr);

    // Texture environments the global sheet lacks are made, not dereferenced as null.
    EXPECT_EQ("ok", m_World.Call("MaterialCases", "GlobalTextureEnvironments"));
    // Looked up only after the script has run, since it is the script's call that makes the entry.
    ShaderLang::TexEnv* env = GlobalPropertySheet->FindTexEnv(MakePropertyName("_NeverSet"));
    ASSERT_NE(nullptr, env);
    EXPECT_EQ(1, env->GetTexGenMode());
    ShaderLang::TexEnv* matrixEnv = GlobalPropertySheet->FindTexEnv(MakePropertyName("_AlsoNeverSet"));
    ASSERT_NE(nullptr, matrixEnv);
    // The environment keeps the name of the matrix as a property index, so it is compared with the
    // index of the same name.
    EXPECT_EQ(MakePropertyName("_Matrix").index, matrixEnv->GetMatrixProperty());
    EXPECT_TRUE(Logged("SetGlobalTextureMatrixName: Invalid empty propertyName"));
    EXPECT_TRUE(Logged("SetGlobalTextureMatrixName: Invalid empty matrixName"));
}

TEST_F(RenderingBindingsTest, PropertyBlocksAppendAndAReleasedBlockRaises)
{
    EXPECT_EQ("1 0 11 4 True | 0 0", m_World.Call("BlockCases", "AddsKeepEveryValue"));
    EXPECT_EQ("System.NullReferenceException:GetRef | ok | System.NullReferenceException:GetRef", m_World.Call("BlockCases", "ReleasedBlock"));
    EXPECT_TRUE(Logged("Invalid argument for AddTexture()"));
}

TEST_F(RenderingBindingsTest, AScriptQuadDrawnWithSetPassAndRenderReachesThePixels)
{
    PbufferGfxDevice& device = RenderingBindingsWorld::Device();
    // Gives the pixels outside the quad a known value, opaque black. The device is shared by the
    // worlds, so an earlier test's drawing could otherwise remain.
    device.Clear(0, 0, 0, 1);
    Varav::GameObject& holder = NewGameObjectWithTransform("quad");
    AddScriptBehaviour(holder, m_World.Script("QuadDrawer"));
    holder.Activate();
    // The script draws during this one frame, so the trace and the pixels are read only
    // afterwards.
    m_World.Frame();
    EXPECT_EQ("drawn True", m_World.TakeTrace());
    // Outside the quad the clear colour; inside green from the vertex colours and red growing
    // with the first uv's x.
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 255}), device.Pixel(2, 2));
    // Both samples are on the same row and differ only in x, so the difference in red comes from
    // the horizontal uv.
    const std::array<int, 4> left = device.Pixel(10, 16);
    const std::array<int, 4> right = device.Pixel(21, 16);
    EXPECT_EQ(255, left[1]);
    EXPECT_EQ(255, right[1]);
    // Only a clear rise is demanded, not exact values, which would depend on how the rasteriser
    // interpolates: with 60 on the left, the right must be at least 161.
    EXPECT_LT(left[0] + 100, right[0]);
}
} // namespace
