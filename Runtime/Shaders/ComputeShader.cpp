/*
 * Turns a loaded compute shader description into device programs, constant buffers and per-kernel
 * binding tables, and manages the buffers that scripts fill for it. Awaking rebuilds this state;
 * the setters then change only memory on the CPU side, and Dispatch hands it to the device and
 * runs the kernel. Compute buffers are linked into a list of live ones. Those deleted away from
 * the main thread wait in a locked list, which later calls on the main thread empty before doing
 * their own work.
 */
#include "Runtime/Shaders/ComputeShader.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Registration/RegisterEngineClasses.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

IMPLEMENT_OBJECT_CLASS(ComputeShader)
IMPLEMENT_OBJECT_SERIALIZE(ComputeShader)

namespace
{
// Linear search that returns the first entry with the name, or -1. The index is used directly on
// the runtime tables, which are filled in the same order as the description's lists.
template <class Entry>
int FindByName(const std::vector<Entry>& entries, FastPropertyName name)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == name)
            return int(i);
    return -1;
}
} // namespace

ComputeShader::ComputeShader(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_KernelStates(nullptr), m_KernelCount(0), m_ConstantData(nullptr), m_ConstantDataSize(0), m_CBSizes(),
      m_CBOffsets(), m_CBHandles(), m_CBCount(0), m_DirtyMask(0)
{
}

ComputeShader::~ComputeShader()
{
    ReleaseRuntimeState();
}

void ComputeShader::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &ComputeShader::RegisterClass, nullptr, nullptr, nullptr);
}

// May run more than once for an asset, so the old state is released first; otherwise its programs
// and memory would leak. Values set earlier are lost, because the new constant block starts at
// zero.
void ComputeShader::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    ReleaseRuntimeState();
    BuildRuntimeState();
}

// The asset comes from a file: its counts, sizes and offsets are checked before anything is built
// from them, so that no table overflows and no value is written outside the block.
bool ComputeShader::DescriptionFits() const
{
    // The buffer index selects an entry of the fixed size, offset and handle tables and also a bit
    // of m_DirtyMask, so the count has to be bounded before BuildRuntimeState uses it.
    if (m_ConstantBuffers.size() > size_t(kMaxComputeResources))
    {
        ErrorStringObject(FormatString("Compute shader '%s' has %d constant buffers; at most %d are supported", GetName(),
                                       int(m_ConstantBuffers.size()), int(kMaxComputeResources))
                              .c_str(),
                          GetInstanceID());
        return false;
    }
    for (const ComputeShaderKernel& kernel : m_Kernels)
    {
        // Each of the five lists fills its own fixed table in ComputeKernelState, so checking the
        // longest one covers them all.
        const size_t most = std::max({kernel.cbs.size(), kernel.textures.size(), kernel.builtinSamplers.size(), kernel.inBuffers.size(),
                                      kernel.outBuffers.size()});
        if (most > size_t(kMaxComputeResources))
        {
            ErrorStringObject(FormatString("Compute shader '%s': kernel '%s' uses %d resources of one kind; at most %d are supported",
                                           GetName(), kernel.name.GetName(), int(most), int(kMaxComputeResources))
                                  .c_str(),
                              GetInstanceID());
            return false;
        }
    }
    for (const ComputeShaderCB& buffer : m_ConstantBuffers)
    {
        // Sizes are later stored as uint32_t, where -1 would turn into 4294967295. Whether a
        // parameter fits its buffer is not decided here but in SetParamBytes, where the byte count
        // is known.
        bool valid = buffer.byteSize >= 0;
        for (const ComputeShaderParam& param : buffer.params)
            valid = valid && param.offset >= 0;
        if (!valid)
        {
            ErrorStringObject(FormatString("Compute shader '%s': constant buffer '%s' has a negative size or parameter offset", GetName(),
                                           buffer.name.GetName())
                                  .c_str(),
                              GetInstanceID());
            return false;
        }
    }
    return true;
}

// Expects the state to be released already. When the description is refused the counts stay 0, so
// the setters and Dispatch turn down every kernel index even though FindKernel can still return
// one.
void ComputeShader::BuildRuntimeState()
{
    if (!DescriptionFits())
        return;
    GfxDevice& device = GetGfxDevice();
    m_KernelCount = int(m_Kernels.size());
    if (m_KernelCount != 0)
    {
        m_KernelStates = static_cast<ComputeKernelState*>(VARAV_MALLOC(kMemShader, sizeof(ComputeKernelState) * size_t(m_KernelCount)));
        // The allocation is raw memory. Zeroing it gives each texture and buffer slot the ID 0
        // until a setter fills it.
        std::memset(static_cast<void*>(m_KernelStates), 0, sizeof(ComputeKernelState) * size_t(m_KernelCount));
    }
    for (int i = 0; i < m_KernelCount; ++i)
    {
        const ComputeShaderKernel& kernel = m_Kernels[size_t(i)];
        ComputeKernelState& state = m_KernelStates[i];
        state.program = device.CreateComputeProgram(kernel.code.data(), kernel.code.size());
        // 0 is a usable bind point, so -1 marks a constant buffer that the kernel does not use.
        std::fill(std::begin(state.cbBindPoints), std::end(state.cbBindPoints), -1);
        for (const ComputeShaderResource& used : kernel.cbs)
        {
            // Bind points are stored by the buffer's place in the asset, not in the kernel's list.
            // A kernel that uses just the second of three buffers, at bind point 0, gets -1, 0,
            // -1.
            const int index = FindByName(m_ConstantBuffers, used.name);
            if (index >= 0)
                state.cbBindPoints[index] = used.bindPoint;
        }
        for (size_t j = 0; j < kernel.textures.size(); ++j)
            state.textureBindPoints[j] = kernel.textures[j].bindPoint;
        // Packs two values into one word: the bind point in the low 16 bits and the sampler above
        // them. Bind point 2 with sampler 3 gives 2 + 3 * 65536 = 196610.
        for (size_t j = 0; j < kernel.builtinSamplers.size(); ++j)
            state.samplers[j] = uint32_t(kernel.builtinSamplers[j].bindPoint) | uint32_t(kernel.builtinSamplers[j].sampler) << 16;
        for (size_t j = 0; j < kernel.inBuffers.size(); ++j)
            state.inBufferBindPoints[j] = kernel.inBuffers[j].bindPoint;
        for (size_t j = 0; j < kernel.outBuffers.size(); ++j)
            state.outBindPoints[j] = uint32_t(kernel.outBuffers[j].bindPoint);
    }
    m_CBCount = unsigned(m_ConstantBuffers.size());
    size_t total = 0;
    m_DirtyMask = 0;
    for (unsigned i = 0; i < m_CBCount; ++i)
    {
        // The buffers lie back to back in one block, without padding. Sizes 64, 16 and 32 give
        // offsets 0, 64 and 80 and a total of 112 bytes.
        m_CBSizes[i] = uint32_t(m_ConstantBuffers[i].byteSize);
        m_CBOffsets[i] = uint32_t(total);
        total += m_CBSizes[i];
    }
    m_ConstantDataSize = total;
    if (total != 0)
    {
        m_ConstantData = static_cast<uint8_t*>(VARAV_MALLOC(kMemShader, total));
        std::memset(m_ConstantData, 0, total);
    }
    device.CreateComputeConstantBuffers(m_CBCount, m_CBSizes, m_CBHandles);
}

// Resets everything BuildRuntimeState made, so a second call finds nothing left to release.
void ComputeShader::ReleaseRuntimeState()
{
    // The device is fetched only if something was built, so destroying a shader that never awoke
    // does not touch it.
    if (m_KernelStates != nullptr || m_CBCount != 0 || m_ConstantData != nullptr)
    {
        GfxDevice& device = GetGfxDevice();
        // The program handles live in the kernel states, so they are destroyed before that memory
        // is freed and the count reset.
        for (int i = 0; i < m_KernelCount; ++i)
            device.DestroyComputeProgram(m_KernelStates[i].program);
        device.DestroyComputeConstantBuffers(m_CBCount, m_CBHandles);
    }
    if (m_KernelStates != nullptr)
        VARAV_FREE(kMemShader, m_KernelStates);
    m_KernelStates = nullptr;
    m_KernelCount = 0;
    std::fill(std::begin(m_CBHandles), std::end(m_CBHandles), nullptr);
    m_CBCount = 0;
    if (m_ConstantData != nullptr)
        VARAV_FREE(kMemShader, m_ConstantData);
    m_ConstantData = nullptr;
    m_ConstantDataSize = 0;
    m_DirtyMask = 0;
}

int ComputeShader::FindKernel(FastPropertyName name) const
{
    return FindByName(m_Kernels, name);
}

// Copies a value into the constant block under every buffer that declares the name, since one
// parameter can appear in several. The first match that does not fit ends the call, leaving
// earlier matches written. In a 16-byte buffer at offset 8, 8 bytes fit exactly, while 12 would
// end at 20 and are refused.
void ComputeShader::SetParamBytes(FastPropertyName name, int byteCount, const void* data)
{
    if (m_ConstantData == nullptr || byteCount < 0)
        return;
    for (unsigned i = 0; i < m_CBCount; ++i)
    {
        const int64_t size = m_CBSizes[i];
        for (const ComputeShaderParam& param : m_ConstantBuffers[i].params)
        {
            if (param.name != name)
                continue;
            // The offset was checked at load; the sum is taken wide so it cannot wrap.
            if (param.offset < 0 || param.offset >= size || int64_t(param.offset) + byteCount > size)
                return;
            // Marks the buffer for the next Dispatch that binds it. A byte count of 0 still sets
            // the bit but does not read data, which may then be null.
            m_DirtyMask |= 1u << i;
            if (byteCount != 0)
                std::memcpy(m_ConstantData + m_CBOffsets[i] + param.offset, data, size_t(byteCount));
        }
    }
}

void ComputeShader::SetTexture(unsigned kernel, FastPropertyName name, int textureID)
{
    // The index is unsigned, so a -1 from FindKernel becomes a huge number and is rejected here as
    // well.
    if (kernel >= unsigned(m_KernelCount))
        return;
    const ComputeShaderKernel& description = m_Kernels[kernel];
    ComputeKernelState& state = m_KernelStates[kernel];
    const int texture = FindByName(description.textures, name);
    if (texture >= 0)
        state.textures[texture] = textureID;
    // Looked up apart from the inputs, as the same name may be declared as both, and then both
    // slots are set.
    const int output = FindByName(description.outBuffers, name);
    if (output >= 0)
    {
        state.outTextures[output] = textureID;
        // An output slot can hold a texture or a buffer. This flag shares the word with the bind
        // point and records which was set last; SetBuffer clears it again.
        state.outBindPoints[output] |= uint32_t(kComputeOutputIsTexture);
    }
}

void ComputeShader::SetBuffer(unsigned kernel, FastPropertyName name, ComputeBufferID bufferID)
{
    if (kernel >= unsigned(m_KernelCount))
        return;
    const ComputeShaderKernel& description = m_Kernels[kernel];
    ComputeKernelState& state = m_KernelStates[kernel];
    const int input = FindByName(description.inBuffers, name);
    if (input >= 0)
        state.inBuffers[input] = bufferID;
    const int output = FindByName(description.outBuffers, name);
    if (output >= 0)
    {
        state.outBuffers[output] = bufferID;
        // Only the flag is cleared. The bind point in the same word stays, and so does the texture
        // ID left by an earlier SetTexture.
        state.outBindPoints[output] &= ~uint32_t(kComputeOutputIsTexture);
    }
}

// Runs one kernel with the values set so far. Missing platform support is reported before the
// kernel index is looked at, while an unknown kernel is ignored silently.
void ComputeShader::Dispatch(unsigned kernel, int x, int y, int z)
{
    if (!g_GraphicsCaps.supportsComputeShaders)
    {
        ErrorStringObject("Platform does not support compute shaders", GetInstanceID());
        return;
    }
    if (kernel >= unsigned(m_KernelCount))
        return;
    const ComputeShaderKernel& description = m_Kernels[kernel];
    ComputeKernelState& state = m_KernelStates[kernel];
    GfxDevice& device = GetGfxDevice();
    // Constants and resources are handed over before the dispatch, which runs with whatever is
    // bound at that moment.
    device.UpdateComputeConstantBuffers(m_CBCount, m_CBHandles, m_DirtyMask, m_ConstantDataSize, m_ConstantData, m_CBSizes, m_CBOffsets,
                                        state.cbBindPoints);
    device.UpdateComputeResources(unsigned(description.textures.size()), state.textures, state.textureBindPoints,
                                  unsigned(description.builtinSamplers.size()), state.samplers, unsigned(description.inBuffers.size()),
                                  state.inBuffers, state.inBufferBindPoints, unsigned(description.outBuffers.size()), state.outBuffers,
                                  state.outTextures, state.outBindPoints);
    device.DispatchComputeProgram(state.program, unsigned(x), unsigned(y), unsigned(z));
    // Only buffers this kernel binds are marked as uploaded; the others stay dirty for a later
    // kernel. With buffers 0 and 1 dirty and a kernel that binds only 0, the mask goes from 3 to
    // 2.
    for (unsigned i = 0; i < m_CBCount; ++i)
        if (state.cbBindPoints[i] >= 0)
            m_DirtyMask &= ~(1u << i);
}

// Compute buffers.

namespace
{
// Guards gPending, which any thread may add to through DestroyAndDelete.
std::mutex gPendingLock;
// Created by the first deletion away from the main thread and null again once
// ReleasePendingBuffers has taken it over.
std::vector<ComputeBuffer*>* gPending = nullptr;
ComputeBuffer* gLiveHead = nullptr;

// At exit every live buffer is unlinked; the buffers themselves belong to their managed objects.
struct LiveListEmptier
{
    ~LiveListEmptier() { ComputeBuffer::UnlinkAll(); }
} gLiveListEmptier;
} // namespace

// A null m_Self means that the buffer is not in the live list; Link and Unlink test it, so
// repeated calls do nothing.
ComputeBuffer::ComputeBuffer() : m_Count(0), m_Stride(0), m_Type(0), m_BufferID(0), m_Previous(nullptr), m_Next(nullptr), m_Self(nullptr) {}

// Leaves the live list but frees nothing on the device, so DestroyBuffer has to be called before
// the object is deleted.
ComputeBuffer::~ComputeBuffer()
{
    Unlink();
}

void ComputeBuffer::Link()
{
    if (m_Self != nullptr)
        return;
    m_Self = this;
    m_Previous = nullptr;
    m_Next = gLiveHead;
    if (gLiveHead != nullptr)
        gLiveHead->m_Previous = this;
    gLiveHead = this;
}

void ComputeBuffer::Unlink()
{
    if (m_Self == nullptr)
        return;
    // Without a previous neighbour this buffer is the head, so the list's start moves on instead.
    if (m_Previous != nullptr)
        m_Previous->m_Next = m_Next;
    else
        gLiveHead = m_Next;
    if (m_Next != nullptr)
        m_Next->m_Previous = m_Previous;
    m_Previous = m_Next = m_Self = nullptr;
}

// Waiting deletions are carried out first, so their device memory is given back before more is
// requested. Negative counts and strides reach the device as 0, but the members keep the values as
// given and TransferSize answers 0 for them.
void ComputeBuffer::InitBuffer(int count, int stride, uint32_t type)
{
    ReleasePendingBuffers();
    m_Count = count;
    m_Stride = stride;
    m_Type = type;
    m_BufferID = 0;
    Link();
    GfxDevice& device = GetGfxDevice();
    m_BufferID = device.AllocateComputeBufferID();
    device.MakeComputeBuffer(m_BufferID, size_t(std::max(count, 0)), size_t(std::max(stride, 0)), type);
}

// The buffer is freed while its ID is still valid, and the ID after it. Zeroing the member makes
// later data calls return without reaching the device.
void ComputeBuffer::DestroyBuffer()
{
    GfxDevice& device = GetGfxDevice();
    device.FreeComputeBuffer(m_BufferID);
    device.FreeComputeBufferID(m_BufferID);
    m_BufferID = 0;
    Unlink();
}

// Limits a transfer to the buffer's size and to whole elements. With stride 12, count 10 and
// length 50, the smaller of 120 and 50 is 50, and dropping the remainder 2 leaves 48 bytes.
size_t ComputeBuffer::TransferSize(size_t length) const
{
    if (m_Stride <= 0 || m_Count <= 0)
        return 0;
    const size_t stride = size_t(m_Stride);
    const size_t size = std::min(stride * size_t(m_Count), length);
    return size - size % stride;
}

void ComputeBuffer::InternalSetData(const void* source, size_t length)
{
    ReleasePendingBuffers();
    if (source == nullptr || length == 0 || m_BufferID == 0)
        return;
    const size_t size = TransferSize(length);
    GetGfxDevice().SetComputeBufferData(m_BufferID, source, size);
}

void ComputeBuffer::InternalGetData(void* destination, size_t length)
{
    ReleasePendingBuffers();
    if (destination == nullptr || length == 0 || m_BufferID == 0)
        return;
    const size_t size = TransferSize(length);
    GetGfxDevice().GetComputeBufferData(m_BufferID, destination, size);
}

// Copies the source's element counter into the destination at the given offset, and does nothing
// if either buffer is null or has no device ID.
void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t destinationOffset)
{
    ReleasePendingBuffers();
    if (source == nullptr || destination == nullptr || source->m_BufferID == 0 || destination->m_BufferID == 0)
        return;
    // One of two type bits must be set for the source to have its counter copied: type 4 passes,
    // type 1 does not.
    if ((source->m_Type & 6u) == 0)
        return;
    GetGfxDevice().CopyComputeBufferCount(source->m_BufferID, destination->m_BufferID, destinationOffset);
}

// Each Unlink moves the head to the next buffer, so the loop ends. A buffer destroyed afterwards
// finds m_Self null and leaves the list alone.
void ComputeBuffer::UnlinkAll()
{
    while (gLiveHead != nullptr)
        gLiveHead->Unlink();
}

size_t ComputeBuffer::CountLiveBuffers()
{
    size_t count = 0;
    for (const ComputeBuffer* buffer = gLiveHead; buffer != nullptr; buffer = buffer->m_Next)
        ++count;
    return count;
}

// Takes ownership of the buffer from any thread. Away from the main thread it is only queued,
// since device work is left to the main thread; until then it stays in the live list.
void ComputeBuffer::DestroyAndDelete(ComputeBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    if (!CurrentThread::IsMainThread())
    {
        std::lock_guard<std::mutex> lock(gPendingLock);
        if (gPending == nullptr)
            gPending = VARAV_NEW(std::vector<ComputeBuffer*>, kMemShader)();
        gPending->push_back(buffer);
        return;
    }
    ReleasePendingBuffers();
    buffer->DestroyBuffer();
    VARAV_DELETE(buffer, kMemShader);
}

// Does nothing away from the main thread, so callers need not check where they run.
void ComputeBuffer::ReleasePendingBuffers()
{
    if (!CurrentThread::IsMainThread())
        return;
    std::vector<ComputeBuffer*>* pending = nullptr;
    {
        // The whole list is taken over under the lock and worked through after it is released, so
        // other threads can queue buffers during the device calls; those start a new list.
        std::lock_guard<std::mutex> lock(gPendingLock);
        pending = gPending;
        gPending = nullptr;
    }
    if (pending == nullptr)
        return;
    for (ComputeBuffer* buffer : *pending)
    {
        buffer->DestroyBuffer();
        VARAV_DELETE(buffer, kMemShader);
    }
    VARAV_DELETE(pending, kMemShader);
}

// Locked because another thread may be adding to the vector or creating it at the same time.
size_t ComputeBuffer::CountPendingBuffers()
{
    std::lock_guard<std::mutex> lock(gPendingLock);
    return gPending != nullptr ? gPending->size() : 0;
}

// Hands over the address of RegisterCallbacks under the class ID and does not call it here.
void InstallComputeShaderRecord()
{
    SetEngineClassRegistrationRecord(ComputeShader::kClassID, &ComputeShader::RegisterCallbacks);
}
