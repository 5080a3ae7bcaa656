#pragma once
// The camera tests' scope on the real GLES device (shaders, meshes, cameras, the renderer scene)
// with TerrainData registered, the patch strip cache and the patch renderer pool made, and a
// shader table holding "Diffuse" and the built-in terrain shaders read from the data folder's
// shader files.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

class Camera;
class ScriptMapper;

// The camera's frame drawn on the device and read back: the 64 x 64 RGBA pixels at the surface's
// lower left, where MakeCameraLookingDown puts its viewport.
std::vector<uint8_t> RenderCameraFrame(Camera& camera);

class TerrainRenderingTest : public GLTestFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The shader of a data-folder file, listed in the shader table unless asked otherwise.
    Shader* LoadShader(const std::string& file, bool listed = true);
    // What drawing trees needs: cameras given render textures again (the scope leaves them without;
    // the imposter draws into one), the imposter's billboard shader and the tree shader, which it
    // hands back. Fails fatally without either shader.
    void LoadTreeShaders(Shader*& treeShader);
    // A camera at the position looking straight down, forward path, 64 x 64 pixels at the
    // surface's lower left.
    Camera& MakeCameraLookingDown(const Vector3f& position);

    CameraTestScope* m_Scope = nullptr;
    ScriptMapper* m_Mapper = nullptr;
};
