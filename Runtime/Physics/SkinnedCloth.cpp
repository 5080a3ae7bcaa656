/*
 * Drives a cloth from a skinned mesh and feeds the result back into the same vertex buffers. Each
 * frame the skinned vertices are handed over through SetUpSkinnedBuffers, which sets them as
 * constraint targets and remembers the buffers; ReadBackSkinnedBuffers later writes the cloth's
 * vertices over them and forgets them. LateUpdate turns root bone movement since the last update
 * into an acceleration and advances the fade. The coefficients and the fade meet in
 * ApplyCoefficients, so a change to either has to go through it to reach the kit cloth.
 */
#include "Runtime/Physics/SkinnedCloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/Time/TimeManager.h"

IMPLEMENT_OBJECT_CLASS(SkinnedCloth)
IMPLEMENT_OBJECT_SERIALIZE(SkinnedCloth)

const StoredFieldRange kSkinnedClothRanges[] = {
    StoredFinite("m_WorldVelocityScale", 0.5, 1e6),
    StoredFinite("m_WorldAccelerationScale", 1.0, 1e6),
};
// The first number of each entry equals the value that the constructor and ResetToDefaults assign,
// so a changed default has to be changed in all of these places.
REGISTER_STORED_FIELD_RANGES(SkinnedCloth, kSkinnedClothRanges)

namespace SkinnedClothDetail
{
const int kSkinnedClothExecutionOrder = -1;
// In the unit of the frame time. SetEnabled restores it at every enabling; SetEnabledFading then
// replaces it with the caller's time.
const float kSkinnedClothFadeInTime = 0.1f;

float SkinnedClothUnitFloat(uint32_t bits)
{
    // The low 23 bits divided by 2^23 give a value from 0 up to, but not including, 1. A float
    // holds each such step exactly, so the largest input, 8388607, does not round up to 1.
    return float(bits & 0x7FFFFFu) * (1.0f / 8388608.0f);
}
}  // namespace SkinnedClothDetail

template <class TransferFunction>
void ClothConstrainCoefficients::Transfer(TransferFunction& transfer)
{
    // These floats also go to the kit as raw memory, with the struct's size as the stride, so a
    // new or reordered field changes more than the stored data.
    transfer.Transfer(maxDistance, "maxDistance");
    transfer.Transfer(maxDistanceBias, "maxDistanceBias");
    transfer.Transfer(collisionSphereRadius, "collisionSphereRadius");
    transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
}

std::vector<ClothConstrainCoefficients> FadedClothCoefficients(const std::vector<ClothConstrainCoefficients>& coefficients,
                                                               float fade)
{
    // Works on a copy because the stored coefficients must keep their full distances for the next
    // fade value. At fade 0 every maxDistance is 0, which leaves the vertices no room to leave
    // their skinned positions.
    std::vector<ClothConstrainCoefficients> faded(coefficients);
    for (ClothConstrainCoefficients& c : faded)
        c.maxDistance *= fade;
    return faded;
}

float AdvanceClothFade(float current, float target, float fadeTime, float deltaTime)
{
    if (current == target)
        return current;
    // Written as a negated comparison so that a NaN fade time also jumps to the target instead of
    // spreading into the fade.
    if (!(fadeTime > 0))
        return target;
    // With a fade time of 0.1 and a frame time of 0.02 the step is 0.2, so a fade from 0 to 1
    // takes about five updates.
    const float step = deltaTime / fadeTime;
    // The clamp ends the fade exactly on the target. The exact comparisons with 1 and 0 in
    // ApplyCoefficients and LateUpdate depend on that.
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
    // Previous minus current, so the vector points against the movement and the cloth trails
    // behind the root.
    const Vector3f v = (previousPosition - position) * inverseTime;
    const float speed = Magnitude(v);
    result.velocityTerm = v;
    // The first part grows with the square of the speed, the second is the change of the velocity
    // term over time. Moving x from 0 to 1 in 0.5 with a previous term of 0 gives v = -2; with
    // scales 0.5 and 1 that is -2 * 2 * 0.5 = -2 and -(0 + 2) * 2 * 1 = -4, together -6.
    result.acceleration.x = v.x * speed * velocityScale - (previousVelocityTerm.x - v.x) * inverseTime * accelerationScale;
    result.acceleration.y = v.y * speed * velocityScale - (previousVelocityTerm.y - v.y) * inverseTime * accelerationScale;
    result.acceleration.z = v.z * speed * velocityScale - (previousVelocityTerm.z - v.z) * inverseTime * accelerationScale;
    return result;
}

SkinnedCloth::SkinnedCloth(MemoryLabel label, ObjectCreationMode mode)
    : Cloth(label, mode), m_WorldVelocityScale(0.5f), m_WorldAccelerationScale(1), m_Fade(0), m_FadeTarget(1),
      m_FadeTime(SkinnedClothDetail::kSkinnedClothFadeInTime), m_TeleportPending(true),
      m_PreviousRootPosition(0, 0, 0), m_VelocityTerm(0, 0, 0), m_SkinnedPositions(nullptr), m_SkinnedNormals(nullptr),
      m_SkinnedTangents(nullptr), m_SkinnedStride(0)
{
    m_InverseRootRotation.SetIdentity();
    m_LateUpdateNode.prev = m_LateUpdateNode.next = nullptr;
    m_LateUpdateNode.owner = this;
}

SkinnedCloth::~SkinnedCloth()
{
    // The node is a member of this object, so a list still linking it would point into freed
    // memory.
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

// The template's body is in this source file, so a transfer type used from another one needs its
// instantiation here or linking fails.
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
    if (renderer == nullptr || renderer->GetMesh() == nullptr)
        return;
    // Starts the motion history at the current place, so the first update does not see the way
    // from an old position as speed.
    m_PreviousRootPosition = RootBonePosition();
    m_VelocityTerm = Vector3f(0, 0, 0);
    renderer->SetAttachedCloth(this);
    // Remembered so that SetUpSkinnedBuffers can tell when the renderer has switched to another
    // mesh.
    m_Mesh = PPtr<Mesh>(renderer->GetMesh());
    if (SetUpMeshData(false, true, 1))
    {
        PhysicsKit::ClothDesc desc;
        SetUpClothDesc(desc, false);
        desc.flags |= PhysicsKit::kClothDisableCollision;
        if (GetPhysicsManagerPtr() != nullptr)
        {
            m_KitScene = GetLeastLoadedClothScene();
            if (m_KitScene != nullptr)
                m_KitCloth = m_KitScene->createCloth(desc);
        }
        // Without a scene the cooked mesh would have no one to release it either.
        if (m_KitCloth == nullptr && desc.clothMesh != nullptr && GetPhysicsSDK() != nullptr)
            GetPhysicsSDK()->releaseClothMesh(*desc.clothMesh);
        // Called even when no kit cloth was made, because it also fits the coefficient array to
        // the new simulated vertex count.
        ApplyCoefficients();
    }
    m_SkinnedPositions = m_SkinnedNormals = m_SkinnedTangents = nullptr;
    m_SkinnedStride = 0;
}

void SkinnedCloth::Cleanup()
{
    Cloth::Cleanup();
    m_SkinnedPositions = m_SkinnedNormals = m_SkinnedTangents = nullptr;
    m_SkinnedStride = 0;
    if (SkinnedMeshRenderer* renderer = FindRenderer())
        renderer->SetAttachedCloth(nullptr);
}

void SkinnedCloth::ApplyCoefficients()
{
    // Added entries get the struct's defaults and surplus ones are dropped for good. This comes
    // before the early return so that the count is right without a kit cloth too.
    m_Coefficients.resize(m_Buffers.simVertexCount);
    if (m_KitCloth == nullptr || m_Coefficients.empty())
        return;
    // At full fade the stored array goes out directly, which saves a copy on every update.
    if (m_Fade == 1.0f)
    {
        m_KitCloth->setConstrainCoefficients(m_Coefficients.data(), sizeof(ClothConstrainCoefficients));
        return;
    }
    const std::vector<ClothConstrainCoefficients> faded = FadedClothCoefficients(m_Coefficients, m_Fade);
    m_KitCloth->setConstrainCoefficients(faded.data(), sizeof(ClothConstrainCoefficients));
}

void SkinnedCloth::SetUpSkinnedBuffers(void* positions, void* normals, void* tangents, int stride)
{
    SkinnedMeshRenderer* renderer = FindRenderer();
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr || PPtr<Mesh>(mesh) != m_Mesh || m_Buffers.remap.size() != mesh->GetVertexCount())
        Create();
    // Each vertex is read as a whole Vector3f at its stride, so a smaller stride would make
    // neighbours overlap and the last read run past the buffer.
    if (m_KitCloth == nullptr || positions == nullptr || stride < int(sizeof(Vector3f)))
        return;
    // The conjugate of a unit quaternion is its inverse. It is kept here on the main thread
    // because the read-back runs on a worker and should not ask the transform.
    QuaternionToMatrix(Conjugate(renderer->GetRootBoneTransform().GetRotation()), m_InverseRootRotation);

    ClothMeshBuffers& b = m_Buffers;
    const size_t count = b.remap.size();
    const uint8_t* in = static_cast<const uint8_t*>(positions);
    // remap leads from mesh vertex to simulated vertex. With remap {0, 1, 0} and stride 40, vertex
    // 2 is read at byte 80 and overwrites what vertex 0 put in slot 0, so the last of several
    // sharing vertices counts.
    for (size_t i = 0; i < count; ++i)
        std::memcpy(&b.simPositions[b.remap[i]], in + i * size_t(stride), sizeof(Vector3f));
    const bool withNormals = normals != nullptr && !b.simNormals.empty();
    if (withNormals)
    {
        const uint8_t* n = static_cast<const uint8_t*>(normals);
        for (size_t i = 0; i < count; ++i)
            std::memcpy(&b.simNormals[b.remap[i]], n + i * size_t(stride), sizeof(Vector3f));
    }
    // After enabling, the vertices are placed on the skinned pose once; otherwise they would start
    // from wherever they were and be pulled across to it.
    if (m_TeleportPending)
    {
        m_TeleportPending = false;
        m_KitCloth->setPositions(b.simPositions.data(), sizeof(Vector3f));
    }
    m_KitCloth->setConstrainPositions(b.simPositions.data(), sizeof(Vector3f));
    if (withNormals)
        m_KitCloth->setConstrainNormals(b.simNormals.data(), sizeof(Vector3f));

    m_SkinnedPositions = static_cast<uint8_t*>(positions);
    m_SkinnedNormals = static_cast<uint8_t*>(normals);
    m_SkinnedTangents = static_cast<uint8_t*>(tangents);
    m_SkinnedStride = stride;
}

void SkinnedCloth::ReadBackSkinnedBuffers()
{
    if (m_SkinnedPositions == nullptr)
        return;
    ClothMeshBuffers& b = m_Buffers;
    const Matrix3x3f& m = m_InverseRootRotation;
    // Rotation is done once per simulated vertex, before the copy to the mesh. Inside the copy
    // loop, a vertex shared through remap would be turned several times.
    const size_t simulated = std::min<size_t>(b.simVertexCount, b.simPositions.size());
    for (size_t i = 0; i < simulated; ++i)
        b.simPositions[i] = m.MultiplyVector3(b.simPositions[i]);
    for (size_t i = 0; i < simulated && i < b.simNormals.size(); ++i)
        b.simNormals[i] = m.MultiplyVector3(b.simNormals[i]);

    const size_t count = b.remap.size();
    const size_t stride = size_t(m_SkinnedStride);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(m_SkinnedPositions + i * stride, &b.simPositions[b.remap[i]], sizeof(Vector3f));
    if (m_SkinnedNormals != nullptr && !b.simNormals.empty())
        for (size_t i = 0; i < count; ++i)
            std::memcpy(m_SkinnedNormals + i * stride, &b.simNormals[b.remap[i]], sizeof(Vector3f));
    // The cloth yields no tangents, so the skinned ones are rotated in place. Just the three
    // floats are rewritten; anything stored after them in the vertex stays as it was.
    if (m_SkinnedTangents != nullptr)
        for (size_t i = 0; i < count; ++i)
        {
            Vector3f t;
            std::memcpy(&t, m_SkinnedTangents + i * stride, sizeof t);
            t = m.MultiplyVector3(t);
            std::memcpy(m_SkinnedTangents + i * stride, &t, sizeof t);
        }
    // The buffers are the renderer's of this frame: a renderer that goes, or skins into a new
    // buffer, must not be written through an old pointer at the next step.
    m_SkinnedPositions = m_SkinnedNormals = m_SkinnedTangents = nullptr;
    m_SkinnedStride = 0;
}

void SkinnedCloth::SetCoefficients(const ClothConstrainCoefficients* values, size_t count)
{
    // Copies the values, so the caller keeps its array. Three values for five simulated vertices
    // leave the last two at the struct's defaults after the resize.
    m_Coefficients.assign(values, values + count);
    ApplyCoefficients();
}

void SkinnedCloth::SetEnabled(bool enabled)
{
    // Enabling an already enabled cloth must not restart its fade and teleport.
    if (enabled == GetEnabled())
        return;
    Cloth::SetEnabled(enabled);
    SkinnedMeshRenderer* renderer = FindRenderer();
    if (!enabled)
    {
        if (renderer != nullptr)
            renderer->SetAttachedCloth(nullptr);
        // Drops the hand-over, so a later read-back does not write to the buffers of a cloth that
        // is off.
        m_SkinnedPositions = m_SkinnedNormals = m_SkinnedTangents = nullptr;
        m_SkinnedStride = 0;
        return;
    }
    m_Fade = 0;
    m_FadeTarget = 1;
    m_FadeTime = SkinnedClothDetail::kSkinnedClothFadeInTime;
    m_TeleportPending = true;
    if (renderer == nullptr)
        return;
    renderer->SetAttachedCloth(this);
    // The root may have moved while the cloth was off; without this the whole distance would count
    // as one frame's movement.
    m_PreviousRootPosition = RootBonePosition();
    m_VelocityTerm = Vector3f(0, 0, 0);
}

void SkinnedCloth::SetEnabledFading(bool enabled, float interpolationTime)
{
    // Has to come before the two assignments below, because SetEnabled sets the fade target and
    // time itself.
    if (enabled && !GetEnabled())
        SetEnabled(true);
    // Fading out leaves the cloth enabled for now; LateUpdate switches it off once the fade
    // arrives at 0.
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
        // The random part comes to random * (1 - 2u), between minus and plus the given strength.
        // For a strength of 2 and u = 0.25 it is 1.5 - 0.5 = 1.
        const PhysicsKit::Vec3 acceleration(
            external.x + (random.x * (1.0f - ux) - random.x * ux) + inertia.acceleration.x,
            external.y + (random.y * (1.0f - uy) - random.y * uy) + inertia.acceleration.y,
            external.z + (random.z * (1.0f - uz) - random.z * uz) + inertia.acceleration.z);
        m_KitCloth->setExternalAcceleration(acceleration);
        m_PreviousRootPosition = position;
        m_VelocityTerm = inertia.velocityTerm;
    }
    // Runs without a kit cloth as well, so a fade-out still ends in the cloth being disabled.
    m_Fade = AdvanceClothFade(m_Fade, m_FadeTarget, m_FadeTime, deltaTime);
    ApplyCoefficients();
    // The target is tested too because a cloth just enabled also has fade 0, and with a frame time
    // of 0 it would be switched off again at once.
    if (m_Fade == 0 && m_FadeTarget == 0)
        SetEnabled(false);
}
