/*
 * Checks WeldVertices, which merges equal positions in place, redirects the 16-bit indices and
 * fills a table from old to new vertex numbers. It returns true when something was merged; having
 * nothing to merge and refusing the input both return false and must leave positions and indices
 * as they were. The two large tests sit on either side of kMaxWeldableVertices.
 */
#include "Runtime/Core/MeshUtility/VertexWelding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
template <class T>
void Fill(dynamic_array<T>& a, const std::vector<T>& values)
{
    a.clear();
    for (const T& v : values)
        a.push_back(v);
}

template <class T>
std::vector<T> ToVector(const dynamic_array<T>& a)
{
    return std::vector<T>(a.begin(), a.end());
}

const Vector3f A(1, 2, 3), B(4, 5, 6), C(7, 8, 9);

TEST(VertexWeldingTest, DuplicatesMapToTheirFirstOccurrence)
{
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices, remap;
    Fill(positions, {A, B, A, C});
    Fill<uint16_t>(indices, {0, 1, 2, 2, 3, 0});
    ASSERT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(ToVector(positions), (std::vector<Vector3f>{A, B, C}));
    // Vertex 2 folds into vertex 0, so C moves down from slot 3 to slot 2 and the table sends 3 to
    // 2.
    EXPECT_EQ(ToVector(remap), (std::vector<uint16_t>{0, 1, 0, 2}));
    EXPECT_EQ(ToVector(indices), (std::vector<uint16_t>{0, 1, 0, 0, 2, 0}));
}

TEST(VertexWeldingTest, UniquePositionsAreLeftAlone)
{
    // NaN compares unequal even to itself, so two vertices with the same NaN must both be kept.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::vector<Vector3f> positions;
    };
    const Case cases[] = {
        {"empty", {}},
        {"distinct", {A, B, C}},
        {"NaN never equals itself", {Vector3f(nan, 0, 0), Vector3f(nan, 0, 0)}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<Vector3f> positions;
        dynamic_array<uint16_t> indices, remap;
        Fill(positions, c.positions);
        Fill<uint16_t>(indices, {0, 0, 0});
        EXPECT_FALSE(WeldVertices(positions, indices, remap)) << c.what;
        EXPECT_EQ(positions.size(), c.positions.size()) << c.what;
        EXPECT_EQ(ToVector(indices), (std::vector<uint16_t>{0, 0, 0})) << c.what;
        // Accepts an empty table as well as a filled one, but a filled one must map each vertex to
        // itself.
        for (uint32_t i = 0; i < remap.size(); ++i)
            EXPECT_EQ(remap[i], i) << c.what;
    }
}

TEST(VertexWeldingTest, NegativeZeroWeldsWithZero)
{
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices, remap;
    // 0.0f and -0.0f compare equal but differ in their bits, so a lookup that hashed the raw bytes
    // would keep them apart.
    Fill(positions, {Vector3f(0, 1, 0), Vector3f(-0.0f, 1, -0.0f)});
    Fill<uint16_t>(indices, {1});
    ASSERT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), 1u);
    EXPECT_EQ(indices[0], 0);
}

TEST(VertexWeldingTest, MoreVerticesThanSixteenBitIndicesAddressChangeNothing)
{
    // Two vertices over the limit. Their x values cycle through 0, 1 and 2, so welding would
    // shrink the array to three if it ran.
    const uint32_t count = kMaxWeldableVertices + 2;
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices, remap;
    for (uint32_t i = 0; i < count; ++i)
        positions.push_back(Vector3f(float(i % 3), 0, 0));  // full of duplicates
    Fill<uint16_t>(indices, {0, 1, 2, 65535});
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), count);
    EXPECT_EQ(positions[count - 1].x, float((count - 1) % 3));
    EXPECT_EQ(positions[3].x, 0.0f);
    EXPECT_EQ(ToVector(indices), (std::vector<uint16_t>{0, 1, 2, 65535}));
    // A refusal for size leaves no table at all, so callers must check the result before they
    // index remap.
    EXPECT_EQ(remap.size(), 0u);
}

TEST(VertexWeldingTest, AnIndexPastTheVerticesChangesNothing)
{
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices, remap;
    Fill(positions, {A, B, A});
    // Three vertices allow indices 0 to 2, so 3 is out of range. The positions do contain a
    // duplicate, which means the indices have to be checked before any vertex is moved.
    Fill<uint16_t>(indices, {0, 1, 3});
    EXPECT_FALSE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(ToVector(positions), (std::vector<Vector3f>{A, B, A}));
    EXPECT_EQ(ToVector(indices), (std::vector<uint16_t>{0, 1, 3}));
}

TEST(VertexWeldingTest, ExactlySixteenBitRangeStillWelds)
{
    dynamic_array<Vector3f> positions;
    dynamic_array<uint16_t> indices, remap;
    // Vertices come in equal pairs. Whole numbers this small are exact in a float, so only the two
    // members of a pair are equal.
    for (uint32_t i = 0; i < kMaxWeldableVertices; ++i)
        positions.push_back(Vector3f(float(i / 2), 0, 0));
    Fill<uint16_t>(indices, {65535, 65534, 1});
    ASSERT_TRUE(WeldVertices(positions, indices, remap));
    EXPECT_EQ(positions.size(), kMaxWeldableVertices / 2u);
    // The last pair, 65534 and 65535, becomes vertex 65534 / 2 = 32767, and index 1 joins vertex
    // 0.
    EXPECT_EQ(ToVector(indices), (std::vector<uint16_t>{32767, 32767, 0}));
}
}
