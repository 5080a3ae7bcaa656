// Canvases drawn by the real OpenGL ES device and read back as pixels: the screen overlay at pixel
// coordinates, nested canvases drawn in their slot, the masks' stencil copies, the frame hooks
// (in-scene canvases queued for the cameras, overlays drawn), and what keeps a canvas from drawing.
#include "Runtime/UI/Canvas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/RefCountedNameString.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/UI/UIRenderer.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/UI/UITestScope.h"
#include "Tools/PlayerDataFolder/BuiltinShaders.h"

using UI::Canvas;
using UI::CanvasVertex;
using UI::UIRenderer;

namespace
{
// The canvas material of these cases: vertex colour (times the texture in the textured form),
// depth test from "varav_GUIZTestMode", stencil reference and operation and the colour mask from
// the material, as the masks' copies set them.
const char* kCanvasShader = R"(Shader "Test/Canvas@NAME@" {
Properties {
	_MainTex ("Texture", 2D) = "white" {}
	_Stencil ("Stencil reference", Float) = 0
	_StencilOp ("Stencil operation", Float) = 0
	_ColorMask ("Colour mask", Float) = 15
}
SubShader {
	Tags { "Queue"="Transparent" }
	Lighting Off Cull Off ZWrite Off ZTest [varav_GUIZTestMode] Fog { Mode Off }
	Stencil { Ref [_Stencil] Comp Always Pass [_StencilOp] }
	ColorMask [_ColorMask]
	Blend SrcAlpha OneMinusSrcAlpha
	Pass {
		@TAGS@
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying lowp vec4 v_color;
varying mediump vec2 v_uv;
void main ()
{
	gl_FragColor = v_color@SAMPLE2@;
}
#endif
"
			}
			SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 v_color;
out mediump vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
	v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in lowp vec4 v_color;
in mediump vec2 v_uv;
out mediump vec4 _glesFragColor;
void main ()
{
	_glesFragColor = v_color@SAMPLE3@;
}
#endif
"
			}
		}
	}
}
Fallback Off
}
)";

// Colour of one pixel read back from the surface. The channels are ints so that a failure message
// prints numbers instead of characters. Alpha is left out, so no comparison here says anything
// about the surface's alpha.
struct CanvasPixel
{
    int r, g, b;
    bool operator==(const CanvasPixel& o) const { return r == o.r && g == o.g && b == o.b; }
};
// Found by argument-dependent lookup, which lets EXPECT_EQ and the messages of CountWrongPixels
// print a pixel as "255,0,0" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const CanvasPixel& p) { return out << p.r << "," << p.g << "," << p.b; }
const CanvasPixel kBlackPixel{0, 0, 0}, kRedPixel{255, 0, 0}, kGreenPixel{0, 255, 0}, kBluePixel{0, 0, 255};
// Vertex and texel colours are fully opaque, so with the shader's SrcAlpha OneMinusSrcAlpha
// blending a quad replaces what lies under it (1 * source + 0 * destination). With channels of
// only 0 or 255, pixels can be compared exactly, without a tolerance.
const ColorRGBA32 kCanvasRed(255, 0, 0, 255), kCanvasGreen(0, 255, 0, 255), kCanvasBlue(0, 0, 255, 255), kCanvasWhite(255, 255, 255, 255);

// Replaces each occurrence of `from`, which must not be empty. The search resumes after the
// inserted text, so a `to` that itself contains `from` is not expanded again. An empty `to` simply
// deletes the marker, as MakeMaterial does for an untextured shader.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void RegisterPixelClasses()
{
    RegisterShaderClasses();
    Texture2D::RegisterClass();
    Mesh::RegisterClass();
    Canvas::RegisterClass();
    UIRenderer::RegisterClass();
}

void InitializePixelClasses()
{
    Canvas::InitializeClass();
    UIRenderer::InitializeClass();
}

// Passed to StopRegistry by TearDown. The hook slots are emptied by hand because the table is
// global: a later case's non-null check on a slot then passes only if that case's own start filled
// it.
void CleanupPixelClasses()
{
    Canvas::CleanupClass();
    for (ModuleHookSlot slot : {kCanvasScreenUpdate, kCanvasCameraPass, kCanvasOverlayPass})
        GetModuleHookTable().slots[slot] = nullptr;
    DestroyRendererScene();
    Object::CallClassCleanupCallbacks();
    GetBuiltinResourceTable().Cleanup();
    DestroyPersistentManager();
    Texture::ResetGlobalState();
    CommonNameStrings::StaticDestroy();
}

// Fixture that runs the object registry, the renderer scene and a screen manager on top of a real
// device. m_Device, m_Width and m_Height come from the base. A case builds canvases and renderers,
// runs a hook from the module table, then compares the captured pixels with a function of x and y.
class CanvasPixels : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        // A fatal assertion in the base's SetUp only returns from that function, so the failure
        // has to be checked here. Leaving early keeps m_Started false, and TearDown then skips
        // undoing what was not set up.
        if (HasFatalFailure())
            return;
        UITestScope::StartRegistry({{&RegisterPixelClasses}, {&InitializePixelClasses}, {}});
        CommonNameStrings::StaticInitialize();
        InitializeManagerClassIDs();
        Texture::ResetGlobalState();
        CreatePathNamePersistentManager();
        GetBuiltinResourceTable().Initialize();
        Object::CallClassPostInitCallbacks();
        // Needs the builtin table initialized above, since it looks its entry up there, and must
        // come before the first MakeMaterial call, which creates a shader.
        ProvideErrorShader();
        CreateRendererScene();
        m_Started = true;

        // Remembers whether the screen manager was made here. TearDown removes only its own and
        // hands an existing one back with its former size.
        m_OwnScreen = GetScreenManagerPtr() == nullptr;
        if (m_OwnScreen)
            SetScreenManager(new ScreenManager());
        m_SavedWidth = GetScreenManager().GetWidth();
        m_SavedHeight = GetScreenManager().GetHeight();
        // With the screen as large as the surface, one canvas pixel is one surface pixel, so the
        // cases can use the same numbers for geometry and for expected pixels.
        GetScreenManager().SetSize(float(m_Width), float(m_Height));
        // Leaves the surface black, the colour that the cases expect wherever nothing is drawn.
        Clear();
    }
    void TearDown() override
    {
        if (m_Started)
        {
            if (GetScreenManagerPtr())
            {
                // The size goes back before the manager is dropped, because the call goes through
                // GetScreenManager(). It matters for a manager that existed before the case and
                // outlives it.
                GetScreenManager().SetSize(float(m_SavedWidth), float(m_SavedHeight));
                if (m_OwnScreen)
                    SetScreenManager(nullptr);
            }
            // Materials before their shaders.
            DeleteAllObjectsByInstanceID(Varav::Material::kClassID);
            UITestScope::StopRegistry({&CleanupPixelClasses});
        }
        // The device goes last, so the materials, shaders, textures and meshes removed above are
        // destroyed while it still exists.
        GLES2DeviceFixture::TearDown();
    }

    // Shaders look the error shader up when they are made; without it every one logs its absence.
    void ProvideErrorShader()
    {
        const char* name = "Internal-ErrorShader.shader";
        const BuiltinResourceTable::Entry* entry = GetBuiltinResourceTable().FindEntry(Shader::kClassID, name);
        ASSERT_NE(nullptr, entry) << name;
        // Created under the instance ID that the builtin table lists for this name, so that a
        // lookup by way of the table arrives at this very object. An ID of 0, as MakeMaterial
        // passes, would not tie it to the entry.
        Shader* shader =
            static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, entry->instanceID, kMemShader, kCreateObjectDefault));
        // The text comes from the builtin shader folder on disk; binary mode keeps its line
        // endings as they are.
        std::ifstream in(std::string(kBuiltinShaderFolder) + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        shader->SetText(text.str());
    }

    // Resets colour to opaque black, depth to 1 and stencil to 0. SetUp calls it once, and a case
    // that draws twice has to call it again, because DrawOverlays does not clear.
    void Clear()
    {
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    }

    // Makes a material with a shader of its own by filling in the markers of kCanvasShader.
    // `passTags` is pasted into the pass as it stands. Two calls give two different materials,
    // which keeps renderers from sharing a batch on account of their material.
    Varav::Material* MakeMaterial(bool textured = false, const char* passTags = "", bool withStencil = true)
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        // The counter gives each shader of a case its own name: Test/Canvas0, Test/Canvas1 and so
        // on. It starts at 0 again in each case, since the test framework makes a new fixture
        // object for each.
        std::string text = ReplaceAll(kCanvasShader, "@NAME@", std::to_string(m_Shaders++));
        text = ReplaceAll(text, "@TAGS@", passTags);
        if (!withStencil)
        {
            // Removes the property and its use together: the stencil block would otherwise refer
            // to a property that is no longer declared. Both search strings must match the
            // template character for character, or the replacement silently does nothing.
            text = ReplaceAll(text, "_Stencil (\"Stencil reference\", Float) = 0\n", "");
            text = ReplaceAll(text, "Ref [_Stencil]", "Ref 0");
        }
        // The two programs need different sampling calls: texture2D for the GLES one, texture for
        // the GLES3 one. Untextured, both markers vanish and the output is the vertex colour
        // alone.
        text = ReplaceAll(text, "@SAMPLE2@", textured ? " * texture2D (_MainTex, v_uv)" : "");
        text = ReplaceAll(text, "@SAMPLE3@", textured ? " * texture (_MainTex, v_uv)" : "");
        EXPECT_TRUE(shader->SetText(text));
        EXPECT_TRUE(shader->IsSupported());
        return Varav::Material::CreateWithShader(shader, 0);
    }

    Texture2D* SolidTexture(ColorRGBA32 colour)
    {
        Texture2D* texture =
            static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->InitTexture(4, 4, kTexFormatRGBA32, 0);
        // 4 x 4 texels make the 16 entries. As all have one colour, the texture coordinates of a
        // quad cannot affect the expected pixel.
        std::vector<ColorRGBA32> texels(16, colour);
        texture->SetPixels32(0, texels.data(), int(texels.size()));
        texture->SetFilterMode(0);
        texture->UpdateImageData();
        return texture;
    }

    // A canvas at the origin, without a rect transform (so the screen fitting only sets its scale).
    Canvas* MakeCanvas(int mode, Transform* parent = nullptr)
    {
        Varav::GameObject& gameObject = UITestScope::MakeRecordedObject("canvas", parent);
        Canvas* canvas = UITestScope::Add<Canvas>(gameObject);
        // The mode is set before Activate and AwakeAfterLoad, so both run with the canvas already
        // in its final mode. Whether it is a root or a nested canvas depends on `parent`.
        canvas->SetRenderMode(mode);
        gameObject.Activate();
        canvas->AwakeAfterLoad(0);
        return canvas;
    }
    // A renderer drawing the rectangle (x, y, width, height) in its canvas's pixels.
    UIRenderer* MakeRenderer(Canvas* canvas, Varav::Material* material, float x, float y, float w, float h, ColorRGBA32 colour,
                             bool mask = false, Transform* parent = nullptr, Texture* texture = nullptr)
    {
        // Without a `parent` the renderer hangs directly under the canvas. The mask case passes
        // the mask's transform instead, which makes the new renderer the mask's child. `canvas` is
        // not used then.
        Varav::GameObject& gameObject =
            UITestScope::MakeRecordedObject("renderer", parent != nullptr ? parent : canvas->GetGameObject().GetTransformPtr());
        UIRenderer* renderer = UITestScope::Add<UIRenderer>(gameObject);
        // Corners run bottom left, top left, top right, bottom right. For x 8, y 4, w 12, h 8 they
        // are (8,4), (8,12), (20,12), (20,4), which covers the pixels 8 to 19 across and 4 to 11
        // up.
        const float xs[4] = {x, x, x + w, x + w}, ys[4] = {y, y + h, y + h, y};
        CanvasVertex quad[4];
        // A corner on the left or bottom edge gets texture coordinate 0, the others 1. The
        // comparison with x and y relies on a positive width and height.
        for (int i = 0; i < 4; ++i)
            quad[i] = CanvasVertex{Vector3f(xs[i], ys[i], 0), colour, Vector2f(xs[i] > x ? 1.0f : 0.0f, ys[i] > y ? 1.0f : 0.0f)};
        renderer->SetVertices(quad, 4);
        renderer->SetMaterial(material, texture);
        renderer->SetIsMask(mask);
        gameObject.Activate();
        return renderer;
    }

    // Reads the whole surface into m_Pixels at four bytes per pixel. At and CountWrongPixels see
    // this copy and not the live surface, so they need a new capture after each draw.
    void Capture()
    {
        m_Pixels.resize(size_t(m_Width) * size_t(m_Height) * 4);
        ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, m_Width, m_Height, m_Pixels.data()));
    }
    // x, y from the bottom left, as the canvas counts.
    CanvasPixel At(int x, int y) const
    {
        // Rows follow each other without padding. On a surface 48 pixels wide, (10, 6) starts at
        // byte (6 * 48 + 10) * 4 = 1192. The coordinates are not checked and must lie within the
        // captured surface.
        const uint8_t* p = &m_Pixels[(size_t(y) * size_t(m_Width) + size_t(x)) * 4];
        return CanvasPixel{p[0], p[1], p[2]};
    }
    // Every pixel of the surface whose colour differs from what expect(x, y) answers.
    template <class Expect>
    int CountWrongPixels(Expect expect) const
    {
        // The count goes up for each mismatch but only the first five are reported, so a wholly
        // wrong surface does not flood the log. The right side of && runs only for a wrong pixel,
        // which is why the increment can sit there.
        int wrong = 0;
        for (int y = 0; y < m_Height; ++y)
            for (int x = 0; x < m_Width; ++x)
                if (!(At(x, y) == expect(x, y)) && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " is " << At(x, y) << ", not " << expect(x, y);
        return wrong;
    }
    // The right and top edges are excluded, matching how a quad fills pixels: left 8 with width 12
    // takes in x 8 to 19 but not 20.
    static bool Inside(int x, int y, int left, int bottom, int width, int height)
    {
        return x >= left && x < left + width && y >= bottom && y < bottom + height;
    }
    // The depth test value that the last hook left in the global property sheet: the cases expect
    // 8 after the overlay pass and 4 after the camera pass. A missing sheet or property gives -1,
    // which matches neither.
    static float ZTestMode()
    {
        if (GlobalPropertySheet == nullptr)
            return -1.0f;
        const auto& floats = GlobalPropertySheet->GetFloats();
        const auto found = floats.find(MakePropertyName("varav_GUIZTestMode"));
        return found != floats.end() ? found->second : -1.0f;
    }
    // Draws by way of the hook slot rather than by calling Canvas, so the hook's registration is
    // tested along with the drawing. Earlier colours stay on the surface, and the result is
    // captured at once.
    void DrawOverlays()
    {
        ASSERT_NE(nullptr, GetModuleHookTable().slots[kCanvasOverlayPass]);
        GetModuleHookTable().slots[kCanvasOverlayPass]();
        Capture();
    }

    // Set once the registry and the renderer scene are up; TearDown undoes them only then.
    bool m_Started = false;
    bool m_OwnScreen = false;
    int m_SavedWidth = 0, m_SavedHeight = 0;
    int m_Shaders = 0;
    std::vector<uint8_t> m_Pixels;
};

TEST_F(CanvasPixels, AnOverlayQuadLandsOnItsPixelCoordinates)
{
    // The surface must be larger than the rectangle, which ends at x 20 and y 12, so that there
    // are black pixels around it to check.
    ASSERT_GE(m_Width, 48);
    ASSERT_GE(m_Height, 32);
    Varav::Material* material = MakeMaterial();
    Canvas* canvas = MakeCanvas(Canvas::kScreenOverlay);
    MakeRenderer(canvas, material, 8, 4, 12, 8, kCanvasRed);
    DrawOverlays();
    EXPECT_FLOAT_EQ(8.0f, ZTestMode());
    EXPECT_EQ(0, CountWrongPixels([](int x, int y) { return Inside(x, y, 8, 4, 12, 8) ? kRedPixel : kBlackPixel; }));
    // Correct pixels are not enough: each line logged during the case is reported as a failure
    // too.
    for (const std::string& line : s_Log)
        ADD_FAILURE() << "logged: " << line;
}

TEST_F(CanvasPixels, ANewScreenSizeTakesEffectAtTheNextDraw)
{
    ASSERT_GE(m_Width, 48);
    Varav::Material* material = MakeMaterial();
    Canvas* canvas = MakeCanvas(Canvas::kScreenOverlay);
    MakeRenderer(canvas, material, 8, 4, 12, 8, kCanvasRed);
    DrawOverlays();
    // Shows that the first size was in effect, so that the later check proves a change and not
    // just a first draw.
    EXPECT_EQ(kRedPixel, At(10, 6));

    // Half the width in pixels over the same surface: every x doubles.
    GetScreenManager().SetSize(float(m_Width / 2), float(m_Height));
    // Without this the first rectangle would still show at x 8 to 15, left of where the new one
    // begins.
    Clear();
    DrawOverlays();
    // x 8 and width 12 become 16 and 24, while y and height keep their values because the screen
    // height did not change.
    EXPECT_EQ(0, CountWrongPixels([](int x, int y) { return Inside(x, y, 16, 4, 24, 8) ? kRedPixel : kBlackPixel; }));
}

TEST_F(CanvasPixels, NothingIsDrawnAtAlphaZeroNorByNestedCanvases)
{
    Varav::Material* material = MakeMaterial();
    Canvas* root = MakeCanvas(Canvas::kScreenOverlay);
    // Only the root's alpha is set. The nested canvas keeps its own, yet is expected to stay
    // invisible along with the root.
    root->SetAlpha(0.0f);
    MakeRenderer(root, material, 0, 0, 10, 10, kCanvasRed);
    Canvas* nested = MakeCanvas(Canvas::kScreenOverlay, root->GetGameObject().GetTransformPtr());
    MakeRenderer(nested, material, 20, 0, 10, 10, kCanvasGreen);
    // Guards the premise: were the second canvas a root of its own, the case would not be about
    // nesting.
    ASSERT_EQ(root, nested->GetParentCanvas());
    DrawOverlays();
    EXPECT_EQ(0, CountWrongPixels([](int, int) { return kBlackPixel; }));
    // Not even prepared.
    EXPECT_TRUE(root->IsListDirty());
    EXPECT_TRUE(nested->IsListDirty());
    // No mesh was built either, so the zero alpha stops the work before batching and not merely at
    // the draw.
    EXPECT_EQ(nullptr, root->GetBatchedMesh().GetMesh());
}

TEST_F(CanvasPixels, ANestedCanvasIsDrawnInItsSlotBetweenTheBatchesAroundIt)
{
    Varav::Material* material = MakeMaterial();
    Canvas* root = MakeCanvas(Canvas::kScreenOverlay);
    // All three cover the origin, where the slot's empty rectangle lies: depths 0, 1, 2.
    MakeRenderer(root, material, 0, 0, 30, 30, kCanvasRed);
    // Created between the two renderers of the root, which puts its slot between them in the
    // order.
    Canvas* nested = MakeCanvas(Canvas::kScreenOverlay, root->GetGameObject().GetTransformPtr());
    MakeRenderer(nested, material, 10, 10, 30, 30, kCanvasGreen);
    MakeRenderer(root, material, 0, 0, 15, 15, kCanvasBlue);
    DrawOverlays();
    const UI::CanvasBatchedMesh& batches = root->GetBatchedMesh();
    // Red and blue share one material, but the slot between them keeps them in separate batches, 0
    // and 2. Merged, they could not lie on both sides of the green quad.
    ASSERT_EQ(3u, batches.GetBatchCount());
    EXPECT_FALSE(batches.IsSlot(0));
    EXPECT_TRUE(batches.IsSlot(1));
    EXPECT_FALSE(batches.IsSlot(2));
    // Red under green under blue: the overlaps show the order.
    EXPECT_EQ(0, CountWrongPixels([](int x, int y) {
        // Tested from the top layer down: (12, 12) lies in all three rectangles and must be blue,
        // (20, 20) lies in red and green and must be green, (5, 20) is red only.
        return Inside(x, y, 0, 0, 15, 15)     ? kBluePixel
               : Inside(x, y, 10, 10, 30, 30) ? kGreenPixel
               : Inside(x, y, 0, 0, 30, 30)   ? kRedPixel
                                              : kBlackPixel;
    }));
}

TEST_F(CanvasPixels, AMasksClosingItemWritesNoColour)
{
    Varav::Material* material = MakeMaterial();
    Canvas* canvas = MakeCanvas(Canvas::kScreenOverlay);
    // The last argument makes this renderer a mask, and the next one becomes its child through the
    // mask's transform.
    UIRenderer* mask = MakeRenderer(canvas, material, 0, 0, 30, 30, kCanvasGreen, true);
    MakeRenderer(canvas, material, 10, 10, 10, 10, kCanvasRed, false, mask->GetGameObject().GetTransformPtr());
    DrawOverlays();
    // The closing item covers the child again with the mask's geometry, colour masked off.
    EXPECT_EQ(3u, canvas->GetBatchedMesh().GetBatchCount());
    // Had the closing item written colour, it would have painted the child's pixels, such as (15,
    // 15), green again.
    EXPECT_EQ(0, CountWrongPixels([](int x, int y) {
        return Inside(x, y, 10, 10, 10, 10) ? kRedPixel : Inside(x, y, 0, 0, 30, 30) ? kGreenPixel : kBlackPixel;
    }));
}

TEST_F(CanvasPixels, ABatchTextureReachesTheDrawThroughItsPropertyBlock)
{
    // One textured material serves both renderers, and the white vertex colour leaves the sampled
    // colour unchanged. The blue and green can therefore only come from the texture given with
    // each batch.
    Varav::Material* material = MakeMaterial(true);
    Canvas* canvas = MakeCanvas(Canvas::kScreenOverlay);
    MakeRenderer(canvas, material, 0, 0, 10, 10, kCanvasWhite, false, nullptr, SolidTexture(kCanvasBlue));
    MakeRenderer(canvas, material, 20, 0, 10, 10, kCanvasWhite, false, nullptr, SolidTexture(kCanvasGreen));
    DrawOverlays();
    // The textures differ though the material does not, and that alone is enough to split the
    // renderers into two batches.
    ASSERT_EQ(2u, canvas->GetBatchedMesh().GetBatchCount());
    EXPECT_NE(nullptr, canvas->GetBatchedMesh().GetPropertyBlock(0));
    EXPECT_EQ(0, CountWrongPixels([](int x, int y) {
        return Inside(x, y, 0, 0, 10, 10) ? kBluePixel : Inside(x, y, 20, 0, 10, 10) ? kGreenPixel : kBlackPixel;
    }));
}

TEST_F(CanvasPixels, OnlyAlwaysPassesDraw)
{
    Canvas* canvas = MakeCanvas(Canvas::kScreenOverlay);
    // The two materials differ only in the pass tag and the generated shader name. Other cases use
    // a pass without a LightMode tag, and that one draws as well.
    MakeRenderer(canvas, MakeMaterial(false, "Tags { \"LightMode\"=\"ForwardBase\" }"), 0, 0, 10, 10, kCanvasRed);
    MakeRenderer(canvas, MakeMaterial(false, "Tags { \"LightMode\"=\"Always\" }"), 20, 0, 10, 10, kCanvasGreen);
    DrawOverlays();
    // Both batches are built, so the ForwardBase pass is passed over at the draw and not during
    // batching.
    EXPECT_EQ(2u, canvas->GetBatchedMesh().GetBatchCount());
    EXPECT_EQ(0, CountWrongPixels([](int x, int y) { return Inside(x, y, 20, 0, 10, 10) ? kGreenPixel : kBlackPixel; }));
}

TEST_F(CanvasPixels, SceneRootsAreQueuedForTheCamerasAndOverlayRootsDrawn)
{
    Varav::Material* plain = MakeMaterial();
    Varav::Material* other = MakeMaterial();
    Canvas* first = MakeCanvas(Canvas::kInScene);
    // Only the first canvas gets a layer. The second keeps 0, so the queue shows whether each
    // entry carries the layer of its own canvas.
    first->GetGameObject().SetLayer(5);
    MakeRenderer(first, plain, 0, 0, 10, 10, kCanvasRed);
    // The second material forces a second batch. The first canvas thus queues two entries and the
    // second canvas one, the three expected below.
    MakeRenderer(first, other, 5, 5, 10, 10, kCanvasRed);
    Canvas* second = MakeCanvas(Canvas::kInScene);
    MakeRenderer(second, plain, 0, 0, 10, 10, kCanvasRed);
    Canvas* overlay = MakeCanvas(Canvas::kScreenOverlay);
    MakeRenderer(overlay, plain, 20, 0, 10, 10, kCanvasGreen);
    ASSERT_EQ(3u, Canvas::GetRootCanvases()->size());

    ASSERT_NE(nullptr, GetModuleHookTable().slots[kCanvasCameraPass]);
    GetModuleHookTable().slots[kCanvasCameraPass]();
    EXPECT_FLOAT_EQ(4.0f, ZTestMode());
    const IntermediateRenderers& queued = GetRendererScene()->GetIntermediateRenderers();
    ASSERT_EQ(3, queued.GetRendererCount());
    struct Expected
    {
        int32_t sortingKey;
        int32_t material;
        int layer;
    };
    // Within a canvas the batch index sits above the low 16 bits of the key: batch 0 has key 0,
    // batch 1 has 1 << 16 = 65536. The second canvas starts at 0 again, so its entry ties with the
    // first one of the other canvas.
    const std::vector<Expected> expected = {
        {0, plain->GetInstanceID(), 5}, {1 << 16, other->GetInstanceID(), 5}, {0, plain->GetInstanceID(), 0}};
    // The roots are queued in root-list order, which for equal keys is the order they came in.
    for (int i = 0; i < 3; ++i)
    {
        const BaseRenderer* renderer = queued.GetSceneNodes()[i].renderer;
        ASSERT_NE(nullptr, renderer);
        EXPECT_EQ(expected[size_t(i)].sortingKey, renderer->GetSortingKey()) << i;
        EXPECT_EQ(expected[size_t(i)].material, renderer->GetMaterial(0)) << i;
        EXPECT_EQ(expected[size_t(i)].layer, renderer->GetLayer()) << i;
    }
    // Queued, not drawn.
    Capture();
    EXPECT_EQ(0, CountWrongPixels([](int, int) { return kBlackPixel; }));

    DrawOverlays();
    EXPECT_FLOAT_EQ(8.0f, ZTestMode());
    EXPECT_EQ(0, CountWrongPixels([](int x, int y) { return Inside(x, y, 20, 0, 10, 10) ? kGreenPixel : kBlackPixel; }));
    // Drawing the overlays neither added to the camera queue nor emptied it.
    EXPECT_EQ(3, queued.GetRendererCount());
}

TEST_F(CanvasPixels, ANestedCanvasFollowsItsRootsNormals)
{
    Varav::Material* material = MakeMaterial();
    Canvas* root = MakeCanvas(Canvas::kScreenOverlay);
    root->SetNormals(true);
    MakeRenderer(root, material, 0, 0, 10, 10, kCanvasRed);
    Canvas* nested = MakeCanvas(Canvas::kScreenOverlay, root->GetGameObject().GetTransformPtr());
    MakeRenderer(nested, material, 20, 0, 10, 10, kCanvasGreen);
    // The flag is still off before the draw, so the true value afterwards must come from drawing
    // the root and not from the setup.
    ASSERT_FALSE(nested->GetNormals());
    DrawOverlays();
    EXPECT_TRUE(nested->GetNormals());
    ASSERT_NE(nullptr, nested->GetBatchedMesh().GetMesh());
    EXPECT_TRUE(nested->GetBatchedMesh().GetMesh()->GetVertexData().HasChannel(kShaderChannelNormal));
    // Only normals were switched on at the root; a second set of texture coordinates must not slip
    // into the mesh with them.
    EXPECT_FALSE(nested->GetBatchedMesh().GetMesh()->GetVertexData().HasChannel(kShaderChannelTexCoord1));
    EXPECT_EQ(0, CountWrongPixels([](int x, int y) {
        return Inside(x, y, 0, 0, 10, 10) ? kRedPixel : Inside(x, y, 20, 0, 10, 10) ? kGreenPixel : kBlackPixel;
    }));
}
// The renderer's two copies of its material need a shader for their properties, hence the device.
using CanvasStencilCopies = CanvasPixels;

TEST_F(CanvasStencilCopies, ANewMaterialReplacesBothCopiesAndTheSameOneNeither)
{
    Canvas* canvas = MakeCanvas(Canvas::kScreenOverlay);
    Varav::Material* first = MakeMaterial();
    // A value other than the declared default of 0, so the checks can tell a copied reference from
    // a default one.
    first->SetFloat(MakePropertyName("_Stencil"), 2.0f);
    Varav::Material* second = MakeMaterial(false, "", false);
    ASSERT_FALSE(second->HasProperty(MakePropertyName("_Stencil")));
    // Starts without a material, so that the first step of the loop is the one that brings the
    // copies into being.
    UIRenderer* mask = MakeRenderer(canvas, nullptr, 0, 0, 10, 10, kCanvasRed, true);
    // The case does not call this again: each later SetMaterial is expected to show up in the
    // items of the list built here.
    canvas->RebuildRenderList();

    struct Step
    {
        const char* what;
        Varav::Material* material;
        // What SetMaterial must return, and also whether both copies must be new objects after the
        // step.
        bool changed;
        bool restoreHasStencil;
    };
    const std::vector<Step> steps = {
        {"a first material", first, true, true},
        {"the same material again", first, false, true},
        {"a material without a stencil reference", second, true, false},
    };
    // Zero refers to no object, so in the first step the checks that the previous copies are gone
    // hold without any having existed.
    int32_t previousWrite = 0, previousRestore = 0;
    for (const Step& step : steps)
    {
        EXPECT_EQ(step.changed, mask->SetMaterial(step.material, nullptr)) << step.what;
        Varav::Material* write = PPtr<Varav::Material>(mask->GetStencilWriteMaterialID()).Deref();
        Varav::Material* restore = PPtr<Varav::Material>(mask->GetStencilRestoreMaterialID()).Deref();
        ASSERT_NE(nullptr, write) << step.what;
        ASSERT_NE(nullptr, restore) << step.what;
        EXPECT_NE(write, restore) << step.what;
        EXPECT_EQ(13, write->GetHideFlags()) << step.what;
        EXPECT_EQ(13, restore->GetHideFlags()) << step.what;
        EXPECT_EQ(step.material->GetShader(), write->GetShader()) << step.what;
        // The write copy keeps the full colour mask so that the mask itself is visible. The
        // restore copy has another stencil operation and a colour mask of 0, so it changes the
        // stencil without touching colour.
        EXPECT_FLOAT_EQ(3.0f, write->GetFloat(MakePropertyName("_StencilOp"))) << step.what;
        EXPECT_FLOAT_EQ(15.0f, write->GetFloat(MakePropertyName("_ColorMask"))) << step.what;
        EXPECT_FLOAT_EQ(4.0f, restore->GetFloat(MakePropertyName("_StencilOp"))) << step.what;
        EXPECT_FLOAT_EQ(0.0f, restore->GetFloat(MakePropertyName("_ColorMask"))) << step.what;
        EXPECT_EQ(step.restoreHasStencil, restore->HasProperty(MakePropertyName("_Stencil"))) << step.what;
        if (step.restoreHasStencil)
        {
            // The first material's reference is 2: the write copy keeps it and the restore copy
            // gets one more, 3. The second material has no such property, and its restore copy
            // must not gain one.
            EXPECT_FLOAT_EQ(3.0f, restore->GetFloat(MakePropertyName("_Stencil"))) << step.what;
            EXPECT_FLOAT_EQ(2.0f, write->GetFloat(MakePropertyName("_Stencil"))) << step.what;
        }
        if (step.changed)
        {
            // Replaced copies have to be destroyed, not just dropped. They belong to the renderer,
            // and nothing else here would delete them before teardown.
            EXPECT_EQ(nullptr, PPtr<Object>(previousWrite).Deref()) << step.what;
            EXPECT_EQ(nullptr, PPtr<Object>(previousRestore).Deref()) << step.what;
        }
        else
        {
            // Setting the same material must keep the very same objects; equal values in new
            // copies would not pass.
            EXPECT_EQ(previousWrite, mask->GetStencilWriteMaterialID()) << step.what;
            EXPECT_EQ(previousRestore, mask->GetStencilRestoreMaterialID()) << step.what;
        }
        previousWrite = mask->GetStencilWriteMaterialID();
        previousRestore = mask->GetStencilRestoreMaterialID();
        // The mask's own item draws with the write copy, its closing item with the restore copy.
        const auto& items = canvas->GetRenderList().items;
        // The mask has no children, so the list holds just its own item and the closing one.
        ASSERT_EQ(2u, items.size());
        EXPECT_EQ(previousWrite, items[0].materialID) << step.what;
        EXPECT_EQ(previousRestore, items[1].materialID) << step.what;
    }

    // Reset drops the geometry and the material, and destroys the copies.
    mask->Reset();
    EXPECT_EQ(0, mask->GetMaterialID());
    EXPECT_EQ(0u, mask->GetVertexCount());
    // previousWrite and previousRestore still hold the IDs from the last step, which makes it
    // possible to check after Reset that those objects no longer exist.
    EXPECT_EQ(nullptr, PPtr<Object>(previousWrite).Deref());
    EXPECT_EQ(nullptr, PPtr<Object>(previousRestore).Deref());
}
} // namespace
