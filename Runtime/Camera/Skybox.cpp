/*
 * Draws a skybox material as a cube around the camera and keeps the material a Skybox component
 * refers to. RenderSkybox first picks a world matrix and, outside stereo, a projection of its own,
 * then draws by pass count: six passes mean one textured face per pass, other counts draw the
 * whole cube in each pass.
 */
#include "Runtime/Camera/Skybox.h"

#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

IMPLEMENT_OBJECT_CLASS(Skybox)
IMPLEMENT_OBJECT_SERIALIZE(Skybox)

namespace
{
// Six faces of four vertices: position, then texture coordinate.
const float kSkyboxVertices[6][4][5] = {
    {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},
    {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},
    {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},
    {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},
    {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},
};

// Position and texture coordinate 0.
const uint32_t kSkyboxChannels = 0x01 | 0x08;

// Sends a cube corner v to position + scale * v; the translation sits in column 3.
Matrix4x4f ScaleAround(const Vector3f& position, float scale)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = m.Get(1, 1) = m.Get(2, 2) = scale;
    m.Get(0, 3) = position.x;
    m.Get(1, 3) = position.y;
    m.Get(2, 3) = position.z;
    return m;
}
} // namespace

void RegisterSkyboxClass()
{
    RegisterClassCallbacks(Skybox::kClassID, &Skybox::RegisterClass, nullptr, nullptr, nullptr);
}

Skybox::Skybox(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

Skybox::~Skybox() {}

Varav::Material* Skybox::GetMaterial() const
{
    Object* object = m_CustomSkybox.instanceID != 0 ? DerefInstanceID(m_CustomSkybox.instanceID) : nullptr;
    // The reference is held as an instance ID, so the object is looked up on each call and its
    // class checked before the cast.
    return object != nullptr && object->IsDerivedFrom(Varav::Material::kClassID) ? static_cast<Varav::Material*>(object) : nullptr;
}

void Skybox::SetMaterial(Varav::Material* material)
{
    m_CustomSkybox.instanceID = material != nullptr ? material->GetInstanceID() : 0;
}

Matrix4x4f CalculateSkyboxProjection(Camera& camera)
{
    if (camera.GetOrthographic())
        return Matrix4x4f::identity;
    const float nearPlane = 0.01f * camera.GetNear();
    Matrix4x4f m = camera.GetSkyboxProjectionMatrix(nearPlane);
    // These three entries put the far plane at infinity. A point at distance d gets depth 0.999999
    // - 1.999999 * nearPlane / d, which is -1 at the near plane and stays below 1 however large d
    // grows.
    m.Get(2, 2) = -0.999999f;
    m.Get(3, 2) = -1.0f;
    m.Get(2, 3) = -1.999999f * nearPlane;
    return m;
}

void RenderSkybox(Varav::Material* material, Camera& camera)
{
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // Must live until the function returns, since the matrices set below are not put back by hand
    // on either return path.
    DeviceMatricesState saved;
    Shader* shader = material->GetShader();
    const Vector3f position = camera.GetPosition();
    // Stereo keeps the projection already on the device, so the cube has to fit its far plane. The
    // factor 0.57735026 is 1 / sqrt(3): with a far plane of 1000 the scale is about 571.6 and the
    // corners lie 990 away.
    if (device.GetStereoEnabled() != 0)
    {
        // The cube's corners stay inside the far plane.
        device.SetWorldMatrix(ScaleAround(position, camera.GetFar() * 0.99f * 0.57735026f).GetPtr());
    }
    else
    {
        const Matrix4x4f projection = CalculateSkyboxProjection(camera);
        device.SetWorldMatrix(ScaleAround(position, 10.0f * camera.GetFar()).GetPtr());
        device.LoadProjectionMatrix(projection.GetPtr());
    }
    const int passCount = material->GetPassCount();
    // The face index doubles as the pass index, so the material's pass order has to follow the
    // order of kSkyboxVertices.
    if (passCount == 6)
    {
        DynamicVBO& vbo = device.GetDynamicVBO();
        for (int face = 0; face < 6; ++face)
        {
            void* vertices = nullptr;
            void* indices = nullptr;
            // A failed chunk loses this face alone; the loop goes on with the next one.
            if (!vbo.GetChunk(kSkyboxChannels, 4, 0, kDrawQuads, &vertices, &indices))
                continue;
            std::memcpy(vertices, kSkyboxVertices[face], sizeof(kSkyboxVertices[face]));
            vbo.ReleaseChunk(4, 0);
            // Without channel bindings the filled chunk is not drawn.
            if (const VertexChannelBindings* channels = material->SetPassWithShader(face, shader))
                vbo.DrawChunk(*channels);
        }
        return;
    }
    for (int pass = 0; pass < passCount; ++pass)
    {
        material->SetPassWithShader(pass, shader);
        device.ImmBegin(kPrimitiveQuads);
        for (const auto& face : kSkyboxVertices)
            for (const float* v : {face[0], face[1], face[2], face[3]})
            {
                // The position doubles as the cube-map lookup direction.
                device.ImmTexCoordAll(v[0], v[1], v[2]);
                device.ImmVertex(v[0], v[1], v[2]);
            }
        device.ImmEnd();
    }
}
