#pragma once
// Transforms in double precision, written from the core's definitions (Hamilton product with b
// applied first, the child's translation scaled by the parent's scale before the rotation, no
// shear), for checking the core's single-precision, estimate-based results within tolerances.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/Rezizuv/Maths.h"

namespace animation_test_support
{
struct QuatD
{
    double x = 0, y = 0, z = 0, w = 1;
};
struct Vec3D
{
    double x = 0, y = 0, z = 0;
};
struct XformD
{
    Vec3D t;
    QuatD q;
    Vec3D s{1, 1, 1};
};

QuatD MulD(const QuatD& a, const QuatD& b);
QuatD ConjD(const QuatD& q);
QuatD NormalizeD(const QuatD& q);
Vec3D RotateD(const QuatD& q, const Vec3D& v);

// Parent × child.
XformD MulD(const XformD& p, const XformD& l);
// inverse(p) × g.
XformD InvMulD(const XformD& p, const XformD& g);
// x's share by w: t w, the partial rotation, sign(s) |s|^w.
XformD WeightD(const XformD& x, double w);
// The turn of q about the vertical axis: q's up axis brought back upright by the shortest arc
// (unnormalised), and of the result only y and w, normalised.
QuatD HeadingD(const QuatD& q);
// Translation x and rotation y, z turned over.
XformD ReflectD(const XformD& x);

XformD ToDouble(const rezizuv::xform& x);
rezizuv::xform ToFloat(const XformD& x);

// Translation and scale lanes within tolerance; the rotation within tolerance as the same
// rotation (q or -q) unless exactSign is set.
::testing::AssertionResult XformNear(const rezizuv::xform& actual, const XformD& expected, double tolerance,
                                     bool exactSign = false);
} // namespace animation_test_support
