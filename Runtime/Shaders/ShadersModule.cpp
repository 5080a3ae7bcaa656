#include "Runtime/Shaders/ShadersModule.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/Scripting/ShaderBindings.h"

void InitializeShadersModule()
{
    RegisterShaderLangStartup();
    InstallShaderClassRecords();
    InstallMaterialPropertyBlockReader();
    InstallShaderPropertyNameLookup();
    AddInternalCallRegistration(&RegisterShaderBindings);
}
