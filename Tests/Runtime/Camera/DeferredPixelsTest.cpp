// The deferred-lighting path on the real devices: a grey cube drawn with the deferred diffuse shader
// and lit by one point light through the light buffer, beside a smaller cube whose shader has only
// a forward subshader and is drawn by the forward loop after the lighting; read back and compared
// with the golden image kept beside this test, on the OpenGL ES 2.0 device and, in a context of its
// own, on the OpenGL ES 3.0 device. VARAV_WRITE_GOLDEN=1 writes the image instead (on ES 2.0).
#include <gtest/gtest.h>


#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/Misc/BuiltinResourceTable.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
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
        Camera& camera = MakeCamera("camera", false);
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.1f, 0.1f, 0.2f, 1.0f));
        camera.SetRenderingPath(kRenderPathPrePass);
        camera.SetFieldOfView(40.0f);
        camera.SetNormalizedViewportRect(Rectf(0, 0, float(kSize) / float(m_SurfaceWidth), float(kSize) / float(m_SurfaceHeight)));
        m_Camera = &camera;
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

    std::vector<uint8_t> Render()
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
}
