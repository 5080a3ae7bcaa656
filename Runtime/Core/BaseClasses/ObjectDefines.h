#pragma once
// Boilerplate every persistent class declares. A class writes one templated body
//     template <class TransferFunction> void Transfer(TransferFunction& transfer);
// that starts with Super::Transfer(transfer) and then transfers its own fields in declaration
// order. The four serialization entry points run that body with the four transfer objects; they
// are defined by IMPLEMENT_OBJECT_SERIALIZE in the class's own source file, the only place that
// includes the transfer headers, so the template is instantiated once per class.
//
// Declaration, inside the class body:
//     DECLARE_OBJECT_CLASS(Mesh, NamedObject, 43)            (concrete)
//     DECLARE_ABSTRACT_OBJECT_CLASS(Renderer, Component, 25)  (abstract: its factory produces nothing)
// The class provides a constructor (MemoryLabel, ObjectCreationMode).
//
// Definition, in the class's source file, after including "Runtime/Core/Transfer/TransferFunctions.h":
//     IMPLEMENT_OBJECT_CLASS(Mesh)
//     IMPLEMENT_OBJECT_SERIALIZE(Mesh)
// The core and serialization libraries link as one group, so core classes may do this freely.

#include <new>
#include <type_traits>

#include "Runtime/Core/Memory/MemoryManager.h"

enum ObjectCreationMode
{
    // Registers under the object-map lock.
    kCreateObjectDefault = 0,
    // Loading threads: an explicit instance ID is kept out of the registry until the main thread
    // integrates the object.
    kCreateObjectFromNonMainThread = 1,
    // The caller already holds the object-map lock.
    kCreateObjectDefaultNoLock = 2
};

#define VARAV_DECLARE_OBJECT_CLASS_COMMON(TYPE, PARENT, CLASS_ID, ABSTRACT)                                      \
public:                                                                                                        \
    typedef PARENT Super;                                                                                      \
    enum { kClassID = (CLASS_ID) };                                                                            \
    static int GetClassIDStatic() { return (CLASS_ID); }                                                       \
    static const char* GetClassStringStatic() { return #TYPE; }                                                \
    static const char* GetPPtrTypeString() { return "PPtr<" #TYPE ">"; }                                       \
    static bool IsAbstractStatic() { return (ABSTRACT); }                                                      \
    static void RegisterClass();                                                                               \
    static Object* Produce(MemoryLabel label, ObjectCreationMode mode);                                        \
    int GetDynamicClassID() override { return (CLASS_ID); }                                                    \
    void SerializeWrite(BinaryWriteTransfer& transfer) override;                                               \
    void SerializeRead(BinaryReadTransfer& transfer) override;                                                 \
    void SerializeRemapPPtrs(ReferenceRemapTransfer& transfer) override;                                       \
    void SerializeTypeTree(TypeTreeTransfer& transfer) override;                                               \
                                                                                                               \
private:

#define DECLARE_OBJECT_CLASS(TYPE, PARENT, CLASS_ID) VARAV_DECLARE_OBJECT_CLASS_COMMON(TYPE, PARENT, CLASS_ID, false)
#define DECLARE_ABSTRACT_OBJECT_CLASS(TYPE, PARENT, CLASS_ID) VARAV_DECLARE_OBJECT_CLASS_COMMON(TYPE, PARENT, CLASS_ID, true)

// The register callback of a class: its base first when missing, so registration always runs from
// the root down whatever the order of the callbacks table.
#define IMPLEMENT_OBJECT_CLASS(TYPE)                                                                             \
    Object* TYPE::Produce(MemoryLabel label, ObjectCreationMode mode)                                          \
    {                                                                                                          \
        return TYPE::IsAbstractStatic() ? nullptr : ProduceObject<TYPE>(label, mode);                          \
    }                                                                                                          \
    void TYPE::RegisterClass()                                                                                 \
    {                                                                                                          \
        if (Object::FindClassInfo(Super::GetClassIDStatic()) == nullptr)                                       \
            Super::RegisterClass();                                                                            \
        Object::RegisterClass(TYPE::GetClassIDStatic(), Super::GetClassIDStatic(), TYPE::GetClassStringStatic(), \
                              static_cast<int>(sizeof(TYPE)), &TYPE::Produce,                            \
                              TYPE::IsAbstractStatic());                                                       \
    }

#define IMPLEMENT_OBJECT_SERIALIZE(TYPE)                                                                         \
    void TYPE::SerializeWrite(BinaryWriteTransfer& transfer) { Transfer(transfer); }                           \
    void TYPE::SerializeRead(BinaryReadTransfer& transfer) { Transfer(transfer); }                             \
    void TYPE::SerializeRemapPPtrs(ReferenceRemapTransfer& transfer) { Transfer(transfer); }                   \
    void TYPE::SerializeTypeTree(TypeTreeTransfer& transfer)                                                   \
    {                                                                                                          \
        transfer.BeginField("Base", TYPE::GetClassStringStatic(), this, 0);                              \
        Transfer(transfer);                                                                                    \
        transfer.EndField();                                                                                   \
    }

// Factories construct in memory of the object's own label; the object is freed with the label
// stored in its header.
template <class T>
inline T* ProduceObject(MemoryLabel label, ObjectCreationMode mode)
{
    if constexpr (std::is_abstract_v<T>)
        return nullptr;
    else
    {
        void* memory = VARAV_MALLOC_ALIGNED(label, sizeof(T), alignof(T));
        if (memory == nullptr)
            return nullptr;
        return new (memory) T(label, mode);
    }
}
