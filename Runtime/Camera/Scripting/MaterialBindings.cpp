// The internal calls of VaravEngine.Material: creation, properties, keywords, and SetPass, whose
// result Renderer.Render and the immediate mesh draws use (LastSetPass.h).

#include "Runtime/Camera/Scripting/MaterialBindings.h"

#include "Runtime/Camera/RendererSetup.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedBool.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/LastSetPass.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Scripting/ComputeBufferHandle.h"
#include "Runtime/Shaders/Scripting/ShaderBindings.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Scripting/MaterialPropertyBlockBindings.h"

using BindingHelpers::Register;
using Varav::Material;

namespace
{
enum
{
    kTextureClassID = 27
};

// The calls on an existing material get it through here and raise if it is gone. The
// Internal_Create calls cannot, as their wrapper has no native material yet.
VARAV_RAISES_MANAGED_EXCEPTION Material& MaterialSelf(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<Material>(self);
}

// Turns a managed string into a property id. Calls that take an int name skip this step: the int
// already is the id and goes into FastPropertyName unchanged.
FastPropertyName NameOf(MonoString* name)
{
    return FastPropertyName(FastPropertyNameFromManagedString(name));
}

// Resolves by class id rather than by C++ type, so any object of the texture family is accepted;
// other objects give null, which SetTexture receives as no texture.
Object* OptionalTexture(MonoObject* texture)
{
    return GetEngineObjectOfManagedObject(texture, kTextureClassID);
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Material_get_shader(MonoObject* self)
{
    return ManagedWrapperOf(MaterialSelf(self).GetShader());
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_set_shader(MonoObject* self, MonoObject* shader)
{
    // The shader is resolved without raising, so the material itself must cope with a null one.
    MaterialSelf(self).SetShader(ResolveManagedObjectWrapper<Shader>(shader));
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_INTERNAL_CALL_SetColor(MonoObject* self, int name, const ColorRGBAf* color)
{
    MaterialSelf(self).SetColor(FastPropertyName(name), *color);
}

// Returned by value, unlike the texture offset and scale, which are filled in through a pointer;
// the managed declaration must agree on which form is used.
VARAV_RAISES_MANAGED_EXCEPTION ColorRGBAf Material_GetColor(MonoObject* self, int name)
{
    return MaterialSelf(self).GetColor(FastPropertyName(name));
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_SetTexture(MonoObject* self, int name, MonoObject* texture)
{
    // A separate statement fixes the order: the material is resolved, and may raise, before the
    // texture is looked up. In one expression, C++ before C++17 leaves that order open.
    Material& material = MaterialSelf(self);
    material.SetTexture(FastPropertyName(name), OptionalTexture(texture));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoObject* Material_GetTexture(MonoObject* self, int name)
{
    return ManagedWrapperOf(MaterialSelf(self).GetTexture(FastPropertyName(name)));
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_Internal_GetTextureOffset(MonoObject* self, MonoString* name, Vector2f* offset)
{
    // As in SetTexture, the material is resolved before the name is converted, so a destroyed
    // material raises before any string work.
    Material& material = MaterialSelf(self);
    *offset = material.GetTextureOffset(NameOf(name));
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_Internal_GetTextureScale(MonoObject* self, MonoString* name, Vector2f* scale)
{
    Material& material = MaterialSelf(self);
    *scale = material.GetTextureScale(NameOf(name));
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_INTERNAL_CALL_SetTextureOffset(MonoObject* self, MonoString* name, const Vector2f* offset)
{
    Material& material = MaterialSelf(self);
    material.SetTextureOffset(NameOf(name), *offset);
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_INTERNAL_CALL_SetTextureScale(MonoObject* self, MonoString* name, const Vector2f* scale)
{
    Material& material = MaterialSelf(self);
    material.SetTextureScale(NameOf(name), *scale);
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_INTERNAL_CALL_SetMatrix(MonoObject* self, int name, const Matrix4x4f* matrix)
{
    MaterialSelf(self).SetMatrix(FastPropertyName(name), *matrix);
}

VARAV_RAISES_MANAGED_EXCEPTION Matrix4x4f Material_GetMatrix(MonoObject* self, int name)
{
    return MaterialSelf(self).GetMatrix(FastPropertyName(name));
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_SetFloat(MonoObject* self, int name, float value)
{
    MaterialSelf(self).SetFloat(FastPropertyName(name), value);
}

// A null buffer, or one released, leaves no buffer bound under the name.
VARAV_RAISES_MANAGED_EXCEPTION void Material_SetBuffer(MonoObject* self, MonoString* name, MonoObject* buffer)
{
    // The order differs from the calls above: name and buffer are converted first and the material
    // is resolved last, so a destroyed material raises only after both.
    const FastPropertyName property = NameOf(name);
    const ComputeBuffer* native = GetComputeBufferOfManagedObject(buffer);
    // The material keeps the buffer's id, not a pointer to it; 0 is the id for no buffer.
    MaterialSelf(self).SetBuffer(property, native != nullptr ? uint32_t(native->GetBufferID()) : 0u);
}

VARAV_RAISES_MANAGED_EXCEPTION float Material_GetFloat(MonoObject* self, int name)
{
    return MaterialSelf(self).GetFloat(FastPropertyName(name));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Material_HasProperty(MonoObject* self, int name)
{
    return BoolToManaged(MaterialSelf(self).HasProperty(FastPropertyName(name)));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoString* Material_GetTag(MonoObject* self, MonoString* tag, ManagedBool searchFallbacks,
                                                           MonoString* defaultValue)
{
    Material& material = MaterialSelf(self);
    // Searching every subshader is the opposite of keeping to the active one.
    const bool restrictToActive = !BoolFromManaged(searchFallbacks);
    return NewManagedStringFromStdString(
        material.GetTag(ManagedStringToEngineString(tag), restrictToActive, ManagedStringToEngineString(defaultValue)));
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_Lerp(MonoObject* self, MonoObject* start, MonoObject* end, float t)
{
    // Start, end and the target must all resolve; each raises in turn before any property sheet is
    // touched, so a failed call leaves the target unchanged.
    Material& from = ResolveManagedObjectWrapperOrRaise<Material>(start);
    Material& to = ResolveManagedObjectWrapperOrRaise<Material>(end);
    Material& material = MaterialSelf(self);
    // Holds t within 0 to 1, so the blend cannot run past either end: 1.5 becomes 1 and -0.2
    // becomes 0.
    const float clamped = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    ShaderLang::PropertySheet& a = from.GetWritablePropertySheet();
    ShaderLang::PropertySheet& b = to.GetWritablePropertySheet();
    // The target may be the same material as start or end, in which case the sheet being written
    // is also one being read; a change to LerpProperties has to keep that working.
    ShaderLang::PropertySheet::LerpProperties(material.GetWritablePropertySheet(), a, b, clamped);
}

VARAV_RAISES_MANAGED_EXCEPTION int Material_get_passCount(MonoObject* self)
{
    return MaterialSelf(self).GetPassCount();
}

VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Material_SetPass(MonoObject* self, int pass)
{
    Material& material = MaterialSelf(self);
    // Valid passes run from 0 to passCount - 1: with two passes, 0 and 1 go on, while 2 and -1 log
    // an error and return false.
    const int passCount = material.GetPassCount();
    // A negative pass fails the range check as one past the end does.
    if (pass < 0 || pass >= passCount)
    {
        ErrorString(FormatString("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                           material.GetName(), passCount));
        return 0;
    }
    // A pass whose options are not met is a normal outcome, not a script error: this returns false
    // with nothing logged, and before the device state is touched.
    if (!ShaderPassOptionsSatisfied(pass, material))
        return 0;
    const VertexChannelBindings* channels = material.SetPass(pass, 0);
    // The bindings belong to the pass's programs: the copy outlives a recompile, and a pass that
    // gave none leaves the last one as it was.
    if (channels == nullptr)
        return 0;
    // Reached only when the pass was really set, so a true result means later immediate draws use
    // this pass. Each earlier return leaves the previous record in force, and a script that
    // ignores a false result draws with the older bindings.
    RecordLastSetPass(material.GetShaderReference(), *channels);
    return 1;
}

VARAV_RAISES_MANAGED_EXCEPTION int Material_get_renderQueue(MonoObject* self)
{
    return MaterialSelf(self).GetRenderQueue();
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_set_renderQueue(MonoObject* self, int queue)
{
    MaterialSelf(self).SetCustomRenderQueue(queue);
}

// Ties a newly created native material to the managed object whose constructor is running. If
// creation gave null the wrapper stays empty, and later calls that go through MaterialSelf raise.
void AttachToWrapper(MonoObject* self, Material* material)
{
    if (material != nullptr)
        AttachManagedWrapper(ToManagedWrapper(self), material);
}

void Material_Internal_CreateWithString(MonoObject* self, MonoString* contents)
{
    AttachToWrapper(self, Material::CreateWithString(ManagedStringToEngineString(contents), 0));
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_Internal_CreateWithShader(MonoObject* self, MonoObject* shader)
{
    // The shader is resolved before anything is created, so a missing one raises without leaving a
    // native material that no wrapper owns.
    Shader& source = ResolveManagedObjectWrapperOrRaise<Shader>(shader);
    AttachToWrapper(self, Material::CreateWithShader(&source, 0));
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_Internal_CreateWithMaterial(MonoObject* self, MonoObject* source)
{
    // The same order as for a shader: a missing source raises before the new material exists.
    Material& original = ResolveManagedObjectWrapperOrRaise<Material>(source);
    AttachToWrapper(self, Material::CreateWithMaterial(&original, 0));
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_CopyPropertiesFromMaterial(MonoObject* self, MonoObject* source)
{
    Material* original = ResolveManagedObjectWrapper<Material>(source);
    // A missing source is only logged here, whereas Lerp and Internal_CreateWithMaterial raise for
    // it. It is also tested before the target, so with both gone the script gets the log line and
    // no exception.
    if (original == nullptr)
    {
        ErrorString("Trying to copy properties from null material.");
        return;
    }
    MaterialSelf(self).CopyPropertiesFromMaterial(*original);
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_EnableKeyword(MonoObject* self, MonoString* keyword)
{
    // Resolving the material on its own line makes a destroyed one raise before the keyword is
    // converted.
    Material& material = MaterialSelf(self);
    material.EnableKeyword(ManagedStringToEngineString(keyword));
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_DisableKeyword(MonoObject* self, MonoString* keyword)
{
    Material& material = MaterialSelf(self);
    material.DisableKeyword(ManagedStringToEngineString(keyword));
}

VARAV_RAISES_MANAGED_EXCEPTION MonoArray* Material_get_shaderKeywords(MonoObject* self)
{
    return NewManagedStringArray(MaterialSelf(self).GetShaderKeywords());
}

VARAV_RAISES_MANAGED_EXCEPTION void Material_set_shaderKeywords(MonoObject* self, MonoArray* keywords)
{
    Material& material = MaterialSelf(self);
    std::vector<std::string> names;
    // A null array counts as empty, so assigning null hands the material an empty keyword list.
    const uintptr_t count = ManagedArrayLengthOrZero(keywords);
    names.reserve(count);
    for (uintptr_t i = 0; i < count; ++i)
        names.push_back(ManagedStringToEngineString(ManagedArrayGetString(keywords, i)));
    // The names are collected first and passed in one call, so the material receives the list as a
    // whole rather than one keyword at a time.
    material.SetShaderKeywords(names);
}
} // namespace

// Names and functions are paired by hand here, with no macro to keep them in step. The compiler
// does not notice a misspelt name or a function registered under the wrong one, so a new call
// needs both halves checked against the managed declaration.
void RegisterMaterialBindings()
{
    Register("VaravEngine.Material::get_shader", &Material_get_shader);
    Register("VaravEngine.Material::set_shader", &Material_set_shader);
    Register("VaravEngine.Material::INTERNAL_CALL_SetColor", &Material_INTERNAL_CALL_SetColor);
    Register("VaravEngine.Material::GetColor", &Material_GetColor);
    Register("VaravEngine.Material::SetTexture", &Material_SetTexture);
    Register("VaravEngine.Material::GetTexture", &Material_GetTexture);
    Register("VaravEngine.Material::Internal_GetTextureOffset", &Material_Internal_GetTextureOffset);
    Register("VaravEngine.Material::Internal_GetTextureScale", &Material_Internal_GetTextureScale);
    Register("VaravEngine.Material::INTERNAL_CALL_SetTextureOffset", &Material_INTERNAL_CALL_SetTextureOffset);
    Register("VaravEngine.Material::INTERNAL_CALL_SetTextureScale", &Material_INTERNAL_CALL_SetTextureScale);
    Register("VaravEngine.Material::INTERNAL_CALL_SetMatrix", &Material_INTERNAL_CALL_SetMatrix);
    Register("VaravEngine.Material::GetMatrix", &Material_GetMatrix);
    Register("VaravEngine.Material::SetFloat", &Material_SetFloat);
    Register("VaravEngine.Material::GetFloat", &Material_GetFloat);
    Register("VaravEngine.Material::SetBuffer", &Material_SetBuffer);
    Register("VaravEngine.Material::HasProperty", &Material_HasProperty);
    Register("VaravEngine.Material::GetTag", &Material_GetTag);
    Register("VaravEngine.Material::Lerp", &Material_Lerp);
    Register("VaravEngine.Material::get_passCount", &Material_get_passCount);
    Register("VaravEngine.Material::SetPass", &Material_SetPass);
    Register("VaravEngine.Material::get_renderQueue", &Material_get_renderQueue);
    Register("VaravEngine.Material::set_renderQueue", &Material_set_renderQueue);
    Register("VaravEngine.Material::Internal_CreateWithString", &Material_Internal_CreateWithString);
    Register("VaravEngine.Material::Internal_CreateWithShader", &Material_Internal_CreateWithShader);
    Register("VaravEngine.Material::Internal_CreateWithMaterial", &Material_Internal_CreateWithMaterial);
    Register("VaravEngine.Material::CopyPropertiesFromMaterial", &Material_CopyPropertiesFromMaterial);
    Register("VaravEngine.Material::EnableKeyword", &Material_EnableKeyword);
    Register("VaravEngine.Material::DisableKeyword", &Material_DisableKeyword);
    Register("VaravEngine.Material::get_shaderKeywords", &Material_get_shaderKeywords);
    Register("VaravEngine.Material::set_shaderKeywords", &Material_set_shaderKeywords);
}

// Brings up shaders, materials and property blocks together. The property name lookup goes in
// first, so that none of their calls is registered before it is in place.
void RegisterShaderFamilyBindings()
{
    InstallShaderPropertyNameLookup();
    RegisterShaderBindings();
    RegisterMaterialBindings();
    RegisterMaterialPropertyBlockBindings();
}
