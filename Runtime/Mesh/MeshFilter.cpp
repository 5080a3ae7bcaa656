/*
 * Keeps one mesh reference in step with whatever uses it on the same game object. A change enters
 * through SetSharedMesh, through loading or through an added component, and is pushed outward to
 * the renderer and the emitter; nothing flows back from them into the filter. GetMeshInstance
 * swaps the shared mesh for the filter's own copy and takes the same outward path. The emitter is
 * reached only through a table of hooks that starts empty.
 */
#include "Runtime/Mesh/MeshFilter.h"

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Mesh/MeshRenderer.h"

IMPLEMENT_OBJECT_CLASS(MeshFilter)
IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

namespace
{
enum { kMeshParticleEmitterClassID = 87 };

// setMesh decides whether emitters are looked up at all. getMesh is optional: without it
// AssignMeshToRenderer cannot compare and sets the emitter's mesh every time.
MeshFilterEmitterHooks gEmitterHooks = {nullptr, nullptr};

void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

// The emitter beside the filter, when the particles have installed their seam.
Varav::Component* FindEmitter(Varav::GameObject& gameObject)
{
    if (gEmitterHooks.setMesh == nullptr)
        return nullptr;
    return gameObject.FindComponentDerived(kMeshParticleEmitterClassID);
}

MeshRenderer* FindRenderer(Varav::GameObject& gameObject)
{
    return static_cast<MeshRenderer*>(gameObject.FindComponentExact(MeshRenderer::kClassID));
}
}

MeshFilterEmitterHooks& GetMeshFilterEmitterHooks()
{
    return gEmitterHooks;
}

void MeshFilter::InitializeClass()
{
    // Files from before the level-of-detail mesh was folded into the mesh.
    RegisterAllowedFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    // m_Mesh is a PPtr, so the old pointer type is accepted along with the old field name.
    RegisterAllowedTypeRename("PPtr<LodMesh>", "PPtr<Mesh>");
    RegisterMessageCallback(kClassID, kOnDidAddComponent, &OnDidAddComponent, kOnDidAddComponent.parameterClassID);
}

template <class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", 0x800);
}

void MeshFilter::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    // Stored before the early return, so a filter without a game object still keeps the mesh and
    // can hand it over at a later awake.
    m_Mesh = mesh;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (MeshRenderer* renderer = FindRenderer(*gameObject))
        renderer->SetSharedMesh(m_Mesh);
    if (Varav::Component* emitter = FindEmitter(*gameObject))
        gEmitterHooks.setMesh(*emitter, m_Mesh.GetInstanceID());
}

Mesh* MeshFilter::GetMeshInstance()
{
    Mesh* copy = CreateMeshInstance(m_Mesh.Deref(), *this);
    const int32_t copyID = copy != nullptr ? copy->GetInstanceID() : 0;
    // When the mesh returned is the one already held, nothing is pushed again. A null copy counts
    // as id 0.
    if (m_Mesh.GetInstanceID() != copyID)
        SetSharedMesh(PPtr<Mesh>(copyID));
    return copy;
}

void MeshFilter::AssignMeshToRenderer()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    if (MeshRenderer* renderer = FindRenderer(*gameObject))
        if (renderer->GetSharedMesh() != m_Mesh)
            renderer->SetSharedMesh(m_Mesh);
    if (Varav::Component* emitter = FindEmitter(*gameObject))
        if (gEmitterHooks.getMesh == nullptr || gEmitterHooks.getMesh(*emitter) != m_Mesh.GetInstanceID())
            gEmitterHooks.setMesh(*emitter, m_Mesh.GetInstanceID());
}

PPtr<Mesh> GetMeshFilterMesh(Varav::GameObject& gameObject)
{
    MeshFilter* filter = static_cast<MeshFilter*>(gameObject.FindComponentExact(MeshFilter::kClassID));
    return filter != nullptr ? filter->GetSharedMesh() : PPtr<Mesh>();
}
