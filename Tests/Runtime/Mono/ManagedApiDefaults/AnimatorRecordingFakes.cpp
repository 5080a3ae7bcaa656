// Recording fakes of the animator's and the override controller's calls: every argument after the
// receiver as its value (floats as bits, a bool as 0 or 1, an engine object or array as its
// address), a name as the text. The name hash answers the scripted integer, so a name overload
// shows that it passed on exactly what the hash answered.
#include "Tests/Runtime/Mono/ManagedApiDefaults/RecordingFakes.h"

#include <string>
#include <utility>
#include <vector>

#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

namespace animator_recording_fakes
{
// Three floats in the order the managed vector lays them out, because the match-target fake reads
// the caller's memory through a pointer to it. The fields must stay in this order with nothing
// between them.
struct Vector3Value
{
    float x, y, z;
};
// Four floats with w last. The test's rotation {0, 0.6, 0, 0.8} is therefore read as x 0, y 0.6, z
// 0 and w 0.8.
struct QuaternionValue
{
    float x, y, z, w;
};
// Three position weights followed by one rotation weight, sixteen bytes in a row. The test's mask
// {1, 0.5, 0.25, 0.75} is read as position (1, 0.5, 0.25) and rotation 0.75.
struct WeightMaskValue
{
    Vector3Value position;
    float rotation;
};

// Narrows the scripted bool to Mono's one-byte boolean as exactly 0 or 1, for the fakes that
// answer a flag.
MonoBoolean Boolean() { return Scripted().boolean ? 1 : 0; }

} // namespace animator_recording_fakes

// Returned by reference so that a test can put in the array the GetOriginalClips fake answers. The
// slot is a function static, so a value stays from one case to the next until someone sets it back
// to null.
MonoArray*& FakeOriginalClips()
{
    static MonoArray* clips = nullptr;
    return clips;
}

// One slot answers both clip getters, by name and by original, so a test can't script the two
// apart. It starts as null, which reads as "no clip".
MonoObject*& FakeClipAnswer()
{
    static MonoObject* clip = nullptr;
    return clip;
}

// Each entry lists the class, the call, its return type and its native parameters, then the answer
// (blank for a void call), the words to record and, where there is a name, its text. The parameter
// types have to match what the managed side passes, since Mono calls the function with no check of
// its own.
void RegisterAnimatorRecordingFakes()
{
    using namespace animator_recording_fakes;
    using O = MonoObject*;
    using S = MonoString*;
    using V = const Vector3Value*;
    using Q = const QuaternionValue*;
    using M = const WeightMaskValue*;

    // Static, so there is no receiver in front of the name.
    RECORDING_FAKE("Animator", "StringToHash", int32_t, (S name), Scripted().integer, {}, RecordedText(name));

    // The parameter families, by name and by hash.
    RECORDING_FAKE("Animator", "SetFloatString", void, (O, S name, float v), , {FloatBits(v)}, RecordedText(name));
    // The id comes first, then the value. In the name forms the name is kept apart as text, so
    // their recorded words begin at the value.
    RECORDING_FAKE("Animator", "SetFloatID", void, (O, int32_t id, float v), , {WordBits(id), FloatBits(v)});
    RECORDING_FAKE("Animator", "SetFloatStringDamp", void, (O, S name, float v, float d, float t), ,
                  {FloatBits(v), FloatBits(d), FloatBits(t)}, RecordedText(name));
    RECORDING_FAKE("Animator", "SetFloatIDDamp", void, (O, int32_t id, float v, float d, float t), ,
                  {WordBits(id), FloatBits(v), FloatBits(d), FloatBits(t)});
    RECORDING_FAKE("Animator", "GetFloatString", float, (O, S name), Scripted().single, {}, RecordedText(name));
    RECORDING_FAKE("Animator", "GetFloatID", float, (O, int32_t id), Scripted().single, {WordBits(id)});
    RECORDING_FAKE("Animator", "SetBoolString", void, (O, S name, MonoBoolean v), , {FlagBit(v)}, RecordedText(name));
    RECORDING_FAKE("Animator", "SetBoolID", void, (O, int32_t id, MonoBoolean v), , {WordBits(id), FlagBit(v)});
    RECORDING_FAKE("Animator", "GetBoolString", MonoBoolean, (O, S name), Boolean(), {}, RecordedText(name));
    RECORDING_FAKE("Animator", "GetBoolID", MonoBoolean, (O, int32_t id), Boolean(), {WordBits(id)});
    RECORDING_FAKE("Animator", "SetIntegerString", void, (O, S name, int32_t v), , {WordBits(v)}, RecordedText(name));
    RECORDING_FAKE("Animator", "SetIntegerID", void, (O, int32_t id, int32_t v), , {WordBits(id), WordBits(v)});
    RECORDING_FAKE("Animator", "GetIntegerString", int32_t, (O, S name), Scripted().integer, {}, RecordedText(name));
    RECORDING_FAKE("Animator", "GetIntegerID", int32_t, (O, int32_t id), Scripted().integer, {WordBits(id)});
    RECORDING_FAKE("Animator", "SetTriggerString", void, (O, S name), , {}, RecordedText(name));
    RECORDING_FAKE("Animator", "SetTriggerID", void, (O, int32_t id), , {WordBits(id)});
    RECORDING_FAKE("Animator", "ResetTriggerString", void, (O, S name), , {}, RecordedText(name));
    RECORDING_FAKE("Animator", "ResetTriggerID", void, (O, int32_t id), , {WordBits(id)});
    RECORDING_FAKE("Animator", "IsParameterControlledByCurveString", MonoBoolean, (O, S name), Boolean(), {}, RecordedText(name));
    RECORDING_FAKE("Animator", "IsParameterControlledByCurveID", MonoBoolean, (O, int32_t id), Boolean(), {WordBits(id)});

    // The managed animatePhysics property is expected to go through this pair, so the scripted
    // integer decides what it reads.
    RECORDING_FAKE("Animator", "get_updateMode", int32_t, (O), Scripted().integer, {});
    RECORDING_FAKE("Animator", "set_updateMode", void, (O, int32_t mode), , {WordBits(mode)});

    RECORDING_FAKE("Animator", "SetLookAtWeight", void, (O, float w, float b, float h, float e, float c), ,
                  {FloatBits(w), FloatBits(b), FloatBits(h), FloatBits(e), FloatBits(c)});
    // The layer directly follows the hash here, while CrossFade below has the duration between
    // them.
    RECORDING_FAKE("Animator", "Play", void, (O, int32_t hash, int32_t layer, float time), , {WordBits(hash), WordBits(layer), FloatBits(time)});
    RECORDING_FAKE("Animator", "CrossFade", void, (O, int32_t hash, float duration, int32_t layer, float time), ,
                  {WordBits(hash), FloatBits(duration), WordBits(layer), FloatBits(time)});
    // Unlike the calls above, this one records its receiver too. The structs arrive as pointers
    // and are read out during the call, giving fifteen words: receiver, three for position, four
    // for rotation, target, four for the mask, start and end.
    RECORDING_FAKE("Animator", "INTERNAL_CALL_MatchTarget", void, (O self, V p, Q r, int32_t target, M m, float start, float end), ,
                  {AddressBits(self), FloatBits(p->x), FloatBits(p->y), FloatBits(p->z), FloatBits(r->x), FloatBits(r->y), FloatBits(r->z),
                   FloatBits(r->w), WordBits(target), FloatBits(m->position.x), FloatBits(m->position.y), FloatBits(m->position.z),
                   FloatBits(m->rotation), FloatBits(start), FloatBits(end)});
    RECORDING_FAKE("Animator", "InterruptMatchTarget", void, (O, MonoBoolean complete), , {FlagBit(complete)});

    // The override controller: objects as their addresses.
    RECORDING_FAKE("AnimatorOverrideController", "Internal_CreateAnimationSet", void, (O self), , {AddressBits(self)});
    // The effective flag is recorded because the callers differ in it: the indexers are expected
    // to send 1, the clip-pair reader 0.
    RECORDING_FAKE("AnimatorOverrideController", "Internal_GetClipByName", MonoObject*, (O, S name, MonoBoolean effective), FakeClipAnswer(),
                  {FlagBit(effective)}, RecordedText(name));
    RECORDING_FAKE("AnimatorOverrideController", "Internal_SetClipByName", void, (O, S name, O clip), , {AddressBits(clip)}, RecordedText(name));
    RECORDING_FAKE("AnimatorOverrideController", "Internal_GetClip", MonoObject*, (O, O original, MonoBoolean effective), FakeClipAnswer(),
                  {AddressBits(original), FlagBit(effective)});
    RECORDING_FAKE("AnimatorOverrideController", "GetOriginalClips", MonoArray*, (O), FakeOriginalClips(), {});
    // Original first, override second. A null override is expected to show as the word 0.
    RECORDING_FAKE("AnimatorOverrideController", "Internal_SetClip", void, (O, O original, O clip), , {AddressBits(original), AddressBits(clip)});
}
