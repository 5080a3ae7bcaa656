/*
 * Copies tree prototypes between the native list and managed objects by writing and reading two
 * fields at their offsets in the object. Both directions take the offsets from one cached layout,
 * which is rebuilt when the class table hands out another class. The array functions run the
 * single-object functions once per element, and without a valid layout those leave their target
 * untouched.
 */
#include "Runtime/Terrain/Scripting/TreePrototypeConversion.h"

#include <cstdint>
#include <cstring>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
// The engine assembly's tree prototype has this place in the bridge's class table.
const int kManagedTreePrototype = 85;

// Offsets count from the start of the managed object, and -1 marks a field that was not found.
// They may be used only while valid is true.
struct ManagedLayout
{
    MonoClass* klass = nullptr;
    int prefab = -1;
    int bendFactor = -1;
    bool valid = false;
};

int FieldOffset(MonoClass* klass, const char* name)
{
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    return field != nullptr ? int(mono_field_get_offset(field)) : -1;
}

// Every conversion asks for the layout again, so the class table is consulted each time, but the
// fields are looked up by name only after the class pointer has changed.
const ManagedLayout& Layout()
{
    static ManagedLayout layout;
    MonoClass* klass = GetMonoManager().GetClassTable().GetClass(kManagedTreePrototype);
    // A domain reload brings a new class.
    if (klass == layout.klass)
        return layout;
    // Starts from the defaults so that no offset of the previous class survives when the new class
    // is null or lacks a field.
    layout = ManagedLayout();
    layout.klass = klass;
    if (klass == nullptr)
        return layout;
    layout.prefab = FieldOffset(klass, "m_Prefab");
    layout.bendFactor = FieldOffset(klass, "m_BendFactor");
    layout.valid = layout.prefab >= 0 && layout.bendFactor >= 0;
    return layout;
}

uint8_t* Fields(MonoObject* managed) { return reinterpret_cast<uint8_t*>(managed); }
} // namespace

// A class that lacks either field is answered as null too, so no array is built whose elements
// could not be filled.
MonoClass* GetManagedTreePrototypeClass()
{
    const ManagedLayout& layout = Layout();
    return layout.valid ? layout.klass : nullptr;
}

// Boehm does not move objects and needs no write barriers: references are stored as they are.
void TreePrototypeToManaged(const TreePrototype& prototype, MonoObject* managed)
{
    const ManagedLayout& layout = Layout();
    if (!layout.valid || managed == nullptr)
        return;
    Varav::GameObject* prefab = prototype.prefab.Deref();
    MonoObject* wrapper = prefab != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(prefab)) : nullptr;
    std::memcpy(Fields(managed) + layout.prefab, &wrapper, sizeof wrapper);
    std::memcpy(Fields(managed) + layout.bendFactor, &prototype.bendFactor, sizeof prototype.bendFactor);
}

void TreePrototypeFromManaged(MonoObject* managed, TreePrototype& prototype)
{
    const ManagedLayout& layout = Layout();
    if (!layout.valid || managed == nullptr)
        return;
    MonoObject* wrapper = nullptr;
    std::memcpy(&wrapper, Fields(managed) + layout.prefab, sizeof wrapper);
    Object* prefab = wrapper != nullptr ? GetEngineObjectOfManagedObject(wrapper, Varav::GameObject::GetClassIDStatic()) : nullptr;
    // Storing the ID rather than the pointer means an unresolved prefab becomes 0 and replaces
    // whatever the prototype referred to before.
    prototype.prefab = PPtr<Varav::GameObject>(prefab != nullptr ? prefab->GetInstanceID() : 0);
    std::memcpy(&prototype.bendFactor, Fields(managed) + layout.bendFactor, sizeof prototype.bendFactor);
}

MonoArray* TreePrototypesToManaged(const std::vector<TreePrototype>& prototypes)
{
    MonoClass* klass = GetManagedTreePrototypeClass();
    if (klass == nullptr)
        return nullptr;
    MonoDomain* domain = mono_domain_get();
    MonoArray* array = mono_array_new(domain, klass, uintptr_t(prototypes.size()));
    for (size_t i = 0; i < prototypes.size(); ++i)
    {
        MonoObject* element = mono_object_new(domain, klass);
        // The constructor runs before the fields are filled; run afterwards, it could overwrite
        // them.
        mono_runtime_object_init(element);
        TreePrototypeToManaged(prototypes[i], element);
        mono_array_setref(array, uintptr_t(i), element);
    }
    return array;
}

void TreePrototypesFromManaged(MonoArray* managed, std::vector<TreePrototype>& prototypes)
{
    prototypes.clear();
    if (managed == nullptr)
        return;
    const uintptr_t count = mono_array_length(managed);
    // The list was cleared above, so resizing creates default prototypes only. An element that the
    // conversion skips therefore keeps default values, not those of an earlier prototype.
    prototypes.resize(size_t(count));
    for (uintptr_t i = 0; i < count; ++i)
        TreePrototypeFromManaged(mono_array_get(managed, MonoObject*, i), prototypes[size_t(i)]);
}
