#pragma once
// Throws a material onto the scene like a slide projector: each visible renderer inside the
// projector's frustum is drawn again with the projector's material, and the shader gets matrices
// that map the renderer's vertices into the projector's image and depth range. The projector is a
// render-queue callback of the camera list at its material's queue.

#include <cstdint>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/LegacyEffects/StoredFields.h"
#include "Runtime/Shaders/Material.h"

class Shader;

struct ProjectorRenderData
{
    Matrix4x4f projectorMatrix;
    Matrix4x4f distanceMatrix;
    Matrix4x4f clipMatrix;
    Matrix4x4f frustumMatrix;
    Varav::Material* material;
    Shader* shader;
    int subShaderIndex;
    int passCount;
};

class Projector : public Behaviour, public Renderable
{
    DECLARE_OBJECT_CLASS(Projector, Behaviour, 119)
public:
    Projector(MemoryLabel label, ObjectCreationMode mode);
    ~Projector() override;

    static void RegisterCallbacks();
    static void InitializeClass();

    void ResetToDefaults() override;
    void CheckConsistency() override;
    void AddToManagers() override;
    void RemoveFromManagers() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Render(CullResults& results) override;

    Matrix4x4f GetProjectionMatrix() const;
    void SetupProjectorRenderData(ProjectorRenderData& data);

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float v) { m_NearClipPlane = v; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float v) { m_FarClipPlane = v; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float v) { m_FieldOfView = v; }
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float v) { m_AspectRatio = v; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool v) { m_Orthographic = v; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float v) { m_OrthographicSize = v; }
    Varav::Material* GetMaterial() const { return m_Material; }
    void SetMaterial(Varav::Material* material) { m_Material = PPtr<Varav::Material>(material); }
    uint32_t GetIgnoreLayers() const { return m_IgnoreLayers; }
    void SetIgnoreLayers(uint32_t layers) { m_IgnoreLayers = layers; }

    // The queue it was registered at, -1 while not registered.
    int GetRegisteredQueue() const { return m_RegisteredQueue; }

private:
    float m_NearClipPlane;
    float m_FarClipPlane;
    float m_FieldOfView;
    float m_AspectRatio;
    bool m_Orthographic;
    float m_OrthographicSize;
    PPtr<Varav::Material> m_Material;
    uint32_t m_IgnoreLayers;
    int m_RegisteredQueue;
};

template <class TransferFunction>
void Projector::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane");
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane");
    transfer.Transfer(m_FieldOfView, "m_FieldOfView");
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material");
    StoredFields::TransferBitField(transfer, m_IgnoreLayers, "m_IgnoreLayers");
}
