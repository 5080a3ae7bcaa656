#pragma once
// The shader module's one entry: the shader language's start-up and cleanup, the classes of
// materials, shaders, programs and compute shaders, the handles scripts name shader properties by,
// and the internal calls of Shader. Those of Material (the camera's) and of MaterialPropertyBlock
// and ComputeShader (the textures') come with the modules they reach.
void InitializeShadersModule();
