#pragma once
// Draws objects with one replacement shader instead of their own: for every (object, material
// slot) the replacement shader's subshader whose value of a tag matches the value the object's own
// shader gives that tag (subshader 0 for every object when no tag is named), every pass of it,
// without lights, lightmaps or batching. The camera's depth textures, a camera's replacement shader
// and the deferred loop's leftovers drawn into its depth texture go through here. The draws are
// sorted by sorting layer and order, then subshader, then nearest first. Main thread.

#include <cstdint>
#include <string>

#include "Runtime/Camera/CameraRenderLoop.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"

class Shader;
namespace Varav
{
class Material;
}

struct ReplacementDraw
{
    float depth;
    // In the replacement shader.
    int32_t subShaderIndex;
    Varav::Material* material;
    const VisibleNode* visibleNode;
    Shader* shader;
    int32_t materialIndex;
    // Low half the sorting layer, high half the order, each compared as signed 16 bits.
    int32_t sortingKey;
};

// Over the visible nodes of a cull, depth along the view; over queue entries, their distance.
void RenderSceneShaderReplacement(const dynamic_array<VisibleNode>& visibleNodes, Shader* shader, const std::string& tag);
void RenderSceneShaderReplacement(const dynamic_array<RenderQueueEntry>& queue, Shader* shader, const std::string& tag);

// The subshader of the cull's replacement shader an entry of the material draws with (false: the
// slot is not drawn), and its queue: the material's own when it has one, else that subshader's.
bool ResolveReplacementEntry(const CullResults& results, int32_t material, int& subShader, int& queue);

// Appends a draw when the object has a matching subshader; an empty slot draws with the hidden
// internal material.
void AddReplacementDraw(dynamic_array<ReplacementDraw>& draws, Varav::Material* material, Shader* shader, bool useActiveSubShader, int tagId,
                        const VisibleNode& node, int materialIndex, int32_t sortingKey, float depth);
struct ReplacementDrawLess
{
    bool operator()(const ReplacementDraw& a, const ReplacementDraw& b) const;
};
void RenderReplacementDraws(const Matrix4x4f& worldToCamera, dynamic_array<ReplacementDraw>& draws);
