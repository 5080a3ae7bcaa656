// The internal calls of VaravEngine.ComputeShader and VaravEngine.ComputeBuffer. Names become
// property names on every call; a managed compute buffer is a plain object whose first field is
// the address of its native buffer, and a call on one without it raises "GetRef".

#include "Runtime/Textures/Scripting/ComputeShaderBindings.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Textures/Texture.h"

using BindingHelpers::Register;

namespace
{
// ComputeShader.

VARAV_RAISES_MANAGED_EXCEPTION ComputeShader& ComputeShaderSelf(MonoObject* self)
{
    // Raises a managed exception when the wrapper has no native shader, so callers use the
    // reference without a check.
    return ResolveManagedObjectWrapperOrRaise<ComputeShader>(self);
}

FastPropertyName Name(MonoString* name)
{
    return FastPropertyName(FastPropertyNameFromManagedString(name));
}

VARAV_RAISES_MANAGED_EXCEPTION int ComputeShader_FindKernel(MonoObject* self, MonoString* name)
{
    ComputeShader& shader = ComputeShaderSelf(self);
    const FastPropertyName kernel = Name(name);
    // A name that gives no valid property name answers -1 without asking the shader.
    return kernel.IsValid() ? shader.FindKernel(kernel) : -1;
}

VARAV_RAISES_MANAGED_EXCEPTION void ComputeShader_SetFloat(MonoObject* self, MonoString* name, float value)
{
    // The value goes over as four raw bytes with no type attached. SetInt takes the same path, so
    // the caller must pick the call that fits the type the shader declares.
    ComputeShaderSelf(self).SetParamBytes(Name(name), 4, &value);
}

VARAV_RAISES_MANAGED_EXCEPTION void ComputeShader_SetInt(MonoObject* self, MonoString* name, int value)
{
    ComputeShaderSelf(self).SetParamBytes(Name(name), 4, &value);
}

VARAV_RAISES_MANAGED_EXCEPTION void ComputeShader_INTERNAL_CALL_SetVector(MonoObject* self, MonoString* name, const Vector4f* value)
{
    // The vector arrives by pointer, and its four floats make up the 16 bytes.
    ComputeShaderSelf(self).SetParamBytes(Name(name), 16, value);
}

// Shared body of the float and int array calls: both element types are 4 bytes wide, so the array
// is passed on as raw bytes, and three elements make 12. It is not registered itself.
VARAV_RAISES_MANAGED_EXCEPTION void SetArray(MonoObject* self, MonoString* name, MonoArray* values)
{
    ComputeShader& shader = ComputeShaderSelf(self);
    // A null array counts as length 0.
    const uintptr_t count = ManagedArrayLengthOrZero(values);
    // More than a constant buffer can hold never fits; the count stays within an int.
    const int bytes = int(std::min<uintptr_t>(count, uintptr_t(0x1FFFFFFF)) * 4);
    shader.SetParamBytes(Name(name), bytes, ManagedArrayFirstElement(values, 4));
}

VARAV_RAISES_MANAGED_EXCEPTION void ComputeShader_Internal_SetFloats(MonoObject* self, MonoString* name, MonoArray* values)
{
    SetArray(self, name, values);
}

VARAV_RAISES_MANAGED_EXCEPTION void ComputeShader_Internal_SetInts(MonoObject* self, MonoString* name, MonoArray* values)
{
    SetArray(self, name, values);
}

VARAV_RAISES_MANAGED_EXCEPTION void ComputeShader_SetTexture(MonoObject* self, int kernel, MonoString* name, MonoObject* texture)
{
    ComputeShader& shader = ComputeShaderSelf(self);
    // The shader is resolved before the texture, so when both are bad the exception is about the
    // shader. Only the texture's ID is passed on, not the object.
    Texture& resolved = ResolveManagedObjectWrapperOrRaise<Texture>(texture);
    // The kernel index is not range-checked here: -1, which FindKernel gives for an invalid name,
    // arrives as 4294967295.
    shader.SetTexture(unsigned(kernel), Name(name), resolved.GetTextureID());
}

VARAV_RAISES_MANAGED_EXCEPTION ComputeBuffer& BufferOrRaise(MonoObject* buffer)
{
    // The lookup itself does not raise, which lets DestroyBuffer and CopyCount use it directly.
    // The dereference below relies on the raise not returning.
    ComputeBuffer* native = GetComputeBufferOfManagedObject(buffer);
    if (native == nullptr)
        RaiseNullReferenceException("GetRef");
    return *native;
}

VARAV_RAISES_MANAGED_EXCEPTION void ComputeShader_SetBuffer(MonoObject* self, int kernel, MonoString* name, MonoObject* buffer)
{
    ComputeShader& shader = ComputeShaderSelf(self);
    // As in SetTexture, the shader is resolved first, and only the buffer's ID is handed over.
    const ComputeBuffer& native = BufferOrRaise(buffer);
    shader.SetBuffer(unsigned(kernel), Name(name), native.GetBufferID());
}

VARAV_RAISES_MANAGED_EXCEPTION void ComputeShader_Dispatch(MonoObject* self, int kernel, int x, int y, int z)
{
    ComputeShaderSelf(self).Dispatch(unsigned(kernel), x, y, z);
}

// ComputeBuffer.

ComputeBuffer** Slot(MonoObject* self)
{
    return ComputeBufferHandleSlot(self);
}

void ComputeBuffer_InitBuffer(MonoObject* buffer, int count, int stride, int type)
{
    // Nothing is allocated for a null object, as there would be no slot to keep the native buffer
    // in.
    if (buffer == nullptr)
        return;
    ComputeBuffer* native = VARAV_NEW(ComputeBuffer, kMemShader)();
    // The buffer is initialised before its address is stored, so the managed object does not
    // expose one that is still being set up.
    native->InitBuffer(count, stride, uint32_t(type));
    *Slot(buffer) = native;
}

// The finaliser's call arrives on its own thread: the buffer is then handed to the main thread.
void ComputeBuffer_DestroyBuffer(MonoObject* buffer)
{
    ComputeBuffer::DestroyAndDelete(GetComputeBufferOfManagedObject(buffer));
}

VARAV_RAISES_MANAGED_EXCEPTION int ComputeBuffer_get_count(MonoObject* self) { return BufferOrRaise(self).GetCount(); }
VARAV_RAISES_MANAGED_EXCEPTION int ComputeBuffer_get_stride(MonoObject* self) { return BufferOrRaise(self).GetStride(); }

// Never more than the array holds, whatever element size the caller claims.
size_t TransferLength(MonoArray* data, int elementSize)
{
    const uintptr_t count = ManagedArrayLengthOrZero(data);
    // Leaving early for an empty or null array also keeps the class query below from running on a
    // null pointer. A zero or negative element size must stop here, since the cast to size_t would
    // turn a negative one into a huge value.
    if (count == 0 || elementSize <= 0)
        return 0;
    // The element size comes from the array's own class, not from the caller.
    const size_t real = size_t(mono_array_element_size(mono_object_get_class(reinterpret_cast<MonoObject*>(data))));
    // The smaller size wins: ten elements of 12 bytes give 120 bytes when the caller claims 16,
    // and 40 when it claims 4.
    return size_t(count) * std::min(size_t(elementSize), real);
}


VARAV_RAISES_MANAGED_EXCEPTION void ComputeBuffer_InternalGetData(MonoObject* self, MonoArray* data, int elementSize)
{
    // The buffer is resolved before the length, so a call without a native buffer raises even when
    // the array is empty.
    ComputeBuffer& native = BufferOrRaise(self);
    const size_t length = TransferLength(data, elementSize);
    // A length of 0 skips the read, and the array address is not taken.
    if (length != 0)
        native.InternalGetData(ManagedArrayElementAddress(data, 0, 1), length);
}

void ComputeBuffer_CopyCount(MonoObject* source, MonoObject* destination, int destinationOffset)
{
    // Unlike the getters and the data calls, this does not raise "GetRef": a missing native buffer
    // on either side is passed to ComputeBuffer::CopyCount as null.
    ComputeBuffer::CopyCount(GetComputeBufferOfManagedObject(source), GetComputeBufferOfManagedObject(destination), uint32_t(destinationOffset));
}
} // namespace

// Stands outside the unnamed namespace so that other source files can link to it. It mirrors
// InternalGetData: same checks, same length rule, opposite direction.
VARAV_RAISES_MANAGED_EXCEPTION void ComputeBufferInternalSetData(MonoObject* self, MonoArray* data, int elementSize)
{
    ComputeBuffer& native = BufferOrRaise(self);
    const size_t length = TransferLength(data, elementSize);
    if (length != 0)
        native.InternalSetData(ManagedArrayElementAddress(data, 0, 1), length);
}

void RegisterComputeShaderBindings()
{
    // Mono binds internal calls by these strings, so each must match the managed namespace, class
    // and method exactly, prefixes such as INTERNAL_CALL_ included. The function's signature must
    // match the managed declaration as well.
    Register("VaravEngine.ComputeShader::FindKernel", &ComputeShader_FindKernel);
    Register("VaravEngine.ComputeShader::SetFloat", &ComputeShader_SetFloat);
    Register("VaravEngine.ComputeShader::SetInt", &ComputeShader_SetInt);
    Register("VaravEngine.ComputeShader::INTERNAL_CALL_SetVector", &ComputeShader_INTERNAL_CALL_SetVector);
    Register("VaravEngine.ComputeShader::Internal_SetFloats", &ComputeShader_Internal_SetFloats);
    Register("VaravEngine.ComputeShader::Internal_SetInts", &ComputeShader_Internal_SetInts);
    Register("VaravEngine.ComputeShader::SetTexture", &ComputeShader_SetTexture);
    Register("VaravEngine.ComputeShader::SetBuffer", &ComputeShader_SetBuffer);
    Register("VaravEngine.ComputeShader::Dispatch", &ComputeShader_Dispatch);
}

void RegisterComputeBufferBindings()
{
    // InitBuffer fills the slot that the other buffer calls read, so it has to run before them on
    // a managed object.
    Register("VaravEngine.ComputeBuffer::InitBuffer", &ComputeBuffer_InitBuffer);
    Register("VaravEngine.ComputeBuffer::DestroyBuffer", &ComputeBuffer_DestroyBuffer);
    Register("VaravEngine.ComputeBuffer::get_count", &ComputeBuffer_get_count);
    Register("VaravEngine.ComputeBuffer::get_stride", &ComputeBuffer_get_stride);
    Register("VaravEngine.ComputeBuffer::InternalSetData", &ComputeBufferInternalSetData);
    Register("VaravEngine.ComputeBuffer::InternalGetData", &ComputeBuffer_InternalGetData);
    Register("VaravEngine.ComputeBuffer::CopyCount", &ComputeBuffer_CopyCount);
}

void RegisterComputeBindings()
{
    RegisterComputeShaderBindings();
    RegisterComputeBufferBindings();
}
