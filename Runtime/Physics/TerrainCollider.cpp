/*
 * Builds a height-field shape from the heightmap of the referenced terrain data, plus capsule
 * actors for its trees. CreateShape drops everything old, resolves the heightmap, fills the
 * description, links the collider into the heightmap's list and then makes the trees. That list
 * calls back through the two function pointers set in the constructor, to rebuild or to release.
 * Cleanup undoes all of it, and it also runs before the first creation, when there is nothing to
 * undo.
 */
#include "Runtime/Physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsManager.h"

IMPLEMENT_OBJECT_CLASS(TerrainCollider)
IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

using namespace PhysicsKit;

namespace
{
const int kTerrainDataClassID = 156;
const int kDataDestroyed = 256;
// Bits 3, 17 and 20 of the shape flags: the terrain and its trees take part in contacts and rays.
const uint32_t kTerrainShapeFlags = 1179656u;
// Lower limit for a tree capsule's radius and height, so that a tree of scale 0 still gives the
// kit positive sizes.
const float kSmallestTreeSize = 0.00001f;

float Reciprocal(float value)
{
    return value != 0 ? 1.0f / value : 0.0f;
}

// The node carries its owner as a void pointer; the constructor stored a TerrainCollider there, so
// the cast returns to the same type.
void RebuildFromHeightmap(void* owner)
{
    static_cast<TerrainCollider*>(owner)->CreateShape(nullptr);
}

void ReleasedWithHeightmap(void* owner)
{
    static_cast<TerrainCollider*>(owner)->Cleanup();
}

void OnTerrainChanged(Object* receiver, int, MessageData& data)
{
    static_cast<TerrainCollider*>(receiver)->TerrainChanged(static_cast<int>(data.data));
}

// The stored reference names the terrain data's class, which the physics module does not link.
struct TerrainDataReference
{
    // Points at the collider's own member, so a read puts the instance ID straight into it.
    PPtr<Object>* reference;
    static const char* GetTypeString() { return "PPtr<TerrainData>"; }
    template <class T>
    void Transfer(T& t)
    {
        t.TransferPPtr(reference->InstanceIDRef());
    }
};

// Looks only at the prefab's own components and takes the first capsule, derived classes included;
// further capsules are ignored.
CapsuleCollider* FindCapsule(Varav::GameObject& prefab)
{
    for (int i = 0; i < prefab.GetComponentCount(); ++i)
        if (IsDerivedFromClassID(prefab.GetComponentClassIDAtIndex(i), CapsuleCollider::kClassID))
            return static_cast<CapsuleCollider*>(prefab.GetComponentPtrAtIndex(i));
    return nullptr;
}
} // namespace

TerrainCollider::TerrainCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_ReciprocalSize(0, 0, 0), m_CreateTreeColliders(true)
{
    // This only prepares the node; it joins a list in CreateShape, once a shape exists.
    m_HeightmapLink.owner = this;
    m_HeightmapLink.rebuild = &RebuildFromHeightmap;
    m_HeightmapLink.released = &ReleasedWithHeightmap;
}

TerrainCollider::~TerrainCollider()
{
    // The base destructor's cleanup reaches only the general part once this part is gone.
    Cleanup();
    m_HeightmapLink.Unlink();
}

void TerrainCollider::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTerrainChanged, &OnTerrainChanged, kOnTerrainChanged.parameterClassID);
}

template <class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    TerrainDataReference data{&m_TerrainData};
    transfer.Transfer(data, "m_TerrainData");
    transfer.Transfer(m_CreateTreeColliders, "m_CreateTreeColliders");
    // A load may bring another reference, so the missing-data message is allowed once more.
    if constexpr (TransferFunction::IsReading())
        m_MissingDataTold = false;
}

void TerrainCollider::SetTerrainSize(const Vector3f& size)
{
    // A size of (500, 600, 0) is kept as about (0.002, 0.00167, 0).
    m_ReciprocalSize = Vector3f(Reciprocal(size.x), Reciprocal(size.y), Reciprocal(size.z));
}

Object* TerrainCollider::GetTerrainData() const
{
    // The reference can name an object of another class, so the class is tested on each call and a
    // wrong one counts as none.
    Object* data = m_TerrainData.Deref();
    return data != nullptr && data->IsDerivedFrom(kTerrainDataClassID) ? data : nullptr;
}

void TerrainCollider::SetTerrainData(const PPtr<Object>& terrainData)
{
    if (terrainData.GetInstanceID() == m_TerrainData.GetInstanceID())
        return;
    m_TerrainData = terrainData;
    Varav::GameObject* gameObject = GetGameObjectPtr();
    // An inactive or disabled collider builds nothing, but it must still drop the shape made from
    // the previous data.
    if (gameObject != nullptr && gameObject->IsActive() && GetEnabled())
        CreateShape(nullptr);
    else
        Cleanup();
}

// Null when the data, the terrain manager or the heightmap is missing. A result that is not null
// therefore proves that the manager exists, which CreateShape relies on when it dereferences
// GetITerrainManager.
Heightmap* TerrainCollider::ResolveHeightmap() const
{
    Object* data = GetTerrainData();
    ITerrainManager* terrain = GetITerrainManager();
    return data != nullptr && terrain != nullptr ? terrain->GetHeightmapOfData(*data) : nullptr;
}

void TerrainCollider::CreateShape(Rigidbody* ignore)
{
    // A rebuild never leaves the old kit objects behind.
    Cleanup();
    Heightmap* heightmap = ResolveHeightmap();
    if (heightmap == nullptr)
    {
        TellMissingTerrainData();
        return;
    }
    ITerrainManager& terrain = *GetITerrainManager();
    void* field = terrain.GetHeightField(*heightmap);
    if (field == nullptr)
        return;

    const Vector3f size = terrain.GetSize(*heightmap);
    SetTerrainSize(size);
    // In numbers: a terrain 600 high gets a height scale of 600 / 32766, about 0.0183 per sample
    // step. Material index 300 is split into high bits 300 >> 7 = 2 here and low bits 44 in the
    // words, since 2 * 128 + 44 = 300.
    HeightFieldShapeDesc desc;
    desc.shapeFlags = kTerrainShapeFlags;
    desc.heightField = static_cast<HeightField*>(field);
    // The sample value 32766 is the full height.
    desc.heightScale = size.y / 32766.0f;
    // Rows run along x: the scales are the spacing of the samples.
    const Vector3f scale = terrain.GetScale(*heightmap);
    desc.rowScale = scale.x;
    desc.columnScale = scale.z;
    // The words carry the low 7 bits of the material index.
    desc.materialIndexHighBits = static_cast<uint16_t>(terrain.GetMaterialIndex(*heightmap) >> 7);
    desc.holeMaterial = 1;
    desc.meshFlags = 1;
    CreateShapeCommon(desc, true, ignore);
    if (m_Shape == nullptr)
        return;
    // Linking waits until there is a shape. A rebuild called from the list runs Cleanup and then
    // comes here, so the node leaves and rejoins the list during the callback, and code walking
    // that list must allow for it.
    terrain.LinkColliderFirst(*heightmap, m_HeightmapLink);
    if (m_CreateTreeColliders && IsInPlayMode())
        CreateTreeColliders(*GetTerrainData(), *heightmap);
}

// A reference that names nothing, or an object other than terrain data, left the collider without a
// shape and what stood on it falling, with nothing said; no reference at all is the collider's own
// default and stays silent.
void TerrainCollider::TellMissingTerrainData()
{
    // Also silent when the terrain data is there but its heightmap could not be resolved, because
    // the reference itself is then good.
    if (m_MissingDataTold || m_TerrainData.GetInstanceID() == 0 || GetTerrainData() != nullptr)
        return;
    m_MissingDataTold = true;
    Object* named = m_TerrainData.Deref();
    const std::string what = named != nullptr ? "a " + Object::ClassIDToName(named->GetClassID()) : std::string("no object of the loaded files");
    Varav::GameObject* gameObject = GetGameObjectPtr();
    ErrorStringObject(FormatString("The TerrainCollider of game object '%s'%s names terrain data that is not there (%s); it collides with nothing.",
                                   gameObject != nullptr ? gameObject->GetName() : "", InStoredFilePhrase().c_str(), what.c_str()),
                      GetInstanceID());
}

void TerrainCollider::CreateTreeColliders(Object& terrainData, Heightmap& heightmap)
{
    ITerrainManager& terrain = *GetITerrainManager();
    Scene* scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    std::vector<TerrainTreeColliderSource> trees;
    terrain.GetTreeColliderSources(terrainData, trees);
    const Vector3f origin = GetOwnTransform().GetPosition();
    const Vector3f size = terrain.GetSize(heightmap);

    // One description pair serves every tree.
    CapsuleShapeDesc capsule;
    capsule.shapeFlags = kTerrainShapeFlags;
    capsule.group = 0;
    capsule.materialIndex = GetMaterialIndex();
    ActorDesc actor;
    // The actor description holds a pointer to capsule, so each pass below changes the shape by
    // writing to capsule before createActor.
    actor.shapes.push_back(&capsule);
    actor.body = nullptr;
    // The trees report touches as the terrain's own actor does.
    actor.group = ActorGroupForMessages(GetGameObject().GetSupportedMessages());
    for (const TerrainTreeColliderSource& tree : trees)
    {
        // A tree whose prefab is gone or has no capsule is skipped without stopping the others.
        Varav::GameObject* prefab = PPtr<Varav::GameObject>(tree.prefab).Deref();
        if (prefab == nullptr)
            continue;
        CapsuleCollider* source = FindCapsule(*prefab);
        if (source == nullptr)
            continue;
        const float ws = tree.widthScale, hs = tree.heightScale;
        // The height handed on is the part between the round ends. Width scale 2, height scale
        // 1.5, source radius 0.5 and source height 4 give radius 1 and height 6 - 2 = 4. A source
        // height of 1 would give 1.5 - 2, which is raised to kSmallestTreeSize.
        const float radius = std::fabs(ws) * source->GetRadius();
        capsule.radius = std::max(kSmallestTreeSize, radius);
        capsule.height =
            std::max(kSmallestTreeSize, std::max(kSmallestTreeSize, std::fabs(hs * source->GetHeight())) - 2.0f * radius);
        capsule.group = static_cast<uint16_t>(prefab->GetLayer());
        // The capsule stands along the kit's own axis whatever its direction says.
        const Vector3f& centre = source->GetCenter();
        // The tree position is a fraction of the terrain size: origin 100, size 500, position 0.5,
        // centre 0.2 and width scale 2 give x = 100 + 250 + 0.4 = 350.4.
        actor.globalPose = Pose();
        actor.globalPose.t = Vec3(origin.x + size.x * tree.position.x + centre.x * ws,
                                  origin.y + size.y * tree.position.y + centre.y * hs,
                                  origin.z + size.z * tree.position.z + centre.z * ws);
        Actor* made = scene->createActor(actor);
        if (made == nullptr || made->getNbShapes() == 0)
        {
            // ReleaseTreeColliders finds actors through their shapes, so an actor without a shape
            // has to be released here.
            if (made != nullptr)
                scene->releaseActor(*made);
            ErrorString("Could not create tree colliders. Maybe there are more Trees then PhysX can handle?");
            // All or nothing: the trees already made go too, while the terrain's own shape stays.
            ReleaseTreeColliders();
            return;
        }
        // A contact leads from shape to collider through userData, so a touched tree reports the
        // terrain collider; WheelCollider::GetGroundHit reads it this way.
        made->getShapes()[0]->userData = this;
        m_TreeShapes.push_back(made->getShapes()[0]);
    }
}

// Only the shapes are kept, so each actor is reached through its shape. The list must be cleared
// afterwards, because its pointers no longer lead to live shapes.
void TerrainCollider::ReleaseTreeColliders()
{
    for (Shape* shape : m_TreeShapes)
    {
        Actor& actor = shape->getActor();
        actor.getScene().releaseActor(actor);
    }
    m_TreeShapes.clear();
}

void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    ReleaseTreeColliders();
    m_HeightmapLink.Unlink();
}

void TerrainCollider::TerrainChanged(int flags)
{
    // Other flags need nothing here, since rebuilds arrive through RebuildFromHeightmap.
    if (flags == kDataDestroyed)
        Cleanup();
}

void TerrainCollider::GetWorldPoseMatrix(Matrix4x4f& out)
{
    // The terrain ignores the transform's rotation and scale.
    out.SetTR(GetOwnTransform().GetPosition(), Quaternionf(0, 0, 0, 1));
}

void TerrainCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    if (m_Shape != nullptr)
        SetGlobalPoseFromTransform();
}
