#include "Tools/PlayerDataFolder/PrimitiveMeshes.h"

#include <cmath>

namespace
{
const float kPi = 3.14159265358979f;

// Adds the triangle wound clockwise seen from where its vertices' normals point; a triangle of no
// area (at a pole) is left out.
void AddTriangle(PrimitiveGeometry& g, uint16_t a, uint16_t b, uint16_t c)
{
    const Vector3f& pa = g.positions[a];
    const Vector3f face = Cross(g.positions[b] - pa, g.positions[c] - pa);
    if (Dot(face, face) < 1e-12f)
        return;
    const Vector3f outward = g.normals[a] + g.normals[b] + g.normals[c];
    if (Dot(face, outward) < 0.0f)
        std::swap(b, c);
    g.indices.insert(g.indices.end(), {a, b, c});
}

// A grid of rows x columns quads whose vertices the function places, with normals and texture
// coordinates.
template <class Place>
void AddGrid(PrimitiveGeometry& g, int rows, int columns, Place place)
{
    const uint16_t base = uint16_t(g.positions.size());
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column)
        {
            Vector3f position, normal;
            const float u = float(column) / float(columns), v = float(row) / float(rows);
            place(u, v, position, normal);
            g.positions.push_back(position);
            g.normals.push_back(normal);
            g.uvs.push_back(Vector2f(u, v));
        }
    const int stride = columns + 1;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
        {
            const uint16_t a = uint16_t(base + row * stride + column), b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + stride), d = uint16_t(c + 1);
            AddTriangle(g, a, b, d);
            AddTriangle(g, a, d, c);
        }
}

PrimitiveGeometry Named(const char* resource, const char* mesh, int32_t id)
{
    PrimitiveGeometry g;
    g.resourceName = resource;
    g.meshName = mesh;
    g.localIdentifier = id;
    return g;
}

PrimitiveGeometry Cube()
{
    PrimitiveGeometry g = Named("Cube.fbx", "Cube", 10202);
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
        {
            Vector3f n(0, 0, 0), s(0, 0, 0), t(0, 0, 0);
            n[axis] = side;
            s[(axis + 1) % 3] = 1.0f;
            t[(axis + 2) % 3] = 1.0f;
            AddGrid(g, 1, 1, [&](float u, float v, Vector3f& p, Vector3f& normal) {
                p = n * 0.5f + s * (u - 0.5f) + t * (v - 0.5f);
                normal = n;
            });
        }
    return g;
}

// A latitude-longitude surface of radius 0.5 whose upper half sits `lift` above the lower one: a
// sphere for 0, a capsule for 1.
PrimitiveGeometry Rounded(PrimitiveGeometry g, float lift, float height)
{
    const int segments = 24, rings = 16;
    const float r = 0.5f;
    // The upper and the lower hemisphere as two grids, so the capsule's side joins their equators.
    for (int half = 0; half < 2; ++half)
    {
        const float centre = half == 0 ? lift * 0.5f : -lift * 0.5f;
        AddGrid(g, rings / 2, segments, [&](float u, float v, Vector3f& p, Vector3f& normal) {
            const float theta = (float(half) + v) * kPi * 0.5f; // from the top pole down
            const float phi = u * 2.0f * kPi;
            normal = Vector3f(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            p = normal * r + Vector3f(0, centre, 0);
        });
    }
    if (lift > 0.0f)
        AddGrid(g, 1, segments, [&](float u, float v, Vector3f& p, Vector3f& normal) {
            const float phi = u * 2.0f * kPi;
            normal = Vector3f(std::cos(phi), 0, std::sin(phi));
            p = normal * r + Vector3f(0, lift * 0.5f - v * lift, 0);
        });
    // Texture coordinates run up the height.
    for (size_t i = 0; i < g.uvs.size(); ++i)
        g.uvs[i].y = g.positions[i].y / height + 0.5f;
    return g;
}

PrimitiveGeometry Cylinder()
{
    PrimitiveGeometry g = Named("New-Cylinder.fbx", "Cylinder", 10206);
    const int segments = 24;
    const float r = 0.5f;
    AddGrid(g, 1, segments, [&](float u, float v, Vector3f& p, Vector3f& normal) {
        const float phi = u * 2.0f * kPi;
        normal = Vector3f(std::cos(phi), 0, std::sin(phi));
        p = normal * r + Vector3f(0, v * 2.0f - 1.0f, 0);
    });
    for (float side : {-1.0f, 1.0f})
    {
        const uint16_t centre = uint16_t(g.positions.size());
        g.positions.push_back(Vector3f(0, side, 0));
        g.normals.push_back(Vector3f(0, side, 0));
        g.uvs.push_back(Vector2f(0.5f, 0.5f));
        for (int i = 0; i <= segments; ++i)
        {
            const float phi = float(i) / float(segments) * 2.0f * kPi;
            g.positions.push_back(Vector3f(r * std::cos(phi), side, r * std::sin(phi)));
            g.normals.push_back(Vector3f(0, side, 0));
            g.uvs.push_back(Vector2f(0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)));
        }
        for (int i = 0; i < segments; ++i)
            AddTriangle(g, centre, uint16_t(centre + 1 + i), uint16_t(centre + 2 + i));
    }
    return g;
}

PrimitiveGeometry Plane()
{
    PrimitiveGeometry g = Named("New-Plane.fbx", "Plane", 10209);
    AddGrid(g, 10, 10, [](float u, float v, Vector3f& p, Vector3f& normal) {
        p = Vector3f(5.0f - 10.0f * u, 0, 5.0f - 10.0f * v);
        normal = Vector3f(0, 1, 0);
    });
    return g;
}

PrimitiveGeometry Quad()
{
    PrimitiveGeometry g = Named("Quad.fbx", "Quad", 10210);
    AddGrid(g, 1, 1, [](float u, float v, Vector3f& p, Vector3f& normal) {
        p = Vector3f(u - 0.5f, v - 0.5f, 0);
        normal = Vector3f(0, 0, -1);
    });
    return g;
}
} // namespace

std::vector<PrimitiveGeometry> BuildPrimitiveGeometries()
{
    std::vector<PrimitiveGeometry> all;
    all.push_back(Cube());
    all.push_back(Rounded(Named("New-Sphere.fbx", "Sphere", 10207), 0.0f, 1.0f));
    all.push_back(Rounded(Named("New-Capsule.fbx", "Capsule", 10208), 1.0f, 2.0f));
    all.push_back(Cylinder());
    all.push_back(Plane());
    all.push_back(Quad());
    return all;
}
