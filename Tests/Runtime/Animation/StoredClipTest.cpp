// A clip's stored bytes: written and read back through the clip's own transfer, byte streams
// patched the way a damaged or hostile bundle would hold them, and the type tree's field order.
#include "Runtime/Animation/AnimationClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/Rezizuv/Clip.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Animation/Rezizuv/Maths.h"
#include "Runtime/Animation/Rezizuv/RezizuvAllocator.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/ReferenceRemapTransfer.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Mesh/CompressedAnimationCurve.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"
#include "Tools/AnimationDataWriter/AnimatorClipWriter.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

using animation_data::StoredClipBytes;

// Stores one record on its own, as a field named data, with no clip around it. The tests use it to
// measure a record's stored size and to build a list that is spliced into a clip's stream.
// EndWrite comes before the return, so the caller gets the finished bytes.
template <class T>
Bytes RecordBytes(T& record)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    transfer.Transfer(record, "data");
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// False when the read was refused (a count or field that did not fit, or damaged data).
bool ReadClip(AnimationClip& clip, const Bytes& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    clip.SerializeRead(transfer);
    // A refusal reaches the caller through the reader's out-of-bounds state alone, so
    // SerializeRead has to raise it for damaged packed curves too, even where their bytes are all
    // present. The state is sampled before EndRead closes the read.
    const bool whole = !transfer.GetCachedReader().IsOutOfBounds();
    transfer.GetCachedReader().EndRead();
    return whole;
}

// Overwrites four bytes in place, in the machine's own byte order; at + 4 must not pass the end,
// and the stream keeps its length. The copy allows an offset that is not aligned.
void PutU32(Bytes& bytes, size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); }
uint32_t GetU32(const Bytes& bytes, size_t at)
{
    uint32_t value;
    std::memcpy(&value, &bytes[at], 4);
    return value;
}

// Offsets in the stream of a clip named "x" without curves (name 8 bytes, type 4, two switches
// aligned to 4, five empty lists, rate, wrap mode and bounds).
const size_t kCompressedSwitch = 12;
// Byte 16 starts six list counts of 4 bytes: rotation, compressed rotation, position, scale, float
// and object reference curves. They end at 40, followed by the rate at 40, the wrap mode at 44 and
// 24 bytes of bounds at 48, which puts the muscle clip's size at 72.
const size_t kRotationCount = 16;
const size_t kCompressedCount = 20;
const size_t kMuscleClipSize = 72;
const size_t kMuscleClip = 76;
// Inside the muscle clip: the goal count follows the root transform and the two look-at vectors.
const size_t kGoalCount = kMuscleClip + 48 + 16 + 16;
const size_t kStoredGoal = 56;
// The stored muscle clip of a default record, with a zeroed clip and an empty value table.
const size_t kStoredDefaultPose = 48 + 32 + 4 + 4 * kStoredGoal + 2 * (48 + 4 + 80 + 16) + 4 + 52 * 4;
// Adds up to 76 + 816 + 240 + 16 + 36 + 24 = 1208. The pose takes 816 bytes because the four goals
// need 4 + 224, the two hands 148 each and the 52 muscles 4 + 208, on top of 48 + 32. A stored
// field added before the index array moves this offset, and the tests that check or patch the
// indices would then hit other bytes.
const size_t kIndexCount = kMuscleClip + kStoredDefaultPose + 5 * 48 + 16 + (8 + 20 + 4 + 4) + 24;

class StoredClipTest : public ::testing::Test
{
protected:
    // The default name is the one the offsets above are counted for.
    AnimationClip& Clip(const char* name = "x")
    {
        AnimationClip& clip = NewClip();
        clip.SetName(name);
        return clip;
    }

    // Matches a part of a line, so a case can name the curve it expects without spelling out the
    // message; two hits within one line count once.
    int Logged(const std::string& part) const
    {
        int count = 0;
        for (const std::string& line : scope.Log())
            count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    // The bytes of an empty clip written with an animator clip's muscle data: the stored size
    // patched to a non-zero value and read back, so the muscle clip is live for editing.
    AnimationClip& AnimatorClip()
    {
        // This clip has no muscle clip in memory, yet it stores a default one with a size of 0,
        // which supplies the bytes edited below.
        AnimationClip& source = Clip();
        Bytes bytes = StoredClipBytes(source);
        // Reading takes a size of 0 as no muscle clip, so the value has to be non-zero; it is not
        // measured from the data that follows.
        PutU32(bytes, kMuscleClipSize, 4096);
        AnimationClip& clip = Clip();
        // EXPECT, because googletest's ASSERT macros return without a value and do not compile in
        // a function that returns one.
        EXPECT_TRUE(ReadClip(clip, bytes));
        return clip;
    }

    AnimationTestScope scope;
};

// Without rotation curves both list counts are 0 whichever way the switch is set, so one set of
// offsets serves both passes and the default muscle clip, with its 134 indices of -1, sits at the
// same place.
TEST_F(StoredClipTest, ARunTimeClipStoresEmptyRotationListsAndTheDefaultMuscleClipAndReadsBackEqual)
{
    for (bool compressed : {false, true})
    {
        AnimationClip& clip = Clip();
        clip.SetCompressed(compressed);
        const Bytes bytes = StoredClipBytes(clip);
        EXPECT_EQ(GetU32(bytes, kRotationCount), 0u) << compressed;
        EXPECT_EQ(GetU32(bytes, kCompressedCount), 0u) << compressed;
        EXPECT_EQ(GetU32(bytes, kMuscleClipSize), 0u) << compressed;
        EXPECT_EQ(GetU32(bytes, kIndexCount), 134u) << compressed;
        for (size_t i = 0; i < 134; ++i)
            ASSERT_EQ(int32_t(GetU32(bytes, kIndexCount + 4 + 4 * i)), -1) << i;

        // Starts with another name, so finding x afterwards proves that the read replaced it.
        AnimationClip& read = Clip("other");
        ASSERT_TRUE(ReadClip(read, bytes)) << compressed;
        EXPECT_STREQ(read.GetName(), "x");
        EXPECT_EQ(read.GetCompressed(), compressed);
        EXPECT_EQ(read.GetMuscleClip(), nullptr) << "a stored size of 0 means no muscle clip";
        EXPECT_EQ(read.GetBindingConstant().genericBindings.size(), 0u);
        EXPECT_EQ(read.GetBindingConstant().pptrCurveMapping.size(), 0u);
        // The clip just read holds no muscle clip, so writing it again has to produce the default
        // form anew, byte for byte the same.
        EXPECT_EQ(StoredClipBytes(read), bytes) << compressed;
    }
}

// The values come from the stored default form, since AnimatorClip changes nothing but the size
// word. That checks the writing and the reading of the defaults together.
TEST_F(StoredClipTest, TheDefaultMuscleClipHoldsItsDefaultsAndAZeroedClip)
{
    AnimationClip& clip = AnimatorClip();
    const ClipMuscleConstant* muscle = clip.GetMuscleClip();
    ASSERT_NE(muscle, nullptr);
    EXPECT_EQ(muscle->m_StartTime, 0.0f);
    EXPECT_EQ(muscle->m_StopTime, 1.0f);
    EXPECT_TRUE(muscle->m_KeepOriginalPositionY);
    EXPECT_FALSE(muscle->m_KeepOriginalPositionXZ);
    EXPECT_FALSE(muscle->m_LoopTime);
    for (int32_t index : muscle->m_IndexArray)
        ASSERT_EQ(index, -1);
    EXPECT_EQ(muscle->m_ValueArrayDeltaCount, 0u);
    // Rotations default to identity (w is 1) and scales to 1, so a transform that was merely
    // zeroed would fail here.
    EXPECT_EQ(muscle->m_DeltaPose.m_RootX.q.w(), 1.0f);
    EXPECT_EQ(muscle->m_DeltaPose.m_GoalArray[3].m_X.s.x(), 1.0f);
    EXPECT_EQ(muscle->m_DeltaPose.m_LeftHandPose.m_GrabX.q.w(), 1.0f);
    EXPECT_EQ(muscle->m_StartX.s.z(), 1.0f);
    const rezizuv::Clip* data = muscle->m_Clip.Get();
    ASSERT_NE(data, nullptr) << "the written form always holds the clip";
    EXPECT_EQ(data->m_StreamedClip.dataSize, 0u);
    EXPECT_EQ(data->m_DenseClip.m_SampleArraySize, 0u);
    EXPECT_EQ(data->m_DenseClip.m_FrameCount, 0);
    EXPECT_EQ(data->m_ConstantClip.dataSize, 0u);
    ASSERT_NE(data->m_Binding.Get(), nullptr);
    EXPECT_EQ(data->m_Binding->m_Count, 0u);
    EXPECT_FALSE(clip.IsAnimatorClip()) << "the muscle clip does not change the type";
}

TEST_F(StoredClipTest, BindingsAndMuscleArraysRoundTripUnchanged)
{
    AnimationClip& clip = AnimatorClip();
    GenericBinding binding;
    binding.path = 0xCAFEBABE;
    binding.attribute = 0x12345678;
    binding.classID = 4;
    clip.GetBindingConstant().genericBindings.push_back(binding);
    // The same object is pushed a second time, so its path and attribute carry over. 65535 is the
    // largest value 16 bits can hold, which shows that the class ID is not cut or read as
    // negative.
    binding.classID = 65535;
    binding.customType = 7;
    binding.isPPtrCurve = 1;
    clip.GetBindingConstant().genericBindings.push_back(binding);
    clip.GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>());
    ClipMuscleConstant* muscle = clip.GetMuscleClip();
    ASSERT_NE(muscle, nullptr);
    muscle->m_StopTime = 2.5f;
    // The last entry of 134, as index 51 below is the last of 52 muscles: a read that stops short
    // or slips by an element shows up there.
    muscle->m_IndexArray[133] = 17;
    muscle->m_LoopTime = true;
    muscle->m_DeltaPose.m_DoFArray[51] = 0.75f;
    muscle->m_DeltaPose.m_RightHandPose.m_Grab = 0.5f;
    // Arrays inside the blob come from the clip's allocator.
    ValueDelta* deltas = rezizuv::memory::ConstructArray<ValueDelta>(clip.GetMuscleAllocator(), 2, 4);
    deltas[1].m_Stop = 9.0f;
    // Pointer and count are set separately and have to agree, here on 2 elements; the same holds
    // for the sample array below.
    muscle->m_ValueArrayDelta.Set(deltas);
    muscle->m_ValueArrayDeltaCount = 2;
    rezizuv::Clip* data = muscle->m_Clip.Get();
    float* samples = rezizuv::memory::ConstructArray<float>(clip.GetMuscleAllocator(), 3, 4);
    samples[2] = -4.0f;
    data->m_DenseClip.m_SampleArray.Set(samples);
    data->m_DenseClip.m_SampleArraySize = 3;
    data->m_DenseClip.m_FrameCount = 1;

    const Bytes bytes = StoredClipBytes(clip);
    AnimationClip& read = Clip();
    ASSERT_TRUE(ReadClip(read, bytes));
    const auto& bindings = read.GetBindingConstant().genericBindings;
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0].path, 0xCAFEBABEu);
    EXPECT_EQ(bindings[0].attribute, 0x12345678u);
    EXPECT_EQ(bindings[0].classID, 4);
    EXPECT_EQ(bindings[0].customType, 0);
    EXPECT_EQ(bindings[0].isPPtrCurve, 0);
    EXPECT_EQ(bindings[1].classID, 65535);
    EXPECT_EQ(bindings[1].customType, 7);
    EXPECT_EQ(bindings[1].isPPtrCurve, 1);
    EXPECT_EQ(read.GetBindingConstant().pptrCurveMapping.size(), 1u);
    const ClipMuscleConstant* back = read.GetMuscleClip();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_StopTime, 2.5f);
    EXPECT_EQ(back->m_IndexArray[133], 17);
    EXPECT_TRUE(back->m_LoopTime);
    EXPECT_EQ(back->m_DeltaPose.m_DoFArray[51], 0.75f);
    EXPECT_EQ(back->m_DeltaPose.m_RightHandPose.m_Grab, 0.5f);
    ASSERT_EQ(back->m_ValueArrayDeltaCount, 2u);
    EXPECT_EQ(back->m_ValueArrayDelta[1].m_Stop, 9.0f);
    ASSERT_EQ(back->m_Clip->m_DenseClip.m_SampleArraySize, 3u);
    EXPECT_EQ(back->m_Clip->m_DenseClip.m_SampleArray[2], -4.0f);
    // Also covers the stored fields that are not compared one by one above.
    EXPECT_EQ(StoredClipBytes(read), bytes);
    // The clip has no curves at all, and its legacy length is then 1 although the muscle clip
    // stops at 2.5.
    EXPECT_FLOAT_EQ(read.GetLength(), 1.0f) << "a legacy clip's length is its curves' range";
    // Set after the byte comparison, because the type is part of the stored stream. A generic clip
    // takes its length from the muscle clip, here a stop of 2.5 with the start at its default of
    // 0.
    read.SetAnimationType(AnimationClip::kGeneric);
    EXPECT_FLOAT_EQ(read.GetLength(), 2.5f);

    // 20 stored bytes a binding, no padding.
    AnimationClipBindingConstant one;
    one.genericBindings.push_back(binding);
    // The count of the first list, one binding of 20 bytes, then the count of the empty second
    // list: 28 bytes in all.
    EXPECT_EQ(RecordBytes(one).size(), 4u + 20u + 4u);
}

// One clip with a curve of every kind and two events.
void FillClip(AnimationClip& clip)
{
    QuaternionCurve rotation;
    rotation.path = "hips/spine";
    // Keeps the key at 0.5 s a unit quaternion, a quarter turn about y. Packing leaves out the
    // largest component and rebuilds it from the unit length, so a key of another length would not
    // come back.
    const float h = std::sqrt(0.5f);
    rotation.curve.AddKey(KeyframeQuaternion(0.0f, Quaternionf(0, 0, 0, 1)));
    rotation.curve.AddKey(KeyframeQuaternion(0.5f, Quaternionf(0, h, 0, h), Quaternionf(0, 1, 0, 0), Quaternionf(0, 1, 0, 0)));
    rotation.curve.AddKey(KeyframeQuaternion(1.25f, Quaternionf(0, 1, 0, 0)));
    clip.GetRotationCurves().push_back(rotation);
    Vector3Curve position;
    position.path = "hips";
    position.curve.AddKey(KeyframeVector3(0.0f, Vector3f(1, 2, 3)));
    // The two vectors after the value are the in slope and the out slope. They differ, so a read
    // that swapped them would give an out slope of 1 instead of 2.
    position.curve.AddKey(KeyframeVector3(2.0f, Vector3f(-1, 0, 5), Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
    clip.GetPositionCurves().push_back(position);
    Vector3Curve scale;
    scale.path = "";
    scale.curve.AddKey(KeyframeVector3(0.25f, Vector3f(2, 2, 2)));
    clip.GetScaleCurves().push_back(scale);
    FloatCurve light;
    light.path = "lamp";
    light.attribute = "m_Intensity";
    light.classID = 108;
    light.curve = MakeCurve({{0.0f, 1.0f}, {0.75f, 0.25f}});
    light.curve.SetPostInfinity(2);
    clip.GetFloatCurves().push_back(light);
    PPtrCurve sprites;
    sprites.path = "icon";
    sprites.attribute = "m_Sprite";
    sprites.classID = 212;
    sprites.curve.resize(2);
    sprites.curve[1].time = 1.5f;
    clip.GetPPtrCurves().push_back(sprites);
    AnimationEvent first;
    first.time = 0.5f;
    first.functionName = "Step";
    first.intParameter = 3;
    // Added after the event at 0.5 s but earlier in time. Events are kept in time order, so Lift
    // is expected ahead of Step when the clip is read back.
    AnimationEvent second;
    second.time = 0.25f;
    second.functionName = "Lift";
    second.data = "left";
    clip.AddEvent(first);
    clip.AddEvent(second);
    clip.SetSampleRate(30.0f);
    clip.SetWrapMode(2);
    clip.SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
}

// The same filled clip goes through both storage forms. Compression touches the rotations alone,
// so the other curves, the events and the settings are compared exactly in both passes.
TEST_F(StoredClipTest, EveryCurveKindAndTheEventsReadBackPlainAndCompressed)
{
    for (bool compressed : {false, true})
    {
        // Four characters and the 4-byte length take 8 bytes, the same as the padded name x, so
        // kRotationCount still points at the rotation count.
        AnimationClip& clip = Clip("Walk");
        FillClip(clip);
        clip.SetCompressed(compressed);
        const Bytes bytes = StoredClipBytes(clip);
        EXPECT_EQ(GetU32(bytes, kRotationCount), compressed ? 0u : 1u) << "the plain rotation list";

        AnimationClip& read = Clip();
        ASSERT_TRUE(ReadClip(read, bytes)) << compressed;
        ASSERT_EQ(read.GetRotationCurves().size(), 1u);
        const QuaternionCurve& rotation = read.GetRotationCurves()[0];
        EXPECT_EQ(rotation.path, "hips/spine");
        ASSERT_EQ(rotation.curve.GetKeyCount(), 3);
        // A tolerance of 0 makes EXPECT_NEAR demand equality for the plain form. Packed components
        // move by up to about 0.004, well inside 0.01; slopes from 0 to 1 move by up to 1 / 63,
        // about 0.016, which is why they get 0.02 below.
        const float tolerance = compressed ? 0.01f : 0.0f;
        // Whole hundredths of a second, so packing the times as steps of 0.01 loses nothing but
        // float rounding.
        const float times[] = {0.0f, 0.5f, 1.25f};
        for (int i = 0; i < 3; ++i)
        {
            const KeyframeQuaternion& key = rotation.curve.GetKey(i);
            const KeyframeQuaternion& original = clip.GetRotationCurves()[0].curve.GetKey(i);
            EXPECT_NEAR(key.time, times[i], 1e-6f) << compressed << " key " << i;
            EXPECT_NEAR(key.value.y, original.value.y, tolerance) << compressed << " key " << i;
            EXPECT_NEAR(key.value.w, original.value.w, tolerance) << compressed << " key " << i;
        }
        // Slopes pack over their range at 6 bits.
        EXPECT_NEAR(rotation.curve.GetKey(1).outSlope.y, 1.0f, compressed ? 0.02f : 0.0f);

        ASSERT_EQ(read.GetPositionCurves().size(), 1u);
        const KeyframeVector3& moved = read.GetPositionCurves()[0].curve.GetKey(1);
        EXPECT_EQ(moved.time, 2.0f);
        EXPECT_EQ(moved.value.z, 5.0f);
        EXPECT_EQ(moved.outSlope.x, 2.0f);
        EXPECT_EQ(read.GetPositionCurves()[0].path, "hips");
        ASSERT_EQ(read.GetScaleCurves().size(), 1u);
        EXPECT_EQ(read.GetScaleCurves()[0].curve.GetKey(0).value.y, 2.0f);
        ASSERT_EQ(read.GetFloatCurves().size(), 1u);
        const FloatCurve& light = read.GetFloatCurves()[0];
        EXPECT_EQ(light.attribute, "m_Intensity");
        EXPECT_EQ(light.path, "lamp");
        EXPECT_EQ(light.classID, 108);
        EXPECT_EQ(light.curve.GetPostInfinity(), 2);
        ASSERT_EQ(light.curve.GetKeyCount(), 2);
        EXPECT_EQ(light.curve.GetKey(1).value, 0.25f);
        ASSERT_EQ(read.GetPPtrCurves().size(), 1u);
        EXPECT_EQ(read.GetPPtrCurves()[0].classID, 212);
        ASSERT_EQ(read.GetPPtrCurves()[0].curve.size(), 2u);
        EXPECT_EQ(read.GetPPtrCurves()[0].curve[1].time, 1.5f);
        ASSERT_EQ(read.GetEvents().size(), 2u);
        EXPECT_EQ(read.GetEvents()[0].functionName, "Lift");
        EXPECT_EQ(read.GetEvents()[0].data, "left");
        EXPECT_EQ(read.GetEvents()[1].functionName, "Step");
        EXPECT_EQ(read.GetEvents()[1].intParameter, 3);
        EXPECT_EQ(read.GetSampleRate(), 30.0f);
        EXPECT_EQ(read.GetWrapMode(), 2);
        EXPECT_EQ(read.GetBounds().m_Extent.z, 6.0f);
        EXPECT_EQ(read.GetBounds().m_Center.x, 1.0f);
        // Bytes are compared for the plain form alone: the compressed one reads back quantised
        // rotations, and packing those again need not give the same stream.
        if (!compressed)
        {
            EXPECT_EQ(StoredClipBytes(read), bytes);
        }
    }
}

// The stream of a compressed clip whose packed list is the one given (the rest from a plain clip
// named "x" without curves).
Bytes WithPackedCurves(const Bytes& plain, std::vector<CompressedAnimationCurve>& packed)
{
    // The head kept from plain ends just before the packed list: name, type, switches and the
    // empty plain rotation count.
    Bytes bytes(plain.begin(), plain.begin() + kCompressedCount);
    // Turns on the first of the two one-byte switches in the copied head, so that the reader takes
    // its rotations from the packed list.
    bytes[kCompressedSwitch] = 1;
    const Bytes list = RecordBytes(packed);
    bytes.insert(bytes.end(), list.begin(), list.end());
    // Skips the four-byte zero count that the new list replaces. plain has to come from a clip
    // without rotation curves, or these offsets would cut through its data.
    bytes.insert(bytes.end(), plain.begin() + kCompressedCount + 4, plain.end());
    return bytes;
}

// Three keys whose largest component is w, y and x in turn, packed as 3 times, 3 values of 4 bytes
// each and 12 slopes. The damage cases count on these numbers and on the path arm, which the
// refusal message repeats.
CompressedAnimationCurve PackedCurve()
{
    AnimationCurveQuat curve;
    curve.AddKey(KeyframeQuaternion(0.0f, Quaternionf(0, 0, 0, 1)));
    curve.AddKey(KeyframeQuaternion(0.5f, Quaternionf(0, 1, 0, 0)));
    curve.AddKey(KeyframeQuaternion(1.0f, Quaternionf(1, 0, 0, 0)));
    CompressedAnimationCurve packed;
    packed.CompressQuaternionCurve("arm", curve);
    return packed;
}

// Two layers refuse here. Counts that run past the end are caught while reading and leave no log
// text to check. The packed cases are complete as streams, with vectors that read in full, and are
// turned down by the decompression, which logs the curve's path and leaves no rotations.
TEST_F(StoredClipTest, DamagedOrHostileStreamsAreRefusedWithoutReadingOutside)
{
    AnimationClip& source = Clip();
    FillClip(source);
    source.SetName("x");
    const Bytes filled = StoredClipBytes(source);
    const Bytes plain = StoredClipBytes(Clip());
    // In filled the rotation count at 16 is 1, so the first curve follows at 20. A curve stores
    // its keys before its path, which puts the key count first.
    const size_t kFirstRotationKeys = kCompressedCount; // the first plain curve's key count
    // A plain stream ends in three counts, for bindings, object mappings and events, at size - 12,
    // size - 8 and size - 4. kRotationCount + 12 is 28, the count of scale curves, where
    // 0xFFFFFFFF is -1 as a signed number. The cut at kGoalCount + 10 keeps the goal count of 4
    // but just 6 bytes of goals. Each function copies its base stream, so damage does not carry
    // over to the next case.
    const struct
    {
        const char* name;
        std::function<Bytes()> bytes;
        const char* logged;
    } cases[] = {
        {"a rotation list counting more curves than bytes", [&] { Bytes b = plain; PutU32(b, kRotationCount, 0x7FFFFFFF); return b; }, nullptr},
        {"a negative curve count", [&] { Bytes b = plain; PutU32(b, kRotationCount + 12, 0xFFFFFFFF); return b; }, nullptr},
        {"a key count beyond the bytes", [&] { Bytes b = filled; PutU32(b, kFirstRotationKeys, 0x10000000); return b; }, nullptr},
        {"the stream cut inside the muscle clip", [&] { Bytes b = plain; b.resize(kGoalCount + 10); return b; }, nullptr},
        {"an event count beyond the bytes", [&] { Bytes b = plain; PutU32(b, b.size() - 4, 50000000); return b; }, nullptr},
        {"a binding count beyond the bytes", [&] { Bytes b = plain; PutU32(b, b.size() - 12, 50000000); return b; }, nullptr},
        {"a packed time width above 32 bits", [&] {
             std::vector<CompressedAnimationCurve> packed{PackedCurve()};
             packed[0].m_Times.m_BitSize = 33;
             return WithPackedCurves(plain, packed);
         }, "compressed rotation curve (arm)"},
        {"packed values shorter than their items", [&] {
             std::vector<CompressedAnimationCurve> packed{PackedCurve()};
             // The three values need 12 bytes; the vector itself is stored with its new length of
             // 5 and reads without trouble.
             packed[0].m_Values.m_Data.resize(5);
             return WithPackedCurves(plain, packed);
         }, "compressed rotation curve (arm)"},
        {"more packed values than times", [&] {
             std::vector<CompressedAnimationCurve> packed{PackedCurve()};
             // Leaves two values for three times, with bytes to spare, so the disagreement of the
             // two counts is what gets refused.
             packed[0].m_Values.m_NumItems = 2;
             return WithPackedCurves(plain, packed);
         }, "compressed rotation curve (arm)"},
        {"a slope count neither 4n nor 8n", [&] {
             std::vector<CompressedAnimationCurve> packed{PackedCurve()};
             // Three keys allow 12 or 24 slopes. Thirteen at 6 bits take 78 bits, which fit in 10
             // bytes, so the 13 bytes suffice and the count alone is wrong.
             packed[0].m_Slopes.m_NumItems = 13;
             packed[0].m_Slopes.m_Data.resize(13);
             return WithPackedCurves(plain, packed);
         }, "compressed rotation curve (arm)"},
    };
    for (const auto& c : cases)
    {
        // Cleared for each case, so that the single matching line expected below comes from this
        // stream.
        scope.ClearLog();
        AnimationClip& clip = Clip();
        EXPECT_FALSE(ReadClip(clip, c.bytes())) << c.name;
        if (c.logged != nullptr)
        {
            EXPECT_EQ(Logged(c.logged), 1) << c.name;
            EXPECT_TRUE(clip.GetRotationCurves().empty()) << c.name;
        }
    }
    // The packed fixture itself reads.
    std::vector<CompressedAnimationCurve> good{PackedCurve()};
    // The undamaged list has to pass through the same splice, which ties the refusals above to the
    // damage and not to WithPackedCurves.
    AnimationClip& clip = Clip();
    ASSERT_TRUE(ReadClip(clip, WithPackedCurves(plain, good)));
    ASSERT_EQ(clip.GetRotationCurves().size(), 1u);
    EXPECT_EQ(clip.GetRotationCurves()[0].curve.GetKeyCount(), 3);
}

// The animator sizes a clip's memory by its curve counts, so counts that the clip's own arrays
// cannot back (a hostile file asking for gigabytes of segments) leave the clip without its muscle
// clip, with its one line when it wakes; the stream is in step, so the rest of the clip reads on
// (such a clip refused its whole file).
TEST_F(StoredClipTest, MuscleClipCurveCountsTheirArraysCannotHoldLeaveTheClipWithoutItsMuscleClip)
{
    // Curve counts are given apart from the sizes of the arrays, so that a case can claim curves
    // it has no data for.
    struct Case
    {
        const char* name;
        uint32_t streamWords, streamedCurves;
        int32_t frames;
        uint32_t denseCurves, samples;
        // What the line says of the counts; null for counts the arrays back.
        const char* fault;
    };
    // Streamed curves need 5 words each: 2 need 10 of the 12 words, 3 need 15 and are refused.
    // Dense curves need frames * curves samples: 3 * 2 fills 6, while 4 * 2 = 8 does not fit. Two
    // dense curves in 0 frames multiply to 0 samples and are refused all the same, and so is a
    // negative frame count, even without curves.
    const Case cases[] = {
        {"curves the stream can key", 12, 2, 0, 0, 0, nullptr},
        {"dense frames filling their samples", 0, 0, 3, 2, 6, nullptr},
        {"more streamed curves than the stream can key", 12, 3, 0, 0, 0, "a streamed clip of 3 curves in 12 words, where a curve takes 5 at least"},
        {"streamed curves without a stream", 0, 100000000, 0, 0, 0, "a streamed clip of 100000000 curves in 0 words, where a curve takes 5 at least"},
        {"dense curves without frames", 0, 0, 0, 2, 0, "a dense clip of 0 frames of 2 curves with 0 samples, where each frame holds a sample of each curve"},
        {"dense frames beyond their samples", 0, 0, 4, 2, 6, "a dense clip of 4 frames of 2 curves with 6 samples, where each frame holds a sample of each curve"},
        {"a negative frame count", 0, 0, -1, 0, 0, "a dense clip of -1 frames of 0 curves with 0 samples, where a frame count is not negative"},
    };
    for (const Case& c : cases)
    {
        AnimationClip& source = AnimatorClip();
        rezizuv::Clip* data = source.GetMuscleClip()->m_Clip.Get();
        ASSERT_NE(data, nullptr);
        // With 0 words the array stays empty as it was read, while the curve count below is set
        // regardless; that makes the case of curves without a stream.
        if (c.streamWords != 0)
        {
            data->m_StreamedClip.data.Set(rezizuv::memory::ConstructArray<uint32_t>(source.GetMuscleAllocator(), c.streamWords, 4));
            data->m_StreamedClip.dataSize = c.streamWords;
        }
        data->m_StreamedClip.curveCount = c.streamedCurves;
        if (c.samples != 0)
        {
            data->m_DenseClip.m_SampleArray.Set(rezizuv::memory::ConstructArray<float>(source.GetMuscleAllocator(), c.samples, 4));
            data->m_DenseClip.m_SampleArraySize = c.samples;
        }
        data->m_DenseClip.m_FrameCount = c.frames;
        data->m_DenseClip.m_CurveCount = c.denseCurves;
        // Events are stored after the muscle clip, so finding this one again shows that the reader
        // kept its place through the bad counts.
        AnimationEvent event;
        event.time = 0.5f;
        event.functionName = "Step";
        source.AddEvent(event);
        AnimationClip& read = Clip("walk");
        // Bad counts do not fail the read; the clip is judged when it wakes.
        EXPECT_TRUE(ReadClip(read, StoredClipBytes(source))) << c.name;
        // The read brought back the stored name x. The message quotes the name, so the clip is
        // renamed before AwakeAfterLoad.
        read.SetName("walk");
        EXPECT_EQ(read.GetEvents().size(), 1u) << c.name;
        scope.ClearLog();
        read.AwakeAfterLoad(0);
        if (c.fault == nullptr)
        {
            EXPECT_NE(read.GetMuscleClip(), nullptr) << c.name;
            EXPECT_TRUE(scope.Log().empty()) << c.name;
            continue;
        }
        EXPECT_EQ(read.GetMuscleClip(), nullptr) << c.name;
        // Compares the whole log, so a second line fails the case as much as a wrong text.
        EXPECT_EQ(scope.Log(), std::vector<std::string>{std::string("The animation clip 'walk' has counts its stored arrays cannot back (") +
                                                        c.fault + "); it is left without its muscle clip and moves nothing"})
            << c.name;
    }
}

// The pose has room for 4 goals and the index array for 134 entries. Larger stored counts are
// accepted: the reader keeps what fits, steps over the rest and carries on.
TEST_F(StoredClipTest, SurplusStoredGoalsAndIndicesAreReadPastAndLaterFieldsLandWhereTheyAre)
{
    AnimationClip& source = AnimatorClip();
    ClipMuscleConstant* muscle = source.GetMuscleClip();
    ASSERT_NE(muscle, nullptr);
    // The fourth goal and index 133 are the last entries kept, the hand pose follows the goals and
    // the event follows the whole muscle clip. A skip of the wrong length would therefore change
    // one of the values set here.
    muscle->m_DeltaPose.m_GoalArray[3].m_WeightR = 0.5f;
    muscle->m_DeltaPose.m_LeftHandPose.m_Override = 0.25f;
    muscle->m_IndexArray[133] = 5;
    muscle->m_StopTime = 3.0f;
    muscle->m_HeightFromFeet = true;
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Step";
    source.AddEvent(event);
    const Bytes bytes = StoredClipBytes(source);
    // Confirms the offset before the patch, which would otherwise overwrite another field if the
    // layout had moved.
    ASSERT_EQ(GetU32(bytes, kGoalCount), 4u);

    // Six goals: two more goal records after the fourth, whose contents must not be taken.
    Bytes goals = bytes;
    PutU32(goals, kGoalCount, 6);
    // A non-zero filler, so that a goal or a later field taken from these 112 bytes would differ
    // from what is expected.
    const Bytes surplusGoals(2 * kStoredGoal, 0x7F);
    // Goes in at 156 + 4 + 4 * 56 = 384, the first byte after the fourth goal.
    goals.insert(goals.begin() + kGoalCount + 4 + 4 * kStoredGoal, surplusGoals.begin(), surplusGoals.end());
    // 136 index entries: two more after the 134th.
    Bytes indices = bytes;
    // Patched in a copy of bytes and not of goals, whose 112 extra bytes would push the index
    // count away from kIndexCount. The two surplus entries go in at 1208 + 4 + 536 = 1748.
    PutU32(indices, kIndexCount, 136);
    const Bytes surplusIndices(8, 0x11);
    indices.insert(indices.begin() + kIndexCount + 4 + 4 * 134, surplusIndices.begin(), surplusIndices.end());

    for (const Bytes* stream : {&goals, &indices})
    {
        AnimationClip& read = Clip();
        ASSERT_TRUE(ReadClip(read, *stream));
        const ClipMuscleConstant* back = read.GetMuscleClip();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_DeltaPose.m_GoalArray[3].m_WeightR, 0.5f);
        EXPECT_EQ(back->m_DeltaPose.m_LeftHandPose.m_Override, 0.25f);
        EXPECT_EQ(back->m_IndexArray[133], 5);
        EXPECT_EQ(back->m_StopTime, 3.0f);
        EXPECT_TRUE(back->m_HeightFromFeet);
        ASSERT_EQ(read.GetEvents().size(), 1u);
        EXPECT_EQ(read.GetEvents()[0].functionName, "Step");
        // Written back, the arrays hold their capacity again.
        EXPECT_EQ(StoredClipBytes(read), bytes);
    }
}

// Field names of a node's children, in order.
std::vector<std::string> ChildNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree* child : node.m_Children)
        names.push_back(child->m_Name.c_str());
    return names;
}

// Gives the first direct child of that name, or null. Grandchildren are not searched, so the test
// goes down one level at a time.
const TypeTree* Child(const TypeTree& node, const char* name)
{
    for (const TypeTree* child : node.m_Children)
        if (child->m_Name == name)
            return child;
    return nullptr;
}

// The order matters as much as the names: the binary stream carries values without names, so the
// list expected here is also the layout that the offsets near the top of the fixture are counted
// from.
TEST_F(StoredClipTest, TheTypeTreeNamesTheFieldsInStoredOrderWithTheirVersionsAndFlags)
{
    AnimationClip& clip = Clip();
    TypeTree root;
    TypeTreeTransfer transfer(0, root, &clip, sizeof(AnimationClip));
    clip.SerializeTypeTree(transfer);
    EXPECT_EQ(root.m_Type, "AnimationClip");
    EXPECT_EQ(root.m_Version, 4);
    const std::vector<std::string> expected = {"m_Name", "m_AnimationType", "m_Compressed", "m_UseHighQualityCurve",
                                               "m_RotationCurves", "m_CompressedRotationCurves", "m_PositionCurves",
                                               "m_ScaleCurves", "m_FloatCurves", "m_PPtrCurves", "m_SampleRate",
                                               "m_WrapMode", "m_Bounds", "m_MuscleClipSize", "m_MuscleClip",
                                               "m_ClipBindingConstant", "m_Events"};
    EXPECT_EQ(ChildNames(root), expected);
    EXPECT_EQ(Child(root, "m_Compressed")->m_MetaFlag & 0x10, 0x10u);
    EXPECT_EQ(Child(root, "m_FloatCurves")->m_MetaFlag & 0x1, 0x1u);
    const TypeTree* muscle = Child(root, "m_MuscleClip");
    EXPECT_EQ(muscle->m_Type, "ClipMuscleConstant");
    EXPECT_EQ(muscle->m_Version, 2);
    const TypeTree* clipLink = Child(*muscle, "m_Clip");
    ASSERT_NE(clipLink, nullptr);
    EXPECT_EQ(clipLink->m_Type, "OffsetPtr");
    ASSERT_NE(Child(*clipLink, "data"), nullptr);
    EXPECT_EQ(Child(*clipLink, "data")->m_Type, "Clip");
    // A rotation curve: its curve of version 2 with flattened quaternion keys, then its path.
    // vector > Array > (size, data)
    const TypeTree& rotation = *root.m_Children[4]->m_Children[0]->m_Children[1];
    EXPECT_EQ(ChildNames(rotation), (std::vector<std::string>{"curve", "path"}));
    EXPECT_EQ(rotation.m_Children[0]->m_Version, 2);
    // Goes down from the curve record through its curve, the key vector and the Array to child 1,
    // the element, as child 0 is the size.
    const TypeTree& key = *rotation.m_Children[0]->m_Children[0]->m_Children[0]->m_Children[1];
    EXPECT_EQ(key.m_Type, "Keyframe");
    EXPECT_EQ(Child(key, "value")->m_Type, "Quaternionf");
    EXPECT_EQ(Child(key, "value")->m_MetaFlag & 0x200000, 0x200000u);
    // The same descent from the binding constant: its first list, the Array, then the element,
    // whose six fields make up the 20 stored bytes of a binding.
    EXPECT_EQ(ChildNames(*Child(root, "m_ClipBindingConstant")->m_Children[0]->m_Children[0]->m_Children[1]),
              (std::vector<std::string>{"path", "attribute", "script", "classID", "customType", "isPPtrCurve"}));
}
} // namespace

namespace
{
// Records every reference visited with its flags and answers it plus 1000.
class ReferenceRecorder : public GenerateIDFunctor
{
public:
    // The added 1000 tells a reference that was written back from one that was merely visited: 31
    // has to read 1031 afterwards.
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override
    {
        // Keeps bit 0 of the flags alone, so the comparison does not depend on the other flag
        // bits.
        seen.emplace_back(instanceID, metaFlags & 0x1);
        return instanceID + 1000;
    }
    std::vector<std::pair<int32_t, uint32_t>> seen;
};

// The tens digit of an ID tells its owner and the units digit its turn there: 1 for the float
// curve, 2 for the object curve, 3 for the binding constant, 4 for the event. An object curve's
// keys are visited before its script, so 23 comes after 21 and 22.
TEST_F(StoredClipTest, TheReferenceWalkVisitsScriptsKeysBindingsAndEventsInOrderAndWritesBack)
{
    AnimationClip& clip = Clip();
    FloatCurve value;
    value.script = PPtr<MonoScript>(11);
    clip.GetFloatCurves().push_back(value);
    PPtrCurve sprites;
    sprites.curve.resize(2);
    sprites.curve[0].value = PPtr<Object>(21);
    sprites.curve[1].value = PPtr<Object>(22);
    sprites.script = PPtr<MonoScript>(23);
    clip.GetPPtrCurves().push_back(sprites);
    GenericBinding binding;
    binding.script = PPtr<Object>(31);
    clip.GetBindingConstant().genericBindings.push_back(binding);
    clip.GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(32));
    AnimationEvent event;
    event.objectReferenceParameter = PPtr<Object>(41);
    clip.AddEvent(event);

    ReferenceRecorder recorder;
    ReferenceRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&recorder);
    clip.SerializeRemapPPtrs(transfer);
    // The second number is the recorded flag bit: 1 for references in curves and events, 0 for the
    // two in the binding constant.
    const std::vector<std::pair<int32_t, uint32_t>> expected = {{11, 1}, {21, 1}, {22, 1}, {23, 1}, {31, 0}, {32, 0}, {41, 1}};
    EXPECT_EQ(recorder.seen, expected);
    EXPECT_EQ(clip.GetBindingConstant().genericBindings[0].script.GetInstanceID(), 1031);
    EXPECT_EQ(clip.GetBindingConstant().pptrCurveMapping[0].GetInstanceID(), 1032);
    EXPECT_EQ(clip.GetPPtrCurves()[0].curve[1].value.GetInstanceID(), 1022);
    EXPECT_EQ(clip.GetFloatCurves()[0].script.GetInstanceID(), 1011);
}
} // namespace

// A humanoid clip's times and values come from the file too: one that evaluation would turn into
// an infinity or NaN (a stop time of 3.4e38 s, a key frame from before time began, a frame that is
// no number) would put the animated body nowhere. The clip keeps no muscle clip and says so once,
// naming the first such number; a stream's closing key frame past every time is no damage.
TEST_F(StoredClipTest, HumanoidClipTimesAndValuesEvaluationCannotUseLeaveTheClipWithoutItsMuscleClip)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // One streamed curve keyed at 0 s as the cubic t (closed by a key frame at +inf), two dense
    // curves over three frames at 2 a second, one constant.
    struct Stored
    {
        // These point into the source clip's own data, so a damage function can edit it after make
        // returns and the change is written with the clip.
        ClipMuscleConstant* muscle;
        rezizuv::Clip* data;
        uint32_t* stream;
        float* samples;
        float* constants;
    };
    auto make = [&](AnimationClip& clip) {
        Stored s{clip.GetMuscleClip(), nullptr, nullptr, nullptr, nullptr};
        s.data = s.muscle->m_Clip.Get();
        rezizuv::memory::Allocator& allocator = clip.GetMuscleAllocator();
        // Word 0 is the key frame's time and word 1 its entry count. The entry is word 2, left at
        // 0 for the only curve, and words 3 to 6, the coefficients from the cube of t down to the
        // constant; the 1 in word 5 makes the value t. Words 7 and 8 are the closing key frame's
        // time and its count.
        const float streamWords[9] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, inf, 0.0f};
        s.stream = rezizuv::memory::ConstructArray<uint32_t>(allocator, 9, 4);
        // Copies the bits unchanged. The counts are then set as integers, because the bits of 1.0f
        // taken as an integer would be a huge count.
        std::memcpy(s.stream, streamWords, sizeof streamWords);
        s.stream[1] = 1; // entries of the first key frame
        s.stream[8] = 0; // and of the closing one
        s.data->m_StreamedClip.data.Set(s.stream);
        s.data->m_StreamedClip.dataSize = 9;
        s.data->m_StreamedClip.curveCount = 1;
        s.samples = rezizuv::memory::ConstructArray<float>(allocator, 6, 4);
        for (int i = 0; i < 6; ++i)
            s.samples[i] = 0.1f * float(i);
        s.data->m_DenseClip.m_SampleArray.Set(s.samples);
        s.data->m_DenseClip.m_SampleArraySize = 6;
        s.data->m_DenseClip.m_FrameCount = 3;
        // Three frames of two curves use the 6 samples in full. At 2 frames a second they lie at
        // 0, 0.5 and 1 s, which matches the stop time set below.
        s.data->m_DenseClip.m_CurveCount = 2;
        s.data->m_DenseClip.m_SampleRate = 2.0f;
        s.constants = rezizuv::memory::ConstructArray<float>(allocator, 1, 4);
        s.constants[0] = 0.5f;
        s.data->m_ConstantClip.data.Set(s.constants);
        s.data->m_ConstantClip.dataSize = 1;
        s.muscle->m_StopTime = 1.0f;
        return s;
    };
    // The stream's words are unsigned integers, so assigning a float would convert the number
    // instead of storing its bits.
    auto put = [](uint32_t* word, float value) { std::memcpy(word, &value, 4); };
    // 3.4e38 is finite but close to the float maximum of about 3.4028e38, so a check for infinity
    // and NaN alone would let it through. The first three cases must still play: a closing key
    // frame may lie that far out, and a frame rate of 0 is accepted. A stop before the start is
    // reported by its stop time, so a start of 2 with a stop of 1 names 1.
    const struct
    {
        const char* name;
        std::function<void(Stored&)> damage;
        // The first number named; null for a clip that plays.
        const char* first;
    } cases[] = {
        {"intact", [](Stored&) {}, nullptr},
        {"a closing key frame at 3.4e38 s", [&](Stored& s) { put(&s.stream[7], 3.4e38f); }, nullptr},
        {"a frame rate of 0", [&](Stored& s) { s.data->m_DenseClip.m_SampleRate = 0.0f; }, nullptr},
        {"a stop time of 3.4e38 s", [&](Stored& s) { s.muscle->m_StopTime = 3.4e38f; }, "a stop time of 3.4e+38"},
        {"a start time that is no number", [&](Stored& s) { s.muscle->m_StartTime = nan; }, "a start time of nan"},
        {"a stop before the start", [&](Stored& s) { s.muscle->m_StartTime = 2.0f; }, "a stop time before the start time of 1"},
        {"a key frame at -3.4e38 s", [&](Stored& s) { put(&s.stream[0], -3.4e38f); }, "a key frame time of -3.4e+38"},
        {"a key frame time that is no number", [&](Stored& s) { put(&s.stream[0], nan); }, "a key frame time of nan"},
        {"an infinite key coefficient", [&](Stored& s) { put(&s.stream[3], inf); }, "a key value of inf"},
        {"a frame rate that is no number", [&](Stored& s) { s.data->m_DenseClip.m_SampleRate = nan; }, "a frame rate of nan"},
        {"a first frame at 3.4e38 s", [&](Stored& s) { s.data->m_DenseClip.m_BeginTime = 3.4e38f; }, "a first frame time of 3.4e+38"},
        {"a frame value that is no number", [&](Stored& s) { s.samples[5] = nan; }, "a frame value of nan"},
        {"a constant of 3.4e38", [&](Stored& s) { s.constants[0] = 3.4e38f; }, "a constant value of 3.4e+38"},
        {"a start pose that is no number", [&](Stored& s) { s.muscle->m_StartX.t = rezizuv::float4(nan, 0, 0, 0); },
         "a start or stop pose value of nan"},
        {"an infinite muscle of the pose", [&](Stored& s) { s.muscle->m_DeltaPose.m_DoFArray[3] = -inf; }, "a muscle value of -inf"},
    };
    for (const auto& c : cases)
    {
        AnimationClip& source = AnimatorClip();
        Stored stored = make(source);
        // Has to come before StoredClipBytes, which writes the arrays as they stand at that
        // moment.
        c.damage(stored);
        scope.ClearLog();
        AnimationClip& read = Clip("walk");
        // The read takes even NaN and infinity as they are stored, so every case gets as far as
        // the wake.
        ASSERT_TRUE(ReadClip(read, StoredClipBytes(source))) << c.name;
        read.SetName("walk");
        read.AwakeAfterLoad(0);
        if (c.first == nullptr)
        {
            // googletest evaluates the streamed message when the check fails, so front() is not
            // called on an empty log.
            EXPECT_TRUE(scope.Log().empty()) << c.name << ": " << scope.Log().front();
            ClipMuscleConstant* muscle = read.GetMuscleClip();
            ASSERT_NE(muscle, nullptr) << c.name;
            const rezizuv::Clip& data = *muscle->m_Clip.Get();
            // The memory and the output come from this allocator and go back to it before the next
            // case. Both are made for 4 curves: 1 streamed, 2 dense and 1 constant.
            rezizuv::memory::RezizuvAllocator allocator(kMemAnimation);
            rezizuv::ClipMemory* memory = rezizuv::CreateClipMemory(data, 4, allocator);
            rezizuv::ClipOutput* output = rezizuv::CreateClipOutput(4, allocator);
            for (float t : {0.0f, 0.25f, 1.0f})
            {
                rezizuv::ClipInput input;
                input.m_Time = t;
                rezizuv::EvaluateClip(data, input, *memory, *output);
                // Value 0 is the streamed curve, which was keyed as t, so it has to equal the time
                // it is evaluated at.
                EXPECT_FLOAT_EQ(output->m_Values[0], t) << c.name;
                // The dense and constant values are checked for being finite and no more, since
                // one of the playable cases has a frame rate of 0.
                for (int i = 0; i < 4; ++i)
                    EXPECT_TRUE(std::isfinite(output->m_Values[i])) << c.name << " " << t << " " << i;
            }
            rezizuv::DestroyClipOutput(output, allocator);
            rezizuv::DestroyClipMemory(memory, allocator);
            continue;
        }
        EXPECT_EQ(read.GetMuscleClip(), nullptr) << c.name;
        // A case damages one number, so the count stays at 1 and the first number named is the
        // damaged one.
        EXPECT_EQ(scope.Log(), std::vector<std::string>{std::string("The animation clip 'walk' has 1 time(s) or value(s) it cannot play, the first ") +
                                                        c.first + "; it is left without its muscle clip and moves nothing"})
            << c.name;
        // Told once: a second wake has nothing more to say.
        scope.ClearLog();
        // The first wake dropped the muscle clip, so there are no numbers left to judge.
        read.AwakeAfterLoad(0);
        EXPECT_TRUE(scope.Log().empty()) << c.name;
    }
}
