#pragma once
// The baked occlusion-culling kit as the renderer scene, scene culling and the scene settings see
// it. Its data blob is the kit's own format, handed over as the level stores it; what the kit does
// with it is hidden behind this interface. Levels keep working without it: a kit that rejects
// every blob leaves them to plane culling.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"

namespace OcclusionKit
{
struct Data;
struct Query;

enum
{
    // The caller-provided block a query is built in.
    kQueryBlockSize = 102400,
    // The 16-byte-aligned scratch of a shadow-caster query.
    kShadowWorkAreaSize = 40960
};

enum LoadStatus
{
    kLoadValid = 0,
    // Data of an older kit; it is released again and the level culls by planes.
    kLoadDeprecated = 1,
    kLoadCorrupt = 2
};

enum QueryStatus
{
    kQueryOK = 0,
    // The caller culls by planes only.
    kQueryFailed = 5
};

enum
{
    // Always set by the visibility query of a camera cull.
    kQueryFlagCameraCull = 2
};

// A list of object or node indices the kit writes into; its storage belongs to the caller.
struct IndexList
{
    int32_t* data = nullptr;
    int count = 0;
    int capacity = 0;
    // Never beyond the capacity.
    void Resize(int n) { count = n < 0 ? 0 : (n > capacity ? capacity : n); }
};

struct CameraDescription
{
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    Vector3f position;
    // Culling planes beyond the six frustum planes.
    const Vector4f* extraPlanes = nullptr;
    int extraPlaneCount = 0;
};
}

class IOcclusionKit
{
public:
    virtual ~IOcclusionKit() {}

    // Copies the bytes; null unless the status is valid.
    virtual OcclusionKit::Data* LoadData(const void* bytes, size_t size, OcclusionKit::LoadStatus& status) = 0;
    virtual void ReleaseData(OcclusionKit::Data* data) = 0;
    // The blob as it is written back to the level.
    virtual size_t GetDataSize(const OcclusionKit::Data* data) = 0;
    virtual const void* GetDataBytes(const OcclusionKit::Data* data) = 0;

    virtual int GetObjectCount(const OcclusionKit::Data* data) = 0;
    virtual uint32_t GetObjectUserID(const OcclusionKit::Data* data, int object) = 0;
    virtual int GetGateCount(const OcclusionKit::Data* data) = 0;
    virtual uint32_t GetGateUserID(const OcclusionKit::Data* data, int gate) = 0;
    // One bit per gate, padded to whole 32-bit words.
    virtual size_t GetGateStateSize(const OcclusionKit::Data* data) = 0;

    // The block holds kQueryBlockSize bytes and outlives the query.
    virtual OcclusionKit::Query* ConstructQuery(void* block, const OcclusionKit::Data* data) = 0;
    virtual void DestroyQuery(OcclusionKit::Query* query) = 0;
    // The buffer arrives zeroed (every gate closed) and outlives the query.
    virtual void AttachGateStates(OcclusionKit::Query* query, void* gateStates, size_t size) = 0;
    virtual void SetGateState(OcclusionKit::Query* query, int gate, bool open) = 0;
    // Passed through unchanged from the cull request to the kit before each query.
    virtual void SetRequestValue(OcclusionKit::Query* query, intptr_t value) = 0;

    // Fills the visible object indices; kQueryFailed leaves them unspecified.
    virtual int QueryVisibility(OcclusionKit::Query* query, int flags, OcclusionKit::IndexList& visibleObjects,
                                const OcclusionKit::CameraDescription& camera, int reserved0, float reserved1,
                                int reserved2, int reserved3, int reserved4) = 0;
    // After a successful visibility query: whether a box (minimum and maximum corner) can be seen.
    virtual bool IsBoxVisible(OcclusionKit::Query* query, const Vector3f& minimum, const Vector3f& maximum) = 0;
    // After a successful visibility query: which of the spheres (centre in x, y, z, radius in w; the
    // volumes of spot and point lights) can be seen, as indices into the spheres.
    virtual void QueryVisibleSpheres(OcclusionKit::Query* query, const Vector4f* spheres, int count,
                                     OcclusionKit::IndexList& visible) = 0;

    // The casters of a directional light among what the camera sees: static objects from the
    // camera's visible static list, dynamic ones as indices into the boxes (min, max pairs).
    virtual void QueryShadowCasters(OcclusionKit::Query* query, const OcclusionKit::Data* data,
                                    const OcclusionKit::IndexList& cameraVisibleStatic, const Vector3f& lightDirection,
                                    const Vector3f* boxes, int boxCount, const OcclusionKit::IndexList& cameraVisibleDynamic,
                                    void* workArea, OcclusionKit::IndexList& staticCasters,
                                    OcclusionKit::IndexList& dynamicCasters) = 0;
};

// The kit in use: the production kit unless a test installed another (null puts it back).
IOcclusionKit& GetOcclusionKit();
void SetOcclusionKit(IOcclusionKit* kit);
