/*
 * Draws the renderers inside a projector's frustum a second time with the projector's material, so
 * that its texture lands on their surfaces. AddToManagers registers the component with the camera
 * list at a queue taken from the material, and the list calls Render from there. Render builds the
 * projector matrices once, culls the camera's visible nodes against the frustum, then sets the
 * matrices and draws each remaining renderer. CheckConsistency keeps the stored lens values usable
 * for the divisions in those matrices.
 */
#include "Runtime/LegacyEffects/Projector.h"

#include <cmath>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/Plane.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

IMPLEMENT_OBJECT_CLASS(Projector)
IMPLEMENT_OBJECT_SERIALIZE(Projector)

// The projection is built from these; one of no number projects onto nothing.
const StoredFieldRange kProjectorRanges[] = {
    StoredFinite("m_NearClipPlane", 0.1, 1e6),
    StoredFinite("m_FarClipPlane", 100.0, 1e6),
    StoredFinite("m_FieldOfView", 60.0, 1e6),
    StoredFinite("m_AspectRatio", 1.0, 1e6),
    StoredFinite("m_OrthographicSize", 10.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(Projector, kProjectorRanges)

namespace
{
// An opaque-queue material is projected at the start of the transparent pass, once the
// surfaces it lands on are all drawn.
const int kGeometryQueue = 2000;
const int kAfterOpaqueQueue = 2501;

// Keeps the sign while moving a tiny value off zero: 0 becomes 1e-8 and -1e-9 becomes -1e-8, while
// 0.5 is returned unchanged.
float AwayFromZero(float v)
{
    const float kMinimum = 1e-8f;
    if (std::fabs(v) < kMinimum)
        return v < 0.0f ? -kMinimum : kMinimum;
    return v;
}

// Takes the input's z as its first output.
Matrix4x4f ZToFirstRow()
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = 0.0f;
    m.Get(0, 2) = 1.0f;
    return m;
}

Matrix4x4f Scale(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetScale(Vector3f(x, y, z));
    return m;
}

Matrix4x4f Translate(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, y, z));
    return m;
}

// Gives a * b, so b acts on a point first. The chains in SetupProjectorRenderData are therefore
// read from right to left.
Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f m = a;
    m.MultiplyInPlace(b);
    return m;
}

// A missing material, another kind of object or a shader without compiled data counts as accepting
// projectors.
bool IgnoresProjectors(int32_t materialID)
{
    Object* object = materialID != 0 ? DerefInstanceID(materialID) : nullptr;
    if (object == nullptr || !object->IsDerivedFrom(Varav::Material::kClassID))
        return false;
    Shader* shader = static_cast<Varav::Material*>(object)->GetShader();
    const ShaderLang::Shader* compiled = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    return compiled != nullptr && compiled->ignoreProjector;
}
} // namespace

void Projector::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &Projector::RegisterClass, &Projector::InitializeClass, nullptr, nullptr);
}

// Lets data stored under the first name of each pair be read into the field that now has the
// second name.
void Projector::InitializeClass()
{
    RegisterAllowedFieldRename("Projector", "m_IsOrthoGraphic", "m_Orthographic");
    RegisterAllowedFieldRename("Projector", "m_OrthoGraphicSize", "m_OrthographicSize");
}

Projector::Projector(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_NearClipPlane(0.1f), m_FarClipPlane(100.0f), m_FieldOfView(60.0f), m_AspectRatio(1.0f),
      m_Orthographic(false), m_OrthographicSize(10.0f), m_IgnoreLayers(0), m_RegisteredQueue(-1)
{
}

// A queue of -1 means not registered; any other value means the camera list may still hold a
// pointer to this object, which has to be removed before it goes.
Projector::~Projector()
{
    if (m_RegisteredQueue != -1)
        if (CameraListManager* list = GetCameraListManager())
            list->RemoveRenderQueueCallback(this);
}

void Projector::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_NearClipPlane = 0.1f;
    m_FarClipPlane = 100.0f;
    m_FieldOfView = 60.0f;
    m_AspectRatio = 1.0f;
    m_Orthographic = false;
    m_OrthographicSize = 10.0f;
    m_IgnoreLayers = 0;
}

// Keeps near and far at least about 0.01 apart, because the clip matrix divides by their
// difference. Orthographic planes may be negative or reversed, so just the gap is widened, on the
// side where far already lies: near 5 and far 5 give far 5.01, near 5 and far 4.995 give far 4.99.
void Projector::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (m_Orthographic)
    {
        if (std::fabs(m_FarClipPlane - m_NearClipPlane) < 0.01f)
            m_FarClipPlane = m_FarClipPlane < m_NearClipPlane ? m_NearClipPlane - 0.01f : m_NearClipPlane + 0.01f;
    }
    else
    {
        // A perspective near plane has to be positive. It is clamped first because far is measured
        // from the result: near -1 and far 0 become 0.01 and 0.02.
        m_NearClipPlane = std::max(m_NearClipPlane, 0.01f);
        m_FarClipPlane = std::max(m_FarClipPlane, m_NearClipPlane + 0.01f);
    }
    // These three set the width and height of the projection, which would collapse at zero;
    // negative values are kept.
    m_FieldOfView = AwayFromZero(m_FieldOfView);
    m_AspectRatio = AwayFromZero(m_AspectRatio);
    m_OrthographicSize = AwayFromZero(m_OrthographicSize);
}

void Projector::AddToManagers()
{
    CameraListManager* list = GetCameraListManager();
    if (list == nullptr)
        return;
    // Removing first makes a repeated call move the projector to its present queue without listing
    // it twice.
    list->RemoveRenderQueueCallback(this);
    const Varav::Material* material = m_Material;
    int queue = material != nullptr ? material->GetRenderQueue() : kAfterOpaqueQueue;
    // Just the exact value 2000 is moved, to 2501; a material at 2450, for example, keeps its own
    // queue.
    if (queue == kGeometryQueue)
        queue = kAfterOpaqueQueue;
    list->AddRenderQueueCallback(this, queue);
    m_RegisteredQueue = queue;
}

void Projector::RemoveFromManagers()
{
    if (CameraListManager* list = GetCameraListManager())
        list->RemoveRenderQueueCallback(this);
    m_RegisteredQueue = -1;
}

// The orthographic size is half the height: size 10 with aspect 2 spans -20 to 20 across and -10
// to 10 upward.
Matrix4x4f Projector::GetProjectionMatrix() const
{
    Matrix4x4f m;
    if (m_Orthographic)
        m.SetOrtho(-m_OrthographicSize * m_AspectRatio, m_OrthographicSize * m_AspectRatio, -m_OrthographicSize, m_OrthographicSize,
                   m_NearClipPlane, m_FarClipPlane);
    else
        m.SetPerspective(m_FieldOfView, m_AspectRatio, m_NearClipPlane, m_FarClipPlane);
    return m;
}

void Projector::SetupProjectorRenderData(ProjectorRenderData& data)
{
    const Matrix4x4f projection = GetProjectionMatrix();
    Matrix4x4f worldToLocal = Matrix4x4f::identity;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // The matrix leaves out scale, so scaling the game object doesn't change the projection.
    // Without a transform the identity stays in place.
    if (Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr)
        transform->GetWorldToLocalMatrixNoScale(worldToLocal);
    // The projector looks along its local +z, while the projection expects the view along -z.
    const Matrix4x4f flip = Scale(1, 1, -1);
    const Matrix4x4f zFirst = ZToFirstRow();
    const float near = m_NearClipPlane, far = m_FarClipPlane;
    const float depth = 1.0f / (far - near);

    // Halving x and y and then adding 0.5 turns the projected range -1 to 1 into 0 to 1, so the
    // middle of the beam samples the texture at 0.5. The offset goes on after the projection, so
    // in perspective it is multiplied by w and survives the divide.
    data.projectorMatrix = Product(Product(Product(Product(Translate(0.5f, 0.5f, 0), projection), flip), Scale(0.5f, 0.5f, 1)), worldToLocal);
    // Yields z / far in the first component: with far 100, a point 25 ahead gives 0.25.
    data.distanceMatrix = Product(Product(zFirst, Scale(1 / far, 1 / far, 1 / far)), worldToLocal);
    // Yields (z - near) / (far - near) in the first component: near 10, far 110 and z 60 give 50 /
    // 100 = 0.5.
    data.clipMatrix = Product(Product(Product(zFirst, Scale(depth, depth, depth)), Translate(-near, -near, -near)), worldToLocal);
    // Without the move to texture range, since the culling planes in Render are taken from this
    // one.
    data.frustumMatrix = Product(Product(projection, flip), worldToLocal);
    data.material = m_Material;
    data.shader = data.material != nullptr ? data.material->GetShader() : nullptr;
    data.subShaderIndex = 0;
    const ShaderLang::Shader* compiled = data.shader != nullptr ? data.shader->GetShaderLabShader() : nullptr;
    // Passes are counted in the first subshader. Without compiled data the count is 0, and
    // Render's pass loop then draws nothing.
    data.passCount = compiled != nullptr && compiled->GetSubShaderCount() > 0 ? int(compiled->GetSubShader(0).passes.size()) : 0;
}

void Projector::Render(CullResults& results)
{
    Varav::Material* material = m_Material;
    if (material == nullptr || results.replacementShader != nullptr)
        return;
    CameraListManager* list = GetCameraListManager();
    Camera* camera = list != nullptr ? list->GetCurrentCamera() : nullptr;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // The projector's own layer has to be visible to the camera; the layers of the surfaces are
    // tested later, one renderer at a time.
    if (camera == nullptr || gameObject == nullptr || (camera->GetCullingMask() & gameObject->GetLayerMask()) == 0)
        return;

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView(device.GetViewMatrix());
    const Matrix4x4f savedWorld(device.GetWorldMatrix());
    ProjectorRenderData data;
    SetupProjectorRenderData(data);
    Vector4f extracted[6];
    // The matrix starts from world space, so the planes come out in world space and can be tested
    // against each node's worldAABB directly.
    ExtractProjectionPlanes(data.frustumMatrix, extracted);
    Plane planes[6];
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(extracted[i].x, extracted[i].y, extracted[i].z, extracted[i].w);

    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (const VisibleNode& node : results.nodes)
    {
        BaseRenderer* renderer = node.renderer;
        // A set bit in the mask excludes that layer: a renderer on layer 8 is skipped when bit 8,
        // value 256, is set. The & 31 keeps the shift within 32 bits.
        if (renderer == nullptr || !IntersectAABBFrustumFull(node.worldAABB, planes) ||
            (m_IgnoreLayers & (1u << (uint32_t(renderer->GetLayer()) & 31))) != 0)
            continue;
        // The transform info has to be brought up to date before it is read, or the projection and
        // the geometry would use an old position.
        if (renderer->IsTransformDirty())
        {
            renderer->UpdateTransformInfo();
            renderer->ClearDirty();
        }
        const TransformInfo& info = renderer->GetTransformInfo();
        // Each matrix is combined with the renderer's world matrix, so it takes points in the
        // object's own space. That is why all three are set again for every renderer.
        values.SetMatrixParam(kShaderMatProjector, Product(data.projectorMatrix, info.worldMatrix));
        values.SetMatrixParam(kShaderMatProjectorDistance, Product(data.distanceMatrix, info.worldMatrix));
        values.SetMatrixParam(kShaderMatProjectorClip, Product(data.clipMatrix, info.worldMatrix));
        SetDeviceWorldMatrixAndType(info.worldMatrix, info.transformType);
        for (int pass = 0; pass < data.passCount; ++pass)
        {
            // A pass that can't be set is skipped and the remaining ones are still tried.
            const VertexChannelBindings* channels = material->SetPassWithShader(pass, data.shader, data.subShaderIndex);
            if (channels == nullptr)
                continue;
            // The test is made per material, so one that ignores projectors leaves out its own
            // subset and not the whole renderer. Two passes over three accepting materials make
            // six draws.
            for (int k = 0; k < renderer->GetMaterialCount(); ++k)
                if (!IgnoresProjectors(renderer->GetMaterial(k)))
                    renderer->Render(renderer->GetSubsetIndex(k), *channels);
        }
    }
    // The loop leaves the last renderer's world matrix on the device, so the saved ones are put
    // back for whatever is drawn next.
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
}
