/*
 * Keeps a square grid of 16-bit height samples and everything derived from it: a pyramid of
 * patches with an error and a height range each, the physics height field, and a ring of colliders
 * to be told of changes. Edits write the samples first, then bring the height field, the colliders
 * and the patches up to date, and notify the owner last. Delayed edits mark patch errors as
 * infinite, and ApplyDelayedPatches computes those later. After a load, CheckAfterRead must run
 * before AwakeAfterLoad, because a map with an invalid layout gets no height field. Samples are
 * stored x-major, while the height arrays of callers are rows of z.
 */
#include "Runtime/Terrain/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/KitHeightField.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
// The single-precision value nearest to 1 / 32766.
const float kNormalizeSample = 1.0f / 32766.0f;
// Marks the error of a patch whose computation was put off; ApplyDelayedPatches searches for
// exactly this value.
const float kInfinity = std::numeric_limits<float>::infinity();

// Memory from the aligned form of new[] must go back through the delete[] of the same alignment,
// which the default deleter of unique_ptr would not do.
struct AlignedWordsDeleter
{
    void operator()(uint32_t* words) const { ::operator delete[](words, std::align_val_t(16)); }
};
typedef std::unique_ptr<uint32_t[], AlignedWordsDeleter> AlignedWords;

// The kit reads the words with SIMD loads.
AlignedWords AllocateWords(size_t count)
{
    // The words are not initialised; the caller has to fill all of them before handing them on.
    return AlignedWords(static_cast<uint32_t*>(::operator new[](count * sizeof(uint32_t), std::align_val_t(16))));
}

// Finds the smallest power of two that is not below resolution / 17 and returns its exponent,
// between 1 and kMaxLevels. 513 gives 30, so 32 and 5 levels; 100 gives 5, so 8 and 3 levels. Zero
// and negative resolutions give 1 level. The division drops its remainder, so the resulting map
// can also be smaller than asked: 40 gives 1 level, which is 33 samples.
int LevelsForResolution(int resolution)
{
    const int q = resolution / 17;
    int levels = 1;
    if (q > 0)
    {
        int64_t p = 1;
        int log = 0;
        while (p < q)
        {
            p <<= 1;
            ++log;
        }
        levels = std::max(log, 1);
    }
    return std::min<int>(levels, Heightmap::kMaxLevels);
}

// A coordinate far outside the map reads the same clamped samples as one just outside; keeping it
// near the map keeps the conversion to int defined (NaN reads the first sample).
float BoundCoordinate(float f, int size)
{
    if (!(f == f))
        return 0.0f;
    return std::min(std::max(f, -2.0f), float(size) + 1.0f);
}
} // namespace

Heightmap::Heightmap(TerrainData* owner) : m_Owner(owner)
{
    // The head node pointing at itself is the empty ring, so linking needs no null cases.
    m_Colliders.prev = &m_Colliders;
    m_Colliders.next = &m_Colliders;
}

Heightmap::~Heightmap()
{
    // A collider whose data goes without telling its users lets go of its shape here.
    while (m_Colliders.next != &m_Colliders)
    {
        HeightmapColliderNode* node = m_Colliders.next;
        // Unlinking before the callback makes the loop advance whatever the callback does. The
        // height field is released after the loop, once the colliders have been told to let go.
        node->Unlink();
        if (node->released != nullptr)
            node->released(node->owner);
    }
    ReleaseHeightField();
}

// Answers what side SetResolution would give without changing the map: 100 becomes 16 * 8 + 1 =
// 129.
int Heightmap::GetAdjustedSize(int resolution)
{
    return 16 * (1 << LevelsForResolution(resolution)) + 1;
}

// Each level has a quarter of the patches of the one before, down to a single patch: 2 levels give
// 16 + 4 + 1 = 21.
int Heightmap::GetPatchCountForLevels(int levels)
{
    if (levels < 0)
        return 0;
    int count = 0;
    for (int l = 0; l <= levels; ++l)
        count += 1 << (2 * (levels - l));
    return count;
}

// Level 0, the finest, is stored first, and each level is in rows of pz. With 2 levels, patch (1,
// 1) of level 1 is 16 + 1 + 1 * 2 = 19, and the single top patch is 20. The coordinates are not
// checked here.
int Heightmap::GetPatchIndex(int px, int pz, int level) const
{
    int offset = 0;
    for (int l = 0; l < level; ++l)
        offset += 1 << (2 * (m_Levels - l));
    return offset + px + pz * (1 << (m_Levels - level));
}

// The clamp applies to the element number, not to each coordinate, so a z past the edge runs on
// into the next x: on a 33 x 33 map (0, 33) is the element of (1, 0). GetHeight clamps both
// coordinates beforehand. The map must not be empty, since there would be no last element to clamp
// to.
int Heightmap::ClampedElement(int x, int z) const
{
    const int64_t element = int64_t(x) * m_Height + z;
    const int64_t last = int64_t(m_Heights.size()) - 1;
    return int(std::min(std::max<int64_t>(element, 0), last));
}

// Returns a height in world units: sample 16383 with a scale.y of 600 is 300. Coordinates outside
// the map repeat the edge samples, which the normal and interpolation code relies on for its
// neighbours.
float Heightmap::GetHeight(int x, int z) const
{
    if (m_Heights.empty())
        return 0.0f;
    x = std::min(std::max(x, 0), m_Width - 1);
    z = std::min(std::max(z, 0), m_Height - 1);
    return m_Scale.y / 32766.0f * float(m_Heights[ClampedElement(x, z)]);
}

// Heights come out as fractions of the full range, not in world units, with x running fastest. For
// an empty map the output is left untouched.
void Heightmap::GetHeights(int x, int z, int w, int h, float* out) const
{
    if (m_Heights.empty())
        return;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            out[j * w + i] = float(m_Heights[ClampedElement(x + i, z + j)]) * kNormalizeSample;
}

// Takes heights as fractions of the full range. The samples are written first because the later
// steps read them back. With delayed set, physics still follows at once, but the costly patch
// errors are left to ApplyDelayedPatches.
void Heightmap::SetHeights(int x, int z, int w, int h, const float* in, bool delayed)
{
    if (w <= 0 || h <= 0 || m_Heights.empty())
        return;
    // The product is taken in 64 bits so that a huge rectangle cannot overflow and slip under the
    // limit.
    if (int64_t(w) * h >= (int64_t(1) << 30))
    {
        ErrorString(FormatString("Terrain height edit of %d x %d samples is too large.", w, h));
        return;
    }
    AlignedWords words = AllocateWords(size_t(w) * size_t(h));
    const int material = GetMaterialIndex();
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
        {
            // Rounds to the nearest sample: 0.25 is 8191.5, which becomes 8192.
            const float t = in[j * w + i] * 32766.0f + 0.5f;
            float s = std::floor(t);
            // NaN stores 0, as the lowest sample.
            s = s == s ? std::min(std::max(s, 0.0f), float(kMaxSample)) : 0.0f;
            const int sample = int(s);
            m_Heights[ClampedElement(x + i, z + j)] = int16_t(sample);
            // The words follow the map's own order, h of them for each x, while the input has w
            // values for each z.
            words[size_t(i) * h + j] = KitHeightFieldWord(sample, material);
        }

    if (m_HeightField != nullptr)
    {
        IPhysics* physics = GetIPhysics();
        const bool inside = x >= 0 && z >= 0 && x + w <= m_Width && z + h <= m_Height;
        if (physics != nullptr && inside)
        {
            // Replaces a part of the existing field: its rows are x and its columns z, and a row
            // takes 4 * h bytes because the words hold just the edited rectangle.
            KitHeightFieldDesc desc;
            desc.target = m_HeightField;
            desc.firstRow = uint32_t(x);
            desc.firstColumn = uint32_t(z);
            desc.rowCount = uint32_t(w);
            desc.columnCount = uint32_t(h);
            desc.rowStride = uint32_t(4 * h);
            desc.samples = words.get();
            physics->CreateKitHeightField(&desc);
        }
        else
            // A rectangle reaching past the map wrote wrapped rows: the whole field follows.
            UpdateHeightField(false);
    }
    // Comes after the field's update, so that the colliders rebuild from the new heights.
    RebuildColliders();
    words.reset();
    // Must come before the notification, or users would react while the patch errors and height
    // ranges are still those of the old samples.
    RecomputeRectangle(x, z, w, h, delayed);
    NotifyOwner(delayed ? kTerrainHeightsChangedDelayed : kTerrainHeightsChanged);
}

float Heightmap::GetInterpolatedHeightClamped(float u, float v) const
{
    const float fx = BoundCoordinate(u * float(m_Width - 1), m_Width);
    const float fz = BoundCoordinate(v * float(m_Height - 1), m_Height);
    const int ix = int(fx);
    const int iz = int(fz);
    const float tx = fx - float(ix);
    const float tz = fz - float(iz);
    const float h00 = GetHeight(ix, iz);
    const float h11 = GetHeight(ix + 1, iz + 1);
    if (tx > tz)
    {
        const float h10 = GetHeight(ix + 1, iz);
        return h00 + tx * (h10 - h00) + tz * (h11 - h10);
    }
    const float h01 = GetHeight(ix, iz + 1);
    return h00 + tz * (h01 - h00) + tx * (h11 - h01);
}

// Each difference weighs three sample pairs 1, 2, 1 across two spacings, which makes it 8 times
// the slope; hence the 8 as the upward part. A rise of 1 per unit along x gives (-8, 8, 0), a 45
// degree normal. At the map's edge the outer samples repeat the edge, so the slope across it
// counts half.
Vector3f Heightmap::CalculateNormalSobel(int x, int z) const
{
    const float dx = (GetHeight(x + 1, z - 1) + 2.0f * GetHeight(x + 1, z) + GetHeight(x + 1, z + 1) -
                      GetHeight(x - 1, z - 1) - 2.0f * GetHeight(x - 1, z) - GetHeight(x - 1, z + 1)) /
                     m_Scale.x;
    const float dz = (GetHeight(x - 1, z + 1) + 2.0f * GetHeight(x, z + 1) + GetHeight(x + 1, z + 1) -
                      GetHeight(x - 1, z - 1) - 2.0f * GetHeight(x, z - 1) - GetHeight(x + 1, z - 1)) /
                     m_Scale.z;
    return Normalize(Vector3f(-dx, 8.0f, -dz));
}

// Blends the normals of the four surrounding samples bilinearly, unlike the height, which follows
// one triangle. Blending shortens the vector, so it is normalised again unless its length is zero.
Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    const float fx = BoundCoordinate(u * float(m_Width - 1), m_Width);
    const float fz = BoundCoordinate(v * float(m_Height - 1), m_Height);
    const int ix = int(fx);
    const int iz = int(fz);
    const float tx = fx - float(ix);
    const float tz = fz - float(iz);
    const Vector3f n00 = CalculateNormalSobel(ix, iz);
    const Vector3f n10 = CalculateNormalSobel(ix + 1, iz);
    const Vector3f n01 = CalculateNormalSobel(ix, iz + 1);
    const Vector3f n11 = CalculateNormalSobel(ix + 1, iz + 1);
    const Vector3f sum =
        (1.0f - tz) * ((1.0f - tx) * n00 + tx * n10) + tz * ((1.0f - tx) * n01 + tx * n11);
    const float length = Magnitude(sum);
    return length > 0.0f ? sum / length : sum;
}

float Heightmap::GetSteepness(float u, float v) const
{
    const Vector3f n = GetInterpolatedNormal(u, v);
    // Rounding can push a unit normal's y slightly past 1, where acos would return NaN.
    const float up = std::min(std::max(n.y, -1.0f), 1.0f);
    return std::acos(up) * 0.5f / 3.1415927f * 360.0f;
}

// A side of n samples has n - 1 spacings: 33 samples 2 apart span 64. The y scale is the whole
// height range and is not divided.
Vector3f Heightmap::GetSize() const
{
    return Vector3f(m_Scale.x * float(m_Width - 1), m_Scale.y, m_Scale.z * float(m_Height - 1));
}

void Heightmap::SetSize(const Vector3f& size)
{
    // With fewer than two samples there is no spacing to divide by, and the old scale stays.
    if (m_Width < 2 || m_Height < 2)
        return;
    m_Scale = Vector3f(size.x / float(m_Width - 1), size.y, size.z / float(m_Height - 1));
    // Errors are in world units: every patch changes.
    RecomputeAll();
    UpdateHeightField(false);
    RebuildColliders();
    NotifyOwner(kTerrainHeightsChanged);
}

// Makes the smallest map, 33 x 33 zeros with 1 level and 5 patches. It touches neither physics nor
// the owner, unlike SetResolution, so it can be used in the middle of a load.
void Heightmap::ResetToEmptyMap()
{
    m_Levels = LevelsForResolution(0);
    m_Width = m_Height = 16 * (1 << m_Levels) + 1;
    const int patches = GetPatchCount();
    m_Heights.assign(size_t(m_Width) * size_t(m_Height), 0);
    m_PrecomputedError.assign(size_t(patches), 0.0f);
    m_MinMaxPatchHeights.assign(size_t(patches) * 2, 0.0f);
}

// All heights are lost. The spacing is kept, so the world size changes with the sample count:
// going from 33 to 65 samples 2 apart turns 64 into 128. A caller that wants the old size has to
// call SetSize afterwards. Zero errors and ranges are already right for a flat map.
void Heightmap::SetResolution(int resolution)
{
    m_Levels = LevelsForResolution(resolution);
    m_Width = m_Height = 16 * (1 << m_Levels) + 1;
    const int patches = GetPatchCount();
    m_Heights.assign(size_t(m_Width) * size_t(m_Height), 0);
    m_PrecomputedError.assign(size_t(patches), 0.0f);
    m_MinMaxPatchHeights.assign(size_t(patches) * 2, 0.0f);
    UpdateHeightField(false);
    RebuildColliders();
    NotifyOwner(kTerrainHeightsChanged);
}

// The level count is checked first because the side is computed from it by a shift.
bool Heightmap::HasValidSamples() const
{
    if (m_Levels < 1 || m_Levels > kMaxLevels)
        return false;
    const int side = 16 * (1 << m_Levels) + 1;
    return m_Width == side && m_Height == side && m_Heights.size() == size_t(side) * size_t(side);
}

// Adds the derived arrays to the check: one error per patch, and two entries, low then high, for
// its height range.
bool Heightmap::HasValidLayout() const
{
    if (!HasValidSamples())
        return false;
    const size_t patches = size_t(GetPatchCount());
    return m_PrecomputedError.size() == patches && m_MinMaxPatchHeights.size() == 2 * patches;
}

// Damaged samples or scale reset the whole map and end the check. Otherwise the samples are kept,
// with stray ones clamped, and the derived arrays are computed again when their lengths were wrong
// or a sample changed. With report false the same repairs are made silently.
void Heightmap::CheckAfterRead(const char* assetName, const std::string& inFile, bool report)
{
    const bool finiteScale = std::isfinite(m_Scale.x) && std::isfinite(m_Scale.y) && std::isfinite(m_Scale.z);
    if (!HasValidSamples() || !finiteScale || !(m_Scale.x > 0.0f) || !(m_Scale.z > 0.0f) || m_Scale.y < 0.0f)
    {
        // The scale goes with the samples: the spacing of a map that is not kept means nothing.
        const std::string what =
            HasValidSamples()
                ? FormatString("scale (%g, %g, %g), where the spacing must be finite and above 0 and the height "
                               "range finite and not negative",
                               m_Scale.x, m_Scale.y, m_Scale.z)
                : FormatString("%d x %d samples, %d levels, %d samples stored", m_Width, m_Height, m_Levels,
                               int(m_Heights.size()));
        // A map with nothing in it is the class's own default (a new terrain data's, or one
        // dropped to it): it is made up silently, as a new one is.
        const bool asNew = m_Width == 0 && m_Height == 0 && m_Levels == 0 && m_Heights.empty() && finiteScale && m_Scale.x > 0.0f &&
                           m_Scale.z > 0.0f && m_Scale.y >= 0.0f;
        if (report && !asNew)
            ErrorString(FormatString("Terrain data '%s'%s has a damaged heightmap (%s); it is reset to 33 x 33 zeros.",
                                     assetName, inFile.c_str(), what.c_str()));
        ResetToEmptyMap();
        m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
        return;
    }
    // The errors and height ranges are derived from the samples: arrays of the wrong length are
    // computed again from the samples, which are good.
    const size_t patches = size_t(GetPatchCount());
    const bool derivedWhole = m_PrecomputedError.size() == patches && m_MinMaxPatchHeights.size() == 2 * patches;
    if (!derivedWhole && report)
        ErrorString(FormatString("Terrain data '%s'%s has %zu patch errors and %zu patch height bounds stored, where its "
                                 "%d x %d samples have %zu and %zu; they are computed again from the samples.",
                                 assetName, inFile.c_str(), m_PrecomputedError.size(), m_MinMaxPatchHeights.size(),
                                 m_Width, m_Height, patches, 2 * patches));
    // The lengths have to be right before anything is recomputed, because RecomputeRectangle does
    // nothing while HasValidLayout fails.
    m_PrecomputedError.resize(patches, 0.0f);
    m_MinMaxPatchHeights.resize(2 * patches, 0.0f);
    size_t outside = 0;
    for (int16_t& sample : m_Heights)
        if (sample < 0 || sample > kMaxSample)
        {
            sample = int16_t(sample < 0 ? 0 : kMaxSample);
            ++outside;
        }
    if (outside != 0 && report)
        ErrorString(FormatString("Terrain data '%s'%s has %zu height samples outside 0..%d; they are clamped into that "
                                 "range.",
                                 assetName, inFile.c_str(), outside, int(kMaxSample)));
    // The stored errors and height ranges were of the samples before, or of none.
    if (outside != 0 || !derivedWhole)
        RecomputeAll();
}

// Reads every 2^level-th sample: patch 1 of level 2 starts at sample 64 and steps by 4. A patch
// spans 16 steps, so its last row of points is also the first of its neighbour.
void Heightmap::ComputePatchGrid(int px, int pz, int level, float* grid) const
{
    const int step = 1 << level;
    const int x0 = px * 16 * step;
    const int z0 = pz * 16 * step;
    for (int i = 0; i < kPatchSide; ++i)
        for (int j = 0; j < kPatchSide; ++j)
            grid[i * kPatchSide + j] = GetHeight(x0 + i * step, z0 + j * step);
}

// The largest vertical distance, in world units, between the full samples and the surface
// interpolated from the patch's coarse grid. At level 0 the grid is the samples themselves, so the
// error is 0.
float Heightmap::ComputePatchError(int px, int pz, int level, const float* grid) const
{
    if (level == 0)
        return 0.0f;
    const int step = 1 << level;
    const int samples = 16 * step;
    const int x0 = px * samples;
    const int z0 = pz * samples;
    const float toGrid = 1.0f / float(17 * step);
    float error = 0.0f;
    for (int i = 0; i <= samples; ++i)
    {
        // Up to rounding this is i / step: at level 1, sample 5 lies at 2.5, halfway between grid
        // points 2 and 3. On the far edge it is 16, and the clamps of d and d1 keep the reads
        // inside the grid.
        const float gx = 17.0f * (float(i) * toGrid);
        const int d = std::min(int(std::floor(gx)), 16);
        const int d1 = std::min(d + 1, 16);
        const float fx = gx - float(d);
        for (int j = 0; j <= samples; ++j)
        {
            const float gz = 17.0f * (float(j) * toGrid);
            const int e = std::min(int(std::floor(gz)), 16);
            const int e1 = std::min(e + 1, 16);
            const float fz = gz - float(e);
            const float low = grid[d * kPatchSide + e] + fx * (grid[d1 * kPatchSide + e] - grid[d * kPatchSide + e]);
            const float high =
                grid[d * kPatchSide + e1] + fx * (grid[d1 * kPatchSide + e1] - grid[d * kPatchSide + e1]);
            const float interpolated = low + fz * (high - low);
            error = std::max(error, std::fabs(interpolated - GetHeight(x0 + i, z0 + j)));
        }
    }
    return error;
}

// The range is stored as a fraction of scale.y, and GetPatchBounds multiplies it back.
void Heightmap::UpdatePatchMinMax(int index, const float* grid)
{
    float lo = grid[0];
    float hi = grid[0];
    for (int k = 1; k < kPatchVertexCount; ++k)
    {
        lo = std::min(lo, grid[k]);
        hi = std::max(hi, grid[k]);
    }
    // A flat range (scale.y 0) has every height 0.
    const float range = m_Scale.y;
    m_MinMaxPatchHeights[size_t(index) * 2] = range != 0.0f ? lo / range : 0.0f;
    m_MinMaxPatchHeights[size_t(index) * 2 + 1] = range != 0.0f ? hi / range : 0.0f;
}

void Heightmap::RecomputePatch(int px, int pz, int level, bool delayed)
{
    float grid[kPatchVertexCount];
    ComputePatchGrid(px, pz, level, grid);
    const int index = GetPatchIndex(px, pz, level);
    // Delaying skips the scan over all of the patch's samples, the expensive part at coarse
    // levels. The height range is still updated at once, so bounds do not wait for
    // ApplyDelayedPatches.
    m_PrecomputedError[size_t(index)] = delayed ? kInfinity : ComputePatchError(px, pz, level, grid);
    UpdatePatchMinMax(index, grid);
}

void Heightmap::RecomputeRectangle(int x0, int z0, int w, int h, bool delayed)
{
    if (!HasValidLayout())
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int patches = 1 << (m_Levels - level);
        // Wider than the patch by 2^L - 1 samples.
        const int span = 17 * (1 << level);
        for (int pz = 0; pz < patches; ++pz)
        {
            const int sz = pz * 16 * (1 << level);
            // Both comparisons are inclusive, so patches that merely touch the rectangle are
            // recomputed too. This is needed for shared edges: at level 0, sample 16 belongs to
            // patch 0 and patch 1, and a change to it must reach both.
            if (!(sz + span >= z0 && z0 + h >= sz))
                continue;
            for (int px = 0; px < patches; ++px)
            {
                const int sx = px * 16 * (1 << level);
                if (sx + span >= x0 && x0 + w >= sx)
                    RecomputePatch(px, pz, level, delayed);
            }
        }
    }
}

// An index outside the array answers 0. A patch still waiting after a delayed edit answers
// infinity.
float Heightmap::GetPatchError(int px, int pz, int level) const
{
    const int index = GetPatchIndex(px, pz, level);
    return index >= 0 && size_t(index) < m_PrecomputedError.size() ? m_PrecomputedError[size_t(index)] : 0.0f;
}

// The box is in the terrain's own space: at level 0 with a spacing of 2, patch 2 covers 64 to 96
// along x. Without a stored range the box is flat at height 0.
AABB Heightmap::GetPatchBounds(int px, int pz, int level) const
{
    const int side = 16 * (1 << level);
    const float a = float(px * side) * m_Scale.x;
    const float b = float((px + 1) * side) * m_Scale.x;
    const float c = float(pz * side) * m_Scale.z;
    const float d = float((pz + 1) * side) * m_Scale.z;
    const int index = GetPatchIndex(px, pz, level);
    float lo = 0.0f;
    float hi = 0.0f;
    if (index >= 0 && size_t(index) * 2 + 1 < m_MinMaxPatchHeights.size())
    {
        lo = m_MinMaxPatchHeights[size_t(index) * 2] * m_Scale.y;
        hi = m_MinMaxPatchHeights[size_t(index) * 2 + 1] * m_Scale.y;
    }
    const Vector3f low(a, lo, c);
    const Vector3f high(b, hi, d);
    return AABB((low + high) * 0.5f, (high - low) * 0.5f);
}

// Finishes what delayed edits left open and returns the indices of those patches in ascending
// order. The list is cleared first, so it is empty when nothing was waiting or the layout is
// invalid. The owner is not notified here.
void Heightmap::ApplyDelayedPatches(std::vector<int>& patches)
{
    patches.clear();
    if (!HasValidLayout())
        return;
    float grid[kPatchVertexCount];
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int count = 1 << (m_Levels - level);
        for (int pz = 0; pz < count; ++pz)
            for (int px = 0; px < count; ++px)
            {
                const int index = GetPatchIndex(px, pz, level);
                if (m_PrecomputedError[size_t(index)] != kInfinity)
                    continue;
                ComputePatchGrid(px, pz, level, grid);
                m_PrecomputedError[size_t(index)] = ComputePatchError(px, pz, level, grid);
                UpdatePatchMinMax(index, grid);
                patches.push_back(index);
            }
    }
}

void Heightmap::SetDefaultPhysicMaterial(const PPtr<Object>& material)
{
    m_DefaultPhysicMaterial = material;
    // The words carry the material index.
    UpdateHeightField(false);
    RebuildColliders();
}

// Falls back to index 0 without physics or without a material.
int Heightmap::GetMaterialIndex() const
{
    IPhysics* physics = GetIPhysics();
    Object* material = m_DefaultPhysicMaterial.Deref();
    return physics != nullptr && material != nullptr ? physics->GetPhysicMaterialIndex(material) : 0;
}

// Makes the field on first use. The result stays null while there is no physics or the map's
// layout is invalid.
void* Heightmap::GetHeightField()
{
    if (m_HeightField == nullptr)
        UpdateHeightField(true);
    return m_HeightField;
}

// Describes the whole map, with x as rows and z as columns. The words buffer must have room for
// every sample and outlive the call that reads the description. The strides are in bytes: 33
// samples make a row of 132.
void Heightmap::FillHeightFieldDesc(KitHeightFieldDesc& desc, uint32_t* words) const
{
    const int material = GetMaterialIndex();
    const size_t count = size_t(m_Width) * size_t(m_Height);
    for (size_t k = 0; k < count; ++k)
        words[k] = KitHeightFieldWord(m_Heights[k], material);
    desc.target = m_HeightField;
    desc.rowCount = uint32_t(m_Width);
    desc.columnCount = uint32_t(m_Height);
    desc.sampleFormat = 1;
    desc.sampleStride = 4;
    desc.rowStride = uint32_t(4 * m_Height);
    desc.samples = words;
    desc.verticalExtent = 0.0f;
    desc.thickness = 0.0f;
    desc.convexEdgeThreshold = 4.0f;
    desc.flags = 0;
}

// Creates the field or refreshes the existing one in place. Edits pass false, so a field nobody
// has asked for is not built just to follow them.
void Heightmap::UpdateHeightField(bool makeWhenMissing)
{
    IPhysics* physics = GetIPhysics();
    // A map that failed its check on load is never handed to the kit.
    if (physics == nullptr || (m_HeightField == nullptr && !makeWhenMissing) || !HasValidLayout())
        return;
    AlignedWords words = AllocateWords(size_t(m_Width) * size_t(m_Height));
    KitHeightFieldDesc desc;
    FillHeightFieldDesc(desc, words.get());
    void* field = physics->CreateKitHeightField(&desc);
    // The handle is stored at creation and kept through later updates.
    if (m_HeightField == nullptr)
        m_HeightField = field;
}

void Heightmap::ReleaseHeightField()
{
    if (m_HeightField == nullptr)
        return;
    if (IPhysics* physics = GetIPhysics())
        physics->ReleaseKitHeightField(m_HeightField);
    m_HeightField = nullptr;
}

void Heightmap::LinkCollider(HeightmapColliderNode& node)
{
    // Takes the node out of its present ring first; otherwise its old neighbours would still point
    // at it.
    node.Unlink();
    node.prev = m_Colliders.prev;
    node.next = &m_Colliders;
    // The old last node must be linked before prev is overwritten. In an empty ring that node is
    // the head itself, so the same lines set both ends.
    m_Colliders.prev->next = &node;
    m_Colliders.prev = &node;
}

// Puts the node at the front, where RebuildColliders reaches it before the others.
void Heightmap::LinkColliderFirst(HeightmapColliderNode& node)
{
    node.Unlink();
    node.prev = &m_Colliders;
    node.next = m_Colliders.next;
    m_Colliders.next->prev = &node;
    m_Colliders.next = &node;
}

// Runs the callbacks in ring order. The callers in this class update the height field beforehand,
// so a collider does not rebuild from old heights.
void Heightmap::RebuildColliders()
{
    for (HeightmapColliderNode* node = m_Colliders.next; node != &m_Colliders;)
    {
        // A collider may leave the list while it rebuilds.
        HeightmapColliderNode* next = node->next;
        if (node->rebuild != nullptr)
            node->rebuild(node->owner);
        node = next;
    }
}

void Heightmap::NotifyOwner(int flags)
{
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(flags);
}

// Builds the field right away instead of waiting for GetHeightField, then lets colliders that are
// already linked pick it up.
void Heightmap::AwakeAfterLoad()
{
    UpdateHeightField(true);
    RebuildColliders();
}
