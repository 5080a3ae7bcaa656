#pragma once
// The mesh draws of scripts: queued for the cameras of the current frame as one-frame renderers,
// or drawn at once with the pass the script applied last.

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"

class Camera;
class IntermediateRenderer;
class Mesh;
class MaterialPropertyBlock;
struct VertexChannelBindings;

// Queues the mesh (none is accepted and draws nothing) for the camera's next render, or for every
// camera's when camera is null. A submesh that is negative or not below the mesh's submesh count
// draws submesh 0. The block's current values are copied: later changes to it do not reach the draw.
// Answers the queued renderer, for the caller to adjust this frame; null when no list took it.
IntermediateRenderer* DrawMeshIntermediate(const Matrix4x4f& matrix, Mesh* mesh, int32_t material, int layer, bool castShadows,
                                           bool receiveShadows, int submeshIndex, Camera* camera, const MaterialPropertyBlock* properties);

// Draws at once with the device's current view and the given world matrix: submesh -1 draws every
// submesh, another value that submesh with the index clamped to the mesh's range. The device's
// world matrix is restored afterwards.
void DrawMeshNow(Mesh& mesh, const Matrix4x4f& matrix, int submeshIndex, const VertexChannelBindings& channels);
