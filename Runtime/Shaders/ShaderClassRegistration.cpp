/*
 * Hooks the shader module's classes into the engine by two routes that share the same callback
 * functions. One calls them at once; the other only stores their addresses under each class ID,
 * and the compute shader installs its own record.
 */
#include "Runtime/Shaders/ShaderClassRegistration.h"

#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

void RegisterShaderClasses()
{
    Varav::Material::RegisterCallbacks();
    Shader::RegisterCallbacks();
    ScriptMapper::RegisterCallbacks();
    CGProgram::RegisterCallbacks();
    ComputeShader::RegisterCallbacks();
    // Runs on this route only; InstallShaderClassRecords has no matching step.
    InstallMaterialPropertyBlockReader();
}

void InstallShaderClassRecords()
{
    SetEngineClassRegistrationRecord(Varav::Material::kClassID, &Varav::Material::RegisterCallbacks);
    SetEngineClassRegistrationRecord(Shader::kClassID, &Shader::RegisterCallbacks);
    SetEngineClassRegistrationRecord(ScriptMapper::kClassID, &ScriptMapper::RegisterCallbacks);
    SetEngineClassRegistrationRecord(CGProgram::kClassID, &CGProgram::RegisterCallbacks);
    InstallComputeShaderRecord();
}
