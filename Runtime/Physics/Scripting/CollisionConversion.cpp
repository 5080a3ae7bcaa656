/*
 * Turns a native collision record into the managed object for the side it is delivered to.
 * InstallPhysicsScripting hands ConvertCollisionToManaged over as the converter; each conversion
 * first asks Layout for the field offsets, which are looked up by name and kept until the managed
 * classes change. The converter then writes straight into the new objects at those offsets through
 * Store, with Wrapper turning native objects into managed references. If a class or one of the
 * fields is missing, nothing is built and the result is null.
 */
#include "Runtime/Physics/Scripting/PhysicsScripting.h"

#include <cstring>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
// The class table must keep the contact entry directly after the collision entry; moving either
// one alone makes this index fetch another class.
const int kManagedContactPoint = kManagedCollision + 1;

// Field offsets as the runtime laid the classes out; a value type's count from its data, an
// object's from the object's start.
struct ManagedLayout
{
    MonoClass* collision = nullptr;
    MonoClass* contact = nullptr;
    int relativeVelocity = -1, rigidbody = -1, collider = -1, contacts = -1;
    int point = -1, normal = -1, thisCollider = -1, otherCollider = -1;
    bool valid = false;
};

// Mono counts a field's offset from the object header even in a value type, while an array element
// holds bare data. So the header is taken off for those: with a 16-byte MonoObject, a first field
// at 16 becomes 0. A missing field gives -1.
int FieldOffset(MonoClass* klass, const char* name, bool valueType)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    if (field == nullptr)
        return -1;
    const int offset = int(mono_field_get_offset(field));
    return valueType ? offset - int(sizeof(MonoObject)) : offset;
}

const ManagedLayout& Layout()
{
    // Starts with null classes and valid false, so a lookup that finds neither class matches at
    // once and is still refused by the converter.
    static ManagedLayout layout;
    ManagedClassTable& table = GetMonoManager().GetClassTable();
    MonoClass* collision = table.GetClass(kManagedCollision);
    MonoClass* contact = table.GetClass(kManagedContactPoint);
    // A domain reload brings new classes.
    if (collision == layout.collision && contact == layout.contact)
        return layout;
    // Cleared before the early return below, so the offsets and the valid flag of the old classes
    // cannot outlive them.
    layout = ManagedLayout();
    layout.collision = collision;
    layout.contact = contact;
    if (collision == nullptr || contact == nullptr)
        return layout;
    layout.relativeVelocity = FieldOffset(collision, "m_RelativeVelocity", false);
    layout.rigidbody = FieldOffset(collision, "m_Rigidbody", false);
    layout.collider = FieldOffset(collision, "m_Collider", false);
    layout.contacts = FieldOffset(collision, "m_Contacts", false);
    layout.point = FieldOffset(contact, "m_Point", true);
    layout.normal = FieldOffset(contact, "m_Normal", true);
    layout.thisCollider = FieldOffset(contact, "m_ThisCollider", true);
    layout.otherCollider = FieldOffset(contact, "m_OtherCollider", true);
    layout.valid = layout.relativeVelocity >= 0 && layout.rigidbody >= 0 && layout.collider >= 0 && layout.contacts >= 0 &&
                   layout.point >= 0 && layout.normal >= 0 && layout.thisCollider >= 0 && layout.otherCollider >= 0;
    return layout;
}

MonoObject* Wrapper(Object* object)
{
    return object != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(object)) : nullptr;
}

template <class T>
void Store(uint8_t* base, int offset, const T& value)
{
    std::memcpy(base + offset, &value, sizeof value);
}
}

// Boehm does not move objects and needs no write barriers: references are stored as they are.
_MonoObject* ConvertCollisionToManaged(CollisionRecord& record)
{
    const ManagedLayout& layout = Layout();
    if (!layout.valid)
        return nullptr;
    MonoDomain* domain = mono_domain_get();
    // Delivered to B, the other side is A, and the contacts are turned round.
    const bool toB = record.side != 0;
    Rigidbody* otherBody = toB ? record.bodyA : record.bodyB;
    Collider* otherCollider = toB ? record.colliderA : record.colliderB;
    // Negated for A, while the normals are negated for B: a record of (0, -3, 0) reaches A as (0,
    // 3, 0) and B unchanged.
    const Vector3f relativeVelocity = toB ? record.relativeVelocity : -record.relativeVelocity;

    // No contacts still give an empty array, not null.
    const size_t count = record.contacts.size();
    MonoArray* contacts = mono_array_new(domain, layout.contact, uintptr_t(count));
    const int elementSize = mono_class_array_element_size(layout.contact);
    for (size_t i = 0; i < count; ++i)
    {
        const ContactPointRecord& contact = record.contacts[i];
        uint8_t* element = reinterpret_cast<uint8_t*>(mono_array_addr_with_size(contacts, elementSize, uintptr_t(i)));
        Store(element, layout.point, contact.point);
        Store(element, layout.normal, toB ? -contact.normal : contact.normal);
        Store(element, layout.thisCollider, Wrapper(toB ? contact.otherCollider : contact.thisCollider));
        Store(element, layout.otherCollider, Wrapper(toB ? contact.thisCollider : contact.otherCollider));
    }
    MonoObject* collision = mono_object_new(domain, layout.collision);
    uint8_t* base = reinterpret_cast<uint8_t*>(collision);
    Store(base, layout.relativeVelocity, relativeVelocity);
    Store(base, layout.rigidbody, Wrapper(otherBody));
    Store(base, layout.collider, Wrapper(otherCollider));
    Store(base, layout.contacts, contacts);
    return collision;
}

void InstallPhysicsScripting()
{
    SetCollisionConverter(&ConvertCollisionToManaged);
}
