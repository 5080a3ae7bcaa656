/*
 * Holds a light's settings and derives from them what drawing needs: world position and matrices,
 * final colour, texture, shader keyword and spot trigonometry. Setters store a value, mark the
 * cached vertex light stale where it depends on that value, and call UpdateCachedParameters, which
 * also refreshes the halo and the flare. Transforms are followed only while the light is in the
 * light manager, so AddToManagers reads them afresh. Halos and flares are reached through a shared
 * table of hooks that may be empty, and the light keeps a handle to each.
 */
#include "Runtime/Camera/Light.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/ColorSerializeTraits.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
// Starts with all hooks null, so each one is tested before it is called.
LightEffectHooks gEffectHooks = {};

// Stores a plain 32-bit mask as a nested type with a single member. It holds a reference, so a
// read through it lands directly in the light's own field.
struct LightBitField
{
    uint32_t& bits;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bits, "m_Bits");
    }
};

const float kPi = 3.14159265358979f;

// The cast relies on the callback being registered under Light's own class ID.
void LightTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Light*>(receiver)->OnTransformChanged();
}

// The name is made on the first call and reused after that.
FastPropertyName LightTexture0Name()
{
    static const FastPropertyName name = MakePropertyName("_LightTexture0");
    return name;
}

// Takes the full cone angle in degrees and works with half of it: 30 degrees gives theta = 15
// degrees, a cotangent of 3.732 and a secant of 1.035, the values the constructor starts with. At
// 0 the sine and at 180 the cosine would be about zero; the range of 1 to 179 kept by
// CheckConsistency stays clear of both.
void CotanAndSecant(float spotAngle, float& cotangent, float& secant)
{
    const float theta = spotAngle * 0.5f / 360.0f * 2.0f * kPi;
    cotangent = std::cos(theta) / std::sin(theta);
    secant = 1.0f / std::cos(theta);
}
}

LightEffectHooks& GetLightEffectHooks()
{
    return gEffectHooks;
}

// Colours are set in gamma space and converted only when the project renders in linear space.
// Alpha is no colour and passes unchanged.
ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& c)
{
    if (GetActiveColorSpace() != kLinearColorSpace)
        return c;
    return ColorRGBAf(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

template <class TransferFunction>
void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type", 0x800);
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Bias, "m_Bias");
    transfer.Transfer(m_Softness, "m_Softness");
    transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
}

// The two effect handles mark "none" differently: 0 for the halo, -1 for the flare. The cached
// texture and keyword are only placeholders until UpdateCachedParameters chooses them for the
// light's type.
Light::Light(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_Type(kLightPoint),
      m_Color(1.0f, 1.0f, 1.0f, 1.0f),
      m_Intensity(1.0f),
      m_Range(10.0f),
      m_SpotAngle(30.0f),
      m_CookieSize(10.0f),
      m_DrawHalo(false),
      m_ActuallyLightmapped(false),
      m_RenderMode(kLightRenderAuto),
      m_CullingMask(0xFFFFFFFFu),
      m_Lightmapping(kLightmappingAuto),
      m_WorldToLocal(Matrix4x4f::identity),
      m_LocalToWorld(Matrix4x4f::identity),
      m_WorldPosition(0.0f, 0.0f, 0.0f),
      m_WorldForward(0.0f, 0.0f, 1.0f),
      m_FinalColor(1.0f, 1.0f, 1.0f, 1.0f),
      m_CotanHalfSpotAngle(3.7320506f),
      m_InvCosHalfSpotAngle(1.0352762f),
      m_LightTexture(0),
      m_TextureKind(kLightTexturePoint),
      m_KeywordIndex(kLightKeywordDirectional),
      m_HaloHandle(0),
      m_FlareHandle(-1),
      m_VertexLightValid(false)
{
    // The list links elements, not lights; the owner pointer leads from an element back to its
    // light.
    m_ListElement.owner = this;
}

Light::~Light()
{
    // The list element is a member of the light, so it has to leave the list before its memory
    // goes.
    LightManager::Unlink(*this);
}

void Light::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChanged, &LightTransformChanged, kOnTransformChanged.parameterClassID);
}

void Light::ResetToDefaults()
{
    Behaviour::ResetToDefaults();
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Shadows = ShadowSettings();
    m_Cookie = PPtr<Texture>();
    m_DrawHalo = false;
    m_Flare = FlareRef();
    m_RenderMode = kLightRenderAuto;
    m_CullingMask = 0xFFFFFFFFu;
    m_Lightmapping = kLightmappingAuto;
    // The only cached values renewed here; the final colour, texture and keyword wait for the next
    // UpdateCachedParameters.
    CotanAndSecant(m_SpotAngle, m_CotanHalfSpotAngle, m_InvCosHalfSpotAngle);
}

// The order of the calls is the order in the stored data, so fields cannot be moved freely. A pass
// that remaps references visits only the cookie and the flare, the two fields handled in both
// branches.
template <class TransferFunction>
void Light::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(3);
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Cookie, "m_Cookie");
        transfer.Transfer(m_Flare, "m_Flare");
    }
    else
    {
        transfer.Transfer(m_Type, "m_Type", 0x800);
        transfer.Transfer(m_Color, "m_Color", 0x800);
        transfer.Transfer(m_Intensity, "m_Intensity");
        transfer.Transfer(m_Range, "m_Range", 0x800);
        transfer.Transfer(m_SpotAngle, "m_SpotAngle", 0x800);
        transfer.Transfer(m_CookieSize, "m_CookieSize");
        transfer.Transfer(m_Shadows, "m_Shadows");
        transfer.Transfer(m_Cookie, "m_Cookie");
        transfer.Transfer(m_DrawHalo, "m_DrawHalo", 0x800);
        transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped", 0x800000);
        // The two flags before this take a byte each, so the stream is brought back to its
        // alignment before the flare.
        transfer.Align();
        transfer.Transfer(m_Flare, "m_Flare");
        transfer.Transfer(m_RenderMode, "m_RenderMode");
        LightBitField mask{m_CullingMask};
        transfer.Transfer(mask, "m_CullingMask");
        transfer.Transfer(m_Lightmapping, "m_Lightmapping");
    }
    // Comes after the last field, so that every value has been read by then.
    if constexpr (IsStoredFormRead<TransferFunction>())
        CheckStoredValues();
}

// The reader holds the stored values to the table beside the class's registration; the file is
// noted for the light's later lines.
void Light::CheckStoredValues()
{
    m_StoredValues.TakeWhileRead(GetInstanceID());
}

// A light without a game object counts as inactive, even when its own flag is set.
bool Light::IsActiveAndEnabledHere()
{
    if (!GetEnabled())
        return false;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

// Scale is left out of both matrices, so a scaled object does not stretch the light's range or
// cookie, and the forward axis keeps unit length. Without a transform the last known values stay.
void Light::RefreshTransform()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    transform->GetLocalToWorldMatrixNoScale(m_LocalToWorld);
    transform->GetWorldToLocalMatrixNoScale(m_WorldToLocal);
    m_WorldPosition = m_LocalToWorld.GetPosition();
    m_WorldForward = m_LocalToWorld.GetAxisZ();
}

Vector3f Light::GetWorldForward() const
{
    return m_WorldForward;
}

void Light::AwakeAfterLoad(int awakeMode)
{
    Behaviour::AwakeAfterLoad(awakeMode);
    // The report names the light by its game object, so it waits until awake, when that object can
    // be asked for its name; without one nothing is reported here.
    if (Varav::GameObject* gameObject = GetGameObjectPtr())
        m_StoredValues.Report("Light", gameObject->GetName(), GetInstanceID());
    if ((awakeMode & 1) == 0 && IsActiveAndEnabledHere())
    {
        // Must run before the halo and flare are set up, as both are placed by the cached world
        // position or direction.
        RefreshTransform();
        SetupHalo();
        SetupFlare();
    }
    m_VertexLightValid = false;
    // Runs on every awake, active or not, and sets up halo and flare again, now with the final
    // colour computed from the loaded settings.
    UpdateCachedParameters();
}

// The transform is read first because OnTransformChanged does not refresh it while the light is
// outside the manager, so the cached position may be old.
void Light::AddToManagers()
{
    RefreshTransform();
    GetLightManager().AddLight(*this);
    SetupHalo();
    SetupFlare();
}

// Deletes the effects directly instead of through SetupHalo and SetupFlare, which would keep them
// as long as the light still tests as active. The handles are cleared even when no hook is
// installed, so a later call starts anew.
void Light::RemoveFromManagers()
{
    LightManager::Unlink(*this);
    if (m_HaloHandle != 0)
    {
        if (gEffectHooks.deleteHalo != nullptr)
            gEffectHooks.deleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        if (gEffectHooks.deleteFlare != nullptr)
            gEffectHooks.deleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

// The vertex light is marked stale in both cases, since it holds a copy of the position and
// direction. A light outside the manager does nothing more; AddToManagers catches up on the rest.
void Light::OnTransformChanged()
{
    if (IsAddedToManager())
    {
        RefreshTransform();
        UpdateCachedParameters();
    }
    m_VertexLightValid = false;
}

// Chooses texture, texture kind and keyword by type, then computes the final colour and the spot
// values and passes the result on to halo and flare. It does not mark the vertex light stale;
// callers that change something the vertex light holds do that themselves.
void Light::UpdateCachedParameters()
{
    Texture* cookie = m_Cookie.Deref();
    switch (m_Type)
    {
    case kLightPoint:
        if (cookie != nullptr)
        {
            m_LightTexture = cookie->GetInstanceID();
            m_KeywordIndex = kLightKeywordPointCookie;
        }
        else
        {
            // Without a cookie a point light takes the built-in attenuation texture instead; the
            // texture kind stays the same in both cases, and only the keyword tells them apart.
            Texture2D* attenuation = GetBuiltinAttenuationTexture();
            m_LightTexture = attenuation != nullptr ? attenuation->GetInstanceID() : 0;
            m_KeywordIndex = kLightKeywordPoint;
        }
        m_TextureKind = kLightTexturePoint;
        break;
    case kLightDirectionalType:
        m_LightTexture = cookie != nullptr ? cookie->GetInstanceID() : 0;
        m_TextureKind = cookie != nullptr ? kLightTextureDirectionalCookie : kLightTextureDirectional;
        m_KeywordIndex = cookie != nullptr ? kLightKeywordDirectionalCookie : kLightKeywordDirectional;
        break;
    case kLightSpot:
    {
        Texture* texture = cookie;
        // A spot without its own cookie falls back to the one from the render settings. If that is
        // missing too, the ID is 0 and SetShaderColorAndCookie puts in a white texture.
        if (texture == nullptr)
            texture = RenderSettings::GetSpotCookieOfCurrent();
        m_LightTexture = texture != nullptr ? texture->GetInstanceID() : 0;
        m_TextureKind = kLightTextureSpot;
        m_KeywordIndex = kLightKeywordSpot;
        break;
    }
    // Types without a case, such as area lights, keep the texture, kind and keyword they had.
    default:
        break;
    }
    // Converted before the intensity is applied, because the conversion is not proportional: in
    // linear space a gamma value of 0.5 becomes about 0.21, and intensity 2 makes that 0.43, while
    // converting 0.5 * 2 would give 1.
    const ColorRGBAf c = GammaToActiveColorSpace(m_Color);
    m_FinalColor = ColorRGBAf(c.r * m_Intensity, c.g * m_Intensity, c.b * m_Intensity, c.a * m_Intensity);
    CotanAndSecant(m_SpotAngle, m_CotanHalfSpotAngle, m_InvCosHalfSpotAngle);
    SetupHalo();
    SetupFlare();
}

// Brings the settings into the ranges the rest of the class counts on. It changes fields only, so
// a caller has to run UpdateCachedParameters afterwards for the change to take effect.
void Light::CheckConsistency()
{
    Behaviour::CheckConsistency();
    if (Texture* cookie = m_Cookie.Deref())
    {
        const bool isCube = cookie->GetClassID() == Cubemap::kClassID;
        // Point lights need a cube map and all other types must not have one; a cookie of the
        // wrong shape is dropped silently. A spot's cookie must also be square, and losing it for
        // that reason is reported.
        if (m_Type == kLightPoint ? !isCube : isCube)
            m_Cookie = PPtr<Texture>();
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            m_Cookie = PPtr<Texture>();
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", GetInstanceID());
        }
    }
    // The order of the arguments matters: std::max returns its first argument when the comparison
    // fails, so a NaN becomes 0. The cookie size is treated in the same way.
    m_Range = std::max(0.0f, m_Range);
    m_SpotAngle = std::min(std::max(m_SpotAngle, 1.0f), 179.0f);
    m_CookieSize = std::max(0.0f, m_CookieSize);
    m_Shadows.m_Bias = std::min(std::max(m_Shadows.m_Bias, 0.0f), 10.0f);
    m_Shadows.m_Softness = std::min(std::max(m_Shadows.m_Softness, 1.0f), 8.0f);
    m_Shadows.m_SoftnessFade = std::min(std::max(m_Shadows.m_SoftnessFade, 0.1f), 5.0f);
}

void Light::SetType(int type)
{
    m_Type = type;
    m_VertexLightValid = false;
    UpdateCachedParameters();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_VertexLightValid = false;
    UpdateCachedParameters();
}

// Values outside 0 to 8 are clamped, so 12 is stored as 8.
void Light::SetIntensity(float intensity)
{
    m_Intensity = std::min(std::max(intensity, 0.0f), 8.0f);
    m_VertexLightValid = false;
    UpdateCachedParameters();
}

// A range of 0 is kept, but IsValidToRender then turns a point or spot light away.
void Light::SetRange(float range)
{
    // Written so that a NaN is refused as well.
    m_Range = range > 0.0f ? range : 0.0f;
    m_VertexLightValid = false;
    UpdateCachedParameters();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    // Has to come before UpdateCachedParameters, which takes the tangent of half this angle: 200
    // is cut to 179 first.
    CheckConsistency();
    m_VertexLightValid = false;
    UpdateCachedParameters();
}

void Light::SetCookieSize(float size)
{
    m_CookieSize = size;
    CheckConsistency();
    m_VertexLightValid = false;
    UpdateCachedParameters();
}

// Only the halo depends on this flag, so neither the cached parameters nor the vertex light need
// renewing.
void Light::SetDrawHalo(bool draw)
{
    m_DrawHalo = draw;
    SetupHalo();
}

void Light::SetRenderMode(int mode)
{
    m_RenderMode = mode;
    m_VertexLightValid = false;
}

void Light::SetAlreadyLightmapped(bool lightmapped)
{
    if (m_ActuallyLightmapped == lightmapped)
        return;
    m_ActuallyLightmapped = lightmapped;
    m_VertexLightValid = false;
}

Texture* Light::GetCookie() const
{
    return m_Cookie.Deref();
}

// The same cookie again costs nothing. A new one is checked before the cached values are derived,
// so an unfit texture never becomes the light's texture: a flat one on a point light is dropped,
// and the attenuation texture is chosen instead. The vertex light holds nothing of the cookie and
// stays valid.
void Light::SetCookie(Texture* cookie)
{
    const int32_t id = cookie != nullptr ? cookie->GetInstanceID() : 0;
    if (id == m_Cookie.GetInstanceID())
        return;
    m_Cookie = PPtr<Texture>(id);
    CheckConsistency();
    UpdateCachedParameters();
}

void Light::SetFlare(int32_t flareInstanceID)
{
    if (flareInstanceID == m_Flare.instanceID)
        return;
    m_Flare.instanceID = flareInstanceID;
    // An inactive light only remembers the flare; AddToManagers sets it up later.
    if (IsActiveAndEnabledHere())
        SetupFlare();
}

// A resolution of -1 defers to the current quality level, or to 0 when the quality settings are
// not loaded.
int Light::GetShadowResolution() const
{
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    return quality != nullptr ? quality->GetCurrent().shadowResolution : 0;
}

// Keeps out ranges so small that the inverse taken in CalculateLightMatrix would overflow.
// Directional and area lights have no such limit and always pass.
bool Light::IsValidToRender() const
{
    if (m_Type == kLightPoint)
        return m_Range >= 1e-8f;
    if (m_Type == kLightSpot)
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    return true;
}

// The colour is set even when there is no global property sheet; only the texture needs one. The
// multiplier scales all four components, alpha included.
void Light::SetShaderColorAndCookie(float multiplier) const
{
    GfxDevice& device = GetGfxDevice();
    device.GetBuiltinParamValues().SetVectorParam(kShaderVecLightColor0Forward,
                                                  Vector4f(m_FinalColor.r * multiplier, m_FinalColor.g * multiplier,
                                                           m_FinalColor.b * multiplier, m_FinalColor.a * multiplier));
    if (GlobalPropertySheet == nullptr)
        return;
    // The cache holds an instance ID, not a pointer, so the texture is looked up at each use and
    // one destroyed in the meantime comes out as null. The class test guards the cast.
    Object* object = m_LightTexture != 0 ? DerefInstanceID(m_LightTexture) : nullptr;
    Texture* texture = object != nullptr && object->IsDerivedFrom(Texture::kClassID) ? static_cast<Texture*>(object) : nullptr;
    // A spot always samples its texture: without a cookie or the built-in one it would sample the
    // texture the light before it left.
    if (texture == nullptr && m_TextureKind == kLightTextureSpot)
        texture = GetBuiltinWhiteTexture();
    if (texture != nullptr)
        GlobalPropertySheet->SetTexture(LightTexture0Name(), texture);
}

// Exactly one light keyword may be on, so the whole run is switched off first. The loop relies on
// the light keywords being numbered without gaps from spot to point cookie.
void Light::SetLightKeyword() const
{
    for (int i = kLightKeywordSpot; i <= kLightKeywordPointCookie; ++i)
        GlobalShaderKeywords.Disable(i);
    GlobalShaderKeywords.Enable(m_KeywordIndex);
}

// Builds the matrix that takes a world position to the coordinates in which the light's texture is
// sampled. The texture kind decides its form, so UpdateCachedParameters must have run since the
// type or cookie changed.
void Light::CalculateLightMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const
{
    const float inverseRange = 1.0f / m_Range;
    Matrix4x4f scale;
    switch (m_TextureKind)
    {
    case kLightTextureSpot:
    {
        Matrix4x4f projection = Matrix4x4f::identity;
        // Makes w grow with depth, so dividing by it yields a projection. At 30 degrees the factor
        // is 2 / 3.732 = 0.536; a point on the cone's edge at depth 1 has x = 0.268, and 0.268 /
        // 0.536 = 0.5. The cone therefore spans -0.5 to 0.5 at every depth.
        projection.Get(3, 2) = 2.0f / m_CotanHalfSpotAngle;
        projection.Get(3, 3) = 0.0f;
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        out = projection * scale * worldToLight;
        break;
    }
    case kLightTexturePoint:
        // Distances become fractions of the range: with a range of 10, a point 5 units away has
        // length 0.5, and the edge lies at 1.
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        out = scale * worldToLight;
        break;
    case kLightTextureDirectionalCookie:
    {
        // Scaling comes first and the shift after it, which centres the cookie on the light: with
        // a size of 10, x from -5 to 5 becomes 0 to 1. Depth is flattened to 0, since a
        // directional cookie looks the same at any distance.
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        const float inverseSize = 1.0f / m_CookieSize;
        scale.SetScale(Vector3f(inverseSize, inverseSize, 0.0f));
        out = translate * scale * worldToLight;
        break;
    }
    // A directional light without a cookie has no texture to place, so out is left as the caller
    // passed it.
    default:
        break;
    }
}

// The fourth position component tells the kinds apart: 1 goes with a point in space, 0 with a
// direction, for which the forward axis is written. Lights without a cone get a spot angle of -1
// and a fixed direction, and a directional light has no attenuation. Area lights only get type,
// colour and range.
void Light::FillVertexLight(GfxVertexLight& out)
{
    out.type = m_Type;
    switch (m_Type)
    {
    case kLightSpot:
        out.position[0] = m_WorldPosition.x, out.position[1] = m_WorldPosition.y, out.position[2] = m_WorldPosition.z, out.position[3] = 1.0f;
        out.spotDirection[0] = m_WorldForward.x, out.spotDirection[1] = m_WorldForward.y, out.spotDirection[2] = m_WorldForward.z;
        out.spotDirection[3] = 0.0f;
        out.spotAngle = m_SpotAngle;
        out.quadAtten = GetQuadAttenuation();
        break;
    case kLightDirectionalType:
        out.position[0] = m_WorldForward.x, out.position[1] = m_WorldForward.y, out.position[2] = m_WorldForward.z, out.position[3] = 0.0f;
        out.spotDirection[0] = 1.0f, out.spotDirection[1] = out.spotDirection[2] = out.spotDirection[3] = 0.0f;
        out.quadAtten = 0.0f;
        out.spotAngle = -1.0f;
        break;
    case kLightPoint:
        out.position[0] = m_WorldPosition.x, out.position[1] = m_WorldPosition.y, out.position[2] = m_WorldPosition.z, out.position[3] = 1.0f;
        out.spotDirection[0] = 1.0f, out.spotDirection[1] = out.spotDirection[2] = out.spotDirection[3] = 0.0f;
        out.spotAngle = -1.0f;
        out.quadAtten = GetQuadAttenuation();
        break;
    case kLightArea:
        break;
    default:
        // Returns before colour and range are written, so after the error only the type is new.
        ErrorStringObject("Unsupported light type", GetInstanceID());
        return;
    }
    out.color[0] = m_FinalColor.r, out.color[1] = m_FinalColor.g, out.color[2] = m_FinalColor.b, out.color[3] = m_FinalColor.a;
    out.range = m_Range;
}

// The light's data is rebuilt only when a change has marked it stale, while the fade may differ on
// every call.
void Light::SetupVertexLight(int index, float fade)
{
    if (!m_VertexLightValid)
    {
        FillVertexLight(m_VertexLight);
        m_VertexLightValid = true;
    }
    // The fade goes into a copy; applied to the cached light it would add up from call to call.
    // Colours are scaled from the final colour, and alpha stays unfaded.
    GfxVertexLight faded = m_VertexLight;
    faded.color[0] = m_FinalColor.r * fade;
    faded.color[1] = m_FinalColor.g * fade;
    faded.color[2] = m_FinalColor.b * fade;
    GetGfxDevice().SetLight(index, faded);
}

// Brings the halo in line with the current state: creates it when first needed, updates it while
// the light is active and enabled, and deletes it otherwise. It can be called after any change,
// and repeated calls reuse the same handle.
void Light::SetupHalo()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (m_DrawHalo && gameObject != nullptr && gameObject->IsActive() && GetEnabled())
    {
        if (m_HaloHandle == 0)
        {
            if (gEffectHooks.addHalo == nullptr)
                return;
            m_HaloHandle = gEffectHooks.addHalo();
            // A handle of 0 means that no halo was made; the next call tries again.
            if (m_HaloHandle == 0)
                return;
        }
        const RenderSettings* settings = GetRenderSettingsPtr();
        const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
        // Strength scales both brightness and size: with the fallback of 0.5, intensity 1 and
        // range 10, the colour is halved and the size is 5. The light's own colour is used here,
        // without the conversion that goes into the final colour.
        const float k = strength * m_Intensity;
        const ColorRGBA32 color(ColorRGBAf(m_Color.r * k, m_Color.g * k, m_Color.b * k, m_Color.a * k));
        if (gEffectHooks.updateHalo != nullptr)
            gEffectHooks.updateHalo(m_HaloHandle, m_WorldPosition, color, strength * m_Range, gameObject->GetLayerMask());
    }
    else if (m_HaloHandle != 0)
    {
        if (gEffectHooks.deleteHalo != nullptr)
            gEffectHooks.deleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
}

// Works like SetupHalo, but -1 means no flare, and the flare asset must also resolve to a loaded
// object; if it no longer does, an existing flare is deleted.
void Light::SetupFlare()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (m_Flare.instanceID != 0 && DerefInstanceID(m_Flare.instanceID) != nullptr && gameObject != nullptr && gameObject->IsActive() &&
        GetEnabled())
    {
        if (m_FlareHandle == -1)
        {
            if (gEffectHooks.addFlare == nullptr)
                return;
            m_FlareHandle = gEffectHooks.addFlare();
        }
        // A directional light has no place, so its forward direction is passed in the position's
        // stead, and the flag tells the hook which of the two it gets.
        const bool directional = m_Type == kLightDirectionalType;
        const RenderSettings* settings = GetRenderSettingsPtr();
        if (gEffectHooks.updateFlare != nullptr)
            gEffectHooks.updateFlare(m_FlareHandle, m_Flare.instanceID, directional ? m_WorldForward : m_WorldPosition, directional,
                                     settings != nullptr ? settings->GetFlareStrength() : 1.0f, m_FinalColor,
                                     settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f, gameObject->GetLayerMask(), 6);
    }
    else if (m_FlareHandle != -1)
    {
        if (gEffectHooks.deleteFlare != nullptr)
            gEffectHooks.deleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

IMPLEMENT_OBJECT_CLASS(Light)
IMPLEMENT_OBJECT_SERIALIZE(Light)

// A range, intensity or colour that is no number, or a negative range or spot angle, left the light
// out of every frame with nothing said; a type past the last drew nothing and told of it at every
// frame, naming nothing. The shadow map's size is shifted by its resolution: -1 takes the quality
// level's, 0 to 3 are low to very high.
const StoredFieldRange kLightRanges[] = {
    StoredChoice("m_Type", 4, kLightPoint),
    StoredNamed(StoredFinite("m_Color", 1.0), "colour"),
    StoredAtLeast("m_Intensity", 0.0, kStoredFloatLimit, 1.0),
    StoredAtLeast("m_Range", 0.0, kStoredFloatLimit, 10.0),
    StoredBetween("m_SpotAngle", 0.0, 180.0, 30.0),
    StoredAtLeast("m_CookieSize", 0.0, kStoredFloatLimit, 10.0),
    StoredNamed(StoredChoice("m_Shadows.m_Type", 3, 0), "shadow type"),
    StoredNamed(StoredWhole("m_Shadows.m_Resolution", -1, 3, -1), "shadow resolution"),
    StoredNamed(StoredFromTo("m_Shadows.m_Strength", 0.0, 1.0, 1.0), "shadow strength"),
    StoredNamed(StoredFinite("m_Shadows.m_Bias", 0.05), "shadow bias"),
    StoredNamed(StoredFinite("m_Shadows.m_Softness", 4.0), "shadow softness"),
    StoredNamed(StoredFinite("m_Shadows.m_SoftnessFade", 1.0), "shadow softness fade"),
    StoredNamed(StoredChoice("m_RenderMode", 3, kLightRenderAuto), "render mode"),
    StoredNamed(StoredChoice("m_Lightmapping", 3, kLightmappingAuto), "lightmapping mode"),
};
// Fields are named by the strings that Transfer uses, those of the shadow settings with the prefix
// m_Shadows. The last numbers for intensity, range, spot angle and cookie size, 1, 10, 30 and 10,
// match what ResetToDefaults sets, so the two should change together.
REGISTER_STORED_FIELD_RANGES(Light, kLightRanges)

void RegisterLightClass()
{
    RegisterClassCallbacks(Light::kClassID, &Light::RegisterClass, &Light::InitializeClass, nullptr, &Light::CleanupClass);
}
