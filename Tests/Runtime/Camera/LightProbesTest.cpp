// The light-probe asset: interpolation inside a cell and beyond the hull, the walk between cells,
// coefficient replacement, and the refusal of assets whose indices point outside their arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
typedef LightProbes::Array<LightProbePosition> Positions;
typedef LightProbes::Array<LightProbeCoefficients> Coefficients;
typedef LightProbes::Array<Tetrahedron> Tetrahedra;

// Probes at the corners of the unit corner tetrahedron, probe i with every coefficient i + 1; one
// inner cell, and one outer cell beyond the slanted face whose hull rays all run along its normal,
// so the face moves out linearly (the quadratic form with A = 0).
struct ProbeCloud
{
    Positions positions;
    Coefficients coefficients;
    Tetrahedra tetrahedra;
    Positions rays;

    ProbeCloud()
    {
        const Vector3f corners[4] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0)};
        // Each component of the unit normal of the slanted face x + y + z = 1, and also that
        // face's distance from the origin.
        const float k = 1.0f / std::sqrt(3.0f);
        for (int i = 0; i < 4; ++i)
        {
            positions.push_back(LightProbePosition{corners[i]});
            LightProbeCoefficients c;
            for (float& v : c.sh)
                v = float(i + 1);
            coefficients.push_back(c);
            // One ray for each probe, the inner one at the origin included, because SetData
            // refuses a ray count that differs from the probe count when there are cells.
            rays.push_back(LightProbePosition{Vector3f(k, k, k)});
        }
        // All four faces of the inner cell lead to cell 1, so a walk that leaves it by any face
        // arrives in the outer cell.
        Tetrahedron inner = {{0, 1, 2, 3}, {1, 1, 1, 1}, {}};
        // With probe 3 at the origin and the others on the axes, the matrix is the identity: the
        // first three weights are x, y and z, and the fourth is what they leave of 1.
        inner.matrix[0] = inner.matrix[4] = inner.matrix[8] = 1.0f;
        // Wound so that the face normal points out of the hull.
        Tetrahedron outer = {{0, 2, 1, -2}, {0, 0, 0, 0}, {}};
        // Rows (A, B, C): A = 0, B = 1, C = -(n.p - 1/sqrt 3).
        outer.matrix[1 + 3 * 3] = 1.0f;
        // The matrix is stored by columns of three, so row r of column c is at r + 3 * c. C comes
        // to k - k * (x + y + z), and with A = 0 and B = 1 the root is t = -C, the distance from
        // the face.
        outer.matrix[2 + 3 * 0] = outer.matrix[2 + 3 * 1] = outer.matrix[2 + 3 * 2] = -k;
        outer.matrix[2 + 3 * 3] = k;
        tetrahedra.push_back(inner);
        tetrahedra.push_back(outer);
    }
};

class LightProbesTest : public ::testing::Test
{
protected:
    // Each call makes a separate asset with an instance ID of its own, so nothing kept by one case
    // can reach the next.
    LightProbes& NewProbes()
    {
        LightProbes* probes = ProduceObject<LightProbes>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(probes);
        return *probes;
    }

    CameraTestScope m_Scope;
};

TEST_F(LightProbesTest, InsideACellTheWeightsBlendTheFourProbes)
{
    ProbeCloud cloud;
    LightProbes& probes = NewProbes();
    ASSERT_TRUE(probes.SetData(cloud.positions, cloud.coefficients, cloud.tetrahedra, cloud.rays));
    float sh[27], weights[4], t = 0.0f;
    // A hint of -1 means no cell to start from. The call writes back the cell it ends in, here 0,
    // which can serve as the next starting point.
    int hint = -1;
    probes.GetInterpolatedLightProbe(Vector3f(0.25f, 0.25f, 0.25f), nullptr, sh, hint, weights, t);
    EXPECT_EQ(0, hint);
    for (float w : weights)
        EXPECT_NEAR(0.25f, w, 1e-6f);
    // A quarter of each probe gives (1 + 2 + 3 + 4) / 4 = 2.5 for every coefficient; the first and
    // the last are checked to cover the whole set of 27.
    EXPECT_NEAR(2.5f, sh[0], 1e-5f);
    EXPECT_NEAR(2.5f, sh[26], 1e-5f);
}

TEST_F(LightProbesTest, OutsideTheHullThreeWeightsSumToOneAndTheFourthIsZero)
{
    ProbeCloud cloud;
    LightProbes& probes = NewProbes();
    ASSERT_TRUE(probes.SetData(cloud.positions, cloud.coefficients, cloud.tetrahedra, cloud.rays));
    float sh[27], weights[4], t = 0.0f;
    int hint = 0;
    // In the inner cell the fourth weight is 1 - 3 = -2, which sends the walk outwards. In the
    // outer cell the point falls back along the rays to (1/3, 1/3, 1/3), the middle of the face,
    // hence equal weights.
    probes.GetInterpolatedLightProbe(Vector3f(1.0f, 1.0f, 1.0f), nullptr, sh, hint, weights, t);
    EXPECT_EQ(1, hint) << "the walk left the inner cell across its slanted face";
    EXPECT_NEAR(1.0f, weights[0] + weights[1] + weights[2], 1e-5f);
    EXPECT_EQ(0.0f, weights[3]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(1.0f / 3.0f, weights[i], 1e-4f);
    // From C above, t = k * 3 - k = 2k, the distance of (1, 1, 1) from the slanted face.
    EXPECT_NEAR(2.0f / std::sqrt(3.0f), t, 1e-4f);
    // Probes 0, 2 and 1 (coefficients 1, 3, 2) at a third each.
    EXPECT_NEAR(2.0f, sh[5], 1e-4f);
}

TEST_F(LightProbesTest, WithoutCellsEverythingIsZeroAndTheHintIsNone)
{
    ProbeCloud cloud;
    LightProbes& probes = NewProbes();
    // Probes without cells are valid data, and then no hull rays are needed either.
    ASSERT_TRUE(probes.SetData(cloud.positions, cloud.coefficients, Tetrahedra(), Positions()));
    // The weights start at 9 and the hint at 3, a cell that does not exist, so the zeros and the
    // -1 below prove that the call overwrote them and did not follow the stale hint.
    float sh[27], weights[4] = {9, 9, 9, 9}, t = 0.0f;
    int hint = 3;
    probes.GetInterpolatedLightProbe(Vector3f(0.1f, 0.1f, 0.1f), nullptr, sh, hint, weights, t);
    EXPECT_EQ(-1, hint);
    EXPECT_EQ(0.0f, sh[0]);
    EXPECT_EQ(0.0f, weights[2]);
}

TEST_F(LightProbesTest, CoefficientsAreReplacedOnlyForEveryProbe)
{
    ProbeCloud cloud;
    LightProbes& probes = NewProbes();
    Positions one(cloud.positions.begin(), cloud.positions.begin() + 1);
    Coefficients oneSet(cloud.coefficients.begin(), cloud.coefficients.begin() + 1);
    ASSERT_TRUE(probes.SetData(one, oneSet, Tetrahedra(), Positions()));
    std::vector<float> values(27, 7.0f);
    ScopeLog().clear();
    // The second argument counts floats, not sets: 26 / 27 is 0 whole sets against one probe, so
    // the call is refused with a message and the old value 1 stays. With 27 floats there is
    // exactly one set and it is taken.
    probes.SetCoefficients(values.data(), 26);
    EXPECT_TRUE(ScopeLogged("Number of coefficient sets (0) has to be equal to current light probe count (1)."));
    EXPECT_EQ(1.0f, probes.GetCoefficients()[0].sh[0]);
    probes.SetCoefficients(values.data(), 27);
    EXPECT_EQ(7.0f, probes.GetCoefficients()[0].sh[26]);
}

TEST_F(LightProbesTest, AssetsWithIndicesOutsideTheirArraysAreRefused)
{
    const struct
    {
        const char* name;
        // Damages one detail of an otherwise valid cloud, so the message can be traced to that
        // detail. The lambdas capture nothing, which lets them convert to this plain function
        // pointer.
        void (*spoil)(ProbeCloud&);
        const char* logged;
    } cases[] = {
        {"a probe index past the probes", [](ProbeCloud& c) { c.tetrahedra[0].indices[2] = 4; }, "a cell names a probe that does not exist"},
        {"a negative inner probe index", [](ProbeCloud& c) { c.tetrahedra[1].indices[0] = -1; }, "a cell names a probe that does not exist"},
        {"a neighbour past the cells", [](ProbeCloud& c) { c.tetrahedra[1].neighbors[3] = 2; }, "a cell names a neighbour that does not exist"},
        {"a neighbour of -1", [](ProbeCloud& c) { c.tetrahedra[0].neighbors[0] = -1; }, "a cell names a neighbour that does not exist"},
        {"fewer coefficient sets than probes", [](ProbeCloud& c) { c.coefficients.pop_back(); }, "the coefficient sets do not match the probes"},
        {"fewer hull rays than probes", [](ProbeCloud& c) { c.rays.pop_back(); }, "the hull rays do not match the probes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because spoil changes it in place. The bad indices are the
        // nearest ones out of range: 4 with four probes, 2 with two cells.
        ProbeCloud cloud;
        c.spoil(cloud);
        LightProbes& probes = NewProbes();
        ScopeLog().clear();
        EXPECT_FALSE(probes.SetData(cloud.positions, cloud.coefficients, cloud.tetrahedra, cloud.rays));
        EXPECT_TRUE(ScopeLogged(c.logged));
        // A refusal is total: the sound arrays are not kept either. The asset must still answer a
        // query, with zeros.
        EXPECT_EQ(0, probes.GetProbeCount());
        EXPECT_EQ(0, probes.GetTetrahedronCount());
        float sh[27], weights[4], t = 0.0f;
        int hint = -1;
        probes.GetInterpolatedLightProbe(Vector3f(0.25f, 0.25f, 0.25f), nullptr, sh, hint, weights, t);
        EXPECT_EQ(0.0f, sh[0]);
    }
}

// A file may keep the asset's arrays in its resource image: the stream holds a count and a byte
// offset for each, the image their elements as stored inline. Every range is checked against the
// image, the offer is spent, and the asset's own checks hold for what came from the image.
TEST_F(LightProbesTest, ArraysReadFromTheResourceImageAreCheckedAgainstItAndTheAsset)
{
    ProbeCloud cloud;
    LightProbes& source = NewProbes();
    // The asset is first written with its arrays inline; those bytes then supply both the start of
    // each test stream and the elements for the image.
    ASSERT_TRUE(source.SetData(cloud.positions, cloud.coefficients, cloud.tetrahedra, cloud.rays));
    std::vector<uint8_t> inlineBytes;
    MemoryCacheWriter sink(inlineBytes);
    BinaryWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    source.SerializeWrite(write);
    write.GetCachedWriter().EndWrite();

    // The four arrays close the stream: a count, then 12, 108, 80 and 12 bytes per element. Their
    // elements go into the image, after a word at which nothing starts.
    const size_t elementSizes[4] = {12, 108, 80, 12};
    const int32_t counts[4] = {4, 4, 2, 4};
    size_t arrayBytes = 0;
    for (int i = 0; i < 4; ++i)
        arrayBytes += 4 + size_t(counts[i]) * elementSizes[i];
    ASSERT_GT(inlineBytes.size(), arrayBytes);
    // The four arrays take 52 + 436 + 164 + 52 = 704 bytes at the end, so whatever comes before
    // them is kept unchanged as the start of each stream.
    const size_t prefix = inlineBytes.size() - arrayBytes;
    std::vector<uint8_t> imageBytes(4, 0xff);
    int32_t offsets[4];
    // Steps over each count and moves the elements to the image. The offsets come out as 4, 52,
    // 484 and 644, with the end at 692. The check of each stored count stops the test if the
    // inline layout is not the one assumed here.
    for (size_t i = 0, at = prefix; i < 4; ++i)
    {
        int32_t stored = 0;
        std::memcpy(&stored, inlineBytes.data() + at, 4);
        ASSERT_EQ(counts[i], stored);
        offsets[i] = int32_t(imageBytes.size());
        const size_t n = size_t(counts[i]) * elementSizes[i];
        imageBytes.insert(imageBytes.end(), inlineBytes.begin() + std::ptrdiff_t(at + 4), inlineBytes.begin() + std::ptrdiff_t(at + 4 + n));
        at += 4 + n;
    }
    const int32_t imageEnd = int32_t(imageBytes.size());

    const char* const kOutside = "Resource image for 'MemoryStream' couldn't be loaded!";
    // Each case replaces the count and offset of one array. Cells read at offset 4 lie inside the
    // image, so the range check passes and the asset's own check must find the bad index, the bits
    // of 1.0f. Rays starting 24 bytes before the end would need 48. 0x7fffffff sets of 108 bytes
    // exceed 32 bits, so a size wrapped to that width must not slip through.
    const struct
    {
        const char* what;
        int array;
        int32_t count, offset;
        const char* logged;
        // What the asset keeps: an asset without cells is sound, one with broken cells is not.
        int probes, cells;
    } cases[] = {
        {"every array in the image", 0, 4, offsets[0], nullptr, 4, 2},
        {"fewer positions than coefficient sets", 0, 3, offsets[0], "the coefficient sets do not match the probes", 0, 0},
        {"cells read from the positions' bytes", 2, 2, offsets[0], "a cell names a probe that does not exist", 0, 0},
        {"fewer hull rays than probes", 3, 3, offsets[3], "the hull rays do not match the probes", 0, 0},
        {"hull rays past the image's end", 3, 4, imageEnd - 24, kOutside, 0, 0},
        {"cells at an offset beyond the image", 2, 1, 4000, kOutside, 4, 0},
        {"coefficients too many for any image", 1, 0x7fffffff, offsets[1], kOutside, 0, 0},
        {"a negative count", 1, -4, offsets[1], "negative count or offset", 0, 0},
        {"a negative offset", 2, 2, -4, "negative count or offset", 4, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> stream(inlineBytes.begin(), inlineBytes.begin() + std::ptrdiff_t(prefix));
        for (int i = 0; i < 4; ++i)
        {
            // In place of the inline elements, each array takes eight bytes in the stream: its
            // count, then its byte offset into the image.
            const int32_t reference[2] = {i == c.array ? c.count : counts[i], i == c.array ? c.offset : offsets[i]};
            const uint8_t* b = reinterpret_cast<const uint8_t*>(reference);
            stream.insert(stream.end(), b, b + sizeof(reference));
        }

        ResourceImage image(imageBytes.data(), imageBytes.size());
        ResourceImageGroup group;
        group.images[kResourceImage] = &image;
        LightProbes& copy = NewProbes();
        MemoryCacheReader provider(stream);
        BinaryReadTransfer read(0);
        read.GetCachedReader().InitRead(provider, 0, stream.size());
        read.GetCachedReader().SetResourceImageInfo(group);
        // Offers the image to the asset about to be read. It must be done before SerializeRead,
        // which is expected to use up the offer, as the null check afterwards shows.
        read.GetCachedReader().SetActiveResourceImage(kResourceImage);
        ScopeLog().clear();
        copy.SerializeRead(read);
        EXPECT_EQ(nullptr, read.GetCachedReader().GetActiveResourceImage());
        // The whole stream must be consumed even when an array is refused, since a reader left in
        // the wrong place would misread whatever followed.
        EXPECT_EQ(stream.size(), read.GetCachedReader().EndRead());

        float sh[27], weights[4], t = 0.0f;
        int hint = -1;
        // Queried before the counts are checked, so that every case, the refused ones included,
        // shows that the asset can be asked without cells.
        copy.GetInterpolatedLightProbe(Vector3f(0.25f, 0.25f, 0.25f), nullptr, sh, hint, weights, t);
        // In the sound case the log has to be empty. Its first entry is streamed only when that
        // check fails, and then there is one to show.
        if (c.logged != nullptr)
            EXPECT_TRUE(ScopeLogged(c.logged));
        else
            EXPECT_TRUE(ScopeLog().empty()) << ScopeLog().front();
        EXPECT_EQ(c.probes, copy.GetProbeCount());
        // An assertion and not an expectation, because the checks after it index into the arrays
        // and rely on the cells being there.
        ASSERT_EQ(c.cells, copy.GetTetrahedronCount());
        if (c.cells == 0)
        {
            EXPECT_EQ(0.0f, sh[0]);
            continue;
        }
        // Position 2 shows that the elements were taken from the right offset, and the blend of
        // 2.5 that positions, coefficients and the inner cell fit together as in the inline asset.
        EXPECT_EQ(Vector3f(0, 0, 1), copy.GetPositions()[2].v);
        EXPECT_NEAR(2.5f, sh[0], 1e-5f);
        // Beyond the hull: the outer cell's matrix and the hull rays came through as well.
        hint = 0;
        copy.GetInterpolatedLightProbe(Vector3f(1.0f, 1.0f, 1.0f), nullptr, sh, hint, weights, t);
        EXPECT_EQ(1, hint);
        EXPECT_NEAR(2.0f / std::sqrt(3.0f), t, 1e-4f);
        EXPECT_NEAR(2.0f, sh[5], 1e-4f);
    }
}
}
