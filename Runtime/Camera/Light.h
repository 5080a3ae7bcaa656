#pragma once
// The component that makes a game object a light source. While it is enabled on an active game
// object it is linked into the light manager's list, and its halo and flare are registered with
// their managers. It keeps what culling, the per-object light set-up, the loops and the shadow
// code read every frame without recomputing: the world-to-light matrix and position, the final
// colour, the spot cone's cotangent and secant, the texture carrying its attenuation or cookie,
// the kind of that texture and the keyword of its type.

#include <cstdint>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/StoredValueCheck.h"

class Texture;

enum LightType
{
    kLightSpot = 0,
    kLightDirectionalType = 1,
    kLightPoint = 2,
    kLightArea = 3
};

enum LightRenderMode
{
    kLightRenderAuto = 0,
    kLightRenderImportant = 1,
    kLightRenderNotImportant = 2
};

enum LightmappingMode
{
    kLightmappingRealtimeOnly = 0,
    kLightmappingAuto = 1,
    kLightmappingBakedOnly = 2
};

// What the light texture carries.
enum LightTextureKind
{
    kLightTextureSpot = 0,
    kLightTexturePoint = 1,
    kLightTextureDirectionalCookie = 2,
    kLightTextureDirectional = 3
};

// The global keyword indices of the light types; registered first, so fixed.
enum
{
    kLightKeywordSpot = 0,
    kLightKeywordDirectional = 1,
    kLightKeywordDirectionalCookie = 2,
    kLightKeywordPoint = 3,
    kLightKeywordPointCookie = 4
};

struct ShadowSettings
{
    // 0 none, 1 hard, 2 soft.
    int32_t m_Type = 0;
    // -1 takes the quality level's.
    int32_t m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_Softness = 4.0f;
    float m_SoftnessFade = 1.0f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A stored lens-flare reference, by instance ID; written as "PPtr<Flare>".
struct FlareRef
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Flare>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

// The halo and flare managers live with the legacy effects; until they are part of the build a
// light registers nothing. Every hook may be null.
struct LightEffectHooks
{
    // A new handle, 0 when none could be had.
    int (*addHalo)();
    void (*updateHalo)(int handle, const Vector3f& position, const ColorRGBA32& color, float size, uint32_t layerMask);
    void (*deleteHalo)(int handle);
    int (*addFlare)();
    void (*updateFlare)(int handle, int32_t flare, const Vector3f& position, bool directional, float brightness, const ColorRGBAf& color,
                        float fadeSpeed, uint32_t layerMask, uint32_t ignoreLayers);
    void (*deleteFlare)(int handle);
};
LightEffectHooks& GetLightEffectHooks();

class Light;

// A link of the light manager's list; the sentinel's owner is null.
struct LightListElement
{
    LightListElement* prev = nullptr;
    LightListElement* next = nullptr;
    Light* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
};

class Light : public Behaviour
{
    DECLARE_OBJECT_CLASS(Light, Behaviour, 108)
public:
    Light(MemoryLabel label, ObjectCreationMode mode);
    ~Light() override;

    // Registers the transform-changed handler.
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void OnTransformChanged();

    // Setters, as the scripting calls and the engine use them.
    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size);
    int GetShadows() const { return m_Shadows.m_Type; }
    void SetShadows(int type) { m_Shadows.m_Type = type; }
    ShadowSettings& GetShadowSettings() { return m_Shadows; }
    const ShadowSettings& GetShadowSettings() const { return m_Shadows; }
    int GetShadowResolution() const;
    float GetShadowStrength() const { return m_Shadows.m_Strength; }
    void SetShadowStrength(float value) { m_Shadows.m_Strength = value; }
    float GetShadowBias() const { return m_Shadows.m_Bias; }
    void SetShadowBias(float value) { m_Shadows.m_Bias = value; }
    float GetShadowSoftness() const { return m_Shadows.m_Softness; }
    void SetShadowSoftness(float value) { m_Shadows.m_Softness = value; }
    float GetShadowSoftnessFade() const { return m_Shadows.m_SoftnessFade; }
    void SetShadowSoftnessFade(float value) { m_Shadows.m_SoftnessFade = value; }
    Texture* GetCookie() const;
    int32_t GetCookieInstanceID() const { return m_Cookie.GetInstanceID(); }
    void SetCookie(Texture* cookie);
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool draw);
    int32_t GetFlare() const { return m_Flare.instanceID; }
    void SetFlare(int32_t flareInstanceID);
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode);
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    int GetLightmappingMode() const { return m_Lightmapping; }
    void SetLightmappingMode(int mode) { m_Lightmapping = mode; }
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetAlreadyLightmapped(bool lightmapped);

    // Derived values.
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    // Rotation and translation only.
    const Matrix4x4f& GetLocalToWorldMatrix() const { return m_LocalToWorld; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    // The light's world forward (+z) and, for shaders, its world "from" direction (-z).
    Vector3f GetWorldForward() const;
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    int32_t GetLightTextureID() const { return m_LightTexture; }
    int GetTextureKind() const { return m_TextureKind; }
    int GetKeywordIndex() const { return m_KeywordIndex; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    // False until the next SetupVertexLight rebuilds the fixed-function description.
    bool IsVertexLightCacheValid() const { return m_VertexLightValid; }

    bool IsValidToRender() const;
    float GetQuadAttenuation() const { return 25.0f / (m_Range * m_Range); }
    float AttenuateApprox(float sqrDistance) const { return 1.0f / (sqrDistance * 25.0f / (m_Range * m_Range) + 1.0f); }

    // "_LightColor0" and "_LightTexture0".
    void SetShaderColorAndCookie(float multiplier) const;
    void SetLightKeyword() const;
    // Leaves out untouched for a directional light without a cookie.
    void CalculateLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const;
    void FillVertexLight(GfxVertexLight& out);
    void SetupVertexLight(int index, float fade);
    void SetupHalo();
    void SetupFlare();

    // The light manager's link.
    LightListElement& GetListElement() { return m_ListElement; }
    bool IsLinked() const { return m_ListElement.IsLinked(); }

private:
    // Puts stored values the light cannot use back to their defaults, for the line it gives when it
    // wakes.
    void CheckStoredValues();
    void UpdateCachedParameters();
    void RefreshTransform();
    bool IsActiveAndEnabledHere();

    int32_t m_Type;
    ColorRGBAf m_Color;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    float m_CookieSize;
    ShadowSettings m_Shadows;
    PPtr<Texture> m_Cookie;
    bool m_DrawHalo;
    bool m_ActuallyLightmapped;
    FlareRef m_Flare;
    int32_t m_RenderMode;
    uint32_t m_CullingMask;
    int32_t m_Lightmapping;
    // What the stored form held out of range, told of once the light wakes.
    StoredValueCheck m_StoredValues;

    Matrix4x4f m_WorldToLocal;
    Matrix4x4f m_LocalToWorld;
    Vector3f m_WorldPosition;
    Vector3f m_WorldForward;
    ColorRGBAf m_FinalColor;
    float m_CotanHalfSpotAngle;
    float m_InvCosHalfSpotAngle;
    int32_t m_LightTexture;
    int m_TextureKind;
    int m_KeywordIndex;
    int m_HaloHandle;
    int m_FlareHandle;
    GfxVertexLight m_VertexLight;
    bool m_VertexLightValid;
    LightListElement m_ListElement;
};

// r, g and b converted when the active colour space is linear; alpha never.
ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& color);

void RegisterLightClass();
