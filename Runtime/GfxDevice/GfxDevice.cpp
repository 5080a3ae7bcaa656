/*
 * Holds the process-wide device pointer and the base behaviour that concrete graphics devices
 * share. InitializeGfxDevice builds a device through the creation hooks, publishes it in gDevice
 * and registers the player loop stage; the accessors and free functions below then work through
 * that pointer. CPU skinning runs as one file-wide batch, in the order BeginSkinningJobs,
 * AddSkinningJob for each mesh, EndSkinningJobs. Material property reading and GPU program
 * creation go through the module hooks, which may be unset.
 */
#include "Runtime/GfxDevice/GfxDevice.h"

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SkinningJob.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Runtime/Player/PlayerLoop.h"

#include <vector>

namespace
{
// Null until SetGfxDevice is given a device, and null again after InitializeGfxDevice fails.
GfxDevice* gDevice = nullptr;
GfxDeviceCreationHooks gCreationHooks = {};
GfxDeviceModuleHooks gModuleHooks = {};

// The first identifier handed out is 11.
volatile int gTextureIDCounter = 10;
// Starts at 0, so the first identifier handed out is 1 and 0 stays free.
volatile int gComputeBufferIDCounter = 0;

// Shared by the Record functions below, which in this base class report the error and record
// nothing.
const char kNoRecording[] = "GfxDevice does not support recording";

// The list is a function-local static, built on the first call, so callbacks can be registered
// before any device exists.
std::vector<GfxPluginEventCallback>& PluginCallbacks()
{
    static std::vector<GfxPluginEventCallback> callbacks;
    return callbacks;
}

// The CPU skinning jobs of the current batch, reserved to exactly the count asked so that the
// records the workers read never move.
struct SkinningBatch
{
    // Made on first use and kept until the device goes, so that a frame allocates nothing.
    dynamic_array<SkinningJob>* jobs = nullptr;
    // The number of records the array may hold in this batch; AddSkinningJob compares the array
    // size with it before storing another.
    uint32_t reserved = 0;
    // The scheduler group of the open batch, or -1 when jobs run on the calling thread.
    int group = -1;
};
SkinningBatch gSkinning;

dynamic_array<SkinningJob>& SkinningJobs()
{
    if (gSkinning.jobs == nullptr)
        gSkinning.jobs = VARAV_NEW(dynamic_array<SkinningJob>, kMemDynamicArray)(kMemDynamicArray);
    return *gSkinning.jobs;
}

// Does the whole life of one job in a single call: deform, unmap, free. The unmap has to follow
// the deform, which writes through the mapped pointer.
void RunSkinningJobInline(SkinningJob& job)
{
    DeformSkinnedMesh(job);
    if (job.targetBuffer != nullptr)
        job.targetBuffer->UnmapVertexStream(0);
    job.FreeOutput();
}
} // namespace

void ReleaseStaticBatchIndexBuffer();

GfxDevice::GfxDevice()
    : m_InsideFrame(false)
    , m_IsRecording(false)
    , m_IsThreadable(false)
    , m_Renderer(kGfxRendererNull)
    , m_UsesOpenGLTextureCoords(false)
    , m_UsesHalfTexelOffset(false)
    , m_ProjectionYFlip(false)
    , m_ActiveRenderTexture(nullptr)
    , m_BackBufferDepthFormat(kDepthFormatNone)
    , m_ActiveContextObject(nullptr)
    , m_ActiveRenderTexturePair{nullptr, nullptr}
    , m_StereoMode(0)
    , m_MaxBufferedFrames(-1)
    , m_MaterialProperties(kMemDynamicArray)
    , m_MaterialPropertyValues(kMemDynamicArray)
    , m_VBOList(nullptr)
{
    // The head is a node of its own that marks both ends of a circular list, so an empty list is a
    // head whose next pointer is itself.
    m_VBOList = VARAV_NEW(VBOListNode, kMemGfxDevice)();
    m_VBOList->InitHead();
    // Sets up the process-wide map once.
    GetTextureIDToNameMap();
    ResetBase();
}

GfxDevice::~GfxDevice()
{
    // Detaches buffers that outlive the device before the head is freed; a node left linked would
    // point into freed memory. Each Unlink moves the head's next pointer on, which is what ends
    // the loop.
    while (m_VBOList->m_ListNext != m_VBOList)
        m_VBOList->m_ListNext->Unlink();
    VARAV_DELETE(m_VBOList, kMemGfxDevice);
    ReleaseStaticBatchIndexBuffer();
    VARAV_DELETE(gSkinning.jobs, kMemDynamicArray);
    gSkinning.reserved = 0;
    m_MaterialProperties.release();
    m_MaterialPropertyValues.release();
}

// Puts the per-device flags and both sets of draw statistics back to their starting values. The
// buffer list, the renderer kind and the copied material properties are left as they are.
void GfxDevice::ResetBase()
{
    m_Stats.ResetDrawStats();
    m_SavedStats.ResetDrawStats();
    m_ActiveRenderTexture = nullptr;
    m_InsideFrame = false;
    m_IsRecording = false;
    m_IsThreadable = false;
    m_ProjectionYFlip = false;
    m_BackBufferDepthFormat = kDepthFormatNone;
    m_StereoMode = 0;
}

void GfxDevice::SetProjectionYFlip(bool flip)
{
    // The matrix is negated in place, so a repeated call with the same value must do nothing; a
    // second negation would undo the flip.
    if (flip == m_ProjectionYFlip)
        return;
    m_ProjectionYFlip = flip;
    m_BuiltinParamValues.GetWritableVectorParam(kShaderVecProjectionParams).x = flip ? -1.0f : 1.0f;
    Matrix4x4f& projection = m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatGLmatrixProjection);
    // Going from false to true turns an element 5 of 1.5 into -1.5, and going back to false
    // restores 1.5.
    projection[5] = -projection[5];
    projection[13] = -projection[13];
}

void GfxDevice::RecordSetBlendState(const DeviceBlendState*, const GfxFloatRef&, const ShaderLang::PropertySheet*)
{
    ErrorString(kNoRecording);
}

void GfxDevice::SetWorldMatrixAndType(const float matrix[16], int type)
{
    SetWorldMatrix(matrix);
    // Bits 0 and 1 of type are the normalization mode and bit 2 is the flip. A type of 6 gives
    // mode 2 with the flip set; a type of 1 gives mode 1 without it.
    SetNormalizationAndFlip(type & 3, ((type >> 2) & 1) != 0);
}

void GfxDevice::SetInverseScale(float invScale)
{
    // The value travels in the w component; x, y and z are zero.
    m_BuiltinParamValues.SetInstanceVectorParam(kShaderInstanceVecScale, Vector4f(0.0f, 0.0f, 0.0f, invScale));
}

void GfxDevice::RecordSetMaterial(const GfxColorRef&, const GfxColorRef&, const GfxColorRef&, const GfxColorRef&, const GfxFloatRef&,
                                  const ShaderLang::PropertySheet*)
{
    ErrorString(kNoRecording);
}

void GfxDevice::RecordSetColor(const GfxColorRef&, const ShaderLang::PropertySheet*)
{
    ErrorString(kNoRecording);
}

// Copies the block's entries and values into arrays of the device, replacing those of the previous
// call. Without the reading hook both arrays end up empty.
void GfxDevice::SetMaterialProperties(const MaterialPropertyBlock& block)
{
    m_MaterialProperties.clear();
    m_MaterialPropertyValues.clear();
    if (gModuleHooks.readMaterialPropertyBlock == nullptr)
        return;
    const MaterialPropertyEntry* entries = nullptr;
    const float* values = nullptr;
    int entryCount = 0;
    int valueCount = 0;
    gModuleHooks.readMaterialPropertyBlock(block, entries, entryCount, values, valueCount);
    // The new elements hold garbage until the loop below has written each of them.
    m_MaterialProperties.resize_uninitialized(uint32_t(entryCount));
    for (int i = 0; i < entryCount; ++i)
        m_MaterialProperties[uint32_t(i)] = entries[i];
    m_MaterialPropertyValues.resize_uninitialized(uint32_t(valueCount));
    for (int i = 0; i < valueCount; ++i)
        m_MaterialPropertyValues[uint32_t(i)] = values[i];
}

GpuProgram* GfxDevice::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    // Without the hook the result is null and output is left untouched.
    return gModuleHooks.createGpuProgram != nullptr ? gModuleHooks.createGpuProgram(source, output) : nullptr;
}

void GfxDevice::DestroyGpuProgramParameters(GpuProgramParameters* parameters)
{
    if (parameters != nullptr && gModuleHooks.destroyGpuProgramParameters != nullptr)
        gModuleHooks.destroyGpuProgramParameters(parameters);
}

void GfxDevice::RecordEnableFog(int, const GfxFloatRef&, const GfxFloatRef&, const GfxFloatRef&, const GfxColorRef&,
                                const ShaderLang::PropertySheet*)
{
    ErrorString(kNoRecording);
}

// Opens the batch. The reserve must come before the first job is added, since workers hold
// pointers to records in this array. A count of zero or less opens no group and reserves nothing,
// so each job added afterwards runs inline.
void GfxDevice::BeginSkinningJobs(int count)
{
    dynamic_array<SkinningJob>& jobs = SkinningJobs();
    jobs.clear();
    gSkinning.reserved = count > 0 ? uint32_t(count) : 0;
    jobs.reserve(gSkinning.reserved);
    JobScheduler* scheduler = GetJobScheduler();
    gSkinning.group = scheduler != nullptr && count > 0 ? scheduler->BeginGroup(count) : -1;
}

// Maps stream 0 of the target, if there is one, and points the job's output at it. Returns false
// only when that mapping fails, after freeing the job's output. A stored job keeps its target
// mapped until EndSkinningJobs, so the skinned vertices must not be relied on before then.
bool GfxDevice::AddSkinningJob(SkinningJob& job, VBO* target)
{
    VertexStreamData mapped = {};
    if (target != nullptr && !target->MapVertexStream(mapped, 0))
    {
        job.FreeOutput();
        return false;
    }
    // A job beyond the reserved count would move the records the workers are reading: it runs here
    // and now instead.
    dynamic_array<SkinningJob>& jobs = SkinningJobs();
    // With a count of 2, the first two jobs find sizes 0 and 1 and are stored; a third finds size
    // 2 and takes this branch.
    if (jobs.size() >= gSkinning.reserved)
    {
        // Works on a local copy, so the caller's record does not receive the target or the mapped
        // pointer.
        SkinningJob copy = job;
        copy.targetBuffer = target;
        if (target != nullptr)
            copy.outVertices = mapped.buffer;
        RunSkinningJobInline(copy);
        return true;
    }
    SkinningJob& stored = jobs.push_back_uninitialized();
    stored = job;
    stored.targetBuffer = target;
    if (target != nullptr)
        stored.outVertices = mapped.buffer;
    JobScheduler* scheduler = GetJobScheduler();
    // The worker gets the address of the stored record, not of the caller's job, which may be gone
    // by the time it runs. Without a group the deform happens here, but unmapping and freeing
    // still wait for EndSkinningJobs.
    if (scheduler != nullptr && gSkinning.group >= 0)
        scheduler->SubmitJob(gSkinning.group, &SkinningJob::Run, &stored, nullptr);
    else
        DeformSkinnedMesh(stored);
    return true;
}

void GfxDevice::EndSkinningJobs()
{
    JobScheduler* scheduler = GetJobScheduler();
    // The wait must come first: until the group is finished, workers may still be writing into the
    // mapped streams that the loop below unmaps.
    if (scheduler != nullptr && gSkinning.group >= 0)
        scheduler->WaitForGroup(gSkinning.group);
    gSkinning.group = -1;
    dynamic_array<SkinningJob>& jobs = SkinningJobs();
    for (SkinningJob& job : jobs)
    {
        if (job.targetBuffer != nullptr)
            job.targetBuffer->UnmapVertexStream(0);
        job.FreeOutput();
    }
    // Empties the array but keeps the object for the next batch. With reserved back at 0, a job
    // added outside a batch runs inline.
    jobs.clear();
    gSkinning.reserved = 0;
}

bool GfxDevice::IsRenderTargetSizeValid(int width, int height)
{
    // The limit is inclusive and applies to each side separately.
    return width <= g_GraphicsCaps.maxRenderTargetSize && height <= g_GraphicsCaps.maxRenderTargetSize;
}

int GfxDevice::AllocateTextureID()
{
    return AtomicIncrement(&gTextureIDCounter);
}

void GfxDevice::UpdateExternalTexture(int textureID, intptr_t nativeTexture)
{
    TextureIDToNameMap& map = GetTextureIDToNameMap();
    TextureIDToNameMap::iterator it = map.Find(textureID);
    if (it != map.end())
    {
        // The native name is kept as 32 bits, so only handles that fit in them come back unchanged
        // from GetNativeTextureID.
        it->second = int32_t(nativeTexture);
        return;
    }
    // Room for one more entry is made first, because the insert that follows does not grow the
    // map.
    map.ResizeDelta(1);
    map.InsertNoResize(textureID, int32_t(nativeTexture));
}

intptr_t GfxDevice::GetNativeTextureID(int textureID)
{
    return GetTextureIDToNameMap().FindValue(textureID);
}

ComputeBufferID GfxDevice::AllocateComputeBufferID()
{
    return AtomicIncrement(&gComputeBufferIDCounter);
}

void GfxDevice::ResetFrameStats()
{
    m_Stats.ResetDrawStats();
}

void GfxDevice::BeginFrameStats()
{
    m_Stats.BeginFrameStats();
}

void GfxDevice::EndFrameStats()
{
    m_Stats.EndFrameStats();
}

// There is one saved copy, so saves do not nest: a second SaveStats overwrites the first. Draws
// counted between SaveStats and RestoreStats drop out of the statistics.
void GfxDevice::SaveStats()
{
    m_SavedStats.CopyDrawStatsFrom(m_Stats);
}

void GfxDevice::RestoreStats()
{
    m_Stats.CopyDrawStatsFrom(m_SavedStats);
}

namespace
{
// Unit directions of a regular dodecahedron's corners, and its 36 triangles (three per face).
const float kDodecahedronDirections[20][3] = {
    {0.607f, 0.0f, 0.795f},    {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f},  {-0.491f, -0.357f, 0.795f},
    {0.188f, -0.577f, 0.795f}, {0.982f, 0.0f, 0.188f},     {0.795f, 0.577f, -0.188f},  {0.304f, 0.934f, 0.188f},
    {-0.304f, 0.934f, -0.188f}, {-0.795f, 0.577f, 0.188f}, {-0.982f, 0.0f, -0.188f},   {-0.795f, -0.577f, 0.188f},
    {-0.304f, -0.934f, -0.188f}, {0.304f, -0.934f, 0.188f}, {0.795f, -0.577f, -0.188f}, {0.491f, 0.357f, -0.795f},
    {-0.188f, 0.577f, -0.795f}, {-0.607f, 0.0f, -0.795f},  {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f},
};
// Each letter is a corner index counted from 'A', three letters to a triangle. Letters must stay
// within 'A' to 'T', as the direction table has 20 rows and the index is not checked.
const char kDodecahedronTriangles[] = "ABCACDADEAFGAGHAHBBHIBIJBJCCJKCKLCLDDLMDMNDNEENOEOFEFAPQIPIHPHGQRKQKJQJIRSMRMLRLKSTOSONSNMTPGTGFTFOPTSPSRPRQ";

// Corner offsets of the cube's six quads, in units of the half-extent.
const signed char kCubeCorners[24][3] = {
    {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},   {-1, -1, 1}, {1, -1, 1},   {1, 1, 1},   {-1, 1, 1},
    {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1},   {1, -1, -1}, {1, 1, -1},   {1, 1, 1},   {1, -1, 1},
    {-1, -1, -1}, {1, -1, -1}, {1, -1, 1},  {-1, -1, 1},  {1, 1, -1},  {-1, 1, -1},  {-1, 1, 1},  {1, 1, 1},
};
} // namespace

// Draws a solid centred on x, y, z in immediate mode: shape 0 is a cube, shape 1 a dodecahedron,
// and another value logs a fatal error and draws nothing. Size is the distance from the centre to
// a face, so a cube of size 2 at x = 5 spans 3 to 7.
void GfxDevice::ImmediateShape(float x, float y, float z, float size, int shape)
{
    if (shape == 0)
    {
        ImmBegin(kPrimitiveQuads);
        ImmNormal(0.0f, 0.0f, 0.0f);
        for (const signed char* c : kCubeCorners)
            ImmVertex(x + c[0] * size, y + c[1] * size, z + c[2] * size);
        ImmEnd();
    }
    else if (shape == 1)
    {
        // The circumradius of the dodecahedron whose inscribed sphere has radius size.
        const float r = size * 1.258408f;
        ImmBegin(kPrimitiveTriangles);
        ImmNormal(0.0f, 0.0f, 0.0f);
        for (const char* t = kDodecahedronTriangles; *t != '\0'; ++t)
        {
            const float* u = kDodecahedronDirections[*t - 'A'];
            ImmVertex(x + r * u[0], y + r * u[1], z + r * u[2]);
        }
        ImmEnd();
    }
    else
        LogMessage("Unknown ImmediateShape", 0, "", __LINE__, kLogModeFatalError);
}

// Calls the registered callbacks in order of registration. They must not add or clear callbacks
// from inside the event, since that would invalidate the iteration over the vector.
void GfxDevice::IssuePluginEvent(int eventID)
{
    if (!IsGfxDevicePresent())
        return;
    for (GfxPluginEventCallback callback : PluginCallbacks())
    {
        if (callback == nullptr)
            continue;
        // Invalidated on both sides of the call: a callback can change graphics state without the
        // device noticing, so state remembered from before it cannot be relied on afterwards.
        InvalidateState();
        callback(eventID);
        InvalidateState();
    }
}

void GfxThreadableDevice::SetShadersMainThread(ShaderLang::SubProgram* const[kShaderTypeCount], const ShaderLang::PropertySheet*)
{
    ErrorString("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

// Requires a device, as the pointer is dereferenced without a test. Code that may run without one
// should ask IsGfxDevicePresent or take the pointer from GetGfxDeviceUnchecked.
GfxDevice& GetGfxDevice()
{
    return *gDevice;
}

GfxDevice* GetGfxDeviceUnchecked()
{
    return gDevice;
}

bool IsGfxDevicePresent()
{
    return gDevice != nullptr;
}

// Only stores the pointer; the device it replaces is not deleted here.
void SetGfxDevice(GfxDevice* device)
{
    gDevice = device;
}

GfxDevice& GetGfxDeviceForResources()
{
    return *gDevice;
}

void SetDeviceWorldMatrixAndType(const Matrix4x4f& matrix, int type)
{
    gDevice->SetWorldMatrixAndType(matrix.GetPtr(), type);
}

GfxDeviceCreationHooks& GetGfxDeviceCreationHooks()
{
    return gCreationHooks;
}

GfxDeviceModuleHooks& GetGfxDeviceModuleHooks()
{
    return gModuleHooks;
}

// Returns true once a device is in place. The createGLESGfxDevice hook takes precedence: when it
// is set the surface is not queried, even if the hook returns null. Otherwise the API level of the
// main surface picks the hook, 3 for GLES30 and 2 for GLES20; another level, or a missing hook,
// leaves the device null.
bool InitializeGfxDevice()
{
    GfxDevice* device = nullptr;
    void* context = nullptr;
    int width = 0;
    int height = 0;
    int apiLevel = 0;
    if (gCreationHooks.createGLESGfxDevice != nullptr)
        device = gCreationHooks.createGLESGfxDevice();
    else if (gCreationHooks.queryMainGLSurface != nullptr && gCreationHooks.queryMainGLSurface(&context, &width, &height, &apiLevel))
    {
        // Screen size and camera rectangle are passed on before the device is created, so the
        // creation hook can already use them.
        if (gCreationHooks.setScreenSize != nullptr)
            gCreationHooks.setScreenSize(width, height);
        if (gCreationHooks.setCameraWindowRect != nullptr)
            gCreationHooks.setCameraWindowRect(width, height);
        if (apiLevel == 3 && gCreationHooks.createGfxDeviceGLES30 != nullptr)
            device = gCreationHooks.createGfxDeviceGLES30();
        else if (apiLevel == 2 && gCreationHooks.createGfxDeviceGLES20 != nullptr)
            device = gCreationHooks.createGfxDeviceGLES20();
    }
    // Published before the deferred lighting hook runs, so that hook can reach the device through
    // the global accessors.
    SetGfxDevice(device);
    if (device == nullptr)
        return false;
    if (gCreationHooks.updateDeferredLightingSupport != nullptr)
        gCreationHooks.updateDeferredLightingSupport();
    RegisterGfxDevicePlayerLoopStages();
    return true;
}

void AddGfxPluginEventCallback(GfxPluginEventCallback callback)
{
    PluginCallbacks().push_back(callback);
}

void ClearGfxPluginEventCallbacks()
{
    PluginCallbacks().clear();
}

void ResetGfxDeviceFrameStatsStage()
{
    // The stage runs after presentation: only a device that counts whole frames resets here.
    if (IsGfxDevicePresent() && gDevice->GetFrameStatsMode() == 1)
        gDevice->ResetFrameStats();
}

// The stage checks for a device each time it runs, so it may stay registered after the device is
// gone.
void RegisterGfxDevicePlayerLoopStages()
{
    GetPlayerLoopStages().resetFrameStats = &ResetGfxDeviceFrameStatsStage;
}

void ApplyTextureUnitRecord(int unit, int sampler, const TextureUnitRecord& record)
{
    GfxDevice& device = GetGfxDeviceForResources();
    device.SetTexture(kShaderFragment, unit, sampler, record.textureID, record.GetDimension(), record.mipBias);
    // Only units below 8 get a texture transform; unit 8 and above just have the texture bound.
    if (unit < 8)
        device.SetTextureTransform(unit, record.GetDimension(), record.GetTexGen(), record.IsIdentityMatrix(), record.matrix.GetPtr());
}
