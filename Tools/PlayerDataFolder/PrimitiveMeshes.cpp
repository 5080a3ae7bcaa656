/*
 * Computes vertex and index arrays for simple solids and surfaces, without engine objects or
 * files. The smooth shapes describe a surface as a function of (u, v), which AddGrid samples and
 * joins into quads; the light volumes start from corner and triangle lists and get separate
 * vertices for every face. Both ways end in AddTriangle, which settles the winding from the
 * normals, so a vertex's position and normal must be in place before a triangle names it. Indices
 * are 16 bits wide, which bounds the vertices a geometry can hold.
 */
#include "Tools/PlayerDataFolder/PrimitiveMeshes.h"

#include <cmath>

namespace
{
const float kPi = 3.14159265358979f;

// Adds the triangle wound clockwise seen from where its vertices' normals point; a triangle of no
// area (at a pole) is left out.
void AddTriangle(PrimitiveGeometry& g, uint16_t a, uint16_t b, uint16_t c)
{
    // The cross product's sign tells the winding, so callers may pass the corners in either order.
    // In the quad, corners 0, 1, 3 give a face vector of (0, 0, 1) against normals of (0, 0, -1);
    // the dot product is negative, and the triangle is stored as 0, 3, 1.
    const Vector3f& pa = g.positions[a];
    const Vector3f face = Cross(g.positions[b] - pa, g.positions[c] - pa);
    // The squared length is compared, so the limit is a cross product about 1e-6 long. An exact
    // zero test would miss the bottom pole, where the sine of a rounded pi is not quite 0.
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
    // Grids can be added one after another to the same geometry: indices count from the vertices
    // already there. The total must stay within 16 bits, as the casts below would wrap silently.
    const uint16_t base = uint16_t(g.positions.size());
    // Both loops include their end, giving (rows + 1) x (columns + 1) vertices. On a surface that
    // closes on itself the last column repeats the first one's positions with u 1 instead of 0, so
    // the texture does not run backwards across the seam.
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
            // Corners a and b are neighbours in one row, c and d lie below them in the next. With
            // 10 columns the stride is 11, so the first quad of a grid at base 0 has corners 0, 1,
            // 11 and 12.
            const uint16_t a = uint16_t(base + row * stride + column), b = uint16_t(a + 1);
            const uint16_t c = uint16_t(a + stride), d = uint16_t(c + 1);
            AddTriangle(g, a, b, d);
            AddTriangle(g, a, d, c);
        }
}

PrimitiveGeometry Named(const char* resource, const char* mesh, int32_t id)
{
    // The vertex and index arrays start empty; the shape functions append to them.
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
            // The face's normal and its two edge directions, taken in cyclic axis order. Six
            // separate grids give 24 vertices rather than 8, because a corner shared by three
            // faces would need three normals.
            Vector3f n(0, 0, 0), s(0, 0, 0), t(0, 0, 0);
            n[axis] = side;
            s[(axis + 1) % 3] = 1.0f;
            t[(axis + 2) % 3] = 1.0f;
            AddGrid(g, 1, 1, [&](float u, float v, Vector3f& p, Vector3f& normal) {
                // Half a unit out along the normal, then -0.5 to 0.5 along both edges: u 0, v 0 on
                // the +x face is (0.5, -0.5, -0.5).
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
        // For the capsule, with a lift of 1, the hemispheres are centred at y 0.5 and -0.5 and the
        // poles reach 1 and -1. For the sphere both centres are at 0 and the two equators
        // coincide.
        const float centre = half == 0 ? lift * 0.5f : -lift * 0.5f;
        AddGrid(g, rings / 2, segments, [&](float u, float v, Vector3f& p, Vector3f& normal) {
            // The upper half covers angles 0 to pi / 2 and the lower one pi / 2 to pi, so v grows
            // downwards in both.
            const float theta = (float(half) + v) * kPi * 0.5f; // from the top pole down
            const float phi = u * 2.0f * kPi;
            normal = Vector3f(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            p = normal * r + Vector3f(0, centre, 0);
        });
    }
    // At lift 0 this band would have no height: its triangles would all be dropped and its 50
    // vertices left unused.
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
        // The caps have rim vertices of their own, since their normals point along y while the
        // side's point outwards. Each cap adds a centre and 25 rim vertices, the last rim vertex
        // repeating the first position, so `centre + 2 + i` stays inside the cap at i 23.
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
        // x and z fall as u and v grow, so texture coordinate (0, 0) lies at (5, 0, 5) and (1, 1)
        // at (-5, 0, -5).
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
// A closed solid from faces over shared corners: each face gets vertices of its own with the face's
// normal (flat shading), then the solid is scaled so that every face lies at least 1 from the
// centre, which makes a volume that holds the unit sphere.
PrimitiveGeometry FlatSolid(PrimitiveGeometry g, const std::vector<Vector3f>& corners, const std::vector<uint16_t>& triangles,
                            bool boundUnitSphere)
{
    // Becomes the smallest distance from the origin to a face's plane.
    float nearest = 1e9f;
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        const Vector3f& a = corners[triangles[t]];
        const Vector3f& b = corners[triangles[t + 1]];
        const Vector3f& c = corners[triangles[t + 2]];
        Vector3f normal = Cross(b - a, c - a);
        // Every triangle must have an area, or this divides by zero.
        normal = normal / std::sqrt(Dot(normal, normal));
        const Vector3f centre = (a + b + c) * (1.0f / 3.0f);
        // Outwards is taken as away from the origin, so the solid must enclose it; Pyramid does
        // not, and orients its faces itself.
        if (Dot(normal, centre) < 0.0f)
            normal = -normal;
        nearest = std::min(nearest, Dot(normal, a));
        const uint16_t base = uint16_t(g.positions.size());
        for (const Vector3f* p : {&a, &b, &c})
        {
            g.positions.push_back(*p);
            g.normals.push_back(normal);
            g.uvs.push_back(Vector2f(0.5f, 0.5f));
        }
        AddTriangle(g, base, uint16_t(base + 1), uint16_t(base + 2));
    }
    // With corners on the unit sphere the faces cut inside it. The icosahedron's lie about 0.795
    // from the centre, so it grows by about 1.258. Uniform scaling leaves the normals and the
    // winding valid.
    if (boundUnitSphere && nearest > 0.0f)
        for (Vector3f& p : g.positions)
            p = p * (1.0f / nearest);
    return g;
}

void Icosahedron(std::vector<Vector3f>& corners, std::vector<uint16_t>& triangles)
{
    // The golden ratio, about 1.618, makes the twelve corners equally spaced; they are then
    // brought to length 1.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    corners = {Vector3f(-1, t, 0), Vector3f(1, t, 0), Vector3f(-1, -t, 0), Vector3f(1, -t, 0), Vector3f(0, -1, t), Vector3f(0, 1, t),
               Vector3f(0, -1, -t), Vector3f(0, 1, -t), Vector3f(t, 0, -1), Vector3f(t, 0, 1),  Vector3f(-t, 0, -1), Vector3f(-t, 0, 1)};
    for (Vector3f& c : corners)
        c = c * (1.0f / std::sqrt(Dot(c, c)));
    triangles = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
                 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
}

// Each triangle split in four, the new corners pushed out to the unit sphere.
void Subdivide(std::vector<Vector3f>& corners, std::vector<uint16_t>& triangles)
{
    std::vector<uint16_t> finer;
    auto middle = [&corners](uint16_t a, uint16_t b) {
        // The sum is computed before the push, which may move the array. An edge shared by two
        // triangles gets its middle twice, at the same position, which does no harm as FlatSolid
        // copies corners per face.
        Vector3f m = (corners[a] + corners[b]) * 0.5f;
        corners.push_back(m * (1.0f / std::sqrt(Dot(m, m))));
        return uint16_t(corners.size() - 1);
    };
    for (size_t i = 0; i < triangles.size(); i += 3)
    {
        const uint16_t a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        const uint16_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        // Three triangles at the old corners and one between the middles. Two passes turn 20 faces
        // into 80 and then 320, which FlatSolid stores as 960 vertices.
        finer.insert(finer.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    triangles.swap(finer);
}

PrimitiveGeometry Icosphere()
{
    std::vector<Vector3f> corners;
    std::vector<uint16_t> triangles;
    Icosahedron(corners, triangles);
    Subdivide(corners, triangles);
    Subdivide(corners, triangles);
    return FlatSolid(Named("icosphere.fbx", "icosphere", 10211), corners, triangles, true);
}

PrimitiveGeometry IcosahedronMesh()
{
    std::vector<Vector3f> corners;
    std::vector<uint16_t> triangles;
    Icosahedron(corners, triangles);
    return FlatSolid(Named("icosahedron.fbx", "icosahedron", 10212), corners, triangles, true);
}

// The apex at the origin, the square base at z 1 with corners at x, y = +-1: the volume of a spot
// light once scaled by its range and the tangent of its half angle.
PrimitiveGeometry Pyramid()
{
    const std::vector<Vector3f> corners = {Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1), Vector3f(-1, 1, 1)};
    const std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 2, 3, 1, 3, 4};
    PrimitiveGeometry g = Named("pyramid.fbx", "pyramid", 10213);
    // The faces' outward normals point away from the solid's centre, not from the apex.
    const Vector3f centre(0, 0, 0.75f);
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        const Vector3f& a = corners[triangles[t]];
        const Vector3f& b = corners[triangles[t + 1]];
        const Vector3f& c = corners[triangles[t + 2]];
        Vector3f normal = Cross(b - a, c - a);
        normal = normal / std::sqrt(Dot(normal, normal));
        if (Dot(normal, (a + b + c) * (1.0f / 3.0f) - centre) < 0.0f)
            normal = -normal;
        const uint16_t base = uint16_t(g.positions.size());
        for (const Vector3f* p : {&a, &b, &c})
        {
            g.positions.push_back(*p);
            g.normals.push_back(normal);
            g.uvs.push_back(Vector2f(0.5f, 0.5f));
        }
        AddTriangle(g, base, uint16_t(base + 1), uint16_t(base + 2));
    }
    return g;
}
} // namespace

std::vector<PrimitiveGeometry> BuildLightVolumeGeometries()
{
    return {Icosphere(), IcosahedronMesh(), Pyramid()};
}

std::vector<PrimitiveGeometry> BuildPrimitiveGeometries()
{
    std::vector<PrimitiveGeometry> all;
    all.push_back(Cube());
    // The last argument must be the lift plus the diameter of 1.
    all.push_back(Rounded(Named("New-Sphere.fbx", "Sphere", 10207), 0.0f, 1.0f));
    all.push_back(Rounded(Named("New-Capsule.fbx", "Capsule", 10208), 1.0f, 2.0f));
    all.push_back(Cylinder());
    all.push_back(Plane());
    all.push_back(Quad());
    return all;
}
