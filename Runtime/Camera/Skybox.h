#pragma once
// A behaviour that lets a camera's game object replace the level's skybox material, and the
// drawing of a skybox material around a camera: a cube centred on the camera, far enough out to
// cover the view and projected with its far plane at infinity so that it never clips.

#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Math/Matrix4x4.h"

class Camera;
namespace Varav
{
class Material;
}

class Skybox : public Behaviour
{
    DECLARE_OBJECT_CLASS(Skybox, Behaviour, 45)
public:
    Skybox(MemoryLabel label, ObjectCreationMode mode);
    ~Skybox() override;

    // A skybox joins no behaviour manager.
    void AddToManagers() override {}
    void RemoveFromManagers() override {}

    Varav::Material* GetMaterial() const;
    void SetMaterial(Varav::Material* material);
    int32_t GetMaterialInstanceID() const { return m_CustomSkybox.instanceID; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", 2048);
    }

private:
    MaterialRef m_CustomSkybox;
};

// The projection the skybox is drawn with: the camera's, recomputed with the near plane at a
// hundredth of the camera's and the far plane pushed to infinity (identity for orthographic).
Matrix4x4f CalculateSkyboxProjection(Camera& camera);
// Draws nothing for a null material; the device's matrices are the same afterwards.
void RenderSkybox(Varav::Material* material, Camera& camera);

void RegisterSkyboxClass();
