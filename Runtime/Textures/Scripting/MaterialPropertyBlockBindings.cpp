// The internal calls of VaravEngine.MaterialPropertyBlock. The managed object owns one native
// block through its pointer-wide handle from InitBlock until DestroyBlock gives up its reference.

#include "Runtime/Textures/Scripting/MaterialPropertyBlockBindings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/Scripting/MaterialPropertyBlockHandle.h"
#include "Runtime/Shaders/TexEnvTexture.h"
#include "Runtime/Textures/Texture.h"

using BindingHelpers::Register;

namespace
{
// Every call that reads or changes a block's contents goes through here, so using an object before
// InitBlock or after DestroyBlock raises a managed exception. The dereference relies on the raise
// not returning.
VARAV_RAISES_MANAGED_EXCEPTION MaterialPropertyBlock& BlockOrRaise(MonoObject* self)
{
    MaterialPropertyBlock* block = GetMaterialPropertyBlockOfManagedObject(self);
    if (block == nullptr)
        RaiseNullReferenceException("GetRef");
    return *block;
}

void MaterialPropertyBlock_InitBlock(MonoObject* self)
{
    *MaterialPropertyBlockHandleSlot(self) = VARAV_NEW(MaterialPropertyBlock, kMemShader)(kMemShader);
}

// The handle is cleared with the reference it held: a second release, or a call after it, finds
// no block ("GetRef") instead of freed memory.
void MaterialPropertyBlock_DestroyBlock(MonoObject* self)
{
    // The lookup that does not raise is used here, so destroying an object that has no block does
    // nothing.
    if (MaterialPropertyBlock* block = GetMaterialPropertyBlockOfManagedObject(self))
    {
        *MaterialPropertyBlockHandleSlot(self) = nullptr;
        // Gives up only this object's reference. The label is the one InitBlock allocated the
        // block with, and the two have to stay the same.
        block->Release(kMemShader);
    }
}

// Properties are named by integer here, unlike the compute shader calls, which convert a managed
// string each time.
VARAV_RAISES_MANAGED_EXCEPTION void MaterialPropertyBlock_AddFloat(MonoObject* self, int name, float value)
{
    BlockOrRaise(self).AddFloat(name, value);
}

VARAV_RAISES_MANAGED_EXCEPTION void MaterialPropertyBlock_INTERNAL_CALL_AddVector(MonoObject* self, int name, const Vector4f* value)
{
    // Hands over the address of the first component, from which the four floats x, y, z and w are
    // read in a row.
    BlockOrRaise(self).AddVector(name, &value->x);
}

VARAV_RAISES_MANAGED_EXCEPTION void MaterialPropertyBlock_INTERNAL_CALL_AddColor(MonoObject* self, int name, const ColorRGBAf* color)
{
    // Vectors, colours and matrices arrive by pointer from managed code and are dereferenced
    // without a null check, so the managed side has to pass them by reference.
    BlockOrRaise(self).AddColor(name, *color);
}

VARAV_RAISES_MANAGED_EXCEPTION void MaterialPropertyBlock_INTERNAL_CALL_AddMatrix(MonoObject* self, int name, const Matrix4x4f* matrix)
{
    BlockOrRaise(self).AddMatrix(name, *matrix);
}

VARAV_RAISES_MANAGED_EXCEPTION void MaterialPropertyBlock_AddTexture(MonoObject* self, int name, MonoObject* texture)
{
    // This lookup gives null where the raising variant would throw, so a null texture ends in the
    // log message below and the block stays unchanged.
    Texture* resolved = ResolveManagedObjectWrapper<Texture>(texture);
    // The texture is checked before the block: a bad texture on a released block only logs.
    if (resolved == nullptr)
    {
        ErrorString("Invalid argument for AddTexture()");
        return;
    }
    // The block receives the texture's dimension and ID, not the object. GetTexture has to search
    // by that ID to get back to a texture.
    BlockOrRaise(self).AddTexture(name, resolved->GetDimension(), uint32_t(resolved->GetTextureID()));
}

VARAV_RAISES_MANAGED_EXCEPTION float MaterialPropertyBlock_GetFloat(MonoObject* self, int name)
{
    // A property that is not in the block reads as 0, so the result alone does not tell a missing
    // float from a stored 0.
    const float* value = BlockOrRaise(self).GetFloat(name);
    return value != nullptr ? *value : 0.0f;
}

VARAV_RAISES_MANAGED_EXCEPTION Vector4f MaterialPropertyBlock_GetVector(MonoObject* self, int name)
{
    // The result points at four floats inside the block. They are copied into the returned vector,
    // so later changes to the block do not affect it.
    const float* value = BlockOrRaise(self).GetVector(name);
    return value != nullptr ? Vector4f(value[0], value[1], value[2], value[3]) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

VARAV_RAISES_MANAGED_EXCEPTION Matrix4x4f MaterialPropertyBlock_GetMatrix(MonoObject* self, int name)
{
    // A missing matrix reads as identity, not as zeros like a missing float or vector. A stored
    // one is copied as 16 floats, 64 bytes, in the order the block keeps them.
    const float* value = BlockOrRaise(self).GetMatrix(name);
    Matrix4x4f matrix;
    if (value != nullptr)
        std::memcpy(matrix.GetPtr(), value, 16 * sizeof(float));
    else
        matrix.SetIdentity();
    return matrix;
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* MaterialPropertyBlock_GetTexture(MonoObject* self, int name)
{
    // An ID of 0 means the block has no texture under this name, and managed code gets null.
    const uint32_t id = BlockOrRaise(self).GetTexture(name);
    return id != 0 ? ManagedWrapperOf(Texture::FindTextureWithID(int(id))) : nullptr;
}

VARAV_RAISES_MANAGED_EXCEPTION void MaterialPropertyBlock_Clear(MonoObject* self)
{
    // Empties the block but keeps it and the handle, so the object can be filled again. After
    // DestroyBlock it could not.
    BlockOrRaise(self).Clear();
}
} // namespace

void RegisterMaterialPropertyBlockBindings()
{
    // The strings must match the managed declarations exactly, because Mono looks internal calls
    // up by name. A renamed or added managed method needs its line changed here too.
    Register("VaravEngine.MaterialPropertyBlock::InitBlock", &MaterialPropertyBlock_InitBlock);
    Register("VaravEngine.MaterialPropertyBlock::DestroyBlock", &MaterialPropertyBlock_DestroyBlock);
    Register("VaravEngine.MaterialPropertyBlock::AddFloat", &MaterialPropertyBlock_AddFloat);
    Register("VaravEngine.MaterialPropertyBlock::INTERNAL_CALL_AddVector", &MaterialPropertyBlock_INTERNAL_CALL_AddVector);
    Register("VaravEngine.MaterialPropertyBlock::INTERNAL_CALL_AddColor", &MaterialPropertyBlock_INTERNAL_CALL_AddColor);
    Register("VaravEngine.MaterialPropertyBlock::INTERNAL_CALL_AddMatrix", &MaterialPropertyBlock_INTERNAL_CALL_AddMatrix);
    Register("VaravEngine.MaterialPropertyBlock::AddTexture", &MaterialPropertyBlock_AddTexture);
    Register("VaravEngine.MaterialPropertyBlock::GetFloat", &MaterialPropertyBlock_GetFloat);
    Register("VaravEngine.MaterialPropertyBlock::GetVector", &MaterialPropertyBlock_GetVector);
    Register("VaravEngine.MaterialPropertyBlock::GetMatrix", &MaterialPropertyBlock_GetMatrix);
    Register("VaravEngine.MaterialPropertyBlock::GetTexture", &MaterialPropertyBlock_GetTexture);
    Register("VaravEngine.MaterialPropertyBlock::Clear", &MaterialPropertyBlock_Clear);
}
