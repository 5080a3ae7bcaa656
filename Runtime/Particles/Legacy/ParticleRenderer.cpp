/*
 * Turns an emitter's particles into quads already in view space and draws them through the
 * device's dynamic vertex buffer. The emitter marks the renderer through a hook after each
 * simulated frame; RefreshSceneRegistration then shows it only while there are particles, and
 * UpdateTransformInfo derives its boxes from the emitter's bounds. Render gathers the matrix, the
 * size limit and the camera's velocity in a LegacyQuadFrame, sorts if the mode asks for it, and
 * has BuildVertices choose the quad builder. The tile table, cut from a grid or handed in, is
 * owned by the renderer, while the sort keys are shared by all renderers.
 */
#include "Runtime/Particles/Legacy/ParticleRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"

IMPLEMENT_OBJECT_CLASS(ParticleRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleRenderer)

// The billboards' stretch and size scale each vertex; past a million they leave the view's range.
const StoredFieldRange kParticleRendererRanges[] = {
    StoredFinite("m_CameraVelocityScale", 0.0, 1e6),
    StoredFinite("m_LengthScale", 2.0, 1e6),
    StoredFinite("m_VelocityScale", 0.0, 1e6),
    StoredFromTo("m_MaxParticleSize", 0.0, 1e6, 0.25),
    StoredNamed(StoredFinite("UV Animation.cycles", 1.0, 1e6), "uv animation cycles"),
};
REGISTER_STORED_FIELD_RANGES(ParticleRenderer, kParticleRendererRanges)

namespace LegacyRendererDetail
{
// Half the diagonal of a unit square: how far a particle's quad reaches past its centre.
const float kQuadReach = 0.70710677f;
// Compared mostly with squared speeds, where it means about 0.0032 units a second; slower
// particles count as having no direction.
const float kSmallSquare = 0.00001f;
const uint32_t kVertexChannelMask = 0xF;
// 268,435,456. A table of that many tiles or more is not built, and the whole texture is drawn
// instead.
const int32_t kTileCountLimit = 1 << 28;

// Sort keys of the sorted mode, kept between draws and never shrunk.
dynamic_array<float>* gSortKeys = nullptr;

void MarkLegacyRenderer(Varav::Component& renderer)
{
    // The cast is unchecked: the emitter looks the component up by the renderer's class ID before
    // it calls the hook.
    static_cast<ParticleRenderer&>(renderer).MarkForUpdate();
}

// depth is the view-space z, negative in front of the camera. In perspective the slope is negative
// too, so the limit grows with distance; in an orthographic view the slope is 0 and the offset
// alone is the limit.
inline float LimitedSize(const LegacyQuadFrame& frame, float size, float depth)
{
    return std::min(size, frame.sizeLimitSlope * depth + frame.sizeLimitOffset);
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
    // Until this has run the emitter finds an empty slot and marks no renderer.
    GetLegacyParticleHooks().markRendererForUpdate = &MarkLegacyRenderer;
}

void ParticleRenderer::CleanupClass()
{
    GetLegacyParticleHooks().markRendererForUpdate = nullptr;
    // Deleted with the class and not with a renderer, as every renderer sorts with the same keys.
    delete gSortKeys;
    gSortKeys = nullptr;
}

void ParticleRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // The table always comes from the grid after a load, replacing one set through SetUvTiles.
    RebuildUvTilesFromGrid();
}

void ParticleRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Written so that NaN fails the test and is replaced too.
    if (!(maxParticleSize > 0.0f))
        maxParticleSize = 0.0f;
    // The grid sizes are divisors when the table is cut, so neither may fall below 1.
    m_XTiles = std::max(m_XTiles, 1);
    m_YTiles = std::max(m_YTiles, 1);
    if (!(m_Cycles > 0.0f))
        m_Cycles = 0.0f;
}

// The length scale of 2, the size limit of 0.25 and the 1 cycle repeat the fallbacks in
// kParticleRendererRanges, so a new default belongs in both.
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

// Pointer and count are cleared together, as a count of 0 is what makes the quads use the whole
// texture.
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
    // In 64 bits, since a grid of 65536 by 65536 would overflow an int before the limit is tested.
    const int64_t count = int64_t(m_XTiles) * int64_t(m_YTiles);
    if (count >= kTileCountLimit)
        return;
    m_TileCount = int32_t(count);
    m_Tiles = new Rectf[size_t(count)];
    const float w = 1.0f / float(m_XTiles);
    const float h = 1.0f / float(m_YTiles);
    // Tiles run left to right from the top row, and v grows upward. In a grid of 4 by 2, tile 0
    // starts at (0, 0.5) and tile 5, the second of the lower row, at (0.25, 0).
    for (int32_t i = 0; i < m_TileCount; ++i)
        m_Tiles[i] = Rectf(float(i % m_XTiles) * w, 1.0f - h - float(i / m_XTiles) * h, w, h);
}

// Copies the tiles, so the caller keeps its array. The old table goes first: a null pointer or a
// count of 0 returns to the whole texture, and tiles must not point into this renderer's own
// table.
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
    // An unchanged count keeps the present table, even one from SetUvTiles; a new count replaces
    // it with the grid's.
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
    // With 0 as the first argument a NaN also gives 0, because the comparison inside std::max
    // fails and the first argument is returned.
    cycles = std::max(0.0f, cycles);
    if (cycles != m_Cycles)
        m_Cycles = cycles;
}

// Looked up at each use and not cached, so an emitter removed or replaced between frames leaves no
// stale pointer. Callers have to handle null.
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
        // Moving particles change the bounds even when the game object stands still, so the boxes
        // are marked for rebuilding.
        if (any)
            SetTransformInfoDirty();
    }
    else
        SetInRendererList(false);
    // Called last, when the visibility decided above is already set.
    Super::RefreshSceneRegistration();
}

// Takes in the far end of each trail, by the stretch BuildStreaks uses for a camera at rest.
void ParticleRenderer::ExtendBoundsForStretch(const ParticleArray& particles, MinMaxAABB& bounds) const
{
    for (const Particle& p : particles)
    {
        // Leaves out particles nearly at rest, whose speed would be a divisor close to 0.
        const float square = SqrMagnitude(p.velocity);
        if (square > kSmallSquare)
            bounds.Encapsulate(p.position - p.velocity * (velocityScale + lengthScale * p.size / std::sqrt(square)));
    }
}

void ParticleRenderer::UpdateTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    // The matrix and the boxes have flags of their own: moving particles need new boxes though the
    // matrix still holds.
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
        // Without an emitter the box shrinks to a point at the origin.
        info.worldAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        info.localAABB = info.worldAABB;
        return;
    }
    const ParticleEmitterInfo& state = emitter->GetInfo();
    // A copy, so the stretch and the margin do not widen the emitter's own bounds frame after
    // frame.
    MinMaxAABB box = state.bounds;
    if (stretchParticles == kLegacyStretched)
        ExtendBoundsForStretch(emitter->GetParticleArray(), box);
    // The bounds hold only centres. Half the diagonal covers a quad at any turn: a size of 2
    // reaches 1.414 past its centre.
    const float margin = state.maxEmitterParticleSize * kQuadReach;
    box.m_Min -= Vector3f(margin, margin, margin);
    box.m_Max += Vector3f(margin, margin, margin);
    // Centre and half size, from the two corners.
    const AABB placed((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    Vector3f position;
    Quaternionf rotation;
    GetRootTransform().GetPositionAndRotation(position, rotation);
    // The emitter's box is in whichever space the particles live in; the other box is derived from
    // it by position and rotation, without scale, as Render places them.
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

// Reorders the emitter's own array, so the next frame starts from nearly sorted particles. This
// suits the swap sort below, which takes one pass over sorted input but quadratic time for a badly
// mixed one.
void ParticleRenderer::SortBackToFront(ParticleArray& particles, const Matrix4x4f& toView)
{
    const size_t count = particles.size();
    if (count < 2)
        return;
    if (gSortKeys == nullptr)
        gSortKeys = new dynamic_array<float>(kMemParticles);
    dynamic_array<float>& keys = *gSortKeys;
    // Entries past count may be left from a larger emitter and are not read.
    if (keys.size() < count)
        keys.resize_uninitialized(count);
    const float* m = toView.GetPtr();
    for (size_t i = 0; i < count; ++i)
    {
        const Vector3f& p = particles[i].position;
        // The view-space depth without the matrix's translation, which is the same for every
        // particle and does not change the order.
        keys[i] = m[2] * p.x + m[6] * p.y + m[10] * p.z;
    }
    // Lower z is farther away and goes first. A swap steps back one place to let the particle sink
    // further: keys -5, -9, -2 become -9, -5, -2 after one swap. Equal keys are not swapped, so
    // they keep their order and do not flicker.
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

namespace LegacyRendererDetail
{
// Four float lanes: SSE2 registers where there are any, else plain arrays. The quads are built a
// corner per register (x, y, z and a zero that lands on the normal's x), each lane by the same
// operations as the scalar form, so both give the same bits.
#if defined(__SSE2__)
typedef __m128 Lanes;
// The first argument lands in lane 0, which Store writes to the lowest address.
inline Lanes Set(float a, float b, float c, float d) { return _mm_setr_ps(a, b, c, d); }
inline Lanes Splat(float a) { return _mm_set1_ps(a); }
inline Lanes Add(Lanes a, Lanes b) { return _mm_add_ps(a, b); }
inline Lanes Sub(Lanes a, Lanes b) { return _mm_sub_ps(a, b); }
inline Lanes Mul(Lanes a, Lanes b) { return _mm_mul_ps(a, b); }
// Lanes whose mask lane is the sign bit come out negated.
inline Lanes FlipSigns(Lanes a, Lanes mask) { return _mm_xor_ps(a, mask); }
// -0.0 has only the sign bit set, so the XOR in FlipSigns flips a lane's sign and changes nothing
// else. The plain form uses -1 and 1 instead, so a mask is meant for FlipSigns alone.
inline Lanes SignMask(bool a, bool b, bool c, bool d)
{
    return Set(a ? -0.0f : 0.0f, b ? -0.0f : 0.0f, c ? -0.0f : 0.0f, d ? -0.0f : 0.0f);
}
// (a0, a1, 0, 0) and (a2, a3, 0, 0).
inline Lanes LowPair(Lanes a) { return _mm_movelh_ps(a, _mm_setzero_ps()); }
inline Lanes HighPair(Lanes a) { return _mm_movehl_ps(_mm_setzero_ps(), a); }
// Brings the upper pair down, as only lane 0 can be read out as a float.
inline float LaneZ(Lanes a) { return _mm_cvtss_f32(_mm_movehl_ps(a, a)); }
template <int kLane>
inline Lanes SplatLane(Lanes a)
{
    return _mm_shuffle_ps(a, a, _MM_SHUFFLE(kLane, kLane, kLane, kLane));
}
// Rows to columns.
inline void Transpose(Lanes& a, Lanes& b, Lanes& c, Lanes& d) { _MM_TRANSPOSE4_PS(a, b, c, d); }
inline void Store(float* out, Lanes a) { _mm_storeu_ps(out, a); }

struct Columns
{
    Lanes c0, c1, c2, c3;
};

// Takes the upper three rows of each column; a fourth lane of 0 stands in for the bottom row.
inline Columns ColumnsOf(const Matrix4x4f& m)
{
    const float* e = m.GetPtr();
    return Columns{Set(e[0], e[1], e[2], 0.0f), Set(e[4], e[5], e[6], 0.0f), Set(e[8], e[9], e[10], 0.0f),
                   Set(e[12], e[13], e[14], 0.0f)};
}

// As Matrix4x4f::MultiplyPoint3; the fourth lane is cleared, since a zero column times an
// infinite coordinate is not zero.
inline Lanes Point(const Columns& m, Lanes p)
{
    Lanes r = Add(Mul(m.c0, _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0))), Mul(m.c1, _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1))));
    r = Add(Add(r, Mul(m.c2, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2)))), m.c3);
    return _mm_and_ps(r, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
}
#else
struct Lanes
{
    float v[4];
};
inline Lanes Set(float a, float b, float c, float d) { return Lanes{{a, b, c, d}}; }
inline Lanes Splat(float a) { return Lanes{{a, a, a, a}}; }
inline Lanes Add(Lanes a, Lanes b) { return Lanes{{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}}; }
inline Lanes Sub(Lanes a, Lanes b) { return Lanes{{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2], a.v[3] - b.v[3]}}; }
inline Lanes Mul(Lanes a, Lanes b) { return Lanes{{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}}; }
inline Lanes SignMask(bool a, bool b, bool c, bool d)
{
    return Set(a ? -1.0f : 1.0f, b ? -1.0f : 1.0f, c ? -1.0f : 1.0f, d ? -1.0f : 1.0f);
}
// Tests the mask lane's sign, so it takes only the -1 and 1 that SignMask makes here.
inline Lanes FlipSigns(Lanes a, Lanes mask)
{
    for (int k = 0; k < 4; ++k)
        a.v[k] = mask.v[k] < 0.0f ? -a.v[k] : a.v[k];
    return a;
}
inline Lanes LowPair(Lanes a) { return Set(a.v[0], a.v[1], 0.0f, 0.0f); }
inline Lanes HighPair(Lanes a) { return Set(a.v[2], a.v[3], 0.0f, 0.0f); }
inline float LaneZ(Lanes a) { return a.v[2]; }
template <int kLane>
inline Lanes SplatLane(Lanes a)
{
    return Splat(a.v[kLane]);
}
inline void Transpose(Lanes& a, Lanes& b, Lanes& c, Lanes& d)
{
    // Gathered in separate columns first, since the four arguments are both input and output.
    Lanes* rows[4] = {&a, &b, &c, &d};
    Lanes columns[4];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            columns[k].v[r] = rows[r]->v[k];
    for (int r = 0; r < 4; ++r)
        *rows[r] = columns[r];
}
inline void Store(float* out, Lanes a) { std::memcpy(out, a.v, sizeof(a.v)); }

// Holds a pointer, so the matrix has to outlive it; the builders take it from the frame, which
// lasts for the whole draw.
struct Columns
{
    const Matrix4x4f* m;
};
inline Columns ColumnsOf(const Matrix4x4f& m) { return Columns{&m}; }
inline Lanes Point(const Columns& m, Lanes p)
{
    const Vector3f r = m.m->MultiplyPoint3(Vector3f(p.v[0], p.v[1], p.v[2]));
    return Set(r.x, r.y, r.z, 0.0f);
}
#endif

inline Lanes LanesOf(const Vector3f& v) { return Set(v.x, v.y, v.z, 0.0f); }

struct QuadUv
{
    float u0, v0, u1, v1;
};

// The tile of the life each particle has spent, or the whole texture without a table.
struct TileSheet
{
    const Rectf* tiles;
    uint32_t count;
    float frames;

    // Maps the life spent to a tile. With 8 tiles and 2 cycles frames is 16: energy 3 of 4 leaves
    // a quarter spent, index 4; energy 1 of 4 gives 12, which wraps to tile 4 of the second cycle.
    QuadUv Of(const Particle& particle) const
    {
        if (count == 0)
            return QuadUv{0.0f, 0.0f, 1.0f, 1.0f};
        // A start energy of 0 counts as a life fully spent instead of dividing by 0.
        float life = particle.startEnergy != 0.0f ? particle.energy / particle.startEnergy : 0.0f;
        // Newborns hold slightly more than their start energy, and a ratio above 1 would make the
        // index negative before its conversion to unsigned. NaN becomes 0.
        life = life > 0.0f ? std::min(life, 1.0f) : 0.0f;
        // Below one cycle the frame is the tile; only more cycles need the division.
        uint32_t index = uint32_t((1.0f - life) * frames);
        // A life spent in full gives an index equal to frames, one past the table at one cycle;
        // the remainder brings it back to tile 0.
        index = index < count ? index : index % count;
        const Rectf& tile = tiles[index];
        return QuadUv{tile.x, tile.y, tile.x + tile.width, tile.y + tile.height};
    }
};

// The four corners of one particle as drawn: each corner's position with a zero after it, then the
// rest of its normal, its colour and its uv, stored as they lie in the vertex.
inline void StoreQuad(LegacyParticleVertex* out, const Lanes corners[4], ColorRGBA32 color, const QuadUv& uv)
{
    static_assert(offsetof(LegacyParticleVertex, normal) == 12 && offsetof(LegacyParticleVertex, color) == 24 &&
                      offsetof(LegacyParticleVertex, u) == 28 && offsetof(LegacyParticleVertex, v) == 32,
                  "the corner stores follow the vertex layout");
    float colorBits;
    // The colour's bytes travel through a float lane as they are; a numeric conversion would
    // change them.
    std::memcpy(&colorBits, &color, sizeof(colorBits));
    const Lanes tail0 = Set(0.0f, 1.0f, colorBits, uv.u0);
    const Lanes tail1 = Set(0.0f, 1.0f, colorBits, uv.u1);
    // A vertex is nine floats, so the four start at 0, 9, 18 and 27. The first store covers the
    // position and the normal's x, which is why a corner's fourth lane must be 0; the second
    // covers the normal's y and z, the colour and u.
    float* f = reinterpret_cast<float*>(out);
    Store(f + 0, corners[0]);
    Store(f + 4, tail0);
    // v is the ninth float and is written alone, since a store of four would run into the next
    // vertex, or past the quad after the last. The first two corners take the tile's upper edge
    // v1, the last two v0.
    std::memcpy(f + 8, &uv.v1, sizeof(float));
    Store(f + 9, corners[1]);
    Store(f + 13, tail1);
    std::memcpy(f + 17, &uv.v1, sizeof(float));
    Store(f + 18, corners[2]);
    Store(f + 22, tail1);
    std::memcpy(f + 26, &uv.v0, sizeof(float));
    Store(f + 27, corners[3]);
    Store(f + 31, tail0);
    std::memcpy(f + 35, &uv.v0, sizeof(float));
}

// Particles per batch of turned ones: their cosines and sines first, in a loop that keeps nothing
// else live across the calls, then their quads.
const size_t kTurnBatch = 64;

struct Turns
{
    float cosine[kTurnBatch];
    float sine[kTurnBatch];

    // n may be at most kTurnBatch, the room in both arrays. Rotations are in radians.
    void Fill(const Particle* particles, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
        {
            cosine[i] = std::cos(particles[i].rotation);
            sine[i] = std::sin(particles[i].rotation);
        }
    }
};

// Screen-facing quads; turned ones by the particle's rotation.
template <bool kTurned>
void BuildBillboards(const Particle* particles, size_t n, const LegacyQuadFrame& frame, const TileSheet& sheet, const Turns* turns,
                     LegacyParticleVertex* out)
{
    const Columns M = ColumnsOf(frame.toView);
    // The corners' offsets dx cos + dy sin and dy cos - dx sin, with dx and dy at plus or minus
    // h, as (-a + b, a + b, a + b, a - b) and (a - b, -a - b, -a - b, -a + b) for a = h cos and
    // b = h sin: the same roundings, zeros' signs included.
    const Lanes firstA = SignMask(true, false, false, false), firstB = SignMask(false, false, false, true);
    const Lanes secondA = SignMask(false, true, true, true), secondB = SignMask(true, true, true, false);
    for (size_t i = 0; i < n; ++i)
    {
        const Particle& particle = particles[i];
        const QuadUv uv = sheet.Of(particle);
        const Lanes P = Point(M, LanesOf(particle.position));
        // The limit is taken at the centre's depth and shared by all four corners, so the quad
        // stays square.
        const float h = 0.5f * LimitedSize(frame, particle.size, LaneZ(P));
        // Unturned quads use cosine 1 and sine 0 and do not read turns, which is null for them.
        const float c = kTurned ? turns->cosine[i] : 1.0f;
        const float s = kTurned ? turns->sine[i] : 0.0f;
        const Lanes a = Splat(h * c), b = Splat(h * s);
        const Lanes first = Add(FlipSigns(a, firstA), FlipSigns(b, firstB));
        const Lanes second = Add(FlipSigns(a, secondA), FlipSigns(b, secondB));
        // The offsets are added after the matrix, in view space, and this is what makes the quad
        // face the screen. Unturned, the corners run top left, top right, bottom right, bottom
        // left.
        const Lanes corners[4] = {Add(P, LowPair(first)), Add(P, HighPair(first)), Add(P, LowPair(second)), Add(P, HighPair(second))};
        StoreQuad(out + 4 * i, corners, particle.color, uv);
    }
}

// Quads in the frame's right and up plane, turned in it by the particle's rotation. The four
// corners go through the matrix together, a lane each: one row of the product per register.
template <bool kTurned>
void BuildFlatQuads(const Particle* particles, size_t n, const LegacyQuadFrame& frame, const TileSheet& sheet, const Turns* turns,
                    LegacyParticleVertex* out)
{
    const float* m = frame.toView.GetPtr();
    Lanes M[12];
    // Skips every fourth element, the matrix's bottom row: k = 3 reads m[4], k = 5 reads m[6] and
    // k = 11 reads m[14]. Row r of column c is then at 3c + r.
    for (int k = 0; k < 12; ++k)
        M[k] = Splat(m[k + k / 3]);
    const Lanes right = LanesOf(frame.right), up = LanesOf(frame.up);
    // Corner by corner: p - R h + U h, p + R h + U h, p + R h - U h, p - R h - U h.
    const Lanes rightSigns = SignMask(true, false, false, true), upSigns = SignMask(false, false, true, true);
    for (size_t i = 0; i < n; ++i)
    {
        const Particle& particle = particles[i];
        const QuadUv uv = sheet.Of(particle);
        const Vector3f& p = particle.position;
        // The depth of the matrix's product with p.
        const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        const float s = particle.size;
        Lanes R = right, U = up;
        float h;
        // Turned quads take the limit at the centre's depth, unturned ones 0.707 of their size
        // farther off. With a slope of -0.5, a size of 2 at depth -10 is limited to 5 turned and
        // to about 5.7 unturned.
        if constexpr (kTurned)
        {
            h = 0.5f * LimitedSize(frame, s, z);
            // Inside this block n is the sine and hides the particle count.
            const Lanes c = Splat(turns->cosine[i]), n = Splat(turns->sine[i]);
            // Turns both axes within their plane: at 90 degrees right becomes up, and up becomes
            // minus right.
            R = Add(Mul(right, c), Mul(up, n));
            U = Sub(Mul(up, c), Mul(right, n));
        }
        else
            h = 0.5f * LimitedSize(frame, s, z - kQuadReach * s);
        const Lanes Rh = Mul(R, Splat(h)), Uh = Mul(U, Splat(h));
        // One register per coordinate, holding that coordinate of all four corners.
        const Lanes X = Add(Add(Splat(p.x), FlipSigns(SplatLane<0>(Rh), rightSigns)), FlipSigns(SplatLane<0>(Uh), upSigns));
        const Lanes Y = Add(Add(Splat(p.y), FlipSigns(SplatLane<1>(Rh), rightSigns)), FlipSigns(SplatLane<1>(Uh), upSigns));
        const Lanes Z = Add(Add(Splat(p.z), FlipSigns(SplatLane<2>(Rh), rightSigns)), FlipSigns(SplatLane<2>(Uh), upSigns));
        // Row r of the product is m[r] x + m[4 + r] y + m[8 + r] z + m[12 + r], as MultiplyPoint3 sums it.
        Lanes corners[4] = {Add(Add(Add(Mul(M[0], X), Mul(M[3], Y)), Mul(M[6], Z)), M[9]),
                            Add(Add(Add(Mul(M[1], X), Mul(M[4], Y)), Mul(M[7], Z)), M[10]),
                            Add(Add(Add(Mul(M[2], X), Mul(M[5], Y)), Mul(M[8], Z)), M[11]), Splat(0.0f)};
        // Turns the rows of x, y and z into one corner per register; the row of zeros becomes the
        // fourth lane that StoreQuad needs.
        Transpose(corners[0], corners[1], corners[2], corners[3]);
        StoreQuad(out + 4 * i, corners, particle.color, uv);
    }
}

// Quads stretched along the motion less the camera's: trails behind the particle, or streaks
// ahead of it.
template <bool kAhead>
void BuildStreaks(const Particle* particles, size_t n, const LegacyQuadFrame& frame, const TileSheet& sheet, float lengthScale,
                  float velocityScale, float cameraVelocityScale, LegacyParticleVertex* out)
{
    const Columns M = ColumnsOf(frame.toView);
    // In the same space as the particle velocities, as Render has already converted it for local
    // particles.
    const Vector3f camera = frame.cameraVelocity * cameraVelocityScale;
    for (size_t i = 0; i < n; ++i)
    {
        const Particle& particle = particles[i];
        const QuadUv uv = sheet.Of(particle);
        const float s = particle.size;
        const Vector3f d = particle.velocity - camera;
        const float square = SqrMagnitude(d);
        // The streak's length is speed times velocityScale plus lengthScale times size. At speed
        // 4, scales 0.5 and 2 and size 0.5 the factor is 0.5 + 1 / 4 = 0.75, so the streak is 3
        // long. Below the threshold there is no direction, and the length is 0.
        const Vector3f S = square > kSmallSquare ? d * (velocityScale + lengthScale * s / std::sqrt(square)) : Vector3f(0, 0, 0);
        const Lanes N = Point(M, LanesOf(particle.position));
        // N is the particle's own end, F the far end: ahead of it for streaks, behind it for
        // trails.
        const Lanes F = Point(M, LanesOf(kAhead ? particle.position + S : particle.position - S));
        alignas(16) float n4[4], f4[4];
        Store(n4, N);
        Store(f4, F);
        // The limit at the far end's depth gives the width of both ends.
        const float h = 0.5f * LimitedSize(frame, s, f4[2]);
        float wx = 0.0f, wy = 0.0f;
        if constexpr (kAhead)
        {
            float dx = f4[0] - n4[0], dy = f4[1] - n4[1];
            // A streak pointing along the view axis has hardly any direction across the screen; a
            // fixed one avoids the division by a length near 0.
            if (dx * dx + dy * dy < kSmallSquare)
            {
                dx = 1.0f;
                dy = 0.0f;
            }
            const float length = std::sqrt(dx * dx + dy * dy);
            wx = -dy / length * h;
            wy = dx / length * h;
        }
        else
        {
            // The difference of the projected ends, fx / fz - nx / nz, multiplied through by both
            // depths. This gives the trail's direction as perspective shows it without dividing by
            // a depth that might be 0.
            const float Dx = f4[0] * n4[2] - n4[0] * f4[2];
            const float Dy = f4[1] * n4[2] - n4[1] * f4[2];
            // When both ends project to the same point, as for a particle at rest, the width stays
            // 0 and the quad has no area.
            if (Dx != 0.0f || Dy != 0.0f)
            {
                const float length = std::sqrt(Dx * Dx + Dy * Dy);
                // The signs are the reverse of the ahead form because the far end lies behind the
                // particle; relative to the motion, both widths point to the same side.
                wx = Dy / length * h;
                wy = -Dx / length * h;
            }
        }
        const Lanes w = Set(wx, wy, 0.0f, 0.0f);
        // The corners go along one side and back along the other, so u runs from the particle's
        // end to the far end.
        const Lanes corners[4] = {Add(N, w), Add(F, w), Sub(F, w), Sub(N, w)};
        StoreQuad(out + 4 * i, corners, particle.color, uv);
    }
}

// Shared by the turned forms of the billboard and flat builders, so that one batch loop serves
// both.
typedef void (*QuadBuilder)(const Particle* particles, size_t n, const LegacyQuadFrame& frame, const TileSheet& sheet, const Turns* turns,
                            LegacyParticleVertex* out);

// Turned quads batch by batch, the turns of a batch taken before its quads.
void BuildTurnedInBatches(const Particle* particles, size_t n, const LegacyQuadFrame& frame, const TileSheet& sheet,
                          LegacyParticleVertex* out, QuadBuilder build)
{
    Turns turns;
    // 150 particles go in batches of 64, 64 and 22; with none the loop does not run. Four vertices
    // per particle keep the output in step.
    for (size_t at = 0; at < n; at += kTurnBatch)
    {
        const size_t batch = std::min(kTurnBatch, n - at);
        turns.Fill(particles + at, batch);
        build(particles + at, batch, frame, sheet, &turns, out + 4 * at);
    }
}
}  // namespace LegacyRendererDetail

// out needs room for four vertices per particle, in the order of the array.
void ParticleRenderer::BuildVertices(const ParticleArray& particles, const LegacyQuadFrame& frame, LegacyParticleVertex* out) const
{
    // The sorted mode differs only in the order Render has already given the array, and the
    // vertical one only in the frame's axes, so each shares a builder.
    int mode = stretchParticles;
    if (mode == kLegacySortedBillboard)
        mode = kLegacyBillboard;
    else if (mode == kLegacyVerticalBillboard)
        mode = kLegacyHorizontalBillboard;
    // The frames over a whole life, cut to a whole number: 4 tiles at 1.6 cycles give 6.
    const TileSheet sheet{m_Tiles, m_TileCount > 0 ? uint32_t(m_TileCount) : 0u, std::floor(float(m_TileCount) * m_Cycles)};
    const Particle* first = particles.data();
    const size_t count = particles.size();
    // From the first turned particle on, every quad of the draw is built as turned: the flat
    // modes then limit the size at the plain depth.
    size_t plain = 0;
    // A rotation of NaN compares unequal to 0 and so counts as turned.
    while (plain < count && !(first[plain].rotation != 0.0f))
        ++plain;
    const Particle* turned = first + plain;
    LegacyParticleVertex* turnedOut = out + 4 * plain;
    switch (mode)
    {
        case kLegacyBillboard:
            BuildBillboards<false>(first, plain, frame, sheet, nullptr, out);
            BuildTurnedInBatches(turned, count - plain, frame, sheet, turnedOut, &BuildBillboards<true>);
            break;
        case kLegacyHorizontalBillboard:
            BuildFlatQuads<false>(first, plain, frame, sheet, nullptr, out);
            BuildTurnedInBatches(turned, count - plain, frame, sheet, turnedOut, &BuildFlatQuads<true>);
            break;
        // The streak modes take their direction from the motion and ignore the particles'
        // rotation, so they build the whole array in one go.
        case kLegacyStretchedAhead:
            BuildStreaks<true>(first, count, frame, sheet, lengthScale, velocityScale, cameraVelocityScale, out);
            break;
        case kLegacyStretched:
            BuildStreaks<false>(first, count, frame, sheet, lengthScale, velocityScale, cameraVelocityScale, out);
            break;
        default:
        {
            // An unknown mode keeps its four vertices but collapses them where nothing shows.
            const Lanes corners[4] = {Splat(0.0f), Splat(0.0f), Splat(0.0f), Splat(0.0f)};
            for (size_t i = 0; i < count; ++i)
                StoreQuad(out + 4 * i, corners, first[i].color, sheet.Of(first[i]));
            break;
        }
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
    // The axes are in the particles' own space, because BuildFlatQuads adds them before the
    // matrix. With local particles the plane therefore turns with the game object.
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
        // Horizontal and at right angles to the camera's forward: looking along +z gives +x.
        const Vector3f c(f.z, 0.0f, -f.x);
        const float length = Magnitude(c);
        // A camera looking straight up or down has no horizontal forward. The right axis is then 0
        // and the quads have no area.
        frame.right = length > kSmallSquare ? c / length : Vector3f(0.0f, 0.0f, 0.0f);
    }

    // A copy, since the device's view matrix is replaced for the draw and put back from here.
    const Matrix4x4f view(device.GetViewMatrix());
    // The game object is there, because the emitter was found through it.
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
        // Local particles have local velocities, so the camera's is turned into the same space
        // before the streaks subtract it.
        frame.cameraVelocity = transform->InverseTransformDirection(camera->GetVelocity());
    }

    // maxParticleSize is a share of the view's width. With a far plane at 1000 that is 2000 wide,
    // 0.25 gives 500 and a slope of -0.5: at depth -10, where the view is 20 wide, the limit is 5,
    // again a quarter.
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

    // Before the vertices are built, as they follow the order of the array.
    if (stretchParticles == kLegacySortedBillboard)
        SortBackToFront(particles, frame.toView);

    const uint32_t vertexCount = 4 * uint32_t(particles.size());
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* vertices = nullptr;
    // Without room in the buffer this draw is skipped, before any device state has been changed.
    if (!vbo.GetChunk(kVertexChannelMask, vertexCount, 0, kDrawQuads, &vertices, nullptr))
        return;
    BuildVertices(particles, frame, static_cast<LegacyParticleVertex*>(vertices));
    vbo.ReleaseChunk(vertexCount, 0);
    // The vertices are already in view space, so the view transform must not be applied a second
    // time.
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    if (GetCustomProperties() != nullptr)
        ApplyCustomProperties();
    vbo.DrawChunk(channels);
    // Put back for the draws that follow, which expect the camera's view.
    device.SetViewMatrix(view.GetPtr());
}
