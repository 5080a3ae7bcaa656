/*
 * Builds the world in which terrain drawing is tested on a real GLES device, and draws one camera
 * frame for pixel checks. SetUp brings up the GL context, then the camera scope with its device
 * and classes, then the renderer scene, the caches and the shader table, which LoadShader fills.
 * TearDown empties the shader table's manager slot and deletes the scope before it destroys the
 * scene and the caches. The camera made here draws into the 64 x 64 corner that RenderCameraFrame
 * reads back.
 */
#include "Tests/Runtime/Terrain/TerrainRenderingScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Terrain/Rendering/PatchStripCache.h"
#include "Runtime/Terrain/Rendering/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
std::string ReadShaderFile(const std::string& file)
{
    // Binary mode hands the shader text over byte for byte. A file that cannot be opened gives an
    // empty string here, not an error.
    std::ifstream in(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

void TerrainRenderingTest::SetUp()
{
    GLTestFixture::SetUp();
    // An ASSERT in the base SetUp returns from that function alone, so its failure has to be
    // checked before the scope is built on the context.
    if (HasFatalFailure())
        return;
    m_Scope = new CameraTestScope(kScopeShaders | kScopeMeshes | kScopeGLESDevice);
    ASSERT_TRUE(m_Scope->GLESDeviceReady());
    // The terrain's class joins the scope's registry and its derivation table.
    TerrainData::RegisterClass();
    Object::InitializeClasses();
    CreateRendererScene();
    CreatePatchStripCache();
    CreateQuadTreeNodeRendererPool();
    m_Mapper = ProduceObject<ScriptMapper>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(m_Mapper);
    SetManagerAtIndex(kScriptMapper, m_Mapper);
    // The first pass names the other two as dependencies: they are listed before it is read.
    for (const char* file : {"Diffuse.shader", "TerrainSplat-AddPass.shader", "TerrainSplat-BaseMap.shader",
                             "TerrainSplat-FirstPass.shader"})
        ASSERT_NE(LoadShader(file), nullptr) << file;
}

void TerrainRenderingTest::TearDown()
{
    SetManagerAtIndex(kScriptMapper, nullptr);
    delete m_Scope;
    m_Scope = nullptr;
    DestroyRendererScene();
    DestroyQuadTreeNodeRendererPool();
    DestroyPatchStripCache();
    GLTestFixture::TearDown();
}

Shader* TerrainRenderingTest::LoadShader(const std::string& file, bool listed)
{
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    shader->SetText(ReadShaderFile(file));
    // A shader the device cannot run stays out of the table, and SetUp turns the null into a fatal
    // failure that names the file.
    if (!shader->IsSupported())
        return nullptr;
    if (listed)
        m_Mapper->AddShader(shader, shader->GetName());
    return shader;
}

void TerrainRenderingTest::LoadTreeShaders(Shader*& treeShader)
{
    GetCameraRenderTextureHooks() = DefaultCameraRenderTextureHooks();
    ASSERT_NE(LoadShader("TreeBillboard.shader"), nullptr);
    treeShader = LoadShader("TreeSoftOcclusion.shader");
    ASSERT_NE(treeShader, nullptr);
}

Camera& TerrainRenderingTest::MakeCameraLookingDown(const Vector3f& position)
{
    Camera& camera = MakeCamera("camera", false);
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    camera.SetRenderingPath(kRenderPathForward);
    camera.SetFieldOfView(60.0f);
    camera.SetNormalizedViewportRect(Rectf(0, 0, 64.0f / float(m_Scope->SurfaceWidth()), 64.0f / float(m_Scope->SurfaceHeight())));
    Transform& transform = *camera.GetGameObject().GetTransformPtr();
    transform.SetPosition(position);
    // A quaternion takes half the angle: pi / 4 here is a turn of 90 degrees about x, (0.7071, 0,
    // 0, 0.7071), which takes the forward axis +z to -y.
    const float half = 3.1415927f / 4.0f;
    transform.SetRotation(Quaternionf(std::sin(half), 0.0f, 0.0f, std::cos(half)));
    return camera;
}

std::vector<uint8_t> RenderCameraFrame(Camera& camera)
{
    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    camera.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());
    std::vector<uint8_t> pixels(64 * 64 * 4);
    // Read before EndFrame, while the frame just drawn is still the current one.
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, 64, 64, pixels.data()));
    device.EndFrame();
    return pixels;
}
