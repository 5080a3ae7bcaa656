#pragma once
// Compute shaders and compute buffers. A compute shader asset describes its kernels (compiled code
// and the constant buffers, textures, samplers and buffers each uses) and its constant buffers;
// loading turns that into per-kernel binding tables and one block of constant-buffer memory. The
// values scripts set stay on the CPU side and the whole binding state goes to the device at each
// dispatch. A compute buffer owns one device buffer id. Main thread only, except that a compute
// buffer released on another thread (the managed finaliser's) is handed to the main thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/NamedObject/NamedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

enum
{
    // Constant buffers per shader and entries of one resource kind per kernel.
    kMaxComputeResources = 16,
    // In an output bind point: the slot holds a texture rather than a buffer.
    kComputeOutputIsTexture = int(0x80000000u)
};

struct ComputeShaderResource
{
    FastPropertyName name;
    int bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderResource"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(bindPoint, "bindPoint");
    }
};

struct ComputeShaderBuiltinSampler
{
    int sampler = 0;
    int bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderBuiltinSampler"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(sampler, "sampler");
        transfer.Transfer(bindPoint, "bindPoint");
    }
};

struct ComputeShaderParam
{
    FastPropertyName name;
    int type = 0;
    int offset = 0;
    int arraySize = 0;
    int rowCount = 0;
    int colCount = 0;

    static const char* GetTypeString() { return "ComputeShaderParam"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(type, "type");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(arraySize, "arraySize");
        transfer.Transfer(rowCount, "rowCount");
        transfer.Transfer(colCount, "colCount");
    }
};

struct ComputeShaderCB
{
    FastPropertyName name;
    int byteSize = 0;
    std::vector<ComputeShaderParam> params;

    static const char* GetTypeString() { return "ComputeShaderCB"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(byteSize, "byteSize");
        transfer.Transfer(params, "params");
    }
};

struct ComputeShaderKernel
{
    FastPropertyName name;
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;
    std::vector<uint8_t> code;

    static const char* GetTypeString() { return "ComputeShaderKernel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
        transfer.Transfer(cbs, "cbs");
        transfer.Transfer(textures, "textures");
        transfer.Transfer(builtinSamplers, "builtinSamplers");
        transfer.Transfer(inBuffers, "inBuffers");
        transfer.Transfer(outBuffers, "outBuffers");
        transfer.Transfer(code, "code", 1);
        transfer.Align();
    }
};

// What one kernel binds at dispatch.
struct ComputeKernelState
{
    ComputeProgramHandle program = nullptr;
    // By the shader's constant-buffer index; -1 when the kernel does not use that buffer.
    int cbBindPoints[kMaxComputeResources];
    int textureBindPoints[kMaxComputeResources];
    int textures[kMaxComputeResources];
    // bindPoint | sampler << 16.
    uint32_t samplers[kMaxComputeResources];
    int inBufferBindPoints[kMaxComputeResources];
    ComputeBufferID inBuffers[kMaxComputeResources];
    uint32_t outBindPoints[kMaxComputeResources];
    ComputeBufferID outBuffers[kMaxComputeResources];
    int outTextures[kMaxComputeResources];
};

class ComputeShader : public NamedObject
{
    DECLARE_OBJECT_CLASS(ComputeShader, NamedObject, 72)
public:
    ComputeShader(MemoryLabel label, ObjectCreationMode mode);
    ~ComputeShader() override;

    static void RegisterCallbacks();

    // Releases whatever was built, then builds the tables again from the description.
    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Kernels, "kernels");
        transfer.Transfer(m_ConstantBuffers, "constantBuffers");
    }

    // -1 when no kernel has the name.
    int FindKernel(FastPropertyName name) const;
    // Into every parameter of the name in every constant buffer, each marked dirty; a parameter
    // that does not hold the bytes ends the whole operation there.
    void SetParamBytes(FastPropertyName name, int byteCount, const void* data);
    // Kernel indices are unsigned: -1 is out of range.
    void SetTexture(unsigned kernel, FastPropertyName name, int textureID);
    void SetBuffer(unsigned kernel, FastPropertyName name, ComputeBufferID bufferID);
    void Dispatch(unsigned kernel, int x, int y, int z);

    // The description, for the code that makes shaders without a file.
    std::vector<ComputeShaderKernel>& GetKernels() { return m_Kernels; }
    std::vector<ComputeShaderCB>& GetConstantBuffers() { return m_ConstantBuffers; }

    int GetKernelCount() const { return m_KernelCount; }
    const ComputeKernelState& GetKernelState(int kernel) const { return m_KernelStates[kernel]; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    size_t GetConstantDataSize() const { return m_ConstantDataSize; }
    const uint8_t* GetConstantData() const { return m_ConstantData; }
    uint32_t GetConstantBufferOffset(int index) const { return m_CBOffsets[index]; }

private:
    void BuildRuntimeState();
    void ReleaseRuntimeState();
    // False, with the reason logged, for a description the tables cannot hold.
    bool DescriptionFits() const;

    std::vector<ComputeShaderKernel> m_Kernels;
    std::vector<ComputeShaderCB> m_ConstantBuffers;

    ComputeKernelState* m_KernelStates;
    int m_KernelCount;
    uint8_t* m_ConstantData;
    size_t m_ConstantDataSize;
    uint32_t m_CBSizes[kMaxComputeResources];
    uint32_t m_CBOffsets[kMaxComputeResources];
    ConstantBufferHandle m_CBHandles[kMaxComputeResources];
    unsigned m_CBCount;
    uint32_t m_DirtyMask;
};

// The native side of a script's compute buffer; not an engine object.
class ComputeBuffer
{
public:
    ComputeBuffer();
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    // Links the buffer into the live list and makes its device buffer.
    void InitBuffer(int count, int stride, uint32_t type);
    // Frees the device buffer and its id and unlinks the buffer.
    void DestroyBuffer();
    // At most count x stride bytes, cut to whole strides.
    void InternalSetData(const void* source, size_t length);
    void InternalGetData(void* destination, size_t length);
    // Only from a buffer with an append counter (type bits 2 or 4).
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t destinationOffset);

    int GetCount() const { return m_Count; }
    int GetStride() const { return m_Stride; }
    uint32_t GetType() const { return m_Type; }
    ComputeBufferID GetBufferID() const { return m_BufferID; }

    // The bytes a transfer of the given length moves: at most count x stride, in whole strides.
    size_t TransferSize(size_t length) const;

    static size_t CountLiveBuffers();
    // Destroys and deletes a buffer; off the main thread the buffer waits in a list that the main
    // thread empties at its next compute-buffer call (or ReleasePendingBuffers).
    static void DestroyAndDelete(ComputeBuffer* buffer);
    static void ReleasePendingBuffers();
    static size_t CountPendingBuffers();
    static void UnlinkAll();

private:
    void Link();
    void Unlink();

    int m_Count;
    int m_Stride;
    uint32_t m_Type;
    ComputeBufferID m_BufferID;
    ComputeBuffer* m_Previous;
    ComputeBuffer* m_Next;
    ComputeBuffer* m_Self;
};

// Installs the class's engine registration record (Runtime/Core/Registration).
void InstallComputeShaderRecord();
