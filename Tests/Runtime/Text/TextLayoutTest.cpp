/*
 * Drives text layout through two entrances: LayOut, whose vertices, cursors, line starts and
 * extents are checked directly, and GetCachedTextLayout, which hands back shared entries that own
 * a mesh. Layout space has y pointing down, and character i owns vertices 4i to 4i+3 whether or
 * not it draws. The cache, the frame counter, the log and the prepared formats are state shared
 * across calls, so in the cache tests the order of lookups, frame changes and releases is part of
 * what is checked.
 */
#include <vector>

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tests/Runtime/Text/TextFixture.h"

// The static test font: advance 10, space 5, quad (1, -2, 8, -10) from the pen, line height 20.
using TextLayoutTest = TextFixture;

namespace
{
// The parser hook is a plain function pointer and carries no data of its own, so the formats
// travel through this global. Set it before the lookup that lays the text out.
std::vector<TextFormatChange> gFormats;

// Ignores the text and size it is given, and replaces whatever the output list held with the
// prepared formats.
void PreparedFormats(const uint16_t*, int, float, std::vector<TextFormatChange>& out)
{
    out = gFormats;
}

// Position and length are counted in characters of the text with its tags still in it. The
// material stays 0 for changes that don't name one, such as a closing tag.
TextFormatChange Change(int position, int length, uint16_t flags, int material = 0)
{
    TextFormatChange change;
    change.position = position;
    change.length = length;
    change.flags = flags;
    change.material = material;
    return change;
}

const ColorRGBA32 kTextLayoutWhite(255, 255, 255, 255);
} // namespace

// The end of the text takes a quad of its own, so zero characters still give four vertices. They
// all lie at the origin and no index refers to them, yet the extents keep the height of one line,
// 20.
TEST_F(TextLayoutTest, EmptyTextIsOneLineOfFourDegenerateVertices)
{
    Font* font = NewStaticFont();
    const LaidOutText out = LayOut(*font, U(""));
    ASSERT_EQ(4u, out.vertices.size());
    for (const TextVertex& v : out.vertices)
        EXPECT_EQ(Vector3f(0, 0, 0), v.position);
    EXPECT_TRUE(out.indices[0].empty());
    EXPECT_EQ(std::vector<int>{0}, out.lineStarts);
    EXPECT_EQ(Rectf(0, 0, 0, 20), out.extents);
    EXPECT_TRUE(out.completed);
}

// Whitespace is added to the width only once a glyph follows it. "a  b" is 10 + 5 + 5 + 10 = 30,
// while the two trailing spaces of "ab  " leave it at 20. In "a<tab> b" the tab goes from 10 to
// the stop at 12, the space to 17 and b ends at 27.
TEST_F(TextLayoutTest, LineWidthCountsWhitespaceOnlyBeforeAGlyph)
{
    struct Case
    {
        const char* text;
        float width;
    };
    Font* font = NewStaticFont();
    for (const Case& c : std::vector<Case>{{"a  b", 30}, {"ab  ", 20}, {"  ab", 30}, {"a\t b", 27}})
        EXPECT_FLOAT_EQ(c.width, LayOut(*font, U(c.text)).extents.width) << c.text;
}

// Stops lie every 4 units here. A tab whose pen already stands on a stop has to move on to the
// next one, or the second tab would have no width. The fifth cursor is the one after the last
// character.
TEST_F(TextLayoutTest, TabsMoveToTheNextStop)
{
    Font* font = NewStaticFont();
    TextFormatterSettings settings;
    settings.tabSize = 4;
    const LaidOutText out = LayOut(*font, U("a\t\tb"), settings);
    // a at 0; the first tab at 10 goes to 12, the second at 12 goes to 16.
    const std::vector<float> cursors = {0, 10, 12, 16, 26};
    ASSERT_EQ(cursors.size(), out.cursors.size());
    for (size_t i = 0; i < cursors.size(); ++i)
        EXPECT_FLOAT_EQ(cursors[i], out.cursors[i].x) << i;
}

// The space keeps its four vertices, so b starts at vertex 8 and its triangles use 8 to 11. Its
// pen is 10 + 5 = 15, which puts the left edge at 15 + 1 and the right edge 8 further; the top
// lies 2 below the line's top and the bottom 10 below that.
TEST_F(TextLayoutTest, GlyphQuadsAndTheirTriangles)
{
    Font* font = NewStaticFont();
    const LaidOutText out = LayOut(*font, U("a b"));
    const std::vector<uint16_t> indices = {1, 2, 0, 2, 3, 0, 9, 10, 8, 10, 11, 8};
    EXPECT_EQ(indices, out.indices[0]) << "the space draws nothing";
    // b at pen x 15: TL, TR, BR, BL.
    const std::vector<Vector3f> corners = {{16, 2, 0}, {24, 2, 0}, {24, 12, 0}, {16, 12, 0}};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(corners[k], out.vertices[8 + k].position) << k;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Vector3f(10, 0, 0), out.vertices[4 + k].position) << "the space is degenerate at its pen";
    // The test font derives the texture coordinate from the character code: 'b' is 98, so u is 98
    // / 128.
    EXPECT_EQ(Vector2f(float('b') / 128.0f, 1.0f / 128.0f), out.vertices[8].uv);
}

// A line breaks when the next glyph would pass the wrap width; reaching it exactly still fits.
// With 60, "ab cd ef" puts e at 50 to 60, then f would end at 70, so the whole word from index 6
// moves down. "abcdef" has no space to break at and splits after three glyphs. A lone glyph wider
// than the limit is also moved down, which leaves an empty first line and the line starts {0, 0}.
TEST_F(TextLayoutTest, WordWrapBreaksAtSpacesOrInsideALongWord)
{
    struct Case
    {
        const char* text;
        float wrap;
        std::vector<int> lineStarts;
        // Index of the first character on the second line; times four it is also that character's
        // first vertex.
        int carried;
        // The space before the break counts, since a glyph had followed it before the word was
        // carried: "ab cd" gives 20 + 5 = 25, not 20.
        float widest;
    };
    const std::vector<Case> cases = {
        {"abcdef", 35, {0, 3}, 3, 30},
        {"ab cd", 35, {0, 3}, 3, 25},
        {"ab cd ef", 60, {0, 6}, 6, 50},
        {"a", 5, {0, 0}, 0, 10},
    };
    Font* font = NewStaticFont();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        TextFormatterSettings settings;
        settings.wrapWidth = c.wrap;
        const LaidOutText out = LayOut(*font, U(c.text), settings);
        EXPECT_EQ(c.lineStarts, out.lineStarts);
        EXPECT_EQ(Vector2f(0, 20), out.cursors[c.carried]) << "the carried character starts the second line";
        // The quad's offset (1, 2) from the pen, with the second line's top at 20.
        EXPECT_EQ(Vector3f(1, 22, 0), out.vertices[size_t(c.carried) * 4].position);
        EXPECT_FLOAT_EQ(c.widest, out.extents.width);
    }
}

// Lines are placed against x = 0 and not inside a box: the 20-wide first line runs from 0 to 20,
// from -10 to 10 or from -20 to 0. The extents move along with it, so their x can be negative.
// Cursor 2 belongs to the newline, which still counts to the first line; the second starts at
// index 3.
TEST_F(TextLayoutTest, AlignmentPlacesLinesAroundTheOrigin)
{
    struct Case
    {
        int alignment;
        float firstCursor, endCursor;
        Rectf extents;
    };
    Font* font = NewStaticFont();
    for (const Case& c : std::vector<Case>{{kTextAlignLeft, 0, 20, Rectf(0, 0, 20, 40)},
                                           {kTextAlignCenter, -10, 10, Rectf(-10, 0, 20, 40)},
                                           {kTextAlignRight, -20, 0, Rectf(-20, 0, 20, 40)}})
    {
        TextFormatterSettings settings;
        settings.alignment = c.alignment;
        const LaidOutText out = LayOut(*font, U("ab\nc"), settings);
        EXPECT_FLOAT_EQ(c.firstCursor, out.cursors[0].x) << c.alignment;
        EXPECT_FLOAT_EQ(c.endCursor, out.cursors[2].x) << c.alignment;
        EXPECT_EQ(c.extents, out.extents) << c.alignment;
        EXPECT_EQ((std::vector<int>{0, 3}), out.lineStarts);
    }
}

// The kerning of a pair moves the pen of its second character: V's pen is 10 - 3 = 7, and the
// quad's offset of 1 puts its left edge at 8.
TEST_F(TextLayoutTest, KerningShiftsThePairAndMaxHeightStopsTheRun)
{
    Font* font = NewStaticFont();
    font->m_KerningValues[{'A', 'V'}] = -3;
    LaidOutText out = LayOut(*font, U("AV"));
    EXPECT_FLOAT_EQ(8.0f, out.vertices[4].position.x);

    // One line of 20 fits into 30 but a second would reach 40, so the run ends there, reports
    // itself incomplete and records no second line start.
    TextFormatterSettings settings;
    settings.maxHeight = 30;
    out = LayOut(*font, U("a\nb\nc"), settings);
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(std::vector<int>{0}, out.lineStarts);
}

// The tags draw nothing but keep their vertices, so b, the second character, uses 4 to 7. An
// accepted material picks the submesh of the same index: 2 gives three submeshes with b's
// triangles in the last. Both 9 and -1 are out of range, log one warning and put b into submesh 0.
TEST_F(TextLayoutTest, RichTextMaterialsBeyondEightFallBackToMaterialZero)
{
    Font* font = NewStaticFont();
    SetRichTextFormatParser(&PreparedFormats);
    struct Case
    {
        int material;
        int warnings;
        int submeshes;
        int list;
    };
    for (const Case& c : std::vector<Case>{{9, 1, 1, 0}, {-1, 1, 1, 0}, {2, 0, 3, 2}})
    {
        // The three cases look up the same key and differ only in what the parser returns. Without
        // clearing the cache the second case would get the first one's mesh, and without clearing
        // the log its warnings would add up.
        ClearLog();
        ClearTextLayoutCache();
        // x and y are the opening and closing tags around b.
        gFormats = {Change(0, 1, TextFormatChange::kMaterial, c.material), Change(2, 1, TextFormatChange::kClosing)};
        TextMeshGenerator& entry = GetCachedTextLayout(U("xby"), font, 0, 0, 0, 4, 1, true, false, kTextLayoutWhite);
        EXPECT_EQ(c.warnings, CountLogged("Only 8 materials are allowed per TextMesh.")) << c.material;
        Mesh* mesh = entry.GetMesh();
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(c.submeshes, mesh->GetSubMeshCount()) << c.material;
        std::vector<int> indices;
        mesh->GetIndices(indices, c.list);
        EXPECT_EQ((std::vector<int>{5, 6, 4, 6, 7, 4}), indices) << c.material;
    }
}

// The same key must give the very same entry, which is checked by address and by the cache not
// growing. With anchor 9 the alignment is not compared either: the centred entry is found although
// right alignment is asked for.
TEST_F(TextLayoutTest, CacheReusesEntriesByTheirFullKey)
{
    Font* font = NewStaticFont();
    // Held by reference while later lookups add entries, so an entry has to keep its address as
    // the cache grows.
    TextMeshGenerator& centred = GetCachedTextLayout(U("label"), font, kMiddleCenter, kTextAlignCenter, 0, 4, 1, false, false, kTextLayoutWhite);
    struct Case
    {
        const char* name;
        int anchor, alignment;
        ColorRGBA32 color;
        bool reused;
    };
    const std::vector<Case> cases = {
        {"same key", kMiddleCenter, kTextAlignCenter, kTextLayoutWhite, true},
        {"anchor 9 takes any anchor", kDontCareAnchor, kTextAlignRight, kTextLayoutWhite, true},
        {"alignment from the anchor's column", kMiddleCenter, kTextAlignAuto, kTextLayoutWhite, true},
        {"another anchor", kUpperLeft, kTextAlignCenter, kTextLayoutWhite, false},
        {"another colour", kMiddleCenter, kTextAlignCenter, ColorRGBA32(255, 0, 0, 255), false},
    };
    for (const Case& c : cases)
    {
        const size_t before = GetTextLayoutCacheSize();
        TextMeshGenerator& entry = GetCachedTextLayout(U("label"), font, c.anchor, c.alignment, 0, 4, 1, false, false, c.color);
        EXPECT_EQ(c.reused, &entry == &centred) << c.name;
        EXPECT_EQ(before + (c.reused ? 0 : 1), GetTextLayoutCacheSize()) << c.name;
    }
    // When no entry matches a lookup of any anchor, the new entry is made with anchor 0.
    EXPECT_EQ(0, GetCachedTextLayout(U("new"), font, kDontCareAnchor, 0, 0, 4, 1, false, false, kTextLayoutWhite).m_Anchor);
}

// A lookup of any anchor takes the first of the matching entries in the order they were made, and
// an entry made again (its mesh gone) or released leaves that order as the list does.
TEST_F(TextLayoutTest, ALookupOfAnyAnchorTakesTheEarliestMatchingEntry)
{
    Font* font = NewStaticFont();
    TextMeshGenerator& left = GetCachedTextLayout(U("same"), font, kUpperLeft, 0, 0, 4, 1, false, false, kTextLayoutWhite);
    TextMeshGenerator& right = GetCachedTextLayout(U("same"), font, kUpperRight, 2, 0, 4, 1, false, false, kTextLayoutWhite);
    ASSERT_NE(&left, &right);
    EXPECT_EQ(&left, &GetCachedTextLayout(U("same"), font, kDontCareAnchor, 0, 0, 4, 1, false, false, kTextLayoutWhite));
    EXPECT_EQ(&left, &GetCachedTextLayout(U("same"), font, kDontCareAnchor, 0, -0.0f, 4, 1, false, false, kTextLayoutWhite))
        << "a wrap width of -0 is 0";

    // The first one's mesh goes: it is made again at the list's end, after the second.
    DeleteObject(left.GetMesh());
    // Same entry, same address: only its mesh and its place in the order are new. This lookup has
    // to name its anchor, because one of any anchor could settle on the second entry.
    EXPECT_EQ(&left, &GetCachedTextLayout(U("same"), font, kUpperLeft, 0, 0, 4, 1, false, false, kTextLayoutWhite));
    EXPECT_EQ(&right, &GetCachedTextLayout(U("same"), font, kDontCareAnchor, 0, 0, 4, 1, false, false, kTextLayoutWhite));

    // The second one goes unused: a lookup of any anchor finds the first again.
    SetGlobalFrameCounterForTests(4);
    // Stamps the first entry with frame 4. At frame 7 it is 3 frames old and stays, while the
    // second, last used at frame 0, is 7 frames old and goes.
    GetCachedTextLayout(U("same"), font, kUpperLeft, 0, 0, 4, 1, false, false, kTextLayoutWhite);
    SetGlobalFrameCounterForTests(7);
    ReleaseUnusedTextLayouts();
    ASSERT_EQ(1u, GetTextLayoutCacheSize());
    EXPECT_EQ(&left, &GetCachedTextLayout(U("same"), font, kDontCareAnchor, 0, 0, 4, 1, false, false, kTextLayoutWhite));

    // Cleared, nothing is found: the same text is a new entry.
    ClearTextLayoutCache();
    GetCachedTextLayout(U("same"), font, kDontCareAnchor, 0, 0, 4, 1, false, false, kTextLayoutWhite);
    EXPECT_EQ(1u, GetTextLayoutCacheSize());
}

// An entry goes once the current frame is more than 5 past its last use. "old" was used at 0: it
// survives frame 5 and goes at 6. "newer" was used at 3: it survives 8 and goes at 9. The steps
// build on each other, and neither releasing nor asking for the size counts as a use.
TEST_F(TextLayoutTest, EntriesUnusedForMoreThanFiveFramesGo)
{
    Font* font = NewStaticFont();
    GetCachedTextLayout(U("old"), font, 0, 0, 0, 4, 1, false, false, kTextLayoutWhite);
    SetGlobalFrameCounterForTests(3);
    GetCachedTextLayout(U("newer"), font, 0, 0, 0, 4, 1, false, false, kTextLayoutWhite);
    struct Step
    {
        uint32_t frame;
        size_t left;
    };
    for (const Step& step : std::vector<Step>{{5, 2}, {6, 1}, {8, 1}, {9, 0}})
    {
        SetGlobalFrameCounterForTests(step.frame);
        ReleaseUnusedTextLayouts();
        EXPECT_EQ(step.left, GetTextLayoutCacheSize()) << step.frame;
    }
}

// The font is resolved and the overrides are dropped before the key is compared. That is why the
// second lookup, which names the font and repeats the overrides, finds the first entry and logs no
// second warning.
TEST_F(TextLayoutTest, StaticFontOverridesWarnOncePerNewEntryAndANullFontIsTheBuiltinOne)
{
    Font* font = NewStaticFont();
    SetBuiltinFontForTests(font);
    TextMeshGenerator& entry = GetCachedTextLayout(U("ab"), nullptr, 0, 0, 0, 4, 1, false, false, kTextLayoutWhite, 20, 1);
    EXPECT_EQ(font, entry.GetFont());
    EXPECT_EQ(0, entry.m_FontSize);
    GetCachedTextLayout(U("ab"), font, 0, 0, 0, 4, 1, false, false, kTextLayoutWhite, 20, 1);
    EXPECT_EQ(1, CountLogged("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_EQ(1u, GetTextLayoutCacheSize());
}

TEST_F(TextLayoutTest, EntryMeshBoundsAndDrawing)
{
    Font* font = NewStaticFont();
    TextMeshGenerator& empty = GetCachedTextLayout(U(""), font, 0, 0, 0, 4, 1, false, false, kTextLayoutWhite);
    EXPECT_EQ(4u, empty.GetMesh()->GetVertexCount());
    EXPECT_EQ(0, empty.GetMesh()->GetTotalIndexCount());
    EXPECT_EQ(13u, empty.GetMesh()->GetAvailableChannels());

    TextMeshGenerator& entry = GetCachedTextLayout(U("ab"), font, 0, kTextAlignRight, 0, 4, 1, false, false, kTextLayoutWhite);
    // Right aligned, "ab" covers x -20 to 0 and y 0 to 20. The extent is half the size, hence 10
    // and not 20.
    const AABB& bounds = entry.GetMesh()->GetBounds();
    EXPECT_EQ(Vector3f(-10, 10, 0), bounds.m_Center);
    EXPECT_EQ(Vector3f(10, 10, 0), bounds.m_Extent);

    // Moves the frame on after the lookup, so the stamp checked below can only come from drawing.
    // A text that is drawn without being looked up again therefore stays in the cache.
    SetGlobalFrameCounterForTests(7);
    VertexChannelBindings bindings{};
    entry.RenderWithMaterial(bindings);
    EXPECT_EQ(7u, entry.m_LastUsedFrame);
    EXPECT_EQ(24u, m_Device->dynamicVBO.stride);
    // Two quads of six indices; the end's quad draws nothing.
    EXPECT_EQ(12u, m_Device->dynamicVBO.indices.size());
    EXPECT_EQ(1, m_Device->dynamicVBO.drawCount);
}

// A world that deletes every object (the entries' hidden meshes among them) before it clears the
// cache: the entries find their meshes gone, and the clear deletes nothing twice.
TEST_F(TextLayoutTest, EntriesWhoseMeshesAWorldDeletedFirstFindThemGoneAndClearSafely)
{
    Font* font = NewStaticFont();
    TextMeshGenerator& entry = GetCachedTextLayout(U("ab"), font, 0, 0, 0, 4, 1, false, false, kTextLayoutWhite);
    // Nobody asks this entry for its mesh after the deletion, so the clear itself has to notice
    // that it is gone.
    GetCachedTextLayout(U("cd"), font, 0, 0, 0, 4, 1, false, false, kTextLayoutWhite);
    Mesh* mesh = entry.GetMesh();
    ASSERT_NE(nullptr, mesh);
    // Taken while the mesh exists: afterwards the pointer dangles and only the ID can be looked
    // up.
    const int32_t meshID = mesh->GetInstanceID();
    DeleteAllObjectsByInstanceID(Mesh::kClassID);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(meshID));
    EXPECT_EQ(nullptr, entry.GetMesh());
    ClearTextLayoutCache();
    EXPECT_EQ(0u, GetTextLayoutCacheSize());
}

// The anchor's column picks the rectangle's left edge, middle or right edge (10, 60, 110) without
// subtracting the text's width. Its row places the 40-high block: middle is 20 + (60 - 40) / 2 =
// 30, lower is 20 + 60 - 40 = 40.
TEST_F(TextLayoutTest, AnchorOffsetsAndCursorQueries)
{
    Font* font = NewStaticFont();
    struct Case
    {
        int anchor;
        Vector2f offset;
    };
    const Rectf rect(10, 20, 100, 60);
    // The text is two lines, 40 high.
    for (const Case& c : std::vector<Case>{{kUpperLeft, {10, 20}}, {kMiddleCenter, {60, 30}}, {kLowerRight, {110, 40}}, {kLowerCenter, {60, 40}}})
    {
        TextMeshGenerator& entry = GetCachedTextLayout(U("ab\ncd"), font, c.anchor, kTextAlignLeft, 0, 4, 1, false, false, kTextLayoutWhite);
        EXPECT_EQ(c.offset, CalculateTextAnchorOffset(entry, rect)) << c.anchor;
    }
    TextMeshGenerator& entry = GetCachedTextLayout(U("ab\ncd"), font, kUpperLeft, kTextAlignLeft, 0, 4, 1, false, false, kTextLayoutWhite);
    // The anchor offset (10, 20) plus the character's cursor (10, 0). Indices out of range are
    // clamped: -3 acts as 0, and 99 as 5, the end, whose cursor (20, 20) gives (30, 40).
    EXPECT_EQ(Vector2f(20, 20), entry.GetCursorPosition(rect, 1));
    EXPECT_EQ(Vector2f(10, 20), entry.GetCursorPosition(rect, -3));
    EXPECT_EQ(Vector2f(30, 40), entry.GetCursorPosition(rect, 99));
    struct Hit
    {
        Vector2f point;
        int index;
    };
    // Points are taken back into layout space first. (24, 45) becomes (14, 25), which is on the
    // second line, past the cursor of d at 10, so index 4. (31, 45) lies past the end of that line
    // and gives 5.
    for (const Hit& hit : std::vector<Hit>{{{12, 25}, 0}, {{21, 25}, 1}, {{24, 45}, 4}, {{31, 45}, 5}})
        EXPECT_EQ(hit.index, entry.GetCursorIndexAtPosition(rect, hit.point)) << hit.point.x << "," << hit.point.y;
}
