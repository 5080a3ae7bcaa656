// Particles drawn through a camera's cull and forward loop on the real OpenGL ES devices (3.0 when
// the program asks for it), with a shader that shows the vertex colour: pixels read back from the
// frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Particles/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/Legacy/ParticleAnimator.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"
#include "Tests/Runtime/Particles/ParticleRendererTestScope.h"

namespace
{
// The camera's viewport, the capture and the pixel helpers all use this side length. With the 90
// degree camera, 64 pixels span 20 units at a depth of 10, so one unit there is 3.2 pixels.
const int kSize = 64;

// Writes the interpolated vertex colour with no texture, lighting or blending, so a pixel read
// back can be compared directly with the particle's colour. It carries one program for each API
// level that SetUp accepts, and both must give the same result. Fallback Off keeps another shader
// from standing in for it.
const char kParticleColourShader[] = R"(Shader "Tests/ParticleColour" {
SubShader { Cull Off ZWrite Off Pass {
Program "vp" {
SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
varying lowp vec4 v_color;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
}
#endif
#ifdef FRAGMENT
varying lowp vec4 v_color;
void main ()
{
	gl_FragColor = v_color;
}
#endif
"
}
SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform highp mat4 glstate_matrix_mvp;
out lowp vec4 v_color;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_color = _glesColor;
}
#endif
#ifdef FRAGMENT
in lowp vec4 v_color;
out mediump vec4 _glesFragColor;
void main ()
{
	_glesFragColor = v_color;
}
#endif
"
}
}
} }
Fallback Off
})";

// The vertex colour times the texture at the particle's sheet coordinates.
const char kParticleSheetShader[] = R"(Shader "Tests/ParticleSheet" {
Properties { _MainTex ("Texture", 2D) = "white" {} }
SubShader { Cull Off ZWrite Off Pass {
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
	gl_FragColor = v_color * texture2D (_MainTex, v_uv);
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
	_glesFragColor = v_color * texture (_MainTex, v_uv);
}
#endif
"
}
}
} }
Fallback Off
})";

}  // namespace

// Holds the engine scope, a forward camera with a black background and the colour material. Tests
// build a system or a legacy effect, draw one frame through the camera and examine the returned
// pixels. Black matters because the tests count every other colour as something drawn.
class ParticlePixels : public GLTestFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first and TearDown runs the other way round, so the scope and its
        // device exist only between the base's own set-up and tear-down.
        GLTestFixture::SetUp();
        m_Scope = new ParticleRendererTestScope(kScopeShaders | kScopeGLESDevice);
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown, which is
        // why m_Scope is assigned before the first assertion.
        ASSERT_TRUE(m_Scope->CameraScope().GLESDeviceReady());
        // Makes sure the device is of the level the program asked for, so a run for 3.0 can't pass
        // on a 2.0 device.
        ASSERT_EQ(GLTestContext::RequestedApiLevel() == 3 ? kGfxRendererOpenGLES30 : kGfxRendererOpenGLES20Mobile, GetGfxDevice().GetRenderer());
        const float width = float(m_Scope->CameraScope().SurfaceWidth()), height = float(m_Scope->CameraScope().SurfaceHeight());
        Camera& camera = MakeCamera("camera", false);
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera.SetRenderingPath(kRenderPathForward);
        // Half of 90 degrees has a tangent of 1, so the view reaches as far up and down as it is
        // deep: 10 units each way at a depth of 10. The pixel sizes the tests expect rest on this.
        camera.SetFieldOfView(90.0f);
        // The image is the bottom-left square of the offscreen surface.
        camera.SetNormalizedViewportRect(Rectf(0, 0, float(kSize) / width, float(kSize) / height));
        m_Camera = &camera;
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(kParticleColourShader);
        // Stops before any drawing if the device can't use the shader, as the pixel checks would
        // then fail without showing the cause.
        ASSERT_TRUE(shader->IsSupported());
        m_Material = Varav::Material::CreateWithShader(shader, 0);
    }
    void TearDown() override
    {
        delete m_Scope;
        GLTestFixture::TearDown();
    }

    // A system of n red particles of size 1 straight ahead at 10 units, drawn with the colour shader.
    ParticleSystem& MakeSystem(uint32_t n)
    {
        ParticleSystem& system = MakeDrawnSystem("particles");
        // The particles are simulated in world space, so the positions written below are world
        // positions whatever the transform holds.
        system.GetSettings().moveWithTransform = false;
        GiveParticles(system, n);
        for (uint32_t i = 0; i < n; ++i)
        {
            // All n particles start at the same place, so a test that needs them apart must move
            // them before it calls Render.
            system.GetStore().position[i] = Vector3f(0, 0, 10);
            system.GetStore().color[i] = ColorRGBA32(255, 0, 0, 255);
        }
        ParticleSystemRenderer& renderer = RendererOf(system);
        // The list needs its one slot before a material can be put at index 0.
        renderer.ResizeMaterialList(1);
        renderer.SetMaterial(m_Material->GetInstanceID(), 0);
        return system;
    }

    // Top row first.
    std::vector<uint8_t> Render(ParticleSystem& system)
    {
        // The post-update gives the renderer its bounds; the scene refresh places it for culling.
        system.GetRuntime().boundsMin = Vector3f(-60, -60, -60);
        // Nothing has been simulated, so the bounds are written by hand. They are wide enough for
        // particles at a depth of 10 and for those a test parks at -50, so culling keeps the
        // renderer.
        system.GetRuntime().boundsMax = Vector3f(60, 60, 60);
        system.PostUpdate();
        Renderer::UpdatePendingRendererNodes();
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Camera->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());
        std::vector<uint8_t> bottomUp(kSize * kSize * 4);
        // EXPECT and not ASSERT, because gtest's fatal assertions only compile in functions that
        // return void. The buffer starts zeroed. The capture also has to come before EndFrame
        // closes the frame.
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, bottomUp.data()));
        std::vector<uint8_t> rgba(bottomUp.size());
        // The capture delivers the bottom row first, so the rows are turned over: output row 0 is
        // copied from input row 63, at byte 63 * 64 * 4 = 16128.
        for (int y = 0; y < kSize; ++y)
            std::copy_n(&bottomUp[size_t(kSize - 1 - y) * kSize * 4], kSize * 4, &rgba[size_t(y) * kSize * 4]);
        device.EndFrame();
        return rgba;
    }

    // A legacy effect whose emitter holds the one particle, drawn with the colour shader.
    // With an animation colour, an animator on the effect paints every key in it and the
    // emitter's own update runs the animator and queues the renderer.
    std::vector<uint8_t> RenderLegacy(const ManagedParticle& particle, int mode, float lengthScale = 2.0f,
                                      const ColorRGBAf* animationColour = nullptr)
    {
        LegacyEffect effect = MakeLegacyEffect("legacy");
        effect.emitter->SetParticles(&particle, 1);
        // The particle's position is meant as a world position, so the effect's transform must not
        // be applied to it.
        effect.emitter->GetInfo().useWorldSpace = true;
        effect.emitter->GetInfo().maxEmitterParticleSize = particle.size;
        ParticleRenderer& renderer = *effect.renderer;
        renderer.stretchParticles = mode;
        renderer.lengthScale = lengthScale;
        renderer.ResizeMaterialList(1);
        renderer.SetMaterial(m_Material->GetInstanceID(), 0);
        if (animationColour != nullptr)
        {
            ParticleAnimator* animator = ProduceObject<ParticleAnimator>(kMemBaseObject, kCreateObjectDefault);
            // As with the other components made by hand in these tests, the id is assigned before
            // the component is reset and attached.
            Object::AssignNewInstanceID(animator);
            animator->ResetToDefaults();
            effect.emitter->GetGameObject().AddComponentInternal(animator);
            // All five keys hold the same colour, so the result doesn't depend on how far through
            // its life the particle is.
            const ColorRGBAf keys[5] = {*animationColour, *animationColour, *animationColour, *animationColour, *animationColour};
            animator->SetColorAnimation(keys);
            animator->doesAnimateColor = true;
            // The step is short beside the particle's energy of 1, so the particle is still there
            // to be drawn after the animator has run.
            effect.emitter->Simulate(0.01f);
            effect.emitter->GetInfo().useWorldSpace = true;
        }
        else
            // What the emitter's update asks for: the scene refresh shows the renderer and takes its bounds.
            renderer.MarkForUpdate();
        // Both branches only queue the renderer. This refresh has to follow them and come before
        // Capture, or the camera would cull with an outdated scene.
        Renderer::UpdatePendingRendererNodes();
        return Capture();
    }

    // Draws one frame and returns its 64 by 64 square as RGBA, top row first. The caller must
    // already have refreshed the renderer nodes. Render has the same steps inline, so a change to
    // the readback concerns both.
    std::vector<uint8_t> Capture()
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Camera->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());
        std::vector<uint8_t> bottomUp(kSize * kSize * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, bottomUp.data()));
        std::vector<uint8_t> rgba(bottomUp.size());
        for (int y = 0; y < kSize; ++y)
            std::copy_n(&bottomUp[size_t(kSize - 1 - y) * kSize * 4], kSize * 4, &rgba[size_t(y) * kSize * 4]);
        device.EndFrame();
        return rgba;
    }

    // The pixel column and row (top row first) of a world point.
    void PixelOf(const Vector3f& world, int& x, int& y)
    {
        Vector3f clip;
        // A failed assertion here leaves only this helper, not the test that called it. x and y
        // then keep the values the caller gave them, so callers set them beforehand.
        ASSERT_TRUE(m_Camera->GetWorldToClipMatrix().PerspectiveMultiplyPoint3(world, clip));
        // Maps clip -1..1 to columns 0..64. World (5, 0, 10) has clip x 0.5 and lands in column
        // 48, and the centre lands in column 32. A point on the right edge would give 64, so the
        // clamp holds it at 63.
        x = std::clamp(int((clip.x * 0.5f + 0.5f) * kSize), 0, kSize - 1);
        // Clip y grows upwards but rows count downwards, hence the minus sign.
        y = std::clamp(int((0.5f - clip.y * 0.5f) * kSize), 0, kSize - 1);
    }

    // Four bytes a pixel: (32, 32) starts at (32 * 64 + 32) * 4 = 8320. The coordinates aren't
    // checked, and the pointer is good only while the vector lives unchanged.
    static const uint8_t* At(const std::vector<uint8_t>& rgba, int x, int y) { return &rgba[(size_t(y) * kSize + size_t(x)) * 4]; }

    // Owned by the fixture. It is a plain pointer made in SetUp, not a member object, because the
    // base fixture's SetUp has to run before it is constructed.
    ParticleRendererTestScope* m_Scope = nullptr;
    Camera* m_Camera = nullptr;
    Varav::Material* m_Material = nullptr;
};

TEST_F(ParticlePixels, ARedBillboardCoversTheSquareItsSizeGives)
{
    ParticleSystem& system = MakeSystem(1);
    system.GetStore().size[0] = 4.0f;
    const std::vector<uint8_t> rgba = Render(system);
    // 90 degrees over 64 pixels: 20 units across at 10 units away, so a side of 4 is 12.8 pixels.
    int rows = 0, columns = 0, others = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = At(rgba, x, y);
            // The thresholds leave room for rounding in the framebuffer while still telling red
            // from any mixed colour.
            const bool red = p[0] > 200 && p[1] < 30 && p[2] < 30;
            others += !red && (p[0] | p[1] | p[2]) != 0 ? 1 : 0;
            // Width is counted along the middle row and height along the middle column, so each
            // gives a side of the square and not its area.
            if (red && y == kSize / 2)
                ++columns;
            if (red && x == kSize / 2)
                ++rows;
        }
    // A count is whole while the side is 12.8 pixels, so the tolerance accepts 12, 13 or 14.
    EXPECT_NEAR(12.8f, float(columns), 1.5f);
    EXPECT_NEAR(12.8f, float(rows), 1.5f);
    EXPECT_EQ(0, others) << "nothing but red particle and black background";
}

TEST_F(ParticlePixels, AParticleOfTheSecondChunkShowsAtItsPlace)
{
    // A chunk holds 5333 quads. Indices 0 to 5332 fill the first one and index 5333 opens the
    // second, which is the particle moved into view below.
    ParticleSystem& system = MakeSystem(6000);
    ParticleStore& store = system.GetStore();
    // The others stand behind the camera: only the first and the 5334th show.
    for (uint32_t i = 1; i < 6000; ++i)
        store.position[i] = Vector3f(0, 0, -50);
    // At a depth of 10, x = -5 falls in column 16 and x = 5 in column 48. A particle of size 1 is
    // about 3 pixels wide, so the middle stays empty between them.
    store.position[0] = Vector3f(-5, 0, 10);
    store.color[0] = ColorRGBA32(0, 0, 255, 255);
    store.position[5333] = Vector3f(5, 0, 10);
    store.color[5333] = ColorRGBA32(0, 255, 0, 255);
    const std::vector<uint8_t> rgba = Render(system);
    int x = 0, y = 0;
    PixelOf(Vector3f(5, 0, 10), x, y);
    EXPECT_GT(At(rgba, x, y)[1], 200) << "the 5334th particle, drawn in the second chunk";
    EXPECT_LT(At(rgba, x, y)[0], 30);
    PixelOf(Vector3f(-5, 0, 10), x, y);
    EXPECT_GT(At(rgba, x, y)[2], 200) << "the first particle";
    PixelOf(Vector3f(0, 0, 10), x, y);
    // The particles behind the camera are red, so any of them wrongly projected to the front would
    // show here. Alpha is left out because the background's alpha is 1.
    EXPECT_EQ(0, At(rgba, x, y)[0] | At(rgba, x, y)[1] | At(rgba, x, y)[2]);
}

TEST_F(ParticlePixels, ATwoByTwoSheetShowsTheTileTheAgeSelects)
{
    // One texel a tile, point-sampled: the bottom row of texels is the sheet's lower row.
    Texture2D* sheetTexture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    sheetTexture->ResetToDefaults();
    ASSERT_TRUE(sheetTexture->InitTexture(2, 2, kTexFormatRGBA32, 0));
    const ColorRGBA32 bottomLeft(255, 255, 0, 255), bottomRight(0, 255, 255, 255), topLeft(255, 0, 0, 255), topRight(0, 0, 255, 255);
    // SetPixels32 takes the rows from the bottom up, so the sheet's lower tiles come first in this
    // array although they are the later frames.
    const ColorRGBA32 texels[4] = {bottomLeft, bottomRight, topLeft, topRight};
    sheetTexture->SetPixels32(0, texels, 4);
    sheetTexture->SetFilterMode(0);
    sheetTexture->SetWrapMode(1);
    sheetTexture->Apply(false, false);
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    shader->SetText(kParticleSheetShader);
    ASSERT_TRUE(shader->IsSupported());
    Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);
    material->SetTexture(MakePropertyName("_MainTex"), sheetTexture);

    struct Case
    {
        // A fraction of the lifetime, since GiveParticles sets startLifetime to 1.
        float age;
        ColorRGBA32 expected;
    };
    // Tiles run left to right from the top row: frames 0 and 1 on top, 2 and 3 below.
    const Case cases[] = {{0.1f, topLeft}, {0.3f, topRight}, {0.6f, bottomLeft}, {0.9f, bottomRight}};
    ParticleSystem& system = MakeSystem(1);
    // Replaces the colour material that MakeSystem put in slot 0, because that shader doesn't
    // sample a texture.
    RendererOf(system).SetMaterial(material->GetInstanceID(), 0);
    // A side of 6 is 19.2 pixels, so the quad covers the pixel read below with plenty of margin.
    system.GetStore().size[0] = 6.0f;
    // White leaves the texel unchanged in the shader's product, so the pixel is the tile's own
    // colour.
    system.GetStore().color[0] = ColorRGBA32(255, 255, 255, 255);
    UVModule& sheet = system.GetUVModule();
    sheet.SetEnabled(true);
    sheet.tilesX = sheet.tilesY = 2;
    // A straight line from (0, 0) to (1, 1) with slope 1 at both ends, so the frame fraction
    // equals the age. Over four tiles an age of 0.3 gives 1.2, which is tile 1, and 0.6 gives 2.4,
    // which is tile 2.
    const Keyframe keys[] = {Keyframe(0.0f, 0.0f, 1.0f, 1.0f), Keyframe(1.0f, 1.0f, 1.0f, 1.0f)};
    sheet.frameOverTime.MaxCurve().Assign(keys, keys + 2);
    sheet.frameOverTime.SetState(kMMCCurve);
    // The optimized form is built from the keys, so this has to come after they are assigned. The
    // flag records whether it could be built.
    sheet.frameOverTime.SetIsOptimized(sheet.frameOverTime.BuildOptimized());
    for (const Case& c : cases)
    {
        // The store keeps the time left, not the age: an age of 0.1 is a lifetime of 0.9.
        system.GetStore().lifetime[0] = 1.0f - c.age;
        const std::vector<uint8_t> rgba = Render(system);
        // The quad shows a single one-texel tile, so its centre samples the middle of that texel,
        // well away from its neighbours.
        const uint8_t* p = At(rgba, kSize / 2, kSize / 2);
        EXPECT_NEAR(c.expected.r, p[0], 2) << "age " << c.age;
        EXPECT_NEAR(c.expected.g, p[1], 2) << "age " << c.age;
        EXPECT_NEAR(c.expected.b, p[2], 2) << "age " << c.age;
    }
}

namespace
{
ManagedParticle LegacyPixelParticle(float size, const Vector3f& velocity, const ColorRGBAf& color)
{
    // Zeroes the fields that aren't set below. Energy equal to startEnergy means none of the
    // particle's life has passed.
    ManagedParticle p = {};
    p.position = Vector3f(0, 0, 10);
    p.velocity = velocity;
    p.size = size;
    p.energy = 1.0f;
    p.startEnergy = 1.0f;
    p.color = color;
    return p;
}

bool IsGreen(const uint8_t* p)
{
    return p[1] > 200 && p[0] < 30 && p[2] < 30;
}
}  // namespace

TEST_F(ParticlePixels, ALegacyBillboardShowsItsAnimatedColourOverTheSquareItsSizeGives)
{
    // The particle starts red; the animator's keys turn it green.
    const ColorRGBAf green(0, 1, 0, 1);
    // The 2.0f only repeats the default length scale, to reach the colour argument after it.
    const std::vector<uint8_t> rgba = RenderLegacy(LegacyPixelParticle(4.0f, Vector3f(), ColorRGBAf(1, 0, 0, 1)), kLegacyBillboard, 2.0f, &green);
    // 20 units across at 10 units away over 64 pixels: a side of 4 is 12.8 pixels.
    int rows = 0, columns = 0, others = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const uint8_t* p = At(rgba, x, y);
            const bool green = IsGreen(p);
            // A particle left red would be counted here and would also leave rows and columns at
            // 0, so a colour that wasn't animated can't pass.
            others += !green && (p[0] | p[1] | p[2]) != 0 ? 1 : 0;
            columns += green && y == kSize / 2 ? 1 : 0;
            rows += green && x == kSize / 2 ? 1 : 0;
        }
    EXPECT_NEAR(12.8f, float(columns), 1.5f);
    EXPECT_NEAR(12.8f, float(rows), 1.5f);
    EXPECT_EQ(0, others) << "nothing but the particle's colour and the black background";
}

TEST_F(ParticlePixels, ALegacyStretchedParticleDrawsAStreakBehindItsMotion)
{
    // Moving right with a length scale of 4: a streak of 4 units (12.8 pixels) to the left of the
    // particle and 1 unit (3.2 pixels) high.
    const std::vector<uint8_t> rgba =
        RenderLegacy(LegacyPixelParticle(1.0f, Vector3f(1, 0, 0), ColorRGBAf(0, 1, 0, 1)), kLegacyStretched, 4.0f);
    // The particle is at column 32. The streak covers columns 19.2 to 32 and rows 30.4 to 33.6, so
    // columns 29 and 22 are inside, while columns 35 and 16 and rows 28 and 36 are outside.
    int x = 0, y = 0;
    PixelOf(Vector3f(0, 0, 10), x, y);
    EXPECT_TRUE(IsGreen(At(rgba, x - 3, y))) << "just behind the particle";
    EXPECT_TRUE(IsGreen(At(rgba, x - 10, y))) << "far behind the particle";
    EXPECT_FALSE(IsGreen(At(rgba, x + 3, y))) << "ahead of the particle";
    EXPECT_FALSE(IsGreen(At(rgba, x - 16, y))) << "past the streak's end";
    EXPECT_FALSE(IsGreen(At(rgba, x - 6, y - 4))) << "above the streak";
    EXPECT_FALSE(IsGreen(At(rgba, x - 6, y + 4))) << "below the streak";
}
