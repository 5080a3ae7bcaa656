/*
 * Keeps finished text layouts so that drawing or measuring the same text again costs a lookup.
 * GetCachedTextLayout searches by the full set of layout parameters and on a miss makes an entry,
 * whose Generate runs the formatter and fills a hidden mesh. Entries live in a list and in a hash
 * index that must change together. They are freed after going unused for more than five frames or
 * all at once, so a returned reference is not for keeping.
 */
#include "Runtime/Text/TextLayoutCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/UTF16String.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Text/Font.h"

namespace
{
// Entries in the order they were made; a lookup answers with the first one that matches.
std::vector<TextMeshGenerator*>& Entries()
{
    static std::vector<TextMeshGenerator*> entries;
    return entries;
}

// Columns 0, 1 and 2 have the same values as left, centre and right alignment, which
// GetCachedTextLayout uses to resolve automatic alignment. Callers check that the anchor is in
// range.
int AnchorColumn(int anchor)
{
    return anchor % 3;
}

int AnchorRow(int anchor)
{
    return anchor / 3;
}

bool SameColor(const ColorRGBA32& a, const ColorRGBA32& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Beside the list, its entries by a hash of every key field but the anchor and alignment (which a
// lookup may leave open); each bucket holds its entries in list order, so the first match in a
// bucket is the first match in the list.
size_t HashFloat(float value)
{
    // 0 and -0 compare equal and must hash so; a NaN matches nothing, whatever it hashes to.
    return std::hash<float>()(value == 0.0f ? 0.0f : value);
}

// Must cover no field that the comparison in GetCachedTextLayout ignores, or equal layouts would
// land in different buckets and be missed. A collision merely makes a bucket longer, as the fields
// are compared afterwards.
size_t LayoutKeyHash(const std::u16string& text, int32_t fontID, float wrapWidth, float tabSize, float lineSpacing, bool richText,
                     bool pixelCorrect, const ColorRGBA32& color, int fontSize, int fontStyle)
{
    size_t h = std::hash<std::u16string>()(text);
    // Each step depends on the hash so far, so the order of the calls matters and equal values in
    // two fields do not cancel out.
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(size_t(uint32_t(fontID)));
    mix(HashFloat(wrapWidth));
    mix(HashFloat(tabSize));
    mix(HashFloat(lineSpacing));
    mix(size_t(richText) | size_t(pixelCorrect) << 1);
    mix(size_t(color.r) | size_t(color.g) << 8 | size_t(color.b) << 16 | size_t(color.a) << 24);
    mix(size_t(uint32_t(fontSize)));
    mix(size_t(uint32_t(fontStyle)));
    return h;
}

// UnindexEntry computes this again to find the bucket, so an entry's key fields must not change
// while it is indexed.
size_t EntryKeyHash(const TextMeshGenerator& e)
{
    return LayoutKeyHash(e.m_Text, e.m_FontID, e.m_WrapWidth, e.m_TabSize, e.m_LineSpacing, e.m_RichText, e.m_PixelCorrect, e.m_Color,
                         e.m_FontSize, e.m_FontStyle);
}

std::unordered_map<size_t, std::vector<TextMeshGenerator*>>& EntryIndex()
{
    static std::unordered_map<size_t, std::vector<TextMeshGenerator*>> index;
    return index;
}

// Entries join the list at its end only, so appending to the bucket keeps it in list order.
void AppendEntry(TextMeshGenerator* entry)
{
    Entries().push_back(entry);
    EntryIndex()[EntryKeyHash(*entry)].push_back(entry);
}

void UnindexEntry(TextMeshGenerator* entry)
{
    auto& index = EntryIndex();
    auto bucket = index.find(EntryKeyHash(*entry));
    if (bucket == index.end())
        return;
    std::vector<TextMeshGenerator*>& list = bucket->second;
    // An entry whose bucket exists has to be in it, since erasing at the end of the vector is
    // undefined.
    list.erase(std::find(list.begin(), list.end(), entry));
    // Empty buckets go, or the index would keep one for every text ever shown.
    if (list.empty())
        index.erase(bucket);
}

// The entry was built by placement new in aligned memory from the font label, so the destructor is
// called by hand and the block is returned to the same label. Take it out of the index first,
// because hashing reads its fields.
void DeleteEntry(TextMeshGenerator* entry)
{
    entry->~TextMeshGenerator();
    VARAV_FREE(kMemFont, entry);
}
} // namespace

// The length counts UTF-16 units, so a character outside the basic plane takes two. An empty text
// returns before the unit pointer is read.
std::u16string TextToUTF16(const std::string& text)
{
    const UTF16String units(text);
    if (units.IsEmpty())
        return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(units.GetUnits()), units.GetLength());
}

// Stores the font's instance ID in place of the pointer, so a font deleted later is simply not
// found. Nothing is laid out until Generate runs.
TextMeshGenerator::TextMeshGenerator(const std::u16string& text, Font* font, int anchor, int alignment, float wrapWidth, float tabSize,
                                     float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, int fontSize, int fontStyle)
    : m_Text(text), m_FontID(font != nullptr ? font->GetInstanceID() : 0), m_Anchor(anchor), m_Alignment(alignment), m_WrapWidth(wrapWidth),
      m_TabSize(tabSize), m_LineSpacing(lineSpacing), m_RichText(richText), m_PixelCorrect(pixelCorrect), m_Color(color),
      m_FontSize(fontSize), m_FontStyle(fontStyle), m_LastUsedFrame(GetGlobalFrameCounter()), m_MeshID(0), m_LineCount(0)
{
}

// The mesh is looked up by ID because it may have been deleted before its entry.
TextMeshGenerator::~TextMeshGenerator()
{
    if (Mesh* mesh = GetMesh())
        DeleteObject(mesh);
}

// ID 0 stands for no mesh yet. The class is checked before the cast, so an ID that belongs to some
// other object also gives null.
Mesh* FindHiddenTextMesh(int32_t meshID)
{
    Object* object = meshID != 0 ? Object::FindLoadedObject(meshID) : nullptr;
    return object != nullptr && object->IsDerivedFrom(Mesh::kClassID) ? static_cast<Mesh*>(object) : nullptr;
}

// The generator keeps just the mesh's ID and deletes the mesh in its own destructor.
Mesh* CreateHiddenTextMesh()
{
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->ResetToDefaults();
    mesh->AwakeAfterLoad(4);
    mesh->SetHideFlags(13);
    return mesh;
}

Mesh* TextMeshGenerator::GetMesh() const
{
    return FindHiddenTextMesh(m_MeshID);
}

Font* TextMeshGenerator::GetFont() const
{
    Object* object = Object::FindLoadedObject(m_FontID);
    return object != nullptr && object->IsDerivedFrom(Font::kClassID) ? static_cast<Font*>(object) : nullptr;
}

// Can run again on the same entry: vertices and indices are replaced, and a mesh that still exists
// is cleared and filled anew. Without a font it returns before touching anything.
void TextMeshGenerator::Generate()
{
    Font* font = GetFont();
    if (font == nullptr)
        return;
    TextFormatterSettings settings;
    settings.font = font;
    settings.color = m_Color;
    settings.size = m_FontSize;
    settings.wrapWidth = m_WrapWidth;
    settings.richText = m_RichText;
    settings.style = m_FontStyle;
    settings.lineSpacing = m_LineSpacing;
    settings.alignment = m_Alignment;
    // The fraction is dropped, so 4.2 and 4.7 lay out alike, though the key keeps them as separate
    // entries.
    settings.tabSize = int(m_TabSize);
    settings.pixelCorrect = m_PixelCorrect;
    settings.scale = 1;
    const uint16_t* units = reinterpret_cast<const uint16_t*>(m_Text.data());
    TextFormatter formatter(units, int(m_Text.size()), settings, m_Vertices);
    // The results can be ignored because maxHeight keeps its default, the largest float, so no
    // text is cut for lack of height.
    formatter.Begin();
    formatter.Layout();
    m_Extents = formatter.GetExtents();
    m_LineCount = int(formatter.GetLineStarts().size());

    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
    {
        mesh = CreateHiddenTextMesh();
        m_MeshID = mesh->GetInstanceID();
    }
    else
        mesh->Clear(true);

    const int vertexCount = int(m_Vertices.size());
    // The mesh takes each channel as its own array, so the interleaved vertices are split here.
    // m_Vertices stays interleaved for RenderWithMaterial.
    std::vector<Vector3f> positions(static_cast<size_t>(vertexCount));
    std::vector<ColorRGBA32> colors(static_cast<size_t>(vertexCount));
    std::vector<Vector2f> uvs(static_cast<size_t>(vertexCount));
    for (int v = 0; v < vertexCount; ++v)
    {
        positions[v] = m_Vertices[v].position;
        colors[v] = m_Vertices[v].color;
        uvs[v] = m_Vertices[v].uv;
    }
    mesh->SetVertices(positions.data(), vertexCount);
    mesh->SetColors32(colors.data(), vertexCount);
    mesh->SetUV(0, uvs.data(), vertexCount);
    // One submesh per material, set before any triangles. A material without triangles keeps its
    // empty submesh, so submesh and material numbers agree.
    mesh->SetSubMeshCount(formatter.GetMaterialCount());
    m_Indices.clear();
    for (int material = 0; material < formatter.GetMaterialCount(); ++material)
    {
        const std::vector<uint16_t>& indices = formatter.GetIndices(material);
        // Joins the lists of all materials, since RenderWithMaterial draws the whole text in a
        // single call.
        m_Indices.insert(m_Indices.end(), indices.begin(), indices.end());
        if (!indices.empty())
            mesh->SetTriangles(indices.data(), int(indices.size()), material, kPrimitiveTriangles, Mesh::k16BitIndices);
    }
    // Starts as a point at the origin, so the bounds contain the origin as well as the text.
    // Right-aligned text 100 wide and 20 high adds the corners (0, 20) and (-100, 0).
    MinMaxAABB bounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    bounds.Encapsulate(Vector3f(m_Extents.x + m_Extents.width, m_Extents.y + m_Extents.height, 0));
    bounds.Encapsulate(Vector3f(m_Extents.x, m_Extents.y, 0));
    mesh->SetBounds(AABB(bounds.GetCenter(), bounds.GetExtent()));
    mesh->SetChannelsDirty(mesh->GetAvailableChannels(), true);
    // Copied because the formatter ends with this call, while the cursor queries come later.
    m_CursorPositions = formatter.GetCursorPositions();
}

void TextMeshGenerator::RenderWithMaterial(const VertexChannelBindings& channels)
{
    // Counted as use before the early return, so a text with nothing to draw, such as one of
    // spaces, stays cached while it is in use.
    m_LastUsedFrame = GetGlobalFrameCounter();
    if (m_Vertices.empty() || m_Indices.empty())
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // These channels have to match TextVertex, whose bytes are copied into the chunk unchanged.
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    if (!vbo.GetChunk(mask, uint32_t(m_Vertices.size()), uint32_t(m_Indices.size()), kDrawIndexedTriangles, &vertices, &indices))
        return;
    std::memcpy(vertices, m_Vertices.data(), m_Vertices.size() * sizeof(TextVertex));
    std::memcpy(indices, m_Indices.data(), m_Indices.size() * sizeof(uint16_t));
    // The chunk is handed back with the counts actually written before it is drawn.
    vbo.ReleaseChunk(uint32_t(m_Vertices.size()), uint32_t(m_Indices.size()));
    vbo.DrawChunk(channels);
}

// Gives the point that the layout's origin takes in the rectangle. As lines are aligned around x =
// 0, x is the left edge, centre or right edge, with no text width involved. For a rectangle at y 0
// of height 100 and text of height 20, y is 0, 40 or 80 by row.
Vector2f CalculateTextAnchorOffset(const TextMeshGenerator& entry, const Rectf& r)
{
    if (entry.m_Anchor < 0 || entry.m_Anchor > kLowerRight)
        return Vector2f(0, 0);
    const float h = entry.GetExtents().height;
    float x = r.x, y = r.y;
    switch (AnchorRow(entry.m_Anchor))
    {
    case 1:
        y = (r.y + (r.y + r.height) - h) * 0.5f;
        break;
    case 2:
        y = r.y + r.height - h;
        break;
    default:
        break;
    }
    switch (AnchorColumn(entry.m_Anchor))
    {
    case 1:
        x = entry.m_Anchor == kLowerCenter ? (r.x + (r.x + r.width)) * 0.5f : r.x + r.width * 0.5f;
        break;
    case 2:
        x = r.x + r.width;
        break;
    default:
        break;
    }
    // The layout was rounded to whole pixels, and a fractional offset would undo that.
    if (entry.m_PixelCorrect)
    {
        x = std::floor(x + 0.5f);
        y = std::floor(y + 0.5f);
    }
    return Vector2f(x, y);
}

Vector2f TextMeshGenerator::GetCursorPosition(const Rectf& rect, int index) const
{
    const Vector2f offset = CalculateTextAnchorOffset(*this, rect);
    if (m_CursorPositions.empty())
        return offset;
    // Limited by both the text and the stored positions, as the formatter cuts very long texts.
    // Five characters have six positions, so index 9 answers with position 5, after the last
    // character, and a negative index with 0.
    const int at = std::clamp(index, 0, std::min(int(m_Text.size()), int(m_CursorPositions.size()) - 1));
    return offset + m_CursorPositions[at];
}

// A binary search that relies on cursor positions being in reading order, by line and then by x.
// It compares y first to find the line, then x within it. Without a font or a layout the answer is
// 0.
int TextMeshGenerator::GetCursorIndexAtPosition(const Rectf& rect, const Vector2f& point) const
{
    const Font* font = GetFont();
    if (font == nullptr || m_CursorPositions.empty())
        return 0;
    const Vector2f offset = CalculateTextAnchorOffset(*this, rect);
    float lineHeight = font->GetLineSpacingForSize(m_FontSize);
    if (m_PixelCorrect)
        lineHeight = std::floor(lineHeight + 0.5f);
    const float px = point.x - offset.x, py = point.y - offset.y;
    const std::vector<Vector2f>& cursors = m_CursorPositions;
    int low = 0, high = int(cursors.size()) - 1;
    while (low <= high)
    {
        const int middle = (low + high) / 2;
        const Vector2f& c = cursors[middle];
        if (py - lineHeight >= c.y)
        {
            low = middle + 1;
            continue;
        }
        if (py < c.y)
        {
            high = middle - 1;
            continue;
        }
        // On this character's line: it owns the span between the midpoints with its neighbours.
        const float previous = middle > 0 && cursors[middle - 1].y == c.y ? cursors[middle - 1].x : c.x - 10000.0f;
        // A neighbour on another line is replaced by one 10000 units away, so the ends of a line
        // catch points well outside it. With cursors at 0, 10 and 20, the middle one owns 5 up to
        // but not including 15.
        const float next = middle + 1 < int(cursors.size()) && cursors[middle + 1].y == c.y ? cursors[middle + 1].x : c.x + 10000.0f;
        if (px >= (previous + c.x) * 0.5f && px < (c.x + next) * 0.5f)
            return middle;
        if (px >= (c.x + next) * 0.5f)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // With no direct hit, high is the last character before the point. It is -1 for a point above
    // the first line, which becomes 0.
    return std::max(high, 0);
}

TextMeshGenerator& GetCachedTextLayout(const std::u16string& text, Font* font, int anchor, int alignment, float wrapWidth, float tabSize,
                                       float lineSpacing, bool richText, bool pixelCorrect, ColorRGBA32 color, int fontSize, int fontStyle)
{
    if (font == nullptr)
        font = GetBuiltinFont();
    bool warn = false;
    if (font != nullptr && !font->IsDynamic())
    {
        // Cleared before the lookup, so requests that differ just in an unsupported size or style
        // share one entry. The warning waits until a new entry is made, or each hit would repeat
        // it.
        warn = fontSize != 0 || fontStyle != 0;
        fontSize = 0;
        fontStyle = 0;
    }
    // Resolved before the comparison, so automatic alignment with anchor 4 finds an entry made
    // with explicit centring.
    if (alignment == kTextAlignAuto && anchor >= 0 && anchor <= kLowerRight)
        alignment = AnchorColumn(anchor);
    const int32_t fontID = font != nullptr ? font->GetInstanceID() : 0;
    const auto bucket = EntryIndex().find(
        LayoutKeyHash(text, fontID, wrapWidth, tabSize, lineSpacing, richText, pixelCorrect, color, fontSize, fontStyle));
    if (bucket != EntryIndex().end())
        for (TextMeshGenerator* entry : bucket->second)
        {
            if (entry->m_FontID != fontID)
                continue;
            // The don't-care anchor accepts an entry with whatever anchor and alignment it was
            // made with.
            if (anchor != kDontCareAnchor && (entry->m_Anchor != anchor || entry->m_Alignment != alignment))
                continue;
            if (entry->m_WrapWidth != wrapWidth || entry->m_TabSize != tabSize || entry->m_LineSpacing != lineSpacing || entry->m_Text != text ||
                entry->m_FontSize != fontSize || entry->m_FontStyle != fontStyle || entry->m_RichText != richText ||
                entry->m_PixelCorrect != pixelCorrect || !SameColor(entry->m_Color, color))
                continue;
            // Keeps ReleaseUnusedTextLayouts from freeing an entry that is looked up but not drawn
            // through RenderWithMaterial.
            entry->m_LastUsedFrame = GetGlobalFrameCounter();
            // A world that deleted every object took the mesh along; the layout is written again,
            // outside the list for the same reason as a new entry below.
            if (entry->GetMesh() == nullptr)
            {
                std::vector<TextMeshGenerator*>& entries = Entries();
                entries.erase(std::find(entries.begin(), entries.end(), entry));
                // May erase the very bucket this loop is walking, so the loop must not continue;
                // the return below ends it.
                UnindexEntry(entry);
                entry->Generate();
                AppendEntry(entry);
            }
            return *entry;
        }
    if (warn)
        WarningString("Font size and style overrides are only supported for dynamic fonts.");
    void* memory = VARAV_MALLOC_ALIGNED(kMemFont, sizeof(TextMeshGenerator), alignof(TextMeshGenerator));
    TextMeshGenerator* entry = new (memory) TextMeshGenerator(text, font, anchor == kDontCareAnchor ? 0 : anchor, alignment, wrapWidth, tabSize,
                                                              lineSpacing, richText, pixelCorrect, color, fontSize, fontStyle);
    // Generating may rebuild a font texture, which clears the cache and regenerates every text
    // mesh: the entry joins the list only once it is complete, so that clear cannot free it.
    entry->Generate();
    AppendEntry(entry);
    return *entry;
}

void ReleaseUnusedTextLayouts()
{
    std::vector<TextMeshGenerator*>& entries = Entries();
    const uint32_t frame = GetGlobalFrameCounter();
    // Walks backwards so that erasing does not shift entries still to be visited. An entry last
    // used in frame 100 is kept through 105 and freed in 106.
    for (size_t i = entries.size(); i-- > 0;)
        if (frame - entries[i]->m_LastUsedFrame > 5)
        {
            UnindexEntry(entries[i]);
            DeleteEntry(entries[i]);
            entries.erase(entries.begin() + ptrdiff_t(i));
        }
}

void ClearTextLayoutCache()
{
    std::vector<TextMeshGenerator*>& entries = Entries();
    // Deleting a mesh may reach back here; take the list first.
    std::vector<TextMeshGenerator*> doomed;
    doomed.swap(entries);
    // Cleared before the first deletion too, so a call that comes back in finds list and index
    // empty and frees nothing twice.
    EntryIndex().clear();
    for (TextMeshGenerator* entry : doomed)
        DeleteEntry(entry);
}

size_t GetTextLayoutCacheSize()
{
    return Entries().size();
}

// Hooks the two ways of freeing entries into the player loop and level loading. Without this call,
// entries pile up until one of the functions is called directly.
void InstallTextLayoutCacheStages()
{
    GetPlayerLoopStages().releaseUnusedTextLayouts = &ReleaseUnusedTextLayouts;
    GetLevelLoadServices().clearTextLayoutCache = &ClearTextLayoutCache;
}
