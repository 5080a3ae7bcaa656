/*
 * Builds a ready game object for one of six shapes from a table row naming its collider class, its
 * mesh and the way the collider is fitted. CreatePrimitive creates the object with its components,
 * then sets the mesh, fits the collider and sets the material, in that order because one kind of
 * fitting depends on the mesh. The setters are function pointers in one table shared by the whole
 * process, which other code fills before shapes are made.
 */
#include "Runtime/Serialize/Primitives.h"

#include "Runtime/Core/Misc/GameObjectQueries.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"

namespace
{
enum
{
    kRendererClassID = 25,
    kMeshFilterClassID = 33,
    kMeshClassID = 43,
    kColliderClassID = 56,
    kCapsuleColliderClassID = 136
};

enum ColliderFitting
{
    kFitNone,
    kFitCapsuleHeight,
    kFitToMesh
};

struct PrimitiveDefinition
{
    const char* name;
    const char* colliderClass;
    const char* meshName;
    ColliderFitting fitting;
};

// Indexed directly by the type number, so the rows must stay in the order of PrimitiveType: type 3
// picks "Cube".
const PrimitiveDefinition kPrimitives[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx", kFitNone},
    {"Capsule", "CapsuleCollider", "New-Capsule.fbx", kFitCapsuleHeight},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx", kFitCapsuleHeight},
    {"Cube", "BoxCollider", "Cube.fbx", kFitToMesh},
    {"Plane", "MeshCollider", "New-Plane.fbx", kFitToMesh},
    {"Quad", "MeshCollider", "Quad.fbx", kFitToMesh},
};

PrimitiveServices gPrimitiveServices = {};

int32_t InstanceIDOf(Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
}

void SetPrimitiveServices(const PrimitiveServices& services)
{
    gPrimitiveServices = services;
}

PrimitiveServices& GetPrimitiveServices()
{
    return gPrimitiveServices;
}

void ClearPrimitiveServices()
{
    gPrimitiveServices = PrimitiveServices{};
}

Varav::GameObject* CreatePrimitive(int type)
{
    // The cast turns a negative type into a huge unsigned number (-1 becomes 4294967295), so one
    // comparison refuses both ends.
    if (static_cast<unsigned>(type) >= std::size(kPrimitives))
        return nullptr;
    const PrimitiveDefinition& definition = kPrimitives[type];

    Varav::GameObject* gameObject =
        NewGameObjectWithComponents(definition.name, "MeshFilter", definition.colliderClass, "MeshRenderer", nullptr);
    if (gameObject == nullptr)
        return nullptr;

    if (Varav::Component* meshFilter = gameObject->FindComponentDerived(kMeshFilterClassID))
    {
        Object* mesh = GetBuiltinResourceTable().GetResource(kMeshClassID, definition.meshName);
        if (gPrimitiveServices.setSharedMesh != nullptr)
            gPrimitiveServices.setSharedMesh(*meshFilter, InstanceIDOf(mesh));
    }

    switch (definition.fitting)
    {
    // The cylinder shares the capsule collider, so it gets the same height of 2.
    case kFitCapsuleHeight:
        if (Varav::Component* capsule = gameObject->FindComponentDerived(kCapsuleColliderClassID))
            if (gPrimitiveServices.setCapsuleHeight != nullptr)
                gPrimitiveServices.setCapsuleHeight(*capsule, 2.0f);
        break;
    // The lookup uses the colliders' common class ID, so one branch serves the box and the mesh
    // colliders.
    case kFitToMesh:
        // Reset now that the mesh is set, so that the collider takes the mesh's bounds or the mesh.
        if (Varav::Component* collider = gameObject->FindComponentDerived(kColliderClassID))
            AwakeObjectCreatedFromScript(*collider);
        break;
    case kFitNone:
        break;
    }

    if (Varav::Component* renderer = gameObject->FindComponentDerived(kRendererClassID))
    {
        // Without the getter the setter is still called, with ID 0.
        Object* material = gPrimitiveServices.getDefaultDiffuseMaterial != nullptr ? gPrimitiveServices.getDefaultDiffuseMaterial() : nullptr;
        if (gPrimitiveServices.setMaterial != nullptr)
            gPrimitiveServices.setMaterial(*renderer, 0, InstanceIDOf(material));
    }
    return gameObject;
}
