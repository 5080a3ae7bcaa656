/*
 * Turns a camera's stored settings and its transform into view, projection and clip matrices,
 * pixel rects, a render target and a rendering path, and converts points between world, screen and
 * viewport space. The lens setters store a value and raise dirty flags; a matrix is rebuilt when
 * its getter is next called, and the clip matrix pulls the other two in. A matrix or aspect set by
 * hand clears its implicit flag and stands until the matching reset. Target sizes come through the
 * render texture hooks, and a new target or depth takes a registered camera out of the camera list
 * and puts it back.
 */
#include "Runtime/Camera/Camera.h"

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>

#include "Platform/Shell/DeviceFacts.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CameraRenderLoop.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Camera/ColorSerializeTraits.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"

// Stores a rect as four named floats; the names and their order are the stored layout, so neither
// can change without changing the data format.
template <>
struct SerializeTraits<Rectf>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction>
    static void Transfer(Rectf& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.x, "x");
        transfer.Transfer(data.y, "y");
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.height, "height");
    }
};

namespace
{
// A layer mask stored as its own type, so the type tree names it "BitField".
struct BitFieldRef
{
    // A reference, so reading through the short-lived wrapper writes straight into the camera's
    // own mask.
    uint32_t& bits;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bits, "m_Bits");
    }
};

// Gives null for ID 0, for an ID that leads to no object and for an object of another class, so
// callers need a single null check.
RenderTexture* FindRenderTexture(int32_t instanceID)
{
    Object* object = instanceID != 0 ? DerefInstanceID(instanceID) : nullptr;
    return object != nullptr && object->IsDerivedFrom(RenderTexture::kClassID) ? static_cast<RenderTexture*>(object) : nullptr;
}

// Width and height stay untouched on failure, so the result has to be tested before they are used.
bool ResolveRenderTexture(int32_t instanceID, int& width, int& height)
{
    RenderTexture* texture = FindRenderTexture(instanceID);
    if (texture == nullptr)
        return false;
    width = texture->GetWidth();
    height = texture->GetHeight();
    return true;
}

void BindRenderTexture(int32_t instanceID, int face)
{
    RenderTexture::SetActive(RenderTexture::GetActiveTarget(FindRenderTexture(instanceID)), 0, face, 0);
}

// Starts with the engine's own functions. GetCameraRenderTextureHooks hands out a reference, so
// they can be replaced at run time; resolve and isEnabled are tested for null before they are
// called here.
CameraRenderTextureHooks gRenderTextureHooks = DefaultCameraRenderTextureHooks();

// The sRGB decoding curve up to 1 and a plain power of 2.4 from there on; both give 1 at 1, so
// there is no jump. 0.5 becomes about 0.214. Negative input stays on the linear piece, so pow
// never gets a negative base.
float GammaToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

// Without loaded quality settings the answer is 0, which the callers treat as anti-aliasing off.
int QualityAntiAliasing()
{
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

// An installed isEnabled hook decides alone; the graphics capability counts only when there is
// none.
bool RenderTexturesEnabled()
{
    return gRenderTextureHooks.isEnabled != nullptr ? gRenderTextureHooks.isEnabled() : g_GraphicsCaps.supportsRenderTextures;
}

// True for an off-centre projection, which has x and y terms in its third column.
// GetProjectionNear and GetProjectionFar then return the stored planes instead of reading them out
// of the matrix.
bool HasOffDiagonal3x3(const Matrix4x4f& m)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (r != c && m.Get(r, c) != 0.0f)
                return true;
    return false;
}

// The cast is unchecked: it relies on InitializeClass registering this callback under the camera's
// class ID.
void CameraTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Camera*>(receiver)->TransformChanged();
}
}

CameraRenderTextureHooks DefaultCameraRenderTextureHooks()
{
    return CameraRenderTextureHooks{&ResolveRenderTexture, &BindRenderTexture, &RenderTexture::IsEnabled};
}

CameraRenderTextureHooks& GetCameraRenderTextureHooks()
{
    return gRenderTextureHooks;
}

CameraLayerHooks& GetCameraLayerHooks()
{
    static CameraLayerHooks hooks = {};
    return hooks;
}

Camera::Camera(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_WorldToCameraMatrix(Matrix4x4f::identity),
      m_ProjectionMatrix(Matrix4x4f::identity),
      m_WorldToClipMatrix(Matrix4x4f::identity),
      m_SkyboxProjectionSource(Matrix4x4f::identity),
      m_RenderLoop(nullptr),
      m_TargetColorBufferCount(1),
      m_TargetBuffersTexture(0),
      m_DepthTexture(0),
      m_DepthNormalsTexture(0),
      m_CurrentTargetTexture(0),
      m_TargetDisplay(0),
      m_ReplacementShader(0),
      m_IntermediateRenderers(nullptr),
      m_ClearFlags(0),
      m_CullingMask(0xFFFFFFFFu),
      m_EventMask(0xFFFFFFFFu),
      m_Depth(0.0f),
      m_OrthographicSize(0.0f),
      m_FieldOfView(0.0f),
      m_NearClip(0.0f),
      m_FarClip(0.0f),
      m_RenderingPath(-1),
      m_Aspect(1.0f),
      m_TransparencySortMode(0),
      m_CurrentCubeFace(-1),
      m_DepthTextureMode(0),
      m_DirtyWorldToCameraMatrix(true),
      m_DirtyProjectionMatrix(true),
      m_DirtyWorldToClipMatrix(true),
      m_ImplicitWorldToCameraMatrix(true),
      m_ImplicitProjectionMatrix(true),
      m_ImplicitSkyboxProjection(true),
      m_ImplicitAspect(true),
      m_Orthographic(false),
      m_OcclusionCulling(true),
      m_LayerCullSpherical(false),
      m_HDR(false),
      m_UsingHDR(false),
      m_IsRendering(false),
      m_IsCulling(false),
      m_ClearStencilAfterLightingPass(false),
      m_StereoSeparation(0.022f),
      m_StereoConvergence(10.0f)
{
    // With no device yet the surface handles keep their default value; the back buffer surfaces
    // can be filled in later by setting a target.
    GfxDevice* device = GetGfxDeviceUnchecked();
    if (device != nullptr)
    {
        m_TargetColorBuffers[0] = device->GetBackBufferColorSurface();
        m_TargetDepthBuffer = device->GetBackBufferDepthSurface();
    }
    std::memset(m_LayerCullDistances, 0, sizeof(m_LayerCullDistances));
    m_RenderLoop = CreateCameraRenderLoop(*this);
    m_IntermediateRenderers = VARAV_NEW(IntermediateRenderers, kMemDynamicArray)();
}

Camera::~Camera()
{
    ReleaseDepthTextures();
    m_IntermediateRenderers->Resize(0);
    // The label must be the one the constructor allocated under, and the list is emptied before
    // its container goes.
    VARAV_DELETE(m_IntermediateRenderers, kMemDynamicArray);
    DeleteCameraRenderLoop(m_RenderLoop);
}

void Camera::InitializeClass()
{
    // Lets data that spells the field "is ortho graphic" load into the one Transfer calls
    // "orthographic".
    RegisterAllowedFieldRename("Camera", "is ortho graphic", "orthographic");
    // This message is what marks the view matrix stale when the object moves; without it
    // GetWorldToCameraMatrix would keep returning the old pose.
    RegisterMessageCallback(kClassID, kOnTransformChanged, &CameraTransformChanged, kOnTransformChanged.parameterClassID);
}

void Camera::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_ClearFlags = kClearSkybox;
    // 8-bit colour steps written as fractions. kCameraRanges repeats the same four numbers as its
    // fallbacks, so the two places have to change together.
    m_BackGroundColor = ColorRGBAf(49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f);
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_OrthographicSize = 5.0f;
    m_RenderingPath = kRenderPathUsePlayerSettings;
    // Provisional: while the aspect is implicit, AwakeAfterLoad and AddToManagers replace it with
    // the shape of the pixel rect.
    m_Aspect = 1.0f;
    m_TransparencySortMode = 0;
    m_HDR = false;
    m_Orthographic = false;
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    m_TargetDisplay = 0;
}

void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // Paths are pulled to the nearest end of -1 to 2, so 7 becomes 2 and -4 becomes -1.
    if (m_RenderingPath < -1)
        m_RenderingPath = -1;
    else if (m_RenderingPath > 2)
        m_RenderingPath = 2;
    // Only a perspective projection needs a near plane in front of the eye; an orthographic camera
    // may keep one at zero or behind it.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    // Has to follow the near clamp, which may just have raised the near plane. A perspective
    // camera with near 0 and far 0.005 ends with 0.01 and 0.02, so the depth range never has zero
    // length.
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
}

void Camera::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // What CheckStoredValues collected during the read is reported here, with the game object's
    // name to tell the cameras apart.
    if (Varav::GameObject* gameObject = GetGameObjectPtr())
        m_StoredValues.Report("Camera", gameObject->GetName(), GetInstanceID());
    // The fields just loaded may differ from those the list placed this camera by, so a registered
    // camera is taken out and put in again. With the lowest bit of awakeMode set this is skipped.
    if ((awakeMode & 1) == 0 && IsAddedToManager() && GetCameraListManager() != nullptr)
    {
        GetCameraListManager()->RemoveCamera(*this);
        GetCameraListManager()->AddCamera(*this);
    }
    // Loading writes the fields directly, past the setters that would have raised these flags.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    if (m_ImplicitAspect)
        ResetAspect();
    if (m_HDR)
        CheckHDRSupport();
}

void Camera::AddToManagers()
{
    if (GetCameraListManager() != nullptr)
        GetCameraListManager()->AddCamera(*this);
    if (m_ImplicitAspect)
        ResetAspect();
    // Movement tracking starts afresh from the current position. SetDepth comes through here as
    // well, so changing the depth of an active camera also zeroes its velocity.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f(0.0f, 0.0f, 0.0f);
    // Display indices count from 0: with one display, target 0 stays enabled and target 1 is
    // switched off.
    if (m_TargetDisplay >= static_cast<uint32_t>(GetDisplayCount()))
        SetEnabled(false);
}

void Camera::RemoveFromManagers()
{
    if (GetCameraListManager() != nullptr)
        GetCameraListManager()->RemoveCamera(*this);
}

// One template serves every kind of transfer, and the order of the calls is the stored order. A
// transfer that only remaps object references needs just m_TargetTexture, so the plain values are
// compiled out for it on both sides of that line.
template <class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_ClearFlags, "m_ClearFlags");
        transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
        transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
        transfer.Transfer(m_NearClip, "near clip plane");
        transfer.Transfer(m_FarClip, "far clip plane");
        transfer.Transfer(m_FieldOfView, "field of view");
        transfer.Transfer(m_Orthographic, "orthographic");
        // The bool takes a single byte; aligning here puts the next float back on its boundary.
        // The two bools further down are followed by an Align for the same reason.
        transfer.Align();
        transfer.Transfer(m_OrthographicSize, "orthographic size");
        transfer.Transfer(m_Depth, "m_Depth");
        BitFieldRef mask{m_CullingMask};
        transfer.Transfer(mask, "m_CullingMask");
        transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    }
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
        transfer.Transfer(m_HDR, "m_HDR");
        transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
        transfer.Align();
        transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
        transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    }
    // Only a read of stored data is checked, so writing a camera out never alters its values.
    if constexpr (IsStoredFormRead<TransferFunction>())
        CheckStoredValues();
}

// A field of view of 0 or no number, a near plane at or past the far one, a viewport of no width
// or an orthographic size of 0 left every pixel the background's, with nothing said; a depth that
// is no number sorts the cameras in no order.
void Camera::CheckStoredValues()
{
    // The fallbacks in this method repeat the values of ResetToDefaults (60 degrees, planes 0.3
    // and 1000, size 5), so a new default has to be entered in both.
    m_StoredValues.Between(m_FieldOfView, "field of view", 0.0f, 180.0f, 60.0f);
    m_StoredValues.Finite(m_NearClip, "near clip plane", 0.3f);
    m_StoredValues.Finite(m_FarClip, "far clip plane", 1000.0f);
    // Must come after the two Finite checks, because a comparison with NaN is false and would let
    // the pair through. Both planes are replaced together: near 50 with far 10 becomes 0.3 and
    // 1000, not a mix of stored and default values.
    if (m_FarClip <= m_NearClip)
    {
        m_StoredValues.Note("clip planes", FormatString("%g to %g", m_NearClip, m_FarClip), "with the near one before the far one", "0.3 to 1000");
        m_NearClip = 0.3f;
        m_FarClip = 1000.0f;
    }
    // A negative size mirrors the view, which a level may mean.
    m_StoredValues.Finite(m_OrthographicSize, "orthographic size", 5.0f);
    if (m_OrthographicSize == 0.0f)
    {
        m_StoredValues.Note("orthographic size", "0", "other than 0", "5");
        m_OrthographicSize = 5.0f;
    }
    m_StoredValues.Finite(m_NormalizedViewPortRect.x, "viewport x", 0.0f);
    m_StoredValues.Finite(m_NormalizedViewPortRect.y, "viewport y", 0.0f);
    m_StoredValues.Between(m_NormalizedViewPortRect.width, "viewport width", 0.0f, FLT_MAX, 1.0f);
    m_StoredValues.Between(m_NormalizedViewPortRect.height, "viewport height", 0.0f, FLT_MAX, 1.0f);
    m_StoredValues.Finite(m_Depth, "depth", 0.0f);
    m_StoredValues.TakeWhileRead(GetInstanceID());
}

// Setters.

void Camera::SetFieldOfView(float fov)
{
    m_FieldOfView = fov;
    // The clip matrix caches a product that contains the projection, so it goes stale along with
    // it. The value itself is not checked here; IsValidToRender later refuses a perspective camera
    // whose angle is practically 0.
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetNear(float value)
{
    m_NearClip = value;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetOrthographic(bool ortho)
{
    m_Orthographic = ortho;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    // From here on changes of window size or viewport leave the aspect alone, until ResetAspect
    // makes it implicit again.
    m_ImplicitAspect = false;
}

void Camera::ResetAspect()
{
    const Rectf r = GetPixelRect(true);
    // 1920 by 1080 gives about 1.78; a rect without height gives 1 instead of a division by zero.
    m_Aspect = r.height != 0.0f ? r.width / r.height : 1.0f;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
    m_ImplicitAspect = true;
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    // An implicit aspect follows the viewport's shape in pixels: the left half of a 1920 by 1080
    // window is 960 by 1080, about 0.89.
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // Removing and adding again lets the list place the camera by its new depth. A camera that is
    // inactive or disabled needs nothing now, as the stored depth is there when it is next added.
    if (gameObject != nullptr && gameObject->IsActive() && GetEnabled())
    {
        RemoveFromManagers();
        AddToManagers();
    }
}

void Camera::SetLayerCullDistances(const float distances[32])
{
    // The array parameter is really a plain pointer, so the 32 in the signature is not enforced;
    // the caller must supply as many floats as the member array holds.
    std::memcpy(m_LayerCullDistances, distances, sizeof(m_LayerCullDistances));
}

void Camera::SetReplacementShader(int32_t shaderInstanceID, const std::string& tag)
{
    m_ReplacementShader = shaderInstanceID;
    m_ReplacementTag = tag;
}

void Camera::ResetReplacementShader()
{
    m_ReplacementShader = 0;
    m_ReplacementTag.clear();
}

// Matrices.

void Camera::TransformChanged()
{
    // The projection depends on the lens alone and stays valid. A view matrix set by hand survives
    // too, since its getter rebuilds only while the implicit flag is set; then just the clip
    // product is computed again.
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

Vector3f Camera::GetPosition()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    // A camera without a game object or transform counts as standing at the origin.
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

const Matrix4x4f& Camera::GetWorldToCameraMatrix()
{
    if (m_DirtyWorldToCameraMatrix && m_ImplicitWorldToCameraMatrix)
    {
        Matrix4x4f worldToLocal = Matrix4x4f::identity;
        Varav::GameObject* gameObject = GetGameObjectPtr();
        if (Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr)
            transform->GetWorldToLocalMatrixNoScale(worldToLocal);
        // A transform looks along positive z, while view space looks along negative z, so z is
        // flipped after the world-to-local step: a point 5 units ahead gets a view z of -5. The
        // matrix without scale keeps the object's own scale from stretching the picture.
        m_WorldToCameraMatrix.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        m_WorldToCameraMatrix.MultiplyInPlace(worldToLocal);
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4f& m)
{
    m_WorldToCameraMatrix = m;
    m_DirtyWorldToClipMatrix = true;
    m_ImplicitWorldToCameraMatrix = false;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    // The implicit flag alone would not be enough: if the object has not moved since the last
    // rebuild, the getter would see a clean matrix and keep returning the one set by hand.
    m_DirtyWorldToCameraMatrix = m_DirtyWorldToClipMatrix = true;
}

Matrix4x4f Camera::GetImplicitProjectionMatrix(float zNear, float zFar) const
{
    Matrix4x4f m;
    // The orthographic size is half the visible height: size 5 with aspect 2 spans -10 to 10
    // across and -5 to 5 upwards. The planes are parameters so that the skybox can ask for a near
    // plane of its own.
    if (m_Orthographic)
        m.SetOrtho(-m_OrthographicSize * m_Aspect, m_OrthographicSize * m_Aspect, -m_OrthographicSize, m_OrthographicSize, zNear,
                   zFar);
    else
        m.SetPerspective(m_FieldOfView, m_Aspect, zNear, zFar);
    return m;
}

const Matrix4x4f& Camera::GetProjectionMatrix()
{
    if (m_DirtyProjectionMatrix && m_ImplicitProjectionMatrix)
    {
        m_ProjectionMatrix = GetImplicitProjectionMatrix(m_NearClip, m_FarClip);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

void Camera::SetProjectionMatrix(const Matrix4x4f& m)
{
    m_ProjectionMatrix = m;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
    // An oblique near plane puts x and y terms into the third row. Such a matrix is not taken as
    // the skybox's source; the sky goes on with the last one that qualified, or with the implicit
    // projection.
    if (m.Get(2, 0) == 0.0f && m.Get(2, 1) == 0.0f)
    {
        m_SkyboxProjectionSource = m;
        m_ImplicitSkyboxProjection = false;
    }
}

void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = m_ImplicitSkyboxProjection = true;
    m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = true;
}

const Matrix4x4f& Camera::GetWorldToClipMatrix()
{
    if (m_DirtyWorldToClipMatrix)
    {
        // The getters refresh their own caches first, so this one call brings all three matrices
        // up to date. With the projection on the left, a point goes through the view matrix first.
        m_WorldToClipMatrix = GetProjectionMatrix() * GetWorldToCameraMatrix();
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

Matrix4x4f Camera::GetCameraToWorldMatrix()
{
    Matrix4x4f out;
    // Inverts the current view matrix instead of asking the transform, so a matrix set by hand is
    // undone correctly as well. Nothing is cached; every call pays for a full inversion.
    InvertMatrix4x4Full(GetWorldToCameraMatrix().GetPtr(), out.GetPtr());
    return out;
}

Matrix4x4f Camera::GetSkyboxProjectionMatrix(float n)
{
    // Without a source set by hand the normal lens projection is rebuilt, with n in place of the
    // camera's near plane.
    if (m_ImplicitSkyboxProjection)
        return GetImplicitProjectionMatrix(n, m_FarClip);
    const Matrix4x4f& s = m_SkyboxProjectionSource;
    const float nearPlane = m_NearClip, farPlane = m_FarClip;
    // Recovers the edges of the source's near rectangle and scales them to distance n, which keeps
    // the viewing angles. With a near plane of 0.3, s[0] = 1.5 and s[8] = 0.5, the width w is 0.4;
    // for n = 3, k is 10, so right is 3 and left is -1. Below, m[0] = 6 / 4 = 1.5 and m[8] = 2 / 4
    // = 0.5 come out as they went in.
    const float k = n / nearPlane;
    const float w = 2.0f * nearPlane / s[0];
    const float right = k * w * (s[8] + 1.0f) * 0.5f;
    const float left = k * w * ((s[8] + 1.0f) * 0.5f - 1.0f);
    const float h = 2.0f * nearPlane / s[5];
    const float top = k * h * (s[9] + 1.0f) * 0.5f;
    const float bottom = k * h * ((s[9] + 1.0f) * 0.5f - 1.0f);
    Matrix4x4f m;
    m.SetZero();
    m[0] = 2.0f * n / (right - left);
    m[8] = (right + left) / (right - left);
    m[5] = 2.0f * n / (top - bottom);
    m[9] = (top + bottom) / (top - bottom);
    // The depth terms are built anew for the range from n to the far plane; those of the source
    // matrix are not used.
    m[10] = -(n + farPlane) / (farPlane - n);
    m[14] = -2.0f * farPlane * n / (farPlane - n);
    m[11] = -1.0f;
    return m;
}

float Camera::GetProjectionNear()
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjectionMatrix || HasOffDiagonal3x3(m))
        return m_NearClip;
    // The near plane in view space is the fourth row plus the third; its offset divided by the
    // length of its normal is the distance. For near 1 and far 3 the third row ends in -2, -3 and
    // the fourth in -1, 0, so the normal has length 3 and the result is 3 / 3 = 1.
    const Vector3f n(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
    return -(m.Get(2, 3) + m.Get(3, 3)) / Magnitude(n);
}

float Camera::GetProjectionFar()
{
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m_ImplicitProjectionMatrix || HasOffDiagonal3x3(m))
        return m_FarClip;
    // The far plane is the fourth row minus the third. With the same near 1 and far 3 the normal
    // is -1 + 2 = 1 and the offset 0 + 3, which gives 3.
    const Vector3f n(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(n);
}

// Rects.

bool Camera::HasResolvedTargetTexture() const
{
    // The size is thrown away; only whether the ID still leads to a texture matters, so a target
    // that is gone counts as none.
    int w, h;
    return m_TargetTexture.instanceID != 0 && gRenderTextureHooks.resolve != nullptr &&
           gRenderTextureHooks.resolve(m_TargetTexture.instanceID, w, h);
}

Rectf Camera::GetTargetSizeRect(bool zeroOrigin)
{
    int w = 0, h = 0;
    // A target texture that does not resolve falls through to the window, and without a camera
    // list a 128 by 128 rect stands in for that.
    if (m_TargetTexture.instanceID != 0 && gRenderTextureHooks.resolve != nullptr &&
        gRenderTextureHooks.resolve(m_TargetTexture.instanceID, w, h))
        return Rectf(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    // No display beyond the main one is ever known on this platform, and explicit colour buffers
    // only come from render textures, so the window rect is what is left.
    Rectf window = GetCameraListManager() != nullptr ? GetCameraListManager()->GetWindowRect() : Rectf(0, 0, 128, 128);
    // Only the window can lie away from 0,0; a texture's rect starts there anyway.
    if (zeroOrigin)
        window.x = window.y = 0.0f;
    return window;
}

Rectf Camera::GetPixelRect(bool zeroOrigin)
{
    const Rectf t = GetTargetSizeRect(zeroOrigin);
    const Rectf& n = m_NormalizedViewPortRect;
    // Scales the viewport fractions onto the target, then cuts the result to it. On a target 800
    // wide, x 0.5 with width 1 would run from 400 to 1200 and is cut to 400 through 800.
    const Rectf r(n.x * t.width + t.x, n.y * t.height + t.y, n.width * t.width, n.height * t.height);
    const float x0 = std::max(r.x, t.x), y0 = std::max(r.y, t.y);
    const float x1 = std::min(r.x + r.width, t.x + t.width), y1 = std::min(r.y + r.height, t.y + t.height);
    // A viewport wholly outside the target yields a size of zero, never a negative one;
    // ResetAspect relies on that for its zero test.
    if (x1 <= x0 || y1 <= y0)
        return Rectf(x0, y0, 0.0f, 0.0f);
    return Rectf(x0, y0, x1 - x0, y1 - y0);
}

void Camera::SetPixelRect(const Rectf& r)
{
    // Measured from a zero origin, so r is relative to the target's corner: 200 pixels on a target
    // 800 wide are stored as 0.25. A target without area stores an empty viewport, which
    // IsValidToRender refuses.
    const Rectf t = GetTargetSizeRect(true);
    if (t.width > 0.0f && t.height > 0.0f)
        m_NormalizedViewPortRect = Rectf((r.x - t.x) / t.width, (r.y - t.y) / t.height, r.width / t.width, r.height / t.height);
    else
        m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_ImplicitAspect)
        ResetAspect();
}

Rectf Camera::GetTargetRect()
{
    int w = 0, h = 0;
    // While the camera draws into a texture other than its own target, that whole texture is the
    // area and the viewport is not applied.
    if (m_CurrentTargetTexture != 0 && m_CurrentTargetTexture != m_TargetTexture.instanceID &&
        gRenderTextureHooks.resolve != nullptr && gRenderTextureHooks.resolve(m_CurrentTargetTexture, w, h))
        return Rectf(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    return GetPixelRect(false);
}

void Camera::WindowSizeChanged()
{
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetTargetTexture(int32_t renderTextureID)
{
    // The screen is the back buffer's surfaces, compared like any buffers: a camera that draws into
    // buffers it was given (another display's) has no texture either, and still goes back.
    if (renderTextureID == 0 && IsGfxDevicePresent())
    {
        const RenderSurfaceHandle color = GetGfxDevice().GetBackBufferColorSurface();
        SetTargetBuffersImpl(0, 1, &color, GetGfxDevice().GetBackBufferDepthSurface(), 0);
        return;
    }
    if (m_TargetTexture.instanceID == renderTextureID)
        return;
    CameraListManager* list = GetCameraListManager();
    // This and hadTexture are read before anything changes, because the fields are overwritten
    // below and the camera is taken out of the list for a moment.
    const bool wasCurrent = list != nullptr && list->GetCurrentCamera() == this;
    const bool hadTexture = m_TargetTexture.instanceID != 0 || m_TargetBuffersTexture != 0;
    m_TargetTexture.instanceID = renderTextureID;
    if (renderTextureID == 0 && IsGfxDevicePresent())
    {
        m_TargetColorBuffers[0] = GetGfxDevice().GetBackBufferColorSurface();
        m_TargetDepthBuffer = GetGfxDevice().GetBackBufferDepthSurface();
    }
    // Drops extra colour surfaces that an earlier SetTargetBuffers may have left.
    for (int i = 1; i < 4; ++i)
        m_TargetColorBuffers[i] = RenderSurfaceHandle();
    m_TargetColorBufferCount = 1;
    m_TargetBuffersTexture = 0;
    if (IsAddedToManager() && list != nullptr)
    {
        list->RemoveCamera(*this);
        list->AddCamera(*this);
        // The camera is made current again only when it moves from one texture to another, not
        // when it comes from the screen.
        if (wasCurrent && hadTexture && renderTextureID != 0)
            list->SetCurrentCamera(this);
    }
}

void Camera::SetTargetBuffers(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth)
{
    // A count outside 1 to 4 is ignored without a message; four is as many as the handle arrays
    // hold.
    if (count < 1 || count > 4)
        return;
    // The first colour buffer settles whether the set comes from textures or the screen; the other
    // colours and the depth buffer must agree with it.
    const bool colorFromTexture = colors[0].renderTextureID != 0;
    for (int i = 1; i < count; ++i)
        if ((colors[i].renderTextureID != 0) != colorFromTexture)
        {
            ErrorString("You're trying to mix color buffers from RenderTexture and from screen.");
            return;
        }
    if ((depth.renderTextureID != 0) != colorFromTexture)
    {
        ErrorString("You're trying to mix color and depth buffers from RenderTexture and from screen.");
        return;
    }
    RenderSurfaceHandle handles[4];
    if (!colorFromTexture)
    {
        // On the screen path a null surface stands for the back buffer's own, while a surface that
        // was given is used as it is.
        GfxDevice& device = GetGfxDevice();
        for (int i = 0; i < count; ++i)
            handles[i] = colors[i].surface != nullptr ? RenderSurfaceHandle(colors[i].surface) : device.GetBackBufferColorSurface();
        const RenderSurfaceHandle depthHandle =
            depth.surface != nullptr ? RenderSurfaceHandle(depth.surface) : device.GetBackBufferDepthSurface();
        SetTargetBuffersImpl(0, count, handles, depthHandle, 0);
        return;
    }
    // Surfaces of one render texture share its size, so the owners' sizes decide.
    int width = 0, height = 0;
    const bool resolved = gRenderTextureHooks.resolve != nullptr && gRenderTextureHooks.resolve(colors[0].renderTextureID, width, height);
    // The loop runs one step past the colours, and that last step checks the owner of the depth
    // buffer. resolved is tested first, so a null hook is never called.
    for (int i = 0; i <= count; ++i)
    {
        const int32_t owner = i < count ? colors[i].renderTextureID : depth.renderTextureID;
        int w = 0, h = 0;
        if (!resolved || !gRenderTextureHooks.resolve(owner, w, h) || w != width || h != height)
        {
            ErrorString("Camera.SetTargetBuffers can only accept RenderBuffers with same size.");
            return;
        }
    }
    for (int i = 0; i < count; ++i)
        handles[i] = RenderSurfaceHandle(colors[i].surface);
    // The target texture stays 0 even though the surfaces belong to textures; the first owner's ID
    // goes into m_TargetBuffersTexture, which is how RendersDirectToBackBuffer tells this case
    // from the screen.
    SetTargetBuffersImpl(0, count, handles, RenderSurfaceHandle(depth.surface), colors[0].renderTextureID);
}

void Camera::SetTargetBuffersImpl(int32_t targetTexture, int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                  int32_t buffersTexture)
{
    bool same = m_TargetTexture.instanceID == targetTexture && m_TargetBuffersTexture == buffersTexture;
    // Without a target texture the two IDs cannot tell one set of surfaces from another, so the
    // count, the depth surface and each colour surface are compared too. Stopping on an equal set
    // spares the list a needless removal and insertion.
    if (same && targetTexture == 0)
    {
        same = m_TargetColorBufferCount == count && m_TargetDepthBuffer == depth;
        for (int i = 0; same && i < count; ++i)
            same = m_TargetColorBuffers[i] == colors[i];
    }
    if (same)
        return;
    CameraListManager* list = GetCameraListManager();
    const bool wasCurrent = list != nullptr && list->GetCurrentCamera() == this;
    const bool hadTexture = m_TargetTexture.instanceID != 0 || m_TargetBuffersTexture != 0;
    m_TargetTexture.instanceID = targetTexture;
    for (int i = 0; i < 4; ++i)
        m_TargetColorBuffers[i] = i < count ? colors[i] : RenderSurfaceHandle();
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    m_TargetBuffersTexture = buffersTexture;
    if (IsAddedToManager() && list != nullptr)
    {
        list->RemoveCamera(*this);
        list->AddCamera(*this);
        // Follows the rule of SetTargetTexture, except that buffers owned by a texture count as a
        // texture as well.
        if (wasCurrent && hadTexture && (targetTexture != 0 || buffersTexture != 0))
            list->SetCurrentCamera(this);
    }
}

// Validation, paths and HDR.

bool Camera::IsValidToRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    if (r.width <= 0.00001f || r.height <= 0.00001f)
        return false;
    // Refuses a viewport that misses the target altogether, such as x 1, or x -0.5 with width 0.5.
    // One that overlaps in part passes and is cut down by GetPixelRect.
    if (r.x >= 1.0f || r.x + r.width <= 0.0f || r.y >= 1.0f || r.y + r.height <= 0.0f)
        return false;
    if (m_NearClip >= m_FarClip)
        return false;
    // Only the magnitude of the angle, and of the orthographic size below, is tested: a negative
    // one mirrors the picture but still draws.
    if (!m_Orthographic)
        return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 0.000001f;
    return std::fabs(m_OrthographicSize) >= 0.000001f;
}

int Camera::CalculateRenderingPath() const
{
    int path = m_RenderingPath;
    if (path == kRenderPathUsePlayerSettings)
    {
        const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
        path = settings != nullptr ? settings->GetMobileRenderingPath() : kRenderPathForward;
    }
    // Pre-pass falls back to forward unless the hardware supports it, the camera is perspective
    // and render textures are enabled. This has to come before the next test, so that a camera
    // demoted here can drop once more, to the vertex path, when the shader level is below 20.
    if (path == kRenderPathPrePass)
        path = g_GraphicsCaps.supportsDeferredLighting && !m_Orthographic && RenderTexturesEnabled() ? kRenderPathPrePass
                                                                                                     : kRenderPathForward;
    if (path == kRenderPathForward && g_GraphicsCaps.shaderLevel < 20)
        path = kRenderPathVertex;
    return path;
}

bool Camera::IsHDREnabled() const
{
    if (!m_HDR)
        return false;
    const int format = IsGfxDevicePresent() ? GetGfxDevice().GetDefaultHDRRTFormat() : 2;
    // The range test comes first because the format is used as an index into the capability table.
    if (format < 0 || format >= kRenderTextureFormatCount || !g_GraphicsCaps.supportsRenderTextureFormat[format])
        return false;
    // Anti-aliasing rules HDR out, except on the pre-pass path.
    return QualityAntiAliasing() == 0 || CalculateRenderingPath() == kRenderPathPrePass;
}

// Only warns and changes nothing; the decision itself is made by IsHDREnabled each time it is
// asked. Both warnings can appear for one camera.
void Camera::CheckHDRSupport()
{
    if (QualityAntiAliasing() > 0 && CalculateRenderingPath() == kRenderPathForward)
        WarningStringObject("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will "
                            "render without HDR buffers. Disable Antialiasing in the Quality settings if you want to use HDR.",
                            GetInstanceID());
    const int format = IsGfxDevicePresent() ? GetGfxDevice().GetDefaultHDRRTFormat() : 2;
    if (format < 0 || format >= kRenderTextureFormatCount || !g_GraphicsCaps.supportsRenderTextureFormat[format])
        WarningStringObject("HDR RenderTexture format is not supported on this platform. This camera will render without HDR "
                            "buffers.",
                            GetInstanceID());
}

bool Camera::GetStereoEnabled() const
{
    // A camera that draws into a texture is never stereo, whatever the device reports.
    if (HasResolvedTargetTexture())
        return false;
    return IsGfxDevicePresent() && GetGfxDevice().GetStereoEnabled() != 0;
}

bool Camera::NeedsIntermediateTarget() const
{
    if (CalculateRenderingPath() == kRenderPathPrePass)
        return true;
    // Comes before the filter test on purpose of order: with more than one sample in use the
    // answer is no even if image filters are attached. Pre-pass has already answered yes above.
    if (g_GraphicsCaps.supportsMultisample && QualityAntiAliasing() > 1)
        return false;
    return !m_RenderLoop->GetImageFilters().IsEmpty();
}

void Camera::AddImageFilter(Varav::Component& behaviour, ImageFilterFunction function, bool transformsToLDR, bool afterOpaque)
{
    // An entry is known by its component and function together, so RemoveImageFilter has to be
    // given the same pair.
    m_RenderLoop->GetImageFilters().AddImageFilter(ImageFilter{&behaviour, function, transformsToLDR, afterOpaque});
}

void Camera::RemoveImageFilter(Varav::Component& behaviour, ImageFilterFunction function)
{
    m_RenderLoop->GetImageFilters().RemoveImageFilter(behaviour, function);
}

int Camera::GetTargetAntiAliasing() const
{
    // Render textures carry no anti-aliasing of their own until the texture module lands.
    return 1;
}

bool Camera::RendersDirectToBackBuffer(bool needsIntermediateTarget) const
{
    if (needsIntermediateTarget || m_TargetTexture.instanceID != 0 || m_TargetBuffersTexture != 0)
        return false;
    // With multisampling in use the camera draws straight to the back buffer whatever its clear
    // flags are.
    if (QualityAntiAliasing() >= 2 && g_GraphicsCaps.supportsMultisample)
        return true;
    // A camera that clears only depth, or nothing, draws over what is already on the screen, so it
    // has to work on the back buffer itself.
    return m_ClearFlags != kClearSkybox && m_ClearFlags != kClearSolidColor;
}

// Clearing.

void ClearRectWithFlags(uint32_t flags, const Rectf& rect, const ColorRGBAf& color)
{
    GfxDevice& device = GetGfxDevice();
    // A device clear is not bound by the viewport, so a scissor confines it to the rect, rounded
    // to whole pixels and flipped where the render target needs it. The scissor is switched off
    // afterwards, or it would cut later draws as well.
    const RectInt r = FlipRectForRenderTarget(device, RoundRectToPixels(rect));
    device.SetScissorRect(r.x, r.y, r.width, r.height);
    const auto start = std::chrono::steady_clock::now();
    const float c[4] = {color.r, color.g, color.b, color.a};
    device.Clear(flags, c, 1.0f, 0);
    // Adds up the processor time spent issuing the clear; the graphics processor may carry it out
    // later.
    device.GetFrameStats().GetDrawStats().clearTime +=
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    device.DisableScissor();
}

void Camera::Clear(bool colourOnly)
{
    uint32_t mask;
    // Bit 1 is colour, as colourOnly shows, so 6 clears everything except colour. A depth-only
    // camera asked for colour alone gets 6 & 1 = 0 and returns without touching the device.
    switch (m_ClearFlags)
    {
        case kClearDepthOnly: mask = 6; break;
        case kClearNothing: mask = 0; break;
        default: mask = 7; break;
    }
    if (colourOnly)
        mask &= 1;
    if (mask == 0)
        return;
    ColorRGBAf color = m_BackGroundColor;
    // In linear colour space the background has to be converted before it is written. Alpha is
    // coverage, not light, and stays as it is.
    if (GetActiveColorSpace() == kLinearColorSpace)
    {
        color.r = GammaToLinear(color.r);
        color.g = GammaToLinear(color.g);
        color.b = GammaToLinear(color.b);
    }
    ClearRectWithFlags(mask, GetTargetRect(), color);
}

void Camera::DoClear()
{
    uint32_t mask = 7;
    // When a sky is going to be drawn the colour clear is left out, since the sky supplies the
    // colour. Without a sky material the mask stays 7 and the background colour shows instead.
    if (m_ClearFlags == kClearSkybox && GetSkyboxMaterial() != nullptr)
        mask = 6;
    else if (m_ClearFlags == kClearDepthOnly)
        mask = 6;
    else if (m_ClearFlags == kClearNothing)
        mask = 0;
    if (mask != 0)
        ClearRectWithFlags(mask, GetTargetRect(), m_BackGroundColor);
    // Has to follow the clear, which would otherwise wipe the sky's pixels; it does nothing unless
    // the clear flags ask for a skybox.
    RenderSkybox();
}

Varav::Material* Camera::GetSkyboxMaterial()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Component* component = gameObject != nullptr ? gameObject->FindComponentExact(Skybox::kClassID) : nullptr;
    // The camera's own Skybox component wins only if it is enabled and has a material; otherwise
    // the scene's render settings supply one.
    if (component != nullptr && static_cast<Skybox*>(component)->GetEnabled())
        if (Varav::Material* material = static_cast<Skybox*>(component)->GetMaterial())
            return material;
    RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetSkyboxMaterial() : nullptr;
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kClearSkybox)
        return;
    if (Varav::Material* material = GetSkyboxMaterial())
        ::RenderSkybox(material, *this);
}

// Conversions.

Vector3f Camera::WorldToScreenPoint(const Vector3f& p, bool* ok)
{
    Vector3f out;
    // The rect has a zero origin, so screen points count from the target's corner. The other
    // conversions use the same rect, which is what lets them undo one another. The flag is
    // optional; callers that pass null cannot tell a failed projection.
    const bool projected = CameraProject(p, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), RoundRectToPixels(GetPixelRect(true)), out);
    if (ok != nullptr)
        *ok = projected;
    return out;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& s, bool* ok)
{
    Matrix4x4f clipToWorld;
    // The clip matrix, not just the projection, is inverted, so the point goes back to world space
    // in one step.
    InvertMatrix4x4Full(GetWorldToClipMatrix().GetPtr(), clipToWorld.GetPtr());
    Vector3f out;
    const bool done = CameraUnProject(s, GetCameraToWorldMatrix(), clipToWorld, RoundRectToPixels(GetPixelRect(true)), out);
    if (ok != nullptr)
        *ok = done;
    return out;
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& p)
{
    return ScreenToViewportPoint(WorldToScreenPoint(p));
}

Vector3f Camera::ScreenToViewportPoint(const Vector3f& s)
{
    const Rectf r = GetPixelRect(true);
    // With a full viewport on an 800 by 600 target, (400, 150) becomes (0.5, 0.25). Depth is
    // handed on unchanged here and in ViewportToScreenPoint.
    return Vector3f((s.x - r.x) / r.width, (s.y - r.y) / r.height, s.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& v)
{
    const Rectf r = GetPixelRect(true);
    return Vector3f(r.width * v.x + r.x, r.height * v.y + r.y, v.z);
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& v)
{
    return ScreenToWorldPoint(ViewportToScreenPoint(v));
}

void Camera::ScreenPointToRay(const Vector3f& s, Vector3f& origin, Vector3f& direction)
{
    bool okA = false, okB = false;
    // Two points under the same pixel, one unit of depth apart, fix the line. The ray starts on
    // the near plane, not at the camera, and s.z is ignored. Using points instead of the eye also
    // works for an orthographic camera, whose rays are parallel.
    const Vector3f a = ScreenToWorldPoint(Vector3f(s.x, s.y, m_NearClip), &okA);
    const Vector3f b = ScreenToWorldPoint(Vector3f(s.x, s.y, m_NearClip + 1.0f), &okB);
    // If either point fails, the camera's position and the world z axis are returned, so that no
    // meaningless difference is normalised.
    if (!okA || !okB)
    {
        origin = GetPosition();
        direction = Vector3f(0.0f, 0.0f, 1.0f);
        return;
    }
    origin = a;
    direction = Normalize(b - a);
}

void Camera::ViewportPointToRay(const Vector3f& v, Vector3f& origin, Vector3f& direction)
{
    const Rectf r = GetPixelRect(true);
    ScreenPointToRay(Vector3f(r.width * v.x + r.x, r.height * v.y + r.y, v.z), origin, direction);
}

float Camera::GetFarPlaneWorldWidth()
{
    const Rectf r = GetPixelRect(true);
    // The two points share one horizontal edge of the viewport at far-plane depth, so their
    // distance is the width seen there.
    const Vector3f a = ScreenToWorldPoint(Vector3f(r.x, r.y, m_FarClip));
    const Vector3f b = ScreenToWorldPoint(Vector3f(r.x + r.width, r.y, m_FarClip));
    return Magnitude(b - a);
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& v)
{
    Matrix4x4f inverse;
    // Undoes the projection alone, so the result is in camera space. Viewport 0 to 1 is first
    // spread over -1 to 1, which puts 0.5 at the centre, 0.
    InvertMatrix4x4Full(GetProjectionMatrix().GetPtr(), inverse.GetPtr());
    const float ndc[4] = {2.0f * v.x - 1.0f, 2.0f * v.y - 1.0f, 2.0f * (v.z - m_NearClip) / m_FarClip - 1.0f, 1.0f};
    float p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = inverse.Get(i, 0) * ndc[0] + inverse.Get(i, 1) * ndc[1] + inverse.Get(i, 2) * ndc[2] + inverse.Get(i, 3) * ndc[3];
    // Avoids dividing by a w of practically zero. In both cases the caller's z is returned as
    // given; only x and y come from the matrix.
    if (std::fabs(p[3]) <= 0.0000001f)
        return Vector3f(0.0f, 0.0f, v.z);
    return Vector3f(p[0] / p[3], p[1] / p[3], v.z);
}

void Camera::CopyFrom(Camera& other)
{
    Varav::GameObject* mine = GetGameObjectPtr();
    Varav::GameObject* theirs = other.GetGameObjectPtr();
    if (mine != nullptr && theirs != nullptr)
    {
        Transform* to = mine->GetTransformPtr();
        Transform* from = theirs->GetTransformPtr();
        if (to != nullptr && from != nullptr)
        {
            // Position and rotation are taken in world space, but the scale is the local one.
            // Moving the object can mark this camera's matrices stale, so it is done before the
            // flags are copied below.
            to->SetPositionAndRotationNormalized(from->GetPosition(), from->GetRotation());
            to->SetLocalScale(from->GetLocalScale());
        }
        mine->SetLayer(theirs->GetLayer());
    }
    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    // The matrices travel with their dirty and implicit flags, so a matrix that was stale in the
    // source is also rebuilt here, and one set by hand stays in force.
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitProjectionMatrix = other.m_ImplicitProjectionMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    m_TargetColorBufferCount = other.m_TargetColorBufferCount;
    for (int i = 0; i < 4; ++i)
        m_TargetColorBuffers[i] = other.m_TargetColorBuffers[i];
    m_TargetDepthBuffer = other.m_TargetDepthBuffer;
    m_TargetBuffersTexture = other.m_TargetBuffersTexture;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_ClearStencilAfterLightingPass = other.m_ClearStencilAfterLightingPass;
    m_StereoSeparation = other.m_StereoSeparation;
    m_StereoConvergence = other.m_StereoConvergence;
    m_TargetDisplay = other.m_TargetDisplay;
    m_RenderingPath = other.m_RenderingPath;
    std::memcpy(m_LayerCullDistances, other.m_LayerCullDistances, sizeof(m_LayerCullDistances));
    m_TransparencySortMode = other.m_TransparencySortMode;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_OcclusionCulling = other.m_OcclusionCulling;
}

IMPLEMENT_OBJECT_CLASS(Camera)
IMPLEMENT_OBJECT_SERIALIZE(Camera)

// The fields the camera's own check (CheckStoredValues) leaves to the table.
const StoredFieldRange kCameraRanges[] = {
    // Each channel put back to the camera's own background colour.
    StoredNamed(StoredFromTo("m_BackGroundColor.r", 0.0, 1e6, 49.0 / 255.0), "background colour r"),
    StoredNamed(StoredFromTo("m_BackGroundColor.g", 0.0, 1e6, 77.0 / 255.0), "background colour g"),
    StoredNamed(StoredFromTo("m_BackGroundColor.b", 0.0, 1e6, 121.0 / 255.0), "background colour b"),
    StoredNamed(StoredFromTo("m_BackGroundColor.a", 0.0, 1e6, 5.0 / 255.0), "background colour a"),
    StoredFinite("m_StereoConvergence", 10.0),
    StoredFinite("m_StereoSeparation", 0.022),
};
// The table's names, such as m_BackGroundColor.r, must match those used in Transfer. Its upper
// limit of 1e6 leaves room for colours brighter than 1.
REGISTER_STORED_FIELD_RANGES(Camera, kCameraRanges)

void RegisterCameraClass()
{
    // InitializeClass is handed over, not called, so the field rename and the transform callback
    // take effect only once the registry runs it.
    RegisterClassCallbacks(Camera::kClassID, &Camera::RegisterClass, &Camera::InitializeClass, nullptr, &Camera::CleanupClass);
}
