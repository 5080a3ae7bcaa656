/*
 * Gives the engine its occlusion kit through GetOcclusionKit: the one installed with
 * SetOcclusionKit, or else a built-in kit that loads no data and hides nothing. The built-in kit
 * has no state, so one shared instance serves all callers.
 */
#include "Platform/OcclusionKit/OcclusionKit.h"

namespace
{
// No baked-occlusion runtime ships on this platform: every blob is reported as data of an older
// kit, so levels log that they need rebaking and cull by planes. Without loaded data the scene
// never builds a query, so the query operations answer as if nothing were occluded.
class ProductionOcclusionKit : public IOcclusionKit
{
public:
    // The status tells the caller why it gets null. As no data or query is ever created,
    // ReleaseData and DestroyQuery have nothing to free.
    OcclusionKit::Data* LoadData(const void*, size_t, OcclusionKit::LoadStatus& status) override
    {
        status = OcclusionKit::kLoadDeprecated;
        return nullptr;
    }
    void ReleaseData(OcclusionKit::Data*) override {}
    size_t GetDataSize(const OcclusionKit::Data*) override { return 0; }
    const void* GetDataBytes(const OcclusionKit::Data*) override { return nullptr; }
    int GetObjectCount(const OcclusionKit::Data*) override { return 0; }
    uint32_t GetObjectUserID(const OcclusionKit::Data*, int) override { return 0; }
    int GetGateCount(const OcclusionKit::Data*) override { return 0; }
    uint32_t GetGateUserID(const OcclusionKit::Data*, int) override { return 0; }
    size_t GetGateStateSize(const OcclusionKit::Data*) override { return 0; }
    OcclusionKit::Query* ConstructQuery(void*, const OcclusionKit::Data*) override { return nullptr; }
    void DestroyQuery(OcclusionKit::Query*) override {}
    void AttachGateStates(OcclusionKit::Query*, void*, size_t) override {}
    void SetGateState(OcclusionKit::Query*, int, bool) override {}
    void SetRequestValue(OcclusionKit::Query*, intptr_t) override {}
    int QueryVisibility(OcclusionKit::Query*, int, OcclusionKit::IndexList& visible, const OcclusionKit::CameraDescription&,
                        int, float, int, int, int) override
    {
        // The list is emptied as well as the failure reported, so indices from an earlier query
        // cannot be taken for this one's result.
        visible.Resize(0);
        return OcclusionKit::kQueryFailed;
    }
    bool IsBoxVisible(OcclusionKit::Query*, const Vector3f&, const Vector3f&) override { return true; }
    void QueryVisibleSpheres(OcclusionKit::Query*, const Vector4f*, int count, OcclusionKit::IndexList& visible) override
    {
        // Lists every sphere as visible by writing each index at its own position: a count of 3
        // gives 0, 1, 2.
        visible.Resize(count);
        for (int i = 0; i < visible.count; ++i)
            visible.data[i] = i;
    }
    void QueryShadowCasters(OcclusionKit::Query*, const OcclusionKit::Data*, const OcclusionKit::IndexList& cameraStatic,
                            const Vector3f&, const Vector3f*, int, const OcclusionKit::IndexList& cameraDynamic, void*,
                            OcclusionKit::IndexList& staticCasters, OcclusionKit::IndexList& dynamicCasters) override
    {
        // Everything the camera lists hold is passed on as a shadow caster. The entries are object
        // indices and are copied as they are, so 4, 9 stays 4, 9 and is not renumbered.
        staticCasters.Resize(cameraStatic.count);
        for (int i = 0; i < staticCasters.count; ++i)
            staticCasters.data[i] = cameraStatic.data[i];
        dynamicCasters.Resize(cameraDynamic.count);
        for (int i = 0; i < dynamicCasters.count; ++i)
            dynamicCasters.data[i] = cameraDynamic.data[i];
    }
};

ProductionOcclusionKit gProductionKit;
// Null selects the built-in kit. The pointer does not own what it refers to.
IOcclusionKit* gKit = nullptr;
}

// The choice is made on each call, so a reference kept from before SetOcclusionKit still refers to
// the earlier kit.
IOcclusionKit& GetOcclusionKit()
{
    return gKit != nullptr ? *gKit : gProductionKit;
}

// The caller keeps ownership, so the kit must outlive its use here; passing null first brings back
// the built-in one.
void SetOcclusionKit(IOcclusionKit* kit)
{
    gKit = kit;
}
