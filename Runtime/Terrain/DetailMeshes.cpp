// The patch meshes of the detail database: every cell's objects placed, sized, coloured and turned
// by the generator reseeded for that cell, so that a patch rebuilt at any time gives the same mesh.
#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/PerlinNoise.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/DetailMeshes.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
// Ordered dithering: a cell's fractional object is made where its entry passes the fraction.
const uint8_t kDitherTable[8][8] = {
    {1, 49, 13, 61, 4, 52, 16, 64},   {33, 17, 45, 29, 36, 20, 48, 32}, {9, 57, 5, 53, 12, 60, 8, 56},
    {41, 25, 37, 21, 44, 28, 40, 24}, {3, 51, 15, 63, 2, 50, 14, 62},   {35, 19, 47, 31, 34, 18, 46, 30},
    {11, 59, 7, 55, 10, 58, 6, 54},   {43, 27, 39, 23, 42, 26, 38, 22}};

// The bit pattern 0x40C90FDA: a hair under 2 pi.
const float kFullTurn = 6.283185f;

// The table entry becomes an offset of (entry - 0.5) / 64, between 0.008 and 0.992, added before
// the cut to a whole number. Three objects at density 0.5 make 1.5: entries of 33 and more lift
// that past 2 and give two objects, lower entries give one, so an 8 x 8 block averages out the
// fraction. At density 1 the offset never reaches the next whole number and the count stays exact.
int ObjectsInCell(int count, float density, int sx, int sy)
{
    const float dither = (float(kDitherTable[sx & 7][sy & 7]) - 0.5f) * 0.015625f;
    return int(float(count) * density + dither);
}

// Rounds to the nearest byte, so 0.5 gives 128. The clamp catches stored colours above 1 and
// blends whose factor leaves 0..1; without it the conversion to a byte would be undefined for
// them.
uint8_t ColorByte(float value)
{
    return uint8_t(std::min(std::max(value, 0.0f), 1.0f) * 255.0f + 0.5f);
}

// Writes values.size() elements without a check, so the mesh layout must already have been applied
// for at least that many vertices.
template <class T>
void FillChannel(StrideIterator<T> out, const std::vector<T>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        out[i] = values[i];
}

// Both passes use this test, so they skip the same prototypes. Its check for vertices also keeps
// their divisions by n, the prototype's vertex count, away from zero.
bool PlacesObjects(const DetailPrototype& prototype, int renderMode)
{
    return prototype.renderMode == renderMode && !prototype.vertices.empty();
}
} // namespace

// The index order is that of ObjectsInCell, sx first. The table is not symmetric, so swapping the
// two gives another entry: (0, 1) is 49 and (1, 0) is 33.
int DetailDitherValue(int sx, int sy)
{
    return kDitherTable[sx & 7][sy & 7];
}

// The added 1 lets an object colour of 255 leave the prototype's byte unchanged while a shift does
// the division: 200 under 127 becomes 200 * 128 >> 8 = 100. The input is read from 0 but the
// output is written from first, so output must already hold first + count entries.
void ModulateDetailColors(const ColorRGBA32* prototypeColors, ColorRGBA32* output, const ColorRGBA32& color, int first,
                          int count)
{
    for (int i = 0; i < count; ++i)
    {
        const ColorRGBA32& c = prototypeColors[i];
        ColorRGBA32& out = output[first + i];
        out.r = uint8_t((uint32_t(c.r) * (uint32_t(color.r) + 1)) >> 8);
        out.g = uint8_t((uint32_t(c.g) * (uint32_t(color.g) + 1)) >> 8);
        out.b = uint8_t((uint32_t(c.b) * (uint32_t(color.b) + 1)) >> 8);
        out.a = uint8_t((uint32_t(c.a) * (uint32_t(color.a) + 1)) >> 8);
    }
}

// Adds up what the cells ask for, slot by slot, without placing anything. BuildMesh decides by the
// result whether to make a mesh, and GenerateMesh reserves its arrays by it. Once the vertex limit
// cuts in, the two passes can differ: here a whole slot is capped, there each cell.
void DetailDatabase::ComputeVertexAndIndexCount(const DetailPatch& patch, int renderMode, float density, int& vertexCount,
                                                int& indexCount) const
{
    const int S = m_PatchSamples;
    uint32_t V = 0;
    uint32_t I = 0;
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        const size_t index = patch.layerIndices[k];
        if (index >= m_DetailPrototypes.size() || !PlacesObjects(m_DetailPrototypes[index], renderMode))
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[index];
        const uint32_t n = uint32_t(prototype.vertices.size());
        const uint32_t t = uint32_t(prototype.triangles.size());
        // Slot k owns S * S bytes starting at k * S * S, in rows of sy. With S = 8, cell (3, 2) of
        // slot 1 is byte 64 + 19 = 83. Skipped slots still occupy their bytes, so k must count
        // them too.
        const uint8_t* cells = patch.numberOfObjects.data() + k * S * S;
        uint32_t total = 0;
        for (int sy = 0; sy < S; ++sy)
            for (int sx = 0; sx < S; ++sx)
                if (const int c = cells[sy * S + sx])
                    total += uint32_t(std::max(ObjectsInCell(c, density, sx, sy), 0));
        // The number of whole objects that still fit: with 49990 vertices used and 4 per object, 2
        // are left. The comparison comes first because the unsigned difference would wrap if V
        // were above the limit.
        const uint32_t cap = V < uint32_t(kMaxVerticesPerMesh) ? (uint32_t(kMaxVerticesPerMesh) - V) / n : 0;
        const uint32_t objects = std::min(total, cap);
        V += n * objects;
        I += t * objects;
    }
    vertexCount = int(V);
    indexCount = int(I);
}

Mesh* DetailDatabase::BuildMesh(int px, int py, const Vector3f& terrainSize, int renderMode, float density)
{
    // This has to come before GetPatch, which indexes the patch array unchecked.
    if (px < 0 || py < 0 || px >= m_PatchCount || py >= m_PatchCount)
        return nullptr;
    int V = 0;
    int I = 0;
    ComputeVertexAndIndexCount(GetPatch(px, py), renderMode, density, V, I);
    // Tested before anything is allocated, so an empty patch leaves no mesh object behind.
    if (V == 0 || I == 0)
        return nullptr;
    Mesh* mesh = Mesh::ConstructInPlace(Mesh::Allocate(kMemBaseObject), kMemBaseObject);
    Object::AssignNewInstanceID(mesh);
    mesh->ResetToDefaults();
    mesh->AwakeAfterLoad(4);
    mesh->SetHideFlags(kTerrainOwnObjectHideFlags);
    GenerateMesh(*mesh, px, py, terrainSize, renderMode, density, V, I);
    return mesh;
}

// For each object this draws a spot in the cell, derives one blend factor from noise at that spot,
// appends n vertices to the arrays and fills them as a billboard or as a turned mesh. The arrays
// grow in lockstep, so element i of each describes vertex i. They are copied into the mesh at the
// end, when the real vertex count is known.
void DetailDatabase::GenerateMesh(Mesh& mesh, int px, int py, const Vector3f& terrainSize, int renderMode, float density,
                                  int vertexCount, int indexCount)
{
    const DetailPatch& patch = GetPatch(px, py);
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    const int S = m_PatchSamples;
    const int P = m_PatchCount;
    const int R = P * S;
    const bool billboard = renderMode == kDetailBillboard;

    // Sized by the first pass; they still grow when a per-cell cap leaves room that the first
    // pass gave to no slot, which never passes the 50000 vertices of the cell cap.
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> uvs;
    std::vector<Vector2f> terrainUVs;
    std::vector<Vector4f> tangents;
    std::vector<uint16_t> indices;
    positions.reserve(size_t(vertexCount));
    normals.reserve(size_t(vertexCount));
    colors.reserve(size_t(vertexCount));
    uvs.reserve(size_t(vertexCount));
    terrainUVs.reserve(size_t(vertexCount));
    // Tangents carry the corner offsets of billboards; the other modes leave the channel out of
    // the mesh.
    if (billboard)
        tangents.reserve(size_t(vertexCount));
    indices.reserve(size_t(indexCount));

    float largestHalfWidth = 0.0f;
    float largestHeight = 0.0f;
    const float cellSize = 1.0f / float(R);
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        const size_t index = patch.layerIndices[k];
        if (index >= m_DetailPrototypes.size() || !PlacesObjects(m_DetailPrototypes[index], renderMode))
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[index];
        const int n = int(prototype.vertices.size());
        const int t = int(prototype.triangles.size());
        const uint8_t* cells = patch.numberOfObjects.data() + k * S * S;
        for (int sy = 0; sy < S; ++sy)
            for (int sx = 0; sx < S; ++sx)
            {
                int c = cells[sy * S + sx];
                if (c == 0)
                    continue;
                const int V = int(positions.size());
                // The room left is worked out again for each cell: at 49990 vertices and 4 per
                // object, c is at most 2 and the mesh ends at 49998. This relies on a density of
                // at most 1, with which ObjectsInCell cannot return more than c. When no object
                // fits, c is 0, the count is 0 and the cell is skipped.
                c = std::min(c, (kMaxVerticesPerMesh - V) / n);
                const int count = ObjectsInCell(c, density, sx, sy);
                if (count < 1)
                    continue;
                // px * P + py, not the patch's index, and the slot number: reordering the slots
                // moves their objects.
                const uint32_t seed = (uint32_t(px) * uint32_t(P) + uint32_t(py)) * 1013u +
                                      ((uint32_t(k) * uint32_t(S) + uint32_t(sy)) * uint32_t(S) + uint32_t(sx));
                // With P = 4 and S = 8, patch (1, 2), slot 1, cell (5, 3) gives 6 * 1013 + 93 =
                // 6171. The object count is not part of the seed, so a higher density adds objects
                // to a cell without moving those already there.
                m_Random.SetSeed(seed);
                // The cell's low corner as a fraction of the whole terrain: with P = 4 and S = 8,
                // px = 1 and sx = 5 give 0.25 + 5 / 32 = 0.40625.
                const float cellU = float(px) / float(P) + float(sx) / float(R);
                const float cellV = float(py) / float(P) + float(sy) / float(R);
                for (int object = 0; object < count; ++object)
                {
                    // The order and number of draws per object decide where all later objects of
                    // the cell stand, so an extra draw here would rearrange existing terrains.
                    const float r1 = m_Random.GetFloat();
                    const float r2 = m_Random.GetFloat();
                    const float u = cellU + r1 * cellSize;
                    const float v = cellV + r2 * cellSize;
                    const Vector3f position(u * terrainSize.x, heightmap.GetInterpolatedHeight(u, v), v * terrainSize.z);
                    // One factor drives both colour and size: 1 is the healthy colour at full
                    // size, 0 the dry colour at the smallest. Noise of -0.69 to 0.793 maps to
                    // 0..1, and noise of 0 gives 0.465. Because it is sampled by position,
                    // neighbours look alike, and a larger noiseSpread makes the look change over
                    // shorter distances.
                    const float f =
                        (PerlinNoise(position.x * prototype.noiseSpread, position.z * prototype.noiseSpread) + 0.69f) / 1.483f;
                    const ColorRGBAf& healthy = prototype.healthyColor;
                    const ColorRGBAf& dry = prototype.dryColor;
                    const ColorRGBA32 color(ColorByte(healthy.r * f + dry.r * (1.0f - f)),
                                            ColorByte(healthy.g * f + dry.g * (1.0f - f)),
                                            ColorByte(healthy.b * f + dry.b * (1.0f - f)),
                                            ColorByte(healthy.a * f + dry.a * (1.0f - f)));
                    const int first = int(positions.size());
                    positions.resize(size_t(first + n));
                    normals.resize(size_t(first + n));
                    colors.resize(size_t(first + n));
                    // All vertices of an object share the terrain coordinate of its root.
                    terrainUVs.resize(size_t(first + n), Vector2f(u, v));
                    uvs.insert(uvs.end(), prototype.uvs.begin(), prototype.uvs.end());
                    // Pads missing uvs with zeros or cuts surplus ones, so that the next object's
                    // uvs start at its own first vertex.
                    uvs.resize(size_t(first + n), Vector2f(0.0f, 0.0f));
                    ModulateDetailColors(prototype.colors.data(), colors.data(), color, first,
                                         std::min(n, int(prototype.colors.size())));
                    if (billboard)
                    {
                        // Half of the blended width: widths 1 to 2 at f = 0.5 give 0.75, for a
                        // quad 1.5 wide.
                        const float halfWidth = prototype.minWidth * 0.5f + (prototype.maxWidth - prototype.minWidth) * 0.5f * f;
                        const float height = prototype.minHeight + (prototype.maxHeight - prototype.minHeight) * f;
                        largestHalfWidth = std::max(largestHalfWidth, halfWidth);
                        largestHeight = std::max(largestHeight, height);
                        // The order is bottom left, top left, top right, bottom right, and entry j
                        // belongs to the prototype's vertex j, so it must match the order of the
                        // prototype's uvs.
                        const Vector4f corners[4] = {Vector4f(-halfWidth, 0.0f, 0.0f, 0.0f), Vector4f(-halfWidth, height, 0.0f, 0.0f),
                                                     Vector4f(halfWidth, height, 0.0f, 0.0f), Vector4f(halfWidth, 0.0f, 0.0f, 0.0f)};
                        const Vector3f normal = heightmap.GetInterpolatedNormal(u, v);
                        for (int j = 0; j < n; ++j)
                        {
                            positions[size_t(first + j)] = position;
                            normals[size_t(first + j)] = normal;
                            // Only a quad has corners; further vertices stay at the root.
                            tangents.push_back(j < 4 ? corners[j] : Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
                        }
                    }
                    else
                    {
                        // A third draw, made for meshes but not for billboards. The turn is about
                        // the vertical axis, and a quaternion takes half the angle.
                        const float angle = m_Random.GetFloat() * kFullTurn;
                        const Quaternionf rotation(0.0f, std::sin(angle * 0.5f), 0.0f, std::cos(angle * 0.5f));
                        const float width = prototype.minWidth * (1.0f - f) + prototype.maxWidth * f;
                        const float height = prototype.minHeight * (1.0f - f) + prototype.maxHeight * f;
                        Matrix4x4f matrix;
                        matrix.SetTRS(position, rotation, Vector3f(width, height, width));
                        const Vector3f groundNormal = heightmap.GetInterpolatedNormal(u, v);
                        for (int j = 0; j < n; ++j)
                        {
                            positions[size_t(first + j)] = matrix.MultiplyPoint3(prototype.vertices[size_t(j)]);
                            // Waving grass takes the normal of the ground under its root, so a
                            // whole tuft is lit like the terrain it stands on. Lit meshes keep
                            // their own normals, turned with the object.
                            if (renderMode == kDetailMeshGrass)
                                normals[size_t(first + j)] = groundNormal;
                            else
                            {
                                // A quad has no normals of its own: it stands upright.
                                const Vector3f own = size_t(j) < prototype.normals.size() ? prototype.normals[size_t(j)]
                                                                                           : Vector3f(0.0f, 1.0f, 0.0f);
                                normals[size_t(first + j)] = RotateVectorByQuat(rotation, own);
                            }
                        }
                    }
                    // Prototype indices count from 0 and are moved to the object's first vertex.
                    // The sum fits 16 bits because the vertex limit of 50000 is below 65536.
                    for (int i = 0; i < t; ++i)
                        indices.push_back(uint16_t(prototype.triangles[size_t(i)] + first));
                }
            }
    }

    // The number actually placed, not the vertexCount passed in, which was an estimate.
    const uint32_t V = uint32_t(positions.size());
    uint32_t channels = kShaderChannelMaskVertex | kShaderChannelMaskNormal | kShaderChannelMaskColor |
                        kShaderChannelMaskTexCoord0 | kShaderChannelMaskTexCoord1;
    if (billboard)
        channels |= kShaderChannelMaskTangent;
    mesh.Clear(false);
    // The layout creates the storage that the FillChannel calls write into, so it must come first
    // and name the same channels.
    mesh.ApplyVertexLayout(V, channels);
    VertexData& data = mesh.GetVertexData();
    FillChannel(data.GetVertexBegin(), positions);
    FillChannel(data.GetNormalBegin(), normals);
    FillChannel(data.GetColorBegin(), colors);
    FillChannel(data.GetUVBegin(0), uvs);
    FillChannel(data.GetUVBegin(1), terrainUVs);
    if (billboard)
        FillChannel(data.GetTangentBegin(), tangents);
    mesh.SetTriangles(indices.data(), int(indices.size()), 0, kPrimitiveTriangles, Mesh::k16BitIndices);
    mesh.SetChannelsDirty(channels, true);
    mesh.RecalculateBounds();
    if (billboard)
    {
        // Every vertex of a billboard sits at its root; the shader spreads the corners.
        const float e = std::max(largestHalfWidth, largestHeight);
        // The box grows upwards by g and keeps its floor: roots between 10 and 12 with g = 2 turn
        // centre 11, extent 1 into centre 12, extent 2, which is 10 to 14. This must follow
        // RecalculateBounds, which sees just the roots.
        const float g = largestHeight;
        AABB bounds = mesh.GetBounds();
        bounds.m_Extent += Vector3f(e, g * 0.5f, e);
        bounds.m_Center.y += g * 0.5f;
        mesh.SetBounds(bounds);
    }
}
