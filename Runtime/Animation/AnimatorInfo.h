#pragma once
// What an animator answers about its layers: the state a layer is in (or is going to), the
// transition it runs, and the clips a state plays with their weights. Plain records laid out as
// the managed structs of the same names, so that they can be handed over by address.

#include <cstdint>

struct AnimatorStateInfo
{
    int32_t m_NameID = 0;
    int32_t m_PathID = 0;
    float m_NormalizedTime = 0.0f;
    // Seconds.
    float m_Length = 0.0f;
    int32_t m_TagID = 0;
    int32_t m_Loop = 0;
};

struct AnimatorTransitionInfo
{
    int32_t m_NameID = 0;
    int32_t m_UserNameID = 0;
    float m_NormalizedTime = 0.0f;
};

struct AnimationInfo
{
    int32_t m_ClipInstanceID = 0;
    float m_Weight = 0.0f;
};

static_assert(sizeof(AnimatorStateInfo) == 24 && sizeof(AnimatorTransitionInfo) == 12 && sizeof(AnimationInfo) == 8,
              "the managed structs have no padding");
