/*
 * Stands in for the engine's native side under Mono, so that managed API code can run and its
 * native calls be examined. Calls that take and return the same types share a name table and a
 * fake template, whose index picks the name to record. A fake hands its name, its arguments as
 * 64-bit words and sometimes a text to KeepCall, then answers from Scripted(), or null for objects
 * and arrays. The 2D queries are built by macros instead. RegisterRecordingFakes has to run before
 * managed code makes the calls; InvokeInImage then drives a managed method. The script and the
 * call list are process-wide.
 */
#include "Tests/Runtime/Mono/ManagedApiDefaults/RecordingFakes.h"

#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

namespace
{
// Twelve bytes, read through pointers to managed vectors and also returned by value. Another field
// or another order would shift what is read and change how Mono picks up the returned value.
struct Vector3Value
{
    float x, y, z;
};
// Sixteen bytes with w last. Some fakes return it by value, so its size and its float-only fields
// are part of the calling convention between the fake and the managed signature.
struct QuaternionValue
{
    float x, y, z, w;
};
// The keyboard constructors' records: five 32-bit options, and the older one's texts before them.
struct KeyboardOptions
{
    // Read straight from the managed record's memory, so both order and width count: multiline,
    // the third field, lies at byte 8.
    uint32_t keyboardType, autocorrection, multiline, secure, alert;
};
// This whole record is one by-value argument. With 8-byte pointers the two references fill bytes 0
// to 15 and the options bytes 16 to 35, and padding brings the size to 40.
struct OlderKeyboardArguments
{
    MonoString* text;
    MonoString* placeholder;
    KeyboardOptions options;
};

// The registration names of each shape.
constexpr std::array kBoolOfInt = {"VaravEngine.Input::GetKeyInt", "VaravEngine.Input::GetKeyDownInt",
                                   "VaravEngine.Input::GetKeyUpInt", "VaravEngine.Gyroscope::getEnabled_Internal"};
// Each table is deduced as an array of const char* whose size is known at compile time, so
// REGISTER_SHAPE can make one fake per entry. A name added to a table is registered without
// another edit, provided its managed signature has exactly that shape; its position becomes the
// fake's I.
constexpr std::array kBoolOfString = {"VaravEngine.Input::GetKeyString", "VaravEngine.Input::GetKeyDownString",
                                      "VaravEngine.Input::GetKeyUpString"};
constexpr std::array kIntOfNothing = {"VaravEngine.Input::mainGyroIndex_Internal"};
constexpr std::array kIntOfIntInt = {"VaravEngine.Random::RandomRangeInt"};
constexpr std::array kFloatOfInt = {"VaravEngine.Gyroscope::getUpdateInterval_Internal"};
// All four answer the same scripted float, so it is the recorded name, not the answer, that shows
// which one a managed property reached.
constexpr std::array kVector3OfInt = {"VaravEngine.Gyroscope::rotationRate_Internal", "VaravEngine.Gyroscope::rotationRateUnbiased_Internal",
                                      "VaravEngine.Gyroscope::gravity_Internal", "VaravEngine.Gyroscope::userAcceleration_Internal"};
constexpr std::array kQuaternionOfInt = {"VaravEngine.Gyroscope::attitude_Internal"};
constexpr std::array kVoidOfIntBool = {"VaravEngine.Gyroscope::setEnabled_Internal"};
constexpr std::array kVoidOfIntFloat = {"VaravEngine.Gyroscope::setUpdateInterval_Internal"};
// An instance call passes its object first and the static call in the next table does not. They
// need separate shapes although both record just two floats.
constexpr std::array kVoidOfSelfFloatFloat = {"VaravEngine.LocationService::Start"};
constexpr std::array kVoidOfFloatFloat = {"VaravEngine.iPhoneSettings::StartLocationServiceUpdates"};
constexpr std::array kVoidOfInt = {"VaravEngine.Handheld::SetActivityIndicatorStyleImpl"};
// Registered although their fake does nothing: Mono raises an exception when managed code invokes
// an internal call that it cannot resolve.
constexpr std::array kVoidOfSelf = {"VaravEngine.TouchScreenKeyboard::Destroy", "VaravEngine.iPhoneKeyboard::Destroy"};
constexpr std::array kVoidOfSelfKeyboardRecord = {"VaravEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper"};
constexpr std::array kVoidOfSelfOlderKeyboardRecord = {"VaravEngine.iPhoneKeyboard::iPhoneKeyboard_InternalConstructorHelper"};
// The calls in this table and the next take the same arguments and differ in whether they answer,
// so their fakes share MovieArguments.
constexpr std::array kBoolOfMovie = {"VaravEngine.Handheld::INTERNAL_CALL_PlayFullScreenMovie"};
constexpr std::array kVoidOfMovie = {"VaravEngine.iPhoneUtils::INTERNAL_CALL_PlayMovie", "VaravEngine.iPhoneUtils::INTERNAL_CALL_PlayMovieURL"};
// The animation component's and curve's calls; the name argument is the text.
constexpr std::array kBoolOfSelfStringInt = {"VaravEngine.Animation::Play"};
constexpr std::array kBoolOfSelfInt = {"VaravEngine.Animation::PlayDefaultAnimation"};
constexpr std::array kVoidOfSelfStringFloatInt = {"VaravEngine.Animation::CrossFade"};
constexpr std::array kVoidOfSelfStringFloatFloat = {"VaravEngine.Animation::Blend"};
// The fakes for object results build no managed object and answer null, so a test of these calls
// rests on the recorded arguments.
constexpr std::array kObjectOfSelfStringFloatIntInt = {"VaravEngine.Animation::CrossFadeQueued"};
constexpr std::array kObjectOfSelfStringIntInt = {"VaravEngine.Animation::PlayQueued"};
constexpr std::array kVoidOfSelfObjectStringIntIntBool = {"VaravEngine.Animation::AddClip"};
constexpr std::array kVoidOfSelfObjectBool = {"VaravEngine.AnimationState::AddMixingTransform"};
constexpr std::array kIntOfSelfKey = {"VaravEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal"};
constexpr std::array kIntOfSelfIntKey = {"VaravEngine.AnimationCurve::INTERNAL_CALL_MoveKey"};
constexpr std::array kVoidOfSelfKeys = {"VaravEngine.AnimationCurve::Init"};
constexpr std::array kVoidOfSelfQuietly = {"VaravEngine.AnimationCurve::Cleanup"};
constexpr std::array kBoolOfRayTest = {"VaravEngine.Physics::INTERNAL_CALL_Internal_RaycastTest"};
constexpr std::array kBoolOfRayHit = {"VaravEngine.Physics::INTERNAL_CALL_Internal_Raycast"};
constexpr std::array kBoolOfCapsuleHit = {"VaravEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast"};
constexpr std::array kArrayOfRay = {"VaravEngine.Physics::INTERNAL_CALL_RaycastAll"};
constexpr std::array kArrayOfCapsuleSweep = {"VaravEngine.Physics::INTERNAL_CALL_CapsuleCastAll"};
constexpr std::array kArrayOfSphere = {"VaravEngine.Physics::INTERNAL_CALL_OverlapSphere"};
constexpr std::array kBoolOfSphere = {"VaravEngine.Physics::INTERNAL_CALL_CheckSphere"};
constexpr std::array kBoolOfCapsule = {"VaravEngine.Physics::INTERNAL_CALL_CheckCapsule"};
// The 3D and 2D calls take the same types and can share a template; the recorded name keeps them
// apart.
constexpr std::array kVoidOfObjectsBool = {"VaravEngine.Physics::IgnoreCollision", "VaravEngine.Physics2D::IgnoreCollision"};
constexpr std::array kVoidOfIntIntBool = {"VaravEngine.Physics::IgnoreLayerCollision", "VaravEngine.Physics2D::IgnoreLayerCollision"};
constexpr std::array kVoidOfBodyVectorMode = {"VaravEngine.Rigidbody::INTERNAL_CALL_AddForce", "VaravEngine.Rigidbody::INTERNAL_CALL_AddRelativeForce",
                                              "VaravEngine.Rigidbody::INTERNAL_CALL_AddTorque",
                                              "VaravEngine.Rigidbody::INTERNAL_CALL_AddRelativeTorque"};
constexpr std::array kVoidOfBodyForceAtPosition = {"VaravEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition"};
constexpr std::array kVoidOfBodyExplosion = {"VaravEngine.Rigidbody::INTERNAL_CALL_AddExplosionForce"};
constexpr std::array kBoolOfBodySweep = {"VaravEngine.Rigidbody::INTERNAL_CALL_SweepTest"};
constexpr std::array kArrayOfBodySweep = {"VaravEngine.Rigidbody::INTERNAL_CALL_SweepTestAll"};
// The audio source's and listener's calls: the source as its address, a sample array as its
// length (or -1 for none).
constexpr std::array kVoidOfSelfULong = {"VaravEngine.AudioSource::Play"};
constexpr std::array kVoidOfSelfObjectFloat = {"VaravEngine.AudioSource::PlayOneShot"};
// The source is an ordinary argument of a static call here, yet native code receives it in the
// same first place as an instance call's object.
constexpr std::array kVoidOfStaticSelf = {"VaravEngine.AudioSource::INTERNAL_CALL_Pause"};
constexpr std::array kVoidOfSelfArrayInt = {"VaravEngine.AudioSource::GetOutputDataHelper"};
constexpr std::array kIntOfSelfArrayIntInt = {"VaravEngine.AudioSource::GetSpectrumDataHelper"};
constexpr std::array kVoidOfArrayInt = {"VaravEngine.AudioListener::GetOutputDataHelper"};
constexpr std::array kVoidOfArrayIntInt = {"VaravEngine.AudioListener::GetSpectrumDataHelper"};
// The webcam texture's calls and the texture sizes its whole-texture read asks for; the cursor's.
constexpr std::array kVoidOfSelfStringIntIntInt = {"VaravEngine.WebCamTexture::Internal_CreateWebCamTexture"};
constexpr std::array kVoidOfWebCam = {"VaravEngine.WebCamTexture::INTERNAL_CALL_Play", "VaravEngine.WebCamTexture::INTERNAL_CALL_Pause",
                                      "VaravEngine.WebCamTexture::INTERNAL_CALL_Stop"};
// The order matters, because IntOfObject adds the position to its answer: with 64 scripted, the
// width is 64 and the height 65. Swapping the entries would swap the two sizes.
constexpr std::array kIntOfObject = {"VaravEngine.Texture::Internal_GetWidth", "VaravEngine.Texture::Internal_GetHeight"};
constexpr std::array kArrayOfSelfIntIntIntInt = {"VaravEngine.WebCamTexture::GetPixels"};
constexpr std::array kArrayOfSelfObject = {"VaravEngine.WebCamTexture::GetPixels32"};
constexpr std::array kVoidOfObjectVector2RefInt = {"VaravEngine.Cursor::INTERNAL_CALL_SetCursor"};
constexpr std::array kObjectOfObjectDescription = {"VaravEngine.AvatarBuilder::INTERNAL_CALL_BuildHumanAvatar"};
constexpr std::array kQuaternionOfSelfIntTwoQuaternions = {"VaravEngine.Avatar::INTERNAL_CALL_GetZYPostQ"};
constexpr std::array kQuaternionOfSelfIntVector = {"VaravEngine.Avatar::INTERNAL_CALL_GetZYRoll"};
constexpr std::array kVoidOfClothForceAtPosition = {"VaravEngine.InteractiveCloth::INTERNAL_CALL_AddForceAtPosition"};
constexpr std::array kVoidOfClothAttachment = {"VaravEngine.InteractiveCloth::AttachToCollider"};
constexpr std::array kVoidOfSelfBoolFloat = {"VaravEngine.SkinnedCloth::SetEnabledFading"};
constexpr std::array kVoidOfBody2DVectorMode = {"VaravEngine.Rigidbody2D::INTERNAL_CALL_AddForce",
                                                "VaravEngine.Rigidbody2D::INTERNAL_CALL_AddRelativeForce"};
constexpr std::array kVoidOfBody2DForceAtPosition = {"VaravEngine.Rigidbody2D::INTERNAL_CALL_AddForceAtPosition"};
constexpr std::array kVoidOfBody2DFloatMode = {"VaravEngine.Rigidbody2D::AddTorque"};
constexpr std::array kVoidOfPolygonPrimitive = {"VaravEngine.PolygonCollider2D::INTERNAL_CALL_CreatePrimitive"};
// The navigation queries', paths' and agents' calls: objects as their addresses, vectors by
// component, hit records and triangulation arrays left as they are.
constexpr std::array kBoolOfNavRay = {"VaravEngine.NavMesh::INTERNAL_CALL_Raycast"};
constexpr std::array kBoolOfNavEdge = {"VaravEngine.NavMesh::INTERNAL_CALL_FindClosestEdge"};
constexpr std::array kBoolOfNavSample = {"VaravEngine.NavMesh::INTERNAL_CALL_SamplePosition"};
constexpr std::array kBoolOfNavPath = {"VaravEngine.NavMesh::INTERNAL_CALL_CalculatePathInternal"};
constexpr std::array kVoidOfThreeArrays = {"VaravEngine.NavMesh::TriangulateInternal"};
// The constructor is itself an internal call, so making a path through it is handed to KeepCall
// too, with the new object's address. A test that counts calls has to allow for that.
constexpr std::array kVoidOfPath = {"VaravEngine.NavMeshPath::.ctor", "VaravEngine.NavMeshPath::ClearCornersInternal"};
constexpr std::array kBoolOfAgentVector = {"VaravEngine.NavMeshAgent::INTERNAL_CALL_SetDestination",
                                           "VaravEngine.NavMeshAgent::INTERNAL_CALL_Warp"};
constexpr std::array kVoidOfAgentVector = {"VaravEngine.NavMeshAgent::INTERNAL_CALL_Move"};
constexpr std::array kBoolOfAgentVectorHit = {"VaravEngine.NavMeshAgent::INTERNAL_CALL_Raycast"};
constexpr std::array kBoolOfAgentVectorPath = {"VaravEngine.NavMeshAgent::INTERNAL_CALL_CalculatePathInternal"};
constexpr std::array kVoidOfAgentBool = {"VaravEngine.NavMeshAgent::Stop"};
constexpr std::array kVoidOfAgentPath = {"VaravEngine.NavMeshAgent::CopyPathTo"};
constexpr std::array kBoolOfAgentPath = {"VaravEngine.NavMeshAgent::SetPath"};

// Mono passes a native function its arguments but not the name it was called by, so the name is
// fixed at compile time through I: BoolOfInt<1> records GetKeyDownInt.
template <size_t I> MonoBoolean BoolOfInt(int32_t a)
{
    KeepCall(kBoolOfInt[I], {WordBits(a)});
    // The script is read during the call, not at registration, so a test can change the answer
    // between two calls without registering again.
    return Scripted().boolean;
}
template <size_t I> MonoBoolean BoolOfString(MonoString* a)
{
    // A string does not fit a word, so the word list stays empty and the string travels in
    // KeepCall's text argument.
    KeepCall(kBoolOfString[I], {}, RecordedText(a));
    return Scripted().boolean;
}
template <size_t I> int32_t IntOfNothing()
{
    // There are no arguments to keep, but handing over the name still shows that the call was
    // made.
    KeepCall(kIntOfNothing[I], {});
    return Scripted().integer;
}
template <size_t I> int32_t IntOfIntInt(int32_t a, int32_t b)
{
    // Both integers are kept in call order, and the answer is not fitted to them: a range of 0 to
    // 10 with 42 scripted answers 42.
    KeepCall(kIntOfIntInt[I], {WordBits(a), WordBits(b)});
    return Scripted().integer;
}
template <size_t I> float FloatOfInt(int32_t a)
{
    KeepCall(kFloatOfInt[I], {WordBits(a)});
    return Scripted().single;
}
template <size_t I> Vector3Value Vector3OfInt(int32_t a)
{
    KeepCall(kVector3OfInt[I], {WordBits(a)});
    // The same float goes into each component: 0.5 gives (0.5, 0.5, 0.5).
    const float v = Scripted().single;
    return Vector3Value{v, v, v};
}
template <size_t I> QuaternionValue QuaternionOfInt(int32_t a)
{
    KeepCall(kQuaternionOfInt[I], {WordBits(a)});
    // Four equal components are not normalised: 0.5 happens to give length 1, but 1 gives length
    // 2. Managed code that expects a unit rotation needs a suitable scripted value.
    const float v = Scripted().single;
    return QuaternionValue{v, v, v, v};
}
// The runtime passes a managed bool as one byte.
template <size_t I> void VoidOfIntBool(int32_t a, MonoBoolean b) { KeepCall(kVoidOfIntBool[I], {WordBits(a), static_cast<uint64_t>(b)}); }
// Floats are kept as bits so that comparison is exact: -0.0 and 0.0 stay distinct, and 0.1f must
// match to the last bit.
template <size_t I> void VoidOfIntFloat(int32_t a, float b) { KeepCall(kVoidOfIntFloat[I], {WordBits(a), FloatBits(b)}); }
// The unnamed parameter takes the place of the managed object that an instance call passes first.
// It is not recorded, so word 0 is the first declared argument; removing it would misalign the
// parameters.
template <size_t I> void VoidOfSelfFloatFloat(MonoObject*, float a, float b)
{
    KeepCall(kVoidOfSelfFloatFloat[I], {FloatBits(a), FloatBits(b)});
}

template <size_t I> void VoidOfFloatFloat(float a, float b) { KeepCall(kVoidOfFloatFloat[I], {FloatBits(a), FloatBits(b)}); }
template <size_t I> void VoidOfInt(int32_t a) { KeepCall(kVoidOfInt[I], {WordBits(a)}); }
// The finaliser thread calls these for every keyboard the tests made: they keep no record, and
// there is no native keyboard to free.
template <size_t I> void VoidOfSelf(MonoObject*) {}

// Both keyboard constructors go through here, so their words have one layout: the field order of
// KeyboardOptions, with multiline at word 2 counting from 0.
std::vector<uint64_t> Options(const KeyboardOptions& options)
{
    return {options.keyboardType, options.autocorrection, options.multiline, options.secure, options.alert};
}
// The texts as "text|placeholder".
template <size_t I> void VoidOfSelfKeyboardRecord(MonoObject*, const KeyboardOptions* options, MonoString* text, MonoString* placeholder)
{
    // The options are copied out while the caller's record is still valid. A text "hi" with a null
    // placeholder is kept as "hi|<null>".
    KeepCall(kVoidOfSelfKeyboardRecord[I], Options(*options), RecordedText(text) + "|" + RecordedText(placeholder));
}
// The record comes by value, not by pointer as in the shape above, and how it is passed depends on
// the struct's size and fields. The recorded words and text still have the newer constructor's
// form.
template <size_t I> void VoidOfSelfOlderKeyboardRecord(MonoObject*, OlderKeyboardArguments arguments)
{
    KeepCall(kVoidOfSelfOlderKeyboardRecord[I], Options(arguments.options), RecordedText(arguments.text) + "|" + RecordedText(arguments.placeholder));
}

// The colour comes by reference: its four channels as bits, then the two modes.
std::vector<uint64_t> MovieArguments(const float* colour, int32_t control, int32_t scaling)
{
    // Six words: the channels at 0 to 3, control at 4, scaling at 5. The pointer has to lead to
    // four readable floats.
    return {FloatBits(colour[0]), FloatBits(colour[1]), FloatBits(colour[2]), FloatBits(colour[3]), WordBits(control), WordBits(scaling)};
}
template <size_t I> MonoBoolean BoolOfMovie(MonoString* path, const float* colour, int32_t control, int32_t scaling)
{
    // The path becomes the text, so the words hold nothing but the colour and the two modes.
    KeepCall(kBoolOfMovie[I], MovieArguments(colour, control, scaling), RecordedText(path));
    return Scripted().boolean;
}
template <size_t I> void VoidOfMovie(MonoString* path, const float* colour, int32_t control, int32_t scaling)
{
    KeepCall(kVoidOfMovie[I], MovieArguments(colour, control, scaling), RecordedText(path));
}

template <size_t I> MonoBoolean BoolOfSelfStringInt(MonoObject*, MonoString* name, int32_t a)
{
    // The component is left out and the name is kept as text, which leaves the integer as the only
    // word.
    KeepCall(kBoolOfSelfStringInt[I], {WordBits(a)}, RecordedText(name));
    return Scripted().boolean;
}
template <size_t I> MonoBoolean BoolOfSelfInt(MonoObject*, int32_t a)
{
    KeepCall(kBoolOfSelfInt[I], {WordBits(a)});
    return Scripted().boolean;
}
// A word carries no type: here word 0 is a float's bits and word 1 an integer. Whoever reads the
// record has to know the shape in order to decode it.
template <size_t I> void VoidOfSelfStringFloatInt(MonoObject*, MonoString* name, float a, int32_t b)
{
    KeepCall(kVoidOfSelfStringFloatInt[I], {FloatBits(a), WordBits(b)}, RecordedText(name));
}
template <size_t I> void VoidOfSelfStringFloatFloat(MonoObject*, MonoString* name, float a, float b)
{
    KeepCall(kVoidOfSelfStringFloatFloat[I], {FloatBits(a), FloatBits(b)}, RecordedText(name));
}
// Three words in the managed order, the float's bits first and then the two integers, with the
// name as text.
template <size_t I> MonoObject* ObjectOfSelfStringFloatIntInt(MonoObject*, MonoString* name, float a, int32_t b, int32_t c)
{
    KeepCall(kObjectOfSelfStringFloatIntInt[I], {FloatBits(a), WordBits(b), WordBits(c)}, RecordedText(name));
    // Null is a valid reference result, and the managed caller receives it as an ordinary null.
    return nullptr;
}
template <size_t I> MonoObject* ObjectOfSelfStringIntInt(MonoObject*, MonoString* name, int32_t a, int32_t b)
{
    KeepCall(kObjectOfSelfStringIntInt[I], {WordBits(a), WordBits(b)}, RecordedText(name));
    return nullptr;
}
// Neither the component nor the second object is recorded. A comparison rests on the name, the two
// integers and the flag.
template <size_t I>
void VoidOfSelfObjectStringIntIntBool(MonoObject*, MonoObject*, MonoString* name, int32_t a, int32_t b, MonoBoolean c)
{
    KeepCall(kVoidOfSelfObjectStringIntIntBool[I], {WordBits(a), WordBits(b), static_cast<uint64_t>(c)}, RecordedText(name));
}
template <size_t I> void VoidOfSelfObjectBool(MonoObject*, MonoObject*, MonoBoolean a)
{
    // The flag's byte is widened as it stands, so a managed true, passed as 1, becomes word 1.
    // Both objects are left out.
    KeepCall(kVoidOfSelfObjectBool[I], {static_cast<uint64_t>(a)});
}
// A human description by reference: its two array references, then its seven floats.
struct HumanDescriptionValue
{
    // The struct is laid over the caller's memory, so the two references have to stay ahead of the
    // floats. They are recorded as addresses; the arrays' contents are not looked at.
    MonoArray* human;
    MonoArray* skeleton;
    // The fake's loop walks this whole array, so the bound has to match the caller's record: a
    // larger one would read past its end, a smaller one would drop values.
    float values[7];
};
template <size_t I> MonoObject* ObjectOfObjectDescription(MonoObject* gameObject, const HumanDescriptionValue* description)
{
    // Ten words result: the game object at 0, the two arrays at 1 and 2, and the floats at 3 to 9.
    // The game object is an ordinary argument here, so it is recorded.
    std::vector<uint64_t> arguments = {reinterpret_cast<uintptr_t>(gameObject), reinterpret_cast<uintptr_t>(description->human),
                                       reinterpret_cast<uintptr_t>(description->skeleton)};
    for (float value : description->values)
        arguments.push_back(FloatBits(value));
    KeepCall(kObjectOfObjectDescription[I], arguments);
    return nullptr;
}
// Nine words: the bone at 0, a at 1 to 4 and b at 5 to 8. Both quaternions are read through
// references, while the result is returned by value.
template <size_t I> QuaternionValue QuaternionOfSelfIntTwoQuaternions(MonoObject*, int32_t bone, const QuaternionValue* a, const QuaternionValue* b)
{
    KeepCall(kQuaternionOfSelfIntTwoQuaternions[I], {WordBits(bone), FloatBits(a->x), FloatBits(a->y), FloatBits(a->z), FloatBits(a->w),
                                                   FloatBits(b->x), FloatBits(b->y), FloatBits(b->z), FloatBits(b->w)});
    const float v = Scripted().single;
    return QuaternionValue{v, v, v, v};
}
// Four words, the bone and then the vector. The answer does not depend on them: it is the scripted
// float in all four components.
template <size_t I> QuaternionValue QuaternionOfSelfIntVector(MonoObject*, int32_t bone, const Vector3Value* a)
{
    KeepCall(kQuaternionOfSelfIntVector[I], {WordBits(bone), FloatBits(a->x), FloatBits(a->y), FloatBits(a->z)});
    const float v = Scripted().single;
    return QuaternionValue{v, v, v, v};
}
// A key crosses as four floats: their bits.
std::vector<uint64_t> KeyBits(const float* key) { return {FloatBits(key[0]), FloatBits(key[1]), FloatBits(key[2]), FloatBits(key[3])}; }
// The answer is the scripted integer, not a position worked out from the key, and no curve is
// changed.
template <size_t I> int32_t IntOfSelfKey(MonoObject*, const float* key)
{
    KeepCall(kIntOfSelfKey[I], KeyBits(key));
    return Scripted().integer;
}
template <size_t I> int32_t IntOfSelfIntKey(MonoObject*, int32_t index, const float* key)
{
    // The index goes ahead of the key, as in the call: moving key 2 puts 2 in word 0 and the key's
    // floats in words 1 to 4.
    std::vector<uint64_t> arguments = {WordBits(index)};
    // The vector that KeyBits returns is a temporary, but a range-based for keeps it alive until
    // the loop ends.
    for (uint64_t bits : KeyBits(key))
        arguments.push_back(bits);
    KeepCall(kIntOfSelfIntKey[I], arguments);
    return Scripted().integer;
}
// Every key's four floats in array order; "<null>" as the text for no array. Curves the tests
// make only through their constructors reach it.
template <size_t I> void VoidOfSelfKeys(MonoObject*, MonoArray* keys)
{
    // Each key adds four words, so two keys give eight, the second at 4 to 7. The element size of
    // 16 bytes in the loop is KeyBits' four floats; if the two disagreed, keys after the first
    // would be read from the wrong place.
    std::vector<uint64_t> arguments;
    if (keys != nullptr)
        for (uintptr_t i = 0; i < mono_array_length(keys); ++i)
            for (uint64_t bits : KeyBits(reinterpret_cast<const float*>(mono_array_addr_with_size(keys, 16, i))))
                arguments.push_back(bits);
    // Null and a zero-length array both leave the words empty, so the "<null>" text is what tells
    // them apart.
    KeepCall(kVoidOfSelfKeys[I], arguments, keys == nullptr ? "<null>" : "");
}
// The finaliser thread runs it for every curve made: no record.
template <size_t I> void VoidOfSelfQuietly(MonoObject*) {}
// The physics queries: every vector as its three components' bits, in the order the call takes
// them; the hit record they are handed is left as it was.
void AppendVector(std::vector<uint64_t>& into, const Vector3Value* v)
{
    // This adds to the end and clears nothing, so the order of the calls decides the order of the
    // words.
    into.insert(into.end(), {FloatBits(v->x), FloatBits(v->y), FloatBits(v->z)});
}
// The test, hit and all-hits raycasts share this so that their records line up: origin at words 0
// to 2, direction at 3 to 5, distance at 6, mask at 7.
std::vector<uint64_t> RayArguments(const Vector3Value* origin, const Vector3Value* direction, float distance, int32_t mask)
{
    std::vector<uint64_t> arguments;
    AppendVector(arguments, origin);
    AppendVector(arguments, direction);
    arguments.insert(arguments.end(), {FloatBits(distance), WordBits(mask)});
    return arguments;
}
// Twelve words: the two points at 0 to 5, the radius at 6, the direction at 7 to 9, the distance
// at 10, the mask at 11. The radius stands between vectors because the call passes it there.
std::vector<uint64_t> CapsuleArguments(const Vector3Value* point1, const Vector3Value* point2, float radius, const Vector3Value* direction,
                                       float distance, int32_t mask)
{
    std::vector<uint64_t> arguments;
    AppendVector(arguments, point1);
    AppendVector(arguments, point2);
    arguments.push_back(FloatBits(radius));
    AppendVector(arguments, direction);
    arguments.insert(arguments.end(), {FloatBits(distance), WordBits(mask)});
    return arguments;
}
template <size_t I> MonoBoolean BoolOfRayTest(const Vector3Value* origin, const Vector3Value* direction, float distance, int32_t mask)
{
    KeepCall(kBoolOfRayTest[I], RayArguments(origin, direction, distance, mask));
    return Scripted().boolean;
}
// The unnamed pointer is the hit record's place in the signature. Without it the parameters that
// follow would no longer line up with what Mono passes. It is neither read nor recorded.
template <size_t I> MonoBoolean BoolOfRayHit(const Vector3Value* origin, const Vector3Value* direction, void*, float distance, int32_t mask)
{
    KeepCall(kBoolOfRayHit[I], RayArguments(origin, direction, distance, mask));
    return Scripted().boolean;
}
// The hit pointer stands between direction and distance. Leaving it out of the words gives this
// call the same twelve-word record as ArrayOfCapsuleSweep.
template <size_t I>
MonoBoolean BoolOfCapsuleHit(const Vector3Value* point1, const Vector3Value* point2, float radius, const Vector3Value* direction, void*,
                             float distance, int32_t mask)
{
    KeepCall(kBoolOfCapsuleHit[I], CapsuleArguments(point1, point2, radius, direction, distance, mask));
    return Scripted().boolean;
}
template <size_t I> MonoArray* ArrayOfRay(const Vector3Value* origin, const Vector3Value* direction, float distance, int32_t mask)
{
    KeepCall(kArrayOfRay[I], RayArguments(origin, direction, distance, mask));
    // The managed caller receives a null array, not one of length 0.
    return nullptr;
}
template <size_t I>
MonoArray* ArrayOfCapsuleSweep(const Vector3Value* point1, const Vector3Value* point2, float radius, const Vector3Value* direction,
                               float distance, int32_t mask)
{
    KeepCall(kArrayOfCapsuleSweep[I], CapsuleArguments(point1, point2, radius, direction, distance, mask));
    return nullptr;
}
// Five words: the position at 0 to 2, the radius at 3, the mask at 4. The overlap and check calls
// both use it.
std::vector<uint64_t> SphereArguments(const Vector3Value* position, float radius, int32_t mask)
{
    std::vector<uint64_t> arguments;
    AppendVector(arguments, position);
    arguments.insert(arguments.end(), {FloatBits(radius), WordBits(mask)});
    return arguments;
}
template <size_t I> MonoArray* ArrayOfSphere(const Vector3Value* position, float radius, int32_t mask)
{
    KeepCall(kArrayOfSphere[I], SphereArguments(position, radius, mask));
    return nullptr;
}
template <size_t I> MonoBoolean BoolOfSphere(const Vector3Value* position, float radius, int32_t mask)
{
    KeepCall(kBoolOfSphere[I], SphereArguments(position, radius, mask));
    return Scripted().boolean;
}
// CapsuleArguments does not fit here, since this call has neither direction nor distance. The
// eight words are start, end, radius and mask.
template <size_t I> MonoBoolean BoolOfCapsule(const Vector3Value* start, const Vector3Value* end, float radius, int32_t mask)
{
    std::vector<uint64_t> arguments;
    AppendVector(arguments, start);
    AppendVector(arguments, end);
    arguments.insert(arguments.end(), {FloatBits(radius), WordBits(mask)});
    KeepCall(kBoolOfCapsule[I], arguments);
    return Scripted().boolean;
}
// The two objects as their addresses.
template <size_t I> void VoidOfObjectsBool(MonoObject* a, MonoObject* b, MonoBoolean flag)
{
    // An address shows which object was passed but does not keep it alive, since the collector
    // does not treat a stored number as a reference. Comparing it makes sense only while the
    // object is held elsewhere and stays in place.
    KeepCall(kVoidOfObjectsBool[I], {reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b), static_cast<uint64_t>(flag)});
}
template <size_t I> void VoidOfIntIntBool(int32_t a, int32_t b, MonoBoolean flag)
{
    KeepCall(kVoidOfIntIntBool[I], {WordBits(a), WordBits(b), static_cast<uint64_t>(flag)});
}

// The body's calls: the body as its address first, then the arguments as the queries keep them.
uint64_t Address(MonoObject* object) { return reinterpret_cast<uintptr_t>(object); }
template <size_t I> void VoidOfBodyVectorMode(MonoObject* self, const Vector3Value* force, int32_t mode)
{
    // The braces make a list of one element, the address. Parentheses would take the address as an
    // element count and try to allocate that many words.
    std::vector<uint64_t> arguments{Address(self)};
    AppendVector(arguments, force);
    arguments.push_back(WordBits(mode));
    KeepCall(kVoidOfBodyVectorMode[I], arguments);
}
// Eight words: the body at 0, the force at 1 to 3, the position at 4 to 6, the mode at 7. Swapping
// the two appends would keep the length and silently change what the words mean.
template <size_t I> void VoidOfBodyForceAtPosition(MonoObject* self, const Vector3Value* force, const Vector3Value* position, int32_t mode)
{
    std::vector<uint64_t> arguments{Address(self)};
    AppendVector(arguments, force);
    AppendVector(arguments, position);
    arguments.push_back(WordBits(mode));
    KeepCall(kVoidOfBodyForceAtPosition[I], arguments);
}
// The rigidbody layout with a radius added before the mode, which makes nine words: radius at 7,
// mode at 8.
template <size_t I>
void VoidOfClothForceAtPosition(MonoObject* self, const Vector3Value* force, const Vector3Value* position, float radius, int32_t mode)
{
    std::vector<uint64_t> arguments{Address(self)};
    AppendVector(arguments, force);
    AppendVector(arguments, position);
    arguments.insert(arguments.end(), {FloatBits(radius), WordBits(mode)});
    KeepCall(kVoidOfClothForceAtPosition[I], arguments);
}
template <size_t I> void VoidOfSelfBoolFloat(MonoObject* self, MonoBoolean flag, float value)
{
    // The comparison reduces the flag to 0 or 1 whatever non-zero byte came in, where
    // VoidOfIntBool keeps the byte's own value.
    KeepCall(kVoidOfSelfBoolFloat[I], {Address(self), uint64_t(flag != 0), FloatBits(value)});
}
template <size_t I> void VoidOfClothAttachment(MonoObject* self, MonoObject* collider, MonoBoolean tearable, MonoBoolean twoWay)
{
    // Four words: the cloth, the collider, then the tearable and two-way flags, each as 0 or 1.
    KeepCall(kVoidOfClothAttachment[I], {Address(self), Address(collider), uint64_t(tearable != 0), uint64_t(twoWay != 0)});
}
// The position sits among scalars: body at 0, force at 1, position at 2 to 4, then radius, upwards
// and mode at 5 to 7. The force is a single float here, not a vector.
template <size_t I>
void VoidOfBodyExplosion(MonoObject* self, float force, const Vector3Value* position, float radius, float upwards, int32_t mode)
{
    std::vector<uint64_t> arguments{Address(self), FloatBits(force)};
    AppendVector(arguments, position);
    arguments.insert(arguments.end(), {FloatBits(radius), FloatBits(upwards), WordBits(mode)});
    KeepCall(kVoidOfBodyExplosion[I], arguments);
}
// The unnamed hit pointer holds its place before the distance. The five recorded words are the
// body, the direction and the distance.
template <size_t I> MonoBoolean BoolOfBodySweep(MonoObject* self, const Vector3Value* direction, void*, float distance)
{
    std::vector<uint64_t> arguments{Address(self)};
    AppendVector(arguments, direction);
    arguments.push_back(FloatBits(distance));
    KeepCall(kBoolOfBodySweep[I], arguments);
    return Scripted().boolean;
}
// The words match BoolOfBodySweep's, so the same expected arguments serve both calls; the name and
// the answer differ.
template <size_t I> MonoArray* ArrayOfBodySweep(MonoObject* self, const Vector3Value* direction, float distance)
{
    std::vector<uint64_t> arguments{Address(self)};
    AppendVector(arguments, direction);
    arguments.push_back(FloatBits(distance));
    KeepCall(kArrayOfBodySweep[I], arguments);
    return nullptr;
}

// An array of 256 samples gives 256 and an empty one 0, while null gives all 64 bits set, a value
// that no real length reaches. The samples themselves are not recorded.
uint64_t SampleArray(MonoArray* samples) { return samples != nullptr ? uint64_t(mono_array_length(samples)) : ~uint64_t(0); }
// The value is already 64 bits wide and goes in without WordBits, so large values stay whole:
// 4294967296 is recorded as itself.
template <size_t I> void VoidOfSelfULong(MonoObject* self, uint64_t value) { KeepCall(kVoidOfSelfULong[I], {Address(self), value}); }
template <size_t I> void VoidOfSelfObjectFloat(MonoObject* self, MonoObject* object, float value)
{
    KeepCall(kVoidOfSelfObjectFloat[I], {Address(self), Address(object), FloatBits(value)});
}
template <size_t I> void VoidOfStaticSelf(MonoObject* self) { KeepCall(kVoidOfStaticSelf[I], {Address(self)}); }
// Nothing is written into the samples, so the managed caller finds the array as it passed it. What
// can be checked is its length and the channel.
template <size_t I> void VoidOfSelfArrayInt(MonoObject* self, MonoArray* samples, int32_t channel)
{
    KeepCall(kVoidOfSelfArrayInt[I], {Address(self), SampleArray(samples), WordBits(channel)});
}
// Four words: for a 256-sample array they are the source's address, 256, the channel and the
// window.
template <size_t I> int32_t IntOfSelfArrayIntInt(MonoObject* self, MonoArray* samples, int32_t channel, int32_t window)
{
    KeepCall(kIntOfSelfArrayIntInt[I], {Address(self), SampleArray(samples), WordBits(channel), WordBits(window)});
    return Scripted().integer;
}
// The listener's call is static and has no object word, so the length is at word 0 and not at word
// 1 as for a source.
template <size_t I> void VoidOfArrayInt(MonoArray* samples, int32_t channel) { KeepCall(kVoidOfArrayInt[I], {SampleArray(samples), WordBits(channel)}); }
template <size_t I> void VoidOfArrayIntInt(MonoArray* samples, int32_t channel, int32_t window)
{
    KeepCall(kVoidOfArrayIntInt[I], {SampleArray(samples), WordBits(channel), WordBits(window)});
}

// The object arguments as their addresses (0 for null), the device name as the text.
template <size_t I> void VoidOfSelfStringIntIntInt(MonoObject* self, MonoString* device, int32_t a, int32_t b, int32_t c)
{
    // A null device name is kept as "<null>", so it can be told from a name that was passed but is
    // empty.
    KeepCall(kVoidOfSelfStringIntIntInt[I], {Address(self), WordBits(a), WordBits(b), WordBits(c)}, RecordedText(device));
}
template <size_t I> void VoidOfWebCam(MonoObject* self) { KeepCall(kVoidOfWebCam[I], {Address(self)}); }
// The I-th name answers the scripted integer plus I, so that a width and a height differ.
template <size_t I> int32_t IntOfObject(MonoObject* object)
{
    KeepCall(kIntOfObject[I], {Address(object)});
    return Scripted().integer + int32_t(I);
}
template <size_t I> MonoArray* ArrayOfSelfIntIntIntInt(MonoObject* self, int32_t a, int32_t b, int32_t c, int32_t d)
{
    // Five words: the texture, then the four integers in call order. They are not checked against
    // the size that IntOfObject answers.
    KeepCall(kArrayOfSelfIntIntIntInt[I], {Address(self), WordBits(a), WordBits(b), WordBits(c), WordBits(d)});
    return nullptr;
}
template <size_t I> MonoArray* ArrayOfSelfObject(MonoObject* self, MonoObject* object)
{
    // The second object may be null, which shows as 0 in word 1.
    KeepCall(kArrayOfSelfObject[I], {Address(self), Address(object)});
    return nullptr;
}
// The hotspot comes by reference: its two components as bits, read through the reference.
template <size_t I> void VoidOfObjectVector2RefInt(MonoObject* texture, const float* hotspot, int32_t mode)
{
    // Four words: the texture, the two hotspot floats, the mode. The reference has to lead to two
    // readable floats.
    KeepCall(kVoidOfObjectVector2RefInt[I], {Address(texture), FloatBits(hotspot[0]), FloatBits(hotspot[1]), WordBits(mode)});
}

// The 2D body's and polygon's calls: the object as its address first, vectors as their two floats.
struct Vector2Value
{
    // Eight bytes, x first. The fakes read it through a pointer and do not return it by value.
    float x, y;
};
void AppendVector2(std::vector<uint64_t>& into, const Vector2Value* v)
{
    into.insert(into.end(), {FloatBits(v->x), FloatBits(v->y)});
}
// Four words: the body at 0, the force at 1 and 2, the mode at 3. The 3D shape has five, so the
// two layouts cannot share expected values.
template <size_t I> void VoidOfBody2DVectorMode(MonoObject* self, const Vector2Value* force, int32_t mode)
{
    std::vector<uint64_t> arguments{Address(self)};
    AppendVector2(arguments, force);
    arguments.push_back(WordBits(mode));
    KeepCall(kVoidOfBody2DVectorMode[I], arguments);
}
// Six words: the body, the force at 1 and 2, the position at 3 and 4, the mode at 5.
template <size_t I> void VoidOfBody2DForceAtPosition(MonoObject* self, const Vector2Value* force, const Vector2Value* position, int32_t mode)
{
    std::vector<uint64_t> arguments{Address(self)};
    AppendVector2(arguments, force);
    AppendVector2(arguments, position);
    arguments.push_back(WordBits(mode));
    KeepCall(kVoidOfBody2DForceAtPosition[I], arguments);
}
// In 2D the torque is a single float, so it cannot share the vector shape used for forces.
template <size_t I> void VoidOfBody2DFloatMode(MonoObject* self, float torque, int32_t mode)
{
    KeepCall(kVoidOfBody2DFloatMode[I], {Address(self), FloatBits(torque), WordBits(mode)});
}
// Six words: the collider, the side count, the scale at 2 and 3, the offset at 4 and 5. No polygon
// is built and the side count is not checked.
template <size_t I> void VoidOfPolygonPrimitive(MonoObject* self, int32_t sides, const Vector2Value* scale, const Vector2Value* offset)
{
    std::vector<uint64_t> arguments{Address(self), WordBits(sides)};
    AppendVector2(arguments, scale);
    AppendVector2(arguments, offset);
    KeepCall(kVoidOfPolygonPrimitive[I], arguments);
}
// The unnamed pointer keeps the hit record's place before the mask. Seven words remain: source at
// 0 to 2, target at 3 to 5, mask at 6.
template <size_t I> MonoBoolean BoolOfNavRay(const Vector3Value* source, const Vector3Value* target, void*, int32_t mask)
{
    std::vector<uint64_t> arguments;
    AppendVector(arguments, source);
    AppendVector(arguments, target);
    arguments.push_back(WordBits(mask));
    KeepCall(kBoolOfNavRay[I], arguments);
    return Scripted().boolean;
}
// Without a target, four words are left: the source and the mask.
template <size_t I> MonoBoolean BoolOfNavEdge(const Vector3Value* source, void*, int32_t mask)
{
    std::vector<uint64_t> arguments;
    AppendVector(arguments, source);
    arguments.push_back(WordBits(mask));
    KeepCall(kBoolOfNavEdge[I], arguments);
    return Scripted().boolean;
}
// Five words: the source, the distance's bits at 3, the mask at 4. The unnamed pointer again only
// holds its place.
template <size_t I> MonoBoolean BoolOfNavSample(const Vector3Value* source, void*, float maxDistance, int32_t mask)
{
    std::vector<uint64_t> arguments;
    AppendVector(arguments, source);
    arguments.insert(arguments.end(), {FloatBits(maxDistance), WordBits(mask)});
    KeepCall(kBoolOfNavSample[I], arguments);
    return Scripted().boolean;
}
// The path is an object to be filled, but the fake records its address at word 7 and leaves it
// alone. A scripted true therefore does not mean that the path has corners.
template <size_t I> MonoBoolean BoolOfNavPath(const Vector3Value* source, const Vector3Value* target, int32_t mask, MonoObject* path)
{
    std::vector<uint64_t> arguments;
    AppendVector(arguments, source);
    AppendVector(arguments, target);
    arguments.insert(arguments.end(), {WordBits(mask), Address(path)});
    KeepCall(kBoolOfNavPath[I], arguments);
    return Scripted().boolean;
}
// The name is all that is recorded. The three pointers are in the signature so that it matches the
// call.
template <size_t I> void VoidOfThreeArrays(void*, void*, void*) { KeepCall(kVoidOfThreeArrays[I], {}); }
template <size_t I> void VoidOfPath(MonoObject* self) { KeepCall(kVoidOfPath[I], {Address(self)}); }
// Four words, the agent and the vector. Two names share it, so the recorded name is what separates
// setting a destination from warping.
template <size_t I> MonoBoolean BoolOfAgentVector(MonoObject* self, const Vector3Value* v)
{
    std::vector<uint64_t> arguments{Address(self)};
    AppendVector(arguments, v);
    KeepCall(kBoolOfAgentVector[I], arguments);
    return Scripted().boolean;
}
template <size_t I> void VoidOfAgentVector(MonoObject* self, const Vector3Value* v)
{
    std::vector<uint64_t> arguments{Address(self)};
    AppendVector(arguments, v);
    KeepCall(kVoidOfAgentVector[I], arguments);
}
// The hit pointer comes last and is not recorded, so the words are the same four as in
// BoolOfAgentVector.
template <size_t I> MonoBoolean BoolOfAgentVectorHit(MonoObject* self, const Vector3Value* v, void*)
{
    std::vector<uint64_t> arguments{Address(self)};
    AppendVector(arguments, v);
    KeepCall(kBoolOfAgentVectorHit[I], arguments);
    return Scripted().boolean;
}
// Five words, with the path's address at 4 after the agent and the vector; the path is not
// changed.
template <size_t I> MonoBoolean BoolOfAgentVectorPath(MonoObject* self, const Vector3Value* v, MonoObject* path)
{
    std::vector<uint64_t> arguments{Address(self)};
    AppendVector(arguments, v);
    arguments.push_back(Address(path));
    KeepCall(kBoolOfAgentVectorPath[I], arguments);
    return Scripted().boolean;
}
// The flag goes through WordBits here, which works because the byte converts implicitly to an
// integer.
template <size_t I> void VoidOfAgentBool(MonoObject* self, MonoBoolean flag) { KeepCall(kVoidOfAgentBool[I], {Address(self), WordBits(flag)}); }
template <size_t I> void VoidOfAgentPath(MonoObject* self, MonoObject* path) { KeepCall(kVoidOfAgentPath[I], {Address(self), Address(path)}); }
// The same two words as VoidOfAgentPath, but this call reports success, so its result comes from
// the script.
template <size_t I> MonoBoolean BoolOfAgentPath(MonoObject* self, MonoObject* path)
{
    KeepCall(kBoolOfAgentPath[I], {Address(self), Address(path)});
    return Scripted().boolean;
}
// The 2D queries: one fake per call. Vectors are kept as their two floats, a ray as its six, an
// array as its address. A single-hit call writes a marked record (fraction 0.25, normal (0, 1)) for
// the caller to hand back; a NonAlloc call answers the scripted integer.
struct RayValue
{
    // Six consecutive floats read in place. These rays have three components per vector although
    // the queries that take them are 2D.
    float origin[3], direction[3];
};
// Laid over the caller's record: seven floats fill bytes 0 to 27, and with 8-byte pointers the
// collider follows at byte 32 after padding. MarkHit writes the whole struct, so a size larger
// than the caller's would overwrite its neighbours.
struct Hit2DValue
{
    float centroid[2], point[2], normal[2], fraction;
    void* collider;
};
// The Append2D overloads pick the word form from an argument's static type, so call sites list
// names and no conversions. A parameter declared with the wrong type would be recorded in the
// wrong form, for example a float as a converted integer.
void Append2D(std::vector<uint64_t>& into, const Vector2Value* v) { AppendVector2(into, v); }
// Six words, origin before direction.
void Append2D(std::vector<uint64_t>& into, const RayValue* ray)
{
    for (float f : ray->origin)
        into.push_back(FloatBits(f));
    for (float f : ray->direction)
        into.push_back(FloatBits(f));
}
void Append2D(std::vector<uint64_t>& into, float value) { into.push_back(FloatBits(value)); }
void Append2D(std::vector<uint64_t>& into, int32_t value) { into.push_back(WordBits(value)); }
// The results array is kept by address and not by length as in SampleArray, so a test can see that
// its own array was passed on. Null gives 0.
void Append2D(std::vector<uint64_t>& into, MonoArray* array) { into.push_back(reinterpret_cast<uintptr_t>(array)); }
// The comma fold runs the appends strictly from left to right, so the words follow the listed
// order. A point, an integer and two floats give five words, the point's two first.
template <class... Arguments> void Record2D(const char* name, Arguments... arguments)
{
    std::vector<uint64_t> recorded;
    (Append2D(recorded, arguments), ...);
    KeepCall(name, recorded);
}
void MarkHit(Hit2DValue* hit)
{
    *hit = Hit2DValue{};
    // Non-zero marks distinguish a filled record from a zeroed one. Both 1 and 0.25 are exact in
    // binary, so they can be compared with plain equality. The centroid, point and collider stay
    // zero from the reset above.
    hit->normal[1] = 1.0f;
    hit->fraction = 0.25f;
}
using V2 = const Vector2Value*;
using R = const RayValue*;
using A = MonoArray*;
// Defines and registers one query fake. The call must be a string literal, since it is joined to
// the class prefix. The parenthesised parameter list passes as one macro argument despite its
// commas, and the names after it are what gets recorded.
#define QUERY_2D(call, returned, parameters, ...)                                                                    \
    mono_add_internal_call("VaravEngine.Physics2D::" call, reinterpret_cast<const void*>(+[] parameters -> returned { \
        Record2D("VaravEngine.Physics2D::" call, __VA_ARGS__);                                                       \
        return Answer2D<returned>();                                                                                 \
    }))
// For calls that give their result through a record and return nothing. The body uses the name
// hit, so each parameter list has to declare one; it is left out of the recorded names because it
// is an output.
#define HIT_QUERY_2D(call, parameters, ...)                                                                          \
    mono_add_internal_call("VaravEngine.Physics2D::" call, reinterpret_cast<const void*>(+[] parameters {            \
        Record2D("VaravEngine.Physics2D::" call, __VA_ARGS__);                                                       \
        MarkHit(hit);                                                                                                \
    }))
// Chooses the answer by return type: counts come from the script, and object or array results are
// null. The macro names it before this point, but that is resolved only where the macro is
// expanded, further down.
template <class T> T Answer2D()
{
    // The untaken branch has to be discarded at compile time, because nullptr cannot be returned
    // as an int32_t nor an integer as a pointer.
    if constexpr (std::is_same_v<T, int32_t>)
        return Scripted().integer;
    else
        return nullptr;
}
// Each parameter list has to follow the managed call's order and types, since the cast to const
// void* removes any compile-time check. The names after the list repeat it in the same order,
// without hit.
void RegisterQueries2D()
{
    // Seven words: s at 0 and 1, e at 2 and 3, then m, lo and hi.
    HIT_QUERY_2D("INTERNAL_CALL_Internal_Linecast", (V2 s, V2 e, int32_t m, float lo, float hi, Hit2DValue* hit), s, e, m, lo, hi);
    QUERY_2D("INTERNAL_CALL_LinecastAll", MonoArray*, (V2 s, V2 e, int32_t m, float lo, float hi), s, e, m, lo, hi);
    // The results array comes before the mask, so it is word 4 and the mask moves to word 5. No
    // elements are stored in it, whatever count the script answers.
    QUERY_2D("INTERNAL_CALL_LinecastNonAlloc", int32_t, (V2 s, V2 e, A r, int32_t m, float lo, float hi), s, e, r, m, lo, hi);
    HIT_QUERY_2D("INTERNAL_CALL_Internal_Raycast", (V2 o, V2 d, float l, int32_t m, float lo, float hi, Hit2DValue* hit), o, d, l,
                 m, lo, hi);
    QUERY_2D("INTERNAL_CALL_RaycastAll", MonoArray*, (V2 o, V2 d, float l, int32_t m, float lo, float hi), o, d, l, m, lo, hi);
    QUERY_2D("INTERNAL_CALL_RaycastNonAlloc", int32_t, (V2 o, V2 d, A r, float l, int32_t m, float lo, float hi), o, d, r, l, m,
             lo, hi);
    // The float c stands between the two vectors, so d is at words 3 and 4, not at 2 and 3 as in
    // the raycasts.
    HIT_QUERY_2D("INTERNAL_CALL_Internal_CircleCast", (V2 o, float c, V2 d, float l, int32_t m, float lo, float hi, Hit2DValue* hit),
                 o, c, d, l, m, lo, hi);
    QUERY_2D("INTERNAL_CALL_CircleCastAll", MonoArray*, (V2 o, float c, V2 d, float l, int32_t m, float lo, float hi), o, c, d, l,
             m, lo, hi);
    QUERY_2D("INTERNAL_CALL_CircleCastNonAlloc", int32_t, (V2 o, float c, V2 d, A r, float l, int32_t m, float lo, float hi), o, c,
             d, r, l, m, lo, hi);
    HIT_QUERY_2D("INTERNAL_CALL_Internal_BoxCast",
                 (V2 o, V2 z, float a, V2 d, float l, int32_t m, float lo, float hi, Hit2DValue* hit), o, z, a, d, l, m, lo, hi);
    QUERY_2D("INTERNAL_CALL_BoxCastAll", MonoArray*, (V2 o, V2 z, float a, V2 d, float l, int32_t m, float lo, float hi), o, z, a,
             d, l, m, lo, hi);
    // The longest record of the 2D queries, twelve words: o, z, a at 4, d at 5 and 6, r at 7, then
    // l, m, lo and hi.
    QUERY_2D("INTERNAL_CALL_BoxCastNonAlloc", int32_t, (V2 o, V2 z, float a, V2 d, A r, float l, int32_t m, float lo, float hi),
             o, z, a, d, r, l, m, lo, hi);
    // Eight words: the ray's six floats, l and m. This family has no lo and hi parameters.
    HIT_QUERY_2D("INTERNAL_CALL_Internal_GetRayIntersection", (R ray, float l, int32_t m, Hit2DValue* hit), ray, l, m);
    QUERY_2D("INTERNAL_CALL_GetRayIntersectionAll", MonoArray*, (R ray, float l, int32_t m), ray, l, m);
    QUERY_2D("INTERNAL_CALL_GetRayIntersectionNonAlloc", int32_t, (R ray, A r, float l, int32_t m), ray, r, l, m);
    // The single-object overlaps answer null, which a managed caller sees as no object.
    QUERY_2D("INTERNAL_CALL_OverlapPoint", MonoObject*, (V2 p, int32_t m, float lo, float hi), p, m, lo, hi);
    QUERY_2D("INTERNAL_CALL_OverlapPointAll", MonoArray*, (V2 p, int32_t m, float lo, float hi), p, m, lo, hi);
    QUERY_2D("INTERNAL_CALL_OverlapPointNonAlloc", int32_t, (V2 p, A r, int32_t m, float lo, float hi), p, r, m, lo, hi);
    QUERY_2D("INTERNAL_CALL_OverlapCircle", MonoObject*, (V2 p, float c, int32_t m, float lo, float hi), p, c, m, lo, hi);
    QUERY_2D("INTERNAL_CALL_OverlapCircleAll", MonoArray*, (V2 p, float c, int32_t m, float lo, float hi), p, c, m, lo, hi);
    QUERY_2D("INTERNAL_CALL_OverlapCircleNonAlloc", int32_t, (V2 p, float c, A r, int32_t m, float lo, float hi), p, c, r, m, lo,
             hi);
    // Both corners are kept as passed, a before b; they are not sorted into a minimum and a
    // maximum.
    QUERY_2D("INTERNAL_CALL_OverlapArea", MonoObject*, (V2 a, V2 b, int32_t m, float lo, float hi), a, b, m, lo, hi);
    QUERY_2D("INTERNAL_CALL_OverlapAreaAll", MonoArray*, (V2 a, V2 b, int32_t m, float lo, float hi), a, b, m, lo, hi);
    QUERY_2D("INTERNAL_CALL_OverlapAreaNonAlloc", int32_t, (V2 a, V2 b, A r, int32_t m, float lo, float hi), a, b, r, m, lo, hi);
}
// The fake of each name of a shape's table, registered under that name.
#define REGISTER_SHAPE(table, fake)                                                                                   \
    [&]<size_t... I>(std::index_sequence<I...>) {                                                                     \
        (mono_add_internal_call(table[I], reinterpret_cast<const void*>(&fake<I>)), ...);                             \
    }(std::make_index_sequence<table.size()>())
} // namespace

// Turns a managed string into text that outlives it. Null becomes "<null>" and so differs from an
// empty string, which stays empty.
std::string RecordedText(MonoString* text)
{
    if (text == nullptr)
        return "<null>";
    // Mono allocates this buffer and the caller owns it. It is copied into the std::string before
    // mono_free, which is the matching release.
    char* utf8 = mono_string_to_utf8(text);
    std::string result = utf8;
    mono_free(utf8);
    return result;
}

// Finds a managed method by description and invokes it, reporting failures as text: "no method "
// plus the description if the lookup fails, or the class name of the exception if one was thrown.
// The target is null for a static method. The args follow mono_runtime_invoke's rules: a pointer
// to the value for value types, the object itself for references.
std::string InvokeInImage(MonoImage* image, const char* description, MonoObject* target, void** args, MonoObject** result)
{
    // Callers leave out the namespace: "Input:GetKey" becomes "VaravEngine.Input:GetKey". The true
    // passed below tells Mono that the description includes one.
    const std::string text = std::string("VaravEngine.") + description;
    MonoMethodDesc* desc = mono_method_desc_new(text.c_str(), true);
    // Both checks come before the search, so a description that cannot be parsed or a null image
    // ends in the "no method" text and not in a crash.
    MonoMethod* method = desc != nullptr && image != nullptr ? mono_method_desc_search_in_image(desc, image) : nullptr;
    // The description can go before the method is used, because the method belongs to its image.
    if (desc != nullptr)
        mono_method_desc_free(desc);
    // This return leaves *result untouched, so a caller that reads it should set it beforehand.
    if (method == nullptr)
        return "no method " + text;
    MonoObject* exception = nullptr;
    // Passing &exception makes Mono hand back a managed exception here instead of treating it as
    // unhandled. A value-type result comes back boxed.
    MonoObject* returned = mono_runtime_invoke(method, target, args, &exception);
    // This runs after a throw as well, so *result is meaningful only when no exception was
    // reported.
    if (result != nullptr)
        *result = returned;
    // Just the simple class name, without namespace or message: a System.ArgumentNullException
    // gives "ArgumentNullException".
    return exception != nullptr ? mono_class_get_name(mono_object_get_class(exception)) : "";
}

std::vector<RecordedCall>& RecordedCalls()
{
    // A function-level static is built on first use, so there is no start-up order to mind between
    // source files. The caller gets a reference and works on the one shared list.
    static std::vector<RecordedCall> calls;
    return calls;
}

// Tests write the answers through this reference and the fakes read them, including those in other
// source files. A value stays until it is overwritten, so one test's answer can reach the next.
ScriptedResults& Scripted()
{
    static ScriptedResults results;
    return results;
}

void RegisterRecordingFakes()
{
    // Each line registers a table's entries with fake<0>, fake<1> and so on: four for kBoolOfInt.
    // The fake looks its name up in its own table, so the two arguments have to be a pair; another
    // table would record wrong names or index out of range.
    REGISTER_SHAPE(kBoolOfInt, BoolOfInt);
    REGISTER_SHAPE(kBoolOfString, BoolOfString);
    REGISTER_SHAPE(kIntOfNothing, IntOfNothing);
    REGISTER_SHAPE(kIntOfIntInt, IntOfIntInt);
    REGISTER_SHAPE(kFloatOfInt, FloatOfInt);
    REGISTER_SHAPE(kVector3OfInt, Vector3OfInt);
    REGISTER_SHAPE(kQuaternionOfInt, QuaternionOfInt);
    REGISTER_SHAPE(kVoidOfIntBool, VoidOfIntBool);
    REGISTER_SHAPE(kVoidOfIntFloat, VoidOfIntFloat);
    REGISTER_SHAPE(kVoidOfSelfFloatFloat, VoidOfSelfFloatFloat);
    REGISTER_SHAPE(kVoidOfFloatFloat, VoidOfFloatFloat);
    REGISTER_SHAPE(kVoidOfInt, VoidOfInt);
    REGISTER_SHAPE(kVoidOfSelf, VoidOfSelf);
    REGISTER_SHAPE(kVoidOfSelfKeyboardRecord, VoidOfSelfKeyboardRecord);
    REGISTER_SHAPE(kVoidOfSelfOlderKeyboardRecord, VoidOfSelfOlderKeyboardRecord);
    REGISTER_SHAPE(kBoolOfMovie, BoolOfMovie);
    REGISTER_SHAPE(kVoidOfMovie, VoidOfMovie);
    REGISTER_SHAPE(kBoolOfSelfStringInt, BoolOfSelfStringInt);
    REGISTER_SHAPE(kBoolOfSelfInt, BoolOfSelfInt);
    REGISTER_SHAPE(kVoidOfSelfStringFloatInt, VoidOfSelfStringFloatInt);
    REGISTER_SHAPE(kVoidOfSelfStringFloatFloat, VoidOfSelfStringFloatFloat);
    REGISTER_SHAPE(kObjectOfSelfStringFloatIntInt, ObjectOfSelfStringFloatIntInt);
    REGISTER_SHAPE(kObjectOfSelfStringIntInt, ObjectOfSelfStringIntInt);
    REGISTER_SHAPE(kVoidOfSelfObjectStringIntIntBool, VoidOfSelfObjectStringIntIntBool);
    REGISTER_SHAPE(kVoidOfSelfObjectBool, VoidOfSelfObjectBool);
    REGISTER_SHAPE(kIntOfSelfKey, IntOfSelfKey);
    REGISTER_SHAPE(kIntOfSelfIntKey, IntOfSelfIntKey);
    REGISTER_SHAPE(kVoidOfSelfKeys, VoidOfSelfKeys);
    REGISTER_SHAPE(kVoidOfSelfQuietly, VoidOfSelfQuietly);
    REGISTER_SHAPE(kBoolOfRayTest, BoolOfRayTest);
    REGISTER_SHAPE(kBoolOfRayHit, BoolOfRayHit);
    REGISTER_SHAPE(kBoolOfCapsuleHit, BoolOfCapsuleHit);
    REGISTER_SHAPE(kArrayOfRay, ArrayOfRay);
    REGISTER_SHAPE(kArrayOfCapsuleSweep, ArrayOfCapsuleSweep);
    REGISTER_SHAPE(kArrayOfSphere, ArrayOfSphere);
    REGISTER_SHAPE(kBoolOfSphere, BoolOfSphere);
    REGISTER_SHAPE(kBoolOfCapsule, BoolOfCapsule);
    REGISTER_SHAPE(kVoidOfObjectsBool, VoidOfObjectsBool);
    REGISTER_SHAPE(kVoidOfIntIntBool, VoidOfIntIntBool);
    REGISTER_SHAPE(kVoidOfBodyVectorMode, VoidOfBodyVectorMode);
    REGISTER_SHAPE(kVoidOfBodyForceAtPosition, VoidOfBodyForceAtPosition);
    REGISTER_SHAPE(kVoidOfBodyExplosion, VoidOfBodyExplosion);
    REGISTER_SHAPE(kBoolOfBodySweep, BoolOfBodySweep);
    REGISTER_SHAPE(kArrayOfBodySweep, ArrayOfBodySweep);
    REGISTER_SHAPE(kVoidOfSelfULong, VoidOfSelfULong);
    REGISTER_SHAPE(kVoidOfSelfObjectFloat, VoidOfSelfObjectFloat);
    REGISTER_SHAPE(kVoidOfStaticSelf, VoidOfStaticSelf);
    REGISTER_SHAPE(kVoidOfSelfArrayInt, VoidOfSelfArrayInt);
    REGISTER_SHAPE(kIntOfSelfArrayIntInt, IntOfSelfArrayIntInt);
    REGISTER_SHAPE(kVoidOfArrayInt, VoidOfArrayInt);
    REGISTER_SHAPE(kVoidOfArrayIntInt, VoidOfArrayIntInt);
    REGISTER_SHAPE(kVoidOfSelfStringIntIntInt, VoidOfSelfStringIntIntInt);
    REGISTER_SHAPE(kVoidOfWebCam, VoidOfWebCam);
    REGISTER_SHAPE(kIntOfObject, IntOfObject);
    REGISTER_SHAPE(kArrayOfSelfIntIntIntInt, ArrayOfSelfIntIntIntInt);
    REGISTER_SHAPE(kArrayOfSelfObject, ArrayOfSelfObject);
    REGISTER_SHAPE(kVoidOfObjectVector2RefInt, VoidOfObjectVector2RefInt);
    REGISTER_SHAPE(kObjectOfObjectDescription, ObjectOfObjectDescription);
    REGISTER_SHAPE(kQuaternionOfSelfIntTwoQuaternions, QuaternionOfSelfIntTwoQuaternions);
    REGISTER_SHAPE(kQuaternionOfSelfIntVector, QuaternionOfSelfIntVector);
    REGISTER_SHAPE(kVoidOfClothForceAtPosition, VoidOfClothForceAtPosition);
    REGISTER_SHAPE(kVoidOfClothAttachment, VoidOfClothAttachment);
    REGISTER_SHAPE(kVoidOfSelfBoolFloat, VoidOfSelfBoolFloat);
    REGISTER_SHAPE(kVoidOfBody2DVectorMode, VoidOfBody2DVectorMode);
    REGISTER_SHAPE(kVoidOfBody2DForceAtPosition, VoidOfBody2DForceAtPosition);
    REGISTER_SHAPE(kVoidOfBody2DFloatMode, VoidOfBody2DFloatMode);
    REGISTER_SHAPE(kVoidOfPolygonPrimitive, VoidOfPolygonPrimitive);
    REGISTER_SHAPE(kBoolOfNavRay, BoolOfNavRay);
    REGISTER_SHAPE(kBoolOfNavEdge, BoolOfNavEdge);
    REGISTER_SHAPE(kBoolOfNavSample, BoolOfNavSample);
    REGISTER_SHAPE(kBoolOfNavPath, BoolOfNavPath);
    REGISTER_SHAPE(kVoidOfThreeArrays, VoidOfThreeArrays);
    REGISTER_SHAPE(kVoidOfPath, VoidOfPath);
    REGISTER_SHAPE(kBoolOfAgentVector, BoolOfAgentVector);
    REGISTER_SHAPE(kVoidOfAgentVector, VoidOfAgentVector);
    REGISTER_SHAPE(kBoolOfAgentVectorHit, BoolOfAgentVectorHit);
    REGISTER_SHAPE(kBoolOfAgentVectorPath, BoolOfAgentVectorPath);
    REGISTER_SHAPE(kVoidOfAgentBool, VoidOfAgentBool);
    REGISTER_SHAPE(kVoidOfAgentPath, VoidOfAgentPath);
    REGISTER_SHAPE(kBoolOfAgentPath, BoolOfAgentPath);
    // The 2D queries have no name table, so they register themselves in a function of their own.
    RegisterQueries2D();
    // These groups are registered from here too, so one call to RegisterRecordingFakes installs
    // them all. A new group needs a line here, or its calls stay unregistered.
    RegisterAnimatorRecordingFakes();
    RegisterTerrainRecordingFakes();
    RegisterNetworkStreamRecordingFakes();
    RegisterNetworkRecordingFakes();
}
