#pragma once
// Which nodes of the culling sources a camera or a light can see: bounds against the culling
// planes, or the occlusion kit's answer when the parameters ask for occlusion, then the per-node
// rules (layer mask, pending removal, LOD membership, per-layer distance).

#include "Runtime/Camera/CullResults.h"

namespace OcclusionKit
{
struct CameraDescription;
}

bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters);
// Keeps, in order, the indices whose node passes IsNodeVisible.
void FilterVisibleNodes(IndexList& list, const SceneNode* nodes, const AABB* bounds, const SceneCullingParameters& parameters);
void CullSceneFrustum(const SceneCullingParameters& parameters, CullingOutput& output);
// Falls back to the planes, clearing the parameters' occlusion pair, when the kit's query fails.
void CullSceneOcclusion(SceneCullingParameters& parameters, CullingOutput& output);
void SetupOcclusionCamera(const SceneCullingParameters& parameters, OcclusionKit::CameraDescription& camera);
// The casters of a directional light among what the camera saw (parameters.cameraCullingOutput).
void CullShadowCastersOcclusion(SceneCullingParameters& parameters, CullingOutput& output);
