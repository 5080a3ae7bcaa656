/*
 * Checks skeleton poses, joint frames and limb solvers on small hand-made skeletons. Parent lists
 * become skeletons through MakeSkeleton, and poses are converted between local and global space,
 * whole or along one chain, in both directions. Further tests copy poses by node name, map muscle
 * values to rotations and back through a node's frame, and set such frames up. The solver tests
 * share Limb, a chain of three nodes with two unit bones: the solvers change its local pose, and
 * the result is read there or from a freshly computed global pose.
 */
#include "Runtime/Animation/Rezizuv/Skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"

namespace rezizuv_skeleton_test
{
using namespace rezizuv;

void ExpectNear4(float4 a, float4 b, float tolerance, const std::string& what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << ", lane " << i;
}

void ExpectFinite(float4 a, const std::string& what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::isfinite(a[i])) << what << ", lane " << i;
}

// The same rotation, whichever sign it is written with.
void ExpectSameRotation(float4 a, float4 b, float tolerance, const std::string& what)
{
    // q and -q are the same rotation, and for unit quaternions their dot product is 1 or -1, hence
    // the absolute value. The tolerance applies to the cosine of half the angle between the two,
    // so it is looser than it looks: 1e-6 still passes an angle of about 0.0028 radians.
    EXPECT_NEAR(std::fabs(dot(a, b)), 1.0f, tolerance) << what;
}

// The axis must have unit length for the result to be a unit quaternion; a caller with a rounded
// axis normalizes afterwards.
float4 AxisAngle(float x, float y, float z, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return float4(x * s, y * s, z * s, std::cos(angle * 0.5f));
}

// A parent of -1 marks the root. Node i is named 0x100 + i, so two skeletons made here share names
// until a test changes them. The axes argument only reserves frames: a node uses one once the test
// sets its m_AxesId.
Skeleton* MakeSkeleton(memory::Allocator& allocator, const std::vector<int32_t>& parents, uint32_t axes = 0)
{
    Skeleton* skeleton = CreateSkeleton(uint32_t(parents.size()), axes, allocator);
    for (size_t i = 0; i < parents.size(); ++i)
    {
        skeleton->m_Node[i].m_ParentId = parents[i];
        skeleton->m_ID[i] = 0x100 + uint32_t(i);
    }
    return skeleton;
}

TEST(SkeletonPoses, ConversionsRoundTripAndWorkInPlace)
{
    memory::ChainedAllocator allocator(1 << 16);
    // One node: both ways copy it.
    Skeleton* one = MakeSkeleton(allocator, {-1});
    SkeletonPose* local = CreateSkeletonPose(*one, allocator);
    SkeletonPose* global = CreateSkeletonPose(*one, allocator);
    local->m_X[0] = xform(float4(1, 2, 3, 0), AxisAngle(0, 1, 0, 0.4f), float4(2.0f));
    SkeletonPoseComputeGlobal(*one, *local, *global);
    ExpectNear4(global->m_X[0].t, float4(1, 2, 3, 0), 0, "one node, global");
    SkeletonPoseComputeLocal(*one, *global, *local);
    ExpectNear4(local->m_X[0].q, AxisAngle(0, 1, 0, 0.4f), 0, "one node, local");

    // Thirty nodes, a tree with a parent always before its child.
    std::mt19937 random(7);
    // Parents are drawn from 0 to i - 1, which keeps each parent ahead of its child. The checks
    // compare conversions with one another, so they do not rest on particular random values.
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<int32_t> parents = {-1};
    for (int i = 1; i < 30; ++i)
        parents.push_back(int32_t(random() % uint32_t(i)));
    Skeleton* tree = MakeSkeleton(allocator, parents);
    SkeletonPose* original = CreateSkeletonPose(*tree, allocator);
    // The scalar part of 1.5 keeps the quaternion well away from zero length before it is
    // normalized, and scales stay within 0.8 to 1.2, so dividing by them on the way back to local
    // is well conditioned.
    for (uint32_t i = 0; i < 30; ++i)
        original->m_X[i] = xform(float4(unit(random), unit(random), unit(random), 0),
                                 normalize(float4(unit(random), unit(random), unit(random), 1.5f)),
                                 float4(1.0f + 0.2f * unit(random), 1.0f + 0.2f * unit(random), 1.0f + 0.2f * unit(random), 1.0f));
    SkeletonPose* g = CreateSkeletonPose(*tree, allocator);
    SkeletonPose* back = CreateSkeletonPose(*tree, allocator);
    SkeletonPoseComputeGlobal(*tree, *original, *g);
    SkeletonPoseComputeLocal(*tree, *g, *back);
    SkeletonPose* inPlace = CreateSkeletonPose(*tree, allocator);
    SkeletonPoseCopy(*original, *inPlace);
    // Source and destination are the same pose here, so a node's local value is gone once its
    // global one is written. The separate result g is the reference.
    SkeletonPoseComputeGlobal(*tree, *inPlace, *inPlace);
    for (uint32_t i = 0; i < 30; ++i)
        ExpectNear4(inPlace->m_X[i].t, g->m_X[i].t, 1e-5f, "in place global " + std::to_string(i));
    // The harder direction in place: a node's local transform needs its parent's global one, so a
    // parent must not be overwritten before its children are done.
    SkeletonPoseComputeLocal(*tree, *inPlace, *inPlace);
    for (uint32_t i = 0; i < 30; ++i)
    {
        const std::string node = "node " + std::to_string(i);
        ExpectNear4(back->m_X[i].t, original->m_X[i].t, 1e-5f, node + " t");
        // Rotations are compared regardless of sign, because the round trip may return -q for q.
        ExpectSameRotation(back->m_X[i].q, original->m_X[i].q, 1e-5f, node + " q");
        ExpectNear4(back->m_X[i].s, original->m_X[i].s, 1e-5f, node + " s");
        ExpectNear4(inPlace->m_X[i].t, original->m_X[i].t, 1e-5f, node + " in place t");
        ExpectSameRotation(inPlace->m_X[i].q, original->m_X[i].q, 1e-5f, node + " in place q");
    }

    // With the node as its own stop, only it is recomputed, from its parent's stored transform.
    const int32_t node = 29, parent = parents[29];
    SkeletonPose* partial = CreateSkeletonPose(*tree, allocator);
    // Plants a parent transform that differs from the real one in g, so the result shows whether
    // the stored value was used or computed afresh.
    partial->m_X[uint32_t(parent)] = xform(float4(5, 0, 0, 0), AxisAngle(0, 0, 1, 1.0f), float4(1.0f));
    SkeletonPoseComputeGlobalOfNode(*tree, *original, *partial, node, node);
    const xform expected = mul(partial->m_X[uint32_t(parent)], original->m_X[uint32_t(node)]);
    ExpectNear4(partial->m_X[uint32_t(node)].t, expected.t, 1e-6f, "the node");
    ExpectNear4(partial->m_X[uint32_t(parent)].t, float4(5, 0, 0, 0), 0, "its parent, untouched");
    // With the root as stop the whole chain up is recomputed.
    SkeletonPoseComputeGlobalOfNode(*tree, *original, *partial, node, 0);
    // Matching g means that the planted parent transform was replaced as well; otherwise the node
    // would still hang from x = 5.
    ExpectNear4(partial->m_X[uint32_t(node)].t, g->m_X[uint32_t(node)].t, 1e-5f, "the chain");
    SkeletonPose* chain = CreateSkeletonPose(*tree, allocator);
    // A stop of -1 is no node, so the walk goes on through the root.
    SkeletonPoseComputeLocalOfChain(*tree, *g, *chain, node, -1);
    ExpectNear4(chain->m_X[uint32_t(parent)].t, original->m_X[uint32_t(parent)].t, 1e-5f, "the local chain");
}

TEST(SkeletonPoses, RotationOnlyConversionsAgreeWithTheWholeOnes)
{
    memory::ChainedAllocator allocator(1 << 14);
    // A plain chain, so a walk from node 3 passes through every node.
    Skeleton* chain = MakeSkeleton(allocator, {-1, 0, 1, 2});
    SkeletonPose* local = CreateSkeletonPose(*chain, allocator);
    // The four turns share one axis, so the global angles simply add up: 0.4, 1.2, 2.4 and 4.0
    // radians. The axis is rounded, hence the normalize.
    for (uint32_t i = 0; i < 4; ++i)
        local->m_X[i] = xform(float4(1, 0, 0, 0), normalize(AxisAngle(0.3f, 0.8f, 0.52f, 0.4f * float(i + 1))), float4(1.0f));
    SkeletonPose* whole = CreateSkeletonPose(*chain, allocator);
    SkeletonPoseComputeGlobal(*chain, *local, *whole);
    SkeletonPose* rotations = CreateSkeletonPose(*chain, allocator);
    SkeletonPoseComputeGlobalRotationOfNode(*chain, *local, *rotations, 3, -1);
    for (uint32_t i = 0; i < 4; ++i)
        ExpectSameRotation(rotations->m_X[i].q, whole->m_X[i].q, 1e-6f, "global " + std::to_string(i));
    // Local translations are 1 along x, so a rotation-only conversion that also wrote translations
    // would leave something other than the pose's initial zero.
    ExpectNear4(rotations->m_X[3].t, float4(0.0f), 0, "translations untouched");
    SkeletonPose* back = CreateSkeletonPose(*chain, allocator);
    // The stop is inclusive: nodes 3, 2 and 1 are converted. Node 1 still needs the global
    // rotation of node 0, which is read from whole and not changed.
    SkeletonPoseComputeLocalRotationOfChain(*chain, *whole, *back, 3, 1);
    ExpectSameRotation(back->m_X[3].q, local->m_X[3].q, 1e-5f, "local 3");
    ExpectSameRotation(back->m_X[1].q, local->m_X[1].q, 1e-5f, "local 1, the stop");
    // The identity is what the new pose started with.
    ExpectNear4(back->m_X[0].q, quatIdentity(), 0, "above the stop untouched");
}

TEST(SkeletonFrames, AligningSwingsTheFrameAxisOntoTheTargetsAndKeepsTheTwist)
{
    memory::ChainedAllocator allocator(1 << 14);
    Skeleton* skeleton = MakeSkeleton(allocator, {-1, 0}, 1);
    skeleton->m_Node[1].m_AxesId = 0;
    // A turned post-rotation makes the frame's x axis differ from the node's own, so aligning the
    // wrong one of the two would fail.
    skeleton->m_AxesArray[0].m_PostQ = AxisAngle(0, 0, 1, 0.5f);
    const float4 post = skeleton->m_AxesArray[0].m_PostQ;
    const float4 target = AxisAngle(0, 1, 0, 1.0f);
    float4 rotation = AxisAngle(1, 0, 0, 0.7f);
    SkeletonAlignAxis(*skeleton, target, rotation, 1);
    const float4 x(1, 0, 0, 0);
    // Only where the x axis ends up is compared. The whole rotations may still differ by a turn
    // about that axis.
    ExpectNear4(quatMulVec(quatMul(rotation, post), x), quatMulVec(quatMul(target, post), x), 1e-5f, "frame x axis");
    // A node without a frame is left alone.
    float4 unchanged = AxisAngle(1, 0, 0, 0.7f);
    SkeletonAlignAxis(*skeleton, target, unchanged, 0);
    ExpectNear4(unchanged, AxisAngle(1, 0, 0, 0.7f), 0, "no frame");
}

TEST(SkeletonPoses, LookUpsAndCopiesByName)
{
    memory::ChainedAllocator allocator(1 << 14);
    Skeleton* a = MakeSkeleton(allocator, {-1, 0, 1});
    Skeleton* b = MakeSkeleton(allocator, {-1, 0, 1, 0});
    // Makes b's names 0x102, 0x999, 0x100, 0x100 against a's 0x100, 0x101, 0x102: the order
    // differs, one name is missing on each side, and one occurs twice in b.
    b->m_ID[0] = 0x102;
    b->m_ID[1] = 0x999;
    b->m_ID[2] = 0x100;
    b->m_ID[3] = 0x100;
    // Nodes 2 and 3 both have this name, and the lower index wins.
    EXPECT_EQ(SkeletonFindNode(*b, 0x100), 2);
    EXPECT_EQ(SkeletonFindNode(*b, 0x555), -1);
    int32_t indices[3], reverse[4];
    SkeletonBuildIndexArray(indices, *a, *b);
    // One entry for each node of a, holding the node of b with its name: 0x100 is at 2, 0x101 is
    // nowhere, 0x102 is at 0.
    EXPECT_EQ(std::vector<int32_t>(indices, indices + 3), (std::vector<int32_t>{2, -1, 0}));
    SkeletonBuildReverseIndexArray(reverse, indices, *a, *b);
    // One entry for each node of b, pointing back into a. Node 3 gets -1 although its name exists
    // in a, because the forward array refers to node 2 only.
    EXPECT_EQ(std::vector<int32_t>(reverse, reverse + 4), (std::vector<int32_t>{2, -1, 0, -1}));
    SkeletonPose* source = CreateSkeletonPose(*a, allocator);
    SkeletonPose* destination = CreateSkeletonPose(*b, allocator);
    for (uint32_t i = 0; i < 3; ++i)
        source->m_X[i].t = float4(float(i + 1), 0, 0, 0);
    SkeletonPoseCopyByID(*a, *source, *b, *destination);
    // Node 0 of a carries x = 1 and node 2 carries x = 3. The 2 of node 1 has no node to go to,
    // and unmatched nodes keep their initial 0.
    EXPECT_EQ(destination->m_X[2].t.x(), 1.0f);
    EXPECT_EQ(destination->m_X[0].t.x(), 3.0f);
    EXPECT_EQ(destination->m_X[1].t.x(), 0.0f);
    EXPECT_EQ(destination->m_X[3].t.x(), 0.0f) << "only the first node of a name";
}

TEST(SkeletonFrames, MuscleValuesMapThroughTheFrame)
{
    memory::ChainedAllocator allocator(1 << 14);
    Skeleton* skeleton = MakeSkeleton(allocator, {-1, 0, 1}, 2);
    // Nodes 1 and 2 get a frame each, and node 0 stays without one for the last check.
    skeleton->m_Node[1].m_AxesId = 0;
    skeleton->m_Node[2].m_AxesId = 1;
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, allocator);

    // A default frame: values are angles in radians.
    SkeletonSetDoF(*skeleton, *pose, float4(0.5f, 0, 0, 0), 1);
    ExpectSameRotation(pose->m_X[1].q, AxisAngle(1, 0, 0, 0.5f), 1e-6f, "0.5 about x");
    float4 values;
    SkeletonGetDoF(values, *skeleton, *pose, 1);
    ExpectNear4(values, float4(0.5f, 0, 0, 0), 1e-5f, "read back");
    SkeletonSetDoF(*skeleton, *pose, float4(0.3f, -0.4f, 0.2f, 0), 1);
    SkeletonGetDoF(values, *skeleton, *pose, 1);
    ExpectNear4(values, float4(0.3f, -0.4f, 0.2f, 0), 1e-5f, "three angles read back");

    // Limits spread -1 .. 1 over the minimum and maximum angles.
    Axes& limited = skeleton->m_AxesArray[1];
    limited.m_Type = 1;
    struct Case
    {
        float4 min, max, values, angles;
    };
    // Values are scaled from 0 outward: positive ones by the maximum, negative ones by the size of
    // the minimum. In the second case -1 gives -0.5, 0.5 gives 0.5 * 2 = 1 and 1 gives 2. In the
    // third, zero limits allow no turn, and y, whose minimum is above its maximum, gives 0.3 and
    // not the -0.3 that scaling by -1 would.
    const Case cases[] = {
        {float4(-1, -1, -1, 0), float4(1, 1, 1, 0), float4(-1, 1, 0.5f, 0), float4(-1, 1, 0.5f, 0)},
        {float4(-0.5f, -0.5f, -0.5f, 0), float4(2, 2, 2, 0), float4(-1, 0.5f, 1, 0), float4(-0.5f, 1, 2, 0)},
        {float4(0, 0.2f, -0.5f, 0), float4(0, -1, 1, 0), float4(-1, 0.3f, 0, 0), float4(0, 0.3f, 0, 0)},
    };
    for (const Case& c : cases)
    {
        limited.m_Limit.m_Min = c.min;
        limited.m_Limit.m_Max = c.max;
        ExpectNear4(AxesMuscleToAngle(limited, c.values), c.angles, 1e-6f, "angles");
    }
    // Limits of one radian either way make values equal to angles, so the types below are compared
    // on the same input.
    limited.m_Limit.m_Min = float4(-1, -1, -1, 0);
    limited.m_Limit.m_Max = float4(1, 1, 1, 0);
    // Each type may build a different rotation from the three values, but reading it back must
    // return what was set.
    for (uint32_t type : {1u, 2u, 7u})
    {
        limited.m_Type = type;
        SkeletonSetDoF(*skeleton, *pose, float4(0.6f, -0.3f, 0.4f, 0), 2);
        SkeletonGetDoF(values, *skeleton, *pose, 2);
        ExpectNear4(values, float4(0.6f, -0.3f, 0.4f, 0), 2e-4f, "type " + std::to_string(type));
    }
    // Type 1 is the swing after the twist: a pure twist is a rotation about x.
    limited.m_Type = 1;
    SkeletonSetDoF(*skeleton, *pose, float4(0.5f, 0, 0, 0), 2);
    // With the other two values at 0 there is no swing, so only the twist is left.
    ExpectSameRotation(pose->m_X[2].q, AxisAngle(1, 0, 0, 0.5f), 1e-4f, "type 1 twist");

    // Without a frame the values are the rotation's vector part over its scalar part.
    SkeletonSetDoF(*skeleton, *pose, float4(0.1f, 0.2f, -0.3f, 0), 0);
    // The stored rotation is (0.1, 0.2, -0.3, 1) brought to unit length by dividing by sqrt(1.14).
    // Dividing its vector part by its scalar part cancels that length again.
    SkeletonGetDoF(values, *skeleton, *pose, 0);
    ExpectNear4(values, float4(0.1f, 0.2f, -0.3f, 0), 1e-5f, "no frame");
}

TEST(SkeletonFrames, SetupAxesMirrorsTheFrameForFlagZero)
{
    memory::ChainedAllocator allocator(1 << 14);
    Skeleton* skeleton = MakeSkeleton(allocator, {-1, 0}, 2);
    skeleton->m_Node[0].m_AxesId = 0;
    skeleton->m_Node[1].m_AxesId = 1;
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
    // Only node 1 is moved, so the bone from node 0 is (0, 2, 0), while both reference rotations
    // stay as the new pose has them.
    global->m_X[1].t = float4(0, 2, 0, 0);
    const float4 pre = normalize(float4(0.1f, 0.2f, 0.3f, 0.9f));
    AxesDescription row = {{pre.x(), pre.y(), pre.z(), pre.w()}, {0, 0, 1, 0}, {-40, -30, -20, 0}, {50, 60, 70, 0},
                           {1, -1, 1, 0}, 2, 0};
    SkeletonSetupAxes(*skeleton, *global, row, 1, -1, 1, 1.0f);
    const Axes& right = skeleton->m_AxesArray[1];
    ExpectNear4(right.m_Sgn, float4(1, -1, 1, 1), 0, "signs");
    // The description gives limits in degrees and the frame stores radians: -40 degrees becomes
    // about -0.698.
    ExpectNear4(right.m_Limit.m_Min, float4(-40 * 0.0174532924f, -30 * 0.0174532924f, -20 * 0.0174532924f, 0), 1e-6f, "min");
    ExpectSameRotation(right.m_PreQ, pre, 1e-6f, "pre-rotation");
    EXPECT_EQ(right.m_Type, 2u);
    EXPECT_EQ(right.m_Length, 1.0f);
    // Writes into the same frame that right refers to, so everything about the unmirrored frame
    // has to be checked before this call.
    SkeletonSetupAxes(*skeleton, *global, row, 1, -1, 0, 1.0f);
    const Axes& left = skeleton->m_AxesArray[1];
    // Starting from the signs (1, -1, 1, 1), lanes x, z and w have flipped while y has stayed at
    // -1.
    ExpectNear4(left.m_Sgn, float4(-1, -1, -1, -1), 0, "mirrored signs");
    // Negating only the scalar part gives the inverse rotation, up to the sign of the whole
    // quaternion: the same angle turned the other way.
    ExpectSameRotation(left.m_PreQ, float4(pre.x(), pre.y(), pre.z(), -pre.w()), 1e-6f, "mirrored pre-rotation");

    // With a child the frame's x axis runs along the bone and the length is the bone's.
    SkeletonSetupAxes(*skeleton, *global, row, 0, 1, 1, -2.0f);
    const Axes& root = skeleton->m_AxesArray[0];
    // The last argument scales the bone: its size 2 times the 2 of -2.0 gives 4, so the stored
    // length is positive even for a negative factor.
    EXPECT_NEAR(root.m_Length, 4.0f, 1e-5f);
    // The bone points along +y and the factor is negative, so x ends up pointing along -y.
    ExpectNear4(quatMulVec(root.m_PostQ, float4(1, 0, 0, 0)), float4(0, -1, 0, 0), 1e-5f, "x along -k times the bone");
    // Muscle values 0 give the reference rotation turned by the pre-rotation.
    SkeletonPose* local = CreateSkeletonPose(*skeleton, allocator);
    // The limits are uneven, -40 to 50 degrees for the first lane, yet 0 still means no turn,
    // because each side is scaled separately from 0.
    SkeletonSetDoF(*skeleton, *local, float4(0.0f), 0);
    ExpectSameRotation(local->m_X[0].q, pre, 1e-5f, "zero muscles");
}

struct Limb
{
    memory::ChainedAllocator allocator{1 << 14};
    Skeleton* skeleton;
    SkeletonPose* local;
    SkeletonPose* global;

    // A shoulder, an elbow one unit on and a hand one more, the elbow bent by the given angle.
    explicit Limb(float bend)
    {
        skeleton = MakeSkeleton(allocator, {-1, 0, 1});
        local = CreateSkeletonPose(*skeleton, allocator);
        global = CreateSkeletonPose(*skeleton, allocator);
        local->m_X[1].t = float4(1, 0, 0, 0);
        local->m_X[2].t = float4(1, 0, 0, 0);
        local->m_X[1].q = AxisAngle(0, 0, 1, bend);
        SkeletonPoseComputeGlobal(*skeleton, *local, *global);
    }
    // Recomputes the global pose first, so the position returned depends on the local pose alone.
    // A solver that changed only the global pose would not pass.
    float4 End()
    {
        SkeletonPoseComputeGlobal(*skeleton, *local, *global);
        return global->m_X[2].t;
    }
};

TEST(SkeletonSolvers, StretchLimbLengthensAsTheTargetNearsTheReach)
{
    struct Case
    {
        float reach;
        float factor;
    };
    // The factor stays 1 well inside the reach and stops at 1.1, one plus the allowed 0.1. In
    // between it rises gently: 0.95 is a quarter of the way from 0.9 to 1.1, and 1 + 0.1 * 0.25 *
    // 0.25 = 1.00625.
    const Case cases[] = {{0.95f, 1.00625f}, {0.85f, 1.0f}, {1.1f, 1.1f}, {1.5f, 1.1f}, {0.0f, 1.0f}};
    for (const Case& c : cases)
    {
        Limb limb(0.0f);
        // The straight limb is 2 long, so the target lies at reach times its full length.
        SkeletonStretchLimb(*limb.skeleton, 0, 1, 2, float4(2.0f * c.reach, 0, 0, 0), float4(0.1f), *limb.local, *limb.global);
        // Bones are 1 long, so the new x of each child is the stretch factor itself. Both bones
        // take the same one, and the top node does not move.
        EXPECT_NEAR(limb.local->m_X[1].t.x(), c.factor, 1e-5f) << c.reach;
        EXPECT_NEAR(limb.local->m_X[2].t.x(), c.factor, 1e-5f) << c.reach;
        EXPECT_EQ(limb.local->m_X[0].t.x(), 0.0f) << c.reach;
    }
}

TEST(SkeletonSolvers, TwoBoneIKReachesWhatItCanAndNeverGivesNaN)
{
    // The distances are 1.5, about 1.35 and about 1.16. Two unit bones reach anything from 0 to 2
    // away, so the hand can land exactly on each target.
    const float4 targets[] = {float4(1.2f, 0.9f, 0, 0), float4(0.8f, 0.6f, 0.9f, 0), float4(-0.5f, 1.0f, 0.3f, 0)};
    for (const float4& target : targets)
    {
        // A fresh limb for each target, bent from the start so that it has a bend plane.
        Limb limb(0.6f);
        SkeletonTwoBoneIK(*limb.skeleton, 0, 1, 2, target, 1.0f, *limb.local, *limb.global);
        ExpectNear4(limb.End(), target, 1e-4f, "weight 1");
    }
    {
        Limb limb(0.6f);
        // Copies taken before the call, since the solver writes to the same local pose.
        const float4 top = limb.local->m_X[0].q, middle = limb.local->m_X[1].q;
        SkeletonTwoBoneIK(*limb.skeleton, 0, 1, 2, float4(1.2f, 0.9f, 0, 0), 0.0f, *limb.local, *limb.global);
        ExpectSameRotation(limb.local->m_X[0].q, top, 1e-6f, "weight 0, top");
        ExpectSameRotation(limb.local->m_X[1].q, middle, 1e-6f, "weight 0, middle");
    }
    // Straight and folded limbs have no bend plane; a target straight behind has no single turn.
    struct Case
    {
        const char* name;
        float bend;
        float4 target;
    };
    // A bend of pi puts the hand back on the shoulder, so the direction from shoulder to hand
    // vanishes; in the last case the same happens to the direction to the target.
    const Case degenerate[] = {
        {"straight, target off the line", 0.0f, float4(1, 1, 0, 0)},
        {"straight, target on the line", 0.0f, float4(1.5f, 0, 0, 0)},
        {"folded back", 3.14159265f, float4(0.5f, 0.5f, 0, 0)},
        {"target straight behind", 0.0f, float4(-1.5f, 0, 0, 0)},
        {"target on the shoulder", 0.6f, float4(0, 0, 0, 0)},
    };
    for (const Case& c : degenerate)
    {
        Limb limb(c.bend);
        SkeletonTwoBoneIK(*limb.skeleton, 0, 1, 2, c.target, 1.0f, *limb.local, *limb.global);
        for (uint32_t i = 0; i < 3; ++i)
        {
            ExpectFinite(limb.local->m_X[i].q, std::string(c.name) + ", node " + std::to_string(i));
            // Finite lanes alone do not make a rotation, so the length is checked too. Whether the
            // hand arrives is not asked of these cases.
            EXPECT_NEAR(dot(limb.local->m_X[i].q, limb.local->m_X[i].q), 1.0f, 1e-5f) << c.name;
        }
    }
    {
        // An aim straight behind leaves the top joint as it was.
        Limb limb(0.0f);
        // The hand is at x = 2 and the target at x = -1.5, exactly opposite. A half turn about any
        // perpendicular axis would aim there, so the solver must not pick one at random.
        const float4 top = limb.local->m_X[0].q;
        SkeletonTwoBoneIK(*limb.skeleton, 0, 1, 2, float4(-1.5f, 0, 0, 0), 1.0f, *limb.local, *limb.global);
        ExpectSameRotation(limb.local->m_X[0].q, top, 1e-6f, "target behind, top");
    }
}
} // namespace rezizuv_skeleton_test
