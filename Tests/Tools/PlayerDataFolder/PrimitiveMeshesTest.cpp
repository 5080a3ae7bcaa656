// The primitive meshes' geometry: the right sizes, outward normals of unit length, every triangle
// wound clockwise seen from outside (so back-face culling keeps the outside), and indices that fit
// the vertices.
#include <gtest/gtest.h>

#include <cmath>

#include "Tools/PlayerDataFolder/PrimitiveMeshes.h"

namespace
{
TEST(PrimitiveMeshes, SizesWindingAndNormals)
{
    const struct
    {
        const char* resource;
        int32_t id;
        Vector3f extent; // half size of the bounds
        // Where the outside is: from the centre (solids) or along the normal (flat ones).
        bool solid;
    } expected[] = {
        {"Cube.fbx", 10202, Vector3f(0.5f, 0.5f, 0.5f), true},
        {"New-Sphere.fbx", 10207, Vector3f(0.5f, 0.5f, 0.5f), true},
        {"New-Capsule.fbx", 10208, Vector3f(0.5f, 1.0f, 0.5f), true},
        {"New-Cylinder.fbx", 10206, Vector3f(0.5f, 1.0f, 0.5f), true},
        {"New-Plane.fbx", 10209, Vector3f(5.0f, 0.0f, 5.0f), false},
        {"Quad.fbx", 10210, Vector3f(0.5f, 0.5f, 0.0f), false},
    };
    const std::vector<PrimitiveGeometry> meshes = BuildPrimitiveGeometries();
    ASSERT_EQ(std::size(expected), meshes.size());
    for (size_t m = 0; m < meshes.size(); ++m)
    {
        const PrimitiveGeometry& g = meshes[m];
        SCOPED_TRACE(g.resourceName);
        EXPECT_EQ(expected[m].resource, g.resourceName);
        EXPECT_EQ(expected[m].id, g.localIdentifier);
        ASSERT_EQ(g.positions.size(), g.normals.size());
        ASSERT_EQ(g.positions.size(), g.uvs.size());
        ASSERT_EQ(0u, g.indices.size() % 3);
        ASSERT_FALSE(g.indices.empty());

        Vector3f low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
        for (size_t i = 0; i < g.positions.size(); ++i)
        {
            for (int axis = 0; axis < 3; ++axis)
            {
                low[axis] = std::min(low[axis], g.positions[i][axis]);
                high[axis] = std::max(high[axis], g.positions[i][axis]);
            }
            EXPECT_NEAR(1.0f, std::sqrt(Dot(g.normals[i], g.normals[i])), 1e-4f);
            EXPECT_GE(g.uvs[i].x, -1e-5f);
            EXPECT_LE(g.uvs[i].x, 1.0f + 1e-5f);
            EXPECT_GE(g.uvs[i].y, -1e-5f);
            EXPECT_LE(g.uvs[i].y, 1.0f + 1e-5f);
        }
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(-expected[m].extent[axis], low[axis], 1e-4f) << axis;
            EXPECT_NEAR(expected[m].extent[axis], high[axis], 1e-4f) << axis;
        }

        int inward = 0;
        for (size_t t = 0; t < g.indices.size(); t += 3)
        {
            ASSERT_LT(g.indices[t + 2], g.positions.size());
            const Vector3f& a = g.positions[g.indices[t]];
            const Vector3f& b = g.positions[g.indices[t + 1]];
            const Vector3f& c = g.positions[g.indices[t + 2]];
            const Vector3f face = Cross(b - a, c - a);
            // Clockwise seen from outside: the face's normal by this rule points outwards.
            const Vector3f outside = expected[m].solid ? (a + b + c) * (1.0f / 3.0f) : g.normals[g.indices[t]];
            if (Dot(face, outside) <= 0.0f || Dot(face, g.normals[g.indices[t]]) <= 0.0f)
                ++inward;
        }
        EXPECT_EQ(0, inward);
    }
}

// The light volumes must hold what they stand for: the spheres every point within 1 of the centre
// (each face at least 1 away, and not much more, or lights would touch far too many pixels), the
// pyramid the spot light's cone of x, y within z; all wound outwards.
TEST(PrimitiveMeshes, LightVolumesHoldTheirLightsAndFaceOutwards)
{
    const std::vector<PrimitiveGeometry> volumes = BuildLightVolumeGeometries();
    ASSERT_EQ(3u, volumes.size());
    const struct
    {
        const char* resource;
        int32_t id;
        Vector3f centre;
    } expected[] = {{"icosphere.fbx", 10211, Vector3f(0, 0, 0)}, {"icosahedron.fbx", 10212, Vector3f(0, 0, 0)},
                    {"pyramid.fbx", 10213, Vector3f(0, 0, 0.75f)}};
    for (size_t m = 0; m < volumes.size(); ++m)
    {
        const PrimitiveGeometry& g = volumes[m];
        SCOPED_TRACE(g.resourceName);
        EXPECT_EQ(expected[m].resource, g.resourceName);
        EXPECT_EQ(expected[m].id, g.localIdentifier);
        ASSERT_EQ(g.positions.size(), g.normals.size());
        ASSERT_EQ(g.positions.size(), g.uvs.size());
        float nearest = 1e9f, farthest = 0.0f;
        for (size_t t = 0; t < g.indices.size(); t += 3)
        {
            const Vector3f& a = g.positions[g.indices[t]];
            const Vector3f& b = g.positions[g.indices[t + 1]];
            const Vector3f& c = g.positions[g.indices[t + 2]];
            const Vector3f face = Cross(b - a, c - a);
            EXPECT_GT(Dot(face, (a + b + c) * (1.0f / 3.0f) - expected[m].centre), 0.0f);
            const Vector3f n = face / std::sqrt(Dot(face, face));
            nearest = std::min(nearest, Dot(n, a));
            farthest = std::max(farthest, std::sqrt(Dot(a, a)));
        }
        if (m < 2)
        {
            EXPECT_GE(nearest, 1.0f - 1e-4f);
            EXPECT_LE(farthest, m == 0 ? 1.05f : 1.3f);
        }
    }
    const PrimitiveGeometry& pyramid = volumes[2];
    for (const Vector3f& p : pyramid.positions)
    {
        EXPECT_TRUE(p.z == 0.0f || p.z == 1.0f);
        EXPECT_NEAR(p.z, std::max(std::fabs(p.x), std::fabs(p.y)), 1e-6f);
    }
    EXPECT_GT(volumes[0].indices.size(), volumes[1].indices.size()) << "the finer sphere";
}
} // namespace
