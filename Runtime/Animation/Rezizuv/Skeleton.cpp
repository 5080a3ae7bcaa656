/*
 * Builds skeletons and their poses, converts poses between local and global space, and maps a
 * node's rotation to muscle values and back through the node's frame. SkeletonSetupAxes fills such
 * a frame from a reference pose; SkeletonSetDoF and SkeletonGetDoF then read it. The limb solvers
 * take a local and a global pose together: they need current globals for the limb, and leave their
 * answer in the local pose, so the globals must be computed again before they are read.
 * Conversions count on node order, with node 0 the root and parents ahead of their children.
 */
#include "Runtime/Animation/Rezizuv/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace rezizuv
{
namespace skeleton_detail
{
// Gives scalar access to the four lanes of a vector: the constructor stores them to memory and Get
// loads them back.
struct Lanes
{
    // The aligned store and load used here need a 16-byte boundary.
    alignas(16) float v[4];
    explicit Lanes(float4 a) { _mm_store_ps(v, a.v); }
    float4 Get() const { return float4(_mm_load_ps(v)); }
};

float Reciprocal(float x) { return reciprocal(float4(x)).x(); }

// A length that is 0 for a zero vector (the estimate would give an infinite reciprocal).
float SafeLength(float4 v)
{
    const float squared = dot3(v, v).x();
    return squared > 0.0f ? std::sqrt(squared) : 0.0f;
}

// The clamp bounds of the half-angle tangent, made once.
struct TangentBounds
{
    float4 lower;
    float4 upper;
    TangentBounds() : lower(-1.57079542f), upper(1.57079732f) {}
};

// Built on the first call and then shared; C++ makes the initialisation of a local static happen
// once, even with several threads.
const TangentBounds& GetTangentBounds()
{
    static const TangentBounds bounds;
    return bounds;
}

// Approximates the tangent of four half angles by a ratio of polynomials. For h = 0.5 the
// numerator is about 0.4880 and the denominator 0.8933, which gives 0.5463, as tan 0.5 does. The
// clamp to about a quarter turn matters because the tangent changes sign beyond it.
float4 TanApprox(float4 h)
{
    const TangentBounds& bounds = GetTangentBounds();
    h = float4(_mm_min_ps(_mm_max_ps(h.v, bounds.lower.v), bounds.upper.v));
    const float4 h2 = h * h;
    const float4 numerator = h + float4(-0.0957823023f) * h * h2;
    const float4 denominator = float4(1.0f) + float4(-0.429116189f) * h2 + float4(0.00970993657f) * h2 * h2;
    return numerator * reciprocal(denominator);
}

// Null means the node has no muscle frame, marked by a negative axes id; callers must test for it
// before using the result.
const Axes* FrameOf(const Skeleton& skeleton, int32_t node)
{
    const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    return axes < 0 ? nullptr : &skeleton.m_AxesArray[uint32_t(axes)];
}

int32_t ParentOf(const Skeleton& skeleton, int32_t node) { return skeleton.m_Node[uint32_t(node)].m_ParentId; }

// Below this a bend axis or an aim has no direction worth following.
const float kDegenerateLength = 1e-6f;
} // namespace skeleton_detail

namespace sd = skeleton_detail;

// The arrays stay null for a count of 0, so a null array is a failure only when its count is not
// 0. On failure the pieces already obtained are released and nothing is left to the caller. Pass
// the same allocator to DestroySkeleton.
Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator)
{
    Skeleton* skeleton = memory::Construct<Skeleton>(allocator, alignof(Skeleton));
    if (skeleton == nullptr)
        return nullptr;
    Node* nodes = nodeCount != 0 ? memory::ConstructArray<Node>(allocator, nodeCount, 4) : nullptr;
    uint32_t* ids = nodeCount != 0 ? memory::ConstructArray<uint32_t>(allocator, nodeCount, 4) : nullptr;
    Axes* axes = axesCount != 0 ? memory::ConstructArray<Axes>(allocator, axesCount, 16) : nullptr;
    if ((nodeCount != 0 && (nodes == nullptr || ids == nullptr)) || (axesCount != 0 && axes == nullptr))
    {
        for (void* p : {static_cast<void*>(nodes), static_cast<void*>(ids), static_cast<void*>(axes), static_cast<void*>(skeleton)})
        {
            if (p != nullptr)
                allocator.Deallocate(p);
        }
        return nullptr;
    }
    skeleton->m_Count = nodeCount;
    skeleton->m_Node.Set(nodes);
    skeleton->m_ID.Set(ids);
    skeleton->m_AxesCount = axesCount;
    skeleton->m_AxesArray.Set(axes);
    return skeleton;
}

void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator)
{
    if (skeleton == nullptr)
        return;
    for (void* p : {static_cast<void*>(skeleton->m_Node.Get()), static_cast<void*>(skeleton->m_ID.Get()),
                    static_cast<void*>(skeleton->m_AxesArray.Get())})
    {
        if (p != nullptr)
            allocator.Deallocate(p);
    }
    allocator.Deallocate(skeleton);
}

// For a skeleton without nodes the result is a valid pose that has no transform array, which
// DestroySkeletonPose accepts.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator)
{
    SkeletonPose* pose = memory::Construct<SkeletonPose>(allocator, 16);
    if (pose == nullptr || skeleton.m_Count == 0)
        return pose;
    xform* x = memory::ConstructArray<xform>(allocator, skeleton.m_Count, 16);
    if (x == nullptr)
    {
        allocator.Deallocate(pose);
        return nullptr;
    }
    pose->m_Count = skeleton.m_Count;
    pose->m_X.Set(x);
    return pose;
}

void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator)
{
    if (pose == nullptr)
        return;
    if (!pose->m_X.IsNull())
        allocator.Deallocate(pose->m_X.Get());
    allocator.Deallocate(pose);
}

// Linear search; if an id occurs twice, the lowest node index wins.
int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id)
{
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        if (skeleton.m_ID[i] == id)
            return int32_t(i);
    }
    return -1;
}

// The indices array needs one entry per node of a. Each entry costs a search through b, so the
// result is worth keeping rather than rebuilding per frame.
void SkeletonBuildIndexArray(int32_t* indices, const Skeleton& a, const Skeleton& b)
{
    for (uint32_t i = 0; i < a.m_Count; ++i)
        indices[i] = SkeletonFindNode(b, a.m_ID[i]);
}

// The reverse array needs one entry per node of b, and indices must come from the same pair of
// skeletons. If two nodes of a map to one node of b, the later one is kept: indices {2, 2} leave
// reverse[2] = 1.
void SkeletonBuildReverseIndexArray(int32_t* reverse, const int32_t* indices, const Skeleton& a, const Skeleton& b)
{
    for (uint32_t j = 0; j < b.m_Count; ++j)
        reverse[j] = -1;
    for (uint32_t i = 0; i < a.m_Count; ++i)
    {
        if (indices[i] != -1)
            reverse[indices[i]] = int32_t(i);
    }
}

void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination)
{
    const uint32_t count = std::min(source.m_Count, destination.m_Count);
    for (uint32_t i = 0; i < count; ++i)
        destination.m_X[i] = source.m_X[i];
}

// Source transform i goes to destination node indices[i]. Every index must name a destination
// node: entries of -1, as SkeletonBuildIndexArray writes them, are not skipped here.
void SkeletonPoseCopyByIndex(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* indices)
{
    for (uint32_t i = 0; i < count; ++i)
        destination.m_X[uint32_t(indices[i])] = source.m_X[i];
}

// Destination nodes whose id is not in the source skeleton keep their transforms.
void SkeletonPoseCopyByID(const Skeleton& sourceSkeleton, const SkeletonPose& source, const Skeleton& destinationSkeleton,
                          SkeletonPose& destination)
{
    for (uint32_t i = 0; i < sourceSkeleton.m_Count; ++i)
    {
        const int32_t j = SkeletonFindNode(destinationSkeleton, sourceSkeleton.m_ID[i]);
        if (j >= 0)
            destination.m_X[uint32_t(j)] = source.m_X[i];
    }
}

// One forward pass is enough because a parent's global transform is finished before its children
// read it. Nodes other than node 0 must therefore have a parent with a lower index.
void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global)
{
    if (skeleton.m_Count == 0)
        return;
    global.m_X[0] = local.m_X[0];
    for (uint32_t i = 1; i < skeleton.m_Count; ++i)
        global.m_X[i] = mul(global.m_X[uint32_t(skeleton.m_Node[i].m_ParentId)], local.m_X[i]);
}

// Runs from the last node down so that, when both poses are the same object, a parent is still
// global while its children are converted. A forward pass would overwrite it too early.
void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local)
{
    if (skeleton.m_Count == 0)
        return;
    for (uint32_t i = skeleton.m_Count - 1; i >= 1; --i)
        local.m_X[i] = invMul(global.m_X[uint32_t(skeleton.m_Node[i].m_ParentId)], global.m_X[i]);
    local.m_X[0] = global.m_X[0];
}

// Recurses up to the stop node, then multiplies on the way back down. The stop node itself is
// recomputed from its parent's stored global, which must already be current. In a chain 0-1-2-3,
// node 3 with stop node 2 rewrites 2 and 3 and trusts 1. A stop node that is not on the path lets
// the recursion run to the root.
void SkeletonPoseComputeGlobalOfNode(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                     int32_t node, int32_t stopNode)
{
    const int32_t parent = sd::ParentOf(skeleton, node);
    if (parent < 0)
    {
        global.m_X[uint32_t(node)] = local.m_X[uint32_t(node)];
        return;
    }
    if (node != stopNode)
        SkeletonPoseComputeGlobalOfNode(skeleton, local, global, parent, stopNode);
    global.m_X[uint32_t(node)] = mul(global.m_X[uint32_t(parent)], local.m_X[uint32_t(node)]);
}

// Walks like SkeletonPoseComputeGlobalOfNode but writes only q, so translations and scales in the
// global pose stay as they were. Normalising at each joint keeps rounding errors from growing
// along the chain.
void SkeletonPoseComputeGlobalRotationOfNode(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                             int32_t node, int32_t stopNode)
{
    const int32_t parent = sd::ParentOf(skeleton, node);
    if (parent < 0)
    {
        global.m_X[uint32_t(node)].q = local.m_X[uint32_t(node)].q;
        return;
    }
    if (node != stopNode)
        SkeletonPoseComputeGlobalRotationOfNode(skeleton, local, global, parent, stopNode);
    global.m_X[uint32_t(node)].q = normalize(quatMul(global.m_X[uint32_t(parent)].q, local.m_X[uint32_t(node)].q));
}

// Goes from the node upwards, so each parent is still global when its child is converted, even in
// place. The stop node is converted too, and that reads the global transform of its parent.
void SkeletonPoseComputeLocalOfChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                     int32_t node, int32_t stopNode)
{
    for (int32_t n = node;;)
    {
        const int32_t parent = sd::ParentOf(skeleton, n);
        if (parent < 0)
        {
            local.m_X[uint32_t(n)] = global.m_X[uint32_t(n)];
            return;
        }
        local.m_X[uint32_t(n)] = invMul(global.m_X[uint32_t(parent)], global.m_X[uint32_t(n)]);
        if (n == stopNode)
            return;
        n = parent;
    }
}

// The conjugate stands for the inverse of the parent's rotation, which holds only for unit
// quaternions.
void SkeletonPoseComputeLocalRotationOfChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                             int32_t node, int32_t stopNode)
{
    for (int32_t n = node;;)
    {
        const int32_t parent = sd::ParentOf(skeleton, n);
        if (parent < 0)
        {
            local.m_X[uint32_t(n)].q = global.m_X[uint32_t(n)].q;
            return;
        }
        local.m_X[uint32_t(n)].q = normalize(quatMul(quatConj(global.m_X[uint32_t(parent)].q), global.m_X[uint32_t(n)].q));
        if (n == stopNode)
            return;
        n = parent;
    }
}

// Scales each lane by the limit on its side of zero, so -1 lands on the minimum and 1 on the
// maximum. With limits -0.7 and 1.2, -0.5 becomes -0.35 and 0.5 becomes 0.6. A zero limit holds
// that side at 0, and a limit of the opposite sign passes the value through unscaled.
float4 AxesMuscleToAngle(const Axes& axes, float4 values)
{
    const sd::Lanes v(values), m(axes.m_Limit.m_Min), M(axes.m_Limit.m_Max);
    sd::Lanes a(values);
    for (int i = 0; i < 4; ++i)
    {
        if (v.v[i] < 0.0f)
            a.v[i] = m.v[i] < 0.0f ? -v.v[i] * m.v[i] : (m.v[i] > 0.0f ? v.v[i] : 0.0f);
        else
            a.v[i] = M.v[i] > 0.0f ? v.v[i] * M.v[i] : (M.v[i] < 0.0f ? v.v[i] : 0.0f);
    }
    return a.Get();
}

// Undoes AxesMuscleToAngle lane by lane: with a minimum of -0.7, -0.35 gives back -0.5. A zero
// limit yields 0 instead of a division by zero. Angles beyond a limit are not clamped and give
// values outside -1 to 1.
float4 AxesAngleToMuscle(const Axes& axes, float4 angles)
{
    const sd::Lanes a(angles), m(axes.m_Limit.m_Min), M(axes.m_Limit.m_Max);
    sd::Lanes v(angles);
    for (int i = 0; i < 4; ++i)
    {
        if (a.v[i] < 0.0f)
            v.v[i] = m.v[i] < 0.0f ? -a.v[i] * sd::Reciprocal(m.v[i]) : (m.v[i] > 0.0f ? a.v[i] : 0.0f);
        else
            v.v[i] = M.v[i] > 0.0f ? a.v[i] * sd::Reciprocal(M.v[i]) : (M.v[i] < 0.0f ? a.v[i] : 0.0f);
    }
    return v.Get();
}

// Builds a rotation in the muscle frame and carries it into the node's local space with the
// frame's pre- and post-rotation. Only q of the node changes.
void SkeletonSetDoF(const Skeleton& skeleton, SkeletonPose& pose, float4 values, int32_t node)
{
    const Axes* frame = sd::FrameOf(skeleton, node);
    xform& x = pose.m_X[uint32_t(node)];
    if (frame == nullptr)
    {
        // Without a frame the values are half-angle tangents, the quaternion's x, y and z over w:
        // (1, 0, 0) gives a quarter turn about x.
        x.q = normalize(withW(values, float4(1.0f)));
        return;
    }
    float4 q;
    if (frame->m_Type == 3)
    {
        // Type 3 takes the values as angles in radians and turns about x first, then y, then z.
        const sd::Lanes h(values * 0.5f);
        const float4 rx(std::sin(h.v[0]), 0.0f, 0.0f, std::cos(h.v[0]));
        const float4 ry(0.0f, std::sin(h.v[1]), 0.0f, std::cos(h.v[1]));
        const float4 rz(0.0f, 0.0f, std::sin(h.v[2]), std::cos(h.v[2]));
        q = quatMul(quatMul(rz, ry), rx);
    }
    else
    {
        // The limits turn values into angles, and the tangent of half an angle is a quaternion's
        // vector part when w is 1. Signs can be applied after the tangent because it is an odd
        // function.
        const sd::Lanes t(sd::TanApprox(AxesMuscleToAngle(*frame, values) * 0.5f) * sgn(frame->m_Sgn));
        const float tx = t.v[0], ty = t.v[1], tz = t.v[2];
        // Type 1 is the product swing times twist, type 2 twist times swing, written out with w =
        // 1; the other types add the three tangents into one turn. For type 1, tangents (1, 0.5,
        // 0) give (1, 0.5, -0.5, 1) before normalising.
        if (frame->m_Type == 1)
            q = normalize(float4(tx, ty + tx * tz, tz - tx * ty, 1.0f));
        else if (frame->m_Type == 2)
            q = normalize(float4(tx, ty - tx * tz, tz + tx * ty, 1.0f));
        else
            q = normalize(float4(tx, ty, tz, 1.0f));
    }
    x.q = normalize(quatMul(quatMul(frame->m_PreQ, q), quatConj(frame->m_PostQ)));
}

// Takes the pre- and post-rotation off the local rotation, reads angles from what remains
// according to the frame type, and scales them by the limits.
void SkeletonGetDoF(float4& values, const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    const Axes* frame = sd::FrameOf(skeleton, node);
    const float4 r = pose.m_X[uint32_t(node)].q;
    if (frame == nullptr)
    {
        const float w = r.w() != 0.0f ? r.w() : 0.000001f;
        values = withW(r * reciprocal(float4(w)), float4(0.0f));
        return;
    }
    const sd::Lanes Q(normalize(quatMul(quatMul(quatConj(frame->m_PreQ), r), frame->m_PostQ)));
    const float qx = Q.v[0], qy = Q.v[1], qz = Q.v[2], qw = Q.v[3];
    float4 angles;
    if (frame->m_Type == 3)
    {
        // k is minus half the sine of the y angle. Near plus or minus 0.5 the x and z turns share
        // one axis and cannot be told apart, so z is set to 0 and x takes the whole turn. These
        // branches also keep the asin argument within its domain.
        const float k = qx * qz - qw * qy;
        if (k >= 0.499998987f)
            angles = float4(std::atan2(qw * qx - qy * qz, -qx * qz - qw * qy), -1.57079637f, 0.0f, 0.0f);
        else if (k <= -0.499998987f)
            angles = float4(std::atan2(qx * qy - qz * qw, qy * qy + qw * qw - 0.5f), 1.57079637f, 0.0f, 0.0f);
        else
            angles = float4(std::atan2(qw * qx + qy * qz, qz * qz + qw * qw - 0.5f), float(-std::asin(2.0 * double(k))),
                            std::atan2(qx * qy + qz * qw, qx * qx + qw * qw - 0.5f), 0.0f);
    }
    else
    {
        const float w = qw != 0.0f ? qw : 0.000001f;
        const float inverse = sd::Reciprocal(w);
        const float X = qx * inverse, Y = qy * inverse, Z = qz * inverse;
        // Solves the type 1 and type 2 products for the swing; d is 1 plus the squared twist
        // tangent. For type 1, (1, 0.5, -0.5) has d = 2 and gives back y = (0.5 + 0.5) / 2 = 0.5
        // and z = (-0.5 + 0.5) / 2 = 0.
        const float d = 1.0f + X * X;
        float4 t;
        if (frame->m_Type == 2)
            t = float4(X, (Y + X * Z) / d, (Z - X * Y) / d, 0.0f);
        else if (frame->m_Type == 1)
            t = float4(X, (Y - X * Z) / d, (Z + X * Y) / d, 0.0f);
        else
            t = float4(X, Y, Z, 0.0f);
        const sd::Lanes signed_(t * sgn(frame->m_Sgn));
        angles = float4(2.0f * std::atan(signed_.v[0]), 2.0f * std::atan(signed_.v[1]), 2.0f * std::atan(signed_.v[2]), 0.0f);
    }
    values = AxesAngleToMuscle(*frame, angles);
}

// Both rotations must be in the same space. The shortest arc between the two axis directions is
// applied on top of the rotation, so no extra twist about the axis is added. A node without a
// frame is left alone.
void SkeletonAlignAxis(const Skeleton& skeleton, float4 target, float4& rotation, int32_t node)
{
    const Axes* frame = sd::FrameOf(skeleton, node);
    if (frame == nullptr)
        return;
    const float4 xAxis(1.0f, 0.0f, 0.0f, 0.0f);
    const float4 a = quatMulVec(normalize(quatMul(rotation, frame->m_PostQ)), xAxis);
    const float4 b = quatMulVec(normalize(quatMul(target, frame->m_PostQ)), xAxis);
    rotation = normalize(quatMul(quatArcRotate(a, b), rotation));
}

// Scales the local translations of the middle and end nodes, and leaves the global pose unchanged.
void SkeletonStretchLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, float4 target, float4 stretch,
                         SkeletonPose& local, SkeletonPose& global)
{
    (void)skeleton;
    const float4 a = global.m_X[uint32_t(top)].t, b = global.m_X[uint32_t(middle)].t, c = global.m_X[uint32_t(end)].t;
    const float reach = sd::SafeLength(b - a) + sd::SafeLength(c - b);
    const float r = sd::SafeLength(target - a) * sd::Reciprocal(reach);
    const float s = stretch.x();
    if (r > 1.0f - s)
    {
        // The stretch starts at r = 1 - s and grows with the square of f, so it sets in without a
        // jump. For s = 0.1 it starts at r = 0.9; r = 1 gives f = 0.5 and k = 1.025, and r = 1.1
        // or more gives the full k = 1.1.
        const float f = std::min(std::max((r - (1.0f - s)) * sd::Reciprocal(2.0f * s), 0.0f), 1.0f);
        const float k = 1.0f + s * f * f;
        local.m_X[uint32_t(middle)].t = local.m_X[uint32_t(middle)].t * k;
        local.m_X[uint32_t(end)].t = local.m_X[uint32_t(end)].t * k;
    }
}

void SkeletonTwoBoneIK(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, float4 target, float weight,
                       SkeletonPose& local, SkeletonPose& global)
{
    xform* L = local.m_X.Get();
    xform* G = global.m_X.Get();
    const uint32_t a = uint32_t(top), b = uint32_t(middle), c = uint32_t(end);
    // Kept so that the solved rotations can be blended with the original ones by weight.
    const float4 keptTop = L[a].q;
    const float4 keptMiddle = L[b].q;

    float4 muscles;
    SkeletonGetDoF(muscles, skeleton, local, middle);
    // The solve starts from a middle joint without y swing and with z at nine tenths, so a joint
    // at its z limit of 1 starts from 0.9. The globals below must follow before lengths are
    // measured.
    SkeletonSetDoF(skeleton, local, muscles * float4(1.0f, 0.0f, 0.9f, 0.0f), middle);
    SkeletonPoseComputeGlobalOfNode(skeleton, local, global, end, middle);

    const float A = sd::SafeLength(G[b].t - G[a].t);
    const float B = sd::SafeLength(G[c].t - G[b].t);
    const float C = sd::SafeLength(G[c].t - G[a].t);
    const float D = sd::SafeLength(target - G[a].t);
    const float inverseAB = sd::Reciprocal(A * B) * 0.5f;
    // Law of cosines for the inner angle at the middle joint, now and with the end at the target's
    // distance. With A = B = 1, D = 1 gives a cosine of 0.5, or 60 degrees. The clamp covers
    // targets out of reach: D = 3 gives -3.5, taken as -1, a straight limb.
    const float current = std::acos(std::min(std::max((A * A + B * B - C * C) * inverseAB, -1.0f), 1.0f));
    const float wanted = std::acos(std::min(std::max((A * A + B * B - D * D) * inverseAB, -1.0f), 1.0f));

    // A straight or folded limb has no bend plane: it is only aimed.
    const float4 bend = cross(G[b].t - G[a].t, G[c].t - G[b].t);
    if (sd::SafeLength(bend) > sd::kDegenerateLength && A > sd::kDegenerateLength && B > sd::kDegenerateLength)
    {
        const float4 axis = normalize(bend);
        // Half the angle, as a quaternion needs. A wanted angle smaller than the current one makes
        // it positive, which turns the lower bone further around the bend axis. The axis is in
        // global space, hence the multiplication from the left.
        const float half = 0.5f * (current - wanted);
        G[b].q = normalize(quatMul(withW(axis * std::sin(half), float4(std::cos(half))), G[b].q));
        SkeletonPoseComputeLocalOfChain(skeleton, global, local, middle, middle);
    }
    // Blending comes before the aim, and the globals are refreshed after it, so the top joint is
    // aimed with the end where the weighted bend really puts it.
    L[b].q = quatLerp(keptMiddle, L[b].q, weight);
    SkeletonPoseComputeGlobalOfNode(skeleton, local, global, end, middle);

    // Aim: an end or target on the top joint, or an aim straight away from the end, has no
    // single shortest turn, and the top joint stays as it is.
    const float4 toEnd = G[c].t - G[a].t;
    const float4 toTarget = target - G[a].t;
    const float endLength = sd::SafeLength(toEnd), targetLength = sd::SafeLength(toTarget);
    const bool opposite = endLength > sd::kDegenerateLength && targetLength > sd::kDegenerateLength &&
                          dot3(toEnd, toTarget).x() <= -(1.0f - 1e-6f) * endLength * targetLength;
    if (endLength > sd::kDegenerateLength && targetLength > sd::kDegenerateLength && !opposite)
    {
        G[a].q = normalize(quatMul(quatArcRotate(toEnd, toTarget), G[a].q));
        SkeletonPoseComputeLocalOfChain(skeleton, global, local, top, top);
    }
    // The kept share falls with the fourth power: at weight 0.5 only 0.0625 of the original top
    // rotation remains, while weight 0 restores it fully.
    const float rest = 1.0f - weight;
    L[a].q = quatLerp(L[a].q, keptTop, rest * rest * rest * rest);
}

// The global pose is the reference pose the frame is measured in, and needs current transforms for
// the node, its parent and the child. A child of -1 means there is no bone to follow. Nodes
// without a frame are skipped.
void SkeletonSetupAxes(Skeleton& skeleton, const SkeletonPose& global, const AxesDescription& row, int32_t node,
                       int32_t child, int flag, float lengthFactor)
{
    const int32_t axesId = skeleton.m_Node[uint32_t(node)].m_AxesId;
    if (axesId < 0)
        return;
    Axes& frame = skeleton.m_AxesArray[uint32_t(axesId)];
    const float toRadians = 0.0174532924f;
    frame.m_Limit.m_Min = float4(row.m_Min[0] * toRadians, row.m_Min[1] * toRadians, row.m_Min[2] * toRadians, 0.0f);
    frame.m_Limit.m_Max = float4(row.m_Max[0] * toRadians, row.m_Max[1] * toRadians, row.m_Max[2] * toRadians, 0.0f);
    const float4 mirror = flag != 0 ? float4(1.0f) : float4(-1.0f, 1.0f, -1.0f, -1.0f);
    frame.m_Sgn = float4(row.m_Sgn[0], row.m_Sgn[1], row.m_Sgn[2], 1.0f) * mirror;
    // Negating w alone gives the inverse rotation, since a quaternion and its negative stand for
    // the same turn.
    const float4 pre = flag != 0 ? float4(row.m_PreQ[0], row.m_PreQ[1], row.m_PreQ[2], row.m_PreQ[3])
                                 : float4(row.m_PreQ[0], row.m_PreQ[1], row.m_PreQ[2], -row.m_PreQ[3]);
    frame.m_Type = uint32_t(row.m_Type);

    const xform& g = global.m_X[uint32_t(node)];
    const float4 hint(row.m_Hint[0], row.m_Hint[1], row.m_Hint[2], 0.0f);
    float4 X(1.0f, 0.0f, 0.0f, 0.0f), Y(0.0f, 1.0f, 0.0f, 0.0f), Z(0.0f, 0.0f, 1.0f, 0.0f);
    float length = 1.0f;
    if (child != -1)
    {
        const float4 bone = global.m_X[uint32_t(child)].t - g.t;
        // A negative length factor points X against the bone. The hint must not be parallel to X,
        // or the cross product has no direction to normalise.
        X = normalize(lengthFactor * bone);
        Y = normalize(cross(hint, X));
        Z = cross(X, Y);
        length = sd::SafeLength(bone);
    }
    if (row.m_Axis != 0)
    {
        const int code = row.m_Axis;
        // An axis code replaces the bone direction: 2 gives X = (0, 1, 0) and -3 gives (0, 0, -1).
        // Codes outside -3 to 3 are handled as -3. The length measured along the bone is kept.
        const int axis = code >= -3 && code <= 3 ? code : -3;
        const float sign = axis > 0 ? 1.0f : -1.0f;
        const int which = (axis > 0 ? axis : -axis) - 1;
        float lanes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        lanes[which] = sign;
        X = float4(lanes[0], lanes[1], lanes[2], 0.0f);
        Y = normalize(cross(hint, X));
        Z = cross(X, Y);
    }
    // The rotation whose matrix has X, Y and Z as its columns.
    const sd::Lanes x(X), y(Y), z(Z);
    const float m00 = x.v[0], m10 = x.v[1], m20 = x.v[2];
    const float m01 = y.v[0], m11 = y.v[1], m21 = y.v[2];
    const float m02 = z.v[0], m12 = z.v[1], m22 = z.v[2];
    float4 R;
    const float trace = m00 + m11 + m22;
    // The branches divide by a component that is large enough, which avoids a divisor near zero.
    // The identity has trace 3, so s = 0.25 and w = 1; a half turn about x has trace -1 and takes
    // the next branch with s = 4 and x = 1.
    if (trace > 0.0f)
    {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        R = float4((m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s);
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        R = float4(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    }
    else if (m11 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        R = float4((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        R = float4((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
    }
    R = normalize(R);
    const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
    const float4 parentRotation = parent >= 0 ? global.m_X[uint32_t(parent)].q : quatIdentity();
    // In SkeletonSetDoF, zero muscle values leave PreQ times the conjugate of PostQ. R cancels
    // there, leaving the parent's inverse, pre and the node's global rotation, so with an identity
    // pre the node returns to its reference local rotation.
    frame.m_PreQ = normalize(quatMul(quatMul(quatConj(parentRotation), pre), R));
    frame.m_PostQ = normalize(quatMul(quatConj(g.q), R));
    frame.m_Length = std::fabs(lengthFactor) * (child != -1 ? length : 1.0f);
}
} // namespace rezizuv
