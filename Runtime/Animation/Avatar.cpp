/*
 * Keeps an avatar constant in a private arena, reads and writes it, and answers questions about
 * its human bones. The constant arrives in one of two ways: SetAsset copies a finished one in as a
 * single blob, or a reading Transfer builds it in the arena piece by piece. The bone queries turn
 * a bone number into a skeleton node and then into that node's frame, and fall back to a neutral
 * value when a step finds nothing. The rotation helpers convert between limit-space values,
 * half-angle tangents and quaternions. SetMuscleMinMax and SetParameter edit the constant in
 * place.
 */
#include "Runtime/Animation/Avatar.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Animation/Rezizuv/Skeleton.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Serialize/Blobification/RelocatableBlobWriter.h"

IMPLEMENT_OBJECT_CLASS(Avatar)
IMPLEMENT_OBJECT_SERIALIZE(Avatar)

// A pose, limit or proportion of no number poses every bone below it as none. A transform's rotation
// and scale go back to the identity's (w and scale 1), every other number to 0; an index out of its
// arrays refuses the whole constant below.
const StoredFieldRange kAvatarRanges[] = {
    StoredFinite("m_Avatar.*.m_X.q.w", 1.0),
    StoredFinite("m_Avatar.*.m_X.s", 1.0),
    StoredFinite("m_Avatar.*.*.m_X.q.w", 1.0),
    StoredFinite("m_Avatar.*.*.m_X.s", 1.0),
    StoredFinite("m_Avatar.*.m_RootX.q.w", 1.0),
    StoredFinite("m_Avatar.*.m_RootX.s", 1.0),
    StoredFinite("m_Avatar.m_RootMotionBoneX.q.w", 1.0),
    StoredFinite("m_Avatar.m_RootMotionBoneX.s", 1.0),
    StoredFinite("m_Avatar.m_Human.m_Scale", 1.0, 1e6),
    // The human's twists and stretches put back to its own defaults.
    StoredFinite("m_Avatar.m_Human.m_ArmTwist", 0.5, 1e6),
    StoredFinite("m_Avatar.m_Human.m_ForeArmTwist", 0.5, 1e6),
    StoredFinite("m_Avatar.m_Human.m_UpperLegTwist", 0.5, 1e6),
    StoredFinite("m_Avatar.m_Human.m_LegTwist", 0.5, 1e6),
    StoredFinite("m_Avatar.m_Human.m_ArmStretch", 0.05, 1e6),
    StoredFinite("m_Avatar.m_Human.m_LegStretch", 0.05, 1e6),
    StoredFinite("m_Avatar.*.m_Skeleton.m_AxesArray.m_PreQ.w", 1.0),
    StoredFinite("m_Avatar.*.m_Skeleton.m_AxesArray.m_PostQ.w", 1.0),
    StoredFinite("m_Avatar.*.m_Skeleton.m_AxesArray.m_Sgn", 1.0),
    StoredFinite("m_Avatar.*.m_Skeleton.m_AxesArray.m_Length", 1.0, 1e6),
    StoredFinite("m_Avatar", 0.0),
};
REGISTER_STORED_FIELD_RANGES(Avatar, kAvatarRanges)

namespace avatar_detail
{
using rezizuv::float4;

// Human bone numbers as GetHumanSkeletonNodeIndex takes them; the two feet-height getters return
// the m_Length of these bones' frames.
const int kLeftFootBone = 5;
const int kRightFootBone = 6;

// The degree-to-radian factor and the constants of the half-angle tangent, by their bits, so that
// every build gets the same single-precision values.
float FromBits(uint32_t bits)
{
    // Copying the bytes is the defined way to reinterpret an integer as a float; a pointer cast
    // would break the aliasing rules.
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
const float kDegreesToRadians = FromBits(0x3C8EFA35u);
const float kHalfPi = FromBits(0x3FC90FDBu);
const float kHalfAngleLow = FromBits(0xBFC90FD3u);
const float kHalfAngleHigh = FromBits(0x3FC90FE3u);
const float kTanK1 = FromBits(0x3C1F166Du);
const float kTanK2 = FromBits(0xBEDBB51Eu);
const float kTanK3 = FromBits(0xBDC42983u);
const float kZeroW = FromBits(0x358637BDu);

// Spreads a float4 into an array so that components can be picked by index. The aligned store
// faults on an address that is not a multiple of 16, hence the alignas. It is a copy: a changed
// lane reaches the source only if the caller builds a new float4 from v, as SetMuscleMinMax does.
struct Lanes
{
    alignas(16) float v[4];
    explicit Lanes(float4 a) { _mm_store_ps(v, a.v); }
};

Quaternionf ToQuaternion(float4 q) { return Quaternionf(q.x(), q.y(), q.z(), q.w()); }
float4 FromQuaternion(const Quaternionf& q) { return float4(q.x, q.y, q.z, q.w); }

float SignOf(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }

// Brings an infinite reciprocal back to the largest finite float of the same sign.
// RotationToLimits multiplies an angle by this, and an angle of 0 times infinity would be NaN,
// while 0 times a finite number stays 0.
float ClampedReciprocal(float x)
{
    const float r = rezizuv::reciprocal(float4(x)).x();
    const float kMax = 3.4028235e38f;
    return r > kMax ? kMax : (r < -kMax ? -kMax : r);
}

// Limit space to angle (per component) and on to the signed half-angle tangents.
void LimitTangents(const rezizuv::Axes& axes, const float in[3], float out[3])
{
    // A negative input is scaled by the minimum and any other by the maximum, so -1 reaches m_Min
    // and 1 reaches m_Max. With a minimum of -0.5, an input of -1 gives 0.5 * -1 = -0.5 radians. A
    // bound of exactly 0 locks that direction at 0, and a bound on the wrong side of 0 lets the
    // input through as an angle already in radians.
    const Lanes m(axes.m_Limit.m_Min), M(axes.m_Limit.m_Max), s(axes.m_Sgn);
    for (int i = 0; i < 3; ++i)
    {
        const float x = in[i];
        float a;
        if (x < 0.0f)
            a = m.v[i] < 0.0f ? -m.v[i] * x : (m.v[i] > 0.0f ? x : 0.0f);
        else
            a = M.v[i] > 0.0f ? x * M.v[i] : (M.v[i] < 0.0f ? x : 0.0f);
        // The half angle keeps only the precision it has beside pi/2.
        volatile float lifted = std::fabs(a) * 0.5f + kHalfPi;
        // The variable is volatile so that the addition is really rounded to single precision;
        // otherwise the compiler could cancel adding and subtracting kHalfPi, and the dropped low
        // bits would come back. The sign goes on afterwards because the rounding works on the
        // absolute value.
        float h = SignOf(a) * (lifted - kHalfPi);
        // Holding the half angle near plus or minus pi/2 keeps it in the range where the fraction
        // below stands in for the tangent.
        h = h < kHalfAngleLow ? kHalfAngleLow : (h > kHalfAngleHigh ? kHalfAngleHigh : h);
        const float h2 = h * h;
        const float t = (h + kTanK3 * h2 * h) / (1.0f + h2 * (kTanK2 + kTanK1 * h2));
        // A sign lane of 0 counts as positive, so the tangent is either kept or mirrored, never
        // wiped out.
        out[i] = t * (s.v[i] < 0.0f ? -1.0f : 1.0f);
    }
}

float4 TangentsToRotation(uint32_t type, const float t[3])
{
    // Writes out the product of a roll (x, 0, 0, 1) and a swing (0, y, z, 1) without a general
    // quaternion multiply. Type 2 is roll times swing and the other branch swing times roll, which
    // differ just in the sign of the x*z and x*y terms. With x at 0 both give the same rotation.
    const float x = t[0], y = t[1], z = t[2];
    if (type == 2)
        return rezizuv::normalize(float4(x, y - x * z, z + x * y, 1.0f));
    return rezizuv::normalize(float4(x, y + x * z, z - x * y, 1.0f));
}

// A rotation of the frame into its three limit-space values, for the frame types 1 and 2.
void RotationToLimits(const rezizuv::Axes& axes, float4 rotation, float out[3])
{
    // Undoes TangentsToRotation and then LimitTangents. Dividing by w brings the quaternion back
    // to the form with w = 1, and a w of exactly 0 is replaced first because the division would
    // not be finite.
    const Lanes q(rotation), m(axes.m_Limit.m_Min), M(axes.m_Limit.m_Max), s(axes.m_Sgn);
    const float w = q.v[3] == 0.0f ? kZeroW : q.v[3];
    const float x = q.v[0] / w, y = q.v[1] / w, z = q.v[2] / w;
    const float d = 1.0f + x * x;
    float values[3];
    if (axes.m_Type == 2)
    {
        // Solves the type 2 product for its swing: y + x*z expands to the original y times (1 +
        // x*x), so dividing by d recovers it. The other branch has the signs swapped to match its
        // own product. A change to the formulas in TangentsToRotation has to be mirrored here.
        values[0] = x;
        values[1] = (y + x * z) / d;
        values[2] = (z - x * y) / d;
    }
    else
    {
        values[0] = x;
        values[1] = (y - x * z) / d;
        values[2] = (z + x * y) / d;
    }
    for (int i = 0; i < 3; ++i)
    {
        // The sign is applied before the arc tangent, and doubling turns the half angle into the
        // full one. Dividing by the bound then reverses the scaling of LimitTangents: with a
        // minimum of -0.5, an angle of -0.25 becomes -0.5. The cases for a zero or wrong-sided
        // bound are the same as there.
        const float a = 2.0f * std::atan(values[i] * (s.v[i] < 0.0f ? -1.0f : 1.0f));
        if (a < 0.0f)
            out[i] = m.v[i] < 0.0f ? a * ClampedReciprocal(-m.v[i]) : (m.v[i] > 0.0f ? a : 0.0f);
        else
            out[i] = M.v[i] > 0.0f ? a * ClampedReciprocal(M.v[i]) : (M.v[i] < 0.0f ? a : 0.0f);
    }
}

// The roll of a local rotation removed in the frame, through the core's conversions for the frame
// types other than 1 and 2. The core works on skeletons; a one-node skeleton on the stack holds a
// copy of the frame (the links are self-relative, so the records must sit together).
float4 RemoveRollThroughCore(const rezizuv::Axes& frame, float4 local)
{
    struct OneNode
    {
        rezizuv::Node node;
        rezizuv::Axes axes;
        uint32_t id = 0;
        rezizuv::Skeleton skeleton;
        rezizuv::xform x;
        rezizuv::SkeletonPose pose;
    } one;
    // A node without a parent that points at frame 0 is the smallest skeleton on which the core
    // can read and write the three values of a rotation.
    one.node.m_ParentId = -1;
    one.node.m_AxesId = 0;
    one.axes = frame;
    one.skeleton.m_Count = 1;
    one.skeleton.m_Node.Set(&one.node);
    one.skeleton.m_ID.Set(&one.id);
    one.skeleton.m_AxesCount = 1;
    one.skeleton.m_AxesArray.Set(&one.axes);
    one.pose.m_Count = 1;
    one.pose.m_X.Set(&one.x);
    one.x.q = local;
    float4 values;
    rezizuv::SkeletonGetDoF(values, one.skeleton, one.pose, 0);
    Lanes v(values);
    // The first value is the roll. Clearing it between the read and the write leaves the other two
    // as they were, and the core rebuilds the rotation into one.x.q from them.
    v.v[0] = 0.0f;
    rezizuv::SkeletonSetDoF(one.skeleton, one.pose, float4(v.v[0], v.v[1], v.v[2], 0.0f), 0);
    return one.x.q;
}
} // namespace avatar_detail

namespace ad = avatar_detail;

Avatar::Avatar(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Allocator(kBlockSize), m_Avatar(nullptr), m_AvatarSize(0), m_ObjectUsers(this, kMemDynamicArray)
{
}

Avatar::~Avatar()
{
    NotifyUsers();
    // The message travels through the list, so the list can be emptied only once it has been sent.
    BackReferenceList::Clear(m_ObjectUsers);
    m_TOS.clear();
    // The constant was placed in the arena, so it is never deleted by itself: the pointer is
    // dropped and the reset gives back its memory.
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

void Avatar::NotifyUsers() { BackReferenceList::SendMessage(m_ObjectUsers, kOnDidModifyAvatar); }

void Avatar::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    NotifyUsers();
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsHuman())
        return;
    // IsHuman has already established that the human and its skeleton exist and that the skeleton
    // has a node, so both links can be followed here.
    const rezizuv::Skeleton& human = *m_Avatar->m_Human->m_Skeleton.Get();
    if (m_Avatar->m_HumanSkeletonIndexCount == human.m_Count || m_Avatar->m_AvatarSkeleton.IsNull())
        return;
    // The array is taken from the avatar's own arena because the constant links to it and both
    // must live equally long. When the allocation fails, the old count and link stay together as
    // they were.
    int32_t* indices = rezizuv::memory::ConstructArray<int32_t>(m_Allocator, human.m_Count, 4);
    if (indices == nullptr)
        return;
    rezizuv::SkeletonBuildIndexArray(indices, human, *m_Avatar->m_AvatarSkeleton.Get());
    m_Avatar->m_HumanSkeletonIndexCount = human.m_Count;
    m_Avatar->m_HumanSkeletonIndexArray.Set(indices);
}

void Avatar::SetAsset(const rezizuv::AvatarConstant* constant, const NameTable& names)
{
    // The blob is written before the arena is reset: the constant may live in it.
    dynamic_array<uint8_t> blob(kMemDynamicArray);
    if (constant != nullptr)
    {
        RelocatableBlobWriter writer(blob, 0, RelocatableBlobWriter::kNativeBuildTarget);
        writer.TransferRoot(*const_cast<rezizuv::AvatarConstant*>(constant));
    }
    // The table is copied before anything of the avatar changes, so the caller may pass the
    // avatar's own table. The swap further down puts the copy in place.
    NameTable copy(names);
    m_Avatar = nullptr;
    m_AvatarSize = 0;
    m_Allocator.Reset();
    if (!blob.empty())
    {
        void* memory = m_Allocator.Allocate(uint32_t(blob.size()), 16);
        if (memory != nullptr)
        {
            // Copying the bytes is enough because the links inside the blob are self-relative and
            // hold wherever it lies. If the arena has no memory, the avatar ends without a
            // constant and with size 0, but it still takes the new names and tells its users.
            std::memcpy(memory, blob.data(), blob.size());
            m_Avatar = static_cast<rezizuv::AvatarConstant*>(memory);
            m_AvatarSize = uint32_t(blob.size());
        }
    }
    blob.release();
    m_TOS.swap(copy);
    NotifyUsers();
}

bool Avatar::IsHuman() const
{
    // The order matters: each test guards the link that the next one follows. Other methods rely
    // on a true result to reach m_Human and its skeleton without checks of their own.
    return m_Avatar != nullptr && !m_Avatar->m_Human.IsNull() && !m_Avatar->m_Human->m_Skeleton.IsNull() &&
           m_Avatar->m_Human->m_Skeleton->m_Count > 0;
}

// An index of -1 means no root motion bone; AvatarBuilder leaves it so for human avatars and when
// the description names none.
bool Avatar::HasRootMotion() const { return m_Avatar != nullptr && m_Avatar->m_RootMotionBoneIndex != -1; }

float Avatar::GetHumanScale() const { return IsHuman() ? m_Avatar->m_Human->m_Scale : 1.0f; }

float Avatar::GetLeftFeetBottomHeight() const
{
    const rezizuv::Axes* axes = GetBoneAxes(ad::kLeftFootBone);
    return axes != nullptr ? axes->m_Length : 0.0f;
}

float Avatar::GetRightFeetBottomHeight() const
{
    const rezizuv::Axes* axes = GetBoneAxes(ad::kRightFootBone);
    return axes != nullptr ? axes->m_Length : 0.0f;
}

int Avatar::GetHumanSkeletonNodeIndex(int bone) const
{
    // Bone numbers run through the body, then the left fingers, then the right fingers, and each
    // hand's table starts at 0, so the first number of the range is subtracted. The result counts
    // nodes of the human skeleton, not of the avatar skeleton.
    if (bone < 0 || bone >= HumanTrait::kBoneCount || !IsHuman())
        return -1;
    const rezizuv::Human& human = *m_Avatar->m_Human.Get();
    if (bone < HumanTrait::kBodyBoneCount)
        return human.m_HumanBoneIndex[bone];
    if (bone < HumanTrait::kFirstRightFingerBone)
        return human.m_LeftHand.IsNull() ? -1 : human.m_LeftHand->m_HandBoneIndex[bone - HumanTrait::kFirstLeftFingerBone];
    return human.m_RightHand.IsNull() ? -1 : human.m_RightHand->m_HandBoneIndex[bone - HumanTrait::kFirstRightFingerBone];
}

rezizuv::Axes* Avatar::FindBoneAxes(int bone) const
{
    // Goes from bone to node to frame and checks the index at both steps, since a node may carry
    // no frame. It hands out a writable pointer into the constant, which SetMuscleMinMax needs;
    // outside callers get the const view from GetBoneAxes.
    const int node = GetHumanSkeletonNodeIndex(bone);
    if (node < 0)
        return nullptr;
    rezizuv::Skeleton& skeleton = *m_Avatar->m_Human->m_Skeleton.Get();
    if (uint32_t(node) >= skeleton.m_Count)
        return nullptr;
    const int32_t axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    if (axes < 0 || uint32_t(axes) >= skeleton.m_AxesCount)
        return nullptr;
    return &skeleton.m_AxesArray[uint32_t(axes)];
}

const rezizuv::Axes* Avatar::GetBoneAxes(int bone) const { return FindBoneAxes(bone); }

float Avatar::GetAxisLength(int bone) const
{
    const rezizuv::Axes* axes = GetBoneAxes(bone);
    return axes != nullptr ? axes->m_Length : 0.0f;
}

Quaternionf Avatar::GetPreRotation(int bone) const
{
    const rezizuv::Axes* axes = GetBoneAxes(bone);
    return axes != nullptr ? ad::ToQuaternion(rezizuv::normalize(axes->m_PreQ)) : Quaternionf();
}

Quaternionf Avatar::GetPostRotation(int bone) const
{
    const rezizuv::Axes* axes = GetBoneAxes(bone);
    return axes != nullptr ? ad::ToQuaternion(rezizuv::normalize(axes->m_PostQ)) : Quaternionf();
}

Vector3f Avatar::GetLimitSign(int bone) const
{
    const rezizuv::Axes* axes = GetBoneAxes(bone);
    // Signs of 1 mirror nothing, which is the neutral answer for a bone without a frame.
    if (axes == nullptr)
        return Vector3f(1.0f, 1.0f, 1.0f);
    return Vector3f(axes->m_Sgn.x(), axes->m_Sgn.y(), axes->m_Sgn.z());
}

Quaternionf Avatar::GetZYRoll(int bone, const Vector3f& muscles) const
{
    const rezizuv::Axes* axes = GetBoneAxes(bone);
    if (axes == nullptr)
        return Quaternionf();
    const float values[3] = {muscles.x, muscles.y, muscles.z};
    float t[3];
    ad::LimitTangents(*axes, values, t);
    // The product is formed in the order of type 1 whatever the type of the frame, and the frame's
    // pre and post rotations are left out.
    return ad::ToQuaternion(ad::TangentsToRotation(1, t));
}

Quaternionf Avatar::GetZYPostQ(int bone, const Quaternionf& parentRotation, const Quaternionf& rotation) const
{
    using rezizuv::normalize;
    using rezizuv::quatConj;
    using rezizuv::quatMul;
    const rezizuv::Axes* axes = GetBoneAxes(bone);
    if (axes == nullptr)
        return Quaternionf();
    const rezizuv::float4 P = ad::FromQuaternion(parentRotation);
    // For unit quaternions the conjugate is the inverse, so this takes the parent's rotation off
    // and leaves the local one.
    const rezizuv::float4 L = normalize(quatMul(quatConj(P), ad::FromQuaternion(rotation)));
    rezizuv::float4 N;
    if (axes->m_Type == 1 || axes->m_Type == 2)
    {
        // Moves the local rotation into the frame, where the roll is the first limit value. That
        // value is set to 0, the rotation is rebuilt with the frame's own type, and the same pre
        // and post rotations are undone again to give the local rotation without roll.
        const rezizuv::float4 A = normalize(quatMul(quatMul(quatConj(axes->m_PreQ), L), axes->m_PostQ));
        float values[3];
        ad::RotationToLimits(*axes, A, values);
        values[0] = 0.0f;
        float t[3];
        ad::LimitTangents(*axes, values, t);
        const rezizuv::float4 R = ad::TangentsToRotation(axes->m_Type, t);
        N = normalize(quatMul(quatMul(axes->m_PreQ, R), quatConj(axes->m_PostQ)));
    }
    else
        N = ad::RemoveRollThroughCore(*axes, L);
    // The result carries the parent's rotation in front and the frame's post rotation behind, so
    // it describes the frame rather than the bone's own local rotation.
    return ad::ToQuaternion(normalize(normalize(quatMul(quatMul(P, N), axes->m_PostQ))));
}

void Avatar::SetMuscleMinMax(int muscle, float minimum, float maximum)
{
    // A muscle drives one axis of one bone. The loop looks for the axis whose muscle number
    // matches and changes that lane alone, so the limits of the bone's other axes survive. For
    // example, a maximum of 90 degrees is stored as about 1.571 radians.
    const int bone = HumanTrait::BoneFromMuscle(muscle);
    rezizuv::Axes* axes = FindBoneAxes(bone);
    if (axes == nullptr)
        return;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (HumanTrait::MuscleFromBone(bone, axis) != muscle)
            continue;
        ad::Lanes low(axes->m_Limit.m_Min), high(axes->m_Limit.m_Max);
        low.v[axis] = minimum * ad::kDegreesToRadians;
        high.v[axis] = maximum * ad::kDegreesToRadians;
        axes->m_Limit.m_Min = rezizuv::float4(low.v[0], low.v[1], low.v[2], low.v[3]);
        axes->m_Limit.m_Max = rezizuv::float4(high.v[0], high.v[1], high.v[2], high.v[3]);
        return;
    }
}

void Avatar::SetParameter(int parameter, float value)
{
    if (!IsHuman())
        return;
    rezizuv::Human& human = *m_Avatar->m_Human.Get();
    // The position in this table is the parameter number callers pass, so the order is part of the
    // interface and has to agree with kParameterCount.
    float* const fields[kParameterCount] = {&human.m_ArmTwist,  &human.m_ForeArmTwist, &human.m_UpperLegTwist,
                                            &human.m_LegTwist,  &human.m_ArmStretch,   &human.m_LegStretch,
                                            &human.m_FeetSpacing};
    if (parameter >= 0 && parameter < kParameterCount)
        *fields[parameter] = value;
}

template <class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The size goes first because a reading transfer uses it below to reserve the arena before the
    // constant arrives.
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        if constexpr (TransferFunction::IsTypeTreeTransfer())
        {
            // Describing the layout takes just an object of the right type, so a temporary serves
            // and the avatar's own constant is not touched.
            rezizuv::AvatarConstant layout;
            transfer.Transfer(layout, "m_Avatar");
        }
        else
        {
            if (m_Avatar == nullptr)
            {
                // The stored size is a hint from the file, the constant's size in memory, where links
                // and alignment make it larger than its stored bytes. A size more than the bytes
                // left could fill is not reserved, so a damaged size cannot ask for more memory than
                // the data itself could.
                if constexpr (TransferFunction::IsReading())
                {
                    // With 100 bytes left in the data, a size of up to 800 is reserved. A larger
                    // one merely skips the reservation and the read goes on.
                    if (m_AvatarSize <= kMaxMemoryPerStoredByte * transfer.GetCachedReader().GetBytesLeft())
                        m_Allocator.Reserve(m_AvatarSize);
                }
                // This also happens when writing an avatar without a constant: an empty one is
                // made so that the field is still stored.
                m_Avatar = rezizuv::memory::Construct<rezizuv::AvatarConstant>(m_Allocator, 16);
            }
            if (m_Avatar == nullptr)
            {
                // Without memory for the constant its data is still passed through a temporary, so
                // that the transfer reaches the names that follow.
                rezizuv::AvatarConstant scratch;
                transfer.Transfer(scratch, "m_Avatar");
            }
            else
            {
                // While the constant is transferred, its arrays have to come from the avatar's
                // arena and not from the allocator of the transfer. The previous one is put back
                // before anything else is transferred.
                rezizuv::memory::Allocator* previous = transfer.GetAllocator();
                transfer.SetAllocator(&m_Allocator);
                transfer.Transfer(*m_Avatar, "m_Avatar");
                transfer.SetAllocator(previous);
                // Evaluation follows the constant's indices unchecked: one that leaves its arrays
                // refuses the read and the avatar keeps no constant.
                if constexpr (TransferFunction::IsReading())
                {
                    if (!rezizuv::CheckAvatarConstant(*m_Avatar))
                    {
                        rezizuv::RefuseStoredData(transfer);
                        // Clearing the pointer is what makes IsValid and IsHuman false after a
                        // refused read. The names below are still transferred, so the order of the
                        // fields stays the same.
                        m_Avatar = nullptr;
                        m_AvatarSize = 0;
                    }
                }
            }
        }
        rezizuv::TransferControllerNames(transfer, m_TOS, "m_TOS");
    }
}
