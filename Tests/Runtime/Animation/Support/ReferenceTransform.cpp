#include "Tests/Runtime/Animation/Support/ReferenceTransform.h"

#include <cmath>
#include <sstream>

namespace animation_test_support
{
QuatD MulD(const QuatD& a, const QuatD& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

QuatD ConjD(const QuatD& q) { return {-q.x, -q.y, -q.z, q.w}; }

QuatD NormalizeD(const QuatD& q)
{
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Vec3D RotateD(const QuatD& q, const Vec3D& v)
{
    // v goes in as a quaternion with w 0, and q must be of unit length to keep v's length. A
    // quarter turn about z takes (1, 0, 0) to (0, 1, 0).
    const QuatD r = MulD(MulD(q, {v.x, v.y, v.z, 0.0}), ConjD(q));
    return {r.x, r.y, r.z};
}

namespace reference_transform_detail
{
Vec3D Add(const Vec3D& a, const Vec3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3D Sub(const Vec3D& a, const Vec3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3D Times(const Vec3D& a, const Vec3D& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3D Inverse(const Vec3D& a) { return {1.0 / a.x, 1.0 / a.y, 1.0 / a.z}; }
// pow of a negative base and a fractional exponent is NaN, so the sign is taken off and put back:
// -4 at 0.5 gives -2.
double SignedPower(double s, double w) { return std::copysign(1.0, s) * std::pow(std::fabs(s), w); }
} // namespace reference_transform_detail

XformD MulD(const XformD& p, const XformD& l)
{
    using namespace reference_transform_detail;
    return {Add(p.t, RotateD(p.q, Times(p.s, l.t))), NormalizeD(MulD(p.q, l.q)), Times(p.s, l.s)};
}

XformD InvMulD(const XformD& p, const XformD& g)
{
    using namespace reference_transform_detail;
    // Undoes MulD in reverse order: with p's translation 5 and scale 2, g at 7 comes back as (7 -
    // 5) / 2 = 1. No scale component of p may be 0.
    const Vec3D r = Inverse(p.s);
    return {Times(r, RotateD(ConjD(p.q), Sub(g.t, p.t))), NormalizeD(MulD(ConjD(p.q), g.q)), Times(g.s, r)};
}

XformD WeightD(const XformD& x, double w)
{
    using reference_transform_detail::SignedPower;
    // Scaling x, y, z and keeping w scales the tangent of the half angle, not the angle: 90
    // degrees at 0.5 gives about 53, not 45.
    return {{x.t.x * w, x.t.y * w, x.t.z * w},
            NormalizeD({x.q.x * w, x.q.y * w, x.q.z * w, x.q.w}),
            {SignedPower(x.s.x, w), SignedPower(x.s.y, w), SignedPower(x.s.z, w)}};
}

QuatD HeadingD(const QuatD& q)
{
    const Vec3D u = RotateD(q, {0, 1, 0});
    const double length = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
    // The arc from u to up has the axis u × up, and as w the length plus the dot product. It is
    // all zeros when u points straight down, so such a q has no heading.
    const QuatD p = MulD(QuatD{-u.z, 0, u.x, length + u.y}, q);
    return NormalizeD({0, p.y, 0, p.w});
}

XformD ReflectD(const XformD& x) { return {{-x.t.x, x.t.y, x.t.z}, {x.q.x, -x.q.y, -x.q.z, x.q.w}, x.s}; }

XformD ToDouble(const rezizuv::xform& x)
{
    return {{x.t.x(), x.t.y(), x.t.z()}, {x.q.x(), x.q.y(), x.q.z(), x.q.w()}, {x.s.x(), x.s.y(), x.s.z()}};
}

rezizuv::xform ToFloat(const XformD& x)
{
    using rezizuv::float4;
    return rezizuv::xform(float4(float(x.t.x), float(x.t.y), float(x.t.z), 0.0f),
                          float4(float(x.q.x), float(x.q.y), float(x.q.z), float(x.q.w)),
                          float4(float(x.s.x), float(x.s.y), float(x.s.z), 1.0f));
}

::testing::AssertionResult XformNear(const rezizuv::xform& actual, const XformD& expected, double tolerance, bool exactSign)
{
    const XformD a = ToDouble(actual);
    const double t[3] = {a.t.x - expected.t.x, a.t.y - expected.t.y, a.t.z - expected.t.z};
    const double s[3] = {a.s.x - expected.s.x, a.s.y - expected.s.y, a.s.z - expected.s.z};
    const double sameSide = a.q.x * expected.q.x + a.q.y * expected.q.y + a.q.z * expected.q.z + a.q.w * expected.q.w;
    const double flip = (!exactSign && sameSide < 0.0) ? -1.0 : 1.0;
    const double q[4] = {a.q.x - flip * expected.q.x, a.q.y - flip * expected.q.y, a.q.z - flip * expected.q.z,
                         a.q.w - flip * expected.q.w};
    bool good = true;
    // A NaN lane fails as well, since no comparison with NaN is true.
    for (double d : t)
        good = good && std::fabs(d) <= tolerance;
    for (double d : s)
        good = good && std::fabs(d) <= tolerance;
    for (double d : q)
        good = good && std::fabs(d) <= tolerance;
    if (good)
        return ::testing::AssertionSuccess();
    std::ostringstream text;
    // The expected rotation is printed as given, without the flip, so it may show the opposite
    // sign in lanes that did match.
    text << "got t(" << a.t.x << ", " << a.t.y << ", " << a.t.z << ") q(" << a.q.x << ", " << a.q.y << ", " << a.q.z << ", "
         << a.q.w << ") s(" << a.s.x << ", " << a.s.y << ", " << a.s.z << "), expected t(" << expected.t.x << ", "
         << expected.t.y << ", " << expected.t.z << ") q(" << expected.q.x << ", " << expected.q.y << ", " << expected.q.z
         << ", " << expected.q.w << ") s(" << expected.s.x << ", " << expected.s.y << ", " << expected.s.z << ")";
    return ::testing::AssertionFailure() << text.str();
}
} // namespace animation_test_support
