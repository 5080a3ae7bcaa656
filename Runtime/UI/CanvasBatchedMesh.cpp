#include "Runtime/UI/CanvasBatchedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Textures/Texture.h"

namespace UI
{
namespace
{
const int kHiddenBatchedMesh = 13;
const int kMeshAwakeFromCode = 4;
const int kTextureClassID = 27;
// Temporaries up to this size stay on the stack.
const size_t kStackBytes = 2000;

// count elements on the stack while they need fewer than kStackBytes, else on the temporary label.
template <class T>
class TempArray
{
public:
    explicit TempArray(uint32_t count)
    {
        const size_t bytes = sizeof(T) * size_t(count);
        if (bytes < kStackBytes)
            m_Data = reinterpret_cast<T*>(m_Stack);
        else
        {
            m_Heap = LabelledAlloc(bytes, alignof(T) < 16 ? 16 : alignof(T), kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__);
            m_Data = static_cast<T*>(m_Heap);
        }
    }
    ~TempArray()
    {
        if (m_Heap != nullptr)
            LabelledFree(m_Heap, kMemTempAlloc);
    }
    TempArray(const TempArray&) = delete;
    TempArray& operator=(const TempArray&) = delete;
    T* Get() { return m_Data; }
    T& operator[](uint32_t i) { return m_Data[i]; }

private:
    alignas(16) unsigned char m_Stack[kStackBytes];
    void* m_Heap = nullptr;
    T* m_Data;
};

bool Overlap(const Rectf& a, const Rectf& b)
{
    return !(a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y || b.y + b.height < a.y);
}

ColorRGBA32 Tint(ColorRGBA32 c, const ColorRGBA32& k, uint32_t alphaFactor)
{
    const uint32_t itemAlpha = (uint32_t(k.a) * alphaFactor) >> 8;
    c.r = uint8_t((uint32_t(c.r) * (uint32_t(k.r) + 1)) >> 8);
    c.g = uint8_t((uint32_t(c.g) * (uint32_t(k.g) + 1)) >> 8);
    c.b = uint8_t((uint32_t(c.b) * (uint32_t(k.b) + 1)) >> 8);
    c.a = uint8_t((uint32_t(c.a) * (itemAlpha + 1)) >> 8);
    return c;
}
} // namespace

namespace
{
void ComputeCanvasDepthsPairwise(const Rectf* rects, uint32_t count, int32_t* depths)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t depth = 0;
        for (uint32_t j = 0; j < i; ++j)
            if (depths[j] + 1 > depth && Overlap(rects[i], rects[j]))
                depth = depths[j] + 1;
        depths[i] = depth;
    }
}

// Below this many items every pair is cheaper than the grid's set-up.
const uint32_t kPairwiseItems = 48;
// An item over more cells than this is tested against every earlier item instead.
const uint32_t kMaxItemCells = 16;

bool Ordinary(const Rectf& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) && r.width >= 0 &&
           r.height >= 0 && std::isfinite(r.x + r.width) && std::isfinite(r.y + r.height);
}
} // namespace

// The same answer as testing every earlier pair: two closed rectangles that overlap share a point,
// and that point's cell lies in the cell range of both (the cell of a coordinate never decreases
// as the coordinate grows), so every overlapping earlier item sits in one of the item's cells.
void ComputeCanvasDepths(const Rectf* rects, uint32_t count, int32_t* depths)
{
    if (count < kPairwiseItems)
    {
        ComputeCanvasDepthsPairwise(rects, count, depths);
        return;
    }
    float minX = rects[0].x, minY = rects[0].y, maxX = minX, maxY = minY;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Rectf& r = rects[i];
        // Empty, reversed or not finite: the pairwise test's own answers for those are kept.
        if (!Ordinary(r))
        {
            ComputeCanvasDepthsPairwise(rects, count, depths);
            return;
        }
        minX = std::min(minX, r.x);
        minY = std::min(minY, r.y);
        maxX = std::max(maxX, r.x + r.width);
        maxY = std::max(maxY, r.y + r.height);
    }
    // About one cell per item, the cells cut about square whatever the canvas's shape, so that an
    // item of a typical size meets few cells and few earlier items in each.
    const double width = std::max(double(maxX) - double(minX), 1e-6);
    const double height = std::max(double(maxY) - double(minY), 1e-6);
    const uint32_t columns = uint32_t(std::min(double(count), std::max(1.0, std::round(std::sqrt(double(count) * (width / height))))));
    const uint32_t rows = (count + columns - 1) / columns;
    const double toColumn = double(columns) / width;
    const double toRow = double(rows) / height;
    const double lastColumn = double(columns - 1), lastRow = double(rows - 1);
    // Clamped before the conversion, which then truncates a value of zero or more: its floor.
    auto column = [&](float x) { return uint32_t(std::min(lastColumn, std::max(0.0, (double(x) - double(minX)) * toColumn))); };
    auto row = [&](float y) { return uint32_t(std::min(lastRow, std::max(0.0, (double(y) - double(minY)) * toRow))); };

    // Each cell's items in list order, as one array per cell laid out by a count pass.
    const uint32_t cells = columns * rows;
    TempArray<uint32_t> cellStart(cells + 1);
    TempArray<uint32_t> cellFill(cells);
    TempArray<uint32_t> box(count * 4);
    TempArray<uint8_t> large(count);
    for (uint32_t c = 0; c <= cells; ++c)
        cellStart[c] = 0;
    uint32_t largeCount = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const Rectf& r = rects[i];
        const uint32_t x0 = column(r.x), x1 = column(r.x + r.width), y0 = row(r.y), y1 = row(r.y + r.height);
        box[i * 4 + 0] = x0;
        box[i * 4 + 1] = x1;
        box[i * 4 + 2] = y0;
        box[i * 4 + 3] = y1;
        large[i] = (x1 - x0 + 1) * (y1 - y0 + 1) > kMaxItemCells;
        if (large[i])
        {
            ++largeCount;
            continue;
        }
        for (uint32_t y = y0; y <= y1; ++y)
            for (uint32_t x = x0; x <= x1; ++x)
                ++cellStart[y * columns + x + 1];
    }
    for (uint32_t c = 0; c < cells; ++c)
    {
        cellStart[c + 1] += cellStart[c];
        cellFill[c] = cellStart[c];
    }
    TempArray<uint32_t> cellItems(std::max<uint32_t>(cellStart[cells], 1));
    TempArray<uint32_t> largeItems(std::max<uint32_t>(largeCount, 1));
    uint32_t largeFilled = 0;

    for (uint32_t i = 0; i < count; ++i)
    {
        const Rectf& r = rects[i];
        int32_t depth = 0;
        if (large[i])
        {
            for (uint32_t j = 0; j < i; ++j)
                if (depths[j] + 1 > depth && Overlap(r, rects[j]))
                    depth = depths[j] + 1;
            depths[i] = depth;
            largeItems[largeFilled++] = i;
            continue;
        }
        for (uint32_t k = 0; k < largeFilled; ++k)
        {
            const uint32_t j = largeItems[k];
            if (depths[j] + 1 > depth && Overlap(r, rects[j]))
                depth = depths[j] + 1;
        }
        const uint32_t x0 = box[i * 4 + 0], x1 = box[i * 4 + 1], y0 = box[i * 4 + 2], y1 = box[i * 4 + 3];
        for (uint32_t y = y0; y <= y1; ++y)
            for (uint32_t x = x0; x <= x1; ++x)
            {
                const uint32_t c = y * columns + x;
                for (uint32_t k = cellStart[c]; k < cellFill[c]; ++k)
                {
                    const uint32_t j = cellItems[k];
                    if (depths[j] + 1 > depth && Overlap(r, rects[j]))
                        depth = depths[j] + 1;
                }
            }
        depths[i] = depth;
        for (uint32_t y = y0; y <= y1; ++y)
            for (uint32_t x = x0; x <= x1; ++x)
            {
                const uint32_t c = y * columns + x;
                cellItems[cellFill[c]++] = i;
            }
    }
}

Mesh* CanvasBatchedMesh::GetMesh() const
{
    return PPtr<Mesh>(m_Mesh).Deref();
}

void CanvasBatchedMesh::Release()
{
    DeleteObject(GetMesh());
    m_Mesh = 0;
    m_Materials.clear();
    for (MaterialPropertyBlock* block : m_PropertyBlocks)
        if (block != nullptr)
            VARAV_DELETE(block, kMemShader);
    m_PropertyBlocks.clear();
    m_SlotFlags.clear();
}

void CanvasBatchedMesh::Build(const CanvasRenderItem* items, uint32_t itemCount, float alpha, bool normals, bool positionUVs)
{
    Release();

    // Depth and order.
    TempArray<Rectf> rects(itemCount);
    TempArray<int32_t> depths(itemCount);
    for (uint32_t i = 0; i < itemCount; ++i)
        rects[i] = items[i].rect;
    ComputeCanvasDepths(rects.Get(), itemCount, depths.Get());
    // The key (depth, material, texture) packed so that one comparison of its high word and one of
    // its low word order it as the three fields compared in turn do: the sort makes the same
    // comparisons with the same answers, so it leaves the items in the same order.
    struct PackedKey
    {
        uint64_t depthAndMaterial;
        uint32_t texture;
        uint32_t index;
    };
    auto biased = [](int32_t value) { return uint32_t(value) ^ 0x80000000u; };
    TempArray<PackedKey> keys(itemCount);
    for (uint32_t i = 0; i < itemCount; ++i)
        keys[i] = PackedKey{uint64_t(biased(depths[i])) << 32 | biased(items[i].materialID), biased(items[i].textureID), i};
    std::sort(keys.Get(), keys.Get() + itemCount, [](const PackedKey& a, const PackedKey& b) {
        if (a.depthAndMaterial != b.depthAndMaterial)
            return a.depthAndMaterial < b.depthAndMaterial;
        return a.texture < b.texture;
    });
    TempArray<const CanvasRenderItem*> sorted(itemCount);
    for (uint32_t i = 0; i < itemCount; ++i)
        sorted[i] = &items[keys[i].index];

    // What each item adds: nothing for a slot, and nothing for an item that would take the mesh
    // past what 16-bit indices address.
    TempArray<uint32_t> counts(itemCount);
    uint32_t totalVertices = 0;
    bool overLimit = false;
    for (uint32_t i = 0; i < itemCount; ++i)
    {
        const CanvasRenderItem& item = *sorted[i];
        counts[i] = 0;
        if (item.nestedCanvasSlot || item.vertices == nullptr)
            continue;
        if (totalVertices + uint64_t(item.vertexCount) > kMaxVertices)
        {
            overLimit = true;
            continue;
        }
        counts[i] = item.vertexCount;
        totalVertices += item.vertexCount;
    }
    if (overLimit)
        ErrorString("A canvas holds more than 65536 vertices; the UI renderers past that are not drawn.");

    TempArray<CanvasBatch> batches(itemCount);
    TempArray<uint32_t> firstIndex(itemCount);
    uint32_t batchCount = 0;
    for (uint32_t i = 0; i < itemCount;)
    {
        CanvasBatch& batch = batches[batchCount];
        firstIndex[batchCount] = i;
        ++batchCount;
        batch.firstItem = sorted[i];
        if (sorted[i]->nestedCanvasSlot)
        {
            batch.vertexCount = 0;
            batch.itemCount = 1;
            batch.hasGeometry = false;
            ++i;
            continue;
        }
        batch.vertexCount = counts[i];
        batch.itemCount = 1;
        batch.hasGeometry = true;
        uint32_t j = i + 1;
        while (j < itemCount && !sorted[j]->nestedCanvasSlot && sorted[j]->materialID == sorted[i]->materialID &&
               sorted[j]->textureID == sorted[i]->textureID)
        {
            batch.vertexCount += counts[j];
            ++batch.itemCount;
            ++j;
        }
        i = j;
    }

    // The mesh and its layout: stream 0 position, colour and uv; then normal and tangent; then the
    // position uvs.
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->ResetToDefaults();
    mesh->AwakeAfterLoad(kMeshAwakeFromCode);
    mesh->SetName("BatchedMesh");
    mesh->SetHideFlags(kHiddenBatchedMesh);
    m_Mesh = mesh->GetInstanceID();
    VertexStreamsLayout streams = {};
    uint32_t channels = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;
    int stream = 0;
    streams.channelMasks[stream++] = channels;
    if (normals)
    {
        streams.channelMasks[stream++] = kShaderChannelMaskNormal | kShaderChannelMaskTangent;
        channels |= kShaderChannelMaskNormal | kShaderChannelMaskTangent;
    }
    if (positionUVs)
    {
        streams.channelMasks[stream++] = kShaderChannelMaskTexCoord1;
        channels |= kShaderChannelMaskTexCoord1;
    }
    // The submeshes first: adding them recomputes the bounds, over no vertices yet.
    mesh->SetSubMeshCount(int(batchCount));
    mesh->ResizeVertices(totalVertices, channels, streams, kVertexChannelsFullPrecision);
    for (uint32_t b = 0; b < batchCount; ++b)
        mesh->SetTriangles(nullptr, int(6 * (batches[b].vertexCount / 4)), int(b), kPrimitiveTriangles,
                           Mesh::kReserveOnly | Mesh::k16BitIndices | Mesh::kDontComputeSubMeshInfo);

    // Vertices, tinted.
    const uint32_t alphaFactor = (uint32_t(int32_t(alpha * 255.0f + 0.5f)) & 0xFF) + 1;
    const VertexData& vd = mesh->GetVertexData();
    StrideIterator<Vector3f> positions = vd.GetVertexBegin();
    StrideIterator<ColorRGBA32> colors = vd.GetColorBegin();
    StrideIterator<Vector2f> uvs = vd.GetUVBegin(0);
    StrideIterator<Vector2f> positionUV = vd.GetUVBegin(1);
    StrideIterator<Vector3f> normalOut = vd.GetNormalBegin();
    StrideIterator<Vector4f> tangentOut = vd.GetTangentBegin();
    uint32_t offset = 0;
    for (uint32_t b = 0; b < batchCount; ++b)
    {
        if (!batches[b].hasGeometry)
            continue;
        for (uint32_t k = 0; k < batches[b].itemCount; ++k)
        {
            const uint32_t index = firstIndex[b] + k;
            const CanvasRenderItem& item = *sorted[index];
            const uint32_t n = counts[index];
            for (uint32_t v = 0; v < n; ++v)
            {
                const CanvasVertex& in = item.vertices[v];
                positions[offset + v] = item.matrix.MultiplyPoint3(in.position);
                colors[offset + v] = Tint(in.color, item.color, alphaFactor);
                uvs[offset + v] = in.uv;
            }
            if (positionUVs)
                for (uint32_t v = 0; v < n; ++v)
                    positionUV[offset + v] = Vector2f(item.vertices[v].position.x, item.vertices[v].position.y);
            if (normals)
            {
                const Vector3f normal = item.matrix.MultiplyVector3(Vector3f(0, 0, -1));
                const Vector3f tangent = item.matrix.MultiplyVector3(Vector3f(1, 0, 0));
                for (uint32_t v = 0; v < n; ++v)
                {
                    normalOut[offset + v] = normal;
                    tangentOut[offset + v] = Vector4f(tangent.x, tangent.y, tangent.z, -1.0f);
                }
            }
            offset += n;
        }
    }

    // Two triangles per quad, each batch over its own vertices, so an index never passes the
    // vertices written and a batch whose count is not a multiple of four still addresses only its own.
    std::vector<uint8_t>& indexBytes = mesh->GetIndexBufferForWriting();
    uint16_t* out = indexBytes.empty() ? nullptr : reinterpret_cast<uint16_t*>(indexBytes.data());
    uint32_t vertexBase = 0;
    for (uint32_t b = 0; b < batchCount && out != nullptr; ++b)
    {
        const uint32_t quads = batches[b].vertexCount / 4;
        for (uint32_t q = 0; q < quads; ++q)
        {
            const uint16_t v = uint16_t(vertexBase + 4 * q);
            *out++ = v;
            *out++ = uint16_t(v + 1);
            *out++ = uint16_t(v + 2);
            *out++ = uint16_t(v + 2);
            *out++ = uint16_t(v + 3);
            *out++ = v;
        }
        vertexBase += batches[b].vertexCount;
    }
    for (uint32_t b = 0; b < batchCount; ++b)
        mesh->GetSubMeshVertexRange(int(b));
    mesh->RecalculateBounds();
    mesh->SetChannelsDirty(channels, true);

    // Per batch: material, texture block, slot flag.
    const FastPropertyName mainTex = MakePropertyName("_MainTex");
    m_Materials.resize_zeroed(batchCount);
    m_PropertyBlocks.resize_zeroed(batchCount);
    m_SlotFlags.resize_zeroed(batchCount);
    for (uint32_t b = 0; b < batchCount; ++b)
    {
        m_SlotFlags[b] = !batches[b].hasGeometry;
        if (!batches[b].hasGeometry)
            continue;
        const CanvasRenderItem& first = *batches[b].firstItem;
        m_Materials[b] = first.materialID;
        Object* texture = PPtr<Object>(first.textureID).Deref();
        if (texture != nullptr && texture->IsDerivedFrom(kTextureClassID))
        {
            Texture& t = *static_cast<Texture*>(texture);
            MaterialPropertyBlock* block = VARAV_NEW(MaterialPropertyBlock, kMemShader)(kMemShader);
            block->AddTexture(mainTex.index, t.GetDimension(), uint32_t(t.GetTextureID()));
            m_PropertyBlocks[b] = block;
        }
    }
    m_Alpha = alpha;
}
} // namespace UI
