#pragma once
// Ready-to-render game objects of the six primitive shapes, built from the player's built-in
// meshes: Transform, MeshFilter with the shape's mesh, a fitting collider and a MeshRenderer with
// the default diffuse material.
//
// Meshes, renderers and colliders live in feature modules above the core; the calls into them go
// through the services below, which those modules install. A service not installed is skipped:
// the game object is still built with its components.

#include <cstdint>

class Object;
namespace Varav
{
class Component;
class GameObject;
}

// The managed enumeration VaravEngine.PrimitiveType.
enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5
};

struct PrimitiveServices
{
    // MeshFilter::SetSharedMesh; instance ID 0 stores no mesh.
    void (*setSharedMesh)(Varav::Component& meshFilter, int32_t meshInstanceID);
    // Through the physics module's interface.
    void (*setCapsuleHeight)(Varav::Component& capsuleCollider, float height);
    // Made on first use from the shader "Diffuse"; null when it cannot be.
    Object* (*getDefaultDiffuseMaterial)();
    // Renderer::SetMaterial; instance ID 0 stores no material.
    void (*setMaterial)(Varav::Component& renderer, int index, int32_t materialInstanceID);
};

void SetPrimitiveServices(const PrimitiveServices& services);
// For a module that fills its own entries and leaves the others as they are.
PrimitiveServices& GetPrimitiveServices();
void ClearPrimitiveServices();

// Null, creating nothing, for a type outside 0 to 5 (negative ones included).
Varav::GameObject* CreatePrimitive(int type);
