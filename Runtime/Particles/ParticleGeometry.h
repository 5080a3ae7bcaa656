#pragma once
// Particles turned into vertices: four camera-space corners per particle for the quad modes,
// written straight into a dynamic-buffer chunk, and a whole mesh per particle for mesh particles.
// Everything that is the same for every particle of a draw is worked out once, in the constants.

#include <cstdint>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

class Camera;
class Mesh;
class ParticleStore;
class ParticleSystem;
class ParticleSystemRenderer;

// A particle's looks for one draw, after the colour, size and texture sheet modules.
struct ParticleRenderData
{
    ColorRGBA32* colors = nullptr;
    float* sizes = nullptr;
    // Null without a texture sheet animation.
    float* sheetIndices = nullptr;
    uint32_t count = 0;
};

// One corner of a quad particle: position, normal, colour, uv, and in the tangent the same corner
// in the next sheet frame with the blend towards it (channel mask 0x2F, 52 bytes).
#pragma pack(push, 1)
struct ParticleQuadVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
    Vector2f nextUV;
    float blend;
    float unused;
};
#pragma pack(pop)
static_assert(sizeof(ParticleQuadVertex) == 52, "the quad vertex of position, normal, colour, uv and tangent");

enum
{
    kParticleQuadChannelMask = 0x2F,
    // Mesh particles: position, colour and uv always; normal and tangent when the pass reads them.
    kParticleMeshBaseChannelMask = 0x0D,
    kParticleMeshNormalMask = 0x02,
    kParticleMeshNormalTangentMask = 0x22,
    // The stream a particle's mesh is chosen by.
    kParticleMeshChoiceStream = 0xBC524E5Fu
};

struct ParticleRenderConstants
{
    Matrix4x4f viewMatrix;
    // In camera space.
    Vector3f cameraVelocity;
    const ParticleSystemRenderer* renderer = nullptr;
    const uint16_t* meshIndices[4] = {};
    int32_t meshIndexCounts[4] = {};
    int32_t tilesX = 1, tilesY = 1;
    // A particle at camera depth z is drawn at most sizeLimitSlope x z + sizeLimitOffset wide.
    float sizeLimitSlope = 0.0f, sizeLimitOffset = 0.0f;
    float tileCount = 1.0f;
    float invTilesX = 1.0f, invTilesY = 1.0f;
    // The camera-space quad axes of the horizontal and vertical modes.
    Vector3f axisX, axisY;
    bool hasSheetIndices = false;
    float bend = 0.0f;
    Vector3f baseNormal;

    // From the camera, the view matrix, the renderer's settings and the root system's tiles.
    void Prepare(Camera& camera, const Matrix4x4f& view, const ParticleSystemRenderer& renderer, ParticleSystem& root,
                 bool withSheetIndices);
};

// The texture rectangle of a sheet frame; row 0 is the top of the texture.
struct ParticleSheetRect
{
    float uL, uR, vT, vB;
};
ParticleSheetRect GetSheetFrameRect(uint32_t frame, const ParticleRenderConstants& constants);
// The frame a sheet index shows and the blend towards the next one.
void GetSheetFrame(float sheetIndex, const ParticleRenderConstants& constants, uint32_t& frame, float& blend);

// One mesh as mesh particles read it: every channel through a pointer and a stride, a missing
// channel as a constant read with stride 0.
struct MeshParticleSource
{
    int32_t vertexCount = 0;
    const uint8_t* positions = nullptr;
    int32_t positionStride = 0;
    const uint8_t* normals = nullptr;
    int32_t normalStride = 0;
    const uint8_t* tangents = nullptr;
    int32_t tangentStride = 0;
    const uint8_t* colors = nullptr;
    int32_t colorStride = 0;
    const uint8_t* uvs = nullptr;
    int32_t uvStride = 0;
    int32_t indexCount = 0;
    const uint16_t* indices = nullptr;

    // False (and nothing set) when the mesh holds no vertex data.
    bool Init(const Mesh& mesh, const uint16_t* triangleList, int32_t count);
};

// The source of a random value u among count sources: the first k with k/count <= u <= (k+1)/count.
int PickMeshSource(float u, int count);
// The placement of particle i: R turns and moves it, S also scales by its drawn size.
void GetMeshParticleMatrices(const ParticleStore& store, uint32_t i, float size, Matrix4x4f& S, Matrix4x4f& R);
