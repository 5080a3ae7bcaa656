// The tessellator's polygon output, which the 2D polygon collider cuts its paths with: convex
// counter-clockwise pieces of at most the asked size that cover the shape exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/Tess2/Tess2.h"

namespace
{
// Vertices are flat x, y pairs and polygons hold indices into them: index 3 means the point at
// vertices[6] and vertices[7].
struct Pieces2D
{
    std::vector<float> vertices;
    std::vector<std::vector<int>> polygons;
};

// Copies the results out before the tessellator is deleted, because the vertex and element arrays
// belong to it.
Pieces2D Cut2D(const std::vector<std::vector<float>>& contours, int polySize)
{
    TESStesselator* tess = tessNewTess(nullptr);
    for (const std::vector<float>& contour : contours)
        tessAddContour(tess, 2, contour.data(), sizeof(float) * 2, int(contour.size() / 2));
    Pieces2D pieces;
    // With the odd rule a region inside two contours is a hole whichever way they run, which is
    // what cuts the middle out of the ring case.
    EXPECT_EQ(1, tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, polySize, 2, nullptr));
    pieces.vertices.assign(tessGetVertices(tess), tessGetVertices(tess) + tessGetVertexCount(tess) * 2);
    const int* elements = tessGetElements(tess);
    for (int e = 0; e < tessGetElementCount(tess); ++e)
    {
        std::vector<int> polygon;
        // A polygon takes polySize slots whatever its size. A triangle at size 8 is three indices
        // followed by five times -1, so the first -1 ends the piece.
        for (int k = 0; k < polySize; ++k)
        {
            const int index = elements[e * polySize + k];
            if (index == -1)
            {
                for (int rest = k; rest < polySize; ++rest)
                    EXPECT_EQ(-1, elements[e * polySize + rest]) << "padding only at the end";
                break;
            }
            polygon.push_back(index);
        }
        pieces.polygons.push_back(polygon);
    }
    tessDeleteTess(tess);
    return pieces;
}

// Shoelace sum, positive for counter-clockwise order. The unit square sums to 2 and halves to 1.
double Area2D(const Pieces2D& pieces, const std::vector<int>& polygon)
{
    double area = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const int a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        area += double(pieces.vertices[a * 2]) * pieces.vertices[b * 2 + 1] -
                double(pieces.vertices[b * 2]) * pieces.vertices[a * 2 + 1];
    }
    return area * 0.5;
}

bool StrictlyConvex2D(const Pieces2D& pieces, const std::vector<int>& polygon)
{
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
    {
        const float* a = &pieces.vertices[polygon[i] * 2];
        const float* b = &pieces.vertices[polygon[(i + 1) % n] * 2];
        const float* c = &pieces.vertices[polygon[(i + 2) % n] * 2];
        // The cross product of two successive edges must be a left turn. Zero fails too, so a
        // point in the middle of a straight edge counts as not convex.
        if ((b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]) <= 0)
            return false;
    }
    return true;
}

TEST(Tess2ConvexDecomposition, ShapesAreCutIntoConvexPiecesThatCoverThemExactly)
{
    std::vector<float> circle;
    for (int i = 0; i < 12; ++i)
    {
        // The negative angle makes the input run clockwise, yet the pieces must come out
        // counter-clockwise. Twelve triangles of sin(30°) / 2 = 0.25 give the area of 3.
        const double angle = -2.0 * M_PI * i / 12.0;
        circle.push_back(float(std::cos(angle)));
        circle.push_back(float(std::sin(angle)));
    }
    struct ShapeCase
    {
        const char* what;
        std::vector<std::vector<float>> contours;
        int polySize;
        double area;
        size_t fewestPieces;
        size_t mostPieces;
    };
    // The piece counts follow from the shapes: twelve points split into 12 - 2 = 10 triangles, and
    // a limit of eight corners forces at least two pieces. The areas are outer minus inner where
    // there is a hole, 16 - 4 = 12 for the ring.
    const ShapeCase cases[] = {
        {"a square is one piece", {{0, 0, 1, 0, 1, 1, 0, 1}}, 8, 1.0, 1, 1},
        {"a pentagon given clockwise is one piece", {{0, 1, 0.951f, 0.309f, 0.588f, -0.809f, -0.588f, -0.809f, -0.951f, 0.309f}}, 8,
         2.3776, 1, 1},
        {"a concave L needs two", {{0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}}, 8, 3.0, 2, 3},
        {"twelve points on a circle, at most eight a piece", {circle}, 8, 3.0, 2, 3},
        {"the same circle in triangles", {circle}, 3, 3.0, 10, 10},
        {"a ring of two squares", {{-2, -2, 2, -2, 2, 2, -2, 2}, {-1, -1, 1, -1, 1, 1, -1, 1}}, 8, 12.0, 4, 8},
    };
    for (const ShapeCase& c : cases)
    {
        const Pieces2D pieces = Cut2D(c.contours, c.polySize);
        EXPECT_GE(pieces.polygons.size(), c.fewestPieces) << c.what;
        EXPECT_LE(pieces.polygons.size(), c.mostPieces) << c.what;
        double area = 0;
        for (const std::vector<int>& polygon : pieces.polygons)
        {
            EXPECT_GE(polygon.size(), 3u) << c.what;
            EXPECT_LE(polygon.size(), size_t(c.polySize)) << c.what;
            EXPECT_TRUE(StrictlyConvex2D(pieces, polygon)) << c.what;
            const double pieceArea = Area2D(pieces, polygon);
            EXPECT_GT(pieceArea, 0) << c.what << ": counter-clockwise";
            // The positive areas are summed over the pieces and compared with the whole shape,
            // within 0.001 for rounding.
            area += pieceArea;
        }
        EXPECT_NEAR(c.area, area, 1e-3) << c.what << ": no overlap, no gap";
    }

    TESStesselator* tess = tessNewTess(nullptr);
    const float square[] = {0, 0, 1, 0, 1, 1, 0, 1};
    tessAddContour(tess, 2, square, sizeof(float) * 2, 4);
    EXPECT_EQ(0, tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 9, 2, nullptr)) << "Box2D takes at most 8";
    // Two corners make no polygon, so this size is refused with 0 just like the one above the
    // maximum.
    EXPECT_EQ(0, tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 2, 2, nullptr));
    tessDeleteTess(tess);
}
}
