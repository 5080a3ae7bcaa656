/*
 * Turns a native 2D contact record into the managed collision object that scripts receive, writing
 * its fields directly into memory by offset. Layout2D looks the offsets up by field name and
 * caches them for the current classes, and ConvertCollision2D uses them to fill an array of
 * contact points and then the collision itself. InstallPhysics2DScripting hands the converter to
 * the native side, which reaches it through a function pointer.
 */
#include "Runtime/Physics2D/Scripting/Physics2DBindings.h"

#include <cstring>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
const int kManagedCollision2D = kManagedCollision + 3;
const int kManagedContactPoint2D = kManagedCollision + 4;

// Field offsets as the runtime laid the classes out; a value type's count from its data, an
// object's from the object's start.
struct ManagedLayout2D
{
    MonoClass* collision = nullptr;
    MonoClass* contact = nullptr;
    // An offset of -1 means the field was not found; valid becomes true only when all eight are
    // found.
    int rigidbody = -1, collider = -1, contacts = -1, relativeVelocity = -1;
    int point = -1, normal = -1, otherCollider = -1, ownCollider = -1;
    bool valid = false;
};

// Mono counts offsets from the object header even for value types, but array elements hold bare
// data. With a 16-byte header, a first field reported at 16 therefore becomes 0.
int FieldOffset2D(MonoClass* klass, const char* name, bool valueType)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    if (field == nullptr)
        return -1;
    const int offset = int(mono_field_get_offset(field));
    return valueType ? offset - int(sizeof(MonoObject)) : offset;
}

// The two class pointers are the cache key. A failed lookup is cached as well, so it is not tried
// again until one of the classes changes.
const ManagedLayout2D& Layout2D()
{
    static ManagedLayout2D layout;
    ManagedClassTable& table = GetMonoManager().GetClassTable();
    MonoClass* collision = table.GetClass(kManagedCollision2D);
    MonoClass* contact = table.GetClass(kManagedContactPoint2D);
    // A domain reload brings new classes.
    if (collision == layout.collision && contact == layout.contact)
        return layout;
    // Starts from a blank layout so that no offset of the old classes survives if the new lookup
    // stops early.
    layout = ManagedLayout2D();
    layout.collision = collision;
    layout.contact = contact;
    if (collision == nullptr || contact == nullptr)
        return layout;
    layout.rigidbody = FieldOffset2D(collision, "m_Rigidbody", false);
    layout.collider = FieldOffset2D(collision, "m_Collider", false);
    layout.contacts = FieldOffset2D(collision, "m_Contacts", false);
    layout.relativeVelocity = FieldOffset2D(collision, "m_RelativeVelocity", false);
    layout.point = FieldOffset2D(contact, "m_Point", true);
    layout.normal = FieldOffset2D(contact, "m_Normal", true);
    layout.otherCollider = FieldOffset2D(contact, "m_Collider", true);
    layout.ownCollider = FieldOffset2D(contact, "m_OwnCollider", true);
    layout.valid = layout.rigidbody >= 0 && layout.collider >= 0 && layout.contacts >= 0 && layout.relativeVelocity >= 0 &&
                   layout.point >= 0 && layout.normal >= 0 && layout.otherCollider >= 0 && layout.ownCollider >= 0;
    return layout;
}

MonoObject* Wrapper2D(Object* object)
{
    return object != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(object)) : nullptr;
}

// Copies sizeof value bytes without a check, so T must have exactly the size of the managed field.
template <class T>
void Store2D(uint8_t* base, int offset, const T& value)
{
    std::memcpy(base + offset, &value, sizeof value);
}

// Boehm does not move objects and needs no write barriers: references are stored as they are.
_MonoObject* ConvertCollision2D(ContactRecord2D& record)
{
    const ManagedLayout2D& layout = Layout2D();
    if (!layout.valid)
        return nullptr;
    MonoDomain* domain = mono_domain_get();
    // Side A sees B's parts with the normal and the velocity turned round.
    const bool toA = record.receiverIsA != 0;
    Rigidbody2D* otherBody = toA ? record.rigidbodyB : record.rigidbodyA;
    Collider2D* otherCollider = toA ? record.colliderB : record.colliderA;
    Collider2D* ownCollider = toA ? record.colliderA : record.colliderB;
    // Side B takes the values as recorded. For side A a normal of (0, 1) becomes (0, -1), and the
    // relative velocity is turned in the same way.
    const float sign = toA ? -1.0f : 1.0f;
    const Vector2f normal(sign * record.worldManifold.normal.x, sign * record.worldManifold.normal.y);
    const Vector2f relative(sign * record.relativeVelocity.x, sign * record.relativeVelocity.y);

    const int count = record.pointCount;
    MonoArray* contacts = mono_array_new(domain, layout.contact, uintptr_t(count));
    // The contacts are stored inline in the array, so the stride is the size of the struct and not
    // of a reference.
    const int elementSize = mono_class_array_element_size(layout.contact);
    // Both wrappers are fetched once and shared by all the points, and the collision reuses the
    // other collider's.
    MonoObject* other = Wrapper2D(otherCollider);
    MonoObject* own = Wrapper2D(ownCollider);
    for (int i = 0; i < count; ++i)
    {
        uint8_t* element = reinterpret_cast<uint8_t*>(mono_array_addr_with_size(contacts, elementSize, uintptr_t(i)));
        const Vector2f point(record.worldManifold.points[i].x, record.worldManifold.points[i].y);
        Store2D(element, layout.point, point);
        Store2D(element, layout.normal, normal);
        Store2D(element, layout.otherCollider, other);
        Store2D(element, layout.ownCollider, own);
    }
    MonoObject* collision = mono_object_new(domain, layout.collision);
    uint8_t* base = reinterpret_cast<uint8_t*>(collision);
    // The other collider may have no rigidbody, in which case the field is set to null.
    Store2D(base, layout.rigidbody, Wrapper2D(otherBody));
    Store2D(base, layout.collider, other);
    Store2D(base, layout.contacts, contacts);
    Store2D(base, layout.relativeVelocity, relative);
    return collision;
}
}

void InstallPhysics2DScripting()
{
    SetCollision2DConverter(&ConvertCollision2D);
}
