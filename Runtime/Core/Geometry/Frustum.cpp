/*
 * Turns a clip matrix into eight world corners, cuts slices out of them and fits a sphere around a
 * slice. The functions share one corner order, so the output of ExtractFrustumCorners can go
 * through InterpolateFrustumCorners into CalculateBoundingSphereFromFrustumPoints. That last step
 * tries two cheap spheres before falling back on the general solution through four points. The
 * pyramid function stands apart and works from a matrix's position and axes.
 */
#include "Runtime/Core/Geometry/Frustum.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cmath>

static const float kCubeCorners[8][3] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1},
};

void ExtractFrustumCorners(const Matrix4x4f& m, Vector3f corners[8])
{
    for (int i = 0; i < 8; ++i)
    {
        Vector3f c(kCubeCorners[i][0], kCubeCorners[i][1], kCubeCorners[i][2]);
        if (!m.PerspectiveMultiplyPoint3(c, corners[i]))
            corners[i] = Vector3f::zero;
    }
}

void InterpolateFrustumCorners(const Vector3f c[8], float t1, float t2, Vector3f out[8])
{
    // Both halves are computed before writing, so out may be the input array.
    Vector3f result[8];
    for (int i = 0; i < 4; ++i)
    {
        // Corner i and corner i + 4 are the two ends of one side edge. With depths 0 and 10, t1 =
        // 0.25 and t2 = 0.5 give a slice from 2.5 to 5. The fractions are not clamped, so values
        // outside 0 to 1 extend the edges.
        result[i] = c[i] * (1.0f - t1) + c[i + 4] * t1;
        result[i + 4] = c[i] * (1.0f - t2) + c[i + 4] * t2;
    }
    for (int i = 0; i < 8; ++i)
        out[i] = result[i];
}

void CalculateBoundingSphereFromFrustumPoints(const Vector3f c[8], Vector3f& outCenter, float& outRadius)
{
    // A diagonal of one face as diameter is enough when the other two points fall inside.
    const Vector3f& p0 = c[0];
    const Vector3f& p3 = c[3];
    const Vector3f& p5 = c[5];
    const Vector3f& p7 = c[7];

    Vector3f center = (p5 + p7) * 0.5f;
    float sqrRadius = SqrMagnitude(p5 - center);
    if (SqrMagnitude(p0 - center) <= sqrRadius && SqrMagnitude(p3 - center) <= sqrRadius)
    {
        outCenter = center;
        outRadius = std::sqrt(sqrRadius);
        return;
    }
    center = (p0 + p3) * 0.5f;
    sqrRadius = SqrMagnitude(p0 - center);
    if (SqrMagnitude(p5 - center) <= sqrRadius && SqrMagnitude(p7 - center) <= sqrRadius)
    {
        outCenter = center;
        outRadius = std::sqrt(sqrRadius);
        return;
    }
    // These four corners of the cube do not lie in one plane, as the solver needs. For the plain
    // cube of half size 1 both attempts above fail, and this gives centre 0 and radius about
    // 1.732.
    const Vector3f points[4] = {p0, p3, p5, p7};
    CalculateSphereFrom4Points(points, outCenter, outRadius);
}

static double Determinant(const float rows[4][4])
{
    float data[16];
    // The matrix takes its values column by column, hence the index r + 4 * c.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            data[r + 4 * c] = rows[r][c];
    return Matrix4x4f(data).GetDeterminant();
}

// Each point on the sphere satisfies l = 2 * dot(centre, p) + (r * r - |centre| * |centre|), with
// l its squared length. Four points give four linear equations, solved by Cramer's rule: dx, dy
// and dz are matrix a with one coordinate column replaced by l.
void CalculateSphereFrom4Points(const Vector3f p[4], Vector3f& outCenter, float& outRadius)
{
    float a[4][4], dx[4][4], dy[4][4], dz[4][4], c[4][4];
    for (int i = 0; i < 4; ++i)
    {
        float x = p[i].x, y = p[i].y, z = p[i].z;
        float l = SqrMagnitude(p[i]);
        const float ra[4] = {x, y, z, 1}, rx[4] = {l, y, z, 1}, ry[4] = {x, l, z, 1}, rz[4] = {x, y, l, 1},
                    rc[4] = {l, x, y, z};
        for (int k = 0; k < 4; ++k)
        {
            a[i][k] = ra[k];
            dx[i][k] = rx[k];
            dy[i][k] = ry[k];
            dz[i][k] = rz[k];
            c[i][k] = rc[k];
        }
    }
    double detA = Determinant(a);
    double cx = Determinant(dx) / (2.0 * detA);
    double cy = Determinant(dy) / (2.0 * detA);
    double cz = Determinant(dz) / (2.0 * detA);
    outCenter = Vector3f(float(cx), float(cy), float(cz));
    // The l column stands first in c instead of last, which flips the determinant's sign and
    // explains the subtraction.
    outRadius = float(std::sqrt(cx * cx + cy * cy + cz * cz - Determinant(c) / detA));
}

void CalculatePyramidPoints(float distance, float divisor, const Matrix4x4f& m, Vector3f points[5])
{
    Vector3f apex = m.GetPosition();
    Vector3f x = m.GetAxisX();
    Vector3f y = m.GetAxisY();
    Vector3f z = m.GetAxisZ();
    // Distance 10 and divisor 2 give a half size of 5. The axes are used as they are, so scale in
    // the matrix also scales the pyramid.
    float h = distance / divisor;
    Vector3f base = apex + z * distance;
    points[0] = apex;
    points[1] = base + (-x - y) * h;
    points[2] = base + (x - y) * h;
    points[3] = base + (x + y) * h;
    points[4] = base + (-x + y) * h;
}
