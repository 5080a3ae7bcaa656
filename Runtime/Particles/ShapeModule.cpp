/*
 * Gives newly emitted particles a start position and a direction, and estimates the box such
 * particles can cover. Bind links the module to its mesh, has the mesh cache rebuilt and seeds the
 * generator. Emit then draws a point and direction for each new particle, taking mesh points from
 * that cache, and hands both to ApplyShape, which writes them into the store. All randomness comes
 * from the one generator member, so adding, removing or reordering a draw changes every later
 * particle of a seeded system. The bounds code draws nothing and works from the same shape fields.
 */
#include "Runtime/Particles/ShapeModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/MeshUtility/TriangleStrips.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemState.h"

using namespace ParticleModuleDetail;

// The generator's seed of 0 only holds until Bind or Reseed replaces it.
ShapeModule::ShapeModule()
    : ParticleSystemModule(true), type(kShapeCone), radius(1.0f), angle(25.0f), length(5.0f), boxX(1.0f), boxY(1.0f), boxZ(1.0f),
      placementMode(kPlacementVertex), randomDirection(false), random(0)
{
}

ShapeModule::~ShapeModule()
{
    // Bind may have registered this member node with a mesh, so it has to leave the mesh's list
    // before its memory goes away.
    Mesh::RemoveObjectUser(m_MeshUser);
}

// Brings the fields into the ranges the other methods count on: a type of 12 becomes 9, the last
// one Emit has a case for, and an angle of 120 becomes 90, a cone opened flat.
void ShapeModule::CheckConsistency()
{
    type = std::clamp(type, int32_t(kShapeSphere), int32_t(kShapeConeVolumeShell));
    placementMode = std::clamp(placementMode, int32_t(kPlacementVertex), int32_t(kPlacementTriangle));
    angle = Clamp(angle, 0.0f, 90.0f);
    radius = AtLeast(radius, 0.01f);
    length = AtLeast(length, 0.0f);
    boxX = AtLeast(boxX, 0.0f);
    boxY = AtLeast(boxY, 0.0f);
    boxZ = AtLeast(boxZ, 0.0f);
}

void ShapeModule::Reseed(const ParticleSystemSettings& settings)
{
    // A non-zero seed in the settings makes the draws repeatable; zero asks for a fresh seed on
    // each call.
    random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextParticleSystemSeed());
}

namespace
{
const float kTwoPi = 6.28318530718f;

// t·a + b·(1 − t), t the next float.
float Range(Rand& random, float a, float b)
{
    const float t = random.GetFloat();
    return a * t + b * (1.0f - t);
}

// Height and angle are both drawn evenly, which spreads the points evenly over the sphere's
// surface. The radius at that height follows from the unit length: z = 0.6 gives rho = 0.8. The
// max keeps rounding from handing sqrt a negative number.
Vector3f RandomUnitVector(Rand& random)
{
    const float z = Range(random, -1.0f, 1.0f);
    const float phi = Range(random, 0.0f, kTwoPi);
    const float rho = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3f(rho * std::cos(phi), rho * std::sin(phi), z);
}

void RandomDiscPoint(Rand& random, float& x, float& y)
{
    const float phi = Range(random, 0.0f, kTwoPi);
    // The square root spreads points evenly over the area: a draw of 0.25 gives r = 0.5, so a
    // quarter of the points land in the inner half radius, which holds a quarter of the disc.
    const float r = std::sqrt(Range(random, 0.0f, 1.0f));
    x = r * std::cos(phi);
    y = r * std::sin(phi);
}

// Vectors too short to have a usable direction become zero instead of being divided by almost
// nothing. Callers must expect a zero result, which in ApplyShape leaves the particle with no
// velocity.
Vector3f SafeNormalize(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// A point on the unit circle at a random angle.
void RandomCirclePoint(Rand& random, float& x, float& y)
{
    const float phi = Range(random, 0.0f, kTwoPi);
    x = std::cos(phi);
    y = std::sin(phi);
    const float length = std::sqrt(x * x + y * y);
    if (length > 0.00001f)
    {
        x /= length;
        y /= length;
    }
    else
        x = y = 0.0f;
}

// Multiplies two colour bytes as fractions without a division. Adding 1 to v makes 255 neutral:
// 200 * 256 >> 8 is 200 again, while v = 0 gives 0 for any c.
uint8_t MultiplyByte(uint8_t c, uint8_t v)
{
    return uint8_t((uint32_t(c) * (uint32_t(v) + 1)) >> 8);
}
}  // namespace

void ShapeModule::Bind(ParticleSystem* owner, const ParticleSystemSettings& settings)
{
    // The node may still hang on the previously bound mesh, so it is taken off before it is added
    // to another.
    Mesh::RemoveObjectUser(m_MeshUser);
    m_Owner = owner;
    m_MeshPtr = PPtr<Mesh>(m_Mesh.instanceID).Deref();
    // The mesh tells its users through their component, so a module without an owner only reads it.
    if (m_MeshPtr != nullptr && owner != nullptr)
    {
        m_MeshUser.component = owner;
        m_MeshPtr->AddObjectUser(m_MeshUser);
    }
    // Reads m_MeshPtr, so it must come after the lookup above.
    RebuildMeshCache();
    Reseed(settings);
}

void ShapeModule::RebuildMeshCache()
{
    // Emptying the cache first means that an early return below leaves no stale triangles, and
    // Emit skips mesh emission while either array is empty.
    m_Vertices.resize_uninitialized(0);
    m_Triangles.resize_uninitialized(0);
    m_TotalArea = 0.0f;
    if (m_MeshPtr == nullptr)
        return;
    const Mesh& mesh = *m_MeshPtr;
    if (mesh.GetSubMeshCount() == 0)
        return;
    const SubMesh& sub = mesh.GetSubMesh(0);
    const uint16_t* indices = mesh.GetSubMeshIndexData(0);
    // The sub-mesh's counts come from the file: never read past the index buffer it points into.
    const size_t available = indices != nullptr ? (mesh.GetIndexBuffer().size() - sub.firstByte) / 2 : 0;
    // Takes the smaller of the two counts: 12 stated indices with room for 9 give 9, and a null
    // index pointer gives 0.
    const int indexCount = int(std::min<size_t>(sub.indexCount, available));
    // Declared outside the strip branch because corners may point into it until the triangle loop
    // is done.
    dynamic_array<uint16_t> destripped(kMemTempAlloc);
    const uint16_t* corners = indices;
    int triangleCount = 0;
    if (sub.topology == kPrimitiveTriangles)
        triangleCount = indexCount / 3;
    else if (sub.topology == kPrimitiveTriangleStripDeprecated)
    {
        if (indexCount >= 3)
        {
            // Counting comes first because the buffer must hold three indices for each triangle
            // before the strip is unpacked into it.
            triangleCount = CountTrianglesInStrip16(indices, indexCount);
            destripped.resize_uninitialized(uint32_t(triangleCount) * 3);
            if (triangleCount > 0)
                DestripifyIndices16(indices, indexCount, destripped.data());
            corners = destripped.data();
        }
    }
    else
    {
        // Other topologies have no triangles to sample. Dropping the pointer makes GetMesh return
        // null as well, until Bind looks the mesh up again.
        m_MeshPtr = nullptr;
        return;
    }

    const VertexData& vertexData = mesh.GetVertexData();
    const uint32_t vertexCount = mesh.GetVertexCount();
    StrideIterator<Vector3f> positions = vertexData.GetVertexBegin();
    if (positions.GetPointer() == nullptr || vertexCount == 0)
        return;
    m_Triangles.reserve(uint32_t(triangleCount));
    for (int t = 0; t < triangleCount; ++t)
    {
        const uint16_t a = corners[3 * t], b = corners[3 * t + 1], c = corners[3 * t + 2];
        // An index past the vertices would read outside the position channel.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        MeshTriangle& triangle = m_Triangles.push_back_uninitialized();
        const Vector3f& p0 = positions[a];
        // Half the length of the cross product of two edges: edges (2,0,0) and (0,2,0) give 0.5 *
        // 4 = 2. Only the length counts, so the winding does not matter.
        triangle.area = 0.5f * Magnitude(Cross(positions[c] - p0, positions[b] - p0));
        triangle.corners[0] = a;
        triangle.corners[1] = b;
        triangle.corners[2] = c;
        m_TotalArea += triangle.area;
    }
    // With the largest triangles in front, the linear search in SampleMeshTriangle tends to end
    // after few steps.
    std::sort(m_Triangles.begin(), m_Triangles.end(),
              [](const MeshTriangle& l, const MeshTriangle& r) { return l.area > r.area; });

    StrideIterator<Vector3f> normals = vertexData.GetNormalBegin();
    StrideIterator<ColorRGBA32> colors = vertexData.GetColorBegin();
    // Vertices keep their mesh order, since the triangles' corners index this array directly. A
    // missing colour channel becomes white, which leaves the particle's colour unchanged in Emit;
    // a missing normal becomes zero, so such a particle gets no velocity unless directions are
    // random.
    m_Vertices.resize_uninitialized(vertexCount);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        m_Vertices[v].position = positions[v];
        m_Vertices[v].normal = normals.GetPointer() != nullptr ? normals[v] : Vector3f(0.0f, 0.0f, 0.0f);
        m_Vertices[v].color = colors.GetPointer() != nullptr ? colors[v] : ColorRGBA32(255, 255, 255, 255);
    }
}

// Picks a triangle with a chance proportional to its area, then a point in it by three weights
// that sum to 1. Needs a filled triangle cache, which Emit checks. The blended normal is not unit
// length; ApplyShape normalizes it.
void ShapeModule::SampleMeshTriangle(Vector3f& position, Vector3f& normal, ColorRGBA32& color)
{
    const float r = Range(random, 0.0f, m_TotalArea);
    // Stays at the largest triangle if rounding leaves the running sum just short of r, as the
    // total was added up in another order. With areas 3 and 1, r = 3.5 passes the first (3) and
    // stops at the second (4).
    uint32_t chosen = 0;
    float sum = 0.0f;
    for (uint32_t t = 0; t < m_Triangles.size(); ++t)
    {
        sum += m_Triangles[t].area;
        if (sum >= r)
        {
            chosen = t;
            break;
        }
    }
    float w[3];
    w[0] = random.GetFloat();
    w[1] = random.GetFloat();
    // Two free draws cover a parallelogram; folding the far half back keeps the point inside the
    // triangle and the spread even. Draws 0.7 and 0.6 become 0.3 and 0.4, leaving 0.3 for the
    // third weight.
    if (w[0] + w[1] > 1.0f)
    {
        w[0] = 1.0f - w[0];
        w[1] = 1.0f - w[1];
    }
    w[2] = 1.0f - w[0] - w[1];
    if (placementMode == kPlacementEdge)
    {
        // Moves the point onto an edge by sharing one corner's weight between the other two, so
        // the sum stays 1: weights 0.2, 0.3, 0.5 with the last dropped become 0.45, 0.55, 0.
        const uint32_t dropped = random.Get() % 3;
        const float half = w[dropped] * 0.5f;
        w[dropped] = 0.0f;
        w[(dropped + 1) % 3] += half;
        w[(dropped + 2) % 3] += half;
    }
    const MeshTriangle& triangle = m_Triangles[chosen];
    position = Vector3f(0.0f, 0.0f, 0.0f);
    normal = Vector3f(0.0f, 0.0f, 0.0f);
    float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 3; ++k)
    {
        const MeshVertex& v = m_Vertices[triangle.corners[k]];
        position += v.position * w[k];
        normal += v.normal * w[k];
        rgba[0] += w[k] * (v.color.r / 255.0f);
        rgba[1] += w[k] * (v.color.g / 255.0f);
        rgba[2] += w[k] * (v.color.b / 255.0f);
        rgba[3] += w[k] * (v.color.a / 255.0f);
    }
    color = ColorRGBA32(ColorRGBAf(rgba[0], rgba[1], rgba[2], rgba[3]));
}

// Takes p and d in the emitter's space. The emitter scale stretches the position only, never the
// direction, and the result is added to the position already in the store.
void ShapeModule::ApplyShape(const ParticleSystemRuntime& runtime, ParticleStore& store, const Matrix4x4f& M, uint32_t i,
                             Vector3f p, Vector3f d, bool randomize)
{
    if (randomize)
        d = RandomUnitVector(random);
    d = SafeNormalize(d);
    const Vector3f& s = runtime.emitterScale;
    p = Vector3f(p.x * s.x, p.y * s.y, p.z * s.z);
    const Vector3f offset = M.MultiplyVector3(p);
    store.position[i] += offset;
    // The velocity already stored supplies only its speed here; its old direction is discarded.
    store.velocity[i] = M.MultiplyVector3(d * Magnitude(store.velocity[i]));
    if (store.UsesAxisOfRotation())
    {
        // At right angles to d within the xy plane. It shrinks to nothing as d nears the z axis,
        // so the offset's perpendicular is tried next and the y axis last, which keeps the stored
        // axis from being zero.
        Vector3f axis(-d.y, d.x, 0.0f);
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Vector3f(-offset.y, offset.x, 0.0f);
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Vector3f(0.0f, 1.0f, 0.0f);
        store.axisOfRotation[i] = SafeNormalize(axis);
    }
}

void ShapeModule::Emit(const ParticleSystemSettings&, const ParticleSystemRuntime& runtime, ParticleStore& store,
                       const Matrix4x4f& M, uint32_t first)
{
    const float a = angle / 360.0f * kTwoPi;
    const float cosA = std::cos(a), sinA = std::sin(a);
    const uint32_t count = store.GetParticleCount();
    // Without usable mesh data the new particles keep the position and velocity they came with.
    if (type == kShapeMesh && (m_MeshPtr == nullptr || m_Vertices.empty() || m_Triangles.empty()))
        return;
    for (uint32_t i = first; i < count; ++i)
    {
        switch (type)
        {
            case kShapeMesh:
            {
                Vector3f position, normal;
                ColorRGBA32 c;
                if (placementMode == kPlacementVertex)
                {
                    // Each cached vertex is equally likely whatever the size of the triangles
                    // around it, including vertices the first sub-mesh does not use.
                    const MeshVertex& v = m_Vertices[random.Get() % m_Vertices.size()];
                    position = v.position;
                    normal = v.normal;
                    c = v.color;
                }
                else
                    SampleMeshTriangle(position, normal, c);
                ApplyShape(runtime, store, M, i, position, normal, randomDirection);
                ColorRGBA32& out = store.color[i];
                out = ColorRGBA32(MultiplyByte(out.r, c.r), MultiplyByte(out.g, c.g), MultiplyByte(out.b, c.b),
                                  MultiplyByte(out.a, c.a));
                break;
            }
            case kShapeSphere:
            case kShapeSphereShell:
            case kShapeHemisphere:
            case kShapeHemisphereShell:
            {
                Vector3f u = RandomUnitVector(random);
                // Mirroring the lower half upwards keeps the spread even without a second draw.
                if (type == kShapeHemisphere || type == kShapeHemisphereShell)
                    u.z = std::fabs(u.z);
                const bool volume = type == kShapeSphere || type == kShapeHemisphere;
                // The cube root fills the volume evenly: a draw of 0.125 gives half the radius,
                // which encloses an eighth of the ball. Shell types skip this draw.
                const float k = volume ? std::cbrt(random.GetFloat()) : 1.0f;
                ApplyShape(runtime, store, M, i, u * (radius * k), u, randomDirection);
                break;
            }
            case kShapeCone:
            {
                float px, py;
                RandomDiscPoint(random, px, py);
                float qx = px, qy = py;
                // A random direction here is a second disc point, so it still leans no further
                // than the cone's angle. That is why ApplyShape is told not to randomize; it would
                // replace the direction with one from the whole sphere.
                if (randomDirection)
                    RandomDiscPoint(random, qx, qy);
                ApplyShape(runtime, store, M, i, Vector3f(radius * px, radius * py, 0.0f), Vector3f(sinA * qx, sinA * qy, cosA),
                           false);
                break;
            }
            case kShapeBox:
            {
                const float x = Range(random, -boxX * 0.5f, boxX * 0.5f);
                const float y = Range(random, -boxY * 0.5f, boxY * 0.5f);
                const float z = Range(random, -boxZ * 0.5f, boxZ * 0.5f);
                ApplyShape(runtime, store, M, i, Vector3f(x, y, z), Vector3f(0.0f, 0.0f, 1.0f), randomDirection);
                break;
            }
            case kShapeConeShell:
            {
                float ex, ey;
                RandomCirclePoint(random, ex, ey);
                float qx = ex, qy = ey;
                if (randomDirection)
                    RandomDiscPoint(random, qx, qy);
                ApplyShape(runtime, store, M, i, Vector3f(radius * ex, radius * ey, 0.0f), Vector3f(sinA * qx, sinA * qy, cosA),
                           false);
                break;
            }
            case kShapeConeVolume:
            case kShapeConeVolumeShell:
            {
                float px, py;
                if (type == kShapeConeVolume)
                    RandomDiscPoint(random, px, py);
                else
                    RandomCirclePoint(random, px, py);
                const Vector3f d(sinA * px, sinA * py, cosA);
                // A distance along the particle's own slanted line, not a height. The direction is
                // normalized before use because disc points inside the rim give a d shorter than
                // 1. With radius 1, angle 30 and L = 5, a rim point at x = 1 ends at x = 3.5, z =
                // 4.33.
                const float L = length * random.GetFloat();
                const Vector3f p = Vector3f(radius * px, radius * py, 0.0f) + SafeNormalize(d) * L;
                ApplyShape(runtime, store, M, i, p, d, randomDirection);
                break;
            }
            default:
                break;
        }
    }
}

// Only ever widens the box passed in, so the caller must give it a valid starting box. Both travel
// values may be negative, for particles that move against their direction.
void ShapeModule::GetProceduralBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& s, float n, float f) const
{
    Vector3f lo(0.0f, 0.0f, 0.0f), hi(0.0f, 0.0f, 0.0f);
    const float a = angle / 360.0f * kTwoPi;
    const float sinA = std::sin(a), cosA = std::cos(a);
    switch (type)
    {
        case kShapeSphere:
        case kShapeSphereShell:
            lo = Vector3f(-radius, -radius, -radius);
            hi = Vector3f(radius, radius, radius);
            break;
        case kShapeHemisphere:
        case kShapeHemisphereShell:
            lo = Vector3f(-radius, -radius, 0.0f);
            hi = Vector3f(radius, radius, radius);
            break;
        case kShapeCone:
        case kShapeConeShell:
            lo = Vector3f(-radius, -radius, 0.0f);
            hi = Vector3f(radius, radius, 0.0f);
            break;
        case kShapeBox:
            lo = Vector3f(-boxX, -boxY, -boxZ) * 0.5f;
            hi = Vector3f(boxX, boxY, boxZ) * 0.5f;
            break;
        case kShapeMesh:
            if (m_MeshPtr != nullptr && m_MeshPtr->GetSubMeshCount() > 0)
            {
                lo = m_MeshPtr->GetSubMesh(0).localAABB.GetMin();
                hi = m_MeshPtr->GetSubMesh(0).localAABB.GetMax();
            }
            break;
        default:
        {
            const float R = radius + length * sinA;
            lo = Vector3f(-R, -R, 0.0f);
            hi = Vector3f(R, R, length * cosA);
            break;
        }
    }
    lo = Vector3f(lo.x * s.x, lo.y * s.y, lo.z * s.z);
    hi = Vector3f(hi.x * s.x, hi.y * s.y, hi.z * s.z);

    const bool cone = type == kShapeCone || type == kShapeConeShell || type == kShapeConeVolume || type == kShapeConeVolumeShell;
    Vector3f dmin(-1.0f, -1.0f, -1.0f), dmax(1.0f, 1.0f, 1.0f);
    // The two flat cones are left out because their random directions stay within the cone's
    // angle. For the rest a direction and its opposite are equally likely, so the sign of the
    // travel no longer matters.
    if (randomDirection && type != kShapeCone && type != kShapeConeShell)
    {
        n = std::fabs(n);
        f = std::fabs(f);
    }
    else if (type == kShapeHemisphere || type == kShapeHemisphereShell)
        dmin.z = 0.0f;
    else if (type == kShapeBox)
    {
        dmin = Vector3f(0.0f, 0.0f, 0.0f);
        dmax = Vector3f(0.0f, 0.0f, 1.0f);
    }
    else if (cone)
    {
        dmin = Vector3f(-sinA, -sinA, 0.0f);
        dmax = Vector3f(sinA, sinA, 1.0f);
    }
    // Walks x, y and z by index, which relies on Vector3f holding them as three consecutive
    // floats.
    const float* l = &lo.x;
    const float* h = &hi.x;
    const float* dl = &dmin.x;
    const float* dh = &dmax.x;
    float* outLo = &boundsMin.x;
    float* outHi = &boundsMax.x;
    for (int k = 0; k < 3; ++k)
    {
        // For a box 2 deep along z at scale 1, with travel from 0 to 10, the directions run from 0
        // to 1: the low side stays at -1 and the high side becomes 1 + 10 = 11.
        const float mn = std::min({l[k], l[k] + f * dl[k], n * dl[k], n * dh[k]});
        const float mx = std::max({h[k], h[k] + f * dh[k], n * dl[k], n * dh[k]});
        outLo[k] = std::min(outLo[k], mn);
        outHi[k] = std::max(outHi[k], mx);
    }
}
