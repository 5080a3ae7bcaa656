/*
 * Starts new particles on a mesh's first submesh, at its vertices in turn, at random vertices or
 * at random points of its triangles, and pushes them along the normal there. InitParticles picks
 * one mode for the whole batch from the flags and from what FindEmissionSource could read, then
 * fills the records one by one. Without a readable mesh the particles start at the emitter itself,
 * with no push. The systematic cursor and the file-wide generator carry over from one batch to the
 * next, so the order of draws matters.
 */
#include "Runtime/Particles/Legacy/MeshParticleEmitter.h"

#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Particles/Legacy/LegacyEmission.h"
#include "Runtime/Player/Time/TimeManager.h"

IMPLEMENT_OBJECT_CLASS(MeshParticleEmitter)
IMPLEMENT_OBJECT_SERIALIZE(MeshParticleEmitter)

namespace
{
Rand gMeshRandom(4);

void ReseedMeshRandom()
{
    gMeshRandom.SetSeed(4);
}

// The mesh crosses the hooks as an instance ID. The cast is unchecked, so the hooks may only be
// handed a MeshParticleEmitter.
int32_t GetEmitterMesh(Varav::Component& emitter)
{
    return static_cast<MeshParticleEmitter&>(emitter).GetMesh().GetInstanceID();
}

void SetEmitterMesh(Varav::Component& emitter, int32_t meshInstanceID)
{
    static_cast<MeshParticleEmitter&>(emitter).SetMesh(PPtr<Mesh>(meshInstanceID));
}

// A random integer in [0, n): the draw modulo n; nothing is drawn for n = 0.
int RandomIndex(Rand& random, int n)
{
    if (n > 0)
        return int(random.Get() % uint32_t(n));
    // A negative n gives 0 down to n + 1: -3 yields 0, -1 or -2. Widening to 64 bits first lets
    // even the lowest int be negated without overflow.
    if (n < 0)
        return -int(random.Get() % uint32_t(-int64_t(n)));
    return 0;
}

// The surface the particles start from: the mesh's first submesh when it can be read safely.
struct EmissionSource
{
    // The iterators and the index pointer refer to the mesh's own data, so a source is good only
    // while that data stays put; InitParticles keeps one for a single call.
    StrideIterator<Vector3f> positions;
    StrideIterator<Vector3f> normals;
    const uint16_t* indices = nullptr;
    int vertexCount = 0;
    int indexCount = 0;
    int topology = 0;
    bool hasNormals = false;
};

// False means there is no surface at all and the caller emits from the emitter. Unusable indices
// alone still return true with an index count of 0: the vertex modes go on working, and the
// triangle modes find no triangle.
bool FindEmissionSource(Mesh* mesh, EmissionSource& source)
{
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return false;
    const SubMesh& submesh = mesh->GetSubMesh(0);
    const VertexData& data = mesh->GetVertexData();
    if (submesh.indexCount == 0 || data.GetDataPtr() == nullptr)
        return false;
    // Without positions there is nothing to start from.
    source.positions = data.MakeBegin<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
    if (source.positions.GetPointer() == nullptr)
        return false;
    // Normals are optional; without them the particles get no push.
    source.normals = data.MakeBegin<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    source.hasNormals = source.normals.GetPointer() != nullptr;
    source.vertexCount = int(mesh->GetVertexCount());
    source.topology = submesh.topology;
    // Only the indices that lie inside the index data, and only while every one names a vertex.
    const uint16_t* indices = mesh->GetSubMeshIndexData(0);
    // The count is in 16-bit indices from the submesh's first byte: 24 bytes of index data and a
    // first byte of 12 leave 6, so a submesh of 7 is refused whole.
    const size_t available = indices != nullptr ? (mesh->GetIndexBuffer().size() - submesh.firstByte) / sizeof(uint16_t) : 0;
    if (indices != nullptr && submesh.indexCount <= available)
    {
        bool inRange = true;
        for (uint32_t i = 0; i < submesh.indexCount && inRange; ++i)
            inRange = indices[i] < source.vertexCount;
        if (inRange)
        {
            source.indices = indices;
            source.indexCount = int(submesh.indexCount);
        }
    }
    return true;
}

// Here i is the triangle's last corner and must be at least 2. Strips may repeat an index to join
// pieces: in 0 1 2 2 3, the triangle ending at i = 3 is 1 2 2 and has no area.
bool IsStripTriangleUsable(const uint16_t* indices, int i)
{
    return indices[i - 2] != indices[i - 1] && indices[i - 1] != indices[i] && indices[i - 2] != indices[i];
}

enum SourceMode
{
    // The local point and normal stay zero, which puts the particle on the emitter's path with no
    // push.
    kFromEmitter,
    kSystematic,
    kRandomVertex,
    kStripTriangle,
    kListTriangle,
    // The appended particles stay zero.
    kNothing
};
}  // namespace

void MeshParticleEmitter::InitializeClass()
{
    GetEngineCallbackLists().groups[kLevelLoadFinishedCallbacks].Add(&ReseedMeshRandom);
    MeshFilterEmitterHooks& hooks = GetMeshFilterEmitterHooks();
    hooks.getMesh = &GetEmitterMesh;
    hooks.setMesh = &SetEmitterMesh;
}

void MeshParticleEmitter::CleanupClass()
{
    GetEngineCallbackLists().groups[kLevelLoadFinishedCallbacks].Remove(&ReseedMeshRandom);
    // The filter reaches this class through these pointers, so they must not outlive its
    // registration.
    GetMeshFilterEmitterHooks() = MeshFilterEmitterHooks{nullptr, nullptr};
}

void MeshParticleEmitter::ResetToDefaults()
{
    Super::ResetToDefaults();
    interpolateTriangles = false;
    systematic = false;
    minNormalVelocity = 0.0f;
    maxNormalVelocity = 0.0f;
}

template <class TransferFunction>
void MeshParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Packed straight after the base's one-shot flag.
    transfer.Transfer(interpolateTriangles, "m_InterpolateTriangles", 0);
    transfer.Transfer(systematic, "m_Systematic", 0);
    // Pads after the two packed flags, before the floats begin.
    transfer.Align();
    transfer.Transfer(minNormalVelocity, "m_MinNormalVelocity", 0);
    transfer.Transfer(maxNormalVelocity, "m_MaxNormalVelocity", 0);
    transfer.Transfer(m_Mesh, "m_Mesh", 0);
}

const StoredFieldRange kMeshParticleEmitterRanges[] = {
    StoredFinite("m_MinNormalVelocity", 0.0, 1e6),
    StoredFinite("m_MaxNormalVelocity", 0.0, 1e6),
};
REGISTER_STORED_FIELD_RANGES(MeshParticleEmitter, kMeshParticleEmitterRanges)

void MeshParticleEmitter::InitParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                                        uint32_t first)
{
    TimeManager* time = GetTimeManagerPtr();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    Rand& random = gMeshRandom;

    Matrix3x3f scale;
    scale.SetIdentity();
    if (Transform* transform = GetTransform())
        scale = transform->GetWorldScaleMatrix();
    // Normals need the inverse transpose, or unequal scale would tilt them off the surface.
    // Unrotated with scale (2, 1, 1), normal (1, 1, 0) becomes (0.5, 1, 0), still square to the
    // stretched face. A scale of zero on an axis has no inverse; the zero matrix then means no
    // push.
    Matrix3x3f normalMatrix = rotation;
    normalMatrix.MultiplyInPlace(scale);
    if (!normalMatrix.InvertTranspose())
        normalMatrix.SetZero();

    EmissionSource source;
    SourceMode mode = kFromEmitter;
    if (FindEmissionSource(m_Mesh.Deref(), source))
    {
        if (systematic)
        {
            mode = source.vertexCount == 0 ? kNothing : kSystematic;
            // The cursor survives between calls, and the mesh may since have been replaced by one
            // with fewer vertices.
            if (m_SystematicCursor >= source.vertexCount)
                m_SystematicCursor = 0;
        }
        else if (interpolateTriangles)
        {
            // This scan is what lets the search in the particle loop end: strip mode is chosen
            // only when at least one triangle can be found.
            if (source.topology == kPrimitiveTriangleStripDeprecated)
            {
                // A strip without a triangle of three different corners emits as from no mesh.
                bool usable = false;
                for (int i = 2; i < source.indexCount && !usable; ++i)
                    usable = IsStripTriangleUsable(source.indices, i);
                mode = usable ? kStripTriangle : kFromEmitter;
            }
            else if (source.topology == kPrimitiveTriangles)
                mode = source.indexCount / 3 > 0 ? kListTriangle : kFromEmitter;
            else
                mode = kNothing;
        }
        else
            mode = source.vertexCount == 0 ? kNothing : kRandomVertex;
    }
    // The appended records keep an energy of zero, which the animator treats as dead, and the
    // bounds do not grow.
    if (mode == kNothing)
        return;

    for (uint32_t p = first; p < particles.size(); ++p)
    {
        Particle& particle = particles[p];
        Vector3f point;
        Vector3f normal;
        // A random vertex is drawn before the energy, a triangle after it. Moving either changes
        // the numbers that the rest of the batch receives.
        if (mode == kRandomVertex)
        {
            const int vertex = RandomIndex(random, source.vertexCount);
            point = source.positions[vertex];
            if (source.hasNormals)
                normal = source.normals[vertex];
        }
        InitParticleEnergy(random, particle, dt);
        if (mode == kSystematic)
        {
            point = source.positions[m_SystematicCursor];
            if (source.hasNormals)
                normal = source.normals[m_SystematicCursor];
            // With 4 vertices and the cursor at 3, two new particles take vertices 3 and 0.
            if (++m_SystematicCursor >= source.vertexCount)
                m_SystematicCursor = 0;
        }
        else if (mode == kStripTriangle || mode == kListTriangle)
        {
            int corner;
            // Triangles are equally likely whatever their area, so small ones are covered more
            // densely. With 9 indices the draw is 0 to 2, and 2 gives corner 6.
            if (mode == kListTriangle)
                corner = 3 * RandomIndex(random, source.indexCount / 3);
            else
            {
                // Walk forward from a random triangle to the first whole one; from the end, draw again.
                // The strip holds a whole triangle, so a draw at or before it ends the search.
                int i = 2 + RandomIndex(random, source.indexCount - 2);
                if (!IsStripTriangleUsable(source.indices, i))
                    for (;;)
                    {
                        i = 2 + RandomIndex(random, source.indexCount - 2);
                        while (i < source.indexCount && !IsStripTriangleUsable(source.indices, i))
                            ++i;
                        if (i < source.indexCount)
                            break;
                    }
                corner = i - 2;
            }
            float u1 = random.GetFloat();
            float u2 = random.GetFloat();
            // Folds the half of the unit square outside the triangle back in: 0.7 and 0.6 become
            // 0.3 and 0.4, leaving 0.3 for the third corner. Unfolded, that weight would be -0.3
            // and the point would lie off the triangle.
            if (u1 + u2 > 1.0f)
            {
                u1 = 1.0f - u1;
                u2 = 1.0f - u2;
            }
            const float u3 = 1.0f - u1 - u2;
            const int a = source.indices[corner], b = source.indices[corner + 1], c = source.indices[corner + 2];
            point = source.positions[a] * u1 + source.positions[b] * u2 + source.positions[c] * u3;
            if (source.hasNormals)
                normal = source.normals[a] * u1 + source.normals[b] * u2 + source.normals[c] * u3;
        }

        const Vector3f scaledPoint = scale.MultiplyVector3(point);
        Vector3f pushDirection = normalMatrix.MultiplyVector3(normal);
        const float pushLength = Magnitude(pushDirection);
        // A zero direction stays zero, yet the speed below is still drawn, so the sequence is the
        // same with or without normals.
        if (pushLength != 0.0f)
            pushDirection = pushDirection / pushLength;

        const float timeOffset = Rand::Range(0.0f, dt, random.GetFloat());
        // An emitter that moved from x = 0 to x = 10 with a fraction of 0.25 starts this particle
        // around x = 2.5.
        const float pathFraction = random.GetFloat();
        particle.position = m_PreviousEmitterPosition + velocity * timeOffset +
                            (m_CurrentEmitterPosition - m_PreviousEmitterPosition) * pathFraction + rotation.MultiplyVector3(scaledPoint);
        const float normalSpeed = Rand::Range(minNormalVelocity, maxNormalVelocity, random.GetFloat());
        // The push was already turned by normalMatrix; only the random velocity still needs the
        // rotation.
        particle.velocity = velocity + pushDirection * normalSpeed;
        particle.velocity += rotation.MultiplyVector3(LegacyEmission::RandomVelocity(random, rndVelocity));
        particle.rotation = rndRotation ? Rand::Range(0.0f, kTwoPI, random.GetFloat()) : 0.0f;
        particle.angularVelocity =
            LegacyEmission::DegreesToRadians(angularVelocity + Rand::Range(-rndAngularVelocity, rndAngularVelocity, random.GetFloat()));
        particle.color = ColorRGBA32(255, 255, 255, 255);
        particle.size = Rand::Range(minSize, maxSize, random.GetFloat());
        m_Info.bounds.Encapsulate(particle.position);
    }
}
