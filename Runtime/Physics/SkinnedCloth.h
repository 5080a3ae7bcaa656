#pragma once
// A cloth driven by a skinned mesh renderer's output: each simulated vertex is held near its
// skinned position by its coefficients, and the character's root-bone motion reaches the cloth as
// inertia. Switching it on or off fades the allowed distances in or out. The kit cloth lives in
// one of the physics manager's cloth scenes. Main thread only, except ReadBackSkinnedBuffers,
// which the job stepping the cloth's scene runs on a worker.

#include <vector>

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Physics/Cloth.h"

struct ClothConstrainCoefficients
{
    float maxDistance = 0.05f;
    float maxDistanceBias = 0;
    float collisionSphereRadius = 0.5f;
    float collisionSphereDistance = 0;

    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(ClothConstrainCoefficients) == 16, "scripts copy coefficients as 16-byte blocks");

// The coefficients as the kit gets them at a fade value: every maxDistance times the fade.
std::vector<ClothConstrainCoefficients> FadedClothCoefficients(const std::vector<ClothConstrainCoefficients>& coefficients,
                                                               float fade);
// One fade update: moves current towards target by deltaTime / fadeTime without passing it; a
// fade time of 0 (or less) jumps.
float AdvanceClothFade(float current, float target, float fadeTime, float deltaTime);

// The root bone's motion turned into the cloth's inertia for one frame.
struct SkinnedClothInertia
{
    Vector3f velocityTerm;  // the negated root velocity
    Vector3f acceleration;  // what the velocity and acceleration scales add to the cloth's own
};
// A frame time of 0 (or not finite) gives a velocity term of 0 rather than infinity.
SkinnedClothInertia ComputeSkinnedClothInertia(const Vector3f& previousPosition, const Vector3f& position,
                                               const Vector3f& previousVelocityTerm, float deltaTime,
                                               float velocityScale, float accelerationScale);

class SkinnedCloth : public Cloth
{
    DECLARE_OBJECT_CLASS(SkinnedCloth, Cloth, 163)
public:
    SkinnedCloth(MemoryLabel label, ObjectCreationMode mode);
    ~SkinnedCloth() override;

    void ResetToDefaults() override;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManagers() override;
    void RemoveFromManagers() override;
    void Create() override;
    void Cleanup() override;

    // The renderer's skinned output of this frame: its vertices become the targets of the
    // simulated vertices (normals and tangents may be null). The kit cloth is rebuilt first when
    // the renderer's mesh changed. The buffers stay the renderer's; the read-back writes into them.
    void SetUpSkinnedBuffers(void* positions, void* normals, void* tangents, int stride);
    // After the cloth's scene was stepped: the simulated vertices into the buffers of this
    // frame's hand-over, turned back into the root bone's orientation. A cloth handed nothing
    // since its last read-back writes nothing.
    void ReadBackSkinnedBuffers();

    // Resizes the coefficients to the simulated vertex count and sends them, faded, to the kit cloth.
    void ApplyCoefficients();
    const std::vector<ClothConstrainCoefficients>& GetCoefficients() const { return m_Coefficients; }
    // The caller checks the count (scripts log when it differs).
    void SetCoefficients(const ClothConstrainCoefficients* values, size_t count);
    void SetEnabledFading(bool enabled, float interpolationTime);

    void SetWorldVelocityScale(float value) { m_WorldVelocityScale = value; }
    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    void SetWorldAccelerationScale(float value) { m_WorldAccelerationScale = value; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }

    float GetFade() const { return m_Fade; }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeTime() const { return m_FadeTime; }
    bool IsTeleportPending() const { return m_TeleportPending; }
    const Vector3f& GetVelocityTerm() const { return m_VelocityTerm; }
    const void* GetHandedPositions() const { return m_SkinnedPositions; }

private:
    class SkinnedMeshRenderer* FindRenderer();
    Vector3f RootBonePosition();

    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    std::vector<ClothConstrainCoefficients> m_Coefficients;
    float m_Fade;
    float m_FadeTarget;
    float m_FadeTime;
    bool m_TeleportPending;
    Vector3f m_PreviousRootPosition;
    Vector3f m_VelocityTerm;
    BehaviourListNode m_LateUpdateNode;
    uint8_t* m_SkinnedPositions;
    uint8_t* m_SkinnedNormals;
    uint8_t* m_SkinnedTangents;
    int m_SkinnedStride;
    Matrix3x3f m_InverseRootRotation;
};
