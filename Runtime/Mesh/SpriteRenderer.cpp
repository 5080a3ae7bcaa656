/*
 * Turns a sprite's mesh and a tint into draws, and keeps bounds and texture properties in step
 * with the sprite reference. SetSprite and AwakeAfterLoad both mark the bounds dirty and run
 * RefreshSpriteProperties, which also registers the renderer as a user of the sprite so that it
 * hears when the sprite goes away. UpdateTransformInfo later rebuilds the dirty bounds. Drawing
 * goes either through Render for one renderer or through RenderBatch, which cuts a run of items
 * into groups and hands them to DrawGroup. The default material, property names and animation
 * binding are shared globals, filled after class initialisation and released in CleanupClass.
 */
#include "Runtime/Mesh/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/ColorSerializeTraits.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

IMPLEMENT_OBJECT_CLASS(SpriteRenderer)
IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

const StoredFieldRange kSpriteRendererRanges[] = {
    StoredFinite("m_Color", 1.0),
};
REGISTER_STORED_FIELD_RANGES(SpriteRenderer, kSpriteRendererRanges)

namespace
{
enum
{
    kMaterialClassID = 21
};

// Instance ID of the default sprite material; 0 stands for none, both before the lookup has run
// and when the resource is not found.
int32_t gDefaultMaterial = 0;
FastPropertyName gMainTex;
FastPropertyName gMainTexTexelSize;
SpritePropertiesWriter gPropertiesWriter = nullptr;
SpriteRendererAnimationBinding* gSpriteRendererBinding = nullptr;

// Piecewise sRGB curve: a straight line near black, then a power curve. An input of 0.5 gives
// ((0.5 + 0.055) / 1.055)^2.4, about 0.214. From 1 upwards a plain power takes over, which meets
// the curve at exactly 1; ToByte clamps those results later.
float SRGBToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

uint8_t ToByte(float c)
{
    // Not-a-number fails the comparison and gives 0.
    const float clamped = c > 0.0f ? std::min(c, 1.0f) : 0.0f;
    // Adding 0.5 rounds to nearest instead of truncating: 0.214 * 255 is about 54.6 and becomes
    // 55.
    return uint8_t(clamped * 255.0f + 0.5f);
}

SpriteRenderer& SpriteRendererOfItem(const BatchItem& item)
{
    return *static_cast<SpriteRenderer*>(item.renderer);
}

// Returns null for a missing sprite and for one without indices. RenderBatch and DrawGroup both
// filter through this, so the totals counted by the first match what the second submits.
Sprite* DrawableSprite(const SpriteRenderer& renderer)
{
    Sprite* sprite = renderer.GetSprite().Deref();
    return sprite != nullptr && !sprite->GetRenderData().indices.empty() ? sprite : nullptr;
}

void ApplyCustomProperties(const Renderer& renderer)
{
    renderer.ApplyCustomProperties();
}

// Submits the drawable items in [first, end) as one dynamic batch. The two counts must be the sums
// over exactly those items, because the space is reserved from them before any sprite is written.
void DrawGroup(const BatchItem* first, const BatchItem* end, uint32_t indexCount, uint32_t vertexCount,
               const VertexChannelBindings& channels)
{
    GfxDevice& device = GetGfxDevice();
    // Properties are applied once per group, from its first item; the other items contribute only
    // their transform, mesh and colour.
    ApplyCustomProperties(SpriteRendererOfItem(*first));
    const uint32_t mask = SpriteRenderer::GetSpriteChannelMask(channels.sourceMask);
    // Read before the loop so that every sprite in the group is stamped with the same token; the
    // fence itself is inserted once the batch has ended.
    const uint32_t token = device.GetNextFence();
    if (!device.BeginDynamicBatching(channels, mask, vertexCount, indexCount, kPrimitiveTriangles))
        return;
    for (const BatchItem* item = first; item != end; ++item)
    {
        SpriteRenderer& renderer = SpriteRendererOfItem(*item);
        Sprite* sprite = DrawableSprite(renderer);
        if (sprite == nullptr)
            continue;
        sprite->SetDeviceToken(token);
        const SpriteRenderData& rd = sprite->GetRenderData();
        // Each item brings its own transform and vertex colour, which is what lets differently
        // placed and tinted sprites share a draw.
        device.DynamicBatchSprite(&item->xform, rd.vertices.data(), uint32_t(rd.vertices.size()), rd.indices.data(),
                                  uint32_t(rd.indices.size()), renderer.GetVertexColor());
    }
    device.SetInverseScale(1.0f);
    device.EndDynamicBatching(0);
    device.InsertFence();
}

void RegisterSpriteRendererClassRecord()
{
    RegisterClassCallbacks(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClass, &SpriteRenderer::InitializeClass, nullptr,
                           &SpriteRenderer::CleanupClass);
}
} // namespace

void SetSpritePropertiesWriter(SpritePropertiesWriter writer)
{
    gPropertiesWriter = writer;
}

SpriteRenderer::SpriteRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererSprite, label, mode), m_Color(1, 1, 1, 1), m_TextureProperties{0, Vector4f(0, 0, 0, 0)}
{
    m_CastShadows = 0;
    m_ReceiveShadows = 0;
    // The node carries a raw pointer back to this renderer, so it must be unlinked before the
    // renderer dies; the destructor does that. The callback only marks the bounds dirty, and the
    // next bounds update finds no sprite and stores a zero box.
    m_SpriteNode.user = this;
    m_SpriteNode.goneAway = [](void* user, Sprite&) { static_cast<SpriteRenderer*>(user)->SetLocalBoundsDirty(); };
}

SpriteRenderer::~SpriteRenderer()
{
    Sprite::RemoveUser(m_SpriteNode);
}

void SpriteRenderer::InitializeClass()
{
    gMainTex.FromString("_MainTex");
    gMainTexTexelSize.FromString("_MainTex_TexelSize");
    // The built-in material cannot be looked up yet at this point, so the lookup is queued for the
    // graphics-initialised callbacks.
    GetEngineCallbackLists().groups[kGraphicsInitializedCallbacks].Add(&SpriteRenderer::LookUpDefaultSpriteMaterial);
    if (gSpriteRendererBinding == nullptr)
    {
        gSpriteRendererBinding = VARAV_NEW(SpriteRendererAnimationBinding, kMemAnimation)();
        GenericBindingCache::RegisterIAnimationBinding(kClassID, SpriteRendererAnimationBinding::kCustomBindingType, gSpriteRendererBinding);
    }
}

void SpriteRenderer::CleanupClass()
{
    if (gSpriteRendererBinding != nullptr)
    {
        // The cache entry is cleared before the binding is deleted, so the cache never holds a
        // pointer to freed memory.
        GenericBindingCache::RegisterIAnimationBinding(kClassID, SpriteRendererAnimationBinding::kCustomBindingType, nullptr);
        VARAV_DELETE(gSpriteRendererBinding, kMemAnimation);
        gSpriteRendererBinding = nullptr;
    }
    GetEngineCallbackLists().groups[kGraphicsInitializedCallbacks].Remove(&SpriteRenderer::LookUpDefaultSpriteMaterial);
    gDefaultMaterial = 0;
}

void SpriteRenderer::LookUpDefaultSpriteMaterial()
{
    Object* material = GetBuiltinResourceTable().GetResource(kMaterialClassID, "Sprites-Default.mat");
    gDefaultMaterial = material != nullptr ? material->GetInstanceID() : 0;
}

int32_t SpriteRenderer::GetDefaultSpriteMaterial()
{
    return gDefaultMaterial;
}

void SpriteRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // Loading writes m_Sprite directly without passing through SetSprite, so the same two
    // follow-up steps are repeated here.
    SetLocalBoundsDirty();
    RefreshSpriteProperties();
}

// Gives a fresh renderer one material slot holding the default sprite material. The slot receives
// ID 0 if the lookup has not run yet.
void SpriteRenderer::ResetFromSurroundings()
{
    ResizeMaterialList(1);
    SetMaterial(gDefaultMaterial, 0);
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    // Assigning the same reference again does nothing, so this is not a way to force a refresh of
    // bounds or texture properties.
    if (sprite == m_Sprite)
        return;
    m_Sprite = sprite;
    SetLocalBoundsDirty();
    RefreshSpriteProperties();
}

void SpriteRenderer::RefreshSpriteProperties()
{
    Sprite* sprite = m_Sprite.Deref();
    // The old registration is dropped before the null test, so a renderer whose new sprite does
    // not resolve is no longer tied to the previous one.
    Sprite::RemoveUser(m_SpriteNode);
    if (sprite == nullptr)
        return;
    // A sprite that goes away leaves the renderer with empty bounds.
    sprite->AddUser(m_SpriteNode);
    Texture2D* texture = sprite->GetRenderData().texture.Deref();
    if (texture != nullptr)
        m_TextureProperties = {texture->GetUnscaledTextureID(), Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
                                                                          float(texture->GetDataWidth()), float(texture->GetDataHeight()))};
    else
        m_TextureProperties = {0, Vector4f(0, 0, 0, 0)};
    if (gPropertiesWriter != nullptr)
        gPropertiesWriter(*this, gMainTex.index, gMainTexTexelSize.index, m_TextureProperties);
    // Must follow the writer, since the hash has to reflect the values just written.
    UpdateCustomPropertiesHash();
}

void SpriteRenderer::UpdateLocalBounds()
{
    Sprite* sprite = m_Sprite.Deref();
    m_TransformInfo.localAABB = sprite != nullptr ? sprite->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

void SpriteRenderer::UpdateTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    if (m_TransformDirty != 0)
    {
        // The low two bits of the computed type are replaced by the non-uniform flag, whatever
        // scale the transform really has; the remaining bits are kept.
        const int type = GetRootTransform().CalculateLocalToWorldMatrix(info.worldMatrix);
        info.invScale = 1.0f;
        info.transformType = (type & ~3) | kNonUniformScaleTransformType;
    }
    if (m_BoundsDirty != 0)
        UpdateLocalBounds();
    // Runs last because it combines the world matrix and the local box, either of which may just
    // have been rebuilt above.
    TransformAABBCornersToMinMax(info.localAABB, info.worldMatrix, info.worldAABB);
}

// Only red, green and blue are converted for linear space; alpha is coverage and goes to its byte
// unchanged. In linear space a red of 0.5 ends up as 55, in gamma space as 128.
ColorRGBA32 SpriteRenderer::GetVertexColor() const
{
    ColorRGBAf c = m_Color;
    if (GetActiveColorSpace() == kLinearColorSpace)
    {
        c.r = SRGBToLinear(c.r);
        c.g = SRGBToLinear(c.g);
        c.b = SRGBToLinear(c.b);
    }
    ColorRGBA32 out;
    out.r = ToByte(c.r);
    out.g = ToByte(c.g);
    out.b = ToByte(c.b);
    out.a = ToByte(c.a);
    return out;
}

// Position, colour and the first texture coordinate are included even if not requested, and
// requests for channels other than normal and tangent add nothing.
uint32_t SpriteRenderer::GetSpriteChannelMask(uint32_t requestedMask)
{
    uint32_t mask = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;
    // The device's sprite writer lays out normal and tangent together: a pass that asks for either
    // gets both, so the chunk's stride is the one the writer fills.
    if (requestedMask & (kShaderChannelMaskNormal | kShaderChannelMaskTangent))
        mask |= kShaderChannelMaskNormal | kShaderChannelMaskTangent;
    return mask;
}

// Draws this renderer alone. The subset index is ignored, as the whole sprite is one draw.
void SpriteRenderer::Render(int, const VertexChannelBindings& channels)
{
    Sprite* sprite = DrawableSprite(*this);
    if (sprite == nullptr)
        return;
    const SpriteRenderData& rd = sprite->GetRenderData();
    const uint32_t indexCount = uint32_t(rd.indices.size());
    const uint32_t vertexCount = uint32_t(rd.vertices.size());
    const uint32_t mask = GetSpriteChannelMask(channels.sourceMask);
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!vbo.GetChunk(mask, vertexCount, indexCount, kPrimitiveTriangles, &vertices, &indices))
        return;
    uint32_t color;
    const ColorRGBA32 vertexColor = GetVertexColor();
    std::memcpy(&color, &vertexColor, sizeof(color));
    // The identity matrix leaves the vertices in the sprite's own space, unlike the batch path,
    // which passes each item's transform. The size argument is in bytes, and the last one says
    // whether normals and tangents are written, matching the mask the chunk was reserved with.
    TransformVertexStreamNEON(static_cast<uint8_t*>(vertices), Matrix4x4f::identity, vertexCount * sizeof(SpriteVertex), rd.vertices.data(),
                              color, (mask & kShaderChannelMaskNormal) != 0);
    std::memcpy(indices, rd.indices.data(), indexCount * sizeof(uint16_t));
    // The chunk has to be released with its final counts before it can be drawn.
    vbo.ReleaseChunk(vertexCount, indexCount);
    BaseRenderer::ApplyCustomProperties();
    vbo.DrawChunk(channels);
}

// Greedily packs consecutive items until the next one would pass kMaxBatchIndices. With 1500, 600
// and 300 indices, 1500 + 600 exceeds 2048, so the first item is drawn alone and the other two
// form a group of 900. Item order is preserved.
void SpriteRenderer::RenderBatch(const BatchItem* items, int count, const VertexChannelBindings& channels)
{
    const BatchItem* const end = items + count;
    const BatchItem* first = items;
    uint32_t indices = 0, vertices = 0;
    for (const BatchItem* item = items; item != end;)
    {
        Sprite* sprite = DrawableSprite(SpriteRendererOfItem(*item));
        if (sprite == nullptr)
        {
            ++item;
            continue;
        }
        const uint32_t itemIndices = uint32_t(sprite->GetRenderData().indices.size());
        const uint32_t itemVertices = uint32_t(sprite->GetRenderData().vertices.size());
        if (indices + itemIndices <= kMaxBatchIndices)
        {
            indices += itemIndices;
            vertices += itemVertices;
            ++item;
            continue;
        }
        // The item that did not fit is not consumed: the group before it is drawn, the totals
        // restart at zero, and the loop looks at the same item again.
        if (indices > 0)
        {
            DrawGroup(first, item, indices, vertices, channels);
            first = item;
            indices = vertices = 0;
            continue;
        }
        // Too big for any group: drawn alone.
        DrawGroup(item, item + 1, itemIndices, itemVertices, channels);
        first = ++item;
    }
    if (indices > 0)
        DrawGroup(first, end, indices, vertices, channels);
}

template <class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite", 1);
    // The colour holds no object reference, so a pass that only remaps references skips it.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
        transfer.Transfer(m_Color, "m_Color");
    transfer.Align();
}

// Goes through SetSprite so that an animated change also updates bounds, texture properties and
// the sprite registration.
void SpriteRendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    static_cast<SpriteRenderer*>(bound.targetObject)->SetSprite(PPtr<Sprite>(instanceID));
}

int32_t SpriteRendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    return static_cast<SpriteRenderer*>(bound.targetObject)->GetSprite().GetInstanceID();
}

// Accepts nothing but a reference curve on exactly "m_Sprite". With a single animatable property,
// the attribute carries no information and is 0.
bool SpriteRendererAnimationBinding::GenerateBinding(const std::string& path, bool isReferenceCurve, uint32_t& attribute) const
{
    if (!isReferenceCurve || path != "m_Sprite")
        return false;
    attribute = 0;
    return true;
}

void RegisterSpriteRendererClass()
{
    RegisterSpriteRendererClassRecord();
    RenderBatcherCallbacks& callbacks = GetRenderBatcherCallbacks();
    callbacks.spriteRenderBatchItems = &SpriteRenderer::RenderBatch;
}

void InstallSpriteRendererRecord()
{
    SetEngineClassRegistrationRecord(SpriteRenderer::kClassID, &RegisterSpriteRendererClassRecord);
}
