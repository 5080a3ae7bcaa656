#pragma once
// The legacy component that draws the particles of the emitter on its game object (class 26) as
// quads built every frame in the camera's view space, straight into the device's dynamic vertex
// buffer: billboards, streaks along the motion, flat and upright quads, back-to-front sorting, a
// size limit relative to the view and a texture sheet stepped over each particle's life. It owns
// only its settings and its tile table; the particles and their bounds are the emitter's. Main
// thread only; the sort keys live in one process-wide scratch array, so drawing is not reentrant.

#include <cstdint>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Particles/Legacy/Particle.h"

class ParticleEmitter;

enum LegacyParticleRenderMode
{
    kLegacyBillboard = 0,
    kLegacyStretchedAhead = 1,
    kLegacySortedBillboard = 2,
    kLegacyStretched = 3,
    kLegacyHorizontalBillboard = 4,
    kLegacyVerticalBillboard = 5
};

// One corner as drawn: position, normal, colour and uv (channel mask 0xF).
#pragma pack(push, 1)
struct LegacyParticleVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    float u, v;
};
#pragma pack(pop)
static_assert(sizeof(LegacyParticleVertex) == 36, "the legacy particle vertex");

// What every particle of one draw shares.
struct LegacyQuadFrame
{
    // Particle space to view space.
    Matrix4x4f toView = Matrix4x4f::identity;
    // The camera's velocity in particle space.
    Vector3f cameraVelocity;
    // The quad axes of the flat and upright modes, in particle space.
    Vector3f right;
    Vector3f up;
    // The largest size at view depth z is sizeLimitSlope * z + sizeLimitOffset.
    float sizeLimitSlope = 0.0f;
    float sizeLimitOffset = 1e30f;
};

class ParticleRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleRenderer, Renderer, 26)
public:
    ParticleRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleRenderer() override;

    // Fills the emitter's renderer hook; cleanup clears it and frees the sort scratch.
    static void InitializeClass();
    static void CleanupClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    void UpdateTransformInfo() override;
    void RefreshSceneRegistration() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;

    // Queues the renderer for the scene's next refresh; the emitter asks after every update.
    void MarkForUpdate() { SetInRendererList(true); }
    ParticleEmitter* GetEmitter();

    void RebuildUvTilesFromGrid();
    // A copy of count tiles; a count below 0 or of 2^28 and more leaves no tiles.
    void SetUvTiles(const Rectf* tiles, int count);
    const Rectf* GetUvTiles() const { return m_Tiles; }
    int GetUvTileCount() const { return m_TileCount; }
    int GetUvAnimationXTile() const { return m_XTiles; }
    int GetUvAnimationYTile() const { return m_YTiles; }
    float GetUvAnimationCycles() const { return m_Cycles; }
    void SetUvAnimationXTile(int tiles);
    void SetUvAnimationYTile(int tiles);
    void SetUvAnimationCycles(float cycles);

    // The four vertices of each particle into out, in array order.
    void BuildVertices(const ParticleArray& particles, const LegacyQuadFrame& frame, LegacyParticleVertex* out) const;
    // Orders the particles by ascending view depth (farthest first) under the matrix, in place,
    // with a gnome sort that costs about one pass over an array sorted the frame before.
    static void SortBackToFront(ParticleArray& particles, const Matrix4x4f& toView);
    // Lengthens the box by each moving particle's streak behind it.
    void ExtendBoundsForStretch(const ParticleArray& particles, MinMaxAABB& bounds) const;

    // Render mode 0-5 (other values draw nothing visible).
    int32_t stretchParticles = kLegacyBillboard;
    float lengthScale = 2.0f;
    float velocityScale = 0.0f;
    // A fraction of the view width.
    float maxParticleSize = 0.25f;
    float cameraVelocityScale = 0.0f;

private:
    void FreeTiles();

    int32_t m_XTiles = 1;
    int32_t m_YTiles = 1;
    float m_Cycles = 1.0f;
    int32_t m_TileCount = 0;
    Rectf* m_Tiles = nullptr;
};

template <class TransferFunction>
void ParticleRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsTypeTreeTransfer())
        transfer.SetVersion(2);
    transfer.Transfer(cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(stretchParticles, "m_StretchParticles", 0x800);
    transfer.Transfer(lengthScale, "m_LengthScale", 0x800);
    transfer.Transfer(velocityScale, "m_VelocityScale");
    transfer.Transfer(maxParticleSize, "m_MaxParticleSize");
    struct UVAnimation
    {
        ParticleRenderer* owner;
        static const char* GetTypeString() { return "UVAnimation"; }
        void Transfer(TransferFunction& inner)
        {
            inner.Transfer(owner->m_XTiles, "x Tile", 0x800);
            inner.Transfer(owner->m_YTiles, "y Tile", 0x800);
            inner.Transfer(owner->m_Cycles, "cycles", 0x800);
        }
    } animation{this};
    transfer.Transfer(animation, "UV Animation");
}
