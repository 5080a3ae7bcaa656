#pragma once
// The per-level manager that carries the level's baked occlusion data: the occlusion kit's blob
// and the lists that map the kit's objects and gates to the level's renderers and portals. Its
// class start-up and clean-up also make and destroy the renderer scene.

#include <vector>

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"

namespace OcclusionKit
{
struct Data;
}

// A stored occlusion-portal reference, by instance ID; written as "PPtr<OcclusionPortal>".
struct OcclusionPortalRef
{
    int32_t instanceID = 0;
    int32_t GetInstanceID() const { return instanceID; }
    static const char* GetTypeString() { return "PPtr<OcclusionPortal>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

class SceneSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(SceneSettings, LevelGameManager, 29)
public:
    typedef std::vector<PPtr<Renderer>, stl_allocator<PPtr<Renderer>, kMemDynamicArray>> RendererArray;
    typedef std::vector<OcclusionPortalRef, stl_allocator<OcclusionPortalRef, kMemDynamicArray>> PortalArray;

    SceneSettings(MemoryLabel label, ObjectCreationMode mode);
    ~SceneSettings() override;

    // The renderer scene lives from class start-up to class clean-up.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const OcclusionKit::Data* GetOcclusionData() const { return m_OcclusionData; }
    RendererArray& GetPVSObjectsArray() { return m_PVSObjectsArray; }
    PortalArray& GetPVSPortalsArray() { return m_PVSPortalsArray; }
    // Takes a blob as a level read would: the earlier data is released first; a blob the kit
    // rejects leaves none, with a warning.
    void SetOcclusionBlob(const uint8_t* bytes, size_t size);

private:
    void ReleaseOcclusionData();

    OcclusionKit::Data* m_OcclusionData;
    RendererArray m_PVSObjectsArray;
    PortalArray m_PVSPortalsArray;
};

// The manager of table slot 17, or null.
SceneSettings* GetSceneSettingsPtr();

void RegisterSceneSettingsClass();
