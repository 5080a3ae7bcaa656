#pragma once
// The component through which a game object looks at the scene: its view and projection, the
// part of the target it covers and how that part is cleared, the layers it sees and its place
// in the render order. The view settings come from the reset operation, not the constructor;
// the matrices are computed lazily behind their dirty flags.

#include "Runtime/Core/Behaviours/RenderObjectCallbacks.h"
#include <cstdint>
#include <string>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/StoredValueCheck.h"

class Camera;
class CameraRenderLoop;
class Cubemap;
class RenderTexture;
class IntermediateRenderers;
class Shader;
struct CullResults;
namespace Varav
{
class Material;
}

// Render flags of Camera::Render, DoRender and SetupRender.
enum CameraRenderFlags
{
    kRenderFlagStandalone = 0x01,
    kRenderFlagSetRenderTarget = 0x02,
    kRenderFlagPrepareImageFilters = 0x04,
    kRenderFlagDontRestoreRenderState = 0x08,
    kRenderFlagSetRenderTargetFinal = 0x10,
    kRenderFlagExplicitShaderReplace = 0x20,
    kRenderFlagStereoLeft = 0x40,
    kRenderFlagStereoRight = 0x80
};

enum CameraClearFlags
{
    kClearSkybox = 1,
    kClearSolidColor = 2,
    kClearDepthOnly = 3,
    kClearNothing = 4
};

enum RenderingPath
{
    kRenderPathUsePlayerSettings = -1,
    kRenderPathVertex = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2
};

// Bits of a camera's depth texture mode.
enum
{
    kDepthTextureModeDepth = 1,
    kDepthTextureModeDepthNormals = 2
};

// A stored reference to a render texture, by instance ID; written as "PPtr<RenderTexture>".
struct RenderTextureRef
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<RenderTexture>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

// What the cameras use of render textures: by default the render-texture classes themselves; tests
// may put others in. Every hook may be null: no texture then resolves and rendering goes to the
// back buffer.
struct CameraRenderTextureHooks
{
    // Whether the instance ID names a loaded render texture; fills its size when it does.
    bool (*resolve)(int32_t instanceID, int& width, int& height);
    // Binds the texture's colour and depth surfaces (0 binds the back buffer).
    void (*setActive)(int32_t instanceID, int face);
    // Whether the device can render into textures at all.
    bool (*isEnabled)();
};
CameraRenderTextureHooks& GetCameraRenderTextureHooks();
CameraRenderTextureHooks DefaultCameraRenderTextureHooks();

// The flare layer and the GUI layer of a camera's game object live with the legacy effects, a
// library above this one, which installs these at start-up. Either may be null: nothing is drawn.
struct CameraLayerHooks
{
    // The flares, when an enabled flare layer is on the camera's game object.
    void (*renderFlares)(Camera& camera);
    // The GUI elements, when an enabled GUI layer is on the camera's game object.
    void (*renderGUILayer)(Camera& camera);
};
CameraLayerHooks& GetCameraLayerHooks();

class Camera : public Behaviour
{
    DECLARE_OBJECT_CLASS(Camera, Behaviour, 20)
public:
    Camera(MemoryLabel label, ObjectCreationMode mode);
    ~Camera() override;

    // Declares the "is ortho graphic" rename and the transform-change handler.
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Settings.
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float fov);
    float GetNear() const { return m_NearClip; }
    void SetNear(float value);
    float GetFar() const { return m_FarClip; }
    void SetFar(float value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool ortho);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetUsingHDR() const { return m_UsingHDR; }
    uint32_t GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(uint32_t display) { m_TargetDisplay = display; }
    bool GetOcclusionCulling() const { return m_OcclusionCulling; }
    void SetOcclusionCulling(bool value) { m_OcclusionCulling = value; }
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
    uint32_t GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(uint32_t mode) { m_DepthTextureMode = mode; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    void SetStereoSeparation(float value) { m_StereoSeparation = value; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    void SetStereoConvergence(float value) { m_StereoConvergence = value; }
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool value) { m_ClearStencilAfterLightingPass = value; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]);
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool value) { m_LayerCullSpherical = value; }
    void SetReplacementShader(int32_t shaderInstanceID, const std::string& tag);
    void ResetReplacementShader();
    bool IsRendering() const { return m_IsRendering; }
    bool IsCulling() const { return m_IsCulling; }
    int GetCurrentCubeFace() const { return m_CurrentCubeFace; }

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix();
    void SetWorldToCameraMatrix(const Matrix4x4f& m);
    void ResetWorldToCameraMatrix();
    const Matrix4x4f& GetProjectionMatrix();
    void SetProjectionMatrix(const Matrix4x4f& m);
    void ResetProjectionMatrix();
    const Matrix4x4f& GetWorldToClipMatrix();
    Matrix4x4f GetCameraToWorldMatrix();
    Matrix4x4f GetImplicitProjectionMatrix(float zNear, float zFar) const;
    Matrix4x4f GetSkyboxProjectionMatrix(float zNear);
    float GetProjectionNear();
    float GetProjectionFar();
    Vector3f GetPosition();
    bool IsImplicitWorldToCameraMatrix() const { return m_ImplicitWorldToCameraMatrix; }
    bool IsImplicitProjectionMatrix() const { return m_ImplicitProjectionMatrix; }
    bool IsImplicitSkyboxProjection() const { return m_ImplicitSkyboxProjection; }
    bool IsImplicitAspect() const { return m_ImplicitAspect; }
    bool IsWorldToCameraDirty() const { return m_DirtyWorldToCameraMatrix; }
    // The transform moved: the view and world-to-clip follow at their next use.
    void TransformChanged();

    // Rects in pixels.
    Rectf GetTargetSizeRect(bool zeroOrigin);
    Rectf GetPixelRect(bool zeroOrigin);
    void SetPixelRect(const Rectf& rect);
    Rectf GetTargetRect();
    void WindowSizeChanged();

    // Targets.
    int32_t GetTargetTextureID() const { return m_TargetTexture.instanceID; }
    // Whether the target texture reference resolves to a loaded render texture.
    bool HasResolvedTargetTexture() const;
    void SetTargetTexture(int32_t renderTextureID);
    // Scripts' target buffers: 1 to 4 colour buffers and a depth buffer, all of the screen or all of
    // render textures of one size. Refusals are logged and change nothing.
    void SetTargetBuffers(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer& depth);
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceHandle GetTargetColorBuffer(int index) const { return m_TargetColorBuffers[index]; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    int32_t GetTargetBuffersTexture() const { return m_TargetBuffersTexture; }
    int32_t GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    // The image filters take over the target between the render's stages.
    void SetCurrentTargetTexture(int32_t renderTextureID) { m_CurrentTargetTexture = renderTextureID; }

    // A script behaviour's image filter, run on each render of this camera.
    void AddImageFilter(Varav::Component& behaviour, ImageFilterFunction function, bool transformsToLDR, bool afterOpaque);
    void RemoveImageFilter(Varav::Component& behaviour, ImageFilterFunction function);

    // Validation, paths and HDR.
    bool IsValidToRender() const;
    void CheckHDRSupport();
    int CalculateRenderingPath() const;
    bool IsHDREnabled() const;
    bool GetStereoEnabled() const;
    bool NeedsIntermediateTarget() const;
    int GetTargetAntiAliasing() const;
    bool RendersDirectToBackBuffer(bool needsIntermediateTarget) const;

    // Clearing.
    void Clear(bool colourOnly = false);
    void DoClear();
    // An enabled Skybox component's material, else the level's skybox material, else null.
    Varav::Material* GetSkyboxMaterial();
    void RenderSkybox();

    // Conversions between screen, viewport and world space.
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* ok = nullptr);
    Vector3f ScreenToWorldPoint(const Vector3f& s, bool* ok = nullptr);
    Vector3f WorldToViewportPoint(const Vector3f& p);
    Vector3f ScreenToViewportPoint(const Vector3f& s);
    Vector3f ViewportToScreenPoint(const Vector3f& v);
    Vector3f ViewportToWorldPoint(const Vector3f& v);
    void ScreenPointToRay(const Vector3f& s, Vector3f& origin, Vector3f& direction);
    void ViewportPointToRay(const Vector3f& v, Vector3f& origin, Vector3f& direction);
    float GetFarPlaneWorldWidth();
    Vector3f ViewportToCameraPoint(const Vector3f& v);

    void CopyFrom(Camera& other);

    // Culling and rendering.
    void Cull(CullResults& results);
    void StandaloneCull(Shader* replacementShader, const std::string& tag, CullResults& results);
    void CustomCull(int cullFlags, Shader* replacementShader, const std::string& tag, CullResults& results);
    void CalculateCullingParameters(struct CullingParameters& parameters);
    void Render(CullResults& results, int flags);
    typedef void (*RenderFunction)(Camera& camera, CameraRenderLoop& loop, CullResults& results);
    void DoRender(CullResults& results, RenderFunction function, int flags);
    void StandaloneRender(int flags, Shader* replacementShader, const std::string& tag);
    void SetupRender(int flags);
    void ApplyRenderTarget();
    void SetCameraShaderProps();
    void SetupCurrent();
    void ReleaseDepthTextures();
    // The depth and depth-normals textures of the camera's depth texture mode, drawn with the
    // built-in depth shaders before the frame and published as "_CameraDepthTexture" and
    // "_CameraDepthNormalsTexture"; the deferred path draws its own.
    void UpdateDepthTextures(CullResults& results);
    // The temporary textures of this frame (0 when none).
    int32_t GetDepthTextureID() const { return m_DepthTexture; }
    int32_t GetDepthNormalsTextureID() const { return m_DepthNormalsTexture; }
    // Renders the faces of faceMask (bit i for face i) into a cube-map render texture.
    bool RenderToCubemap(int32_t renderTextureID, int faceMask);
    // Renders the faces of faceMask into the pixels of a cube map texture (ARGB32 or RGB24), through
    // a temporary render texture of its face size, and uploads them.
    bool RenderToCubemapTexture(Cubemap* cubemap, int faceMask);

    CameraRenderLoop& GetRenderLoop() { return *m_RenderLoop; }
    IntermediateRenderers& GetIntermediateRenderers() { return *m_IntermediateRenderers; }

private:
    // Puts a stored view that draws nothing (or no number) back to its defaults, for the line the
    // camera gives when it wakes.
    void CheckStoredValues();
    void RenderDepthTexture(CullResults& results, int32_t& slot, int format, const char* shaderName, const ColorRGBAf& clear,
                            const char* propertyName);
    void SetTargetBuffersImpl(int32_t targetTexture, int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                              int32_t buffersTexture);
    // The frame of both cube-map renders: the camera set to a square 90-degree view, each face of
    // faceMask rendered into target (on that face, or into the whole texture when bindFaces is
    // false) and handed to afterFace, then everything restored. False when the device is unusable.
    bool RenderCubeFaces(RenderTexture& target, int faceMask, bool bindFaces, void (*afterFace)(void*, int), void* context);

    Matrix4x4f m_WorldToCameraMatrix;
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_WorldToClipMatrix;
    Matrix4x4f m_SkyboxProjectionSource;
    CameraRenderLoop* m_RenderLoop;
    RenderTextureRef m_TargetTexture;
    RenderSurfaceHandle m_TargetColorBuffers[4];
    int32_t m_TargetColorBufferCount;
    RenderSurfaceHandle m_TargetDepthBuffer;
    int32_t m_TargetBuffersTexture;
    int32_t m_DepthTexture;
    int32_t m_DepthNormalsTexture;
    // The render texture rendered into this frame, by instance ID (0 the back buffer).
    int32_t m_CurrentTargetTexture;
    uint32_t m_TargetDisplay;
    int32_t m_ReplacementShader;
    std::string m_ReplacementTag;
    IntermediateRenderers* m_IntermediateRenderers;
    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    uint32_t m_CullingMask;
    uint32_t m_EventMask;
    float m_Depth;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize;
    float m_FieldOfView;
    // What the stored form held out of range, told of once the camera wakes.
    StoredValueCheck m_StoredValues;
    float m_NearClip;
    float m_FarClip;
    int32_t m_RenderingPath;
    float m_LayerCullDistances[32];
    float m_Aspect;
    int32_t m_TransparencySortMode;
    int32_t m_CurrentCubeFace;
    uint32_t m_DepthTextureMode;
    bool m_DirtyWorldToCameraMatrix;
    bool m_DirtyProjectionMatrix;
    bool m_DirtyWorldToClipMatrix;
    bool m_ImplicitWorldToCameraMatrix;
    bool m_ImplicitProjectionMatrix;
    bool m_ImplicitSkyboxProjection;
    bool m_ImplicitAspect;
    bool m_Orthographic;
    bool m_OcclusionCulling;
    bool m_LayerCullSpherical;
    bool m_HDR;
    bool m_UsingHDR;
    bool m_IsRendering;
    bool m_IsCulling;
    bool m_ClearStencilAfterLightingPass;
    float m_StereoSeparation;
    float m_StereoConvergence;
};

// Rounds the rect, flips it for the target, clears inside it through the scissor and adds the
// clear's wall-clock time to the device's clear-time counter.
void ClearRectWithFlags(uint32_t flags, const Rectf& rect, const ColorRGBAf& color);

// The class's registration record, for SetEngineClassRegistrationRecord.
void RegisterCameraClass();
