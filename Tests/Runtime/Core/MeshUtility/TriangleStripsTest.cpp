/*
 * Checks the conversion of triangle lists to strips and back. Stripify is compared with exact
 * strips for small lists; for larger meshes its strip is expanded again and both sides are
 * compared as multisets of triangles rotated to a common start, so order may change but winding
 * and repeat counts may not. The expanding functions are also checked alone on short hand-written
 * strips, including that the count they are sized by matches what they write.
 */
#include "Runtime/Core/MeshUtility/TriangleStrips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

namespace
{
std::vector<uint32_t> ToVector(const dynamic_array<uint32_t>& a)
{
    return std::vector<uint32_t>(a.begin(), a.end());
}

// A triangle up to rotation, which keeps its winding.
std::array<uint32_t, 3> Canonical(uint32_t a, uint32_t b, uint32_t c)
{
    std::array<uint32_t, 3> r = {a, b, c};
    // Rotation turns (2, 0, 1) into (0, 1, 2) but leaves (0, 2, 1) as it is, so two triangles of
    // opposite winding never compare equal. The loop ends because the minimum is one of the three
    // values.
    while (r[0] != std::min({a, b, c}))
        std::rotate(r.begin(), r.begin() + 1, r.end());
    return r;
}

TEST(TriangleStripsTest, StripifyMatchesTheReferenceStrips)
{
    struct Case
    {
        const char* what;
        std::vector<uint32_t> list;
        std::vector<uint32_t> strip;
    };
    // In a strip the triangle at an odd position has its first two indices swapped, so {3, 2, 1,
    // 0} reads as (3, 2, 1) and (1, 2, 0). Separate pieces are joined by repeated indices, which
    // form degenerate triangles: in {2, 0, 1, 1, 5, 5, 5, 3, 4} the second real triangle starts at
    // index 6, an even position, so it is not flipped.
    const Case cases[] = {
        {"single triangle", {0, 1, 2}, {2, 0, 1}},
        {"trailing index ignored", {0, 1, 2, 3}, {2, 0, 1}},
        {"two sharing an edge", {0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
        {"three in a row", {0, 1, 2, 2, 1, 3, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {"inconsistent winding", {0, 1, 2, 1, 2, 3}, {2, 0, 1, 1, 3, 3, 3, 1, 2}},
        {"separate triangles", {0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
        {"fan", {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}, {3, 4, 0, 1, 2, 2, 3, 3, 3, 0, 2}},
        {"degenerate alone", {0, 0, 1}, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint32_t> out(kMemTempAlloc);
        ASSERT_TRUE(Stripify(c.list.data(), uint32_t(c.list.size()), out)) << c.what;
        EXPECT_EQ(ToVector(out), c.strip) << c.what;
        // The result must be trimmed to its exact size, with no spare capacity left from building
        // it.
        EXPECT_EQ(out.capacity(), out.size()) << c.what;
    }
}

TEST(TriangleStripsTest, StripifyRefusesEmptyListsAndEdgesOfThreeTriangles)
{
    dynamic_array<uint32_t> out(kMemTempAlloc);
    // The stale element shows that a refused call empties the output instead of leaving old
    // indices behind.
    out.push_back(7);
    EXPECT_FALSE(Stripify(nullptr, 0, out));
    EXPECT_EQ(out.size(), 0u);

    // The degenerate triangle (0, 0, 1) uses edge 0-1 twice and (0, 1, 2) uses it once more, which
    // makes three uses of one edge. The same degenerate triangle alone is accepted in the table
    // above.
    const uint32_t shared[] = {0, 0, 1, 0, 1, 2};
    out.push_back(7);
    EXPECT_FALSE(Stripify(shared, 6, out));
    EXPECT_EQ(out.size(), 0u);
}

TEST(TriangleStripsTest, GridBecomesOneStripWithEveryTriangleInItsWinding)
{
    // 4 x 3 quads over a 5 x 4 vertex grid, two triangles each.
    std::vector<uint32_t> list;
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 4; ++x)
        {
            const uint32_t v = y * 5 + x;
            // For v = 0 this gives (0, 5, 1) and (1, 5, 6), which run along their shared edge 1-5
            // in opposite directions, as consistent winding requires.
            list.insert(list.end(), {v, v + 5, v + 1, v + 1, v + 5, v + 6});
        }
    dynamic_array<uint32_t> strip(kMemTempAlloc);
    ASSERT_TRUE(Stripify(list.data(), uint32_t(list.size()), strip));
    // This matches three row strips of 8 triangles, 10 indices each, plus two repeated indices at
    // each of the two joins: 30 + 4 = 34.
    EXPECT_EQ(strip.size(), 34u);

    // Multisets also catch a triangle that is emitted twice, which plain sets would hide.
    std::multiset<std::array<uint32_t, 3>> expected, actual;
    for (size_t i = 0; i < list.size(); i += 3)
        expected.insert(Canonical(list[i], list[i + 1], list[i + 2]));
    dynamic_array<uint32_t> back(kMemTempAlloc);
    AppendStripAsTriangles32(strip.data(), int(strip.size()), back);
    for (uint32_t i = 0; i < back.size(); i += 3)
        actual.insert(Canonical(back[i], back[i + 1], back[i + 2]));
    EXPECT_EQ(actual, expected);
}

// Builds a quad grid as a triangle list. With alternate set, quads switch diagonals in a
// checkerboard pattern; with flipSome set, some triangles get reversed winding so that neighbours
// disagree.
std::vector<uint32_t> Grid(uint32_t width, uint32_t height, bool alternate, bool flipSome)
{
    std::vector<uint32_t> list;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            // A row holds one vertex more than it has quads, so w is the distance to the vertex
            // directly in the next row.
            const uint32_t v = y * (width + 1) + x, w = width + 1;
            const bool other = alternate && ((x + y) & 1);
            uint32_t t[6] = {v, v + w, v + 1, v + 1, v + w, v + w + 1};
            if (other)
            {
                // Splits along v to v + w + 1 instead of v + 1 to v + w, with the same winding as
                // the default split.
                const uint32_t u[6] = {v, v + w, v + w + 1, v, v + w + 1, v + 1};
                std::copy(u, u + 6, t);
            }
            // Reverses only the first triangle of the quad, for example at (0, 0) and (1, 1), so
            // it no longer agrees with the second about their shared edge.
            if (flipSome && (x * 7 + y * 3) % 5 == 0)
                std::swap(t[1], t[2]);
            list.insert(list.end(), t, t + 6);
        }
    return list;
}

TEST(TriangleStripsTest, LargerMeshesKeepEveryTriangleAndItsWinding)
{
    std::vector<uint32_t> separate;
    // No two of these triangles share a vertex, so all 500 have to be joined through degenerates.
    for (uint32_t i = 0; i < 500; ++i)
        separate.insert(separate.end(), {i * 3, i * 3 + 2, i * 3 + 1});
    std::vector<uint32_t> fan;
    // The modulo closes the fan: for i = 12 the last index wraps round to 1. Every triangle shares
    // vertex 0.
    for (uint32_t i = 1; i <= 12; ++i)
        fan.insert(fan.end(), {0, i, i % 12 + 1});
    const std::vector<uint32_t> meshes[] = {
        Grid(20, 20, false, false), Grid(20, 20, true, false), Grid(17, 9, true, true), separate, fan,
    };
    for (const std::vector<uint32_t>& list : meshes)
    {
        dynamic_array<uint32_t> strip(kMemTempAlloc);
        ASSERT_TRUE(Stripify(list.data(), uint32_t(list.size()), strip));
        std::multiset<std::array<uint32_t, 3>> expected, actual;
        for (size_t i = 0; i < list.size(); i += 3)
            expected.insert(Canonical(list[i], list[i + 1], list[i + 2]));
        dynamic_array<uint32_t> back(kMemTempAlloc);
        AppendStripAsTriangles32(strip.data(), int(strip.size()), back);
        for (uint32_t i = 0; i < back.size(); i += 3)
            actual.insert(Canonical(back[i], back[i + 1], back[i + 2]));
        EXPECT_EQ(actual, expected) << list.size() / 3 << " triangles";
    }
}

TEST(TriangleStripsTest, ExpandingDropsDegenerateTrianglesAndKeepsWinding)
{
    struct Case
    {
        std::vector<uint16_t> strip;
        std::vector<uint32_t> list;
    };
    // In {0, 1, 2, 2, 3} the windows (1, 2, 2) and (2, 2, 3) repeat an index and are dropped,
    // leaving one triangle. Fewer than three indices give none.
    const Case cases[] = {
        {{0, 1, 2, 2, 3}, {0, 1, 2}},
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1}, {}},
        {{}, {}},
        {{5, 5, 5, 5}, {}},
    };
    for (const Case& c : cases)
    {
        const int count = int(c.strip.size());
        // The count must leave out degenerates just as the writers do, because the 32-bit buffers
        // below have no spare room.
        ASSERT_EQ(CountTrianglesInStrip16(c.strip.data(), count) * 3, int(c.list.size()));

        // One extra element holds a marker, so a write past the expected triangles is noticed.
        std::vector<uint16_t> narrow(c.list.size() + 1, 0xBEEF);
        DestripifyIndices16(c.strip.data(), count, narrow.data());
        EXPECT_EQ(std::vector<uint32_t>(narrow.begin(), narrow.end() - 1), c.list);
        EXPECT_EQ(narrow.back(), 0xBEEF) << "wrote past the triangles";

        std::vector<uint32_t> wide(c.list.size());
        DestripifyIndices16To32(c.strip.data(), count, wide.data());
        EXPECT_EQ(wide, c.list);

        std::vector<uint32_t> strip32(c.strip.begin(), c.strip.end());
        EXPECT_EQ(CountTrianglesInStrip32(strip32.data(), count) * 3, int(c.list.size()));
        std::vector<uint32_t> wide32(c.list.size());
        DestripifyIndices32(strip32.data(), count, wide32.data());
        EXPECT_EQ(wide32, c.list);
    }
}

TEST(TriangleStripsTest, AppendingKeepsWhatTheVectorHeld)
{
    const uint16_t strip16[] = {0, 1, 2, 3};
    const uint32_t strip32[] = {4, 5, 6};
    dynamic_array<uint32_t> out(kMemTempAlloc);
    out.push_back(99);
    AppendStripAsTriangles16(strip16, 4, out);
    AppendStripAsTriangles32(strip32, 3, out);
    // Both calls append behind the 99, and the 16-bit indices are widened on the way.
    EXPECT_EQ(ToVector(out), (std::vector<uint32_t>{99, 0, 1, 2, 2, 1, 3, 4, 5, 6}));
}
}
