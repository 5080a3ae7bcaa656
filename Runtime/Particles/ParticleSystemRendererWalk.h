#pragma once
// The walk over the systems one particle system renderer draws: its own, then each descendant
// game object's system down every branch until a game object without a system or with a renderer
// of its own. Shared by the renderer's bookkeeping and its drawing flow.

#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

template <class Visitor>
void ParticleSystemRenderer::VisitDrawnSystems(ParticleSystem& system, Visitor&& visit, bool isRoot)
{
    visit(system, isRoot);
    Varav::GameObject* gameObject = system.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChildPtr(i);
        Varav::GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject == nullptr)
            continue;
        // A branch ends at the first game object without a system; a child with a renderer of its
        // own draws its subtree itself.
        ParticleSystem* childSystem = static_cast<ParticleSystem*>(childObject->FindComponentDerived(ParticleSystem::kClassID));
        if (childSystem == nullptr || childObject->FindComponentDerived(kClassID) != nullptr)
            continue;
        VisitDrawnSystems(*childSystem, visit, false);
    }
}
