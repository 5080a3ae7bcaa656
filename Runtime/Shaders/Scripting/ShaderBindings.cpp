// The internal calls of VaravEngine.Shader: lookup by name, LOD and queue, the global keywords and
// the values of the global property sheet.

#include "Runtime/Shaders/Scripting/ShaderBindings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Scripting/ComputeBufferHandle.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/TexEnvTexture.h"

using BindingHelpers::Register;

namespace
{
enum
{
    kShaderTextureClassID = 27
};

// Every global setter below reaches the sheet through here. The pointer is dereferenced unchecked,
// so initialisation has to come first, on each access.
ShaderLang::PropertySheet& GlobalSheet()
{
    InitShaderLang();
    return *GlobalPropertySheet;
}

// The global sheet's texture environment of the name, made as the texture setters make it when
// the sheet has none yet.
ShaderLang::TexEnv& GlobalTexEnv(FastPropertyName name)
{
    ShaderLang::PropertySheet& sheet = GlobalSheet();
    if (ShaderLang::TexEnv* env = sheet.FindTexEnv(name))
        return *env;
    // Setting a null texture still creates the entry, which the second lookup depends on: its
    // result is dereferenced without a test.
    sheet.SetTexture(name, nullptr);
    return *sheet.FindTexEnv(name);
}

// Without a loaded mapper the script gets null, the same as for a failed lookup, and no exception
// is raised.
MonoObject* Shader_Find(MonoString* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr)
        return nullptr;
    return ManagedWrapperOf(mapper->FindShader(ManagedStringToEngineString(name)));
}

// Goes past the ScriptMapper straight to the built-in resource table, so the name is a resource
// name such as "Internal-ErrorShader.shader", not the name written inside the shader's text.
MonoObject* Shader_FindBuiltin(MonoString* name)
{
    const std::string text = ManagedStringToEngineString(name);
    return ManagedWrapperOf(GetBuiltinResourceTable().GetResource(Shader::kClassID, text.c_str()));
}

// False once the shader has fallen back to the shared error form. The instance calls raise a
// managed exception when the wrapper has no native shader behind it, so the code after the resolve
// can use a plain reference.
VARAV_RAISES_MANAGED_EXCEPTION MonoBoolean Shader_get_isSupported(MonoObject* self)
{
    return BoolToManaged(ResolveManagedObjectWrapperOrRaise<Shader>(self).IsSupported());
}

// Enabling and disabling turn the name into an index in the same way, so a pair of calls with the
// same keyword acts on the same entry of the global set.
void Shader_EnableKeyword(MonoString* keyword)
{
    GlobalShaderKeywords.Enable(GetShaderKeywordIndex(ManagedStringToEngineString(keyword)));
}

void Shader_DisableKeyword(MonoString* keyword)
{
    GlobalShaderKeywords.Disable(GetShaderKeywordIndex(ManagedStringToEngineString(keyword)));
}

// Gives -1 while the shader has no compiled form.
VARAV_RAISES_MANAGED_EXCEPTION int Shader_get_maximumLOD(MonoObject* self)
{
    return ResolveManagedObjectWrapperOrRaise<Shader>(self).GetMaximumLOD();
}

VARAV_RAISES_MANAGED_EXCEPTION void Shader_set_maximumLOD(MonoObject* self, int lod)
{
    ResolveManagedObjectWrapperOrRaise<Shader>(self).SetMaximumLOD(lod);
}

int Shader_get_globalMaximumLOD()
{
    return Shader::GetGlobalMaximumLOD();
}

void Shader_set_globalMaximumLOD(int lod)
{
    Shader::SetGlobalMaximumLOD(lod);
}

VARAV_RAISES_MANAGED_EXCEPTION int Shader_get_renderQueue(MonoObject* self)
{
    Shader& shader = ResolveManagedObjectWrapperOrRaise<Shader>(self);
    // A shader that failed draws with the error form, whose queue it reports.
    ShaderLang::Shader* compiled = shader.GetShaderLabShader();
    if (compiled == nullptr)
        compiled = Shader::GetErrorForm();
    // With no form at all, or one without subshaders, there is no queue to read and indexing would
    // fail, so the geometry queue is reported.
    if (compiled == nullptr || compiled->GetSubShaderCount() == 0)
        return ShaderLang::kQueueGeometry;
    // The answer follows the active subshader, so it can change when a LOD limit selects another
    // one.
    return compiled->GetSubShaderQueue(compiled->activeSubShader);
}

// Global colours are stored as given: no colour-space conversion.
void Shader_INTERNAL_CALL_SetGlobalColor(int name, const ColorRGBAf* color)
{
    GlobalSheet().SetVectorComponents(FastPropertyName(name), color->r, color->g, color->b, color->a);
}

// The name is a handle as returned by PropertyToID, not text; it is only wrapped here and no
// string is looked up.
void Shader_SetGlobalFloat(int name, float value)
{
    GlobalSheet().SetFloat(FastPropertyName(name), value);
}

void Shader_SetGlobalTexture(int name, MonoObject* texture)
{
    Object* object = GetEngineObjectOfManagedObject(texture, kShaderTextureClassID);
    // An object that is not a TexEnvTexture becomes null through the cast, so passing one has the
    // same effect as passing null: the entry exists but holds no texture.
    GlobalSheet().SetTexture(FastPropertyName(name), object != nullptr ? dynamic_cast<TexEnvTexture*>(object) : nullptr);
}

void Shader_INTERNAL_CALL_SetGlobalMatrix(int name, const Matrix4x4f* matrix)
{
    // The 16 floats are handed over in the matrix's own storage order, without transposing.
    GlobalSheet().SetValueArray(FastPropertyName(name), 16, matrix->GetPtr());
}

// Takes the property as text, unlike the handle-based setters. The environment is created on
// demand, so the mode may be set before any texture is. The mode value is passed on as it came.
void Shader_SetGlobalTexGenMode(MonoString* propertyName, int mode)
{
    const std::string name = ManagedStringToEngineString(propertyName);
    GlobalTexEnv(MakePropertyName(name.c_str())).SetTexGenMode(mode);
}

void Shader_SetGlobalTextureMatrixName(MonoString* propertyName, MonoString* matrixName)
{
    const std::string property = ManagedStringToEngineString(propertyName);
    const std::string matrix = ManagedStringToEngineString(matrixName);
    // Both names are tested before GlobalTexEnv is called, because that call would add an entry to
    // the sheet. A rejected call therefore leaves the sheet unchanged. If both names are empty,
    // only the property name is reported.
    if (property.empty())
    {
        ErrorString("SetGlobalTextureMatrixName: Invalid empty propertyName");
        return;
    }
    if (matrix.empty())
    {
        ErrorString("SetGlobalTextureMatrixName: Invalid empty matrixName");
        return;
    }
    // Only the handle of the matrix name is stored, no matrix values. It is the same kind of
    // handle that SetGlobalMatrix takes.
    GlobalTexEnv(MakePropertyName(property.c_str())).SetMatrixProperty(MakePropertyName(matrix.c_str()).index);
}

// A null buffer, or one released, leaves no buffer bound under the name.
void Shader_SetGlobalBuffer(MonoString* propertyName, MonoObject* buffer)
{
    const ComputeBuffer* native = GetComputeBufferOfManagedObject(buffer);
    // The sheet is given the buffer's ID rather than its pointer, with 0 for none.
    GlobalSheet().SetComputeBuffer(FastPropertyName(FastPropertyNameFromManagedString(propertyName)),
                                   native != nullptr ? uint32_t(native->GetBufferID()) : 0u);
}

// The returned number can be passed as the name of the setters that take an int; SetGlobalBuffer
// wraps the result of the same call directly.
int Shader_PropertyToID(MonoString* name)
{
    return FastPropertyNameFromManagedString(name);
}

void Shader_WarmupAllShaders()
{
    Shader::WarmupAllShaders();
}
} // namespace

// Each string must match the managed class and method name exactly, since Mono finds internal
// calls by name. The C++ signature must fit the managed declaration too: instance members receive
// the object first, static ones only their arguments.
void RegisterShaderBindings()
{
    Register("VaravEngine.Shader::Find", &Shader_Find);
    Register("VaravEngine.Shader::FindBuiltin", &Shader_FindBuiltin);
    Register("VaravEngine.Shader::get_isSupported", &Shader_get_isSupported);
    Register("VaravEngine.Shader::EnableKeyword", &Shader_EnableKeyword);
    Register("VaravEngine.Shader::DisableKeyword", &Shader_DisableKeyword);
    Register("VaravEngine.Shader::get_maximumLOD", &Shader_get_maximumLOD);
    Register("VaravEngine.Shader::set_maximumLOD", &Shader_set_maximumLOD);
    Register("VaravEngine.Shader::get_globalMaximumLOD", &Shader_get_globalMaximumLOD);
    Register("VaravEngine.Shader::set_globalMaximumLOD", &Shader_set_globalMaximumLOD);
    Register("VaravEngine.Shader::get_renderQueue", &Shader_get_renderQueue);
    Register("VaravEngine.Shader::INTERNAL_CALL_SetGlobalColor", &Shader_INTERNAL_CALL_SetGlobalColor);
    Register("VaravEngine.Shader::SetGlobalFloat", &Shader_SetGlobalFloat);
    Register("VaravEngine.Shader::SetGlobalTexture", &Shader_SetGlobalTexture);
    Register("VaravEngine.Shader::INTERNAL_CALL_SetGlobalMatrix", &Shader_INTERNAL_CALL_SetGlobalMatrix);
    Register("VaravEngine.Shader::SetGlobalTexGenMode", &Shader_SetGlobalTexGenMode);
    Register("VaravEngine.Shader::SetGlobalTextureMatrixName", &Shader_SetGlobalTextureMatrixName);
    Register("VaravEngine.Shader::SetGlobalBuffer", &Shader_SetGlobalBuffer);
    Register("VaravEngine.Shader::PropertyToID", &Shader_PropertyToID);
    Register("VaravEngine.Shader::WarmupAllShaders", &Shader_WarmupAllShaders);
}

namespace
{
// Yields the same index as the MakePropertyName calls above, so a property set by handle and one
// set by text reach the same entry of the sheet.
int InternShaderPropertyName(const char* name)
{
    return MakePropertyName(name).index;
}
} // namespace

void InstallShaderPropertyNameLookup()
{
    SetPropertyNameLookup(&InternShaderPropertyName);
}
