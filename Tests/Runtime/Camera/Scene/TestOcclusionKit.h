/*
 * Lets a test decide what occlusion culling sees and check what it was asked. Answers are set
 * before the code under test runs, and the counters and last values are read afterwards. Where
 * they start out, the box and sphere queries call everything visible, while the object and caster
 * lists are empty.
 */
#pragma once
// An occlusion kit for tests: its blob is a version word (1), the object and gate counts and
// their user ids, all 32-bit; its queries answer what the test scripted and record what they
// were asked. Installed while it lives.

#include <functional>
#include <vector>

#include "Platform/OcclusionKit/OcclusionKit.h"

// The constructor installs the kit globally and the destructor leaves none set instead of
// restoring an earlier one, so do not nest two. Data loaded through it should be released while it
// is alive.
class TestOcclusionKit : public IOcclusionKit
{
public:
    TestOcclusionKit() { SetOcclusionKit(this); }
    ~TestOcclusionKit() override { SetOcclusionKit(nullptr); }

    // Any version other than 1 makes a blob that LoadData rejects as deprecated.
    static std::vector<uint8_t> MakeBlob(const std::vector<uint32_t>& objectUserIDs, const std::vector<uint32_t>& gateUserIDs,
                                         uint32_t version = 1);

    // Scripted answers.
    int status = OcclusionKit::kQueryOK;
    // Object indices returned by QueryVisibility. Empty means that no object is visible, unlike an
    // unset boxVisible, which passes all boxes.
    std::vector<int32_t> visibleObjects;
    std::function<bool(const Vector3f&, const Vector3f&)> boxVisible;
    // The sphere query's answer as indices into the spheres it was given; every sphere when unset.
    std::function<std::vector<int32_t>(const std::vector<Vector4f>&)> visibleSpheres;
    std::vector<int32_t> staticCasters;
    // Numbers in the joint dynamic numbering of the caller, returned in the order given here, so a
    // test can pass them unsorted.
    std::vector<int32_t> dynamicCasters;

    // What was asked.
    int loads = 0, releases = 0, queriesBuilt = 0, queriesDestroyed = 0;
    // The last... fields are overwritten by the next call of their kind, so they show the latest
    // request, while the counters add up.
    int lastFlags = 0;
    intptr_t lastRequestValue = 0;
    int lastExtraPlaneCount = 0;
    // Minimum and maximum alternate: box i is at 2 * i and 2 * i + 1.
    std::vector<Vector3f> lastBoxes;
    std::vector<Vector4f> lastSpheres;
    int sphereQueries = 0;
    std::vector<int32_t> lastCameraDynamic;
    // False for a closed gate, and also when no states are attached, such as after DestroyQuery.
    bool GateBit(int gate) const;

    OcclusionKit::Data* LoadData(const void* bytes, size_t size, OcclusionKit::LoadStatus& status) override;
    void ReleaseData(OcclusionKit::Data* data) override;
    size_t GetDataSize(const OcclusionKit::Data* data) override;
    const void* GetDataBytes(const OcclusionKit::Data* data) override;
    int GetObjectCount(const OcclusionKit::Data* data) override;
    uint32_t GetObjectUserID(const OcclusionKit::Data* data, int object) override;
    int GetGateCount(const OcclusionKit::Data* data) override;
    uint32_t GetGateUserID(const OcclusionKit::Data* data, int gate) override;
    size_t GetGateStateSize(const OcclusionKit::Data* data) override;
    OcclusionKit::Query* ConstructQuery(void* block, const OcclusionKit::Data* data) override;
    void DestroyQuery(OcclusionKit::Query* query) override;
    void AttachGateStates(OcclusionKit::Query* query, void* gateStates, size_t size) override;
    void SetGateState(OcclusionKit::Query* query, int gate, bool open) override;
    void SetRequestValue(OcclusionKit::Query* query, intptr_t value) override;
    int QueryVisibility(OcclusionKit::Query* query, int flags, OcclusionKit::IndexList& visible,
                        const OcclusionKit::CameraDescription& camera, int, float, int, int, int) override;
    bool IsBoxVisible(OcclusionKit::Query* query, const Vector3f& minimum, const Vector3f& maximum) override;
    void QueryVisibleSpheres(OcclusionKit::Query* query, const Vector4f* spheres, int count, OcclusionKit::IndexList& visible) override;
    void QueryShadowCasters(OcclusionKit::Query* query, const OcclusionKit::Data* data, const OcclusionKit::IndexList& cameraStatic,
                            const Vector3f& lightDirection, const Vector3f* boxes, int boxCount,
                            const OcclusionKit::IndexList& cameraDynamic, void* workArea, OcclusionKit::IndexList& staticOut,
                            OcclusionKit::IndexList& dynamicOut) override;

private:
    // Memory of the caller, never freed here; null until AttachGateStates and again after
    // DestroyQuery.
    uint32_t* m_GateStates = nullptr;
};
