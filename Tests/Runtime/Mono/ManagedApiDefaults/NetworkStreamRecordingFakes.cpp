// Recording fakes of the bit stream's calls: each records the value it was handed (floats as
// bits, then the maximum delta's bits) and leaves the scripted integer or float in the variable,
// as a reading stream would.
#include "Tests/Runtime/Mono/ManagedApiDefaults/RecordingFakes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

namespace network_stream_fakes
{
// The fake reads and overwrites the caller's own vector through a pointer to this, so it must stay
// three consecutive floats: x at byte 0, y at 4, z at 8.
struct Floats3
{
    float x, y, z;
};
// Sixteen bytes with w last, read and overwritten in place in the same way.
struct Floats4
{
    float x, y, z, w;
};

} // namespace network_stream_fakes

void RegisterNetworkStreamRecordingFakes()
{
    using namespace network_stream_fakes;
    using O = MonoObject*;
    // Unary plus turns the captureless lambda into a plain function pointer, which the cast can
    // then make an address; a lambda object itself cannot be cast so.
    mono_add_internal_call("VaravEngine.BitStream::Serializeb", reinterpret_cast<const void*>(+[](O, int32_t* value) {
                               // The incoming value is kept before the assignment below; in the
                               // other order the record would hold the scripted answer.
                               KeepCall("VaravEngine.BitStream::Serializeb", {WordBits(*value)});
                               *value = Scripted().integer;
                           }));
    mono_add_internal_call("VaravEngine.BitStream::Serializei", reinterpret_cast<const void*>(+[](O, int32_t* value) {
                               KeepCall("VaravEngine.BitStream::Serializei", {WordBits(*value)});
                               *value = Scripted().integer;
                           }));
    // maxDelta arrives by value and is only recorded: it does not limit how far the scripted float
    // may lie from the old one.
    mono_add_internal_call("VaravEngine.BitStream::Serializef", reinterpret_cast<const void*>(+[](O, float* value, float maxDelta) {
                               KeepCall("VaravEngine.BitStream::Serializef", {FloatBits(*value), FloatBits(maxDelta)});
                               *value = Scripted().single;
                           }));
    mono_add_internal_call("VaravEngine.BitStream::INTERNAL_CALL_Serializev",
                           reinterpret_cast<const void*>(+[](O, Floats3* value, float maxDelta) {
                               KeepCall("VaravEngine.BitStream::INTERNAL_CALL_Serializev",
                                        {FloatBits(value->x), FloatBits(value->y), FloatBits(value->z), FloatBits(maxDelta)});
                               // One scripted float fills each component: 2.5 leaves (2.5, 2.5,
                               // 2.5).
                               value->x = value->y = value->z = Scripted().single;
                           }));
    mono_add_internal_call("VaravEngine.BitStream::INTERNAL_CALL_Serializeq",
                           reinterpret_cast<const void*>(+[](O, Floats4* value, float maxDelta) {
                               // Five words: x, y, z, w, then maxDelta.
                               KeepCall("VaravEngine.BitStream::INTERNAL_CALL_Serializeq",
                                        {FloatBits(value->x), FloatBits(value->y), FloatBits(value->z), FloatBits(value->w), FloatBits(maxDelta)});
                               value->x = value->y = value->z = value->w = Scripted().single;
                           }));
}
