/*
 * Keeps the sampled curves behind one link and, beside them, the time range, flags, transforms and
 * index table that go with them. A single Transfer template names every field in turn for
 * whichever transfer it is given, so the order and the strings used there are the stored layout.
 * The record owns its arrays through links and cannot be copied.
 */
#pragma once
// The playable form of a clip: one relocatable blob in the clip's muscle allocator. The clip object
// reads, writes and frees it; the evaluation core walks it (MuscleClip.h names its curve slots) and
// never writes into it. A legacy clip stores the default record.

#include <cstdint>

#include "Runtime/Animation/Rezizuv/BlobTransfer.h"
#include "Runtime/Animation/Rezizuv/Clip.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/Maths.h"

// The two ends of one value, kept as a pair so that a single count covers both.
struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;

    static const char* GetTypeString() { return "ValueDelta"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Stop, "m_Stop");
    }
};

// Holds vector and transform members, so whatever allocates this record has to ask for 16-byte
// alignment.
struct alignas(16) ClipMuscleConstant
{
    enum
    {
        // Sets the size of m_IndexArray, which is transferred whole. Changing it changes the
        // stored layout.
        kIndexCount = 134,
        kVersion = 2
    };

    ClipMuscleConstant()
    {
        // -1 can be told from a real index, whereas a zeroed slot would read as index 0.
        for (int32_t& index : m_IndexArray)
            index = -1;
    }
    // The links are offsets inside one blob and their targets have one owner, so a second record
    // sharing them is ruled out.
    ClipMuscleConstant(const ClipMuscleConstant&) = delete;
    ClipMuscleConstant& operator=(const ClipMuscleConstant&) = delete;

    rezizuv::HumanPose m_DeltaPose;
    rezizuv::xform m_StartX;
    rezizuv::xform m_LeftFootStartX;
    rezizuv::xform m_RightFootStartX;
    rezizuv::xform m_MotionStartX;
    rezizuv::xform m_MotionStopX;
    rezizuv::float4 m_AverageSpeed;
    OffsetPtr<rezizuv::Clip> m_Clip;
    float m_StartTime = 0.0f;
    // With m_StartTime at 0, a default record is 1 long, not empty.
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[kIndexCount];
    // The length of m_ValueArrayDelta. The two are transferred together and must change together.
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    static const char* GetTypeString() { return "ClipMuscleConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Decided at compile time, so SetVersion is called only on transfers that build a type
        // tree.
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.SetVersion(kVersion);
        transfer.Transfer(m_DeltaPose, "m_DeltaPose");
        transfer.Transfer(m_StartX, "m_StartX");
        transfer.Transfer(m_LeftFootStartX, "m_LeftFootStartX");
        transfer.Transfer(m_RightFootStartX, "m_RightFootStartX");
        transfer.Transfer(m_MotionStartX, "m_MotionStartX");
        transfer.Transfer(m_MotionStopX, "m_MotionStopX");
        transfer.Transfer(m_AverageSpeed, "m_AverageSpeed");
        rezizuv::TransferBlobPointer(transfer, m_Clip, "m_Clip", 4);
        transfer.Transfer(m_StartTime, "m_StartTime");
        transfer.Transfer(m_StopTime, "m_StopTime");
        transfer.Transfer(m_OrientationOffsetY, "m_OrientationOffsetY");
        transfer.Transfer(m_Level, "m_Level");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_AverageAngularSpeed, "m_AverageAngularSpeed");
        rezizuv::TransferStaticArray(transfer, m_IndexArray, "m_IndexArray");
        rezizuv::TransferBlobArray(transfer, m_ValueArrayDeltaCount, m_ValueArrayDelta, "m_ValueArrayDelta", 4);
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Transfer(m_LoopTime, "m_LoopTime");
        transfer.Transfer(m_LoopBlend, "m_LoopBlend");
        transfer.Transfer(m_LoopBlendOrientation, "m_LoopBlendOrientation");
        transfer.Transfer(m_LoopBlendPositionY, "m_LoopBlendPositionY");
        transfer.Transfer(m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ");
        transfer.Transfer(m_KeepOriginalOrientation, "m_KeepOriginalOrientation");
        transfer.Transfer(m_KeepOriginalPositionY, "m_KeepOriginalPositionY");
        transfer.Transfer(m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ");
        transfer.Transfer(m_HeightFromFeet, "m_HeightFromFeet");
        // Pads after the run of flags, so that whatever is transferred next starts on an aligned
        // position. It has to stay last.
        transfer.Align();
    }
};
