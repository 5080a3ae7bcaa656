/*
 * Keeps in memory what the engine hands to a graphics device, so a test can read it back. Device
 * operations append their name to one call log, and a few also store their arguments or return a
 * value the test has set. Vertex buffers and the dynamic buffer copy each draw into a list, so
 * later changes to the buffers do not alter earlier records. The dynamic buffer expects the
 * sequence GetChunk, ReleaseChunk, DrawChunk, and reads the device's matrices at the draw. The
 * scoped installer swaps the global device and capabilities in and out around all this.
 */
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

#include "Runtime/Core/Math/MatrixMultiply.h"

#include <algorithm>
#include <cstring>

namespace
{
// The Same overloads decide whether two state descriptions share a handle in Intern. They compare
// member by member, so padding bytes in the structs have no influence. A member left out here
// would let two different states collapse into one handle.
bool Same(const GfxBlendState& a, const GfxBlendState& b)
{
    return a.srcBlend == b.srcBlend && a.dstBlend == b.dstBlend && a.srcBlendAlpha == b.srcBlendAlpha &&
           a.dstBlendAlpha == b.dstBlendAlpha && a.blendOp == b.blendOp && a.blendOpAlpha == b.blendOpAlpha &&
           a.renderTargetWriteMask == b.renderTargetWriteMask && a.alphaTest == b.alphaTest && a.alphaToMask == b.alphaToMask;
}
bool Same(const GfxDepthState& a, const GfxDepthState& b)
{
    return a.depthWrite == b.depthWrite && a.depthFunc == b.depthFunc;
}
bool Same(const GfxStencilState& a, const GfxStencilState& b)
{
    return a.stencilEnable == b.stencilEnable && a.readMask == b.readMask && a.writeMask == b.writeMask &&
           a.stencilFuncFront == b.stencilFuncFront && a.stencilPassOpFront == b.stencilPassOpFront &&
           a.stencilFailOpFront == b.stencilFailOpFront && a.stencilZFailOpFront == b.stencilZFailOpFront &&
           a.stencilFuncBack == b.stencilFuncBack && a.stencilPassOpBack == b.stencilPassOpBack &&
           a.stencilFailOpBack == b.stencilFailOpBack && a.stencilZFailOpBack == b.stencilZFailOpBack;
}
bool Same(const GfxRasterState& a, const GfxRasterState& b)
{
    return a.cullMode == b.cullMode && a.depthBias == b.depthBias && a.slopeScaledDepthBias == b.slopeScaledDepthBias;
}

// Returns the handle already made for an equal description, or makes and stores a new one. Making
// A, B and then A again leaves two handles in the list, and the third call returns the first
// pointer, so equal states can be recognised by comparing pointers. The search is linear. The list
// owns the handles, and the device's destructor deletes them.
template <class Handle, class Desc>
Handle* Intern(std::vector<Handle*>& states, const Desc& desc)
{
    for (Handle* h : states)
        if (Same(h->sourceState, desc))
            return h;
    // The description must end up in sourceState, since that is what the loop above compares on
    // the next request.
    Handle* h = new Handle{desc};
    states.push_back(h);
    return h;
}
} // namespace

// Replaces the layout and the contents together. The size is the furthest end of any stream, not
// the sum of the streams. With 10 vertices, one stream at offset 0 with stride 12 ends at 120 and
// another at offset 120 with stride 8 ends at 200, so 200 bytes are kept. A stream with zero
// offset and stride adds nothing.
void RecordingVBO::UpdateVertexData(const VertexBufferData& data)
{
    // The layout is kept because MapVertexStream later needs each stream's offset, stride and
    // channel mask.
    std::memcpy(m_Streams, data.streams, sizeof(m_Streams));
    size_t bytes = 0;
    // The operands are widened before multiplying, so a 64-bit size_t keeps a large product from
    // wrapping at 32 bits.
    for (const StreamInfo& s : data.streams)
        bytes = std::max(bytes, size_t(s.offset) + size_t(s.stride) * size_t(data.vertexCount));
    // Without data the buffer still grows to the layout, as a device's buffer does, so that it can
    // be mapped and filled.
    if (data.buffer != nullptr)
        vertexBytes.assign(data.buffer, data.buffer + bytes);
    else
        vertexBytes.assign(bytes, 0);
    // Kept for MapVertexStream, which reports it as the number of vertices in the mapped stream.
    vertexCount = data.vertexCount;
}

// Replaces the earlier indices with a copy. A null pointer gives an empty range whatever the count
// says, so the old indices are dropped and nothing is read.
void RecordingVBO::UpdateIndexData(const IndexBufferData& data)
{
    indexData.assign(data.indices, data.indices + (data.indices ? data.count : 0));
}

// Records the indices the draw would use, resolved from the stored index data. The vertex range is
// half open: firstVertex 4 with vertexCount 8 is recorded as 4 to 12.
void RecordingVBO::DrawVBO(const VertexChannelBindings&, uint32_t firstIndexByte, uint32_t indexCount, int topology, uint32_t firstVertex,
                           uint32_t vertexCount)
{
    Draw d;
    // Indices are 16 bits wide, so a byte offset of 12 starts at index 6; with indexCount 6 the
    // loop copies entries 6 to 11.
    const uint32_t first = firstIndexByte / 2;
    // The copy stops at the end of the stored indices. A draw that asks for more is recorded with
    // fewer indices than indexCount, which a test can see from the size of the list.
    for (uint32_t i = 0; i < indexCount && first + i < indexData.size(); ++i)
        d.indices.push_back(indexData[first + i]);
    d.topology = topology;
    d.vertexRangeBegin = firstVertex;
    d.vertexRangeEnd = firstVertex + vertexCount;
    d.vertexCount = vertexCount;
    draws.push_back(d);
}

// Records a draw whose indices come from the caller and not from indexData. They are read as
// 16-bit values and copied, so the caller may reuse its array afterwards; it must hold at least
// indexCount entries. Unlike in DrawVBO, both ends of the vertex range are stored as given.
void RecordingVBO::DrawCustomIndexed(const VertexChannelBindings&, void* indices, uint32_t indexCount, int topology,
                                     uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t drawVertexCount)
{
    const uint16_t* p = static_cast<const uint16_t*>(indices);
    draws.push_back(Draw{std::vector<uint16_t>(p, p + indexCount), topology, vertexRangeBegin, vertexRangeEnd, drawVertexCount});
}

// Lends a pointer straight into vertexBytes, so what the caller writes is in the buffer at once.
// The pointer holds until the next UpdateVertexData, which may reallocate the bytes. The stream
// number is used as an array index and must be in range.
bool RecordingVBO::MapVertexStream(VertexStreamData& outData, unsigned stream)
{
    // A refusal leaves outData and the mapped flag untouched, so callers must look at the result
    // before using the pointer.
    if (failMapping || m_StreamModes[stream] == kStreamModeStatic)
        return false;
    const StreamInfo& s = m_Streams[stream];
    outData.buffer = vertexBytes.data() + s.offset;
    outData.channelMask = s.channelMask;
    outData.stride = s.stride;
    outData.vertexCount = vertexCount;
    m_IsStreamMapped[stream] = 1;
    return true;
}

// Nothing has to be copied back, because the mapping pointed into the buffer itself. The counter
// rises with each call, whether or not the stream was mapped.
void RecordingVBO::UnmapVertexStream(unsigned stream)
{
    m_IsStreamMapped[stream] = 0;
    ++unmapCount;
}

// Lends the two arrays for the caller to fill. One chunk can be out at a time: a second request
// before ReleaseChunk is refused. A refusal leaves the output pointers and the previous chunk's
// data as they were.
bool RecordingDynamicVBO::GetChunk(uint32_t mask, uint32_t maxVertices, uint32_t maxIndices, int mode, void** outVertices, void** outIndices)
{
    // Counted before the refusal test, so that failed requests show up too.
    ++chunkRequests;
    if (failChunks || m_LendedChunk)
        return false;
    channelMask = mask;
    stride = uint32_t(GetVertexStrideForChannels(mask));
    renderMode = mode;
    // The whole array is overwritten, so bytes the caller does not fill show the pattern 0xCD
    // instead of an earlier chunk's data. A stride of 24 and 4 vertices give 96 bytes.
    vertices.assign(size_t(stride) * maxVertices, 0xCD);
    indices.assign(maxIndices, 0xCDCD);
    *outVertices = vertices.data();
    // Quads and strips come without indices, as the real buffers allow.
    if (outIndices != nullptr)
        *outIndices = maxIndices != 0 ? indices.data() : nullptr;
    m_LendedChunk = true;
    return true;
}

// Cuts the arrays down to what was really written and ends the loan, so the next GetChunk can
// succeed. With a stride of 16, a request for 100 vertices reserved 1600 bytes; releasing it with
// 40 keeps the first 640. The two counts are kept for DrawChunk.
void RecordingDynamicVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    vertices.resize(size_t(stride) * actualVertices);
    indices.resize(actualIndices);
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    m_LendedChunk = false;
}

// Stores a full copy of the last released chunk. The chunk is not used up, so drawing it twice
// adds two records with the same data and the matrices of each moment.
void RecordingDynamicVBO::DrawChunk(const VertexChannelBindings&)
{
    ++drawCount;
    // The identity matrices stay in place when the buffer is used without a device.
    ChunkDraw draw{channelMask, renderMode, m_LastChunkVertices, m_LastChunkIndices, vertices, indices,
                   Matrix4x4f::identity, Matrix4x4f::identity};
    if (device != nullptr)
    {
        draw.view = device->view;
        draw.world = device->world;
    }
    draws.push_back(std::move(draw));
}

// Links the dynamic buffer to this device so that its draws can read the current matrices, then
// brings the device to its starting state.
RecordingGfxDevice::RecordingGfxDevice(int renderer)
{
    dynamicVBO.device = this;
    ResetBase();
    InvalidateState();
    // InvalidateState has just logged itself. Clearing here lets a test start from an empty log.
    calls.clear();
    m_IsThreadable = true;
    m_Renderer = renderer;
    m_UsesOpenGLTextureCoords = true;
}

// Frees the interned state handles and the vertex buffers still alive, so pointers to them end
// with the device. Buffers given to DeleteVBO have already left the list and are not freed twice.
RecordingGfxDevice::~RecordingGfxDevice()
{
    for (DeviceBlendState* s : m_BlendStates)
        delete s;
    for (DeviceDepthState* s : m_DepthStates)
        delete s;
    for (DeviceStencilState* s : m_StencilStates)
        delete s;
    for (DeviceRasterState* s : m_RasterStates)
        delete s;
    for (RecordingVBO* v : createdVBOs)
        delete v;
}

// Matches whole names only: counting "SetViewport" does not include "GetViewport".
int RecordingGfxDevice::CountCalls(const std::string& name) const
{
    return int(std::count(calls.begin(), calls.end(), name));
}

void RecordingGfxDevice::InvalidateState() { Log("InvalidateState"); }
void RecordingGfxDevice::Clear(uint32_t, const float[4], float, int) { Log("Clear"); }
// The call is logged even when Intern returns an existing handle, so the log counts requests and
// not distinct states.
DeviceBlendState* RecordingGfxDevice::MakeBlendState(const GfxBlendState& s) { Log("MakeBlendState"); return Intern(m_BlendStates, s); }
DeviceDepthState* RecordingGfxDevice::MakeDepthState(const GfxDepthState& s) { Log("MakeDepthState"); return Intern(m_DepthStates, s); }
DeviceStencilState* RecordingGfxDevice::MakeStencilState(const GfxStencilState& s) { Log("MakeStencilState"); return Intern(m_StencilStates, s); }
DeviceRasterState* RecordingGfxDevice::MakeRasterState(const GfxRasterState& s) { Log("MakeRasterState"); return Intern(m_RasterStates, s); }
void RecordingGfxDevice::ApplyBlendState(const DeviceBlendState*, float) { Log("ApplyBlendState"); }
void RecordingGfxDevice::ApplyRasterState(const DeviceRasterState*) { Log("ApplyRasterState"); }
void RecordingGfxDevice::ApplyDepthState(const DeviceDepthState*) { Log("ApplyDepthState"); }
void RecordingGfxDevice::ApplyStencilState(const DeviceStencilState*, int) { Log("ApplyStencilState"); }
void RecordingGfxDevice::SetSRGBWrite(bool enable)
{
    Log("SetSRGBWrite");
    sRGBWrites.push_back(enable);
}
// Answers false until SetSRGBWrite has been called.
bool RecordingGfxDevice::GetSRGBWrite()
{
    Log("GetSRGBWrite");
    return !sRGBWrites.empty() && sRGBWrites.back();
}
void RecordingGfxDevice::SetRevertBackfacing(bool) { Log("SetRevertBackfacing"); }
void RecordingGfxDevice::SetWireframe(bool) { Log("SetWireframe"); }
bool RecordingGfxDevice::GetWireframe() const { Log("GetWireframe"); return false; }
// The 64 bytes are 16 floats of 4 bytes each.
void RecordingGfxDevice::SetWorldMatrix(const float m[16]) { Log("SetWorldMatrix"); std::memcpy(world.m_Data, m, 64); }
// Setting the view also resets the world matrix, so callers must set the world matrix afterwards.
// SetWorldMatrix followed by SetViewMatrix leaves the world at identity. The view is also written
// to the built-in shader parameters.
void RecordingGfxDevice::SetViewMatrix(const float m[16])
{
    Log("SetViewMatrix");
    std::memcpy(view.m_Data, m, 64);
    world = Matrix4x4f::identity;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatMatrixV, view);
}
void RecordingGfxDevice::LoadProjectionMatrix(const float m[16]) { Log("LoadProjectionMatrix"); std::memcpy(projection.m_Data, m, 64); }
// Computed from the stored view and world on each call, so it follows whichever was set last.
void RecordingGfxDevice::GetWorldViewMatrix(float out[16]) const { Log("GetWorldViewMatrix"); MultiplyMatrices4x4(view.m_Data, world.m_Data, out); }
const float* RecordingGfxDevice::GetWorldMatrix() const { Log("GetWorldMatrix"); return world.m_Data; }
const float* RecordingGfxDevice::GetViewMatrix() const { Log("GetViewMatrix"); return view.m_Data; }
const float* RecordingGfxDevice::GetProjectionMatrix() const { Log("GetProjectionMatrix"); return projection.m_Data; }
// Returns the same matrix as GetProjectionMatrix; no conversion for a device's clip space is
// applied.
const float* RecordingGfxDevice::GetDeviceProjectionMatrix() const { Log("GetDeviceProjectionMatrix"); return projection.m_Data; }
void RecordingGfxDevice::SetNormalizationAndFlip(int n, bool flip)
{
    Log("SetNormalizationAndFlip");
    lastNormalization = n;
    lastOddNegativeScale = flip;
}
void RecordingGfxDevice::SetFixedFunctionLightingFlags(uint8_t, uint8_t, uint8_t) { Log("SetFixedFunctionLightingFlags"); }
void RecordingGfxDevice::SetFixedFunctionMaterial(const float[4], const float[4], const float[4], const float[4], float) { Log("SetFixedFunctionMaterial"); }
void RecordingGfxDevice::SetColor(const float[4]) { Log("SetColor"); }
void RecordingGfxDevice::SetViewport(int x, int y, int w, int h)
{
    Log("SetViewport");
    m_Viewport[0] = x;
    m_Viewport[1] = y;
    m_Viewport[2] = w;
    m_Viewport[3] = h;
}
void RecordingGfxDevice::GetViewport(int out[4]) const { Log("GetViewport"); std::memcpy(out, m_Viewport, sizeof(m_Viewport)); }
// Setting a rectangle also switches the scissor on. DisableScissor clears only the flag, so
// GetScissorRect still returns the last rectangle.
void RecordingGfxDevice::SetScissorRect(int x, int y, int w, int h)
{
    Log("SetScissorRect");
    m_Scissor[0] = x;
    m_Scissor[1] = y;
    m_Scissor[2] = w;
    m_Scissor[3] = h;
    m_ScissorEnabled = true;
}
void RecordingGfxDevice::DisableScissor() { Log("DisableScissor"); m_ScissorEnabled = false; }
bool RecordingGfxDevice::IsScissorEnabled() const { Log("IsScissorEnabled"); return m_ScissorEnabled; }
void RecordingGfxDevice::GetScissorRect(int out[4]) const { Log("GetScissorRect"); std::memcpy(out, m_Scissor, sizeof(m_Scissor)); }
// Copies the stages for the test and for ApplyTextureCombiners; a null pointer gives an empty
// list. The handle returned depends only on textureCombinersResult, not on the stages.
TextureCombinersHandle RecordingGfxDevice::MakeTextureCombiners(int count, const TextureCombinerStage* stages)
{
    Log("MakeTextureCombiners");
    madeTextureStages.assign(stages, stages + (stages != nullptr ? count : 0));
    return TextureCombinersHandle(textureCombinersResult);
}
void RecordingGfxDevice::FreeTextureCombiners(TextureCombinersHandle& c) { Log("FreeTextureCombiners"); c = TextureCombinersHandle(); }
// Pairs the values with the stages of the latest MakeTextureCombiners and ignores the handle, so
// values needs at least that many entries. After three stages were made, three records are
// written; with null values the list is left empty.
void RecordingGfxDevice::ApplyTextureCombiners(TextureCombinersHandle, const TextureStageValues* values)
{
    Log("ApplyTextureCombiners");
    appliedTextureStages.clear();
    for (size_t i = 0; values != nullptr && i < madeTextureStages.size(); ++i)
    {
        // Colour and texture are copied, so a test can read them after the caller's pointers have
        // gone. A stage without a colour keeps zeros.
        AppliedTextureStage stage{values[i].constantColor != nullptr, {0, 0, 0, 0}, values[i].texture != nullptr, TextureUnitRecord()};
        if (stage.hasColor)
            std::memcpy(stage.color, values[i].constantColor, sizeof(stage.color));
        if (stage.hasTexture)
            stage.texture = *values[i].texture;
        appliedTextureStages.push_back(stage);
    }
}
void RecordingGfxDevice::SetTexture(int, int, int, int, int, float) { Log("SetTexture"); }
void RecordingGfxDevice::SetTextureParams(int, int, int, int, int, bool, int) { Log("SetTextureParams"); }
void RecordingGfxDevice::SetTextureTransform(int, int, int, bool, const float[16]) { Log("SetTextureTransform"); }
void RecordingGfxDevice::SetTextureName(int, const char*) { Log("SetTextureName"); }
bool RecordingGfxDevice::IsShaderActive(int stage) const
{
    Log("IsShaderActive");
    // The range is tested first, so a stage outside the array answers false and is not read.
    return stage >= 0 && stage < kShaderTypeCount && activeShaders[stage];
}
// Passes the sub-program on to the module hook when one is installed; without a hook the call is
// only logged.
void RecordingGfxDevice::DestroySubProgram(ShaderLang::SubProgram* sub)
{
    Log("DestroySubProgram");
    if (GetGfxDeviceModuleHooks().destroySubProgram != nullptr)
        GetGfxDeviceModuleHooks().destroySubProgram(sub);
}
void RecordingGfxDevice::DisableLights(int) { Log("DisableLights"); }
void RecordingGfxDevice::SetLight(int index, const GfxVertexLight& light)
{
    Log("SetLight");
    // Only indices 0 to 3 reach the built-in parameters. Any other index is logged and otherwise
    // ignored.
    if (index >= 0 && index < 4)
        SetupVertexLight(m_BuiltinParamValues, index, light);
}
void RecordingGfxDevice::SetAmbient(const float[4]) { Log("SetAmbient"); }
void RecordingGfxDevice::EnableFog(const GfxFogParams& fog) { Log("EnableFog"); SetFogParams(fog); }
void RecordingGfxDevice::DisableFog()
{
    Log("DisableFog");
    // Only the mode and density change here; the other fog parameters keep their values.
    if (m_FogParams.fogMode != kFogDisabled)
    {
        m_FogParams.fogMode = kFogDisabled;
        m_FogParams.density = 0.0f;
    }
}
// The device keeps ownership: the buffer lives until DeleteVBO or the device's destructor,
// whichever comes first.
VBO* RecordingGfxDevice::CreateVBO()
{
    Log("CreateVBO");
    RecordingVBO* v = new RecordingVBO;
    RegisterVBO(v);
    createdVBOs.push_back(v);
    return v;
}
void RecordingGfxDevice::DeleteVBO(VBO* buffer)
{
    Log("DeleteVBO");
    // The pointer leaves the list before it is freed, or the destructor would delete it again. A
    // null pointer matches nothing and deleting it does nothing.
    createdVBOs.erase(std::remove(createdVBOs.begin(), createdVBOs.end(), buffer), createdVBOs.end());
    delete buffer;
}
DynamicVBO& RecordingGfxDevice::GetDynamicVBO() { Log("GetDynamicVBO"); return dynamicVBO; }
GPUSkinningInfo* RecordingGfxDevice::MakeGPUSkinningInfo() { Log("MakeGPUSkinningInfo"); return nullptr; }
void RecordingGfxDevice::FreeGPUSkinningInfo(GPUSkinningInfo*) { Log("FreeGPUSkinningInfo"); }
void RecordingGfxDevice::RunGPUSkinning(GPUSkinningInfo*, bool) { Log("RunGPUSkinning"); }
void RecordingGfxDevice::SetGPUSkinningSource(GPUSkinningInfo*, const void*, const void*, bool) { Log("SetGPUSkinningSource"); }
void RecordingGfxDevice::SetGPUSkinningBones(GPUSkinningInfo*, int, const Matrix4x4f*) { Log("SetGPUSkinningBones"); }
// Returns a default handle, so callers get no surface object from this device.
RenderSurfaceHandle RecordingGfxDevice::MakeRenderColorSurface(int, int, int, int, int, int, int, uint32_t) { Log("MakeRenderColorSurface"); return RenderSurfaceHandle(); }
RenderSurfaceHandle RecordingGfxDevice::MakeRenderDepthSurface(int, int, int, int, int, int, uint32_t) { Log("MakeRenderDepthSurface"); return RenderSurfaceHandle(); }
void RecordingGfxDevice::DestroyRenderSurface(RenderSurfaceHandle& s) { Log("DestroyRenderSurface"); s.Reset(); }
void RecordingGfxDevice::SetRenderTargets(int, RenderSurfaceHandle*, RenderSurfaceHandle, int, int) { Log("SetRenderTargets"); }
void RecordingGfxDevice::ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) { Log("ResolveColorSurface"); }
void RecordingGfxDevice::DiscardContents(RenderSurfaceHandle&) { Log("DiscardContents"); }
// Answers a default handle whatever was bound, since SetRenderTargets does not store its
// arguments.
RenderSurfaceHandle RecordingGfxDevice::GetActiveRenderColorSurface(int) { Log("GetActiveRenderColorSurface"); return RenderSurfaceHandle(); }
RenderSurfaceHandle RecordingGfxDevice::GetActiveRenderDepthSurface() { Log("GetActiveRenderDepthSurface"); return RenderSurfaceHandle(); }
void RecordingGfxDevice::SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t) { Log("SetSurfaceFlags"); }
void RecordingGfxDevice::UploadTexture2D(int, int, const uint8_t*, int, int, int, int, int, uint32_t, int, int, int) { Log("UploadTexture2D"); }
void RecordingGfxDevice::UploadTextureSubData2D(int, const uint8_t*, int, int, int, int, int, int, int, int) { Log("UploadTextureSubData2D"); }
void RecordingGfxDevice::UploadTextureCube(int, const uint8_t*, int, int, int, int, int, uint32_t, int) { Log("UploadTextureCube"); }
void RecordingGfxDevice::UploadTexture3D(int, const uint8_t*, int, int, int, int, int, int, uint32_t) { Log("UploadTexture3D"); }
void RecordingGfxDevice::DeleteTextureGL(int) { Log("DeleteTextureGL"); }
int RecordingGfxDevice::GetFrameStatsMode() const { Log("GetFrameStatsMode"); return frameStatsMode; }
void RecordingGfxDevice::BeginFrame() { Log("BeginFrame"); m_InsideFrame = true; }
void RecordingGfxDevice::EndFrame() { Log("EndFrame"); m_InsideFrame = false; }
void RecordingGfxDevice::PresentFrame() { Log("PresentFrame"); }
bool RecordingGfxDevice::IsValidState() { Log("IsValidState"); return true; }
void RecordingGfxDevice::FinishRendering() { Log("FinishRendering"); }
void RecordingGfxDevice::ImmVertex(float x, float y, float z)
{
    Log("ImmVertex");
    // Positions pile up as x, y, z triples across batches; ImmBegin does not clear them.
    immVertices.insert(immVertices.end(), {x, y, z});
}
void RecordingGfxDevice::ImmNormal(float, float, float) { Log("ImmNormal"); }
void RecordingGfxDevice::ImmColor(float, float, float, float) { Log("ImmColor"); }
void RecordingGfxDevice::ImmTexCoordAll(float, float, float) { Log("ImmTexCoordAll"); }
void RecordingGfxDevice::ImmTexCoord(int, float, float, float) { Log("ImmTexCoord"); }
void RecordingGfxDevice::ImmBegin(int) { Log("ImmBegin"); }
void RecordingGfxDevice::ImmEnd() { Log("ImmEnd"); }
// Reports failure and leaves the output buffer unwritten.
bool RecordingGfxDevice::CaptureScreenshot(int, int, int, int, uint8_t*) { Log("CaptureScreenshot"); return false; }
bool RecordingGfxDevice::ReadbackImage(PixelImageRef&, int, int, int, int, int, int) { Log("ReadbackImage"); return false; }
void RecordingGfxDevice::GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) { Log("GrabIntoRenderTexture"); }
void RecordingGfxDevice::BeforeDrawCall(bool) { Log("BeforeDrawCall"); }
bool RecordingGfxDevice::IsTextureUnitProjected(int) const { Log("IsTextureUnitProjected"); return false; }
bool RecordingGfxDevice::IsTextureUnitCubemap(int) const { Log("IsTextureUnitCubemap"); return false; }
bool RecordingGfxDevice::HasActiveTextureMatrices() const { Log("HasActiveTextureMatrices"); return activeTextureMatrices; }
bool RecordingGfxDevice::HasActiveTexGen() const { Log("HasActiveTexGen"); return activeTexGen; }
void RecordingGfxDevice::ReloadResources() { Log("ReloadResources"); }
void RecordingGfxDevice::ApplyTextureCombinersPrepared(TextureCombinersHandle, const TexEnvData*, const Vector4f*) { Log("ApplyTextureCombinersPrepared"); }
void RecordingGfxDevice::ApplyShadersPrepared(GpuProgram* const[kShaderTypeCount], const GpuProgramParameters* const[kShaderTypeCount],
                                              const uint8_t* const[kShaderTypeCount])
{
    Log("ApplyShadersPrepared");
}
GpuProgramParameters* RecordingGfxDevice::MakeShaderParameters(GpuProgram* const[kShaderTypeCount], int) { Log("MakeShaderParameters"); return nullptr; }

// The initialisers save the current device and capabilities before the body replaces them. The
// capabilities go in first, so that they already apply while the new device is being constructed.
ScopedRecordingGfxDevice::ScopedRecordingGfxDevice(int renderer, const GraphicsCaps& caps)
    : m_Device(nullptr), m_Previous(GetGfxDeviceUnchecked()), m_SavedCaps(g_GraphicsCaps)
{
    g_GraphicsCaps = caps;
    m_Device = new RecordingGfxDevice(renderer);
    SetGfxDevice(m_Device);
}

// The previous device is put back before this one is deleted, so the singleton does not point at a
// freed object. Nested scopes unwind correctly because each restores what it found.
ScopedRecordingGfxDevice::~ScopedRecordingGfxDevice()
{
    SetGfxDevice(m_Previous);
    delete m_Device;
    g_GraphicsCaps = m_SavedCaps;
}
