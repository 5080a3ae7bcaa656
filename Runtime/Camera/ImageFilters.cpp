/*
 * Draws full-target quads through a material and runs a camera's image filters over temporary
 * textures. Prepare takes two temporaries from the pool, an after-opaque Render may move the
 * picture from the first to the second, and the final Render writes the camera's target and gives
 * both back. While a run goes on, gChain records its source, destination and camera rect; the
 * blits read it when they bind a target, so a filter that blits to the camera's target lands in
 * the camera's rect. Filters are held in component order, in one list per stage.
 */
#include "Runtime/Camera/ImageFilters.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"
#include "Runtime/Textures/Texture.h"

using Varav::Material;

namespace
{
const int kHideAndDontSave = 13;
PPtr<Material> gBlitMaterial;

void SetCameraRectViewport(RenderTexture* bound);

// A render texture is bound with its own surfaces (made first when it has none) and its viewport;
// the screen keeps the viewport its caller set, since the window rectangle belongs to the caller.
// Within a camera's filter run the camera's own target takes the camera's rect.
void SetBlitRenderTarget(RenderTexture* destination, int flags)
{
    GfxDevice& device = GetGfxDevice();
    destination = RenderTexture::GetActiveTarget(destination);
    if (destination == nullptr)
    {
        RenderSurfaceHandle color = device.GetBackBufferColorSurface();
        // The viewport is kept here, then replaced by the camera's rect only if a filter run is
        // drawing to the screen.
        RenderTexture::SetActiveBuffers(1, &color, device.GetBackBufferDepthSurface(), nullptr, 0, -1, flags | kRTFlagKeepViewport);
        RenderTexture::SetSRGBWriteForTarget(nullptr);
        SetCameraRectViewport(nullptr);
        return;
    }
    if (!destination->IsCreated())
        destination->Create();
    // The handles are read after Create, since a texture made just now has its surfaces only from
    // then on.
    RenderSurfaceHandle color = destination->GetColorSurfaceHandle();
    RenderTexture::SetActiveBuffers(1, &color, destination->GetDepthSurfaceHandle(), destination, 0, -1, flags);
    RenderTexture::SetSRGBWriteForTarget(destination);
    SetCameraRectViewport(destination);
}
}

// Widths and heights of -1 and -2 ask the pool for the camera's full and half size. HDR overrides
// linear: with both set the colour-space argument is 1, the same as without linear. The result is
// null when there is no pool, so callers must accept null.
RenderTexture* GetTemporaryImageFilterTexture(bool depth, bool hdr, bool linear, int antiAliasing, bool halfWidth, bool halfHeight)
{
    RenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    const RenderTextureFormat format = RenderTextureFormat(hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat());
    RenderTexture* texture =
        pool->GetTemporary(halfWidth ? -2 : -1, halfHeight ? -2 : -1, depth ? 2 : 0, format, 0, linear && !hdr ? 2 : 1, antiAliasing);
    if (texture != nullptr)
        texture->FixTexelSizeSign(1);
    return texture;
}

namespace Graphics
{
// A failed look-up is not remembered: while the shader is missing, each call searches again and
// returns null, and Blit then draws nothing.
Material* GetBlitCopyMaterial()
{
    static const char kShaderName[] = "Hidden/BlitCopy";
    // Instance IDs can come round again: the held one counts only while it is still our material.
    if (Material* material = gBlitMaterial.Deref();
        material != nullptr && material->GetShader() != nullptr && std::strcmp(material->GetShader()->GetName(), kShaderName) == 0)
        return material;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kShaderName) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateWithShader(shader, kHideAndDontSave);
    gBlitMaterial = PPtr<Material>(material);
    return material;
}

void Blit(Texture* source, RenderTexture* destination)
{
    if (Material* material = GetBlitCopyMaterial())
        BlitMaterial(source, destination, material, -1, true);
}

// With setTarget false the quad goes to whatever is bound, except when the active texture is
// multisampled: then the destination is bound anyway, with the flag that resolves the previous
// target. For example, an active texture with 4 samples leads to a bind even if the caller asked
// for none.
void BlitMaterial(Texture* source, RenderTexture* destination, Material* material, int pass, bool setTarget)
{
    if (material == nullptr || !IsGfxDevicePresent())
        return;
    // Read before binding, because SetBlitRenderTarget changes what is active.
    const RenderTexture* active = RenderTexture::GetActive();
    const bool activeMultisampled = active != nullptr && active->GetAntiAliasing() > 1;
    if (activeMultisampled || setTarget)
        SetBlitRenderTarget(destination, activeMultisampled ? kRTFlagResolvePrevious : 0);
    bool flip = false;
    // Interned on each blit: the name table starts again with each engine.
    const FastPropertyName mainTexture = MakePropertyName("_MainTex");
    // Without a source the material keeps the texture it already has and the quad is not flipped.
    if (source != nullptr)
    {
        if (material->HasProperty(mainTexture))
            material->SetTexture(mainTexture, source);
        // A negative texel height marks a source stored upside down, so v has to run the other
        // way.
        flip = source->GetTexelSizeY() < 0.0f;
    }
    // Saves the matrices now and restores them when it leaves scope, so it must be declared before
    // the projection is replaced.
    DeviceMatricesState savedMatrices;
    LoadOrthoMatrix(-1.0f, 100.0f, false);
    // With three passes, -1 draws 0, 1 and 2 in turn, 2 draws the last one, and 3 or -2 logs the
    // error. A bad index is noticed only here, after the target and the material's texture may
    // already have been changed.
    const int passCount = material->GetPassCount();
    if (pass == -1)
    {
        for (int i = 0; i < passCount; ++i)
        {
            material->SetPass(i);
            DrawBlitQuad(flip);
        }
    }
    else if (pass >= 0 && pass < passCount)
    {
        material->SetPass(pass);
        DrawBlitQuad(flip);
    }
    else
        ErrorString("Invalid pass number for Graphics.Blit");
}

// Unlike BlitMaterial this binds the destination on each call. Offsets are in texels and are
// turned into texture coordinates by the source's size: an offset of 2 on a 256-wide source shifts
// u by 2/256, about 0.0078. Without a source the steps stay 0, so the taps all sample at the same
// place.
void BlitMultiTap(Texture* source, RenderTexture* destination, Material* material, int count, const Vector2f* offsets)
{
    if (material == nullptr || !IsGfxDevicePresent())
        return;
    const RenderTexture* active = RenderTexture::GetActive();
    SetBlitRenderTarget(destination, active != nullptr && active->GetAntiAliasing() >= 2 ? kRTFlagResolvePrevious : 0);
    bool flip = false;
    float stepX = 0.0f, stepY = 0.0f;
    const FastPropertyName mainTexture = MakePropertyName("_MainTex");
    if (source != nullptr)
    {
        if (material->HasProperty(mainTexture))
            material->SetTexture(mainTexture, source);
        flip = source->GetTexelSizeY() < 0.0f;
        stepX = 1.0f / float(source->GetGLWidth());
        stepY = 1.0f / float(source->GetGLHeight());
    }
    // The device has eight texture units: taps beyond them have nowhere to go.
    count = std::min(count, 8);
    DeviceMatricesState savedMatrices;
    LoadOrthoMatrix(-1.0f, 100.0f, false);
    GfxDevice& device = GetGfxDevice();
    const FastPropertyName blurOffsets = MakePropertyName("_BlurOffsets");
    const float vBottom = flip ? 1.0f : 0.0f;
    const float vTop = flip ? 0.0f : 1.0f;
    // Each row is x, y, u, v, going round the edge of the unit square in the same order as
    // DrawBlitQuad.
    const float corners[4][4] = {{0, 0, 0, vBottom}, {0, 1, 0, vTop}, {1, 1, 1, vTop}, {1, 0, 1, vBottom}};
    // With v reversed, the vertical offset is negated too, so a positive offset still moves the
    // tap up the picture.
    const float vSign = flip ? -1.0f : 1.0f;
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        // A count of zero or less leaves the offsets unread, and the material gets a zero offset.
        const float first[2] = {count > 0 ? offsets[0].x : 0.0f, count > 0 ? offsets[0].y : 0.0f};
        // Set before SetPass so that the pass is applied with the new value. The fourth component
        // tells the shader whether v is flipped.
        material->SetColor(blurOffsets, ColorRGBAf(first[0], first[1], 0.0f, flip ? 1.0f : 0.0f));
        material->SetPass(pass);
        device.ImmBegin(2);
        for (const float* corner : corners)
        {
            // The coordinates of a corner are given before its vertex, which takes the values
            // current at that moment.
            for (int tap = 0; tap < count; ++tap)
                device.ImmTexCoord(tap, corner[2] + offsets[tap].x * stepX, corner[3] + vSign * offsets[tap].y * stepY, 0.0f);
            device.ImmVertex(corner[0], corner[1], 0.1f);
        }
        device.ImmEnd();
    }
}

// Draws with whatever target, matrices and material pass are current, so the caller sets those
// first. One coordinate is given to all texture units, which lets a material sample several
// textures over the same quad.
void DrawBlitQuad(bool flip)
{
    GfxDevice& device = GetGfxDevice();
    const float vBottom = flip ? 1.0f : 0.0f;
    const float vTop = flip ? 0.0f : 1.0f;
    device.ImmBegin(2);
    device.ImmColor(1.0f, 1.0f, 1.0f, 1.0f);
    device.ImmTexCoordAll(0.0f, vBottom, 0.0f);
    device.ImmVertex(0.0f, 0.0f, 0.1f);
    device.ImmTexCoordAll(0.0f, vTop, 0.0f);
    device.ImmVertex(0.0f, 1.0f, 0.1f);
    device.ImmTexCoordAll(1.0f, vTop, 0.0f);
    device.ImmVertex(1.0f, 1.0f, 0.1f);
    device.ImmTexCoordAll(1.0f, vBottom, 0.0f);
    device.ImmVertex(1.0f, 0.0f, 0.1f);
    device.ImmEnd();
}
}

namespace
{
// Shared by all cameras, so the error is logged once and not on each Prepare.
bool gWarnedUnusable = false;

// What filters run inside: nested camera renders from a filter save and restore it.
struct ChainState
{
    // True while an output is being prepared and its filter runs; PrepareOutputSurfaces relies on
    // it.
    bool inFilter = false;
    // The picture the run started from. It is not updated as the textures swap, so it still leads
    // to the starting texture's depth.
    RenderTexture* source = nullptr;
    RenderTexture* destination = nullptr;
    // The camera's own target (none: the screen) and its rect there, while a run goes on.
    bool running = false;
    // False when no camera rect could be had; the viewport is then left as the bind set it.
    bool hasCameraRect = false;
    RenderTexture* cameraTarget = nullptr;
    RectInt cameraRect;
};
ChainState gChain;

// The camera's target takes the picture in the camera's rect, not over the viewport the last
// intermediate texture left (its whole size, at the origin).
void SetCameraRectViewport(RenderTexture* bound)
{
    // Both pointers have been through GetActiveTarget, so they can be compared directly, and null
    // on both sides means the screen. This must run after the bind, whose viewport it replaces.
    if (!gChain.running || !gChain.hasCameraRect || bound != gChain.cameraTarget)
        return;
    GfxDevice& device = GetGfxDevice();
    const RectInt r = FlipRectForRenderTarget(device, gChain.cameraRect);
    device.SetViewport(r.x, r.y, r.width, r.height);
}

// The temporaries take the camera's pixel size, which is seldom a power of two. Prepare and Render
// both test this, so when it fails neither touches the textures.
bool FiltersUsable()
{
    return g_GraphicsCaps.npotRenderTextureSupport != 0 && RenderTexture::IsEnabled();
}

bool LinearColorSpace()
{
    return GetActiveColorSpace() == kLinearColorSpace;
}

// A behaviour without a game object gives -1 and so sorts ahead of the attached ones.
int BehaviourIndex(Varav::Component& behaviour)
{
    Varav::GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetComponentIndex(&behaviour) : -1;
}

// The surfaces a filter's output is prepared with: the texture's own (made first), or, while a
// filter writes the chain's destination of the chain source's size, the source's depth with it.
void PrepareOutputSurfaces(RenderTexture* texture)
{
    GfxDevice& device = GetGfxDevice();
    if (texture == nullptr)
        return;
    if (!texture->IsCreated())
        texture->Create();
    RenderSurfaceHandle depth = texture->GetDepthSurfaceHandle();
    RenderTexture* source = gChain.source;
    // Depth and colour are used together only at equal size; otherwise the texture's own depth is
    // kept.
    if (gChain.inFilter && texture == gChain.destination && source != nullptr && source->GetWidth() == texture->GetWidth() &&
        source->GetHeight() == texture->GetHeight())
    {
        if (!source->IsCreated())
            source->Create();
        depth = source->GetDepthSurfaceHandle();
    }
    RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
    // The old pixels are given up, so a filter cannot count on finding anything in its output.
    device.DiscardContents(color);
    if (depth.IsValid())
    {
        // The source's depth still holds the scene, which filters may want to read, so it is
        // resolved rather than thrown away.
        if (source != nullptr && depth == source->GetDepthSurfaceHandle())
            device.ResolveDepthSurface(depth);
        else
            device.DiscardContents(depth);
    }
}
} // namespace

// Searches from the back for the last filter whose index is not above the new one's and inserts
// after it. Adding index 3 to 1, 3, 3, 5 gives position 3, just before the 5; if none qualifies,
// the position stays 0. Indices are compared at this moment only, and the list is not sorted again
// later.
void ImageFilters::AddImageFilter(const ImageFilter& filter)
{
    FilterList& list = filter.afterOpaque ? m_AfterOpaque : m_Final;
    const int index = BehaviourIndex(*filter.behaviour);
    size_t position = 0;
    for (size_t i = list.size(); i > 0; --i)
        if (BehaviourIndex(*list[i - 1].behaviour) <= index)
        {
            position = i;
            break;
        }
    list.insert(list.begin() + position, filter);
}

void ImageFilters::RemoveImageFilter(const Varav::Component& behaviour, ImageFilterFunction function)
{
    for (FilterList* list : {&m_AfterOpaque, &m_Final})
        for (size_t i = list->size(); i > 0; --i)
            if ((*list)[i - 1].behaviour == &behaviour && (*list)[i - 1].function == function)
                list->erase(list->begin() + (i - 1));
}

void ImageFilters::Prepare(bool needsIntermediate, bool hdr, int antiAliasing)
{
    if (IsEmpty() && !needsIntermediate)
        return;
    if (!FiltersUsable())
    {
        if (!gWarnedUnusable)
        {
            gWarnedUnusable = true;
            ErrorString("can't use image filters (npot-RT are not supported or RT are disabled completely)");
        }
        return;
    }
    const bool linear = LinearColorSpace();
    // The scene is drawn into the first texture, so that one needs a depth buffer; the second is
    // asked for without one.
    m_FirstTexture = GetTemporaryImageFilterTexture(true, hdr, linear, antiAliasing);
    // The after-opaque run may end in the second texture, so one converting filter there makes it
    // LDR while the first stays HDR.
    bool secondHDR = hdr;
    for (const ImageFilter& filter : m_AfterOpaque)
        if (filter.transformsToLDR)
            secondHDR = false;
    m_SecondTexture = GetTemporaryImageFilterTexture(false, secondHDR, linear, antiAliasing);
}

// Tells where the picture is once the after-opaque run is over. This condition, the choice of
// runDestination and the choice of source in Render express the same rule and must change
// together, or the final run would read the wrong texture.
RenderTexture* ImageFilters::GetStageTexture(bool needsIntermediate, bool directToBackBuffer) const
{
    if (!m_AfterOpaque.empty() && (!m_Final.empty() || needsIntermediate) && (needsIntermediate || !directToBackBuffer))
        return m_SecondTexture;
    return m_FirstTexture;
}

// Takes the caller's pointer by reference and clears it even when there is no pool, so a second
// release does nothing.
void ImageFilters::ReleaseTexture(RenderTexture*& texture)
{
    if (texture != nullptr)
        if (RenderTexturePool* pool = GetTemporaryRenderTexturePool())
            pool->ReleaseTemporary(texture);
    texture = nullptr;
}

// If the spare is one of the two members, that member takes over the replacement before the old
// texture is released, so the final cleanup frees the new one. A null spare is simply answered
// with a fresh LDR texture.
RenderTexture* ImageFilters::SwitchToLDR(RenderTexture* spare)
{
    RenderTexture* replacement = GetTemporaryImageFilterTexture(false, false, LinearColorSpace(), 1);
    if (spare == m_FirstTexture)
        m_FirstTexture = replacement;
    else if (spare == m_SecondTexture)
        m_SecondTexture = replacement;
    ReleaseTexture(spare);
    return replacement;
}

void ImageFilters::Render(RenderTexture* destination, bool needsIntermediate, bool afterOpaque, bool directToBackBuffer, bool hdr)
{
    if (!FiltersUsable())
        return;
    // The result if this run neither filters nor copies.
    m_FinalTexture = RenderTexture::GetActive();
    RenderTexture* source;
    RenderTexture* runDestination = destination;
    if (afterOpaque)
    {
        source = m_FirstTexture;
        // The second texture is used when something still follows: final filters that do not go
        // straight to the back buffer, or an intermediate copy.
        if ((!m_Final.empty() && !directToBackBuffer) || needsIntermediate)
            runDestination = m_SecondTexture;
    }
    else if (m_AfterOpaque.empty() || (m_Final.empty() && !needsIntermediate) || (directToBackBuffer && !needsIntermediate))
        source = m_FirstTexture;
    else
        source = m_SecondTexture;

    // Put back at the end, so a camera rendered from inside a filter does not disturb the outer
    // run.
    const ChainState saved = gChain;
    gChain.source = source;
    gChain.destination = runDestination;
    gChain.running = true;
    gChain.cameraTarget = RenderTexture::GetActiveTarget(destination);
    const RenderTextureCameraServices& services = GetRenderTextureCameraServices();
    gChain.hasCameraRect = services.getCurrentCameraPixelRect != nullptr && services.getCurrentCameraPixelRect(gChain.cameraRect);
    // A copy: a filter may add or remove filters while it runs.
    const FilterList filters = afterOpaque ? m_AfterOpaque : m_Final;
    const bool hdrAtStart = hdr;
    RenderTexture* spare = nullptr;
    // Source and spare swap after each filter but the last, which writes runDestination. With
    // three filters and no conversion, the first reads the first texture and writes a new one, A;
    // the second reads A and writes back to the first texture; the third reads that and writes the
    // destination. One extra texture is enough, and A is released after the loop.
    for (size_t i = 0; i < filters.size(); ++i)
    {
        const ImageFilter& filter = filters[i];
        const bool last = i + 1 == filters.size();
        RenderTexture* output;
        if (last)
            output = runDestination;
        else
        {
            // The spare may be HDR, so a filter that converts gets an LDR one instead, and later
            // temporaries of this run are LDR too.
            if (filter.transformsToLDR && hdr)
            {
                spare = SwitchToLDR(spare);
                hdr = false;
            }
            if (spare == nullptr)
                spare = GetTemporaryImageFilterTexture(false, hdr, LinearColorSpace(), 1);
            output = spare;
        }
        // Set before the surfaces are prepared, because the choice of depth depends on it.
        gChain.inFilter = true;
        PrepareOutputSurfaces(output);
        filter.function(*filter.behaviour, source, output);
        gChain.inFilter = false;
        // The HDR source must not come back as the next output. It is released unless a member
        // holds it, and the null then becomes the spare, so the next filter that needs one gets a
        // new LDR texture.
        if (filter.transformsToLDR && hdrAtStart && !hdr)
        {
            if (source != m_FirstTexture && source != m_SecondTexture)
                ReleaseTexture(source);
            source = nullptr;
        }
        else if (source != nullptr)
            source->FixTexelSizeSign(1);
        if (!last)
        {
            RenderTexture* previous = source;
            source = output;
            spare = previous;
        }
    }
    // No filter moved the picture out of the intermediate texture, so it is copied here. gChain is
    // still set, which puts the copy in the camera's rect.
    if (!afterOpaque && needsIntermediate && filters.empty())
    {
        Graphics::Blit(source, destination);
        m_FinalTexture = destination;
    }
    else if (!filters.empty())
        m_FinalTexture = runDestination;
    // Only textures made during the loop go back here; the members wait for the final run, and the
    // destination is the caller's.
    if (spare != m_FirstTexture && spare != m_SecondTexture)
        ReleaseTexture(spare);
    if (source != m_FirstTexture && source != m_SecondTexture && source != runDestination)
        ReleaseTexture(source);
    if (!afterOpaque)
    {
        // The second texture returns to the pool just below, so the getter must not go on handing
        // it out.
        if (m_FinalTexture == m_SecondTexture)
            m_FinalTexture = nullptr;
        ReleaseTexture(m_FirstTexture);
        ReleaseTexture(m_SecondTexture);
    }
    GetGfxDevice().SetSRGBWrite(false);
    gChain = saved;
}
