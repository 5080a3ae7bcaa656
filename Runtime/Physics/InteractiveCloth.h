#pragma once
// A free cloth simulated in world space in the main physics scene: it collides with the scene's
// colliders, can be attached to colliders (tearing off or pushing back), can hold pressure, can
// tear, and takes forces at points. Drawn by the ClothRenderer on its game object. Main thread only.

#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Physics/Cloth.h"

class Collider;

struct ClothAttachment
{
    PPtr<Collider> m_Collider;
    bool m_TwoWayInteraction = false;
    bool m_Tearable = false;

    static const char* GetTypeString() { return "ClothAttachment"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class InteractiveCloth : public Cloth
{
    DECLARE_OBJECT_CLASS(InteractiveCloth, Cloth, 160)
public:
    InteractiveCloth(MemoryLabel label, ObjectCreationMode mode);
    ~InteractiveCloth() override;

    void AwakeAfterLoad(int awakeMode) override;
    void ResetToDefaults() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void FixedUpdate() override;
    void ProcessMeshData() override;
    void PauseSimulation() override;
    void ResumeSimulation() override;
    void Create() override;

    void SetFriction(float value);
    float GetFriction() const { return m_Friction; }
    void SetDensity(float value);
    float GetDensity() const { return m_Density; }
    void SetPressure(float value);
    float GetPressure() const { return m_Pressure; }
    void SetCollisionResponse(float value);
    float GetCollisionResponse() const { return m_CollisionResponse; }
    void SetTearFactor(float value);
    float GetTearFactor() const { return m_TearFactor; }
    void SetAttachmentTearFactor(float value);
    float GetAttachmentTearFactor() const { return m_AttachmentTearFactor; }
    void SetAttachmentResponse(float value);
    float GetAttachmentResponse() const { return m_AttachmentResponse; }

    // A different mesh rebuilds the kit cloth.
    void SetMesh(const PPtr<Mesh>& mesh);
    PPtr<Mesh> GetMesh() const { return m_Mesh; }
    // Attachments made here are not kept: a rebuild re-attaches only the stored ones.
    void AttachToCollider(Collider* collider, bool tearable, bool twoWayInteraction);
    void DetachFromCollider(Collider* collider);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, float radius, int forceMode);
    bool IsTorn() const { return m_Torn; }

    std::vector<ClothAttachment>& GetAttachedColliders() { return m_AttachedColliders; }

private:
    void DetectTear();

    float m_Friction;
    float m_Density;
    float m_Pressure;
    float m_CollisionResponse;
    float m_AttachmentTearFactor;
    float m_AttachmentResponse;
    float m_TearFactor;
    std::vector<ClothAttachment> m_AttachedColliders;
    bool m_Torn;
    PPtr<Mesh> m_BuiltFromMesh;
};
