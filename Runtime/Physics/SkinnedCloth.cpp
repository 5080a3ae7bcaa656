#include "Runtime/Physics/SkinnedCloth.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Player/Time/TimeManager.h"

IMPLEMENT_OBJECT_CLASS(SkinnedCloth)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedCloth)

namespace SkinnedClothDetail
{
const int kSkinnedClothExecutionOrder = -1;
const float kSkinnedClothFadeInTime = 0.1f;

float SkinnedClothUnitFloat(uint32_t bits)
{
    return float(bits & 0x7FFFFFu) * (1.0f / 8388608.0f);
}
}  // namespace SkinnedClothDetail

template <class TransferFunction>
void ClothConstrainCoefficients::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxDistance, "maxDistance");
    transfer.Transfer(maxDistanceBias, "maxDistanceBias");
    transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
    transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
}

std::vector<ClothConstrainCoefficients> FadedClothCoefficients(const std::vector<ClothConstrainCoefficients>& coefficients,
                                                               float fade)
{
    std::vector<ClothConstrainCoefficients> faded(coefficients);
    for (ClothConstrainCoefficients& c : faded)
        c.maxDistance *= fade;
    return faded;
}

float AdvanceClothFade(float current, float target, float fadeTime, float deltaTime)
{
    if (current == target)
        return current;
    if (!(fadeTime > 0))
        return target;
    const float step = deltaTime / fadeTime;
    if (current < target)
        return std::min(target, current + step);
    return std::max(target, current - step);
}

SkinnedClothInertia ComputeSkinnedClothInertia(const Vector3f& previousPosition, const Vector3f& position,
                                               const Vector3f& previousVelocityTerm, float deltaTime,
                                               float velocityScale, float accelerationScale)
{
    SkinnedClothInertia result{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    // Without a frame time there is no velocity to speak of; 1/0 would hand the kit infinity.
    const float inverseTime = (deltaTime > 0 && std::isfinite(deltaTime)) ? 1.0f / deltaTime : 0.0f;
    const Vector3f v = (previousPosition - position) * inverseTime;
    const float speed = Magnitude(v);
    result.velocityTerm = v;
    result.acceleration.x = v.x * speed * velocityScale - (previousVelocityTerm.x - v.x) * inverseTime * accelerationScale;
    result.acceleration.y = v.y * speed * velocityScale - (previousVelocityTerm.y - v.y) * inverseTime * accelerationScale;
    result.acceleration.z = v.z * speed * velocityScale - (previousVelocityTerm.z - v.z) * inverseTime * accelerationScale;
    return result;
}

SkinnedCloth::SkinnedCloth(MemoryLabel label, ObjectCreationMode mode)
    : Cloth(label, mode), m_WorldVelocityScale(0.5f), m_WorldAccelerationScale(1), m_Fade(0), m_FadeTarget(1),
      m_FadeTime(SkinnedClothDetail::kSkinnedClothFadeInTime), m_TeleportPending(true),
      m_PreviousRootPosition(0, 0, 0), m_VelocityTerm(0, 0, 0)
{
    m_LateUpdateNode.prev = m_LateUpdateNode.next = nullptr;
    m_LateUpdateNode.owner = this;
}

SkinnedCloth::~SkinnedCloth()
{
    m_LateUpdateNode.RemoveFromList();
}

void SkinnedCloth::ResetToDefaults()
{
    Cloth::ResetToDefaults();
    m_WorldVelocityScale = 0.5f;
    m_WorldAccelerationScale = 1;
}

template <class TransferFunction>
void SkinnedCloth::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_WorldVelocityScale, "m_WorldVelocityScale");
    transfer.Transfer(m_WorldAccelerationScale, "m_WorldAccelerationScale");
    transfer.Transfer(m_Coefficients, "m_Coefficients", 1);
}

template void SkinnedCloth::Transfer(BinaryReadTransfer&);
template void SkinnedCloth::Transfer(BinaryWriteTransfer&);
template void SkinnedCloth::Transfer(ReferenceRemapTransfer&);
template void SkinnedCloth::Transfer(TypeTreeTransfer&);

SkinnedMeshRenderer* SkinnedCloth::FindRenderer()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    return static_cast<SkinnedMeshRenderer*>(gameObject->FindComponentDerived(SkinnedMeshRenderer::kClassID));
}

Vector3f SkinnedCloth::RootBonePosition()
{
    SkinnedMeshRenderer* renderer = FindRenderer();
    return renderer != nullptr ? renderer->GetRootBoneTransform().GetPosition() : Vector3f(0, 0, 0);
}

void SkinnedCloth::AddToManagers()
{
    GetLateBehaviourManager().AddBehaviour(m_LateUpdateNode, SkinnedClothDetail::kSkinnedClothExecutionOrder);
}

void SkinnedCloth::RemoveFromManagers()
{
    BaseBehaviourManager::RemoveBehaviour(m_LateUpdateNode);
}

void SkinnedCloth::Create()
{
    Cleanup();
    SkinnedMeshRenderer* renderer = FindRenderer();
    if (renderer != nullptr)
        renderer->SetAttachedCloth(nullptr);
    if (renderer == nullptr || renderer->GetMesh() == nullptr)
        return;
    m_PreviousRootPosition = RootBonePosition();
    m_VelocityTerm = Vector3f(0, 0, 0);
    renderer->SetAttachedCloth(this);
    m_Mesh = PPtr<Mesh>(renderer->GetMesh());
    if (!SetUpMeshData(false, true, 1))
        return;
    // The kit cloth of a skinned cloth lives in a cloth scene of its own, which the kit does not
    // offer yet: the component keeps its buffers and coefficients without one.
    ApplyCoefficients();
}

void SkinnedCloth::ApplyCoefficients()
{
    m_Coefficients.resize(m_Buffers.simVertexCount);
}

void SkinnedCloth::SetCoefficients(const ClothConstrainCoefficients* values, size_t count)
{
    m_Coefficients.assign(values, values + count);
    ApplyCoefficients();
}

void SkinnedCloth::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    Cloth::SetEnabled(enabled);
    SkinnedMeshRenderer* renderer = FindRenderer();
    if (!enabled)
    {
        if (renderer != nullptr)
            renderer->SetAttachedCloth(nullptr);
        return;
    }
    m_Fade = 0;
    m_FadeTarget = 1;
    m_FadeTime = SkinnedClothDetail::kSkinnedClothFadeInTime;
    m_TeleportPending = true;
    if (renderer == nullptr)
        return;
    renderer->SetAttachedCloth(this);
    m_PreviousRootPosition = RootBonePosition();
    m_VelocityTerm = Vector3f(0, 0, 0);
}

void SkinnedCloth::SetEnabledFading(bool enabled, float interpolationTime)
{
    if (enabled && !GetEnabled())
        SetEnabled(true);
    m_FadeTarget = enabled ? 1.0f : 0.0f;
    m_FadeTime = interpolationTime;
}

void SkinnedCloth::LateUpdate()
{
    TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (m_KitCloth != nullptr)
    {
        const float ux = SkinnedClothDetail::SkinnedClothUnitFloat(NextRandom());
        const float uy = SkinnedClothDetail::SkinnedClothUnitFloat(NextRandom());
        const float uz = SkinnedClothDetail::SkinnedClothUnitFloat(NextRandom());
        const Vector3f position = RootBonePosition();
        const SkinnedClothInertia inertia = ComputeSkinnedClothInertia(
            m_PreviousRootPosition, position, m_VelocityTerm, deltaTime, m_WorldVelocityScale, m_WorldAccelerationScale);
        const Vector3f& external = GetExternalAcceleration();
        const Vector3f& random = GetRandomAcceleration();
        const PhysicsKit::Vec3 acceleration(
            external.x + (random.x * (1.0f - ux) - random.x * ux) + inertia.acceleration.x,
            external.y + (random.y * (1.0f - uy) - random.y * uy) + inertia.acceleration.y,
            external.z + (random.z * (1.0f - uz) - random.z * uz) + inertia.acceleration.z);
        m_KitCloth->setExternalAcceleration(acceleration);
        m_PreviousRootPosition = position;
        m_VelocityTerm = inertia.velocityTerm;
    }
    m_Fade = AdvanceClothFade(m_Fade, m_FadeTarget, m_FadeTime, deltaTime);
    ApplyCoefficients();
    if (m_Fade == 0 && m_FadeTarget == 0)
        SetEnabled(false);
}
