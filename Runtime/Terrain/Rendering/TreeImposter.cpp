/*
 * Draws the tree prototypes' meshes into strips of one shared render texture, seen from the
 * viewing camera's direction. The constructor lays out the strips and makes the texture and a
 * hidden camera; UpdateImposters turns that camera, clears the texture and has RenderPrototype
 * fill strip after strip. The angles and the matrix saved there describe the picture now in the
 * texture, and GetBillboardParams is derived from them, so UpdateImposters must run first.
 */
#include "Runtime/Terrain/Rendering/TreeImposter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/RendererSetup.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshIntermediateRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
const float kPi = 3.14159265358979f;
// A tenth of a degree in radians: turning less keeps the strips.
const float kRedrawAngle = 0.0017453292f;
const float kRadiansToDegrees = 57.295776f;
// The camera draws only its clear (culling mask 0), no image effects.
const int kImposterRenderFlags = 10;

enum
{
    kImposterTextureHideFlags = 4,
    kDepth16 = 1
};

// fmod leaves a value strictly between minus and plus two pi, so one correction is enough to land
// in (-pi, pi]. A turn from 359.95 to 0.02 degrees thus counts as 0.07, not 359.93.
float WrapAngle(float radians)
{
    float a = std::fmod(radians, 2.0f * kPi);
    if (a <= -kPi)
        a += 2.0f * kPi;
    else if (a > kPi)
        a -= 2.0f * kPi;
    return a;
}

const FastPropertyName& ImposterColorProperty()
{
    static const FastPropertyName name = MakePropertyName("_Color");
    return name;
}

const FastPropertyName& ImposterHalfOverCutoffProperty()
{
    static const FastPropertyName name = MakePropertyName("_HalfOverCutoff");
    return name;
}

const FastPropertyName& ImposterBendProperty()
{
    static const FastPropertyName name = MakePropertyName("_TerrainEngineBendTree");
    return name;
}
} // namespace

// Aspects 0.5 and 1 want 128 and 256 texels plus one each, 386 in all; 512 is nearer than 256 and
// wins. The first strip then takes 128/386 of the width, about 0.332, less a texel on each side.
// The shares add up to slightly under 1 because sum also holds the extra texels.
int TreeImposter::LayOutStrips(const std::vector<float>& aspectRatios, std::vector<Rectf>& rects)
{
    std::vector<float> widths;
    float sum = 0.0f;
    for (float aspect : aspectRatios)
    {
        widths.push_back(256.0f * std::min(aspect, 1.0f));
        sum += widths.back() + 1.0f;
    }
    const unsigned wanted = unsigned(sum + 0.5f);
    unsigned power = 1;
    while (power < wanted)
        power *= 2;
    // The nearer power of two, the larger on a tie; the strips scale with the texture.
    unsigned width = wanted - power / 2 < power - wanted ? power / 2 : power;
    // No prototypes give wanted 0 and so a width of 0, which the clamp turns into 1.
    width = std::clamp(width, 1u, 2048u);

    // The free texel on either side of a strip keeps filtering from mixing in its neighbour.
    const float texel = 1.0f / float(width);
    float left = 0.0f;
    rects.clear();
    for (float w : widths)
    {
        const float share = w / sum;
        rects.emplace_back(left + texel, 0.0f, share - 2.0f * texel, 1.0f);
        left += share;
    }
    return int(width);
}

// A smoothstep over 40 to 90 degrees: 65 gives u = 0.5 and a factor of 0.5. The floor of 0.1 holds
// until about 50 degrees, where the curve overtakes it, so nothing jumps at 40.
float TreeImposter::FlatteningFactor(float pitchDegrees)
{
    const float a = std::fabs(pitchDegrees);
    if (a < 40.0f)
        return 0.1f;
    const float u = std::clamp((a - 40.0f) / 50.0f, 0.0f, 1.0f);
    return std::max(3.0f * u * u - 2.0f * u * u * u, 0.1f);
}

// The infinite angles fail the isfinite tests in UpdateImposters, which forces the first drawing.
TreeImposter::TreeImposter(TreeDatabase& database)
    : m_Database(&database), m_LastPitch(std::numeric_limits<float>::infinity()),
      m_LastYaw(std::numeric_limits<float>::infinity()), m_CameraToWorld(Matrix4x4f::identity)
{
    if (!RenderTexture::IsEnabled())
        return;
    m_Valid = true;

    std::vector<float> aspects;
    for (const TreePrototypeData& prototype : database.GetPrototypeData())
        aspects.push_back(prototype.treeAspectRatio);
    const int width = std::min(LayOutStrips(aspects, uvRects), m_MaxTextureWidth);

    m_Texture = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    m_Texture->ResetToDefaults();
    m_Texture->SetHideFlags(kImposterTextureHideFlags);
    m_Texture->SetWidth(width);
    m_Texture->SetHeight(m_TextureHeight);
    m_Texture->SetColorFormat(RenderTextureFormat(0));
    m_Texture->SetDepthFormat(kDepth16);
    m_Texture->SetName("Tree Imposter Texture");
    m_Texture->SetMipMap(true);
    m_Texture->SetMipMapBias(-1.0f);
    m_Texture->AwakeAfterLoad(4);

    Varav::GameObject* holder = NewGameObjectWithComponents("Imposter Camera", "Camera", nullptr);
    holder->SetHideFlags(kTerrainOwnObjectHideFlags);
    m_Camera = static_cast<Camera*>(holder->FindComponentExact(Camera::kClassID));
    m_Camera->SetHideFlags(kTerrainOwnObjectHideFlags);
    m_Camera->SetTargetTexture(m_Texture->GetInstanceID());
    m_Camera->SetClearFlags(kClearSolidColor);
    m_Camera->SetBackgroundColor(ColorRGBAf(0.2f, 0.2f, 0.2f, 0.0f));
    m_Camera->SetOrthographic(true);
    m_Camera->SetCullingMask(0);
    m_Camera->SetEnabled(false);
}

// Destroying the game object takes the camera with it, before the texture that the camera targets
// is deleted.
TreeImposter::~TreeImposter()
{
    if (m_Camera != nullptr)
        DestroyObjectImmediateUnderRules(&m_Camera->GetGameObject(), true);
    DeleteObject(m_Texture);
}

void TreeImposter::UpdateImposters(Camera& viewingCamera)
{
    if (!m_Valid)
        return;
    Vector3f euler;
    QuaternionToEuler(viewingCamera.GetGameObject().GetTransformPtr()->GetRotation(), euler);
    const float pitch = euler.x;
    const float yaw = euler.y;
    // A texture that is not created holds no picture and is drawn whatever the angles.
    if (m_Texture->IsCreated() && std::isfinite(m_LastPitch) && std::isfinite(m_LastYaw) &&
        std::fabs(WrapAngle(pitch - m_LastPitch)) < kRedrawAngle && std::fabs(WrapAngle(yaw - m_LastYaw)) < kRedrawAngle)
        return;
    // Saved only when drawing, so slow turns add up: at 0.04 degrees a frame the third frame, 0.12
    // from the last picture, redraws.
    m_LastPitch = pitch;
    m_LastYaw = yaw;

    Transform& transform = *m_Camera->GetGameObject().GetTransformPtr();
    transform.SetLocalEulerAngles(Vector3f(pitch * kRadiansToDegrees, yaw * kRadiansToDegrees, 0.0f));
    // Read once the rotation is set. RenderPrototype only moves the camera afterwards, so these
    // axes hold for all strips.
    m_CameraToWorld = m_Camera->GetCameraToWorldMatrix();

    CameraListManager& cameras = *GetCameraListManager();
    Camera* previous = cameras.GetCurrentCamera();
    // RenderPrototype leaves a strip's viewport and kClearNothing behind; both are set back so
    // that this render clears the whole texture.
    m_Camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    m_Camera->SetClearFlags(kClearSolidColor);
    m_Camera->StandaloneRender(kImposterRenderFlags, nullptr, "");

    const std::vector<TreePrototypeData>& prototypes = m_Database->GetPrototypeData();
    for (size_t i = 0; i < prototypes.size() && i < uvRects.size(); ++i)
        RenderPrototype(uvRects[i], prototypes[i]);
    cameras.SetCurrentCamera(previous);
}

// Frames the tree's middle. With h = 10, v = 9 and w = 6 the camera aims at height 4 from 32 units
// away and shows 10 units vertically. GenerateBillboardMesh sizes its quads by the same max(h, w),
// so the two must change together.
void TreeImposter::RenderPrototype(const Rectf& rect, const TreePrototypeData& prototype)
{
    Mesh* mesh = prototype.mesh.Deref();
    if (prototype.imposterMaterials.empty() || mesh == nullptr)
        return;
    const float h = prototype.treeHeight;
    const float v = prototype.treeVisibleHeight;
    const float w = prototype.treeWidth;

    Transform& transform = *m_Camera->GetGameObject().GetTransformPtr();
    const Vector3f forward = RotateVectorByQuat(transform.GetRotation(), Vector3f(0.0f, 0.0f, 1.0f));
    transform.SetPosition(Vector3f(0.0f, v - h * 0.5f, 0.0f) - forward * (2.0f * (h + w)));

    m_Camera->SetClearFlags(kClearNothing);
    m_Camera->SetNormalizedViewportRect(rect);
    m_Camera->SetAspect(std::min(prototype.treeAspectRatio, 1.0f));
    m_Camera->SetOrthographicSize(std::max(h, w) * 0.5f);
    // Draws no objects, but puts the strip's view in force for the DrawMeshNow calls below.
    m_Camera->StandaloneRender(kImposterRenderFlags, nullptr, "");

    for (size_t i = 0; i < prototype.imposterMaterials.size(); ++i)
    {
        Varav::Material* material = prototype.imposterMaterials[i].Deref();
        if (material == nullptr)
            continue;
        material->SetColor(ImposterColorProperty(), prototype.materialColors[i]);
        material->SetFloat(ImposterHalfOverCutoffProperty(), prototype.inverseAlphaCutoff[i]);
        // The picture shows the tree unbent; UpdateMeshTree eases the bend of real meshes out to
        // match.
        material->SetMatrix(ImposterBendProperty(), Matrix4x4f::identity);
        const int passes = material->GetPassCount();
        for (int pass = 0; pass < passes; ++pass)
        {
            // Passes for options the quality level lacks (soft vegetation) are left out.
            if (!ShaderPassOptionsSatisfied(pass, *material))
                continue;
            if (const VertexChannelBindings* channels = material->SetPass(pass))
                DrawMeshNow(*mesh, Matrix4x4f::identity, int(i), *channels);
        }
    }
}

// Pitches above 90 degrees are brought back to negative ones: 350 becomes -10. Looking down by 30
// gives (0.134, 0.1).
Vector2f TreeImposter::GetBillboardParams() const
{
    float a = m_LastPitch * 0.5f / kPi * 360.0f;
    if (a > 90.0f)
        a -= 360.0f;
    return Vector2f(1.0f - std::cos(2.0f * kPi * a / 360.0f), FlatteningFactor(a));
}
