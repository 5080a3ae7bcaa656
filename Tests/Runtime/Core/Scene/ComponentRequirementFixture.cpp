#include "Tests/Runtime/Core/Scene/ComponentRequirementFixture.h"

#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

#define REQUIREMENT_CLASS(TYPE)  \
    IMPLEMENT_OBJECT_CLASS(TYPE) \
    IMPLEMENT_OBJECT_SERIALIZE(TYPE)

REQUIREMENT_CLASS(Renderer)
REQUIREMENT_CLASS(MeshRenderer)
REQUIREMENT_CLASS(SpriteRenderer)
REQUIREMENT_CLASS(MeshFilter)
REQUIREMENT_CLASS(TextMesh)
REQUIREMENT_CLASS(Rigidbody)
REQUIREMENT_CLASS(Joint)
REQUIREMENT_CLASS(HingeJoint)
REQUIREMENT_CLASS(Collider)
REQUIREMENT_CLASS(BoxCollider)
REQUIREMENT_CLASS(Rigidbody2D)
REQUIREMENT_CLASS(Collider2D)
REQUIREMENT_CLASS(BoxCollider2D)
REQUIREMENT_CLASS(AudioBehaviour)
REQUIREMENT_CLASS(AudioListener)
REQUIREMENT_CLASS(AudioSource)
REQUIREMENT_CLASS(AudioLowPassFilter)
REQUIREMENT_CLASS(Mesh)
REQUIREMENT_CLASS(DeactivationProbe)

namespace
{
bool gRecording = false;
}

std::vector<std::string>& RequirementDestructions()
{
    // Outlives a single scope, which is why the scope's constructor empties it.
    static std::vector<std::string> destructions;
    return destructions;
}

void RecordDestruction(Varav::Component& component)
{
    if (!gRecording)
        return;
    // A component removed on its own has already left its game object and is recorded as
    // "HingeJoint@"; one that goes with its hierarchy still has it, as in "BoxCollider@A1".
    Varav::GameObject* gameObject = component.GetGameObjectPtr();
    RequirementDestructions().push_back(component.GetClassName() + "@" +
                                        (gameObject != nullptr ? gameObject->GetName() : ""));
}

ComponentRequirementScope::ComponentRequirementScope()
{
    RequirementDestructions().clear();
    Object::StaticInitialize();
    Varav::GameObject::RegisterClass();
    Transform::RegisterClass();
    MeshRenderer::RegisterClass();
    SpriteRenderer::RegisterClass();
    MeshFilter::RegisterClass();
    TextMesh::RegisterClass();
    Rigidbody::RegisterClass();
    HingeJoint::RegisterClass();
    BoxCollider::RegisterClass();
    Rigidbody2D::RegisterClass();
    BoxCollider2D::RegisterClass();
    AudioListener::RegisterClass();
    AudioSource::RegisterClass();
    AudioLowPassFilter::RegisterClass();
    Mesh::RegisterClass();
    DeactivationProbe::RegisterClass();
    Object::InitializeClasses();
    Object::ResetRuntimeInstanceIDCounterForTests();
    CreateMessageRegistry();
    GetMessageRegistry().Initialize();
    Varav::GameObject::InitializeClass();
    InitializeComponentRules();
    // Set last, once classes and rules are in place.
    gRecording = true;
}

ComponentRequirementScope::~ComponentRequirementScope()
{
    // Off before the leftovers are deleted, so that the list keeps just what went during the test.
    gRecording = false;
    // Objects go first, while the classes and rules are still set up.
    DeleteAllObjectsByInstanceID();
    CleanupComponentRules();
    Varav::GameObject::CleanupClass();
    Object::StaticDestroy();
}

Varav::GameObject& MakeBareGameObject(const char* name, Varav::GameObject* parent)
{
    // The null pointer ends the variable-length list of component names.
    Varav::GameObject* gameObject = NewGameObjectWithComponents(name, "Transform", nullptr);
    if (parent != nullptr)
        gameObject->GetTransformPtr()->SetParent(parent->GetTransformPtr());
    return *gameObject;
}

std::vector<std::string> ComponentClassNames(Varav::GameObject& gameObject)
{
    std::vector<std::string> names;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        names.push_back(Object::ClassIDToName(gameObject.GetComponentClassIDAtIndex(i)));
    return names;
}
