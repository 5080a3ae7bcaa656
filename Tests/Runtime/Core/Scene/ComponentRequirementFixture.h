#pragma once
// Stand-ins of the engine classes that the component rules name, registered under their class
// names and IDs, over a registry of their own. Each stand-in records its destruction, so that the
// order in which a hierarchy goes can be read back.

#include <string>
#include <vector>

#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

// "<class>@<game object>" for every stand-in component deleted while the fixture is alive, in
// order.
std::vector<std::string>& RequirementDestructions();

#define REQUIREMENT_STAND_IN(TYPE, PARENT, ID, DECLARE)                                       \
    class TYPE : public PARENT                                                                \
    {                                                                                         \
        DECLARE(TYPE, PARENT, ID)                                                             \
    public:                                                                                   \
        TYPE(MemoryLabel label, ObjectCreationMode mode) : PARENT(label, mode) {}             \
        ~TYPE() override { if (GetClassID() == ID) RecordDestruction(*this); }                \
    };

void RecordDestruction(Varav::Component& component);

REQUIREMENT_STAND_IN(Renderer, Varav::Component, 25, DECLARE_ABSTRACT_OBJECT_CLASS)
REQUIREMENT_STAND_IN(MeshRenderer, Renderer, 23, DECLARE_OBJECT_CLASS)
REQUIREMENT_STAND_IN(SpriteRenderer, Renderer, 212, DECLARE_OBJECT_CLASS)
REQUIREMENT_STAND_IN(MeshFilter, Varav::Component, 33, DECLARE_OBJECT_CLASS)
REQUIREMENT_STAND_IN(TextMesh, Varav::Component, 102, DECLARE_OBJECT_CLASS)
REQUIREMENT_STAND_IN(Rigidbody, Varav::Component, 54, DECLARE_OBJECT_CLASS)
REQUIREMENT_STAND_IN(Joint, Varav::Component, 57, DECLARE_ABSTRACT_OBJECT_CLASS)
REQUIREMENT_STAND_IN(HingeJoint, Joint, 59, DECLARE_OBJECT_CLASS)
REQUIREMENT_STAND_IN(Collider, Varav::Component, 56, DECLARE_ABSTRACT_OBJECT_CLASS)
REQUIREMENT_STAND_IN(BoxCollider, Collider, 65, DECLARE_OBJECT_CLASS)
REQUIREMENT_STAND_IN(Rigidbody2D, Varav::Component, 50, DECLARE_OBJECT_CLASS)
REQUIREMENT_STAND_IN(Collider2D, Varav::Component, 53, DECLARE_ABSTRACT_OBJECT_CLASS)
REQUIREMENT_STAND_IN(BoxCollider2D, Collider2D, 61, DECLARE_OBJECT_CLASS)
REQUIREMENT_STAND_IN(AudioBehaviour, Varav::Component, 180, DECLARE_ABSTRACT_OBJECT_CLASS)
REQUIREMENT_STAND_IN(AudioListener, AudioBehaviour, 81, DECLARE_OBJECT_CLASS)
REQUIREMENT_STAND_IN(AudioSource, AudioBehaviour, 82, DECLARE_OBJECT_CLASS)
REQUIREMENT_STAND_IN(AudioLowPassFilter, Varav::Component, 169, DECLARE_OBJECT_CLASS)

// Not a component at all.
class Mesh : public EditorExtension
{
    DECLARE_OBJECT_CLASS(Mesh, EditorExtension, 43)
public:
    Mesh(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

// A component whose deactivation runs a callback, as a script's OnDisable would.
class DeactivationProbe : public Varav::Component
{
    DECLARE_OBJECT_CLASS(DeactivationProbe, Varav::Component, 200)
public:
    DeactivationProbe(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    ~DeactivationProbe() override { RecordDestruction(*this); }
    void Deactivate(int operation) override
    {
        ++deactivations;
        if (onDeactivate != nullptr)
            onDeactivate(*this);
    }
    void (*onDeactivate)(DeactivationProbe&) = nullptr;
    Object* target = nullptr;
    int deactivations = 0;
};

class ComponentRequirementScope
{
public:
    ComponentRequirementScope();
    ~ComponentRequirementScope();
};

// An active game object holding only a transform; under the parent when given.
Varav::GameObject& MakeBareGameObject(const char* name, Varav::GameObject* parent = nullptr);
// The class names of the game object's components, in order.
std::vector<std::string> ComponentClassNames(Varav::GameObject& gameObject);
