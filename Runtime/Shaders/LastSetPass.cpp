/*
 * Holds the last recorded pass in globals, with a flag that decides whether readers get the
 * channel copy or null.
 */
#include "Runtime/Shaders/LastSetPass.h"

#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Shaders/Shader.h"

PPtr<Shader> LastSetPassShader;

namespace
{
VertexChannelBindings gChannels;
bool gHasChannels = false;
} // namespace

const VertexChannelBindings* LastSetPassChannels()
{
    // Points at the one shared copy, which the next record overwrites.
    return gHasChannels ? &gChannels : nullptr;
}

void RecordLastSetPass(const PPtr<Shader>& shader, const VertexChannelBindings& channels)
{
    LastSetPassShader = shader;
    gChannels = channels;
    gHasChannels = true;
}

void ClearLastSetPass()
{
    LastSetPassShader = PPtr<Shader>();
    gChannels.Clear();
    gHasChannels = false;
}
