#pragma once
// Every native allocation names one of these labels; the label picks the allocator and is the
// name shown in memory reports.

#include <cstdint>

typedef int32_t MemoryLabel;

#define VARAV_MEMORY_LABELS(X)                                                                                      \
    X(Default) X(Permanent) X(NewDelete) X(MallocFree) X(Thread) X(PVS) X(Manager) X(DynamicGeometry) X(VertexData)   \
    X(ImmediateGeometry) X(Geometry) X(BatchedGeometry) X(Particles) X(Texture) X(Shader) X(TextureCache) X(GfxDevice)  \
    X(GfxThread) X(Animation) X(Audio) X(AudioData) X(AudioProcessing) X(FMOD) X(FMODStream) X(FMODSample)          \
    X(FMODExtraDSP) X(Font) X(Physics) X(Serialization) X(Input) X(IO) X(IO2) X(ThreadStack) X(TextAsset)           \
    X(GarbageCollector) X(GLib) X(GLibImage) X(Mono) X(MonoCode) X(BaseObject) X(Resource) X(Renderer) X(Transform) \
    X(File) X(TempOverflow) X(Network) X(WebCam) X(Profiler) X(MemoryProfiler) X(MemoryProfilerString) X(Culling)   \
    X(Skinning) X(Terrain) X(Shadow) X(STL) X(String) X(StaticString) X(DynamicArray) X(UTF16String) X(Utility)     \
    X(Curl) X(PoolAlloc) X(Navigation) X(AssetServerCache) X(TypeTree) X(ScriptManager) X(Substance) X(Sprites)     \
    X(ClusterRenderer) X(EditorGui) X(EditorUtility) X(VersionControl) X(UndoBuffer) X(Undo) X(AssetDatabase)       \
    X(PreviewImage) X(AssetImporter) X(FBXImporter) X(TempAlloc) X(PS3VideoMemory) X(PS3RingBuffers)               \
    X(PS3RSXBuffers) X(PS3DelayedRelease) X(PSP2GXMBuffers) X(PSP2GXMVertexData) X(WinRTTLS)

enum MemoryLabelIdentifier : MemoryLabel
{
#define VARAV_LABEL_ENUM(name) kMem##name,
    VARAV_MEMORY_LABELS(VARAV_LABEL_ENUM)
#undef VARAV_LABEL_ENUM
    kMemLabelCount,
    // No allocator: never passed to an allocation.
    kMemNone = kMemLabelCount,
    kMemFirstCustomLabel = kMemLabelCount + 1
};

static_assert(kMemLabelCount == 86, "the label numbers are fixed");
static_assert(kMemTempAlloc == 78 && kMemStaticString == 56 && kMemNewDelete == 2, "the label numbers are fixed");

// The label's report name; "Custom" for labels above the named ones.
const char* GetMemoryLabelName(MemoryLabel label);

// Allocation options: bit 0 lets the request fail with a silent null.
enum AllocateOptions
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1
};

// Rounded up to a multiple of 16 and to at least 16.
inline int RoundAllocationAlignment(int alignment)
{
    return alignment <= 0 ? 16 : ((alignment - 1) | 15) + 1;
}
