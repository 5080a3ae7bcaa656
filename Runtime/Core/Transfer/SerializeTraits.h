#pragma once
// How a field of each kind goes through a transfer object. A structure declares
//     static const char* GetTypeString();
//     template <class TransferFunction> void Transfer(TransferFunction& transfer);
// (DECLARE_SERIALIZE does both); basic values, strings, vectors and references are known here.
// Every transfer object offers the same member templates, so one body drives all of them:
//     Transfer(data, name, metaFlags), TransferBasicData(value), TransferSTLStyleArray(container),
//     TransferPPtr(instanceID), Align().

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Transfer/TransferFlags.h"

#define DECLARE_SERIALIZE(TYPE)                            \
    static const char* GetTypeString() { return #TYPE; } \
    template <class TransferFunction>                      \
    void Transfer(TransferFunction& transfer);

template <class T>
struct SerializeTraits
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return T::GetTypeString(); }
    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

#define VARAV_BASIC_SERIALIZE_TRAITS(TYPE, NAME)                \
    template <>                                                 \
    struct SerializeTraits<TYPE>                                \
    {                                                           \
        static constexpr bool kIsBasicType = true;              \
        static const char* GetTypeString() { return NAME; }     \
        template <class TransferFunction>                       \
        static void Transfer(TYPE& data, TransferFunction& transfer) \
        {                                                       \
            transfer.TransferBasicData(data);                   \
        }                                                       \
    };

VARAV_BASIC_SERIALIZE_TRAITS(bool, "bool")
VARAV_BASIC_SERIALIZE_TRAITS(char, "char")
VARAV_BASIC_SERIALIZE_TRAITS(int8_t, "SInt8")
VARAV_BASIC_SERIALIZE_TRAITS(uint8_t, "UInt8")
VARAV_BASIC_SERIALIZE_TRAITS(int16_t, "SInt16")
VARAV_BASIC_SERIALIZE_TRAITS(uint16_t, "UInt16")
VARAV_BASIC_SERIALIZE_TRAITS(int32_t, "int")
VARAV_BASIC_SERIALIZE_TRAITS(uint32_t, "unsigned int")
VARAV_BASIC_SERIALIZE_TRAITS(int64_t, "SInt64")
VARAV_BASIC_SERIALIZE_TRAITS(uint64_t, "UInt64")
VARAV_BASIC_SERIALIZE_TRAITS(float, "float")
VARAV_BASIC_SERIALIZE_TRAITS(double, "double")

#undef VARAV_BASIC_SERIALIZE_TRAITS

// A string is an int32 length, the characters, then alignment to 4.
template <class Traits, class Allocator>
struct SerializeTraits<std::basic_string<char, Traits, Allocator>>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "string"; }
    template <class TransferFunction>
    static void Transfer(std::basic_string<char, Traits, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
        transfer.Align();
    }
};

// A vector is an int32 count, then the elements.
template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction>
    static void Transfer(std::vector<T, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template <class T>
struct SerializeTraits<PPtr<T>>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return T::GetPPtrTypeString(); }
    template <class TransferFunction>
    static void Transfer(PPtr<T>& data, TransferFunction& transfer)
    {
        transfer.TransferPPtr(data.InstanceIDRef());
    }
};
