// The forward path on the real devices: a grey cube lit by a directional and a point light,
// rendered through the camera's cull and forward loop with the forward diffuse shader, read back
// and compared with the golden image kept beside this test. The program runs once on the OpenGL
// ES 2.0 device and, in a context of its own, on the OpenGL ES 3.0 device, against one image.
// VARAV_WRITE_GOLDEN=1 writes the image instead of comparing (on the ES 2.0 device).
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/LineRenderer.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mesh/TrailRenderer.h"
#include "Runtime/Player/Player.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/Camera/GoldenImage.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

namespace
{
const int kForwardPixelsSize = 64;

std::string ForwardPixelsSourceRoot()
{
    // The shader folder is <source>/Tools/PlayerDataFolder/Shaders.
    std::string folder = VARAV_BUILTIN_SHADER_FOLDER;
    for (int i = 0; i < 3; ++i)
        folder = folder.substr(0, folder.find_last_of('/'));
    return folder;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ForwardPixels : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        m_Scope = new CameraTestScope(kScopeShaders | kScopeMeshes | kScopeGLESDevice);
        ASSERT_TRUE(m_Scope->GLESDeviceReady());
        CreateRendererScene();
        // The image is the bottom-left square of the offscreen surface.
        m_SurfaceWidth = m_Scope->SurfaceWidth();
        m_SurfaceHeight = m_Scope->SurfaceHeight();
    }
    void TearDown() override
    {
        delete m_Scope;
        DestroyRendererScene();
        GLTestFixture::TearDown();
    }

    void BuildScene()
    {
        Camera& camera = MakeCamera("camera", false);
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.2f, 1.0f));
        camera.SetRenderingPath(kRenderPathForward);
        camera.SetFieldOfView(40.0f);
        camera.SetNormalizedViewportRect(Rectf(0, 0, float(kForwardPixelsSize) / float(m_SurfaceWidth), float(kForwardPixelsSize) / float(m_SurfaceHeight)));
        m_Camera = &camera;

        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(ReadFile(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/Forward-Diffuse.shader"));
        ASSERT_TRUE(shader->IsSupported());
        Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);
        material->SetColor(MakePropertyName("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));

        Varav::GameObject* cube = NewGameObjectWithComponents("cube", "MeshFilter", "MeshRenderer", nullptr);
        Transform& transform = *cube->GetTransformPtr();
        transform.SetLocalPosition(Vector3f(0, 0, 3));
        // Turned so that three faces show, each lit differently.
        const float yaw = 0.6f, pitch = 0.45f;
        const Quaternionf qy(0, std::sin(yaw * 0.5f), 0, std::cos(yaw * 0.5f));
        const Quaternionf qx(std::sin(pitch * 0.5f), 0, 0, std::cos(pitch * 0.5f));
        transform.SetLocalRotation(qx * qy);
        static_cast<MeshFilter*>(cube->FindComponentExact(MeshFilter::kClassID))->SetMesh(NewBox(Vector3f(1, 1, 1)));
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(cube->FindComponentExact(MeshRenderer::kClassID));
        renderer.ResizeMaterialList(1);
        renderer.SetMaterial(material->GetInstanceID(), 0);

        // The sun from the upper left, behind the camera.
        const float sunPitch = 0.7f, sunYaw = 0.5f;
        const Quaternionf sy(0, std::sin(sunYaw * 0.5f), 0, std::cos(sunYaw * 0.5f));
        const Quaternionf sx(std::sin(sunPitch * 0.5f), 0, 0, std::cos(sunPitch * 0.5f));
        Light& sun = MakeLight("sun", kLightDirectionalType, Vector3f(0, 0, 0), sy * sx);
        sun.SetColor(ColorRGBAf(1.0f, 0.9f, 0.8f, 1.0f));
        sun.SetIntensity(0.6f);
        // A warm point light to the lower right, drawn in the additive pass.
        Light& lamp = MakeLight("lamp", kLightPoint, Vector3f(1.2f, -0.8f, 1.8f));
        lamp.SetColor(ColorRGBAf(1.0f, 0.5f, 0.2f, 1.0f));
        lamp.SetRange(4.0f);
        lamp.SetIntensity(1.5f);
        lamp.SetRenderMode(kLightRenderImportant);
    }

    std::vector<uint8_t> Render()
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Camera->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());
        std::vector<uint8_t> bottomUp(kForwardPixelsSize * kForwardPixelsSize * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kForwardPixelsSize, kForwardPixelsSize, bottomUp.data()));
        // Top row first, as the image file keeps it.
        std::vector<uint8_t> rgba(bottomUp.size());
        for (int y = 0; y < kForwardPixelsSize; ++y)
            std::copy_n(&bottomUp[size_t(kForwardPixelsSize - 1 - y) * kForwardPixelsSize * 4], kForwardPixelsSize * 4, &rgba[size_t(y) * kForwardPixelsSize * 4]);
        device.EndFrame();
        return rgba;
    }

    CameraTestScope* m_Scope = nullptr;
    Camera* m_Camera = nullptr;
    int m_SurfaceWidth = 0, m_SurfaceHeight = 0;
};

TEST_F(ForwardPixels, ALitGreyCubeMatchesTheGoldenImage)
{
    ASSERT_EQ(GLTestContext::RequestedApiLevel() == 3 ? kGfxRendererOpenGLES30 : kGfxRendererOpenGLES20Mobile, GetGfxDevice().GetRenderer());
    BuildScene();
    if (HasFatalFailure())
        return;
    const std::vector<uint8_t> rgba = Render();
    if (WriteOrCompareGolden(rgba, ForwardPixelsSourceRoot() + "/Tests/Runtime/Camera/Golden/ForwardLitCube.png", kForwardPixelsSize))
        return;
    // The three faces, the sun's and the lamp's sides and the background are told apart.
    std::set<uint32_t> shades;
    for (size_t i = 0; i < rgba.size(); i += 4)
        shades.insert(uint32_t(rgba[i] / 16) << 8 | uint32_t(rgba[i + 1] / 16) << 4 | uint32_t(rgba[i + 2] / 16));
    EXPECT_GE(shades.size(), 4u);
}

// Three cubes of one unlit white material: the outer two carry property blocks of their own
// colours and the middle one none, so it shows the material's white even when it is drawn after a
// cube with a block.
TEST_F(ForwardPixels, RenderersSharingAMaterialShowTheColoursOfTheirOwnPropertyBlocks)
{
    Camera& camera = MakeCamera("camera", false);
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetNormalizedViewportRect(Rectf(0, 0, float(kForwardPixelsSize) / float(m_SurfaceWidth), float(kForwardPixelsSize) / float(m_SurfaceHeight)));
    m_Camera = &camera;
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    shader->SetText(ReadFile(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/Unlit-Color.shader"));
    ASSERT_TRUE(shader->IsSupported());
    Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);
    const FastPropertyName color = MakePropertyName("_Color");
    material->SetColor(color, ColorRGBAf(1, 1, 1, 1));

    const struct
    {
        float x, z;
        bool block;
        ColorRGBAf color;
    } cubes[] = {{-1.3f, 4.0f, true, ColorRGBAf(1, 0, 0, 1)}, {0.0f, 4.5f, false, ColorRGBAf(1, 1, 1, 1)}, {1.3f, 5.0f, true, ColorRGBAf(0, 1, 0, 1)}};
    for (const auto& c : cubes)
    {
        Varav::GameObject* cube = NewGameObjectWithComponents("cube", "MeshFilter", "MeshRenderer", nullptr);
        cube->GetTransformPtr()->SetLocalPosition(Vector3f(c.x, 0, c.z));
        static_cast<MeshFilter*>(cube->FindComponentExact(MeshFilter::kClassID))->SetMesh(NewBox(Vector3f(0.8f, 0.8f, 0.8f)));
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(cube->FindComponentExact(MeshRenderer::kClassID));
        renderer.ResizeMaterialList(1);
        renderer.SetMaterial(material->GetInstanceID(), 0);
        if (c.block)
        {
            MaterialPropertyBlock block(kMemRenderer);
            block.AddColor(color.index, c.color);
            renderer.SetPropertyBlock(block);
        }
    }
    // Twice: the second frame starts with the device holding the first frame's last values.
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        const std::vector<uint8_t> rgba = Render();
        for (const auto& c : cubes)
        {
            Vector3f screen;
            ASSERT_TRUE(camera.GetWorldToClipMatrix().PerspectiveMultiplyPoint3(Vector3f(c.x, 0, c.z), screen));
            const int x = std::clamp(int((screen.x * 0.5f + 0.5f) * kForwardPixelsSize), 0, kForwardPixelsSize - 1);
            const int y = std::clamp(int((0.5f - screen.y * 0.5f) * kForwardPixelsSize), 0, kForwardPixelsSize - 1);
            const uint8_t* p = &rgba[(size_t(y) * kForwardPixelsSize + x) * 4];
            SCOPED_TRACE(c.x);
            EXPECT_NEAR(int(c.color.r * 255), p[0], 2);
            EXPECT_NEAR(int(c.color.g * 255), p[1], 2);
            EXPECT_NEAR(int(c.color.b * 255), p[2], 2);
        }
    }
}

// The vertex colour as it stands, both sides of a strip.
const char kVertexColourShader[] = R"(Shader "Tests/VertexColour" {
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

// A line in the upper half, 0.6 wide at its start narrowing to nothing at its end, red to blue
// over three points, and a green trail 0.4 wide in the lower half behind an object moved across
// the view: camera-facing strips drawn by the forward path through a camera.
TEST_F(ForwardPixels, LinesAndTrailsDrawCameraFacingStripsWithTheirWidthsAndColours)
{
    Camera& camera = MakeCamera("camera", false);
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetNormalizedViewportRect(Rectf(0, 0, float(kForwardPixelsSize) / float(m_SurfaceWidth), float(kForwardPixelsSize) / float(m_SurfaceHeight)));
    m_Camera = &camera;
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    shader->SetText(kVertexColourShader);
    ASSERT_TRUE(shader->IsSupported());
    Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);

    Varav::GameObject* lineObject = NewGameObjectWithComponents("line", "LineRenderer", nullptr);
    LineRenderer& line = *static_cast<LineRenderer*>(lineObject->FindComponentExact(LineRenderer::kClassID));
    line.ResetToDefaults();
    line.SetUseWorldSpace(true);
    line.SetVertexCount(3);
    const float lineY = 0.6f, z = 5.0f;
    for (int i = 0; i < 3; ++i)
        line.SetPosition(i, Vector3f(-1.5f + 1.5f * float(i), lineY, z));
    line.SetWidth(0.6f, 0.0f);
    line.SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    line.ResizeMaterialList(1);
    line.SetMaterial(material->GetInstanceID(), 0);

    Varav::GameObject* trailObject = NewGameObjectWithComponents("trail", "TrailRenderer", nullptr);
    TrailRenderer& trail = *static_cast<TrailRenderer*>(trailObject->FindComponentExact(TrailRenderer::kClassID));
    trail.ResetToDefaults();
    trail.SetStartWidth(0.4f);
    trail.SetEndWidth(0.4f);
    for (int key = 0; key < kLineGradientKeyCount; ++key)
        trail.GetColors()[key] = ColorRGBA32(0, 255, 0, 255);
    trail.ResizeMaterialList(1);
    trail.SetMaterial(material->GetInstanceID(), 0);
    const float trailY = -0.6f;
    for (float x : {-1.5f, 0.0f, 1.5f})
    {
        trailObject->GetTransformPtr()->SetLocalPosition(Vector3f(x, trailY, z));
        trail.RefreshSceneRegistration();
    }
    ASSERT_EQ(3u, trail.GetPoints().size());

    const std::vector<uint8_t> rgba = Render();
    // The pixel column and row (top row first) of a world point.
    auto pixelOf = [&](const Vector3f& world, int& x, int& y) {
        Vector3f clip;
        ASSERT_TRUE(camera.GetWorldToClipMatrix().PerspectiveMultiplyPoint3(world, clip));
        x = std::clamp(int((clip.x * 0.5f + 0.5f) * kForwardPixelsSize), 0, kForwardPixelsSize - 1);
        y = std::clamp(int((0.5f - clip.y * 0.5f) * kForwardPixelsSize), 0, kForwardPixelsSize - 1);
    };
    auto at = [&](int x, int y) { return &rgba[(size_t(y) * kForwardPixelsSize + size_t(x)) * 4]; };
    auto lit = [](const uint8_t* p) { return p[0] + p[1] + p[2] > 96; };
    // Units to pixels at the strips' depth.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    pixelOf(Vector3f(0, 0, z), x0, y0);
    pixelOf(Vector3f(0, 1, z), x1, y1);
    const float pixelsPerUnit = float(y0 - y1);
    ASSERT_GT(pixelsPerUnit, 5.0f);
    // The lit rows of the column through a world point, within half a unit of it (the line and
    // the trail are 1.2 apart).
    auto thickness = [&](const Vector3f& world) {
        int x = 0, y = 0;
        pixelOf(world, x, y);
        int rows = 0;
        for (int row = 0; row < kForwardPixelsSize; ++row)
            rows += lit(at(x, row)) && float(std::abs(row - y)) <= 0.5f * pixelsPerUnit ? 1 : 0;
        return rows;
    };

    int x = 0, y = 0;
    // The middle point of the line is half red, half blue.
    pixelOf(Vector3f(0, lineY, z), x, y);
    EXPECT_NEAR(127, at(x, y)[0], 8);
    EXPECT_NEAR(0, at(x, y)[1], 2);
    EXPECT_NEAR(127, at(x, y)[2], 8);
    // Red near its start, blue towards its end.
    pixelOf(Vector3f(-1.2f, lineY, z), x, y);
    EXPECT_GT(at(x, y)[0], 200);
    EXPECT_LT(at(x, y)[2], 50);
    pixelOf(Vector3f(0.6f, lineY, z), x, y);
    EXPECT_GT(at(x, y)[2], at(x, y)[0]);
    // 0.6 wide narrowing to 0: 0.54 at 10 % of its length, 0.18 at 70 %.
    EXPECT_NEAR(0.54f * pixelsPerUnit, float(thickness(Vector3f(-1.2f, lineY, z))), 1.5f);
    EXPECT_NEAR(0.18f * pixelsPerUnit, float(thickness(Vector3f(0.6f, lineY, z))), 1.5f);
    // Nothing beyond the line's ends, nor above it.
    pixelOf(Vector3f(-2.0f, lineY, z), x, y);
    EXPECT_FALSE(lit(at(x, y)));
    pixelOf(Vector3f(0, lineY + 0.5f, z), x, y);
    EXPECT_FALSE(lit(at(x, y)));

    // The trail: green and 0.4 wide along the path, nothing past its newest point.
    for (float along : {-1.0f, 0.0f, 1.0f})
    {
        SCOPED_TRACE(along);
        pixelOf(Vector3f(along, trailY, z), x, y);
        EXPECT_NEAR(255, at(x, y)[1], 2);
        EXPECT_NEAR(0, at(x, y)[0], 2);
        EXPECT_NEAR(0.4f * pixelsPerUnit, float(thickness(Vector3f(along, trailY, z))), 1.5f);
    }
    pixelOf(Vector3f(2.0f, trailY, z), x, y);
    EXPECT_FALSE(lit(at(x, y)));
}

// A forward shader of the test's own: the base pass draws black, each additive pass shows its spot
// light's colour through the light's texture, sampled where the light's matrix projects the point
// within the cone, and nothing beyond it.
std::string CookieShowingShader()
{
    std::ostringstream text;
    text << "Shader \"Test/ForwardSpotTexture\" {\nSubShader {\n";
    for (const bool add : {false, true})
    {
        text << "\tPass {\n\t\tTags { \"LightMode\"=\"" << (add ? "ForwardAdd" : "ForwardBase") << "\" }\n"
             << (add ? "\t\tBlend One One\n\t\tZWrite Off\n" : "") << "\t\tFog { Mode Off }\n\t\tProgram \"vp\" {\n";
        for (const bool es3 : {false, true})
        {
            text << "\t\t\tSubProgram \"" << (es3 ? "gles3" : "gles ") << "\" {\n\"" << (es3 ? "!!GLES3#version 300 es\n" : "!!GLES\n")
                 << "#ifdef VERTEX\n"
                 << (es3 ? "in" : "attribute") << " vec4 _glesVertex;\n"
                 << "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _Object2World;\n"
                 << (es3 ? "out" : "varying") << " highp vec3 v_world;\n"
                 << "void main () { gl_Position = glstate_matrix_mvp * _glesVertex; v_world = (_Object2World * _glesVertex).xyz; }\n"
                 << "#endif\n#ifdef FRAGMENT\n"
                 << "uniform highp mat4 _LightMatrix0;\nuniform mediump vec4 _LightColor0;\nuniform mediump sampler2D _LightTexture0;\n"
                 << (es3 ? "in" : "varying") << " highp vec3 v_world;\n"
                 << (es3 ? "out mediump vec4 _glesFragColor;\n" : "") << "void main () { ";
            if (add)
                text << "highp vec4 lc = _LightMatrix0 * vec4 (v_world, 1.0); highp vec2 uv = lc.xy / lc.w + 0.5; "
                     << "mediump float inside = lc.w > 0.0 && all (greaterThan (uv, vec2 (0.0))) && all (lessThan (uv, vec2 (1.0))) ? 1.0 : 0.0; "
                     << (es3 ? "_glesFragColor" : "gl_FragColor") << " = vec4 (_LightColor0.rgb * (inside * "
                     << (es3 ? "texture" : "texture2D") << " (_LightTexture0, uv).a), 0.0)";
            else
                text << (es3 ? "_glesFragColor" : "gl_FragColor") << " = vec4 (0.0, 0.0, 0.0, 1.0)";
            text << "; }\n#endif\n\"\n\t\t\t}\n";
        }
        text << "\t\t}\n\t}\n";
    }
    text << "}\n}\n";
    return text.str();
}

// Two spots over a floor in the forward loop's additive passes, the first with a cookie opaque
// over half its square, the second with none (and no built-in cookie loaded): the second lights
// both sides of its cone alike, with no trace of the first one's cookie. Scaling the second
// spot's transform changes neither its cone nor its light.
TEST_F(ForwardPixels, ASpotWithoutACookieShowsNoTraceOfTheCookieOfTheSpotBeforeIt)
{
    CreateBuiltinTextures();
    struct Forget
    {
        ~Forget() { ForgetBuiltinTextures(); }
    } forget;
    Camera& camera = MakeCamera("camera", false);
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetFieldOfView(50.0f);
    camera.SetNormalizedViewportRect(Rectf(0, 0, float(kForwardPixelsSize) / float(m_SurfaceWidth), float(kForwardPixelsSize) / float(m_SurfaceHeight)));
    Transform& eye = *camera.GetGameObject().GetTransformPtr();
    eye.SetLocalPosition(Vector3f(0.0f, 6.0f, -6.0f));
    const float pitch = 0.7853982f;
    eye.SetLocalRotation(Quaternionf(std::sin(pitch * 0.5f), 0, 0, std::cos(pitch * 0.5f)));
    m_Camera = &camera;

    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    shader->SetText(CookieShowingShader());
    ASSERT_TRUE(shader->IsSupported());
    Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);
    Varav::GameObject* floor = NewGameObjectWithComponents("floor", "MeshFilter", "MeshRenderer", nullptr);
    floor->GetTransformPtr()->SetLocalPosition(Vector3f(0.0f, -0.05f, 0.0f));
    static_cast<MeshFilter*>(floor->FindComponentExact(MeshFilter::kClassID))->SetMesh(NewBox(Vector3f(8.0f, 0.1f, 8.0f)));
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(floor->FindComponentExact(MeshRenderer::kClassID));
    renderer.ResizeMaterialList(1);
    renderer.SetMaterial(material->GetInstanceID(), 0);

    Texture2D* cookie = NewHalfCookie();
    ASSERT_NE(nullptr, cookie);
    const std::array<Light*, 2> spots = MakeTwoSpotsLookingDown(0.6f);
    const Vector3f* centres = kSpotCentres;
    spots[0]->SetCookie(cookie);
    ASSERT_EQ(nullptr, spots[1]->GetCookie());

    auto levelAt = [&camera](const std::vector<uint8_t>& topDown, const Vector3f& world) {
        Vector3f clip;
        EXPECT_TRUE(camera.GetWorldToClipMatrix().PerspectiveMultiplyPoint3(world, clip));
        const int x = std::clamp(int((clip.x * 0.5f + 0.5f) * kForwardPixelsSize), 0, kForwardPixelsSize - 1);
        const int y = std::clamp(int((clip.y * 0.5f + 0.5f) * kForwardPixelsSize), 0, kForwardPixelsSize - 1);
        return int(topDown[(size_t(kForwardPixelsSize - 1 - y) * kForwardPixelsSize + x) * 4]);
    };
    const Vector3f side(0.6f, 0.0f, 0.0f);
    int unscaled[2] = {-1, -1};
    for (const float scale : {1.0f, 1.0f, 0.25f, 3.0f})
    {
        SCOPED_TRACE(scale);
        spots[1]->GetGameObject().GetTransformPtr()->SetLocalScale(Vector3f(scale, scale, scale));
        const std::vector<uint8_t> rgba = Render();
        const int firstLeft = levelAt(rgba, centres[0] - side), firstRight = levelAt(rgba, centres[0] + side);
        EXPECT_GT(std::abs(firstLeft - firstRight), 100) << "the first spot's cookie masks half its light";
        const int left = levelAt(rgba, centres[1] - side), right = levelAt(rgba, centres[1] + side);
        EXPECT_GT(left, 100);
        EXPECT_NEAR(left, right, 3) << "the second spot lights both sides alike";
        if (unscaled[0] < 0)
            unscaled[0] = left, unscaled[1] = right;
        EXPECT_NEAR(unscaled[0], left, 3);
        EXPECT_NEAR(unscaled[1], right, 3);
        EXPECT_EQ(0, levelAt(rgba, centres[1] + Vector3f(0.0f, 0.0f, 2.6f))) << "the cone ends where it ends unscaled";
    }
}
}
