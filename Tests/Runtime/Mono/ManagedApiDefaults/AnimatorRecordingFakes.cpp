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
struct Vector3Value
{
    float x, y, z;
};
struct QuaternionValue
{
    float x, y, z, w;
};
struct WeightMaskValue
{
    Vector3Value position;
    float rotation;
};

uint64_t Int(int32_t value) { return static_cast<uint32_t>(value); }
uint64_t Address(const void* value) { return reinterpret_cast<uintptr_t>(value); }
uint64_t Flag(MonoBoolean value) { return value != 0 ? 1 : 0; }

std::string Text(MonoString* text)
{
    if (text == nullptr)
        return "<null>";
    char* utf8 = mono_string_to_utf8(text);
    std::string result = utf8;
    mono_free(utf8);
    return result;
}

void Note(const char* name, std::vector<uint64_t> arguments, std::string text = std::string())
{
    RecordedCalls().push_back(RecordedCall{name, std::move(arguments), std::move(text)});
}

// One registration per call: the fake records under its own name and answers the scripted value.
#define ANIMATOR_FAKE(klass, member, returned, parameters, answer, ...)                                                  \
    mono_add_internal_call("VaravEngine." klass "::" member, reinterpret_cast<const void*>(+[] parameters -> returned { \
        Note("VaravEngine." klass "::" member, __VA_ARGS__);                                                           \
        return answer;                                                                                                 \
    }))

MonoBoolean Boolean() { return Scripted().boolean ? 1 : 0; }

} // namespace animator_recording_fakes

MonoArray*& FakeOriginalClips()
{
    static MonoArray* clips = nullptr;
    return clips;
}

MonoObject*& FakeClipAnswer()
{
    static MonoObject* clip = nullptr;
    return clip;
}

void RegisterAnimatorRecordingFakes()
{
    using namespace animator_recording_fakes;
    using O = MonoObject*;
    using S = MonoString*;
    using V = const Vector3Value*;
    using Q = const QuaternionValue*;
    using M = const WeightMaskValue*;

    ANIMATOR_FAKE("Animator", "StringToHash", int32_t, (S name), Scripted().integer, {}, Text(name));

    // The parameter families, by name and by hash.
    ANIMATOR_FAKE("Animator", "SetFloatString", void, (O, S name, float v), , {FloatBits(v)}, Text(name));
    ANIMATOR_FAKE("Animator", "SetFloatID", void, (O, int32_t id, float v), , {Int(id), FloatBits(v)});
    ANIMATOR_FAKE("Animator", "SetFloatStringDamp", void, (O, S name, float v, float d, float t), ,
                  {FloatBits(v), FloatBits(d), FloatBits(t)}, Text(name));
    ANIMATOR_FAKE("Animator", "SetFloatIDDamp", void, (O, int32_t id, float v, float d, float t), ,
                  {Int(id), FloatBits(v), FloatBits(d), FloatBits(t)});
    ANIMATOR_FAKE("Animator", "GetFloatString", float, (O, S name), Scripted().single, {}, Text(name));
    ANIMATOR_FAKE("Animator", "GetFloatID", float, (O, int32_t id), Scripted().single, {Int(id)});
    ANIMATOR_FAKE("Animator", "SetBoolString", void, (O, S name, MonoBoolean v), , {Flag(v)}, Text(name));
    ANIMATOR_FAKE("Animator", "SetBoolID", void, (O, int32_t id, MonoBoolean v), , {Int(id), Flag(v)});
    ANIMATOR_FAKE("Animator", "GetBoolString", MonoBoolean, (O, S name), Boolean(), {}, Text(name));
    ANIMATOR_FAKE("Animator", "GetBoolID", MonoBoolean, (O, int32_t id), Boolean(), {Int(id)});
    ANIMATOR_FAKE("Animator", "SetIntegerString", void, (O, S name, int32_t v), , {Int(v)}, Text(name));
    ANIMATOR_FAKE("Animator", "SetIntegerID", void, (O, int32_t id, int32_t v), , {Int(id), Int(v)});
    ANIMATOR_FAKE("Animator", "GetIntegerString", int32_t, (O, S name), Scripted().integer, {}, Text(name));
    ANIMATOR_FAKE("Animator", "GetIntegerID", int32_t, (O, int32_t id), Scripted().integer, {Int(id)});
    ANIMATOR_FAKE("Animator", "SetTriggerString", void, (O, S name), , {}, Text(name));
    ANIMATOR_FAKE("Animator", "SetTriggerID", void, (O, int32_t id), , {Int(id)});
    ANIMATOR_FAKE("Animator", "ResetTriggerString", void, (O, S name), , {}, Text(name));
    ANIMATOR_FAKE("Animator", "ResetTriggerID", void, (O, int32_t id), , {Int(id)});
    ANIMATOR_FAKE("Animator", "IsParameterControlledByCurveString", MonoBoolean, (O, S name), Boolean(), {}, Text(name));
    ANIMATOR_FAKE("Animator", "IsParameterControlledByCurveID", MonoBoolean, (O, int32_t id), Boolean(), {Int(id)});

    ANIMATOR_FAKE("Animator", "get_updateMode", int32_t, (O), Scripted().integer, {});
    ANIMATOR_FAKE("Animator", "set_updateMode", void, (O, int32_t mode), , {Int(mode)});

    ANIMATOR_FAKE("Animator", "SetLookAtWeight", void, (O, float w, float b, float h, float e, float c), ,
                  {FloatBits(w), FloatBits(b), FloatBits(h), FloatBits(e), FloatBits(c)});
    ANIMATOR_FAKE("Animator", "Play", void, (O, int32_t hash, int32_t layer, float time), , {Int(hash), Int(layer), FloatBits(time)});
    ANIMATOR_FAKE("Animator", "CrossFade", void, (O, int32_t hash, float duration, int32_t layer, float time), ,
                  {Int(hash), FloatBits(duration), Int(layer), FloatBits(time)});
    ANIMATOR_FAKE("Animator", "INTERNAL_CALL_MatchTarget", void, (O self, V p, Q r, int32_t target, M m, float start, float end), ,
                  {Address(self), FloatBits(p->x), FloatBits(p->y), FloatBits(p->z), FloatBits(r->x), FloatBits(r->y), FloatBits(r->z),
                   FloatBits(r->w), Int(target), FloatBits(m->position.x), FloatBits(m->position.y), FloatBits(m->position.z),
                   FloatBits(m->rotation), FloatBits(start), FloatBits(end)});
    ANIMATOR_FAKE("Animator", "InterruptMatchTarget", void, (O, MonoBoolean complete), , {Flag(complete)});

    // The override controller: objects as their addresses.
    ANIMATOR_FAKE("AnimatorOverrideController", "Internal_CreateAnimationSet", void, (O self), , {Address(self)});
    ANIMATOR_FAKE("AnimatorOverrideController", "Internal_GetClipByName", MonoObject*, (O, S name, MonoBoolean effective), FakeClipAnswer(),
                  {Flag(effective)}, Text(name));
    ANIMATOR_FAKE("AnimatorOverrideController", "Internal_SetClipByName", void, (O, S name, O clip), , {Address(clip)}, Text(name));
    ANIMATOR_FAKE("AnimatorOverrideController", "Internal_GetClip", MonoObject*, (O, O original, MonoBoolean effective), FakeClipAnswer(),
                  {Address(original), Flag(effective)});
    ANIMATOR_FAKE("AnimatorOverrideController", "GetOriginalClips", MonoArray*, (O), FakeOriginalClips(), {});
    ANIMATOR_FAKE("AnimatorOverrideController", "Internal_SetClip", void, (O, O original, O clip), , {Address(original), Address(clip)});
}
