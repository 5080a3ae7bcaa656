/*
 * Collects draws into a temporary list, sorts it and issues every pass of the chosen replacement
 * subshader for each. Both scene functions feed AddReplacementDraw, which does the tag matching
 * and drops slots without a match, then hand the list to RenderReplacementDraws. A draw holds
 * plain pointers to its node, material and shader, so the visible nodes must stay in place until
 * rendering ends. ResolveReplacementEntry makes the similar choice for a cull's own replacement
 * shader, but only reports subshader and queue and draws nothing.
 */
#include "Runtime/Camera/ReplacementRendering.h"

#include <algorithm>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
// Without a current camera the identity is used, and the depth computed from it is then the plain
// world z.
Matrix4x4f CurrentWorldToCamera()
{
    CameraListManager* list = GetCameraListManager();
    Camera* camera = list != nullptr ? list->GetCurrentCamera() : nullptr;
    return camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f::identity;
}

// The cast to 16 bits restores the sign: the key 0x0001FFFF holds layer -1 and order 1, and so
// sorts before layer 0.
int16_t Layer(int32_t key)
{
    return int16_t(key & 0xFFFF);
}

int16_t Order(int32_t key)
{
    return int16_t((key >> 16) & 0xFFFF);
}
} // namespace

// results.replacementShader must be set, as it is used before any test. On false, queue is
// untouched but subShader may already have been overwritten, so callers should read neither.
bool ResolveReplacementEntry(const CullResults& results, int32_t materialID, int& subShader, int& queue)
{
    const ShaderLang::Shader* replacement = results.replacementShader->GetShaderLabShader();
    Varav::Material* material = PPtr<Varav::Material>(materialID).Deref();
    if (replacement == nullptr || material == nullptr)
        return false;
    subShader = 0;
    if (results.replacementHasTag)
    {
        const Shader* own = material->GetShader();
        const ShaderLang::Shader* ownCompiled = own != nullptr ? own->GetShaderLabShader() : nullptr;
        // A material without a compiled shader is treated like one whose shader lacks the tag: the
        // value is negative and the slot is left out.
        const int value = ownCompiled != nullptr ? ownCompiled->GetTagValue(results.replacementTagId, true) : -1;
        if (value < 0)
            return false;
        subShader = replacement->FindSubShaderWithTag(results.replacementTagId, value);
        if (subShader < 0)
            return false;
    }
    // Without a tag the index is still 0 here, so this catches a replacement shader that has no
    // subshaders at all.
    if (subShader >= replacement->GetSubShaderCount())
        return false;
    // Zero counts as a queue of the material's own; only a negative value defers to the subshader.
    // A custom queue of 2450 wins over a subshader queue of 2000, while -1 yields 2000.
    queue = material->GetCustomRenderQueue() >= 0 ? material->GetCustomRenderQueue() : replacement->GetSubShaderQueue(subShader);
    return true;
}

// With useActiveSubShader set, no tag is consulted and the draw takes subshader 0 of the
// replacement shader. Otherwise tagId is looked up in the material's own shader and the value
// found there picks the subshader. A slot that fails any step adds nothing to the list.
void AddReplacementDraw(dynamic_array<ReplacementDraw>& draws, Varav::Material* material, Shader* shader, bool useActiveSubShader, int tagId,
                        const VisibleNode& node, int materialIndex, int32_t sortingKey, float depth)
{
    // The swap comes before the tag lookup, so an empty slot is matched by the tags of the hidden
    // material's shader. That material can be missing too, hence the second test.
    if (material == nullptr)
        material = GetHiddenInternalMaterial();
    if (material == nullptr || shader == nullptr)
        return;
    int subShader = 0;
    if (!useActiveSubShader)
    {
        const Shader* own = material->GetShader();
        const ShaderLang::Shader* ownCompiled = own != nullptr ? own->GetShaderLabShader() : nullptr;
        const ShaderLang::Shader* replacement = shader->GetShaderLabShader();
        if (ownCompiled == nullptr || replacement == nullptr)
            return;
        const int value = ownCompiled->GetTagValue(tagId, true);
        if (value < 0)
            return;
        subShader = replacement->FindSubShaderWithTag(tagId, value);
        if (subShader == -1)
            return;
    }
    // The new element starts with undefined contents, so every field must be assigned below; a
    // field added to the struct needs its line here as well.
    ReplacementDraw& draw = draws.push_back_uninitialized();
    draw.depth = depth;
    draw.subShaderIndex = subShader;
    draw.material = material;
    draw.visibleNode = &node;
    draw.shader = shader;
    draw.materialIndex = materialIndex;
    draw.sortingKey = sortingKey;
}

// Larger depth goes first: view-space z is negative in front of the camera, so -2 is drawn before
// -10. Draws equal in all four keys may come out in either order, because std::sort is not stable.
bool ReplacementDrawLess::operator()(const ReplacementDraw& a, const ReplacementDraw& b) const
{
    if (Layer(a.sortingKey) != Layer(b.sortingKey))
        return Layer(a.sortingKey) < Layer(b.sortingKey);
    if (Order(a.sortingKey) != Order(b.sortingKey))
        return Order(a.sortingKey) < Order(b.sortingKey);
    if (a.subShaderIndex != b.subShaderIndex)
        return a.subShaderIndex < b.subShaderIndex;
    return a.depth > b.depth;
}

void RenderReplacementDraws(const Matrix4x4f& worldToCamera, dynamic_array<ReplacementDraw>& draws)
{
    // Reorders the caller's array in place.
    std::sort(draws.begin(), draws.end(), ReplacementDrawLess());
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(worldToCamera.GetPtr());
    for (const ReplacementDraw& draw : draws)
    {
        device.SetInverseScale(1.0f);
        const ShaderLang::Shader* compiled = draw.shader->GetShaderLabShader();
        // Skips just this draw; the rest of the list still renders.
        if (compiled == nullptr || draw.subShaderIndex >= compiled->GetSubShaderCount())
            continue;
        const VisibleNode& node = *draw.visibleNode;
        BaseRenderer& renderer = *node.renderer;
        const int passCount = int(compiled->GetSubShader(draw.subShaderIndex).passes.size());
        for (int pass = 0; pass < passCount; ++pass)
        {
            // Every draw takes the block's values afresh: the device drops them after each.
            renderer.ApplyCustomProperties();
            // The material supplies the property values while the passes come from the replacement
            // shader. A null result means the pass could not be set, and it is skipped without
            // ending the loop over the others.
            if (const VertexChannelBindings* channels = draw.material->SetPassWithShader(pass, draw.shader, draw.subShaderIndex))
            {
                SetDeviceWorldMatrixAndType(node.worldMatrix, node.transformType);
                renderer.Render(renderer.GetSubsetIndex(draw.materialIndex), *channels);
            }
        }
    }
}

void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& visibleNodes, Shader* shader, const std::string& tag)
{
    const int tagId = ShaderTagIDFromName(tag);
    const bool hasTag = !tag.empty();
    const Matrix4x4f worldToCamera = CurrentWorldToCamera();
    dynamic_array<ReplacementDraw> draws(kMemTempAlloc);
    // A quarter of the node count is only a starting size: a node adds up to one draw per material
    // slot, so the list may have to grow.
    draws.reserve(visibleNodes.size() / 4);
    // The third row of the view matrix is enough to get view-space z, without transforming the
    // whole point. For a row of (0, 0, -1) and offset 0, a centre at z = 5 gets depth -5.
    const Vector3f row(worldToCamera.Get(2, 0), worldToCamera.Get(2, 1), worldToCamera.Get(2, 2));
    const float offset = worldToCamera.Get(2, 3);
    for (const VisibleNode& node : visibleNodes)
    {
        BaseRenderer& renderer = *node.renderer;
        const float depth = Dot(row, node.worldAABB.m_Center) + offset;
        const int count = renderer.GetMaterialCount();
        for (int slot = 0; slot < count; ++slot)
            AddReplacementDraw(draws, PPtr<Varav::Material>(renderer.GetMaterial(slot)).Deref(), shader, !hasTag, tagId, node, slot,
                               renderer.GetSortingKey(), depth);
    }
    RenderReplacementDraws(worldToCamera, draws);
}

// A queue entry already names one material slot, so it adds at most one draw, and its stored
// distance serves as the depth instead of a computed one.
void RenderSceneShaderReplacement(const dynamic_array<RenderQueueEntry>& queue, Shader* shader, const std::string& tag)
{
    const int tagId = ShaderTagIDFromName(tag);
    const bool hasTag = !tag.empty();
    const Matrix4x4f worldToCamera = CurrentWorldToCamera();
    dynamic_array<ReplacementDraw> draws(kMemTempAlloc);
    draws.reserve(queue.size() / 4);
    for (const RenderQueueEntry& entry : queue)
    {
        BaseRenderer& renderer = *entry.visibleNode->renderer;
        AddReplacementDraw(draws, PPtr<Varav::Material>(renderer.GetMaterial(entry.sourceMaterialIndex)).Deref(), shader, !hasTag, tagId,
                           *entry.visibleNode, entry.sourceMaterialIndex, renderer.GetSortingKey(), entry.distance);
    }
    RenderReplacementDraws(worldToCamera, draws);
}
