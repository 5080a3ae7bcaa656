/*
 * Connects a particle system to the scene's rendering: it holds the stored drawing settings, a
 * cache of meshes with their triangle lists, and the box by which the system is placed in the
 * scene. The system is looked up on the same game object at every use and is not remembered.
 * Waking turns the stored mesh references into the cache, and a mesh's deletion message empties
 * the slots that held it. Bounds are gathered over the drawn systems by ComputeBounds, stored
 * through SetLocalBounds, and reach the transform info at the next UpdateTransformInfo. Visibility
 * changes are passed on to the system as culling calls.
 */
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/MeshUtility/TriangleStrips.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRendererWalk.h"

IMPLEMENT_OBJECT_CLASS(ParticleSystemRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

// Checked before the consistency step clamps them: a clamp keeps NaN.
const StoredFieldRange kParticleSystemRendererRanges[] = {
    StoredFromTo("m_MaxParticleSize", 0.0, 1e6, 0.5),
    StoredFinite("m_CameraVelocityScale", 0.0, 1e6),
    StoredFinite("m_VelocityScale", 0.0, 1e6),
    StoredFinite("m_LengthScale", 2.0, 1e6),
    StoredFinite("m_SortingFudge", 0.0, 1e6),
    StoredFromTo("m_NormalDirection", 0.0, 1.0, 1.0),
};
REGISTER_STORED_FIELD_RANGES(ParticleSystemRenderer, kParticleSystemRendererRanges)

using namespace ParticleModuleDetail;

namespace
{
// The message's data is read as the mesh's address, which OnMeshDeleted only compares with the
// cached pointers and does not dereference.
void HandleCachedMeshDeleted(Object* receiver, int, MessageData& data)
{
    static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDeleted(reinterpret_cast<Mesh*>(data.data));
}

// The first sub-mesh as a triangle list; other primitives leave the list empty.
void FillTriangleList(const Mesh& mesh, ParticleSystemRenderer::IndexList& out)
{
    const SubMesh& sub = mesh.GetSubMesh(0);
    const uint16_t* indices = mesh.GetSubMeshIndexData(0);
    // The counts come from the file: never read past the index buffer the sub-mesh points into.
    const size_t bufferBytes = mesh.GetIndexBuffer().size();
    // The offset test comes first because the unsigned subtraction would wrap for a start beyond
    // the buffer. With 24 bytes and firstByte 12, (24 - 12) / 2 leaves 6 indices, so a stored
    // count of 9 is cut to 6.
    const size_t available = indices != nullptr && sub.firstByte <= bufferBytes ? (bufferBytes - sub.firstByte) / 2 : 0;
    const int count = int(std::min<size_t>(sub.indexCount, available));
    uint32_t needed = 0;
    if (sub.topology == kPrimitiveTriangles)
        needed = uint32_t(count);
    else if (sub.topology == kPrimitiveTriangleStripDeprecated && count >= 3)
        needed = 3u * uint32_t(CountTrianglesInStrip16(indices, count));
    if (needed > out.capacity())
        out.reserve(needed);
    // The new elements hold no defined values, so the branch below has to write every one of them;
    // for a strip, the triangle count above must agree with what DestripifyIndices16 writes.
    out.resize_uninitialized(needed);
    if (needed == 0)
        return;
    if (sub.topology == kPrimitiveTriangles)
        std::copy(indices, indices + count, out.data());
    else
        DestripifyIndices16(indices, count, out.data());
}

AABB SystemBoxOf(const ParticleSystemRuntime& runtime)
{
    // The box is given as centre and half size: a minimum of -1 and a maximum of 3 on an axis
    // become centre 1 and extent 2.
    return AABB((runtime.boundsMin + runtime.boundsMax) * 0.5f, (runtime.boundsMax - runtime.boundsMin) * 0.5f);
}
}  // namespace

ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererParticleSystem, label, mode),
      m_RenderMode(kParticleRenderBillboard),
      m_SortMode(kParticleSortNone),
      m_MaxParticleSize(0.5f),
      m_CameraVelocityScale(0.0f),
      m_VelocityScale(0.0f),
      m_LengthScale(2.0f),
      m_SortingFudge(0.0f),
      m_NormalDirection(1.0f),
      m_LocalBounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
{
    for (int i = 0; i < kMaxMeshes; ++i)
    {
        m_CachedMeshes[i] = nullptr;
        // The owner is set once here; SetMesh afterwards only links and unlinks the nodes.
        m_MeshUsers[i].component = this;
    }
    // Out of the scene until the scene refresh finds a system to draw.
    SetVisible(false);
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    // The nodes are members of this object, so a mesh that still had one linked would be left
    // pointing into freed memory.
    for (MeshUserNode& node : m_MeshUsers)
        Mesh::RemoveObjectUser(node);
}

void ParticleSystemRenderer::RegisterCallbacks()
{
    RegisterClassCallbacks(kClassID, &ParticleSystemRenderer::RegisterClass, &ParticleSystemRenderer::InitializeClass, nullptr,
                           nullptr);
}

void ParticleSystemRenderer::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnDidModifyMeshDelete, &HandleCachedMeshDeleted, kOnDidModifyMeshDelete.parameterClassID);
}

void ParticleSystemRenderer::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    // The cache follows the stored references only when SetMesh runs, so a change to them has no
    // effect on it until then.
    SetMesh();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    ClampSettings();
}

void ParticleSystemRenderer::ClampSettings()
{
    // NaN falls below every bound and becomes the lower one.
    m_MaxParticleSize = AtLeast(m_MaxParticleSize, 0.0f);
    // A stored 2.5 becomes 1, and NaN becomes 0, not the default of 1.
    m_NormalDirection = Clamp(m_NormalDirection, 0.0f, 1.0f);
}

// Repeats the constructor's starting values, so a changed default has to be changed in both
// places. Of the meshes, only the stored references are cleared here; the cached pointers are
// SetMesh's work.
void ParticleSystemRenderer::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_RenderMode = kParticleRenderBillboard;
    m_SortMode = kParticleSortNone;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    for (StoredMeshReference& reference : m_Meshes)
        reference.instanceID = 0;
    m_LocalBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

// Null without a game object or without a system on it, which callers have to test for.
ParticleSystem* ParticleSystemRenderer::GetSystem()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<ParticleSystem*>(gameObject->FindComponentDerived(ParticleSystem::kClassID)) : nullptr;
}

ParticleSystemRenderer* ParticleSystemRenderer::FindOn(Varav::Component& component)
{
    Varav::GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<ParticleSystemRenderer*>(gameObject->FindComponentDerived(kClassID)) : nullptr;
}

void ParticleSystemRenderer::BecameVisible()
{
    Super::BecameVisible();
    if (ParticleSystem* system = GetSystem())
        system->Uncull();
}

void ParticleSystemRenderer::BecameInvisible()
{
    Super::BecameInvisible();
    // The system is asked to check whether it may be culled, where becoming visible unculls it
    // outright.
    if (ParticleSystem* system = GetSystem())
        system->CheckCull();
}

void ParticleSystemRenderer::UpdateLocalBounds()
{
    m_TransformInfo.localAABB = m_LocalBounds;
}

void ParticleSystemRenderer::GetWorldAABB(AABB& out)
{
    Vector3f position;
    Quaternionf rotation;
    // Scale is left out on purpose of the box's placement: ComputeBounds brings world boxes into
    // local space with the same position and rotation, and the two conversions must stay inverse
    // to each other.
    GetRootTransform().GetPositionAndRotation(position, rotation);
    TransformAABBByPositionRotation(m_LocalBounds, position, rotation, out);
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    TransformInfo& info = m_TransformInfo;
    // The matrix is rebuilt only after the transform changed, but the boxes below are refreshed on
    // every call, since particles move while the transform stands still.
    if (m_TransformDirty != 0)
    {
        info.invScale = 1.0f;
        info.transformType = GetRootTransform().CalculateLocalToWorldMatrix(info.worldMatrix);
    }
    UpdateLocalBounds();
    GetWorldAABB(info.worldAABB);
}

// A renderer without a system leaves the renderer list; one with a system is made visible, and
// SetLocalBounds is what puts it into the list. The base runs last, so it sees the state set here.
void ParticleSystemRenderer::RefreshSceneRegistration()
{
    if (GetSystem() != nullptr)
    {
        SetVisible(true);
        SetTransformInfoDirty();
    }
    else
        SetInRendererList(false);
    Super::RefreshSceneRegistration();
}

void ParticleSystemRenderer::SetMesh()
{
    // Every slot is emptied before any is filled again, so that no node of the old cache is still
    // linked into a mesh that the new cache takes: that mesh would otherwise lose its only link to
    // this renderer when the old node is unlinked later, and its deletion would go unnoticed.
    for (int j = 0; j < kMaxMeshes; ++j)
    {
        m_CachedMeshes[j] = nullptr;
        Mesh::RemoveObjectUser(m_MeshUsers[j]);
    }
    int k = 0;
    for (int j = 0; j < kMaxMeshes; ++j)
    {
        Mesh* mesh = PPtr<Mesh>(m_Meshes[j].instanceID).Deref();
        // Only meshes with exactly one sub-mesh are taken, as FillTriangleList reads sub-mesh 0
        // alone.
        if (mesh == nullptr || mesh->GetSubMeshCount() != 1)
            continue;
        m_CachedMeshes[k] = mesh;
        FillTriangleList(*mesh, m_CachedIndices[k]);
        // A mesh named twice is cached twice but linked once, so its list holds a single node of
        // this renderer. References A, empty, A fill cache slots 0 and 1 with A, and only node 0
        // is linked.
        bool linked = false;
        for (int m = 0; m < k; ++m)
            linked = linked || (m_CachedMeshes[m] == mesh && m_MeshUsers[m].IsInList());
        if (!linked)
            mesh->AddObjectUser(m_MeshUsers[k]);
        // Advances only for an accepted mesh, which packs the cache to the front whatever gaps the
        // references have.
        ++k;
    }
}

// Goes through all slots, because the same mesh may fill several. The others keep their places, so
// an empty slot can afterwards stand before a filled one.
void ParticleSystemRenderer::OnMeshDeleted(Mesh* mesh)
{
    for (int i = 0; i < kMaxMeshes; ++i)
        if (m_CachedMeshes[i] == mesh)
        {
            m_CachedMeshes[i] = nullptr;
            Mesh::RemoveObjectUser(m_MeshUsers[i]);
        }
}

// The visit marked as root replaces the box and the others grow it. The root therefore has to come
// first, and a walk that reports no root needs a box that is already filled.
void ParticleSystemRenderer::ComputeBounds(ParticleSystem& system, MinMaxAABB& box, bool isRoot)
{
    Vector3f position;
    Quaternionf rotation;
    GetRootTransform().GetPositionAndRotation(position, rotation);
    VisitDrawnSystems(
        system,
        [&](ParticleSystem& drawn, bool root) {
            AABB local = SystemBoxOf(drawn.GetRuntime());
            if (!drawn.GetSettings().moveWithTransform)
            {
                // Systems that do not move with the transform keep their bounds in world space;
                // the copy keeps the source intact while the result is written to local.
                AABB world = local;
                InverseTransformAABBByPositionRotation(world, position, rotation, local);
            }
            const MinMaxAABB part(local);
            if (root)
                box = part;
            else
            {
                box.m_Min = Min(box.m_Min, part.m_Min);
                box.m_Max = Max(box.m_Max, part.m_Max);
            }
        },
        isRoot);
}

void ParticleSystemRenderer::SetLocalBounds(const AABB& box)
{
    // The box is expected in the renderer's local space, without scale, as ComputeBounds yields
    // it.
    m_LocalBounds = box;
    SetInRendererList(true);
}

// Adds to the count it is given, so the caller sets the starting value.
void ParticleSystemRenderer::CountRenderedParticles(ParticleSystem& system, int& count, bool isRoot)
{
    VisitDrawnSystems(
        system, [&](ParticleSystem& drawn, bool) { count += int(drawn.GetStore().GetParticleCount()); }, isRoot);
}

// Switches the channel on in the staging store as well, so that both stores of a system carry the
// same one.
void ParticleSystemRenderer::PrepareMeshRotationAxes(ParticleSystem& system, bool isRoot)
{
    VisitDrawnSystems(
        system,
        [](ParticleSystem& drawn, bool) {
            drawn.GetStore().SetUsesAxisOfRotation();
            drawn.GetStagingStore().SetUsesAxisOfRotation();
        },
        isRoot);
}

int GetParticleRendererRenderMode(BaseRenderer* renderer)
{
    // The type test has to precede the cast below; -1 stands for a null renderer or one of another
    // kind.
    if (renderer == nullptr || renderer->GetRendererType() != kRendererParticleSystem)
        return -1;
    return static_cast<ParticleSystemRenderer*>(renderer)->GetRenderMode();
}
