/*
 * Builds the vertices that particles are drawn with. ParticleRenderConstants::Prepare comes first:
 * it turns the camera, view matrix and renderer settings into the size limit, quad axes, normal
 * bend and sheet tiles that GenerateQuads reads for its particles. GenerateQuads works out four
 * corners according to the render mode and hands them to WriteQuad, which adds normal, colour and
 * texture coordinates. Mesh particles take another path: MeshParticleSource::Init gathers a mesh's
 * channels, ChooseMeshSource picks a source from the particle's seed, GetMeshParticleMatrices
 * places the particle, and WriteMeshParticle appends the transformed mesh to the caller's buffers.
 */
#include "Runtime/Particles/ParticleGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace ParticleGeometryDetail
{
const float kDegreesToRadians = 0.0174532924f;
// Lengths at or below this count as zero, so that no vector is divided by them. The stretched mode
// compares it with a squared speed, which puts the limit there at a speed of about 0.0032.
const float kSmallLength = 0.00001f;

// Missing mesh channels read these, with stride 0.
const float kZeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
// Stands in for missing vertex colours: the tint in WriteMeshParticle is (colour x (255 + 1)) >>
// 8, which gives the particle's colour back unchanged.
const ColorRGBA32 kWhite(255, 255, 255, 255);

// Turns a direction without adding the matrix's translation; otherwise the camera's position would
// leak into the normals.
Vector3f Rotate3(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

// The per-particle quad values every generator starts from.
struct QuadCorner
{
    Vector3f position;
    Vector3f direction;
};

// The sheet tile shown now, the one after it, and how far the particle has moved from the first
// towards the second (0 to just under 1).
struct SheetFrames
{
    ParticleSheetRect current, next;
    float blend;
};

SheetFrames GetFrames(const ParticleRenderConstants& constants, const ParticleRenderData& data, uint32_t i)
{
    SheetFrames frames;
    if (!constants.hasSheetIndices || data.sheetIndices == nullptr)
    {
        // Without a sheet both frames are the full texture, u from 0 to 1 and v from 1 at the top
        // to 0 at the bottom, and blend 0 keeps the second one out of the picture.
        frames.current = frames.next = ParticleSheetRect{0.0f, 1.0f, 1.0f, 0.0f};
        frames.blend = 0.0f;
        return frames;
    }
    uint32_t frame;
    GetSheetFrame(data.sheetIndices[i], constants, frame, frames.blend);
    frames.current = GetSheetFrameRect(frame, constants);
    // Not wrapped: past the last tile the next frame is the row below the sheet.
    frames.next = GetSheetFrameRect(frame + 1, constants);
    return frames;
}

// Corners come in the order top left, top right, bottom right, bottom left, as the u and v tables
// below spell out. A generator that fills them in another order turns or mirrors the texture.
void WriteQuad(ParticleQuadVertex* out, const QuadCorner (&corners)[4], const ParticleRenderConstants& constants, const Matrix4x4f& viewInverse,
               ColorRGBA32 color, const SheetFrames& frames)
{
    const float u[4] = {frames.current.uL, frames.current.uR, frames.current.uR, frames.current.uL};
    const float v[4] = {frames.current.vT, frames.current.vT, frames.current.vB, frames.current.vB};
    const float un[4] = {frames.next.uL, frames.next.uR, frames.next.uR, frames.next.uL};
    const float vn[4] = {frames.next.vT, frames.next.vT, frames.next.vB, frames.next.vB};
    for (int j = 0; j < 4; ++j)
    {
        ParticleQuadVertex& vertex = out[j];
        vertex.position = corners[j].position;
        // baseNormal carries the sine part of the normal direction and bend the cosine part, so
        // the setting slides the normal from pointing outwards at each corner to one shared normal
        // for the whole quad. The corner direction is in camera space and is turned by viewInverse
        // first.
        vertex.normal = constants.baseNormal + Rotate3(viewInverse, corners[j].direction) * constants.bend;
        vertex.color = color;
        vertex.uv = Vector2f(u[j], v[j]);
        vertex.nextUV = Vector2f(un[j], vn[j]);
        vertex.blend = frames.blend;
        vertex.unused = 0.0f;
    }
}

// Half the drawn width. P must be in camera space, because the limit is a linear function of its
// depth. With slope -1 and offset 0, a particle of size 30 at z = -10 is cut to 10, and the result
// is 5.
float HalfSize(const ParticleRenderConstants& constants, float size, const Vector3f& P)
{
    return 0.5f * std::min(size, constants.sizeLimitSlope * P.z + constants.sizeLimitOffset);
}
}  // namespace ParticleGeometryDetail

using namespace ParticleGeometryDetail;

void ParticleRenderConstants::Prepare(Camera& camera, const Matrix4x4f& view, const ParticleSystemRenderer& settings, ParticleSystem& root,
                                      bool withSheetIndices)
{
    viewMatrix = view;
    cameraVelocity = view.MultiplyVector3(camera.GetVelocity());
    renderer = &settings;
    for (int i = 0; i < ParticleSystemRenderer::kMaxMeshes; ++i)
    {
        // Index lists are borrowed from the renderer's cache, not copied, so they must stay in
        // place for as long as these constants are used. Slots without a mesh get null and a count
        // of 0.
        const bool cached = settings.GetCachedMesh(i) != nullptr;
        meshIndices[i] = cached ? settings.GetCachedIndices(i).data() : nullptr;
        meshIndexCounts[i] = cached ? int32_t(settings.GetCachedIndices(i).size()) : 0;
    }
    root.GetTextureSheetTiles(tilesX, tilesY);
    tileCount = float(tilesX * tilesY);
    invTilesX = 1.0f / float(tilesX);
    invTilesY = 1.0f / float(tilesY);
    hasSheetIndices = withSheetIndices;

    // The largest allowed width, measured at the far plane.
    const float width = camera.GetFarPlaneWorldWidth() * settings.GetMaxParticleSize();
    if (camera.GetOrthographic())
    {
        sizeLimitSlope = 0.0f;
        sizeLimitOffset = width;
    }
    else
    {
        // The camera looks along negative z, so the slope is negative and the limit grows with
        // distance, which keeps the largest size constant on screen. With a width of 100 and a far
        // plane at 200 the slope is -0.5: 100 at z = -200, but 10 at z = -20.
        sizeLimitSlope = -width / camera.GetFar();
        sizeLimitOffset = 0.0f;
    }

    const int mode = settings.GetRenderMode();
    if (mode != kParticleRenderVerticalBillboard)
    {
        // The world's x and z axes seen from the camera: these quads lie flat in the world's
        // horizontal plane, whichever way the camera turns.
        axisX = view.MultiplyVector3(Vector3f(-1.0f, 0.0f, 0.0f));
        axisY = view.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
    }
    else
    {
        // Upright: turned about the world's vertical axis towards the camera.
        const Vector3f c = view.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f));
        // A quarter turn of c about the vertical, with y dropped, so the quad's sideways axis
        // stays level. If c has no x or z part there is no direction to take, and x0 becomes zero
        // rather than the result of a division by zero.
        const Vector3f r(c.z, 0.0f, -c.x);
        const float length = Magnitude(r);
        const Vector3f x0 = length > kSmallLength ? r / length : Vector3f(0.0f, 0.0f, 0.0f);
        axisX = view.MultiplyVector3(x0);
        axisY = view.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f));
    }

    // A normal direction of 1 gives 90 degrees: bend is 0 and the quad is lit as a flat surface. A
    // value of 0 gives bend its full weight and baseNormal none, which lights the quad as if it
    // were rounded.
    const float theta = settings.GetNormalDirection() * 90.0f * kDegreesToRadians;
    // Billboard corner directions are sqrt(2) long, those of the other modes have unit length; the
    // factor 0.7071 evens this out.
    bend = (mode == kParticleRenderBillboard ? 0.70710677f : 1.0f) * std::cos(theta);
    if (mode == kParticleRenderHorizontalBillboard || mode == kParticleRenderVerticalBillboard)
    {
        const Vector3f n = Cross(axisX, axisY);
        const float length = Magnitude(n);
        baseNormal = (length > kSmallLength ? n / length : Vector3f(0.0f, 0.0f, 0.0f)) * std::sin(theta);
    }
    else
    {
        Matrix4x4f viewInverse;
        InvertMatrix4x4Full(view.GetPtr(), viewInverse.GetPtr());
        // The camera's own z axis, which points back at the viewer, turned into world space.
        baseNormal = viewInverse.MultiplyVector3(Vector3f(0.0f, 0.0f, 1.0f)) * std::sin(theta);
    }
}

ParticleSheetRect GetSheetFrameRect(uint32_t frame, const ParticleRenderConstants& constants)
{
    // Keeps the modulo and the division below from dividing by zero.
    const uint32_t tilesX = uint32_t(std::max(constants.tilesX, 1));
    // Frames run left to right, then down. On a 4 x 2 sheet frame 5 is column 1, row 1: u from
    // 0.25 to 0.5, v from 0 to 0.5.
    const float col = float(frame % tilesX), row = float(frame / tilesX);
    ParticleSheetRect rect;
    rect.uL = col * constants.invTilesX;
    rect.uR = constants.invTilesX + col * constants.invTilesX;
    rect.vB = (1.0f - constants.invTilesY) - row * constants.invTilesY;
    rect.vT = constants.invTilesY + rect.vB;
    return rect;
}

void GetSheetFrame(float sheetIndex, const ParticleRenderConstants& constants, uint32_t& frame, float& blend)
{
    // The index is a fraction of the whole sheet. With 8 tiles, 0.3 gives 2.4: frame 2, blended
    // 0.4 of the way to frame 3.
    float f = constants.tileCount * sheetIndex;
    // A damaged curve can give a negative or NaN index: frame 0, never an out-of-range conversion.
    if (!(f >= 0.0f))
        f = 0.0f;
    // Just below the largest 32-bit value, so the conversion to uint32_t stays in range even for
    // infinity.
    f = std::min(f, 4.0e9f);
    frame = uint32_t(f);
    blend = f - float(frame);
}

// Writes four vertices for each particle from first up to, but not including, end. The store and
// data are read at the particle's own index, while target receives the first of them at its start,
// so a range can go into a chunk of its own. A render mode outside the quad modes writes nothing.
void ParticleSystemRenderer::GenerateQuads(const ParticleRenderConstants& constants, const ParticleSystemRenderer& settings,
                                           const Matrix4x4f& M, const Matrix4x4f& viewInverse, const ParticleStore& store,
                                           const ParticleRenderData& data, ParticleQuadVertex* target, uint32_t first, uint32_t end,
                                           int renderMode)
{
    if (renderMode < kParticleRenderBillboard || renderMode > kParticleRenderVerticalBillboard)
        return;
    const float velocityScale = settings.GetVelocityScale(), lengthScale = settings.GetLengthScale();
    const float cameraVelocityScale = settings.GetCameraVelocityScale();
    const float quarterTurn = 0.785398185f;
    ParticleQuadVertex* out = target;
    for (uint32_t i = first; i < end; ++i, out += 4)
    {
        const Vector3f P = M.MultiplyPoint3(store.position[i]);
        const float size = data.sizes[i];
        const float h = HalfSize(constants, size, P);
        QuadCorner corners[4];
        if (renderMode == kParticleRenderBillboard)
        {
            // The quad's corners turned by the rotation. At rotation 0 they point to (-1, 1), (1,
            // 1), (1, -1) and (-1, -1), so with h at half the size the sides are as long as the
            // size.
            const float c = std::cos(store.rotation[i]), s = std::sin(store.rotation[i]);
            const Vector3f d0(s - c, s + c, 0.0f), d1(s + c, c - s, 0.0f);
            const Vector3f d[4] = {d0, d1, -d0, -d1};
            for (int j = 0; j < 4; ++j)
                corners[j] = {P + d[j] * h, d[j]};
        }
        else if (renderMode == kParticleRenderStretched)
        {
            // Velocity as the camera sees it, less a share of the camera's own motion.
            const Vector3f v = M.MultiplyVector3(store.velocity[i] + store.animatedVelocity[i]) - constants.cameraVelocity * cameraVelocityScale;
            const float speedSquared = SqrMagnitude(v);
            Vector3f T = P;
            float sx = 1.0f, sy = 0.0f;
            if (speedSquared > kSmallLength)
            {
                const float speed = std::sqrt(speedSquared);
                // The tail end, set back against the motion by speed x velocityScale + lengthScale
                // x size. With speed 4, size 2, velocityScale 0.5 and lengthScale 1 that is 2 + 2
                // = 4 units. Below the speed limit T stays at P and the quad has no length.
                T = P - v * (velocityScale + lengthScale * size / speed);
                // The x and y of the cross product of T and P. It is perpendicular to the plane
                // through the camera, head and tail, so the streak's width faces the viewer. For
                // motion straight along the line of sight it is zero, and so is the width.
                sx = P.z * T.y - P.y * T.z;
                sy = P.x * T.z - P.z * T.x;
                const float length = std::sqrt(sx * sx + sy * sy);
                if (length > 0.0f)
                {
                    sx /= length;
                    sy /= length;
                }
            }
            const Vector3f side(sx, sy, 0.0f);
            // Head and tail alternate here so that u runs along the streak, from the particle to
            // its tail.
            corners[0] = {P + side * h, side};
            corners[1] = {T + side * h, side};
            corners[2] = {T - side * h, -side};
            corners[3] = {P - side * h, -side};
        }
        else
        {
            // The extra 45 degrees makes the directions point at the corners instead of the edges.
            // They have unit length, so each corner lies h from the centre.
            const float a = store.rotation[i] + quarterTurn;
            const float c = std::cos(a), s = std::sin(a);
            const Vector3f d0 = constants.axisX * c + constants.axisY * s;
            const Vector3f d1 = constants.axisY * c - constants.axisX * s;
            const Vector3f d[4] = {d0, d1, -d0, -d1};
            for (int j = 0; j < 4; ++j)
                corners[j] = {P + d[j] * h, d[j]};
        }
        WriteQuad(out, corners, constants, viewInverse, data.colors[i], GetFrames(constants, data, i));
    }
}

bool MeshParticleSource::Init(const Mesh& mesh, const uint16_t* triangleList, int32_t count)
{
    const VertexData& vertexData = mesh.GetVertexData();
    const StrideIterator<Vector3f> position = vertexData.GetVertexBegin();
    // Checked before the first member is set, so a failed Init leaves the source as it was.
    if (vertexData.GetDataPtr() == nullptr || position.GetPointer() == nullptr)
        return false;
    vertexCount = int32_t(mesh.GetVertexCount());
    // These pointers lead into the mesh's own vertex data, which must not be freed or changed
    // while the source is in use.
    positions = position.GetPointer();
    positionStride = position.GetStride();
    const StrideIterator<Vector3f> normal = vertexData.GetNormalBegin();
    const StrideIterator<Vector4f> tangent = vertexData.GetTangentBegin();
    const StrideIterator<ColorRGBA32> color = vertexData.GetColorBegin();
    const StrideIterator<Vector2f> uv = vertexData.GetUVBegin(0);
    // Four floats are enough for the widest channel that falls back to them, the tangent; stride 0
    // makes every vertex read the same ones.
    const uint8_t* zeros = reinterpret_cast<const uint8_t*>(kZeros);
    normals = normal.GetPointer() != nullptr ? normal.GetPointer() : zeros;
    normalStride = normal.GetPointer() != nullptr ? normal.GetStride() : 0;
    tangents = tangent.GetPointer() != nullptr ? tangent.GetPointer() : zeros;
    tangentStride = tangent.GetPointer() != nullptr ? tangent.GetStride() : 0;
    colors = color.GetPointer() != nullptr ? color.GetPointer() : reinterpret_cast<const uint8_t*>(&kWhite);
    colorStride = color.GetPointer() != nullptr ? color.GetStride() : 0;
    uvs = uv.GetPointer() != nullptr ? uv.GetPointer() : zeros;
    uvStride = uv.GetPointer() != nullptr ? uv.GetStride() : 0;
    indexCount = count;
    indices = triangleList;
    return true;
}

// Both ends of a range count as inside, so a value on a border goes to the lower source: with 4
// sources, 0.5 gives 1, not 2. A count of 0, or a value that lands in no range, gives 0.
int PickMeshSource(float u, int count)
{
    if (count <= 0)
        return 0;
    const float q = 1.0f / float(count);
    for (int k = 0; k < count; ++k)
        if (float(k) * q <= u && u <= float(k + 1) * q)
            return k;
    return 0;
}

int ParticleSystemRenderer::ChooseMeshSource(uint32_t randomSeed, int count)
{
    // Depends on the seed and the count alone, so a particle keeps its mesh from frame to frame
    // while the number of sources stays the same.
    return PickMeshSource(Rand::ToFloat(Rand::StreamValue(randomSeed, kParticleMeshChoiceStream)), count);
}

void GetMeshParticleMatrices(const ParticleStore& store, uint32_t i, float size, Matrix4x4f& S, Matrix4x4f& R)
{
    // Used when the store has no axes, or when a particle's axis is too short to normalise.
    Vector3f axis(0.0f, 1.0f, 0.0f);
    if (store.UsesAxisOfRotation())
    {
        const float length = Magnitude(store.axisOfRotation[i]);
        if (length > kSmallLength)
            axis = store.axisOfRotation[i] / length;
    }
    // A quaternion holds the sine and cosine of half the angle.
    const float half = 0.5f * store.rotation[i];
    const float s = std::sin(half);
    R.SetTR(store.position[i], Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half)));
    S = R;
    // Scales the three basis columns and leaves the fourth, the position, alone; scaling that too
    // would move the particle.
    for (int k = 0; k < 3; ++k)
    {
        S.Get(k, 0) *= size;
        S.Get(k, 1) *= size;
        S.Get(k, 2) *= size;
    }
}

// Appends one particle's mesh and moves all three cursors past it, so that the next call carries
// on from there. A vertex takes 24 bytes with mask 0, 36 with normals and 52 with tangents too.
// The caller must have room for the whole mesh. An unknown mask returns false before anything is
// written or moved.
bool ParticleSystemRenderer::WriteMeshParticle(const MeshParticleSource& source, ColorRGBA32 color, const Matrix4x4f& S,
                                               const Matrix4x4f& R, uint32_t normalTangentMask, uint8_t*& vertices,
                                               uint16_t*& indices, uint32_t& vertexBase)
{
    const bool normals = normalTangentMask == kParticleMeshNormalMask || normalTangentMask == kParticleMeshNormalTangentMask;
    const bool tangents = normalTangentMask == kParticleMeshNormalTangentMask;
    if (normalTangentMask != 0 && !normals)
    {
        ErrorString("Invalid normalTangentMask");
        return false;
    }
    uint8_t* out = vertices;
    for (int32_t j = 0; j < source.vertexCount; ++j)
    {
        Vector3f p, n;
        Vector4f t;
        ColorRGBA32 c;
        Vector2f uv;
        // Copied bytewise, since neither the mesh's strides nor the packed output promise
        // alignment.
        std::memcpy(&p, source.positions + size_t(j) * size_t(source.positionStride), sizeof(p));
        std::memcpy(&c, source.colors + size_t(j) * size_t(source.colorStride), sizeof(c));
        std::memcpy(&uv, source.uvs + size_t(j) * size_t(source.uvStride), sizeof(uv));
        const Vector3f position = S.MultiplyPoint3(p);
        // The + 1 lets a full 255 leave the colour unchanged after the shift: 200 with 255 stays
        // 200, and 200 with 128 gives 100.
        const ColorRGBA32 tinted(uint8_t((uint32_t(color.r) * (uint32_t(c.r) + 1)) >> 8), uint8_t((uint32_t(color.g) * (uint32_t(c.g) + 1)) >> 8),
                                 uint8_t((uint32_t(color.b) * (uint32_t(c.b) + 1)) >> 8), uint8_t((uint32_t(color.a) * (uint32_t(c.a) + 1)) >> 8));
        std::memcpy(out, &position, sizeof(position));
        out += sizeof(position);
        if (normals)
        {
            std::memcpy(&n, source.normals + size_t(j) * size_t(source.normalStride), sizeof(n));
            // Turned with R, not S, so the particle's size does not change the normal's length.
            const Vector3f turned = R.MultiplyVector3(n);
            std::memcpy(out, &turned, sizeof(turned));
            out += sizeof(turned);
        }
        std::memcpy(out, &tinted, sizeof(tinted));
        out += sizeof(tinted);
        std::memcpy(out, &uv, sizeof(uv));
        out += sizeof(uv);
        if (tangents)
        {
            std::memcpy(&t, source.tangents + size_t(j) * size_t(source.tangentStride), sizeof(t));
            const Vector3f turned = R.MultiplyVector3(Vector3f(t.x, t.y, t.z));
            // w is a sign, not part of the direction, and passes through unturned.
            const Vector4f tangent(turned.x, turned.y, turned.z, t.w);
            std::memcpy(out, &tangent, sizeof(tangent));
            out += sizeof(tangent);
        }
    }
    vertices = out;
    // Indices left over after the last full triangle are dropped. The sums are stored in 16 bits,
    // so the base plus the mesh's highest index must not exceed 65535.
    for (int32_t k = 0; k + 2 < source.indexCount; k += 3)
    {
        indices[0] = uint16_t(source.indices[k] + vertexBase);
        indices[1] = uint16_t(source.indices[k + 1] + vertexBase);
        indices[2] = uint16_t(source.indices[k + 2] + vertexBase);
        indices += 3;
    }
    // Comes after the indices, which need the base of this mesh. After a first mesh of 24
    // vertices, the second one's index 0 becomes 24.
    vertexBase += uint32_t(source.vertexCount);
    return true;
}
