// The deferred-lighting path on the real devices: a grey cube drawn with the deferred diffuse shader
// and lit by one point light through the light buffer, beside a smaller cube whose shader has only
// a forward subshader and is drawn by the forward loop after the lighting; read back and compared
// with the golden image kept beside this test, on the OpenGL ES 2.0 device and, in a context of its
// own, on the OpenGL ES 3.0 device. VARAV_WRITE_GOLDEN=1 writes the image instead (on ES 2.0).
// Beside it: the HDR light buffer, frames that repeat, the stencil classes and the depth-normals
// texture read back through test passes, layer exclusion, directional and point cookies, a spot
// light seen from outside and from inside its volume, specular light, and blits.
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/PrePassRenderLoop.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/RenderTexturePool.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/Camera/GoldenImage.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

namespace
{
const int kSize = 64;

std::string SourceRoot()
{
    std::string folder = VARAV_BUILTIN_SHADER_FOLDER;
    for (int i = 0; i < 3; ++i)
        folder = folder.substr(0, folder.find_last_of('/'));
    return folder;
}

// A test pass over the whole target: a quad in clip space that writes what the fragment expression
// gives (uv runs 0..1 over the target), with no depth test.
std::string TestPassShader(const char* name, const char* uniforms, const char* colour)
{
    std::ostringstream text;
    text << "Shader \"" << name << "\" {\nProperties {\n\t_Color (\"\", Color) = (1,1,1,1)\n}\nSubShader {\n\tPass {\n"
         << "\t\tZTest Always ZWrite Off Cull Off\n\t\tFog { Mode Off }\n\t\tProgram \"vp\" {\n";
    for (const bool es3 : {false, true})
    {
        const char* in = es3 ? "in" : "attribute";
        const char* varyingOut = es3 ? "out" : "varying";
        const char* varyingIn = es3 ? "in" : "varying";
        std::string fragment = colour;
        if (es3)
            for (size_t at = fragment.find("texture2D"); at != std::string::npos; at = fragment.find("texture2D"))
                fragment.replace(at, 9, "texture");
        text << "\t\t\tSubProgram \"" << (es3 ? "gles3" : "gles ") << "\" {\n\"" << (es3 ? "!!GLES3#version 300 es\n" : "!!GLES\n")
             << "#ifdef VERTEX\n"
             << in << " vec4 _glesVertex;\n"
             << varyingOut << " highp vec2 v_uv;\n"
             << "void main () { gl_Position = vec4 (_glesVertex.xy, 0.0, 1.0); v_uv = _glesVertex.xy * 0.5 + 0.5; }\n"
             << "#endif\n#ifdef FRAGMENT\n"
             << uniforms << "\n"
             << varyingIn << " highp vec2 v_uv;\n"
             << (es3 ? "out mediump vec4 _glesFragColor;\n" : "")
             << "void main () { " << (es3 ? "_glesFragColor" : "gl_FragColor") << " = " << fragment << "; }\n"
             << "#endif\n\"\n\t\t\t}\n";
    }
    text << "\t\t}\n\t}\n}\n}\n";
    return text.str();
}

// Draws the full-screen test pass into the bound target, with the stencil test given (none: off).
void DrawTestPass(Varav::Material& material, const GfxStencilState* stencil, int reference)
{
    GfxDevice& device = GetGfxDevice();
    ASSERT_NE(nullptr, material.SetPass(0));
    GfxStencilState off;
    off.stencilEnable = 0;
    device.ApplyStencilState(device.MakeStencilState(stencil != nullptr ? *stencil : off), reference);
    device.ImmBegin(2);
    device.ImmVertex(-1, -1, 0);
    device.ImmVertex(-1, 1, 0);
    device.ImmVertex(1, 1, 0);
    device.ImmVertex(1, -1, 0);
    device.ImmEnd();
}

// The spot light's volume as the built-in resources hold it: the apex at the origin and the square
// base at z 1 with corners at x, y = +-1, each face flat and wound clockwise seen from outside. A
// box would not do: the camera-inside case turns on the camera being inside the pyramid itself,
// and without a cookie the pyramid is all that bounds the spot's light.
Mesh* NewPyramid(int32_t instanceID)
{
    const Vector3f corners[5] = {Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};
    const uint32_t triangles[18] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 2, 3, 1, 3, 4};
    const Vector3f centre(0, 0, 0.75f);
    std::vector<Vector3f> positions, normals;
    std::vector<uint32_t> indices;
    for (int t = 0; t < 18; t += 3)
    {
        Vector3f a = corners[triangles[t]], b = corners[triangles[t + 1]], c = corners[triangles[t + 2]];
        Vector3f normal = Cross(b - a, c - a);
        if (Dot(normal, (a + b + c) * (1.0f / 3.0f) - centre) < 0.0f)
        {
            std::swap(b, c);
            normal = -normal;
        }
        normal = normal / std::sqrt(Dot(normal, normal));
        for (const Vector3f& corner : {a, b, c})
        {
            indices.push_back(uint32_t(positions.size()));
            positions.push_back(corner);
            normals.push_back(normal);
        }
    }
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, instanceID, kMemBaseObject, kCreateObjectDefault));
    mesh->SetVertices(positions.data(), int(positions.size()));
    mesh->SetNormals(normals.data(), int(normals.size()));
    mesh->SetSubMeshCount(1);
    EXPECT_TRUE(mesh->SetTriangles(indices.data(), int(indices.size()), 0, kPrimitiveTriangles, 0));
    return mesh;
}

std::string ReadShader(const char* file)
{
    std::ifstream in(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DeferredPixels : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        m_Scope = new CameraTestScope(kScopeShaders | kScopeMeshes | kScopeGLESDevice);
        ASSERT_TRUE(m_Scope->GLESDeviceReady());
        CreateRendererScene();
        // The camera draws into the image filters' first texture, as the player does.
        GetCameraRenderTextureHooks() = DefaultCameraRenderTextureHooks();
        if (GetTemporaryRenderTexturePool() == nullptr)
        {
            CreateRenderTexturePool();
            m_OwnPool = true;
        }
        m_Mapper = static_cast<ScriptMapper*>(Object::CreateByClassID(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerAtIndex(kScriptMapper, m_Mapper);
        for (const char* file : {"Internal-PrePassLighting.shader", "Camera-DepthTexture.shader", "Internal-BlitCopy.shader"})
        {
            Shader* shader = NewShader(file);
            ASSERT_TRUE(shader->IsSupported()) << file;
            m_Mapper->AddShader(shader, shader->GetName());
        }
        // The mesh module draws the light volumes.
        InstallMeshRendererServices();
        // The light volumes where the built-in resources would load them: boxes that hold the
        // unit sphere serve as well as the spheres do.
        for (const char* name : {"icosphere.fbx", "icosahedron.fbx"})
            NewBox(Vector3f(2, 2, 2), GetBuiltinResourceTable().FindEntry(43, name)->instanceID);
        NewPyramid(GetBuiltinResourceTable().FindEntry(43, "pyramid.fbx")->instanceID);
        m_SurfaceWidth = m_Scope->SurfaceWidth();
        m_SurfaceHeight = m_Scope->SurfaceHeight();
    }
    void TearDown() override
    {
        SetManagerAtIndex(kScriptMapper, nullptr);
        delete m_Scope;
        if (m_OwnPool)
            DestroyRenderTexturePool();
        DestroyRendererScene();
        GLTestFixture::TearDown();
    }

    Shader* NewShader(const char* file)
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(ReadShader(file));
        return shader;
    }

    void AddCube(const char* name, const char* shaderFile, const Vector3f& position, float size, float yaw, float pitch)
    {
        m_LastCube = nullptr;
        Shader* shader = NewShader(shaderFile);
        ASSERT_TRUE(shader->IsSupported()) << shaderFile;
        Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);
        material->SetColor(MakePropertyName("_Color"), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        Varav::GameObject* cube = NewGameObjectWithComponents(name, "MeshFilter", "MeshRenderer", nullptr);
        Transform& transform = *cube->GetTransformPtr();
        transform.SetLocalPosition(position);
        const Quaternionf qy(0, std::sin(yaw * 0.5f), 0, std::cos(yaw * 0.5f));
        const Quaternionf qx(std::sin(pitch * 0.5f), 0, 0, std::cos(pitch * 0.5f));
        transform.SetLocalRotation(qx * qy);
        static_cast<MeshFilter*>(cube->FindComponentExact(MeshFilter::kClassID))->SetMesh(NewBox(Vector3f(size, size, size)));
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(cube->FindComponentExact(MeshRenderer::kClassID));
        renderer.ResizeMaterialList(1);
        renderer.SetMaterial(material->GetInstanceID(), 0);
        m_LastCube = &renderer;
    }

    void BuildScene()
    {
        MakeDeferredCamera(40.0f).SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.2f, 1.0f));
        AddCube("deferred", "Deferred-Diffuse.shader", Vector3f(-0.25f, 0.1f, 3.2f), 1.0f, 0.6f, 0.45f);
        if (HasFatalFailure())
            return;
        m_DeferredCube = m_LastCube;
        AddCube("forward", "Forward-Diffuse.shader", Vector3f(0.75f, -0.55f, 2.6f), 0.35f, -0.4f, 0.3f);
        if (HasFatalFailure())
            return;
        Light& lamp = MakeLight("lamp", kLightPoint, Vector3f(0.9f, 0.9f, 1.6f));
        lamp.SetColor(ColorRGBAf(1.0f, 0.6f, 0.3f, 1.0f));
        lamp.SetRange(4.0f);
        lamp.SetIntensity(1.5f);
        lamp.SetRenderMode(kLightRenderImportant);
    }

    Shader* NewShaderFromText(const std::string& text)
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(text);
        return shader;
    }

    // The pixel of the target where a world point lands (rows bottom up).
    static const uint8_t* PixelAt(const std::vector<uint8_t>& bottomUp, Camera& camera, const Vector3f& world)
    {
        Vector3f clip;
        EXPECT_TRUE(camera.GetWorldToClipMatrix().PerspectiveMultiplyPoint3(world, clip));
        const int x = std::clamp(int((clip.x * 0.5f + 0.5f) * kSize), 0, kSize - 1);
        const int y = std::clamp(int((clip.y * 0.5f + 0.5f) * kSize), 0, kSize - 1);
        return &bottomUp[(size_t(y) * kSize + x) * 4];
    }

    // A frame of the test's camera, its rows bottom up as the device captures them (as `PixelAt`
    // reads them).
    std::vector<uint8_t> RenderBottomUp()
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Camera->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());
        std::vector<uint8_t> bottomUp(kSize * kSize * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, bottomUp.data()));
        device.EndFrame();
        return bottomUp;
    }

    // Frames without and with the light's cookie: the light reaches `lit` in both, and `masked`
    // only without the cookie, which leaves it the ambient light alone.
    void ExpectTheCookieMasks(Camera& camera, Light& light, Texture* cookie, const Vector3f& lit, const Vector3f& masked)
    {
        for (const bool withCookie : {false, true})
        {
            SCOPED_TRACE(withCookie);
            light.SetCookie(withCookie ? cookie : nullptr);
            ASSERT_EQ(withCookie, light.GetCookie() == cookie);
            const std::vector<uint8_t> bottomUp = RenderBottomUp();
            const int litLevel = PixelAt(bottomUp, camera, lit)[0], maskedLevel = PixelAt(bottomUp, camera, masked)[0];
            EXPECT_GT(litLevel, 60) << "the lit side is lit";
            if (withCookie)
                EXPECT_LT(maskedLevel, litLevel - 40) << "the cookie keeps the light off the masked side";
            else
                EXPECT_NEAR(maskedLevel, litLevel, 3);
        }
    }

    // The same frame with its rows top down, as the golden images keep them.
    std::vector<uint8_t> Render()
    {
        const std::vector<uint8_t> bottomUp = RenderBottomUp();
        std::vector<uint8_t> rgba(bottomUp.size());
        for (int y = 0; y < kSize; ++y)
            std::copy_n(&bottomUp[size_t(kSize - 1 - y) * kSize * 4], kSize * 4, &rgba[size_t(y) * kSize * 4]);
        return rgba;
    }

    // The test's deferred camera over the square in the surface's corner, clearing to black.
    Camera& MakeDeferredCamera(float fieldOfView)
    {
        Camera& camera = MakeCamera("camera", false);
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        camera.SetRenderingPath(kRenderPathPrePass);
        camera.SetFieldOfView(fieldOfView);
        camera.SetNormalizedViewportRect(Rectf(0, 0, float(kSize) / float(m_SurfaceWidth), float(kSize) / float(m_SurfaceHeight)));
        m_Camera = &camera;
        return camera;
    }

    // The floor scenes: the camera above and behind the floor's centre, looking down at it at 45
    // degrees, and a floor of the unit box (flattened by the test) just below the origin.
    Camera& MakeFloorView()
    {
        Camera& camera = MakeDeferredCamera(50.0f);
        Transform& eye = *camera.GetGameObject().GetTransformPtr();
        eye.SetLocalPosition(Vector3f(0.0f, 6.0f, -6.0f));
        const float pitch = 0.7853982f;
        eye.SetLocalRotation(Quaternionf(std::sin(pitch * 0.5f), 0, 0, std::cos(pitch * 0.5f)));
        AddCube("floor", "Deferred-Diffuse.shader", Vector3f(0.0f, -0.05f, 0.0f), 1.0f, 0.0f, 0.0f);
        return camera;
    }

    // A sun straight above the floor at half intensity.
    Light& MakeSunOverhead()
    {
        const float down = 1.5707964f;
        Light& sun = MakeLight("sun", kLightDirectionalType, Vector3f(0, 10, 0), Quaternionf(std::sin(down * 0.5f), 0, 0, std::cos(down * 0.5f)));
        sun.SetIntensity(0.5f);
        return sun;
    }

    CameraTestScope* m_Scope = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    Camera* m_Camera = nullptr;
    MeshRenderer* m_LastCube = nullptr;
    MeshRenderer* m_DeferredCube = nullptr;
    bool m_OwnPool = false;
    int m_SurfaceWidth = 0, m_SurfaceHeight = 0;
};

TEST_F(DeferredPixels, ACubeLitThroughTheLightBufferAndAForwardLeftoverMatchTheGoldenImage)
{
    ASSERT_TRUE(g_GraphicsCaps.supportsDeferredLighting);
    BuildScene();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(kRenderPathPrePass, m_Camera->CalculateRenderingPath());
    const std::vector<uint8_t> rgba = Render();
    if (WriteOrCompareGolden(rgba, SourceRoot() + "/Tests/Runtime/Camera/Golden/DeferredLitCube.png", kSize))
        return;
    // Both cubes are lit by the lamp: warmer than the grey of the ambient light alone.
    int warm = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        warm += rgba[i] > rgba[i + 2] + 24;
    EXPECT_GE(warm, 40);
}

// With HDR the light buffer adds the light in the device's HDR format and the final pass reads it
// as it is: the picture is the same as through the 8-bit buffer, within the 8-bit encoding's error.
TEST_F(DeferredPixels, WithHDRTheSameSceneComesOutThroughTheHDRLightBuffer)
{
    BuildScene();
    if (HasFatalFailure())
        return;
    m_Camera->SetHDR(true);
    ASSERT_TRUE(m_Camera->IsHDREnabled());
    const std::vector<uint8_t> rgba = Render();
    EXPECT_TRUE(GlobalShaderKeywords.IsEnabled(GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON")));
    std::vector<uint8_t> expected;
    ASSERT_TRUE(ReadGolden(SourceRoot() + "/Tests/Runtime/Camera/Golden/DeferredLitCube.png", kSize, expected));
    int far = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            far += std::abs(int(rgba[i + c]) - int(expected[i + c])) > 10;
    EXPECT_LE(far, 16);
    m_Camera->SetHDR(false);
    Render();
    EXPECT_FALSE(GlobalShaderKeywords.IsEnabled(GetShaderKeywordIndex("HDR_LIGHT_PREPASS_ON")));
}

// A property block on the deferred cube reaches its final pass: its colour there is the block's
// red instead of the material's grey, while the forward cube beside it keeps its colour.
TEST_F(DeferredPixels, APropertyBlockColoursTheDeferredCubeInTheFinalPass)
{
    BuildScene();
    if (HasFatalFailure())
        return;
    const std::vector<uint8_t> plain = Render();
    MaterialPropertyBlock block(kMemRenderer);
    block.AddColor(MakePropertyName("_Color").index, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    m_DeferredCube->SetPropertyBlock(block);
    // Twice: the second frame starts with the device holding the first frame's last values.
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        const std::vector<uint8_t> tinted = Render();
        int reddened = 0, changedElsewhere = 0;
        for (size_t i = 0; i < tinted.size(); i += 4)
        {
            const bool wasLit = plain[i] > 40;
            if (wasLit && tinted[i + 1] < plain[i + 1] / 4 && tinted[i] + 4 >= plain[i])
                ++reddened;
            else if (std::abs(int(tinted[i]) - int(plain[i])) > 6 && !(tinted[i + 1] < plain[i + 1] / 2))
                ++changedElsewhere;
        }
        EXPECT_GE(reddened, 100) << "the deferred cube takes the block's colour";
        EXPECT_LE(changedElsewhere, 8);
    }
}

// Frames of an unchanged scene are the same frame: the depth textures the loop takes from the pool
// keep their surfaces from one frame to the next instead of being made again mid-render.
TEST_F(DeferredPixels, LaterFramesOfAnUnchangedSceneMatchTheFirst)
{
    BuildScene();
    if (HasFatalFailure())
        return;
    const std::vector<uint8_t> first = Render();
    for (int frame = 1; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        const std::vector<uint8_t> later = Render();
        int differing = 0;
        for (size_t i = 0; i < first.size(); ++i)
            differing += later[i] != first[i];
        EXPECT_EQ(0, differing);
    }
}

// The stencil of the texture the camera drew into, read through an image filter: the first frame
// sets every bit (and clears the depth the camera keeps), the next frame reads each pixel's value
// back through one test pass per value.
struct StencilReader
{
    static inline int phase = 0;
    static inline Object* source = nullptr;
    static inline std::vector<uint8_t> values;
    static inline Varav::Material* show = nullptr;
    static void Filter(Varav::Component&, Object* from, Object*)
    {
        RenderTexture* texture = dynamic_cast<RenderTexture*>(from);
        ASSERT_NE(nullptr, texture);
        GfxDevice& device = GetGfxDevice();
        RenderTexture::SetActive(texture);
        device.SetViewport(0, 0, kSize, kSize);
        const float black[4] = {0, 0, 0, 1};
        if (phase == 0)
        {
            device.Clear(kGfxClearDepth | kGfxClearStencil, black, 1.0f, 0xFF);
            source = from;
            return;
        }
        EXPECT_EQ(source, from) << "the second frame draws into the texture the first one left";
        device.Clear(kGfxClearColor, black, 1.0f, 0);
        GfxStencilState equal;
        equal.stencilEnable = 1;
        equal.readMask = 0xFF;
        equal.writeMask = 0;
        equal.stencilFuncFront = equal.stencilFuncBack = kFuncEqual;
        for (int value = 0; value < 256; ++value)
        {
            show->SetColor(MakePropertyName("_Color"), ColorRGBAf(float(value) / 255.0f, 0.0f, 0.0f, 1.0f));
            DrawTestPass(*show, &equal, value);
        }
        values.assign(kSize * kSize * 4, 0);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, values.data()));
    }
};

// The base pass's stencil classes: drawn and lit (192), drawn and lightmapped (128), beyond the
// shadow distance (| 32) and the bit of an excluded layer (layers 3, 5, 8, 9 get 8, 4, 2, 1; the
// fifth, 12, none). The camera keeps its target's depth and stencil, which the frame before set
// to all ones: where the base pass draws, bit 16 stays set, since it writes with the mask 0xEF;
// elsewhere nothing changes. The only light does not reach the view, so no light volume draws
// and a small buffer stands in for the light.
TEST_F(DeferredPixels, TheBasePassWritesEachObjectsStencilClassWithoutBitSixteen)
{
    QualitySettings* quality = ProduceObject<QualitySettings>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(quality);
    quality->ResetToDefaults();
    quality->GetLevels()[quality->GetCurrentIndex()].shadowDistance = 5.0f;
    SetManagerAtIndex(kQualitySettings, quality);
    Shader* probe = NewShaderFromText(TestPassShader("Test/StencilClass", "uniform lowp vec4 _Color;", "_Color"));
    ASSERT_TRUE(probe->IsSupported());
    StencilReader::show = Varav::Material::CreateWithShader(probe, 0);
    StencilReader::phase = 0;

    Camera& camera = MakeCamera("camera", false);
    camera.SetClearFlags(kClearNothing);
    camera.SetRenderingPath(kRenderPathPrePass);
    camera.SetFieldOfView(40.0f);
    camera.SetNormalizedViewportRect(Rectf(0, 0, float(kSize) / float(m_SurfaceWidth), float(kSize) / float(m_SurfaceHeight)));
    camera.AddImageFilter(camera, &StencilReader::Filter, false, false);
    const struct
    {
        const char* name;
        Vector3f position;
        float size;
        int layer;
        bool lightmapped;
        int expected;
    } cases[] = {
        {"lit", Vector3f(-0.5f, 0.5f, 3.0f), 0.5f, 0, false, 192},
        {"lit, layer 3", Vector3f(0.5f, 0.5f, 3.0f), 0.5f, 3, false, 192 | 8},
        {"lit, the fifth excluded layer", Vector3f(-0.5f, -0.5f, 3.0f), 0.5f, 12, false, 192},
        {"lightmapped, layer 9", Vector3f(0.5f, -0.5f, 3.0f), 0.5f, 9, true, 128 | 1},
        {"beyond the shadows, layer 5", Vector3f(0.0f, 0.0f, 9.0f), 0.8f, 5, false, 192 | 32 | 4},
    };
    for (const auto& c : cases)
    {
        AddCube(c.name, "Deferred-Diffuse.shader", c.position, c.size, 0.0f, 0.0f);
        ASSERT_NE(nullptr, m_LastCube);
        m_LastCube->GetGameObject().SetLayer(uint32_t(c.layer));
        if (c.lightmapped)
            m_LastCube->SetLightmapIndex(0);
    }
    uint32_t excluded = 0;
    for (int layer : {3, 5, 8, 9, 12})
        excluded |= 1u << layer;
    Light& far = MakeLight("far", kLightPoint, Vector3f(0.0f, 0.0f, -60.0f));
    far.SetRange(1.0f);
    far.SetCullingMask(~excluded);

    m_Camera = &camera;
    Render();
    StencilReader::phase = 1;
    Render();
    ASSERT_EQ(size_t(kSize * kSize * 4), StencilReader::values.size());
    for (const auto& c : cases)
        EXPECT_EQ(c.expected | kPrePassStencilLightVolume, int(PixelAt(StencilReader::values, camera, c.position)[0])) << c.name;
    EXPECT_EQ(0xFF, int(StencilReader::values[0])) << "the corner drew nothing and kept every bit";

    // With no light drawn, a 16 x 16 buffer took the light buffer's place and went back.
    RenderTexturePool& pool = *GetTemporaryRenderTexturePool();
    const size_t free = pool.GetFreeCount();
    RenderTexture* small = pool.GetTemporary(16, 16, 0, kRTFormatARGB32, 0, 1, 1);
    EXPECT_EQ(free - 1, pool.GetFreeCount()) << "a free 16 x 16 texture was there to take";
    pool.ReleaseTemporary(small);
    camera.RemoveImageFilter(camera, &StencilReader::Filter);
    SetManagerAtIndex(kQualitySettings, nullptr);
}

// With the depth-normals bit the loop combines its depth and normals into
// "_CameraDepthNormalsTexture": a test pass reads back, for a cube face turned to the camera, the
// view normal's encoding 0.5, 0.5 and its distance over the far plane in the last two bytes, and
// for the empty background the far plane.
TEST_F(DeferredPixels, TheDepthNormalsTextureHoldsTheViewNormalAndTheDistanceOverTheFarPlane)
{
    ScriptMapper& mapper = *m_Mapper;
    Shader* combine = NewShader("Internal-CombineDepthNormals.shader");
    ASSERT_TRUE(combine->IsSupported());
    mapper.AddShader(combine, combine->GetName());

    Camera& camera = MakeCamera("camera", false);
    camera.SetClearFlags(kClearSolidColor);
    camera.SetRenderingPath(kRenderPathPrePass);
    camera.SetFieldOfView(40.0f);
    camera.SetNear(0.5f);
    camera.SetFar(10.0f);
    camera.SetDepthTextureMode(kDepthTextureModeDepthNormals);
    camera.SetNormalizedViewportRect(Rectf(0, 0, float(kSize) / float(m_SurfaceWidth), float(kSize) / float(m_SurfaceHeight)));
    // Its face toward the camera lies 2.5 away: a quarter of the far plane.
    AddCube("wall", "Deferred-Diffuse.shader", Vector3f(0.0f, 0.0f, 3.0f), 1.0f, 0.0f, 0.0f);
    ASSERT_NE(nullptr, m_LastCube);

    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    camera.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());

    Shader* probe = NewShaderFromText(
        TestPassShader("Test/ShowDepthNormals", "uniform highp sampler2D _CameraDepthNormalsTexture;", "texture2D (_CameraDepthNormalsTexture, v_uv)"));
    ASSERT_TRUE(probe->IsSupported());
    Varav::Material* show = Varav::Material::CreateWithShader(probe, 0);
    RenderTexture* readback = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    readback->SetWidth(kSize);
    readback->SetHeight(kSize);
    readback->AwakeAfterLoad(4);
    ASSERT_TRUE(readback->Create());
    RenderTexture::SetActive(readback);
    device.SetViewport(0, 0, kSize, kSize);
    DrawTestPass(*show, nullptr, 0);
    std::vector<uint8_t> texels(kSize * kSize * 4);
    ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, texels.data()));
    RenderTexture::SetActive(nullptr);
    device.EndFrame();

    const uint8_t* face = PixelAt(texels, camera, Vector3f(0.0f, 0.0f, 2.5f));
    EXPECT_NEAR(128, int(face[0]), 2);
    EXPECT_NEAR(128, int(face[1]), 2);
    const float distance = float(face[2]) / 255.0f + float(face[3]) / (255.0f * 255.0f);
    EXPECT_NEAR(0.25f, distance, 0.01f);
    const uint8_t* corner = &texels[0];
    EXPECT_NEAR(0.999f, float(corner[2]) / 255.0f + float(corner[3]) / (255.0f * 255.0f), 0.01f) << "the background lies at the far plane";
    DeleteObject(readback);
}

// A light that does not light layers 3, 5, 8, 9 and 12 leaves the cube on layer 3 to the ambient
// light, through the layer's stencil bit; layer 12, the fifth excluded layer, has no bit, so the
// light still lights the cube on it. With the light lighting every layer both cubes are lit.
TEST_F(DeferredPixels, ALightSkipsTheFirstFourLayersItExcludesButStillLightsTheFifth)
{
    Camera& camera = MakeDeferredCamera(40.0f);
    const Vector3f onLayer3(-0.45f, 0.0f, 3.0f), onLayer12(0.45f, 0.0f, 3.0f);
    AddCube("layer 3", "Deferred-Diffuse.shader", onLayer3, 0.6f, 0.0f, 0.0f);
    ASSERT_NE(nullptr, m_LastCube);
    m_LastCube->GetGameObject().SetLayer(3);
    AddCube("layer 12", "Deferred-Diffuse.shader", onLayer12, 0.6f, 0.0f, 0.0f);
    ASSERT_NE(nullptr, m_LastCube);
    m_LastCube->GetGameObject().SetLayer(12);
    Light& lamp = MakeLight("lamp", kLightPoint, Vector3f(0.0f, 0.0f, 1.5f));
    lamp.SetRange(4.0f);
    lamp.SetIntensity(1.5f);
    lamp.SetRenderMode(kLightRenderImportant);
    uint32_t excluded = 0;
    for (int layer : {3, 5, 8, 9, 12})
        excluded |= 1u << layer;

    const struct
    {
        const char* name;
        uint32_t mask;
        bool layer3Lit;
    } cases[] = {{"lights every layer", ~0u, true}, {"excludes five layers", ~excluded, false}};
    int litLevel = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        lamp.SetCullingMask(c.mask);
        const std::vector<uint8_t> bottomUp = RenderBottomUp();
        const int red3 = PixelAt(bottomUp, camera, onLayer3 - Vector3f(0, 0, 0.3f))[0];
        const int red12 = PixelAt(bottomUp, camera, onLayer12 - Vector3f(0, 0, 0.3f))[0];
        if (litLevel == 0)
            litLevel = red12;
        EXPECT_GT(red12, 60) << "layer 12 is lit";
        EXPECT_NEAR(litLevel, red12, 3);
        if (c.layer3Lit)
            EXPECT_NEAR(red12, red3, 3) << "the two cubes face the lamp alike";
        else
            EXPECT_LT(red3, red12 - 30) << "layer 3 keeps the ambient light alone";
    }
}

// A directional light's cookie in the light pass: the sun straight above a deferred floor, its
// cookie clear over the right half of the light's plane and opaque over the left, lights only the
// right half of the floor.
TEST_F(DeferredPixels, ADirectionalLightsCookieMasksItsLightOverTheFloor)
{
    Camera& camera = MakeFloorView();
    ASSERT_NE(nullptr, m_LastCube);
    static_cast<MeshFilter*>(m_LastCube->GetGameObject().FindComponentExact(MeshFilter::kClassID))->SetMesh(NewBox(Vector3f(8.0f, 0.1f, 8.0f)));

    Texture2D* cookie = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    cookie->ResetToDefaults();
    ASSERT_TRUE(cookie->InitTexture(4, 4, kTexFormatRGBA32, 0));
    std::vector<ColorRGBA32> texels(16);
    for (int i = 0; i < 16; ++i)
        texels[size_t(i)] = ColorRGBA32(255, 255, 255, i % 4 >= 2 ? 255 : 0);
    cookie->SetPixels32(0, texels.data(), 16);
    cookie->SetFilterMode(0);
    cookie->SetWrapMode(1);
    cookie->Apply(false, false);
    Light& sun = MakeSunOverhead();
    sun.SetCookieSize(10.0f);

    // The right half is lit, the left one masked.
    ExpectTheCookieMasks(camera, sun, cookie, Vector3f(2.0f, 0.0f, 0.0f), Vector3f(-2.0f, 0.0f, 0.0f));
}

// A point light's cube cookie in the light pass: the lamp above the middle of a deferred floor, its
// cookie opaque on the face toward +x and clear on the others, leaves the floor on its +x side to
// the ambient light and lights the -x side.
TEST_F(DeferredPixels, APointLightsCubeCookieMasksItsLightInTheCookiesDirections)
{
    Camera& camera = MakeFloorView();
    ASSERT_NE(nullptr, m_LastCube);
    static_cast<MeshFilter*>(m_LastCube->GetGameObject().FindComponentExact(MeshFilter::kClassID))->SetMesh(NewBox(Vector3f(8.0f, 0.1f, 8.0f)));

    Cubemap* cookie = ProduceObject<Cubemap>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(cookie);
    cookie->ResetToDefaults();
    ASSERT_TRUE(cookie->InitTexture(4, 4, kTexFormatRGBA32, 0));
    for (int face = 0; face < 6; ++face)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                cookie->SetPixel(face, x, y, ColorRGBAf(1.0f, 1.0f, 1.0f, face == 0 ? 0.0f : 1.0f));
    cookie->SetFilterMode(0);
    cookie->Apply(false, false);
    Light& lamp = MakeLight("lamp", kLightPoint, Vector3f(0.0f, 1.0f, 0.0f));
    lamp.SetRange(6.0f);
    lamp.SetIntensity(3.0f);
    lamp.SetRenderMode(kLightRenderImportant);

    // The -x side is lit, the +x one masked.
    ExpectTheCookieMasks(camera, lamp, cookie, Vector3f(-2.0f, 0.0f, 0.0f), Vector3f(2.0f, 0.0f, 0.0f));
}

// A spot light in the light pass, drawn through its pyramid: pointing down at the floor from above
// it lights the floor inside its cone and leaves the floor beyond the cone's side to the ambient
// light, as a frame without the spot has it. Behind and above the camera, pointing the way the
// camera looks, the spot holds the camera: its volume is drawn from the inside (the far side, depth
// test greater, no marking pass) and still lights the floor within its cone and no further.
TEST_F(DeferredPixels, ASpotLightLightsTheFloorWithinItsConeFromOutsideAndInsideItsVolume)
{
    Camera& camera = MakeFloorView();
    ASSERT_NE(nullptr, m_LastCube);
    static_cast<MeshFilter*>(m_LastCube->GetGameObject().FindComponentExact(MeshFilter::kClassID))->SetMesh(NewBox(Vector3f(8.0f, 0.1f, 8.0f)));
    Light& spot = MakeLight("spot", kLightSpot);
    spot.SetRenderMode(kLightRenderImportant);
    const float down = 1.5707964f, alongTheView = 0.7853982f;
    const struct
    {
        const char* name;
        Vector3f position;
        float pitch, range, angle, intensity;
        Vector3f inside;
    } cases[] = {
        // The cone reaches the floor 1.76 from its centre.
        {"above the floor", Vector3f(0.0f, 3.0f, 0.0f), down, 6.0f, 60.0f, 3.0f, Vector3f(0.5f, 0.0f, 0.5f)},
        // The camera lies on the spot's axis 2.8 from its apex; the cone reaches 2.0 to either side
        // of the floor's centre.
        {"holding the camera", Vector3f(0.0f, 8.0f, -8.0f), alongTheView, 24.0f, 20.0f, 4.0f, Vector3f(0.0f, 0.0f, 0.5f)},
    };
    const Vector3f beyondTheCone[2] = {Vector3f(-3.0f, 0.0f, 0.0f), Vector3f(3.0f, 0.0f, 0.0f)};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform& transform = *spot.GetGameObject().GetTransformPtr();
        transform.SetLocalPosition(c.position);
        transform.SetLocalRotation(Quaternionf(std::sin(c.pitch * 0.5f), 0, 0, std::cos(c.pitch * 0.5f)));
        spot.SetRange(c.range);
        spot.SetSpotAngle(c.angle);
        spot.SetIntensity(c.intensity);
        spot.SetEnabled(false);
        const std::vector<uint8_t> ambient = RenderBottomUp();
        spot.SetEnabled(true);
        const std::vector<uint8_t> lit = RenderBottomUp();
        const int ambientLevel = PixelAt(ambient, camera, c.inside)[0];
        EXPECT_GT(int(PixelAt(lit, camera, c.inside)[0]), ambientLevel + 40) << "the floor within the cone is lit";
        for (const Vector3f& beyond : beyondTheCone)
            EXPECT_NEAR(int(PixelAt(ambient, camera, beyond)[0]), int(PixelAt(lit, camera, beyond)[0]), 3)
                << "the floor at x " << beyond.x << " keeps the ambient light alone";
    }
}

// Two spots over the floor, the first with a cookie opaque over half its square, the second with
// none (and no built-in cookie loaded): the second lights both sides of its cone alike, with no
// trace of the first one's cookie, frame after frame. Scaling the second spot's transform changes
// neither its cone nor its light.
TEST_F(DeferredPixels, ASpotWithoutACookieShowsNoTraceOfTheCookieOfTheSpotBeforeIt)
{
    // The white and attenuation textures, as the player makes them with its device.
    CreateBuiltinTextures();
    struct Forget
    {
        ~Forget() { ForgetBuiltinTextures(); }
    } forget;
    Camera& camera = MakeFloorView();
    ASSERT_NE(nullptr, m_LastCube);
    static_cast<MeshFilter*>(m_LastCube->GetGameObject().FindComponentExact(MeshFilter::kClassID))->SetMesh(NewBox(Vector3f(8.0f, 0.1f, 8.0f)));
    Texture2D* cookie = NewHalfCookie();
    ASSERT_NE(nullptr, cookie);
    const std::array<Light*, 2> spots = MakeTwoSpotsLookingDown(3.0f);
    const Vector3f* centres = kSpotCentres;
    spots[0]->SetCookie(cookie);
    ASSERT_EQ(nullptr, spots[1]->GetCookie());
    const Vector3f side(0.6f, 0.0f, 0.0f);

    spots[0]->SetEnabled(false);
    spots[1]->SetEnabled(false);
    const int ambient = PixelAt(RenderBottomUp(), camera, centres[1])[0];
    spots[0]->SetEnabled(true);
    spots[1]->SetEnabled(true);
    int unscaled[2] = {0, 0};
    for (const float scale : {1.0f, 1.0f, 0.25f, 3.0f})
    {
        SCOPED_TRACE(scale);
        spots[1]->GetGameObject().GetTransformPtr()->SetLocalScale(Vector3f(scale, scale, scale));
        const std::vector<uint8_t> bottomUp = RenderBottomUp();
        const int firstLeft = PixelAt(bottomUp, camera, centres[0] - side)[0], firstRight = PixelAt(bottomUp, camera, centres[0] + side)[0];
        EXPECT_GT(std::abs(firstLeft - firstRight), 40) << "the first spot's cookie masks half its light";
        const int left = PixelAt(bottomUp, camera, centres[1] - side)[0], right = PixelAt(bottomUp, camera, centres[1] + side)[0];
        EXPECT_GT(left, ambient + 40);
        EXPECT_NEAR(left, right, 3) << "the second spot lights both sides alike";
        if (unscaled[0] == 0)
            unscaled[0] = left, unscaled[1] = right;
        EXPECT_NEAR(unscaled[0], left, 3);
        EXPECT_NEAR(unscaled[1], right, 3);
        const Vector3f beyond = centres[1] + Vector3f(0.0f, 0.0f, 2.6f);
        EXPECT_NEAR(ambient, int(PixelAt(bottomUp, camera, beyond)[0]), 3) << "the cone ends where it ends unscaled";
    }
}

// A deferred shader of the test's own: its base pass leaves the shininess in the normals' alpha,
// its final pass shows the specular light the light buffer's alpha carries, in grey.
std::string SpecularShowingShader()
{
    std::ostringstream text;
    text << "Shader \"Test/DeferredSpecular\" {\nProperties {\n\t_Shininess (\"\", Float) = 0.5\n}\nSubShader {\n";
    for (const bool final : {false, true})
    {
        text << "\tPass {\n\t\tTags { \"LightMode\"=\"" << (final ? "PrePassFinal" : "PrePassBase") << "\" }\n"
             << (final ? "\t\tZWrite Off\n" : "") << "\t\tFog { Mode Off }\n\t\tProgram \"vp\" {\n";
        for (const bool es3 : {false, true})
        {
            text << "\t\t\tSubProgram \"" << (es3 ? "gles3" : "gles ") << "\" {\n\"" << (es3 ? "!!GLES3#version 300 es\n" : "!!GLES\n")
                 << "#ifdef VERTEX\n"
                 << (es3 ? "in" : "attribute") << " vec4 _glesVertex;\n"
                 << (es3 ? "in" : "attribute") << " vec3 _glesNormal;\n"
                 << "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _Object2World;\n"
                 << (es3 ? "out" : "varying") << " mediump vec3 v_normal;\n"
                 << (es3 ? "out" : "varying") << " highp vec4 v_screen;\n"
                 << "void main () { gl_Position = glstate_matrix_mvp * _glesVertex; v_screen = gl_Position; "
                    "v_normal = (_Object2World * vec4 (_glesNormal, 0.0)).xyz; }\n"
                 << "#endif\n#ifdef FRAGMENT\n"
                 << "uniform mediump float _Shininess;\nuniform mediump sampler2D _LightBuffer;\n"
                 << (es3 ? "in" : "varying") << " mediump vec3 v_normal;\n"
                 << (es3 ? "in" : "varying") << " highp vec4 v_screen;\n"
                 << (es3 ? "out mediump vec4 _glesFragColor;\n" : "") << "void main () { "
                 << (es3 ? "_glesFragColor" : "gl_FragColor") << " = ";
            if (final)
                text << "vec4 (vec3 (-log2 (max (" << (es3 ? "texture" : "texture2D")
                     << " (_LightBuffer, v_screen.xy / v_screen.w * 0.5 + 0.5).a, 1.0 / 4096.0))), 1.0)";
            else
                text << "vec4 (normalize (v_normal) * 0.5 + 0.5, _Shininess)";
            text << "; }\n#endif\n\"\n\t\t\t}\n";
        }
        text << "\t\t}\n\t}\n";
    }
    text << "}\n}\n";
    return text.str();
}

// Specular light in the light buffer's alpha: a cube face turned to the camera, lit from behind the
// camera, reflects the light straight back (full specular); lit at a slant it reflects it away;
// with no shininess in the base pass there is none.
TEST_F(DeferredPixels, TheLightBuffersAlphaCarriesTheSpecularLightAtTheBasePassesShininess)
{
    MakeDeferredCamera(40.0f);
    Shader* shader = NewShaderFromText(SpecularShowingShader());
    ASSERT_TRUE(shader->IsSupported());
    Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);
    AddCube("face", "Deferred-Diffuse.shader", Vector3f(0.0f, 0.0f, 3.0f), 1.0f, 0.0f, 0.0f);
    ASSERT_NE(nullptr, m_LastCube);
    m_LastCube->SetMaterial(material->GetInstanceID(), 0);
    Light& sun = MakeLight("sun", kLightDirectionalType);
    sun.SetIntensity(0.5f);
    const struct
    {
        const char* name;
        float shininess, yaw;
        int atLeast, atMost;
    } cases[] = {{"head on", 0.5f, 0.0f, 240, 255}, {"at a slant", 0.5f, 1.0f, 0, 20}, {"no shininess", 0.0f, 0.0f, 0, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        material->SetFloat(MakePropertyName("_Shininess"), c.shininess);
        sun.GetGameObject().GetTransformPtr()->SetLocalRotation(Quaternionf(0, std::sin(c.yaw * 0.5f), 0, std::cos(c.yaw * 0.5f)));
        const std::vector<uint8_t> rgba = Render();
        const int grey = rgba[(size_t(kSize / 2) * kSize + kSize / 2) * 4];
        EXPECT_GE(grey, c.atLeast);
        EXPECT_LE(grey, c.atMost);
    }
}

// The built-in specular shader leaves its shininess for the light pass and adds the specular light
// in its specular colour: a face turned to the camera, lit from behind the camera, is the diffuse
// shader's colour plus a highlight, and exactly the diffuse shader's colour with a black specular
// colour.
TEST_F(DeferredPixels, TheSpecularShaderAddsTheHighlightOfItsShininessInItsSpecularColour)
{
    MakeDeferredCamera(40.0f);
    Light& sun = MakeLight("sun", kLightDirectionalType);
    sun.SetIntensity(0.5f);
    auto centreOf = [this](const char* shaderFile, const ColorRGBAf* specColor) {
        AddCube("face", shaderFile, Vector3f(0.0f, 0.0f, 3.0f), 1.0f, 0.0f, 0.0f);
        EXPECT_NE(nullptr, m_LastCube);
        if (m_LastCube == nullptr)
            return -1;
        Varav::Material* material = PPtr<Varav::Material>(m_LastCube->GetMaterial(0)).Deref();
        if (specColor != nullptr && material != nullptr)
            material->SetColor(MakePropertyName("_SpecColor"), *specColor);
        const std::vector<uint8_t> rgba = Render();
        m_LastCube->GetGameObject().SetActive(false);
        return int(rgba[(size_t(kSize / 2) * kSize + kSize / 2) * 4]);
    };
    const int diffuse = centreOf("Deferred-Diffuse.shader", nullptr);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(diffuse, 60);
    EXPECT_LT(diffuse, 200);
    const ColorRGBAf black(0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(diffuse, centreOf("DeferredBlinnPhong.shader", &black), 3) << "without a specular colour it is the diffuse shader";
    EXPECT_GE(centreOf("DeferredBlinnPhong.shader", nullptr), std::min(255, diffuse + 100)) << "its default shininess and grey highlight";
}

// A floor made flat by its transform, not by its mesh: the renderer draws a scaled copy of the unit
// box, which the base pass and the sun's light pass light as they light a box sized in the mesh.
// The copy is an object of the renderer's own; the world's teardown must not reach it after the
// renderer has gone with its game object.
TEST_F(DeferredPixels, AFloorFlattenedByItsTransformIsLitThroughItsScaledCopy)
{
    Camera& camera = MakeFloorView();
    ASSERT_NE(nullptr, m_LastCube);
    MeshRenderer& floor = *m_LastCube;
    floor.GetGameObject().GetTransformPtr()->SetLocalScale(Vector3f(8.0f, 0.1f, 8.0f));
    MakeSunOverhead();

    const std::vector<uint8_t> bottomUp = RenderBottomUp();
    ASSERT_NE(nullptr, floor.GetScaledMeshData());
    // Both points are on the copy's top face, beyond the unit box the mesh itself spans.
    const int left = PixelAt(bottomUp, camera, Vector3f(-2.0f, 0.0f, 0.0f))[0];
    const int right = PixelAt(bottomUp, camera, Vector3f(2.0f, 0.0f, 0.0f))[0];
    EXPECT_GT(left, 60);
    EXPECT_NEAR(left, right, 3);
}

// A deferred camera over part of the screen draws through its own textures, which the last step
// copies into its rect, not the screen's corner: over a full-screen forward camera clearing to
// green, the deferred camera's rect holds its clear colour and its lit cube, and everything beyond
// the rect keeps the first camera's green.
TEST_F(DeferredPixels, ADeferredCameraWithAViewportRectDrawsIntoItsRectOverTheFirstCamera)
{
    GetCameraListManager()->SetWindowRect(Rectf(0, 0, float(kSize), float(kSize)));
    Camera& first = MakeCamera("first", false);
    first.SetClearFlags(kClearSolidColor);
    first.SetBackgroundColor(ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    first.SetCullingMask(0);
    first.SetDepth(0.0f);
    Camera& deferred = MakeCamera("deferred", false);
    deferred.SetClearFlags(kClearSolidColor);
    deferred.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    deferred.SetRenderingPath(kRenderPathPrePass);
    deferred.SetFieldOfView(40.0f);
    deferred.SetDepth(1.0f);
    const Vector3f centre(0.0f, 0.0f, 3.0f);
    AddCube("cube", "Deferred-Diffuse.shader", centre, 0.8f, 0.6f, 0.45f);
    ASSERT_NE(nullptr, m_LastCube);
    Light& lamp = MakeLight("lamp", kLightPoint, Vector3f(0.0f, 0.5f, 1.5f));
    lamp.SetColor(ColorRGBAf(1.0f, 0.6f, 0.3f, 1.0f));
    lamp.SetRange(4.0f);
    lamp.SetIntensity(1.5f);
    lamp.SetRenderMode(kLightRenderImportant);

    const struct
    {
        const char* name;
        Rectf rect;
    } cases[] = {{"the right half", Rectf(0.5f, 0.0f, 0.5f, 1.0f)}, {"the top half", Rectf(0.0f, 0.5f, 1.0f, 0.5f)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        deferred.SetNormalizedViewportRect(c.rect);
        ASSERT_EQ(kRenderPathPrePass, deferred.CalculateRenderingPath());
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        first.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());
        deferred.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());
        std::vector<uint8_t> bottomUp(kSize * kSize * 4);
        ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, bottomUp.data()));
        device.EndFrame();

        const int x0 = int(c.rect.x * kSize), y0 = int(c.rect.y * kSize);
        const int x1 = int((c.rect.x + c.rect.width) * kSize), y1 = int((c.rect.y + c.rect.height) * kSize);
        int notGreenOutside = 0, insideNotBackground = 0, insideBlue = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const uint8_t* p = &bottomUp[(size_t(y) * kSize + x) * 4];
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                if (!inside)
                    notGreenOutside += !(p[0] == 0 && p[1] == 255 && p[2] == 0);
                else if (p[0] == 0 && p[1] == 0 && p[2] == 255)
                    ++insideBlue;
                else
                    ++insideNotBackground;
            }
        EXPECT_EQ(0, notGreenOutside) << "beyond the rect the first camera's clear colour stays";
        EXPECT_GE(insideBlue, (x1 - x0) * (y1 - y0) / 4) << "the rect holds the deferred camera's clear colour";
        EXPECT_GE(insideNotBackground, 40) << "and its cube";
        // The cube's centre, where the deferred camera's view puts it within its rect, is lit warm.
        Vector3f clip;
        ASSERT_TRUE(deferred.GetWorldToClipMatrix().PerspectiveMultiplyPoint3(centre - Vector3f(0, 0, 0.4f), clip));
        const int cx = std::clamp(x0 + int((clip.x * 0.5f + 0.5f) * float(x1 - x0)), 0, kSize - 1);
        const int cy = std::clamp(y0 + int((clip.y * 0.5f + 0.5f) * float(y1 - y0)), 0, kSize - 1);
        const uint8_t* lit = &bottomUp[(size_t(cy) * kSize + cx) * 4];
        EXPECT_GT(int(lit[0]), int(lit[2]) + 24) << "the lamp lights the cube";
    }
}

// Blits on the real devices, over the same world.
using BlitPixels = DeferredPixels;

// A source whose texel height is negative was drawn upside down: the blit samples it with v running
// from 1 at the bottom, so its top half lands at the bottom of the destination.
TEST_F(BlitPixels, ASourceWithNegativeTexelHeightIsSampledFromTheTopAtTheBottom)
{
    ASSERT_NE(nullptr, Graphics::GetBlitCopyMaterial());
    Shader* halves = NewShaderFromText(TestPassShader("Test/Halves", "", "v_uv.y > 0.5 ? vec4 (1.0, 0.0, 0.0, 1.0) : vec4 (0.0, 1.0, 0.0, 1.0)"));
    ASSERT_TRUE(halves->IsSupported());
    Varav::Material* paint = Varav::Material::CreateWithShader(halves, 0);
    auto newTarget = [] {
        RenderTexture* texture = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
        texture->SetWidth(kSize);
        texture->SetHeight(kSize);
        texture->AwakeAfterLoad(4);
        EXPECT_TRUE(texture->Create());
        return texture;
    };
    RenderTexture* source = newTarget();
    RenderTexture* destination = newTarget();
    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    RenderTexture::SetActive(source);
    device.SetViewport(0, 0, kSize, kSize);
    DrawTestPass(*paint, nullptr, 0);
    const float texelY = source->GetTexelSizeY();
    ASSERT_GT(texelY, 0.0f) << "the device keeps render textures upright";
    const struct
    {
        const char* name;
        float texelY;
        uint8_t bottomRed, topRed;
    } cases[] = {{"upright", texelY, 0, 255}, {"flipped", -texelY, 255, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        source->SetTexelSize(source->GetTexelSizeX(), c.texelY);
        Graphics::Blit(source, destination);
        RenderTexture::SetActive(destination);
        std::vector<uint8_t> texels(kSize * kSize * 4);
        ASSERT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, texels.data()));
        const uint8_t* bottom = &texels[(size_t(kSize / 4) * kSize + kSize / 2) * 4];
        const uint8_t* top = &texels[(size_t(kSize * 3 / 4) * kSize + kSize / 2) * 4];
        EXPECT_EQ(c.bottomRed, bottom[0]);
        EXPECT_EQ(255 - c.bottomRed, bottom[1]);
        EXPECT_EQ(c.topRed, top[0]);
        EXPECT_EQ(255 - c.topRed, top[1]);
    }
    source->SetTexelSize(source->GetTexelSizeX(), texelY);
    RenderTexture::SetActive(nullptr);
    device.EndFrame();
}
}
