/*
 * Lets a managed script pass single values through the native packer behind its stream object.
 * Values that are serialized come in by pointer and the same call serves both directions, with the
 * packer's own mode deciding whether it reads or writes. Each call gets its packer from PackerOf
 * first, so a stream without one raises before the value is touched.
 */
#include "Runtime/Network/Scripting/BitStreamBindings.h"

#include <cstdint>
#include <string>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/StatePacker.h"

namespace
{
// The packer pointer is the managed object's first field.
VARAV_RAISES_MANAGED_EXCEPTION StatePacker& PackerOf(MonoObject* stream)
{
    // Stays null for a null stream, for a class without the field and for a field that holds null,
    // so the one test below covers all three.
    StatePacker* packer = nullptr;
    if (stream != nullptr)
        if (MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(stream), "nativeStream"))
            mono_field_get_value(stream, field, &packer);
    // The dereference below relies on this raise leaving the function.
    if (packer == nullptr)
        RaiseNullReferenceException("CHECK_PTR");
    return *packer;
}

VARAV_RAISES_MANAGED_EXCEPTION void Serializeb(MonoObject* self, int32_t* value)
{
    StatePacker& packer = PackerOf(self);
    // The managed side hands over a 32-bit integer, so the flag goes through a real bool. Any
    // nonzero value counts as true and is stored back as 1, so 5 becomes 1.
    bool flag = *value != 0;
    packer.SerializeBool(flag);
    *value = flag ? 1 : 0;
}

// A managed char is a UTF-16 unit; one byte of it travels.
VARAV_RAISES_MANAGED_EXCEPTION void Serializec(MonoObject* self, uint16_t* value)
{
    StatePacker& packer = PackerOf(self);
    // Only the low byte is kept: 0x0141 travels as 0x41. Going back through unsigned char avoids
    // sign extension, so 0xE9 returns as 0x00E9 and not 0xFFE9.
    char byte = static_cast<char>(*value);
    packer.SerializeChar(byte);
    *value = static_cast<unsigned char>(byte);
}

VARAV_RAISES_MANAGED_EXCEPTION void Serializes(MonoObject* self, int16_t* value) { PackerOf(self).SerializeShort(*value); }

VARAV_RAISES_MANAGED_EXCEPTION void Serializei(MonoObject* self, int32_t* value) { PackerOf(self).SerializeInt(*value); }

VARAV_RAISES_MANAGED_EXCEPTION void Serializef(MonoObject* self, float* value, float maxDelta) { PackerOf(self).SerializeFloat(*value, maxDelta); }

VARAV_RAISES_MANAGED_EXCEPTION void Serializeq(MonoObject* self, Quaternionf* value, float maxDelta)
{
    PackerOf(self).SerializeQuaternion(*value, maxDelta);
}

VARAV_RAISES_MANAGED_EXCEPTION void Serializev(MonoObject* self, Vector3f* value, float maxDelta) { PackerOf(self).SerializeVector3(*value, maxDelta); }

VARAV_RAISES_MANAGED_EXCEPTION void Serializen(MonoObject* self, NetworkViewID* value) { PackerOf(self).SerializeViewID(*value); }

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean GetIsReading(MonoObject* self) { return PackerOf(self).IsReading() ? 1 : 0; }

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean GetIsWriting(MonoObject* self) { return PackerOf(self).IsWriting() ? 1 : 0; }

VARAV_RAISES_MANAGED_EXCEPTION void SerializeString(MonoObject* self, MonoString** value)
{
    // The packer is fetched before the string is made, so a raise has no native string to leave
    // undestroyed.
    StatePacker& packer = PackerOf(self);
    std::string text;
    // A null reference is written as empty text. When reading, the caller's old string is ignored.
    if (packer.IsWriting() && *value != nullptr)
        text = ConvertManagedStringToUtf8(*value);
    packer.SerializeString(text);
    // The caller's reference is replaced only when reading; after a write it still holds the same
    // string, or null.
    if (packer.IsReading())
        *value = NewManagedString(text.c_str());
}
} // namespace

// The plain name Serialize belongs to the string call, while the others carry a type letter. The
// INTERNAL_CALL_ names are those of the calls whose value is a struct: quaternion, vector and view
// id.
void RegisterBitStreamBindings()
{
    using BindingHelpers::Register;
    Register("VaravEngine.BitStream::Serializeb", &Serializeb);
    Register("VaravEngine.BitStream::Serializec", &Serializec);
    Register("VaravEngine.BitStream::Serializes", &Serializes);
    Register("VaravEngine.BitStream::Serializei", &Serializei);
    Register("VaravEngine.BitStream::Serializef", &Serializef);
    Register("VaravEngine.BitStream::INTERNAL_CALL_Serializeq", &Serializeq);
    Register("VaravEngine.BitStream::INTERNAL_CALL_Serializev", &Serializev);
    Register("VaravEngine.BitStream::INTERNAL_CALL_Serializen", &Serializen);
    Register("VaravEngine.BitStream::get_isReading", &GetIsReading);
    Register("VaravEngine.BitStream::get_isWriting", &GetIsWriting);
    Register("VaravEngine.BitStream::Serialize", &SerializeString);
}
