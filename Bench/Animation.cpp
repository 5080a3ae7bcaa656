// The animation core's maths against glm and Eigen (transform products, quaternion normalisation),
// the value-array blend and layer over 500 values against the loop a caller would write over
// std::vector, the block allocator against std::pmr::monotonic_buffer_resource, and the pose
// conversions over a 100-node chain against the same chain in glm and Eigen, and the streamed clip
// sample of 200 curves against a scalar loop and Eigen arrays, and root motion (the blend of eight
// motion records against Eigen, a muscle clip's evaluation against the plain motion delta), and a
// clip's curve values moved into the animated values against an indexed gather over std::vector,
// and the animator skinning job over 60 bones against the same products written with Eigen.

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/Clip.h"
#include "Runtime/Animation/Rezizuv/HumanRetarget.h"
#include "Runtime/Animation/Rezizuv/Layer.h"
#include "Runtime/Animation/Rezizuv/Maths.h"
#include "Runtime/Animation/Rezizuv/MotionOutput.h"
#include "Runtime/Animation/Rezizuv/MuscleClip.h"
#include "Runtime/Animation/Rezizuv/Skeleton.h"
#include "Runtime/Animation/Rezizuv/ValueArray.h"
#include "Runtime/Animation/RezizuvAnimation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory_resource>
#include <vector>

#if VARAV_BENCH_HAS_GLM
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#endif
#if VARAV_HAVE_EIGEN
#include <Eigen/Dense>
#include <Eigen/Geometry>
#endif

namespace
{
using namespace rezizuv;

// The product benchmarks pair entry i with entry i + 1 modulo this count, so entry 255 meets entry
// 0. The pose chains further down take their nodes from the front of the same set, so the count
// must not fall below their length of 100.
const int kTransformCount = 256;
// Divided evenly among five value types, 100 of each. It has to stay a multiple of five, or the
// arrays built from kValueCount / 5 would hold fewer values than the item counts report.
const uint32_t kValueCount = 500;

// Plain translation, rotation and scale, the common input from which the rezizuv, glm and Eigen
// operands are built. The quaternion is stored x, y, z, w, so code that builds a glm or Eigen
// quaternion must pass q[3] first.
struct Source
{
    float t[3], q[4], s[3];
};

std::vector<Source> MakeSources()
{
    std::vector<Source> sources(kTransformCount);
    for (int i = 0; i < kTransformCount; ++i)
    {
        const float a = i * 0.37f;
        float q[4] = {std::sin(a), std::cos(a * 1.3f), 0.3f, 1.0f + 0.5f * std::sin(a * 0.7f)};
        const float n = 1.0f / std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        sources[i] = {{i * 0.1f, -i * 0.2f, 3.0f}, {q[0] * n, q[1] * n, q[2] * n, q[3] * n}, {1.0f + 0.01f * i, 2.0f, 0.5f}};
    }
    return sources;
}

// Widens each three-part source to four lanes: the spare lane is 0 for a translation and 1 for a
// scale. A 1 there keeps the lane neutral under multiplication and non-zero under division.
std::vector<xform> MakeXforms()
{
    std::vector<xform> out;
    for (const Source& s : MakeSources())
        out.emplace_back(float4(s.t[0], s.t[1], s.t[2], 0.0f), float4(s.q[0], s.q[1], s.q[2], s.q[3]),
                         float4(s.s[0], s.s[1], s.s[2], 1.0f));
    return out;
}

// Composes neighbouring transforms into a separate output array, so the inputs stay the same from
// one iteration to the next and the loop never feeds on its own results.
void BM_XformProduct(benchmark::State& state)
{
    const std::vector<xform> x = MakeXforms();
    std::vector<xform> out(kTransformCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kTransformCount; ++i)
            out[i] = mul(x[i], x[(i + 1) % kTransformCount]);
        // Lets the result buffer's address escape, so the compiler cannot treat the products as
        // unused and drop the loop.
        benchmark::DoNotOptimize(out.data());
    }
    // Counts transforms, not passes, so the reported rate can be compared directly with the glm
    // and Eigen versions of the same loop.
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_XformProduct);

// Same pairing as the product benchmark, but each result is the second transform expressed
// relative to the first, the operation that turns a global pose back into a local one.
void BM_XformInverseProduct(benchmark::State& state)
{
    const std::vector<xform> x = MakeXforms();
    std::vector<xform> out(kTransformCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kTransformCount; ++i)
            out[i] = invMul(x[i], x[(i + 1) % kTransformCount]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_XformInverseProduct);

// The inputs are unit quaternions doubled, so they have length 2 and the normalisation has real
// scaling to do. The glm and Eigen versions start from the same doubled values.
void BM_QuaternionNormalize(benchmark::State& state)
{
    std::vector<float4> q;
    for (const Source& s : MakeSources())
        q.emplace_back(2.0f * s.q[0], 2.0f * s.q[1], 2.0f * s.q[2], 2.0f * s.q[3]);
    std::vector<float4> out(kTransformCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kTransformCount; ++i)
            out[i] = normalize(q[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_QuaternionNormalize);

#if VARAV_BENCH_HAS_GLM
// glm has no scaled transform of three parts: the same product written with its quaternion.
struct GlmXform
{
    glm::vec3 t;
    glm::quat q;
    glm::vec3 s;
};

// Builds the glm operands from the shared sources. The glm quaternion constructor takes w first,
// hence q[3] ahead of q[0], q[1] and q[2]; passing them in storage order would give a different
// rotation without any error.
std::vector<GlmXform> MakeGlm()
{
    std::vector<GlmXform> out;
    for (const Source& s : MakeSources())
        out.push_back({glm::vec3(s.t[0], s.t[1], s.t[2]), glm::quat(s.q[3], s.q[0], s.q[1], s.q[2]), glm::vec3(s.s[0], s.s[1], s.s[2])});
    return out;
}

void BM_XformProductGlm(benchmark::State& state)
{
    const std::vector<GlmXform> x = MakeGlm();
    std::vector<GlmXform> out(kTransformCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kTransformCount; ++i)
        {
            const GlmXform& p = x[i];
            const GlmXform& l = x[(i + 1) % kTransformCount];
            // The child translation is scaled by the parent, then rotated, then offset. Rotations
            // multiply and are normalised again, and scales multiply per component. The shear that
            // a non-uniformly scaled parent and a rotated child would produce has no place in this
            // three-part form and is dropped.
            out[i] = {p.t + p.q * (p.s * l.t), glm::normalize(p.q * l.q), p.s * l.s};
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_XformProductGlm);

void BM_XformInverseProductGlm(benchmark::State& state)
{
    const std::vector<GlmXform> x = MakeGlm();
    std::vector<GlmXform> out(kTransformCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kTransformCount; ++i)
        {
            const GlmXform& p = x[i];
            const GlmXform& g = x[(i + 1) % kTransformCount];
            // The conjugate equals the inverse only for a unit quaternion, which MakeSources
            // guarantees for these inputs.
            const glm::quat inverse = glm::conjugate(p.q);
            // Undoes the product in reverse order: remove the parent's translation, rotate back,
            // then divide by its scale. A zero scale component would divide by zero here.
            out[i] = {(inverse * (g.t - p.t)) / p.s, glm::normalize(inverse * g.q), g.s / p.s};
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_XformInverseProductGlm);

void BM_QuaternionNormalizeGlm(benchmark::State& state)
{
    std::vector<glm::quat> q;
    for (const Source& s : MakeSources())
        q.emplace_back(2.0f * s.q[3], 2.0f * s.q[0], 2.0f * s.q[1], 2.0f * s.q[2]);
    std::vector<glm::quat> out(kTransformCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kTransformCount; ++i)
            out[i] = glm::normalize(q[i]);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_QuaternionNormalizeGlm);
#endif

#if VARAV_HAVE_EIGEN
// Eigen's affine transform holds scale inside the matrix: its product is a 4x3 matrix product.
void BM_XformProductEigen(benchmark::State& state)
{
    std::vector<Eigen::Affine3f> x;
    for (const Source& s : MakeSources())
    {
        // Each call multiplies on the right, so the matrix is translation * rotation * scale and a
        // point is scaled first. Calling them in another order would build a different transform
        // from the same source.
        Eigen::Affine3f a = Eigen::Affine3f::Identity();
        a.translate(Eigen::Vector3f(s.t[0], s.t[1], s.t[2]));
        a.rotate(Eigen::Quaternionf(s.q[3], s.q[0], s.q[1], s.q[2]));
        a.scale(Eigen::Vector3f(s.s[0], s.s[1], s.s[2]));
        x.push_back(a);
    }
    std::vector<Eigen::Affine3f> out(kTransformCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kTransformCount; ++i)
            out[i] = x[i] * x[(i + 1) % kTransformCount];
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_XformProductEigen);

void BM_XformInverseProductEigen(benchmark::State& state)
{
    std::vector<Eigen::Affine3f> x;
    for (const Source& s : MakeSources())
    {
        Eigen::Affine3f a = Eigen::Affine3f::Identity();
        a.translate(Eigen::Vector3f(s.t[0], s.t[1], s.t[2]));
        a.rotate(Eigen::Quaternionf(s.q[3], s.q[0], s.q[1], s.q[2]));
        a.scale(Eigen::Vector3f(s.s[0], s.s[1], s.s[2]));
        x.push_back(a);
    }
    std::vector<Eigen::Affine3f> out(kTransformCount);
    for (auto _ : state)
    {
        // Affine mode inverts the linear part as a general 3x3 matrix. The cheaper isometry mode
        // only transposes it, which would be wrong here because scale is folded into the matrix.
        // The inverse is computed afresh for each product, as the three-part versions also do
        // their inversion inside the loop.
        for (int i = 0; i < kTransformCount; ++i)
            out[i] = x[i].inverse(Eigen::Affine) * x[(i + 1) % kTransformCount];
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_XformInverseProductEigen);

void BM_QuaternionNormalizeEigen(benchmark::State& state)
{
    std::vector<Eigen::Quaternionf> q;
    for (const Source& s : MakeSources())
        q.emplace_back(2.0f * s.q[3], 2.0f * s.q[0], 2.0f * s.q[1], 2.0f * s.q[2]);
    std::vector<Eigen::Quaternionf> out(kTransformCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kTransformCount; ++i)
            out[i] = q[i].normalized();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kTransformCount);
}
BENCHMARK(BM_QuaternionNormalizeEigen);
#endif

// 500 values: 100 each of float, position, rotation and scale, 100 ints.
struct Values
{
    // Declared first so that it exists before the constructor body carves the constant, the arrays
    // and the mask out of it. The raw pointers below are only good while this member lives.
    memory::ChainedAllocator allocator{1 << 16};
    ValueArrayConstant* constant;
    std::vector<ValueArray*> arrays;
    ValueArrayMask* mask;

    // Builds the layout, then count arrays with different contents, then one mask with every value
    // switched on, so no value is skipped in the timed loops. Array k scales its inputs by k + 1:
    // value 0 is 0.01 in array 0 and 0.04 in array 3.
    explicit Values(int count)
    {
        std::vector<uint32_t> codes;
        for (uint32_t type : {kFloatType, kPositionType, kQuaternionType, kScaleType, kIntType})
            codes.insert(codes.end(), kValueCount / 5, type);
        constant = CreateValueArrayConstant(codes.data(), uint32_t(codes.size()), allocator);
        for (int k = 0; k < count; ++k)
        {
            ValueArray* v = CreateValueArray(*constant, allocator);
            // One index runs over all five types, which works only because the codes above request
            // the same number of each. With unequal counts the float count would no longer bound
            // the other arrays.
            for (uint32_t i = 0; i < v->m_FloatCount; ++i)
            {
                const float a = 0.01f * (i + 1) * (k + 1);
                v->m_FloatValues[i] = a;
                v->m_IntValues[i] = int32_t(i * k);
                v->m_PositionValues[i] = float4(a, -a, 2.0f * a, 0.0f);
                v->m_QuaternionValues[i] = normalize(float4(std::sin(a), 0.2f, std::cos(a), 1.0f));
                v->m_ScaleValues[i] = float4(1.0f + a, 1.0f, 2.0f - a, 1.0f);
            }
            arrays.push_back(v);
        }
        mask = CreateValueArrayMask(*constant, allocator);
        SetValueArrayMask(*mask, 1);
    }
};

// Arrays 0 and 1 are the sources, 2 supplies the defaults and 3 receives the result, the same
// roles as in the std::vector version. The weights add up to 0.7, so the defaults also take part
// in the blend.
void BM_ValueArrayWeightedBlend(benchmark::State& state)
{
    Values values(4);
    const ValueArray* sources[] = {values.arrays[0], values.arrays[1]};
    const float weights[] = {0.3f, 0.4f};
    for (auto _ : state)
    {
        ValueArrayWeightedBlend(values.arrays[2], *values.arrays[3], sources, weights, 2, *values.mask);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}
BENCHMARK(BM_ValueArrayWeightedBlend);

// Array 0 holds the defaults, array 1 is the layer at weight 0.6 and array 2 receives the result.
// These are the same three sets of numbers that the std::vector version uses.
void BM_ValueArrayApplyLayer(benchmark::State& state)
{
    Values values(3);
    ValueArrayMask* readDefault = CreateValueArrayMask(*values.constant, values.allocator);
    for (auto _ : state)
    {
        // Set again for every iteration because applying a layer changes this mask. Without the
        // reset, later iterations would blend onto the previous output and not onto the defaults.
        // The std::vector loop pays for the same refill.
        SetValueArrayMask(*readDefault, 1);
        ValueArrayApplyLayer(*values.arrays[0], *values.arrays[1], *values.mask, 0.6f, 0, *values.arrays[2], *readDefault);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}
BENCHMARK(BM_ValueArrayApplyLayer);

// The same blend as a caller would write it over std::vector, with the C library's square root and
// divisions, and the same per-value branches on the mask.
struct PlainValues
{
    std::vector<float> floats;
    std::vector<int32_t> ints;
    std::vector<float> positions, rotations, scales; // four floats per value
    std::vector<uint8_t> mask;
};

// Reproduces array k of Values from the same formulas, but with rotations normalised through the C
// library, so both blends receive matching numbers. Positions, rotations and scales take four
// floats per value: value i starts at element 4 * i. The mask enables every value.
PlainValues MakePlain(int k)
{
    PlainValues v;
    const uint32_t n = kValueCount / 5;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float a = 0.01f * (i + 1) * (k + 1);
        v.floats.push_back(a);
        v.ints.push_back(int32_t(i * k));
        v.positions.insert(v.positions.end(), {a, -a, 2.0f * a, 0.0f});
        const float q[4] = {std::sin(a), 0.2f, std::cos(a), 1.0f};
        const float l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        v.rotations.insert(v.rotations.end(), {q[0] / l, q[1] / l, q[2] / l, q[3] / l});
        v.scales.insert(v.scales.end(), {1.0f + a, 1.0f, 2.0f - a, 1.0f});
    }
    v.mask.assign(n, 1);
    return v;
}

// Blends count sources into o, one value at a time across all types, with d filling whatever
// weight is left. Values whose mask entry is zero keep their old contents. At least two sources
// are required, because the integer choice at the end reads both w[0] and w[1].
void BlendPlain(const PlainValues& d, PlainValues& o, const PlainValues* const* s, const float* w, int count)
{
    float sum = 0.0f;
    for (int k = 0; k < count; ++k)
        sum += w[k];
    // The weight left for the defaults: with 0.3 and 0.4 this is 0.3. When the weights reach 1 or
    // more, the defaults are not added at all.
    const float rest = 1.0f - sum;
    const size_t n = o.floats.size();
    for (size_t i = 0; i < n; ++i)
    {
        if (!o.mask[i])
            continue;
        // Positions and rotations are sums and start at 0, while scales are a product and start at
        // 1. A zero starting scale would wipe out every factor that follows.
        float acc[4] = {0, 0, 0, 0}, rot[4] = {0, 0, 0, 0}, scl[4] = {1, 1, 1, 1};
        float f = 0.0f;
        auto add = [&](const PlainValues& v, float weight) {
            f += weight * v.floats[i];
            float dotp = 0.0f;
            for (int c = 0; c < 4; ++c)
                dotp += rot[c] * v.rotations[4 * i + c];
            // A quaternion and its negation are the same rotation, so one pointing away from the
            // running sum is flipped before it is added; otherwise the two would cancel. The first
            // source meets a zero sum, gets a dot product of 0 and keeps its sign.
            const float sign = dotp < 0.0f ? -1.0f : 1.0f;
            for (int c = 0; c < 4; ++c)
            {
                acc[c] += weight * v.positions[4 * i + c];
                rot[c] += sign * weight * v.rotations[4 * i + c];
                const float sv = v.scales[4 * i + c];
                // Scales blend as a weighted geometric mean: a scale of 2 at weight 0.3
                // contributes 2^0.3, about 1.23. The power is taken of the magnitude because a
                // negative base with a fractional exponent gives NaN. The sign is that of the
                // value added last.
                scl[c] = std::copysign(std::fabs(scl[c]) * std::pow(std::fabs(sv), weight), sv);
            }
        };
        for (int k = 0; k < count; ++k)
            add(*s[k], w[k]);
        if (rest > 0.0f)
            add(d, rest);
        const float len = std::sqrt(rot[0] * rot[0] + rot[1] * rot[1] + rot[2] * rot[2] + rot[3] * rot[3]);
        for (int c = 0; c < 4; ++c)
        {
            o.positions[4 * i + c] = acc[c];
            o.rotations[4 * i + c] = rot[c] / len;
            o.scales[4 * i + c] = scl[c];
        }
        o.floats[i] = f;
        // Integers cannot be averaged, so the source with the larger weight wins outright and a
        // tie goes to source 0. With weights 0.3 and 0.4 it is source 1. The defaults never supply
        // an integer here.
        o.ints[i] = s[w[1] > w[0] ? 1 : 0]->ints[i];
    }
}

void BM_PlainVectorWeightedBlend(benchmark::State& state)
{
    const PlainValues a = MakePlain(0), b = MakePlain(1), d = MakePlain(2);
    PlainValues o = MakePlain(3);
    const PlainValues* sources[] = {&a, &b};
    const float weights[] = {0.3f, 0.4f};
    for (auto _ : state)
    {
        BlendPlain(d, o, sources, weights, 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}
BENCHMARK(BM_PlainVectorWeightedBlend);

// Blends layer l over the defaults d at weight 0.6 and stores the result in o, keeping per value
// the record of whether a layer has already written it.
void BM_PlainVectorApplyLayer(benchmark::State& state)
{
    const PlainValues d = MakePlain(0), l = MakePlain(1);
    PlainValues o = MakePlain(2);
    std::vector<uint8_t> readDefault(o.floats.size());
    const float w = 0.6f;
    for (auto _ : state)
    {
        std::fill(readDefault.begin(), readDefault.end(), 1);
        for (size_t i = 0; i < o.floats.size(); ++i)
        {
            if (!o.mask[i])
                continue;
            // An entry still marked takes the defaults as its base, and a cleared one takes what
            // an earlier layer left in the output. In the second case base and o are the same
            // object, so each component is read into a local before it is overwritten.
            const PlainValues& base = readDefault[i] ? d : o;
            float dotp = 0.0f;
            for (int c = 0; c < 4; ++c)
                dotp += l.rotations[4 * i + c] * base.rotations[4 * i + c];
            const float sign = dotp < 0.0f ? -1.0f : 1.0f;
            float rot[4];
            for (int c = 0; c < 4; ++c)
            {
                const float b = base.positions[4 * i + c];
                o.positions[4 * i + c] = b + w * (l.positions[4 * i + c] - b);
                const float br = base.rotations[4 * i + c];
                // The layer's rotation is flipped onto the base's side first, so the linear step
                // takes the shorter way round. The result is shorter than unit length in general,
                // hence the normalisation after the loop.
                rot[c] = br + w * (sign * l.rotations[4 * i + c] - br);
                const float bs = base.scales[4 * i + c], ls = l.scales[4 * i + c];
                o.scales[4 * i + c] = std::copysign(std::pow(std::fabs(bs), 1.0f - w) * std::pow(std::fabs(ls), w), ls);
            }
            const float len = std::sqrt(rot[0] * rot[0] + rot[1] * rot[1] + rot[2] * rot[2] + rot[3] * rot[3]);
            for (int c = 0; c < 4; ++c)
                o.rotations[4 * i + c] = rot[c] / len;
            // For value 0 the layer holds 0.02 and the default 0.01, so the result is 0.6 * 0.02 +
            // 0.4 * 0.01 = 0.016.
            o.floats[i] = w * l.floats[i] + (1.0f - w) * base.floats[i];
            o.ints[i] = l.ints[i];
            // Marks the value as written, so that a further layer in the same pass would build on
            // the output. Only values that pass the mask test get here.
            readDefault[i] = 0;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}
BENCHMARK(BM_PlainVectorApplyLayer);

// A constant's worth of small pieces: 400 requests of 16 to 112 bytes, then everything back.
void BM_ChainedAllocator(benchmark::State& state)
{
    // Lives across iterations and is only reset between them, so this measures the allocator in
    // its reused state, not its construction.
    memory::ChainedAllocator allocator(4096);
    for (auto _ : state)
    {
        // Sizes cycle through 16, 32 and so on up to 112 bytes, and every third request asks for
        // 16-byte alignment. The total is 25552 bytes, several times the 4096 passed to the
        // constructor, so one block of that size cannot hold a whole round.
        for (uint32_t i = 0; i < 400; ++i)
            benchmark::DoNotOptimize(allocator.Allocate(16 + 16 * (i % 7), i % 3 == 0 ? 16 : 4));
        allocator.Reset();
    }
    state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_ChainedAllocator);

void BM_MonotonicBufferResource(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Constructed inside the loop, so its destructor hands the memory back upstream at the end
        // of each iteration. The timing therefore includes the upstream allocations needed to grow
        // past the first 4096 bytes, on the same sequence of requests as above.
        std::pmr::monotonic_buffer_resource resource(4096);
        for (uint32_t i = 0; i < 400; ++i)
            benchmark::DoNotOptimize(resource.allocate(16 + 16 * (i % 7), i % 3 == 0 ? 16 : 4));
    }
    state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_MonotonicBufferResource);
} // namespace

// A 100-node chain of the pose conversions, against the same chain composed with glm
// quaternions and vectors and with Eigen affine transforms (scale inside the matrix).
namespace pose_chain_bench
{
// The y scale of every source is 2, so multiplying scales down the chain reaches 2^100, about
// 1.3e30, which still fits a float. A chain of 128 nodes or more would overflow to infinity, and
// the benchmark would then time arithmetic on infinities and NaNs.
const uint32_t kChainLength = 100;

struct Chain
{
    memory::ChainedAllocator allocator{1 << 16};
    Skeleton* skeleton;
    SkeletonPose* local;
    SkeletonPose* global;

    Chain()
    {
        skeleton = CreateSkeleton(kChainLength, 0, allocator);
        // Each node's parent is the one before it, and node 0 gets -1 because it has none. Parents
        // thus come before their children, and every node depends on the previous result, so the
        // chain offers no independent siblings.
        for (uint32_t i = 0; i < kChainLength; ++i)
            skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
        local = CreateSkeletonPose(*skeleton, allocator);
        global = CreateSkeletonPose(*skeleton, allocator);
        const std::vector<xform> x = MakeXforms();
        for (uint32_t i = 0; i < kChainLength; ++i)
            local->m_X[i] = x[i];
        // Fills the global pose once up front, because the global-to-local benchmark reads it
        // without computing it. That benchmark only rewrites the local pose, so its input stays
        // constant.
        SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    }
};

void BM_SkeletonPoseComputeGlobal(benchmark::State& state)
{
    Chain chain;
    for (auto _ : state)
    {
        SkeletonPoseComputeGlobal(*chain.skeleton, *chain.local, *chain.global);
        benchmark::DoNotOptimize(chain.global->m_X.Get());
    }
    state.SetItemsProcessed(state.iterations() * kChainLength);
}
BENCHMARK(BM_SkeletonPoseComputeGlobal);

void BM_SkeletonPoseComputeLocal(benchmark::State& state)
{
    Chain chain;
    for (auto _ : state)
    {
        SkeletonPoseComputeLocal(*chain.skeleton, *chain.global, *chain.local);
        benchmark::DoNotOptimize(chain.local->m_X.Get());
    }
    state.SetItemsProcessed(state.iterations() * kChainLength);
}
BENCHMARK(BM_SkeletonPoseComputeLocal);

#if VARAV_BENCH_HAS_GLM
struct GlmChain
{
    std::vector<int32_t> parents;
    std::vector<GlmXform> local, global;
    // MakeGlm returns 256 transforms; the body trims them to the chain's 100 so that both poses
    // have equal length.
    GlmChain() : local(MakeGlm()), global(kChainLength)
    {
        local.resize(kChainLength);
        for (uint32_t i = 0; i < kChainLength; ++i)
            parents.push_back(int32_t(i) - 1);
    }
};

void BM_SkeletonPoseComputeGlobalGlm(benchmark::State& state)
{
    GlmChain chain;
    for (auto _ : state)
    {
        // The root is copied outside the loop because its parent index is -1, which the cast to
        // unsigned would turn into a huge array index. The loop then runs upwards, since each
        // child needs its parent's finished global transform.
        chain.global[0] = chain.local[0];
        for (uint32_t i = 1; i < kChainLength; ++i)
        {
            const GlmXform& p = chain.global[uint32_t(chain.parents[i])];
            const GlmXform& l = chain.local[i];
            chain.global[i] = {p.t + p.q * (p.s * l.t), glm::normalize(p.q * l.q), p.s * l.s};
        }
        benchmark::DoNotOptimize(chain.global.data());
    }
    state.SetItemsProcessed(state.iterations() * kChainLength);
}
BENCHMARK(BM_SkeletonPoseComputeGlobalGlm);

void BM_SkeletonPoseComputeLocalGlm(benchmark::State& state)
{
    GlmChain chain;
    // The local transforms stand in as the global pose. The conversion only needs unit rotations
    // and non-zero scales, and its amount of work does not depend on the values.
    chain.global = chain.local;
    for (auto _ : state)
    {
        // Stops at 1, which keeps the unsigned counter from wrapping below zero and leaves the
        // root, which has no parent to remove, to the copy after the loop.
        for (uint32_t i = kChainLength - 1; i >= 1; --i)
        {
            const GlmXform& p = chain.global[uint32_t(chain.parents[i])];
            const GlmXform& g = chain.global[i];
            const glm::quat inverse = glm::conjugate(p.q);
            chain.local[i] = {(inverse * (g.t - p.t)) / p.s, glm::normalize(inverse * g.q), g.s / p.s};
        }
        chain.local[0] = chain.global[0];
        benchmark::DoNotOptimize(chain.local.data());
    }
    state.SetItemsProcessed(state.iterations() * kChainLength);
}
BENCHMARK(BM_SkeletonPoseComputeLocalGlm);
#endif

#if VARAV_HAVE_EIGEN
struct EigenChain
{
    std::vector<int32_t> parents;
    std::vector<Eigen::Affine3f> local, global;
    EigenChain() : global(kChainLength)
    {
        for (const Source& s : MakeSources())
        {
            // Only the first 100 of the 256 sources become nodes, the same ones the other two
            // chains use.
            if (local.size() == kChainLength)
                break;
            Eigen::Affine3f a = Eigen::Affine3f::Identity();
            a.translate(Eigen::Vector3f(s.t[0], s.t[1], s.t[2]));
            a.rotate(Eigen::Quaternionf(s.q[3], s.q[0], s.q[1], s.q[2]));
            a.scale(Eigen::Vector3f(s.s[0], s.s[1], s.s[2]));
            local.push_back(a);
        }
        for (uint32_t i = 0; i < kChainLength; ++i)
            parents.push_back(int32_t(i) - 1);
    }
};

void BM_SkeletonPoseComputeGlobalEigen(benchmark::State& state)
{
    EigenChain chain;
    for (auto _ : state)
    {
        chain.global[0] = chain.local[0];
        for (uint32_t i = 1; i < kChainLength; ++i)
            chain.global[i] = chain.global[uint32_t(chain.parents[i])] * chain.local[i];
        benchmark::DoNotOptimize(chain.global.data());
    }
    state.SetItemsProcessed(state.iterations() * kChainLength);
}
BENCHMARK(BM_SkeletonPoseComputeGlobalEigen);

void BM_SkeletonPoseComputeLocalEigen(benchmark::State& state)
{
    EigenChain chain;
    chain.global = chain.local;
    for (auto _ : state)
    {
        for (uint32_t i = kChainLength - 1; i >= 1; --i)
            chain.local[i] = chain.global[uint32_t(chain.parents[i])].inverse(Eigen::Affine) * chain.global[i];
        chain.local[0] = chain.global[0];
        benchmark::DoNotOptimize(chain.local.data());
    }
    state.SetItemsProcessed(state.iterations() * kChainLength);
}
BENCHMARK(BM_SkeletonPoseComputeLocalEigen);
#endif
} // namespace pose_chain_bench

// Retargeting and IK of one humanoid frame, against the forward pass every rig pays anyway
// (default pose copied, made global) on the same 25-node skeleton.
namespace humanoid_bench
{
struct Humanoid
{
    // Backs the skeleton, all poses and the human, so it has to outlive every pointer below it.
    memory::ChainedAllocator allocator{1 << 16};
    Skeleton* skeleton;
    SkeletonPose* reference;
    SkeletonPose *local, *global, *scratch;
    Human* human;
    HumanPose pose;
    HumanPose out;

    // Builds a complete humanoid in dependency order: nodes and reference positions first, then
    // the bone indices, then the axes derived from both, and last a pose with muscles, look-at and
    // goals all active, so that no stage is timed on an empty input.
    Humanoid()
    {
        using namespace HumanBone;
        struct Row
        {
            int bone, parent;
            float x, y, z;
        };
        const Row rows[] = {
            {kHips, -1, 0, 1, 0},          {kLeftUpperLeg, kHips, -0.1f, 0.95f, 0},
            {kLeftLowerLeg, kLeftUpperLeg, -0.1f, 0.5f, 0}, {kLeftFoot, kLeftLowerLeg, -0.1f, 0.08f, 0},
            {kLeftToes, kLeftFoot, -0.1f, 0, 0.12f},        {kRightUpperLeg, kHips, 0.1f, 0.95f, 0},
            {kRightLowerLeg, kRightUpperLeg, 0.1f, 0.5f, 0}, {kRightFoot, kRightLowerLeg, 0.1f, 0.08f, 0},
            {kRightToes, kRightFoot, 0.1f, 0, 0.12f},       {kSpine, kHips, 0, 1.1f, 0},
            {kChest, kSpine, 0, 1.3f, 0},                   {kNeck, kChest, 0, 1.55f, 0},
            {kHead, kNeck, 0, 1.65f, 0},                    {kLeftEye, kHead, -0.03f, 1.72f, 0.08f},
            {kRightEye, kHead, 0.03f, 1.72f, 0.08f},        {kJaw, kHead, 0, 1.62f, 0.05f},
            {kLeftShoulder, kChest, -0.05f, 1.5f, 0},       {kLeftUpperArm, kLeftShoulder, -0.18f, 1.5f, 0},
            {kLeftLowerArm, kLeftUpperArm, -0.45f, 1.5f, 0}, {kLeftHand, kLeftLowerArm, -0.7f, 1.5f, 0},
            {kRightShoulder, kChest, 0.05f, 1.5f, 0},       {kRightUpperArm, kRightShoulder, 0.18f, 1.5f, 0},
            {kRightLowerArm, kRightUpperArm, 0.45f, 1.5f, 0}, {kRightHand, kRightLowerArm, 0.7f, 1.5f, 0},
        };
        // Node 0 is a root above the hips, and the 24 rows fill nodes 1 to 24. A row added to the
        // table needs this count raised with it.
        const uint32_t count = 25;
        skeleton = CreateSkeleton(count, count, allocator);
        reference = CreateSkeletonPose(*skeleton, allocator);
        local = CreateSkeletonPose(*skeleton, allocator);
        global = CreateSkeletonPose(*skeleton, allocator);
        scratch = CreateSkeletonPose(*skeleton, allocator);
        human = CreateHuman(skeleton, CreateSkeletonPose(*skeleton, allocator), 0, 24, allocator);
        int32_t node = 1;
        for (const Row& row : rows)
        {
            // The parent is looked up through the index table this loop is filling, so a parent's
            // row must come before its children's. The chest is node 11 and finds the spine,
            // already recorded as node 10; the hips have no parent bone and hang from node 0.
            skeleton->m_Node[uint32_t(node)].m_ParentId = row.parent < 0 ? 0 : human->m_HumanBoneIndex[row.parent];
            skeleton->m_Node[uint32_t(node)].m_AxesId = node;
            // The rows give positions for the whole figure and not offsets from the parent: the
            // chest stands at height 1.3 and the spine below it at 1.1.
            reference->m_X[uint32_t(node)].t = float4(row.x, row.y, row.z, 0.0f);
            human->m_HumanBoneIndex[row.bone] = node++;
        }
        HumanAdjustForMissingBones(*human);
        HumanBuildAxes(*human, *reference);
        HumanPoseResetToIdentity(pose);
        // Spreads the muscles over -0.3 to 0.3 with differing values, so the pose is neither the
        // neutral one nor the same in every joint.
        for (int m = 0; m < HumanTables::kMuscleCount; ++m)
            pose.m_DoFArray[m] = 0.3f * std::sin(float(m));
        pose.m_LookAtPosition = float4(0.5f, 1.7f, 2.0f, 0.0f);
        pose.m_LookAtWeight = float4(0.5f, 0.5f, 1.0f, 1.0f);
        for (int g = 0; g < HumanTables::kGoalCount; ++g)
        {
            // Even goals sit at x = -0.3 and odd ones at 0.3; the first two are near the ground at
            // 0.1 and the rest at 1.2. Full position weight with half rotation weight gives the IK
            // solve both kinds of target.
            pose.m_GoalArray[g].m_X.t = float4(g % 2 == 0 ? -0.3f : 0.3f, g < 2 ? 0.1f : 1.2f, 0.3f, 0.0f);
            pose.m_GoalArray[g].m_WeightT = 1.0f;
            pose.m_GoalArray[g].m_WeightR = 0.5f;
        }
        HumanPoseResetToIdentity(out);
    }
};

// One iteration is one frame of the skeleton, and no item count is set, so the reported time can
// be read directly as the base cost per frame for the two benchmarks below.
void BM_HumanoidForwardPass(benchmark::State& state)
{
    Humanoid h;
    for (auto _ : state)
    {
        SkeletonPoseCopy(*h.human->m_SkeletonPose.Get(), *h.local);
        SkeletonPoseComputeGlobal(*h.skeleton, *h.local, *h.global);
        benchmark::DoNotOptimize(h.global->m_X.Get());
    }
}
BENCHMARK(BM_HumanoidForwardPass);

void BM_HumanPoseToSkeletonPose(benchmark::State& state)
{
    Humanoid h;
    for (auto _ : state)
    {
        HumanPoseToSkeletonPose(*h.human, h.pose, nullptr, xform(), h.out, *h.local, *h.global);
        benchmark::DoNotOptimize(h.local->m_X.Get());
    }
}
BENCHMARK(BM_HumanPoseToSkeletonPose);

// Times the whole sequence for a frame, including the retarget already measured alone above. The
// share of the twists, the second global pass and the IK is the difference between the two
// results.
void BM_HumanRetargetTwistsAndIK(benchmark::State& state)
{
    Humanoid h;
    for (auto _ : state)
    {
        HumanPoseToSkeletonPose(*h.human, h.pose, nullptr, xform(), h.out, *h.local, *h.global);
        HumanDistributeTwists(*h.human, *h.local, *h.scratch);
        // The twist step is given the local pose but not the global one, so the global pose is
        // rebuilt from the adjusted rotations before the IK solve reads it.
        SkeletonPoseComputeGlobal(*h.skeleton, *h.local, *h.global);
        HumanSolveIK(*h.human, h.pose, *h.local, *h.global, *h.scratch);
        benchmark::DoNotOptimize(h.local->m_X.Get());
    }
}
BENCHMARK(BM_HumanRetargetTwistsAndIK);
} // namespace humanoid_bench

// A streamed clip of 200 curves stepped through at 60 frames a second: the core's sample (seek and
// four curves at a time) against the same seek with a plain loop over the segments, and against
// segments kept as Eigen arrays, one per field, and evaluated as whole-array arithmetic.
namespace streamed_clip_bench
{
const uint32_t kCurveCount = 200;
const uint32_t kKeyFrames = 120;
const float kKeyStep = 1.0f / 30.0f;
const float kFrameStep = 1.0f / 60.0f;

// Key frames every 1/30 s, each restarting a quarter of the curves (curve c at the frames where
// frame % 4 == c % 4), every curve keyed at the first frame; a last empty frame past the end.
std::vector<uint32_t> MakeStream()
{
    // Each frame is a time, a curve count and then five words per curve: its index and four cubic
    // coefficients, highest power first. Frame 0 takes 2 + 5 * 200 = 1002 words and each of the
    // other 119 takes 2 + 5 * 50 = 252. Floats are stored by their bits, hence the memcpy.
    std::vector<uint32_t> words;
    auto push = [&words](float f) {
        uint32_t w;
        std::memcpy(&w, &f, 4);
        words.push_back(w);
    };
    for (uint32_t k = 0; k < kKeyFrames; ++k)
    {
        push(float(k) * kKeyStep);
        std::vector<uint32_t> curves;
        // Frame 0 has to key every curve, because a sample taken before a curve's first key would
        // have no segment to evaluate. It also lets a seek restart from the beginning without
        // clearing old segments.
        for (uint32_t c = 0; c < kCurveCount; ++c)
            if (k == 0 || k % 4 == c % 4)
                curves.push_back(c);
        words.push_back(uint32_t(curves.size()));
        for (uint32_t c : curves)
        {
            words.push_back(c);
            const float a = 0.01f * float(c) + 0.1f * float(k);
            push(std::sin(a));
            push(std::cos(a) * 0.5f);
            push(0.25f - 0.001f * float(c));
            push(float(k) + 0.5f * float(c));
        }
    }
    // An end marker later than any sampled time. A reader that stops at the first key beyond its
    // time always stops here at the latest and never runs off the words.
    push(1000.0f);
    words.push_back(0);
    return words;
}

// Owns the stream, the segments and the output, and wires the clip and its memory to those
// buffers. The vectors must not be resized afterwards, and a copy of the fixture would still point
// into the original.
struct StreamFixture
{
    std::vector<uint32_t> words = MakeStream();
    std::vector<StreamedCurveSegment> segments = std::vector<StreamedCurveSegment>(kCurveCount);
    std::vector<float> output = std::vector<float>(kCurveCount);
    StreamedClip clip;
    StreamedClipMemory memory;
    float time = 0.0f;

    StreamFixture()
    {
        clip.dataSize = uint32_t(words.size());
        clip.data.Set(words.data());
        clip.curveCount = kCurveCount;
        memory.m_Segments = segments.data();
        memory.m_SegmentCount = kCurveCount;
    }
    // The next frame's time; back to the start after the last key frame, as a looping clip does.
    float Step()
    {
        // Advances before returning, so the first sample is at 1/60 s and not at 0. Keys are 1/30
        // s apart, so roughly every other step crosses one, and the clip wraps after 4 seconds,
        // about 240 steps.
        time += kFrameStep;
        if (time >= float(kKeyFrames) * kKeyStep)
            time = 0.0f;
        return time;
    }
};

void BM_StreamedClipSample(benchmark::State& state)
{
    StreamFixture f;
    for (auto _ : state)
    {
        StreamedClipSample(f.clip, f.memory, f.Step(), f.output.data());
        benchmark::DoNotOptimize(f.output.data());
    }
    state.SetItemsProcessed(state.iterations() * kCurveCount);
}
BENCHMARK(BM_StreamedClipSample);

void BM_StreamedClipScalarLoop(benchmark::State& state)
{
    StreamFixture f;
    for (auto _ : state)
    {
        const float t = f.Step();
        // The seek writes through the clip memory into f.segments, which the loop below then
        // reads, so it must come first. Sharing this call with the core's sample leaves the
        // evaluation as the main difference between the two.
        StreamedClipSeek(f.clip, f.memory, t);
        for (uint32_t i = 0; i < kCurveCount; ++i)
        {
            const StreamedCurveSegment& s = f.segments[i];
            // Coefficients are relative to the segment's own start, so the key time is subtracted
            // before the cubic is evaluated by Horner's rule.
            const float d = t - s.time;
            f.output[i] = ((s.coefficients[0] * d + s.coefficients[1]) * d + s.coefficients[2]) * d + s.coefficients[3];
        }
        benchmark::DoNotOptimize(f.output.data());
    }
    state.SetItemsProcessed(state.iterations() * kCurveCount);
}
BENCHMARK(BM_StreamedClipScalarLoop);

#if VARAV_HAVE_EIGEN
// The same stream read into one array per segment field, the layout whole-array arithmetic wants.
void BM_StreamedClipEigenArrays(benchmark::State& state)
{
    StreamFixture f;
    Eigen::ArrayXf times = Eigen::ArrayXf::Zero(kCurveCount), c0 = times, c1 = times, c2 = times, c3 = times;
    Eigen::ArrayXf out(kCurveCount);
    // Below any sampled time, so the first iteration does not count as a jump backwards.
    float cached = -1.0f;
    uint32_t at = 0;
    for (auto _ : state)
    {
        const float t = f.Step();
        // Time moving backwards means the clip has looped. Reading restarts at the first frame,
        // which keys all 200 curves and so replaces every stale coefficient.
        if (t < cached)
            at = 0;
        cached = t;
        // Applies every frame whose key time has been reached, in stream order, so a later key
        // overwrites an earlier one for the same curve. Most steps take in one frame or none.
        for (;;)
        {
            float keyTime;
            std::memcpy(&keyTime, &f.words[at], 4);
            if (keyTime > t)
                break;
            const uint32_t entries = f.words[at + 1];
            const uint32_t* e = &f.words[at + 2];
            for (uint32_t k = 0; k < entries; ++k, e += 5)
            {
                const uint32_t c = e[0];
                times[c] = keyTime;
                std::memcpy(&c0[c], e + 1, 4);
                std::memcpy(&c1[c], e + 2, 4);
                std::memcpy(&c2[c], e + 3, 4);
                std::memcpy(&c3[c], e + 4, 4);
            }
            // Skips the two header words and five words per entry, landing on the next frame's
            // time. A frame of 50 curves advances it by 252.
            at += 2 + 5 * entries;
        }
        // Named as an array and not auto, so the differences are computed once. With auto, Eigen
        // would keep an unevaluated expression and repeat the subtraction at each of the three
        // uses.
        const Eigen::ArrayXf d = t - times;
        out = ((c0 * d + c1) * d + c2) * d + c3;
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kCurveCount);
}
BENCHMARK(BM_StreamedClipEigenArrays);
#endif
} // namespace streamed_clip_bench

// One state's root motion per frame: eight clips' motion records blended with their weights, against
// the same sums over Eigen vectors and quaternions; and one clip's whole muscle-clip evaluation
// against the plain delta between its motion transforms at two times.
namespace motion_bench
{
const uint32_t kRecords = 8;

std::vector<MotionOutput> MakeRecords()
{
    std::vector<MotionOutput> records(kRecords);
    for (uint32_t r = 0; r < kRecords; ++r)
        for (xform* x : {&records[r].m_DX, &records[r].m_MotionX, &records[r].m_MotionStartX, &records[r].m_MotionStopX,
                         &records[r].m_PrevRootX, &records[r].m_PrevLeftFootX, &records[r].m_PrevRightFootX,
                         &records[r].m_TargetX})
        {
            // Gives the transforms differing values from one angle. The fourth quaternion
            // component is 1 before normalising, so the length cannot be zero.
            const float a = 0.3f * float(r) + 0.1f * float(x - &records[r].m_DX);
            *x = xform(float4(std::sin(a), a, -a, 0.0f), normalize(float4(0.2f * std::cos(a), 0.1f, a, 1.0f)), float4(1.0f));
        }
    return records;
}

void BM_MotionOutputBlend(benchmark::State& state)
{
    const std::vector<MotionOutput> records = MakeRecords();
    std::vector<const MotionOutput*> sources;
    std::vector<float> weights;
    for (const MotionOutput& r : records)
    {
        // Stores addresses of elements in records, which is const and never grows, so they stay
        // valid throughout the benchmark.
        sources.push_back(&r);
        weights.push_back(1.0f / kRecords);
    }
    HumanPoseMask mask;
    InitFullHumanPoseMask(mask);
    MotionOutput out;
    for (auto _ : state)
    {
        MotionOutputBlend(out, sources.data(), weights.data(), kRecords, 1, 1, mask);
        benchmark::DoNotOptimize(&out);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MotionOutputBlend);

#if VARAV_HAVE_EIGEN
void BM_MotionBlendEigen(benchmark::State& state)
{
    // Mirrors the work of the blend with eight translations, eight rotations and a scalar.
    // Rotations are held as plain four-vectors because they are summed and dotted, which Eigen's
    // quaternion type does not offer as addition.
    struct EigenRecord
    {
        Eigen::Vector3f t[8];
        Eigen::Vector4f q[8];
        float gravity;
    };
    std::vector<EigenRecord> records(kRecords);
    const std::vector<MotionOutput> source = MakeRecords();
    for (uint32_t r = 0; r < kRecords; ++r)
    {
        const xform* parts = &source[r].m_DX;
        for (int p = 0; p < 8; ++p)
        {
            records[r].t[p] = Eigen::Vector3f(parts[p].t.x(), parts[p].t.y(), parts[p].t.z());
            records[r].q[p] = Eigen::Vector4f(parts[p].q.x(), parts[p].q.y(), parts[p].q.z(), parts[p].q.w());
        }
        records[r].gravity = 1.0f;
    }
    const float w = 1.0f / kRecords;
    EigenRecord out;
    for (auto _ : state)
    {
        for (int p = 0; p < 8; ++p)
        {
            out.t[p].setZero();
            out.q[p].setZero();
        }
        out.gravity = 0.0f;
        for (const EigenRecord& r : records)
        {
            for (int p = 0; p < 8; ++p)
            {
                out.t[p] += w * r.t[p];
                // Subtracts a rotation that points away from the sum so far, which is the same as
                // adding its negation. The sum starts at zero, so the first record is always added
                // with a positive weight.
                out.q[p] += (out.q[p].dot(r.q[p]) < 0.0f ? -w : w) * r.q[p];
            }
            out.gravity += w * r.gravity;
        }
        for (int p = 0; p < 8; ++p)
            out.q[p].normalize();
        benchmark::DoNotOptimize(&out);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MotionBlendEigen);
#endif

// A looping clip of two seconds with motion, root, feet and all body muscles as streamed lines.
struct MuscleClipBench
{
    memory::ChainedAllocator allocator{65536};
    ClipMuscleConstant* constant = nullptr;
    // This member shares its name with the memory namespace. Lookup before :: ignores variables,
    // so memory::Construct still finds the namespace while a bare memory in this struct means the
    // pointer.
    ClipMemory* memory = nullptr;
    ClipOutput* output = nullptr;
    uint32_t curves = 0;

    MuscleClipBench()
    {
        // The list position is the curve number and the value is the slot that curve drives. Slots
        // 17 to 19 and 24 to 26 are left without a curve, so curve 17 drives slot 20, and the body
        // muscles begin at curve 22.
        std::vector<int32_t> slots = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21, 22, 23, 27};
        for (int32_t m = 0; m < HumanTables::kMuscleCount; ++m)
            slots.push_back(kFirstBodyMuscleSlot + m);
        curves = uint32_t(slots.size());
        std::vector<uint32_t> words;
        auto push = [&words](float f) {
            uint32_t w;
            std::memcpy(&w, &f, 4);
            words.push_back(w);
        };
        // Both keys carry the same coefficients, so each curve climbs for one second and then
        // starts again. Curve 0 begins at 0.1 with slope 0.01, returns to 0.1 at one second and
        // reaches 0.11 at the two-second end.
        for (float keyTime : {0.0f, 1.0f})
        {
            push(keyTime);
            words.push_back(curves);
            for (uint32_t c = 0; c < curves; ++c)
            {
                words.push_back(c);
                push(0.0f);
                push(0.0f);
                push(0.01f * float(c + 1));
                push(slots[c] == 6 || slots[c] == 13 || slots[c] == 20 || slots[c] == 27 ? 1.0f : 0.1f);
            }
        }
        push(1000.0f);
        words.push_back(0);
        // The words vector is local to this constructor, so the stream is copied into the
        // allocator, where it lasts as long as the clip that refers to it.
        uint32_t* stream = memory::ConstructArray<uint32_t>(allocator, uint32_t(words.size()), 4);
        std::memcpy(stream, words.data(), words.size() * 4);
        Clip* clip = memory::Construct<Clip>(allocator, 16);
        clip->m_StreamedClip.data.Set(stream);
        clip->m_StreamedClip.dataSize = uint32_t(words.size());
        clip->m_StreamedClip.curveCount = curves;
        constant = memory::Construct<ClipMuscleConstant>(allocator, 16);
        constant->m_Clip.Set(clip);
        // Inverts the slot list into the form the constant holds: indexed by slot, giving the
        // curve. Slot 27, for example, receives 21.
        for (uint32_t c = 0; c < curves; ++c)
            constant->m_IndexArray[slots[c]] = int32_t(c);
        constant->m_StopTime = 2.0f;
        constant->m_LoopTime = true;
        constant->m_LoopBlend = true;
        memory = CreateClipMemory(*clip, int32_t(curves), allocator);
        output = CreateClipOutput(curves, allocator);
        // Samples the motion at both ends of the clip for the looping data. It needs the finished
        // index table and the clip memory, so it can only run after everything above it.
        EvaluateMotionTransform(constant->m_MotionStartX, *constant, *memory, 0.0f);
        EvaluateMotionTransform(constant->m_MotionStopX, *constant, *memory, 2.0f);
    }
};

void BM_EvaluateMuscleClip(benchmark::State& state)
{
    MuscleClipBench b;
    MotionOutput motion;
    HumanPose pose;
    ClipMuscleInput input;
    // Time in clip lengths, not seconds. A step of 1/120 of a two-second clip is one frame at 60
    // frames a second.
    float n = 0.0f;
    for (auto _ : state)
    {
        input.m_PreviousTime = n;
        n = n + 1.0f / 120.0f;
        input.m_Time = n;
        ClipInput at;
        // The fractional part wraps the time and the factor 2 turns it into seconds: n = 1.25
        // samples the clip at 0.5 s. The times in input stay unwrapped and go on growing.
        at.m_Time = 2.0f * (n - std::floor(n));
        // Must run first, because the curve values it leaves in the output are what
        // EvaluateMuscleClip reads two calls later.
        EvaluateClip(*b.constant->m_Clip.Get(), at, *b.memory, *b.output);
        EvaluatePreviousRootAndFeet(*b.constant, input, motion, *b.memory);
        EvaluateMuscleClip(*b.constant, input, b.output->m_Values, motion, pose, *b.memory);
        benchmark::DoNotOptimize(&motion);
        benchmark::DoNotOptimize(&pose);
    }
}
BENCHMARK(BM_EvaluateMuscleClip);

// What root motion costs at its plainest: the clip's curves, the motion transform at both times
// and the delta between them.
void BM_PlainMotionDelta(benchmark::State& state)
{
    MuscleClipBench b;
    float n = 0.0f;
    xform delta;
    for (auto _ : state)
    {
        // Taken before n advances, so previous and current are one frame apart.
        const float previous = 2.0f * (n - std::floor(n));
        n = n + 1.0f / 120.0f;
        const float current = 2.0f * (n - std::floor(n));
        ClipInput at;
        at.m_Time = current;
        EvaluateClip(*b.constant->m_Clip.Get(), at, *b.memory, *b.output);
        xform p, c;
        EvaluateMotionTransform(p, *b.constant, *b.memory, previous);
        EvaluateMotionTransform(c, *b.constant, *b.memory, current);
        // The current motion transform relative to the previous one. On the step where n passes a
        // whole number, previous lies near 2 s and current near 0, and the delta is taken between
        // those two as they are.
        delta = invMul(p, c);
        benchmark::DoNotOptimize(&delta);
    }
}
BENCHMARK(BM_PlainMotionDelta);
} // namespace motion_bench

namespace clip_values_bench
{
using namespace rezizuv;

// 500 animated values of five types; the clip animates every other one, so half the values take
// their default. Curves are laid out type by type as a clip's are.
struct ClipValues
{
    memory::ChainedAllocator allocator{1 << 20};
    ValueArrayConstant* constant = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* target = nullptr;
    ValueArrayMask* mask = nullptr;
    std::vector<float> curves;
    // One map per type, in the order position, quaternion, scale, float, int. An entry is the
    // index of the value's first curve, or -1 when the clip does not animate it.
    std::vector<int16_t> maps[5];
    std::vector<uint32_t> table;
    ControllerClipEntry entry;

    ClipValues()
    {
        const uint32_t n = kValueCount / 5;
        std::vector<uint32_t> codes;
        for (uint32_t type : {kPositionType, kQuaternionType, kScaleType, kFloatType, kIntType})
            codes.insert(codes.end(), n, type);
        constant = CreateValueArrayConstant(codes.data(), uint32_t(codes.size()), allocator);
        defaults = CreateValueArray(*constant, allocator);
        target = CreateValueArray(*constant, allocator);
        mask = CreateValueArrayMask(*constant, allocator);
        const uint32_t widths[5] = {3, 4, 3, 1, 1};
        for (int t = 0; t < 5; ++t)
        {
            for (uint32_t i = 0; i < n; ++i)
            {
                if (i % 2 == 0)
                {
                    // Records the curve count before this value's floats are added, which is where
                    // they will start. Position 0 maps to curve 0 and position 2 to curve 3;
                    // quaternions begin at 150, scales at 350, floats at 500 and ints at 550. The
                    // total of 600 fits the 16-bit map entries.
                    maps[t].push_back(int16_t(curves.size()));
                    // Integer curves hold an index into the table and not a value. Taking i modulo
                    // 16 keeps it inside the 16 entries created below.
                    for (uint32_t k = 0; k < widths[t]; ++k)
                        curves.push_back(t == 4 ? float(i % 16) : 0.001f * float(curves.size()));
                }
                else
                {
                    maps[t].push_back(-1);
                }
            }
        }
        table.assign(16, 7u);
        entry.m_CurveCount = uint32_t(curves.size());
        // The entry borrows the maps' buffers, so it is filled only after the last push_back,
        // which could have moved them.
        entry.m_PositionMap = maps[0].data();
        entry.m_QuaternionMap = maps[1].data();
        entry.m_ScaleMap = maps[2].data();
        entry.m_FloatMap = maps[3].data();
        entry.m_IntMap = maps[4].data();
        entry.m_IntegerTable = table.data();
        entry.m_IntegerTableCount = uint32_t(table.size());
    }
};

void BM_ClipOutputToValueArray(benchmark::State& state)
{
    ClipValues c;
    for (auto _ : state)
    {
        ClipOutputToValueArray(*c.defaults, c.curves.data(), c.entry, 4, *c.target, *c.mask);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}
BENCHMARK(BM_ClipOutputToValueArray);

// The gather a caller would write: per value its curve index or the default, into std::vector,
// ints read straight from the table without checks.
void BM_PlainCurveGather(benchmark::State& state)
{
    ClipValues c;
    const uint32_t n = kValueCount / 5;
    // Four floats for each of 100 positions, rotations and scales plus one for each float value,
    // 1300 in all: rotations start at 400, scales at 800 and floats at 1200.
    std::vector<float> defaults(n * 4 * 3 + n, 0.0f), out(defaults.size());
    std::vector<int32_t> intDefaults(n, 0), intOut(n);
    std::vector<uint8_t> mask(kValueCount);
    const uint32_t widths[4] = {3, 4, 3, 1};
    for (auto _ : state)
    {
        // Runs on across the types without being reset, so that each type follows the one before
        // it in the flat output.
        size_t o = 0;
        for (int t = 0; t < 4; ++t)
        {
            const uint32_t stride = t == 3 ? 1 : 4;
            for (uint32_t i = 0; i < n; ++i, o += stride)
            {
                const int16_t m = c.maps[t][i];
                mask[t * n + i] = m >= 0 ? 1 : 0;
                // Positions and scales have only three curves, so their fourth lane comes from the
                // defaults even when the value is animated. Without the width test it would pick
                // up the next value's first curve.
                for (uint32_t k = 0; k < stride; ++k)
                    out[o + k] = m >= 0 && k < widths[t] ? c.curves[size_t(m) + k] : defaults[o + k];
            }
        }
        for (uint32_t i = 0; i < n; ++i)
        {
            const int16_t m = c.maps[4][i];
            mask[4 * n + i] = m >= 0 ? 1 : 0;
            // The curve's float is converted to an index and the table supplies the integer. This
            // relies on the curve holding a whole number from 0 to 15, as the fixture writes it.
            intOut[i] = m >= 0 ? int32_t(c.table[uint32_t(c.curves[size_t(m)])]) : intDefaults[i];
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
}
BENCHMARK(BM_PlainCurveGather);
} // namespace clip_values_bench

namespace animator_skinning_bench
{
const int kSkinBones = 60;

// A pose of 60 nodes with unnormalised rotations, a mapping that walks it backwards, bind poses and
// a base matrix: what one skinned mesh under an optimized animator hands the job each frame.
struct SkinningInput
{
    std::vector<xform> nodes;
    SkeletonPose pose;
    std::vector<uint16_t> mapping;
    std::vector<Matrix4x4f> bindPoses;
    std::vector<Matrix4x4f> output;
    Matrix4x4f base;

    // Sizes all four vectors up front, so the addresses taken later stay valid. The fourth
    // quaternion component grows from 1 to 30.5 and keeps every rotation far from zero length, so
    // normalising is always defined.
    SkinningInput() : nodes(kSkinBones), mapping(kSkinBones), bindPoses(kSkinBones), output(kSkinBones)
    {
        for (int i = 0; i < kSkinBones; ++i)
        {
            const float f = float(i);
            nodes[size_t(i)] = xform(float4(0.1f * f, -0.2f * f, 0.05f * f, 0.0f),
                                     float4(0.1f + 0.01f * f, -0.3f, 0.2f * std::sin(f), 1.0f + 0.5f * f),
                                     float4(1.0f + 0.01f * f, 0.9f, 1.1f, 1.0f));
            // Bone 0 reads node 59 and bone 59 reads node 0, so the nodes are visited through the
            // mapping and never in step with the bind poses.
            mapping[size_t(i)] = uint16_t(kSkinBones - 1 - i);
            bindPoses[size_t(i)].SetTRS(Vector3f(-0.1f * f, 0.3f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
        }
        pose.m_Count = kSkinBones;
        pose.m_X.Set(nodes.data());
        base.SetTRS(Vector3f(-2.0f, 1.0f, 0.5f), Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f));
    }
};

void BM_AnimatorSkinningJob(benchmark::State& state)
{
    SkinningInput in;
    // Built once outside the loop. It refers to buffers owned by in, which therefore has to
    // outlive it, and each run overwrites the same output matrices.
    AnimatorSkinJob job{&in.pose, in.mapping.data(), in.base, kSkinBones, in.bindPoses.data(), in.output.data()};
    for (auto _ : state)
    {
        AnimatorSkinningJob(&job);
        benchmark::DoNotOptimize(in.output.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSkinBones);
}
BENCHMARK(BM_AnimatorSkinningJob);

#if VARAV_HAVE_EIGEN
// The loop a caller would write: an affine transform from translation, normalised quaternion and
// scale, then base * (bone * bind pose) with Matrix4f products.
void BM_EigenSkinningProducts(benchmark::State& state)
{
    SkinningInput in;
    // Map reads the sixteen floats column by column, Eigen's default order, and the assignment
    // copies them into a matrix of its own.
    Eigen::Matrix4f base = Eigen::Map<const Eigen::Matrix4f>(in.base.m_Data);
    // The allocator gives the elements the alignment Eigen's fixed-size matrices expect for vector
    // loads.
    std::vector<Eigen::Matrix4f, Eigen::aligned_allocator<Eigen::Matrix4f>> binds(kSkinBones), out(kSkinBones);
    for (int i = 0; i < kSkinBones; ++i)
        binds[size_t(i)] = Eigen::Map<const Eigen::Matrix4f>(in.bindPoses[size_t(i)].m_Data);
    for (auto _ : state)
    {
        for (int i = 0; i < kSkinBones; ++i)
        {
            const xform& x = in.nodes[in.mapping[size_t(i)]];
            // Eigen also takes w first. The pose holds unnormalised rotations, and converting one
            // to a matrix without normalising would add an unwanted scale.
            const Eigen::Quaternionf q = Eigen::Quaternionf(x.q.w(), x.q.x(), x.q.y(), x.q.z()).normalized();
            Eigen::Affine3f bone = Eigen::Translation3f(x.t.x(), x.t.y(), x.t.z()) * q * Eigen::Scaling(x.s.x(), x.s.y(), x.s.z());
            // The bind pose applies first, then the bone, then the base matrix. The brackets fix
            // the grouping at two full 4x4 products per bone.
            out[size_t(i)] = base * (bone.matrix() * binds[size_t(i)]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSkinBones);
}
BENCHMARK(BM_EigenSkinningProducts);
#endif
} // namespace animator_skinning_bench

// Supplies the program's main function, which runs the benchmarks registered above, so these
// benchmarks need an executable with no other main.
BENCHMARK_MAIN();
