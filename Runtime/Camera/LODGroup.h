#pragma once
// A component that lists, for up to eight levels of detail, the renderers drawing each level and
// the screen-relative height below which a level gives way to the next. Enabled groups on active
// game objects are mirrored in the LOD group manager, one fixed-size entry per group, so that a
// camera picks every group's level from contiguous entries without touching the components.

#include <cstdint>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Scene/Component.h"

class Renderer;

enum { kMaximumLODLevels = 8 };

struct LODRenderer
{
    PPtr<Renderer> renderer;
    static const char* GetTypeString() { return "LODRenderer"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct LOD
{
    float screenRelativeHeight = 0.0f;
    std::vector<LODRenderer, stl_allocator<LODRenderer, kMemRenderer>> renderers;
    static const char* GetTypeString() { return "LOD"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

typedef std::vector<LOD, stl_allocator<LOD, kMemRenderer>> LODArray;

class LODGroup : public Varav::Component
{
    DECLARE_OBJECT_CLASS(LODGroup, Varav::Component, 205)
public:
    LODGroup(MemoryLabel label, ObjectCreationMode mode);
    ~LODGroup() override;

    // Message handler and the manager.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void ResetFromSurroundings() override;
    void Deactivate(int operation) override;

    void SetLocalReferencePoint(const Vector3f& point);
    const Vector3f& GetLocalReferencePoint() const { return m_LocalReferencePoint; }
    void SetSize(float size);
    float GetSize() const { return m_Size; }
    void SetLODs(const LODArray& lods);
    // What scripts hand over: more than eight levels are clamped with a warning, heights to 0..1;
    // a level not below the one before refuses the whole call with an error. Then the bounds.
    bool SetLODsFromScript(const LODArray& lods);
    const LODArray& GetLODs() const { return m_LODs; }
    int GetLODCount() const { return static_cast<int>(m_LODs.size()); }
    void SetScreenRelativeTransitionHeight(float height) { m_ScreenRelativeTransitionHeight = height; }
    float GetScreenRelativeTransitionHeight() const { return m_ScreenRelativeTransitionHeight; }
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    // A level to use for every camera; a negative level resumes selection.
    void ForceLOD(int level);
    void RecalculateBounds();

    void GetLODGroupIndexAndMask(const Renderer& renderer, int32_t& index, uint32_t& mask) const;
    void RemoveRenderer(Renderer& renderer);
    int32_t GetManagerIndex() const { return m_ManagerIndex; }
    // Also rewrites the nodes of the group's renderers.
    void SetManagerIndex(int32_t index);
    float GetWorldSpaceScale();
    Vector3f GetWorldReferencePoint();
    void OnTransformChanged(int mask);

    void AddToManager();
    void RemoveFromManager();
    void RefreshManagerEntry();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void RegisterRenderers();
    void ClearRenderers();

    Vector3f m_LocalReferencePoint;
    float m_Size;
    LODArray m_LODs;
    int32_t m_ManagerIndex;
    bool m_Enabled;
    float m_ScreenRelativeTransitionHeight;
    dynamic_array<Renderer*> m_RegisteredRenderers;
};

struct LODGroupManagerEntry
{
    Vector3f worldReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    float cullDistanceSqr = 0.0f;
    float distances[kMaximumLODLevels] = {};
    int32_t lodCount = 0;
    float fadeDistance = 0.0f;
    LODGroup* owner = nullptr;
    int32_t forceLODMask = 0;
};

// What a camera hands to LOD selection.
struct LODParameters
{
    Vector3f cameraPosition;
    float fieldOfView = 60.0f;
    float orthoSize = 5.0f;
    bool isOrthographic = false;
};

class LODGroupManager
{
public:
    LODGroupManager();

    int AddLODGroup(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void RemoveLODGroup(int index);
    void UpdateLODGroup(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    void UpdateReferencePoint(int index, const Vector3f& worldReferencePoint) { m_Entries[index].worldReferencePoint = worldReferencePoint; }
    // One mask byte and one fade per entry, entry 0 included.
    void CalculateLODMasks(const LODParameters& camera, uint8_t* masks, float* fades) const;

    int GetLODGroupCount() const { return static_cast<int>(m_Entries.size()); }
    LODGroupManagerEntry& GetEntry(int index) { return m_Entries[static_cast<uint32_t>(index)]; }
    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }

private:
    dynamic_array<LODGroupManagerEntry> m_Entries;
    float m_LODBias;
    int32_t m_MaximumLODLevel;
};

// Null outside the LODGroup class's lifetime.
LODGroupManager* GetLODGroupManagerPtr();
