#pragma once
// The shader module's persistent classes: materials (21), shaders (48), the shader name table
// (94) and CGProgram (109). The shader's post-init starts the ShaderLang globals with graphics
// and its cleanup tears the shader system down at engine shutdown.

// Registers the four classes with their callbacks now.
void RegisterShaderClasses();
// Installs the four records in the engine's class list, for a registration that runs the list.
void InstallShaderClassRecords();
