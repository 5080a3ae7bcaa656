#pragma once
// The base of the cloth components: the settings every cloth shares, the kit cloth that simulates
// it, the buffers through which the kit hands the simulated mesh back, and when the kit cloth is
// woken, paused, created and released. A subclass decides how the kit cloth is made (Create); the
// base releases it (Cleanup). Main thread only; the kit writes the receive buffers while the
// cloth's scene fetches its results (a skinned cloth's scene does so on a job worker).

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKitCloth.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Mesh/Mesh.h"

// The simulated mesh and what the renderer draws of it. The simulation arrays are sized once,
// with room for tearing; the kit writes them in place.
struct ClothMeshBuffers
{
    ClothMeshBuffers();

    dynamic_array<Vector3f> simPositions;
    dynamic_array<Vector3f> simNormals;
    dynamic_array<uint16_t> simIndices;
    dynamic_array<uint16_t> parentIndices;
    // Render vertex -> simulated vertex; empty unless the render mesh keeps split vertices.
    dynamic_array<uint16_t> remap;
    dynamic_array<Vector3f> renderPositionArray;
    dynamic_array<Vector3f> renderNormalArray;
    dynamic_array<uint16_t> renderIndexArray;
    dynamic_array<Vector2f> uv0;
    dynamic_array<Vector2f> uv1;
    dynamic_array<ColorRGBA32> colors;
    dynamic_array<Vector4f> tangents;

    // What the renderer draws: the render arrays in split mode, else the simulation arrays.
    dynamic_array<Vector3f>* renderPositions;
    dynamic_array<Vector3f>* renderNormals;
    dynamic_array<uint16_t>* renderIndices;

    uint32_t simVertexCount = 0;
    // Written by the kit at every fetch; the renderer sets it to 0 once it took the output.
    uint32_t kitVertexCount = 0;
    uint32_t renderVertexCount = 0;
    uint32_t simIndexCount = 0;
    uint32_t kitIndexCount = 0;
    uint32_t renderIndexCount = 0;
    uint32_t kitParentIndexCount = 0;
};

class Cloth : public Behaviour
{
    DECLARE_ABSTRACT_OBJECT_CLASS(Cloth, Behaviour, 183)
public:
    Cloth(MemoryLabel label, ObjectCreationMode mode);
    ~Cloth() override;

    // Puts the generator back to its start after every level load, so a scene replays the same draws.
    static void InitializeClass();
    static void CleanupClass();
    static void ResetRandomState();
    // One xorshift128 step of the generator all cloths share: the new w.
    static uint32_t NextRandom();

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;
    void Deactivate(int operation) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void FixedUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    // Takes new simulation output into the render buffers.
    virtual void ProcessMeshData();
    virtual void PauseSimulation();
    virtual void ResumeSimulation();
    // Makes the kit cloth (after a Cleanup); no kit cloth when it cannot.
    virtual void Create() = 0;
    // Releases the kit cloth; a subclass also lets go of what it attached itself to.
    virtual void Cleanup();

    // One pause request more (true) or less; the kit cloth is paused while any stands.
    void AdjustPauseCount(bool pause);

    void SetBendingStiffness(float value);
    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetStretchingStiffness(float value);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetDamping(float value);
    float GetDamping() const { return m_Damping; }
    void SetThickness(float value);
    float GetThickness() const { return m_Thickness; }
    void SetUseGravity(bool value);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetSelfCollision(bool value);
    bool GetSelfCollision() const { return m_SelfCollision; }
    void SetExternalAcceleration(const Vector3f& value);
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetRandomAcceleration(const Vector3f& value);
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }

    // Builds every buffer from the mesh reference: welded simulation buffers with room for
    // tearMultiplier times the vertices and indices, and the render buffers (split mode when the
    // welded-away vertices differ from their survivors in UV or colour, unless noSplit).
    bool SetUpMeshData(bool worldSpace, bool noSplit, int tearMultiplier);
    void SetUpMeshReceiveBuffers(PhysicsKit::MeshData& meshData);
    // Null, logging why, when cooking fails.
    PhysicsKit::ClothMesh* CookClothMesh(bool tearable);
    // Fills the engine's fields of a descriptor the caller left in the kit's defaults.
    void SetUpClothDesc(PhysicsKit::ClothDesc& desc, bool tearable);

    ClothMeshBuffers& GetMeshBuffers() { return m_Buffers; }
    PhysicsKit::ClothActor* GetKitCloth() const { return m_KitCloth; }
    int GetPauseCount() const { return m_PauseCount; }
    bool IsPausedToSleep() const { return m_PausedToSleep; }
    bool IsWakePending() const { return m_WakePending; }
    void SetMesh(const PPtr<Mesh>& mesh) { m_Mesh = mesh; }
    PPtr<Mesh> GetMeshReference() const { return m_Mesh; }

protected:
    // Sets or clears kit flag bits by a read-modify-write of the kit's flag word.
    void SetKitFlag(uint32_t flag, bool set);
    // Stores a changed value and marks the kit cloth for waking; true when it changed.
    template <class T>
    bool StoreSetting(T& field, const T& value);

    PPtr<Mesh> m_Mesh;
    PhysicsKit::ClothActor* m_KitCloth;
    PhysicsKit::Scene* m_KitScene;
    int32_t m_PauseCount;
    bool m_PausedToSleep;
    bool m_WakePending;
    // Whether the pause count holds the request of a disabled component.
    bool m_HoldsDisabledPause;
    ClothMeshBuffers m_Buffers;

private:
    float m_BendingStiffness;
    float m_StretchingStiffness;
    float m_Damping;
    float m_Thickness;
    bool m_UseGravity;
    bool m_SelfCollision;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    BehaviourListNode m_FixedUpdateNode;
};

// The error a clamped cloth setting logs, and the clamps that log it.
void LogClothClamp(const char* message);
float ClothClampAtLeastZero(float value);
float ClothClampAboveZero(float value);
float ClothClampAtMostOne(float value);
extern const char* const kClothAtLeastZero;
extern const char* const kClothAboveZero;
extern const char* const kClothAtMostOne;
// The value the kit cloths are woken with.
extern const float kClothWakeCounter;
