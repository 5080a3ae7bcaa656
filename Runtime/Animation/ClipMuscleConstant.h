#pragma once
// The animator layer's playable form of a clip: one relocatable blob in the clip's muscle
// allocator, which the evaluation core walks. The clip reads only its time span; the pose,
// root-motion and loop records join it with the clip's stored form.

struct ClipMuscleConstant
{
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
};
