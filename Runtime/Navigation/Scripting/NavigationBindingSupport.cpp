/*
 * Carries data between native navigation records and their managed counterparts. A path is reached
 * through the native pointer held in the managed object, as a slot that can be rewritten or as a
 * checked reference. Hits and link records are copied out field by field: LayoutOf finds each
 * field's offset by name and keeps the offsets until the class changes, and StoreField writes the
 * bytes there.
 */
#include "Runtime/Navigation/Scripting/NavigationBindingSupport.h"

#include <cstring>

#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Navigation/NavMeshQueryRecords.h"

namespace
{
BindingHelpers::NativePointerField gPathRecordField("m_NativePath");

// The offsets of a managed value type's fields within its data, looked up by name once per class.
template <int N>
struct ManagedLayout
{
    MonoClass* klass = nullptr;
    int offsets[N];
};

template <int N>
const ManagedLayout<N>& LayoutOf(const char* className, const char* const (&fields)[N], ManagedLayout<N>& layout)
{
    MonoClass* klass = BindingHelpers::FindLoadedEngineClass(className);
    // A domain reload brings a new class.
    if (klass == layout.klass)
        return layout;
    layout.klass = klass;
    for (int i = 0; i < N; ++i)
    {
        MonoClassField* field = klass != nullptr ? mono_class_get_field_from_name(klass, fields[i]) : nullptr;
        // Mono counts a field's offset from the start of a boxed object, while the pointers stored
        // through here lead to bare data, so the header is taken off: on 64-bit, 28 less 16 gives
        // 12. A field the class lacks gets -1, which StoreField skips.
        layout.offsets[i] = field != nullptr ? int(mono_field_get_offset(field)) - int(sizeof(MonoObject)) : -1;
    }
    return layout;
}

template <class T>
void StoreField(void* value, int offset, const T& field)
{
    // The native member's size decides how much is copied, so it must equal the managed field's.
    if (offset >= 0)
        std::memcpy(static_cast<char*>(value) + offset, &field, sizeof field);
}
} // namespace

NavMeshPath** NavMeshPathSlot(MonoObject* path)
{
    return gPathRecordField.Slot<NavMeshPath>(path);
}

NavMeshPath& NavMeshPathRecordOrRaise(MonoObject* path)
{
    NavMeshPath* record = path != nullptr ? gPathRecordField.Get<NavMeshPath>(path) : nullptr;
    // Does not return, so the dereference below is reached only with a record.
    if (record == nullptr)
        RaiseIfNull(nullptr);
    return *record;
}

void StoreManagedNavMeshHit(void* managedHit, const NavMeshHit& hit)
{
    // Each name's position here is the index used into offsets below.
    static const char* const kFields[] = {"m_Position", "m_Normal", "m_Distance", "m_Mask", "m_Hit"};
    static ManagedLayout<5> layout;
    const ManagedLayout<5>& at = LayoutOf("NavMeshHit", kFields, layout);
    StoreField(managedHit, at.offsets[0], hit.position);
    StoreField(managedHit, at.offsets[1], hit.normal);
    StoreField(managedHit, at.offsets[2], hit.distance);
    StoreField(managedHit, at.offsets[3], hit.mask);
    StoreField(managedHit, at.offsets[4], hit.hit);
}

MonoBoolean StoreManagedNavMeshHitAnswer(void* managedHit, const NavMeshHit& hit, bool answer)
{
    StoreManagedNavMeshHit(managedHit, hit);
    return BoolToManaged(answer);
}

void StoreManagedOffMeshLinkData(void* managedData, const OffMeshLinkData& data)
{
    static const char* const kFields[] = {"m_Valid", "m_Activated", "m_InstanceID", "m_LinkType", "m_StartPos", "m_EndPos"};
    static ManagedLayout<6> layout;
    const ManagedLayout<6>& at = LayoutOf("OffMeshLinkData", kFields, layout);
    StoreField(managedData, at.offsets[0], data.valid);
    StoreField(managedData, at.offsets[1], data.activated);
    StoreField(managedData, at.offsets[2], data.instanceID);
    StoreField(managedData, at.offsets[3], data.linkType);
    StoreField(managedData, at.offsets[4], data.start);
    StoreField(managedData, at.offsets[5], data.end);
}
