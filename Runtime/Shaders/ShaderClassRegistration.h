#pragma once
// The shader module's persistent classes: materials (21), shaders (48), the shader name table
// (94), CGProgram (109) and compute shaders (72). The shader's post-init starts the ShaderLang globals with graphics
// and its cleanup tears the shader system down at engine shutdown.

// Registers the five classes with their callbacks now.
void RegisterShaderClasses();
// Installs the five records in the engine's class list (the module's Initialize does this).
void InstallShaderClassRecords();
