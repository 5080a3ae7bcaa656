/*
 * Passes the wind to a tree's shader just before the object is drawn. InitializeClass registers
 * the message handler and GetSupportedMessages announces the message; the handler then calls
 * OnWillRenderObject, which computes the wind and sets it on the renderer in a property block.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/Camera/WindZone.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

IMPLEMENT_OBJECT_CLASS(Tree)
IMPLEMENT_OBJECT_SERIALIZE(Tree)

namespace
{
const FastPropertyName& WindProperty()
{
    static const FastPropertyName name = MakePropertyName("_Wind");
    return name;
}

void OnWillRenderObjectMessage(Object* receiver, int, MessageData&)
{
    static_cast<Tree*>(receiver)->OnWillRenderObject();
}
} // namespace

Tree::Tree(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode)
{
}

void Tree::InitializeClass()
{
    // Creates the property name at class start instead of during the first rendering.
    WindProperty();
    RegisterMessageCallback(kClassID, kOnWillRenderObject, &OnWillRenderObjectMessage, 0);
}

template <class TransferFunction>
void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

uint32_t Tree::GetSupportedMessages()
{
    return Varav::kSupportsOnWillRenderObject;
}

void Tree::OnWillRenderObject()
{
    Varav::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // Matches the exact class, which is what makes the cast to MeshRenderer below valid.
    Varav::Component* found = gameObject->FindComponentExact(MeshRenderer::kClassID);
    if (found == nullptr)
        return;
    MeshRenderer& renderer = static_cast<MeshRenderer&>(*found);
    Vector4f wind(0.0f, 0.0f, 0.0f, 0.0f);
    WindZone::ComputeWindForce(wind, GetWindZoneList(), renderer.GetWorldAABB());
    Vector3f local(wind.x, wind.y, wind.z);
    // Only the direction is turned, so the object's position plays no part. For a tree turned half
    // round about y, a world wind of (1, 0, 0) becomes (-1, 0, 0). Without a transform the wind
    // stays in world space.
    if (Transform* transform = gameObject->GetTransformPtr())
        local = transform->InverseTransformDirection(local);
    // Whatever else the block held is dropped: the tree's shader reads only the wind.
    MaterialPropertyBlock block;
    const float value[4] = {local.x, local.y, local.z, wind.w};
    block.AddVector(WindProperty().index, value);
    renderer.SetPropertyBlock(block);
}
