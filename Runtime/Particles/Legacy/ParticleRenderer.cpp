#include "Runtime/Particles/Legacy/ParticleRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"

IMPLEMENT_OBJECT_CLASS(ParticleRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

namespace LegacyRendererDetail
{
// Half the diagonal of a unit square: how far a particle's quad reaches past its centre.
const float kQuadReach = 0.70710677f;
const float kSmallSquare = 0.00001f;
const uint32_t kVertexChannelMask = 0xF;
const int32_t kTileCountLimit = 1 << 28;

// Sort keys of the sorted mode, kept between draws and never shrunk.
dynamic_array<float>* gSortKeys = nullptr;

void MarkLegacyRenderer(Varav::Component& renderer)
{
    static_cast<ParticleRenderer&>(renderer).MarkForUpdate();
}

float LimitedSize(const LegacyQuadFrame& frame, float size, float depth)
{
    return std::min(size, frame.sizeLimitSlope * depth + frame.sizeLimitOffset);
}

inline void WriteCorner(LegacyParticleVertex& out, const Vector3f& position, ColorRGBA32 color, float u, float v)
{
    out.position = position;
    out.normal = Vector3f(0.0f, 0.0f, 1.0f);
    out.color = color;
    out.u = u;
    out.v = v;
}
}  // namespace LegacyRendererDetail

using namespace LegacyRendererDetail;

ParticleRenderer::ParticleRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(kRendererParticle, label, mode)
{
    // Out of the scene until the emitter has particles to show.
    SetVisible(false);
}

ParticleRenderer::~ParticleRenderer()
{
    FreeTiles();
}

void ParticleRenderer::InitializeClass()
{
    GetLegacyParticleHooks().markRendererForUpdate = &MarkLegacyRenderer;
}

void ParticleRenderer::CleanupClass()
{
    GetLegacyParticleHooks().markRendererForUpdate = nullptr;
    delete gSortKeys;
    gSortKeys = nullptr;
}

void ParticleRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    RebuildUvTilesFromGrid();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Written so that NaN fails the test and is replaced too.
    if (!(maxParticleSize > 0.0f))
        maxParticleSize = 0.0f;
    m_XTiles = std::max(m_XTiles, 1);
    m_YTiles = std::max(m_YTiles, 1);
    if (!(m_Cycles > 0.0f))
        m_Cycles = 0.0f;
}

void ParticleRenderer::ResetToDefaults()
{
    Super::ResetToDefaults();
    stretchParticles = kLegacyBillboard;
    lengthScale = 2.0f;
    velocityScale = 0.0f;
    maxParticleSize = 0.25f;
    cameraVelocityScale = 0.0f;
    m_XTiles = 1;
    m_YTiles = 1;
    m_Cycles = 1.0f;
}

void ParticleRenderer::FreeTiles()
{
    delete[] m_Tiles;
    m_Tiles = nullptr;
    m_TileCount = 0;
}

void ParticleRenderer::RebuildUvTilesFromGrid()
{
    m_XTiles = std::max(m_XTiles, 1);
    m_YTiles = std::max(m_YTiles, 1);
    FreeTiles();
    // A single cell is the whole texture, drawn without a table.
    if (m_XTiles == 1 && m_YTiles == 1)
        return;
    const int64_t count = int64_t(m_XTiles) * int64_t(m_YTiles);
    if (count >= kTileCountLimit)
        return;
    m_TileCount = int32_t(count);
    m_Tiles = new Rectf[size_t(count)];
    const float w = 1.0f / float(m_XTiles);
    const float h = 1.0f / float(m_YTiles);
    for (int32_t i = 0; i < m_TileCount; ++i)
        m_Tiles[i] = Rectf(float(i % m_XTiles) * w, 1.0f - h - float(i / m_XTiles) * h, w, h);
}

void ParticleRenderer::SetUvTiles(const Rectf* tiles, int count)
{
    FreeTiles();
    if (count <= 0 || count >= kTileCountLimit || tiles == nullptr)
        return;
    m_Tiles = new Rectf[size_t(count)];
    std::copy(tiles, tiles + count, m_Tiles);
    m_TileCount = count;
}

void ParticleRenderer::SetUvAnimationXTile(int tiles)
{
    tiles = std::max(tiles, 1);
    if (tiles == m_XTiles)
        return;
    m_XTiles = tiles;
    RebuildUvTilesFromGrid();
}

void ParticleRenderer::SetUvAnimationYTile(int tiles)
{
    tiles = std::max(tiles, 1);
    if (tiles == m_YTiles)
        return;
    m_YTiles = tiles;
    RebuildUvTilesFromGrid();
}

void ParticleRenderer::SetUvAnimationCycles(float cycles)
{
    cycles = std::max(0.0f, cycles);
    if (cycles != m_Cycles)
        m_Cycles = cycles;
}

ParticleEmitter* ParticleRenderer::GetEmitter()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<ParticleEmitter*>(gameObject->FindComponentDerived(ParticleEmitter::kClassID)) : nullptr;
}

void ParticleRenderer::RefreshSceneRegistration()
{
    if (ParticleEmitter* emitter = GetEmitter())
    {
        const bool any = !emitter->GetParticleArray().empty();
        SetVisible(any);
        if (any)
            SetTransformInfoDirty();
    }
    else
        SetInRendererList(false);
    Super::RefreshSceneRegistration();
}

void ParticleRenderer::ExtendBoundsForStretch(const ParticleArray& particles, MinMaxAABB& bounds) const
{
    for (const Particle& p : particles)
    {
        const float square = SqrMagnitude(p.velocity);
        if (square > kSmallSquare)
            bounds.Encapsulate(p.position - p.velocity * (velocityScale + lengthScale * p.size / std::sqrt(square)));
    }
}

void ParticleRenderer::UpdateTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    if (m_TransformDirty != 0)
    {
        info.invScale = 1.0f;
        info.transformType = GetRootTransform().CalculateLocalToWorldMatrix(info.worldMatrix);
    }
    if (m_BoundsDirty == 0)
        return;
    ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr)
    {
        info.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        info.localAABB = info.worldAABB;
        return;
    }
    const ParticleEmitterInfo& state = emitter->GetInfo();
    MinMaxAABB box = state.bounds;
    if (stretchParticles == kLegacyStretched)
        ExtendBoundsForStretch(emitter->GetParticleArray(), box);
    const float margin = state.maxEmitterParticleSize * kQuadReach;
    box.m_Min -= Vector3f(margin, margin, margin);
    box.m_Max += Vector3f(margin, margin, margin);
    const AABB placed((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    Vector3f position;
    Quaternionf rotation;
    GetRootTransform().GetPositionAndRotation(position, rotation);
    if (state.useWorldSpace)
    {
        info.worldAABB = placed;
        InverseTransformAABBByPositionRotation(placed, position, rotation, info.localAABB);
    }
    else
    {
        info.localAABB = placed;
        TransformAABBByPositionRotation(placed, position, rotation, info.worldAABB);
    }
}

void ParticleRenderer::SortBackToFront(ParticleArray& particles, const Matrix4x4f& toView)
{
    const size_t count = particles.size();
    if (count < 2)
        return;
    if (gSortKeys == nullptr)
        gSortKeys = new dynamic_array<float>(kMemParticles);
    dynamic_array<float>& keys = *gSortKeys;
    if (keys.size() < count)
        keys.resize_uninitialized(count);
    const float* m = toView.GetPtr();
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& p = particles[i].position;
        keys[i] = m[2] * p.x + m[6] * p.y + m[10] * p.z;
    }
    size_t i = 0;
    while (i + 1 < count)
    {
        if (keys[i] > keys[i + 1])
        {
            std::swap(keys[i], keys[i + 1]);
            std::swap(particles[i], particles[i + 1]);
            if (i > 0)
                --i;
            else
                ++i;
        }
        else
            ++i;
    }
}

void ParticleRenderer::BuildVertices(const ParticleArray& particles, const LegacyQuadFrame& frame, LegacyParticleVertex* out) const
{
    const Matrix4x4f& M = frame.toView;
    const float frames = std::floor(float(m_TileCount) * m_Cycles);
    int mode = stretchParticles;
    if (mode == kLegacySortedBillboard)
        mode = kLegacyBillboard;
    else if (mode == kLegacyVerticalBillboard)
        mode = kLegacyHorizontalBillboard;
    bool rotating = false;
    for (const Particle& particle : particles)
    {
        float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
        if (m_TileCount > 0)
        {
            float life = particle.startEnergy != 0.0f ? particle.energy / particle.startEnergy : 0.0f;
            life = life > 0.0f ? std::min(life, 1.0f) : 0.0f;
            const uint32_t index = uint32_t((1.0f - life) * frames) % uint32_t(m_TileCount);
            const Rectf& tile = m_Tiles[index];
            u0 = tile.x;
            v0 = tile.y;
            u1 = tile.x + tile.width;
            v1 = tile.y + tile.height;
        }
        const Vector3f P = M.MultiplyPoint3(particle.position);
        const float s = particle.size;
        Vector3f corners[4];
        rotating = rotating || particle.rotation != 0.0f;
        if (mode == kLegacyBillboard)
        {
            const float h = 0.5f * LimitedSize(frame, s, P.z);
            const float offsets[4][2] = {{-h, h}, {h, h}, {h, -h}, {-h, -h}};
            const float c = rotating ? std::cos(particle.rotation) : 1.0f;
            const float n = rotating ? std::sin(particle.rotation) : 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                const float dx = offsets[k][0], dy = offsets[k][1];
                corners[k] = P + Vector3f(dx * c + dy * n, dy * c - dx * n, 0.0f);
            }
        }
        else if (mode == kLegacyHorizontalBillboard)
        {
            Vector3f R = frame.right, U = frame.up;
            float h;
            if (rotating)
            {
                h = 0.5f * LimitedSize(frame, s, P.z);
                const float c = std::cos(particle.rotation), n = std::sin(particle.rotation);
                const Vector3f turnedR = R * c + U * n;
                U = U * c - R * n;
                R = turnedR;
            }
            else
                h = 0.5f * LimitedSize(frame, s, P.z - kQuadReach * s);
            const Vector3f& p = particle.position;
            corners[0] = M.MultiplyPoint3(p - R * h + U * h);
            corners[1] = M.MultiplyPoint3(p + R * h + U * h);
            corners[2] = M.MultiplyPoint3(p + R * h - U * h);
            corners[3] = M.MultiplyPoint3(p - R * h - U * h);
        }
        else if (mode == kLegacyStretchedAhead || mode == kLegacyStretched)
        {
            const Vector3f d = particle.velocity - frame.cameraVelocity * cameraVelocityScale;
            const float square = SqrMagnitude(d);
            const Vector3f S = square > kSmallSquare ? d * (velocityScale + lengthScale * s / std::sqrt(square)) : Vector3f(0, 0, 0);
            const Vector3f& N = P;
            const Vector3f F = M.MultiplyPoint3(mode == kLegacyStretchedAhead ? particle.position + S : particle.position - S);
            const float h = 0.5f * LimitedSize(frame, s, F.z);
            Vector3f w(0.0f, 0.0f, 0.0f);
            if (mode == kLegacyStretchedAhead)
            {
                float dx = F.x - N.x, dy = F.y - N.y;
                if (dx * dx + dy * dy < kSmallSquare)
                {
                    dx = 1.0f;
                    dy = 0.0f;
                }
                const float length = std::sqrt(dx * dx + dy * dy);
                w = Vector3f(-dy / length * h, dx / length * h, 0.0f);
            }
            else
            {
                const float Dx = F.x * N.z - N.x * F.z;
                const float Dy = F.y * N.z - N.y * F.z;
                if (Dx != 0.0f || Dy != 0.0f)
                {
                    const float length = std::sqrt(Dx * Dx + Dy * Dy);
                    w = Vector3f(Dy / length * h, -Dx / length * h, 0.0f);
                }
            }
            corners[0] = N + w;
            corners[1] = F + w;
            corners[2] = F - w;
            corners[3] = N - w;
        }
        else
        {
            // An unknown mode keeps its four vertices but collapses them where nothing shows.
            for (Vector3f& corner : corners)
                corner = Vector3f(0.0f, 0.0f, 0.0f);
        }
        WriteCorner(out[0], corners[0], particle.color, u0, v1);
        WriteCorner(out[1], corners[1], particle.color, u1, v1);
        WriteCorner(out[2], corners[2], particle.color, u1, v0);
        WriteCorner(out[3], corners[3], particle.color, u0, v0);
        out += 4;
    }
}

void ParticleRenderer::Render(int, const VertexChannelBindings& channels)
{
    ParticleEmitter* emitter = GetEmitter();
    if (emitter == nullptr || emitter->GetParticleArray().empty())
        return;
    Camera* camera = GetCameraListManager() != nullptr ? GetCameraListManager()->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    ParticleArray& particles = emitter->GetParticleArray();

    LegacyQuadFrame frame;
    if (stretchParticles == kLegacyHorizontalBillboard)
    {
        frame.right = Vector3f(1.0f, 0.0f, 0.0f);
        frame.up = Vector3f(0.0f, 0.0f, 1.0f);
    }
    else if (stretchParticles == kLegacyVerticalBillboard)
    {
        frame.up = Vector3f(0.0f, 1.0f, 0.0f);
        Transform* cameraTransform = camera->GetGameObjectPtr() != nullptr ? camera->GetGameObjectPtr()->GetTransformPtr() : nullptr;
        const Vector3f f =
            cameraTransform != nullptr ? RotateVectorByQuat(cameraTransform->GetRotation(), Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
        const Vector3f c(f.z, 0.0f, -f.x);
        const float length = Magnitude(c);
        frame.right = length > kSmallSquare ? c / length : Vector3f(0.0f, 0.0f, 0.0f);
    }

    const Matrix4x4f view(device.GetViewMatrix());
    Transform* transform = GetGameObjectPtr()->GetTransformPtr();
    if (emitter->useWorldSpace || transform == nullptr)
    {
        frame.toView = view;
        frame.cameraVelocity = camera->GetVelocity();
    }
    else
    {
        Matrix4x4f placement;
        transform->GetLocalToWorldMatrixNoScale(placement);
        frame.toView = view * placement;
        frame.cameraVelocity = transform->InverseTransformDirection(camera->GetVelocity());
    }

    const float width = camera->GetFarPlaneWorldWidth() * maxParticleSize;
    if (camera->GetOrthographic())
    {
        frame.sizeLimitSlope = 0.0f;
        frame.sizeLimitOffset = width;
    }
    else
    {
        frame.sizeLimitSlope = -width / camera->GetFar();
        frame.sizeLimitOffset = 0.0f;
    }

    if (stretchParticles == kLegacySortedBillboard)
        SortBackToFront(particles, frame.toView);

    const uint32_t vertexCount = 4 * uint32_t(particles.size());
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    if (!vbo.GetChunk(kVertexChannelMask, vertexCount, 0, kDrawQuads, &vertices, nullptr))
        return;
    BuildVertices(particles, frame, static_cast<LegacyParticleVertex*>(vertices));
    vbo.ReleaseChunk(vertexCount, 0);
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    if (GetCustomProperties() != nullptr)
        ApplyCustomProperties();
    vbo.DrawChunk(channels);
    device.SetViewMatrix(view.GetPtr());
}
