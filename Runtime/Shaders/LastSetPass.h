#pragma once
// The pass a script applied last through Material.SetPass: the shader of its material and a copy
// of the channel bindings the pass returned, which Renderer.Render and the immediate mesh draws
// use. Both are set only by a pass that applied, and cleared when compiled shaders are destroyed
// (failed shaders switched to the error form, every shader recompiled), since the bindings came
// from their programs. Main thread only.

#include "Runtime/Core/BaseClasses/PPtr.h"

class Shader;
struct VertexChannelBindings;

// Instance id 0 while nothing is recorded.
extern PPtr<Shader> LastSetPassShader;
// Null while nothing is recorded.
const VertexChannelBindings* LastSetPassChannels();

void RecordLastSetPass(const PPtr<Shader>& shader, const VertexChannelBindings& channels);
void ClearLastSetPass();
